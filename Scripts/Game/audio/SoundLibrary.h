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
    // The build screen's and the run's sounds: a part placed, refused, turned and picked up, the
    // finish, the run's start, the view's zoom to the overview and back, a switch, an explosion,
    // a wren waking and launched, a force pulse, the wheels' roll and the machine's display.
    static constexpr std::int32_t kPlaceSound = 9;
    static constexpr std::int32_t kRefuseSound = 10;
    static constexpr std::int32_t kRotateSound = 11;
    static constexpr std::int32_t kPickUpSound = 12;
    static constexpr std::int32_t kFinishSound = 13;
    static constexpr std::int32_t kRunSound = 14;
    static constexpr std::int32_t kOverviewSound = 15;
    static constexpr std::int32_t kBuildViewSound = 16;
    static constexpr std::int32_t kToggleSound = 17;
    static constexpr std::int32_t kExplosionSound = 18;
    static constexpr std::int32_t kWrenWakeSound = 19;
    static constexpr std::int32_t kWrenLaunchSound = 20;
    static constexpr std::int32_t kPulseSound = 21;
    static constexpr std::int32_t kRollSound = 22;
    static constexpr std::int32_t kDisplaySound = 23;
    // The power boost's start, and the core's accessory and core component switched on.
    static constexpr std::int32_t kBoostSound = 24;
    static constexpr std::int32_t kAccessorySound = 25;
    static constexpr std::int32_t kOptionSound = 26;
    // The arrays: the balloons' random pops; the parts' soft and hard impacts of sound kinds 1
    // and 2, the plain wheels' impacts, rolling on the ground and the breaks of kinds 1 and 2;
    // the rolling parts' three loops and the switchable effect parts' loops.
    static constexpr std::int32_t kPopSounds = 0;
    static constexpr std::int32_t kSoftImpactSounds1 = 1;
    static constexpr std::int32_t kHardImpactSounds1 = 2;
    static constexpr std::int32_t kSoftImpactSounds2 = 3;
    static constexpr std::int32_t kHardImpactSounds2 = 4;
    static constexpr std::int32_t kWheelImpactSounds = 5;
    static constexpr std::int32_t kContactRollSounds = 6;
    static constexpr std::int32_t kBreakSounds1 = 7;
    static constexpr std::int32_t kBreakSounds2 = 8;
    static constexpr std::int32_t kRollingSounds = 9;
    static constexpr std::int32_t kSwitchableLoops = 10;
    static constexpr std::int32_t kPulseChimeSounds = 11;
    static constexpr std::int32_t kPulseThumpSounds = 12;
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
    ZizavEngine::AudioSource* get_PlaceSound() { return GetSound(kPlaceSound); }
    ZizavEngine::AudioSource* get_RefuseSound() { return GetSound(kRefuseSound); }
    ZizavEngine::AudioSource* get_RotateSound() { return GetSound(kRotateSound); }
    ZizavEngine::AudioSource* get_PickUpSound() { return GetSound(kPickUpSound); }
    ZizavEngine::AudioSource* get_FinishSound() { return GetSound(kFinishSound); }
    ZizavEngine::AudioSource* get_RunSound() { return GetSound(kRunSound); }
    ZizavEngine::AudioSource* get_OverviewSound() { return GetSound(kOverviewSound); }
    ZizavEngine::AudioSource* get_BuildViewSound() { return GetSound(kBuildViewSound); }
    ZizavEngine::AudioSource* get_ToggleSound() { return GetSound(kToggleSound); }
    ZizavEngine::AudioSource* get_ExplosionSound() { return GetSound(kExplosionSound); }
    ZizavEngine::AudioSource* get_WrenWakeSound() { return GetSound(kWrenWakeSound); }
    ZizavEngine::AudioSource* get_WrenLaunchSound() { return GetSound(kWrenLaunchSound); }
    ZizavEngine::AudioSource* get_PulseSound() { return GetSound(kPulseSound); }
    ZizavEngine::AudioSource* get_RollSound() { return GetSound(kRollSound); }
    ZizavEngine::AudioSource* get_DisplaySound() { return GetSound(kDisplaySound); }
    ZizavEngine::AudioSource* get_WheelShowSound() { return GetSound(kWheelShowSound); }
    ZizavEngine::AudioSource* get_WheelPrizeSound() { return GetSound(kWheelPrizeSound); }
    ZizavEngine::AudioSource* get_BoostSound() { return GetSound(kBoostSound); }
    ZizavEngine::AudioSource* get_AccessorySound() { return GetSound(kAccessorySound); }
    ZizavEngine::AudioSource* get_OptionSound() { return GetSound(kOptionSound); }
    plat::do2rur::Array<ZizavEngine::AudioSource*>* get_PopSounds() { return GetSoundArray(kPopSounds); }
    plat::do2rur::Array<ZizavEngine::AudioSource*>* get_SoftImpactSounds1() { return GetSoundArray(kSoftImpactSounds1); }
    plat::do2rur::Array<ZizavEngine::AudioSource*>* get_HardImpactSounds1() { return GetSoundArray(kHardImpactSounds1); }
    plat::do2rur::Array<ZizavEngine::AudioSource*>* get_SoftImpactSounds2() { return GetSoundArray(kSoftImpactSounds2); }
    plat::do2rur::Array<ZizavEngine::AudioSource*>* get_HardImpactSounds2() { return GetSoundArray(kHardImpactSounds2); }
    plat::do2rur::Array<ZizavEngine::AudioSource*>* get_WheelImpactSounds() { return GetSoundArray(kWheelImpactSounds); }
    plat::do2rur::Array<ZizavEngine::AudioSource*>* get_ContactRollSounds() { return GetSoundArray(kContactRollSounds); }
    plat::do2rur::Array<ZizavEngine::AudioSource*>* get_BreakSounds1() { return GetSoundArray(kBreakSounds1); }
    plat::do2rur::Array<ZizavEngine::AudioSource*>* get_BreakSounds2() { return GetSoundArray(kBreakSounds2); }
    plat::do2rur::Array<ZizavEngine::AudioSource*>* get_RollingSounds() { return GetSoundArray(kRollingSounds); }
    plat::do2rur::Array<ZizavEngine::AudioSource*>* get_SwitchableLoops() { return GetSoundArray(kSwitchableLoops); }
    plat::do2rur::Array<ZizavEngine::AudioSource*>* get_PulseChimeSounds() { return GetSoundArray(kPulseChimeSounds); }
    plat::do2rur::Array<ZizavEngine::AudioSource*>* get_PulseThumpSounds() { return GetSoundArray(kPulseThumpSounds); }
    // The library of the shared game data object; null without a level flow, its data object or
    // a library there.
    static SoundLibrary* Shared();
    // A result of the shared library; null without one.
    template<class R>
    static R SharedResult(R (SoundLibrary::*result)())
    {
        SoundLibrary* library = Shared();
        return library != nullptr ? (library->*result)() : nullptr;
    }
    DO2RUR_END
};
}
