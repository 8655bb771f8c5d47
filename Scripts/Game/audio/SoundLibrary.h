#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/Object.h"

namespace ZizavEngine
{
class AudioSource;
} // namespace ZizavEngine

// The data asset that names every sound prefab of the game by an asset reference: fourteen
// loaded on each request, and the rest in a fixed order of single references and arrays of
// them, loaded together by LoadAll into the audio sources the sound manager plays. Loaded
// sources are indexed by their reference's key; the first one registered under a key stays.
namespace Cobblecart
{
class AssetRef;
class AssetRefSet;

class SoundLibrary : public ZizavEngine::ScriptableObject
{
    DO2RUR_CLASS(SoundLibrary, ZizavEngine::ScriptableObject)
public:
    static constexpr std::int32_t kOnDemandCount = 14;
    static constexpr std::int32_t kSingleCount = 111;
    static constexpr std::int32_t kArrayCount = 37;
    // The singles of the sounds the level plays.
    static constexpr std::int32_t kCaptureSound = 0;
    static constexpr std::int32_t kPickupSound = 1;
    // A trigger zone's sounds as the cart enters and leaves it.
    static constexpr std::int32_t kZoneEnterSound = 2;
    static constexpr std::int32_t kZoneLeaveSound = 3;
    // A falling fragment's launch.
    static constexpr std::int32_t kDebrisSound = 4;
    // A purchased item's particle burst.
    static constexpr std::int32_t kBurstSound = 5;
    // A dessert's collect.
    static constexpr std::int32_t kDessertSound = 6;
    // The prize wheel's display showing a prize, and a prize presented.
    static constexpr std::int32_t kWheelShowSound = 7;
    static constexpr std::int32_t kWheelPrizeSound = 8;
    // The single whose asset source LoadAll releases once everything is loaded (the fifth of
    // the fourth run of singles), keeping what was loaded from it.
    static constexpr std::int32_t kReleasedSourceSingle = 57;

    DO2RUR_FIELD(Public, plat::do2rur::Array<AssetRef*>*, onDemand)
    DO2RUR_FIELD(Public, plat::do2rur::Array<AssetRef*>*, singles)
    DO2RUR_FIELD(Public, plat::do2rur::Array<AssetRefSet*>*, arrays)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::AudioSource*>*, singleSounds)
    DO2RUR_FIELD(Private, plat::do2rur::Array<plat::do2rur::Array<ZizavEngine::AudioSource*>*>*, arraySounds)
    DO2RUR_FIELD(Private, System::Collections::Hashtable*, soundIndex)

    // Loads the on-demand reference's prefab again on every call.
    ZizavEngine::GameObject* GetOnDemand(std::int32_t index);
    // Every single and array in order, then the release of one asset source; a missing
    // reference raises a null reference there and leaves the later ones unloaded.
    void LoadAll();
    // The prefab's audio source (null when it has none), registered; null without a prefab.
    ZizavEngine::AudioSource* LoadSound(AssetRef* reference);
    // The live sources of the references, in order: missing prefabs are left out.
    plat::do2rur::Array<ZizavEngine::AudioSource*>* LoadSoundArray(plat::do2rur::Array<AssetRef*>* references);
    void RegisterSound(AssetRef* reference, ZizavEngine::AudioSource* source);
    // Null before anything was registered, and for a key without a source.
    ZizavEngine::AudioSource* FindSound(AssetRef* reference);
    // Loaded results; null before LoadAll.
    ZizavEngine::AudioSource* GetSound(std::int32_t single);
    plat::do2rur::Array<ZizavEngine::AudioSource*>* GetSoundArray(std::int32_t array);
    ZizavEngine::AudioSource* get_CaptureSound() { return GetSound(kCaptureSound); }
    ZizavEngine::AudioSource* get_PickupSound() { return GetSound(kPickupSound); }
    DO2RUR_END
};
}
