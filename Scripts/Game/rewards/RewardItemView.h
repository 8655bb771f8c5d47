#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"

// The frame of one reward on the opening stage: when the box opens it waits for its slot to
// settle, tells the screen the reward is visible (amounts then fly to their counters), plays
// its effect and its appear animation; a duplicate part converted to currency stays busy until
// its animation has ended and later shows the conversion.
namespace ZizavEngine
{
class ParticleSystem;
}

namespace Cobblecart
{
class RewardBoxStage;
class SkeletonAnimation;
class RewardItemView;
using RewardRevealHandler = void (*)(System::Object* target, RewardItemView* view);

class RewardItemView : public CachedBehaviour
{
    DO2RUR_CLASS(RewardItemView, CachedBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, iconAnchor)
    DO2RUR_FIELD(Public, bool, converted)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, effectPrefab)
    DO2RUR_FIELD(Private, RewardBoxStage*, owner)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, particles)
    // 2 and 3 choose one of the two appear animations; 0 and 1 play none.
    DO2RUR_FIELD(Public, std::int32_t, selector)
    DO2RUR_FIELD(Private, System::Object*, revealTarget)
    DO2RUR_FIELD(Private, std::intptr_t, revealHandler)
    DO2RUR_FIELD(Private, std::int32_t, revealAmount)
    DO2RUR_FIELD(Private, bool, busy)
    DO2RUR_FIELD(Private, SkeletonAnimation*, skeleton)
    DO2RUR_FIELD(Private, SkeletonAnimation*, effectSkeleton)
    DO2RUR_FIELD(Private, bool, revealed)
    DO2RUR_FIELD(Private, bool, appearPending)
    DO2RUR_FIELD(Private, std::int32_t, conversionCount)

    void Awake();
    DO2RUR_METHOD(Awake)

    ZizavEngine::Transform* get_IconAnchor() { return iconAnchor; }
    bool get_Converted() { return converted; }
    void set_Converted(bool value) { converted = value; }
    ZizavEngine::ParticleSystem* get_Particles() { return particles; }
    std::int32_t get_Selector() { return selector; }
    bool get_Busy() { return busy; }
    bool get_Revealed() { return revealed; }
    // Revealed by the stage, its appear animation not started yet.
    bool get_AppearPending() { return appearPending; }
    std::int32_t get_ConversionCount() { return conversionCount; }
    SkeletonAnimation* get_Skeleton() { return skeleton; }
    SkeletonAnimation* get_EffectSkeleton() { return effectSkeleton; }
    // Run when the reward has become visible, with the amount it shows.
    void SetRevealCallback(System::Object* target, RewardRevealHandler handler, std::int32_t amount);
    std::int32_t get_RevealAmount() { return revealAmount; }

    void SetOwner(RewardBoxStage* stage);
    void OnReveal();
    void PlayAppearAnimation();
    void ShowConversion();
    plat::do2rur::Iterator WaitWhileBusy();
    DO2RUR_END

private:
    plat::do2rur::Iterator OpeningRoutine();
    plat::do2rur::Iterator ConversionSoundRoutine();
    static void OnRevealThunk(System::Object* target);
    static void OnAppearEnd(System::Object* target, SkeletonAnimation* skeleton);
    static void OnEffectEnd(System::Object* target, SkeletonAnimation* skeleton);
};
}
