#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/AudioModule.h"
#include "Scripts/Engine/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The one object through which the game plays its sounds: a sound is an audio-source prefab;
// the manager makes a copy, plays it, lists it and destroys it when its clip has run out. At
// most 20 copies of each kind live at once; the mute setting is kept between runs.
namespace Cobblecart
{
class GameSoundManager : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GameSoundManager, ZizavEngine::NuboBehaviour)
public:
    void Awake();
    DO2RUR_METHOD(Awake)

    // Each returns the playing copy's source, or null when nothing was played.
    ZizavEngine::AudioSource* PlaySound(ZizavEngine::AudioSource* prefab);
    ZizavEngine::AudioSource* PlaySoundAt(ZizavEngine::AudioSource* prefab, ZizavEngine::Vector3 position);
    void ToggleMute();
    bool IsMuted() { return isMuted; }
    std::int32_t GetSoundCount() { return soundCount; }
    std::int32_t GetPositionedCount() { return positionedCount; }

    static constexpr std::int32_t kLiveLimit = 20;
    DO2RUR_FIELD(Private, bool, isMuted)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::AudioSource*>*, sounds)
    DO2RUR_FIELD(Private, std::int32_t, soundCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::AudioSource*>*, positionedSources)
    DO2RUR_FIELD(Private, std::int32_t, positionedCount)
    DO2RUR_END

private:
    ZizavEngine::AudioSource* MakeCopy(ZizavEngine::AudioSource* prefab, ZizavEngine::Vector3 position);
    plat::do2rur::Iterator DestroyWhenDone(ZizavEngine::AudioSource* source, bool positioned);
};
}
