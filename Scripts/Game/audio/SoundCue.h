#pragma once

#include "Scripts/Game/common/CachedBehaviour.h"

namespace ZizavEngine
{
class AudioSource;
} // namespace ZizavEngine

// A sound of the level's sound set named by its key, played through the game's sound manager
// when asked (and on start when so set). A key the set does not hold plays nothing.
namespace Cobblecart
{
class AssetRef;

class SoundCue : public CachedBehaviour
{
    DO2RUR_CLASS(SoundCue, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, AssetRef*, soundKey)
    DO2RUR_FIELD(Public, bool, playOnStart)

    void Start()
    {
        if (playOnStart)
            Play();
    }
    DO2RUR_METHOD(Start)
    // The playing copy, or null.
    ZizavEngine::AudioSource* Play();
    DO2RUR_METHOD(Play)
    DO2RUR_END
};
}
