/*
 * Declares the meter component and the two small event structs it exchanges with other code.
 * Points live in storedPoints, while shownPoints holds the label's own count, so the two can
 * differ while the label catches up. Animation, host, event and dialog callbacks come in through
 * private static handlers that are handed the component as a plain object. Longer sequences are
 * private methods returning an Iterator, and two flags, busy and sequenceRunning, together decide
 * whether the meter counts as occupied. The two switches are kept in GameProgress rather than in
 * the component.
 */
#pragma once

#include <cstdint>

#include "Content/Manifest/menus/CostDialogs.h"
#include "Content/Manifest/services/GrowthMeter.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/progress/GameProgress.h"

namespace plat::do2rur
{
// A declaration is enough here because the header only names Iterator as a return type; a source
// file that defines or calls one of those methods needs the full type.
class Iterator;
} // namespace plat::do2rur

// The growth meter of the menus: the player feeds a skeletal creature points from the
// notified counter; it grows through three levels at the data table's thresholds, shows its
// progress on a needle (or, in its host's alternate mode, on a bar), counts its label toward
// the stored points, queues feeds while it animates, offers to sell missing points, and at a
// level hands out that level's reward with experience, a counter and analytics.
namespace ZizavEngine
{
class AudioSource;
class ParticleSystem;
class TextMesh;
}

namespace Cobblecart
{
class CameraOffset;
class LevelCatalog;
class MeterHints;
class MeterHost;
class MeterReward;
class PlayArea;
class PointsDialog;
class SkeletonAnimation;
class Dialog;
// Named only in a reference parameter of OnKeyEvent, so the handler's definition has to include
// the full struct before it reads a member.
struct KeyPressedEvent;
namespace Meter
{
class SpeechBubble;
}

// The meter's event: 1 hatch ended, 2 reset (value 0), 3 points changed, 4 points spent (value
// the new points), 5 reward collected.
struct MeterEvent
{
    // Receivers have to test kind before they use value, because the number's meaning depends on
    // it: 0 accompanies a reset, while kind 4 carries the points that remain.
    std::int32_t kind;
    std::int32_t value;
};
// Raised by others while something in front of the meter keeps it busy or lets it go.
struct MeterBusyEvent
{
    bool busy;
};

// Most state sits in public fields, so other classes can change it without passing through a
// method. No destructor is declared; OnDisable and OnDestroy are the places for teardown.
class GrowthMeter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GrowthMeter, ZizavEngine::NuboBehaviour)
public:
    // The field macros take access, type and name in that order. The object fields are raw
    // pointers, and the declaration itself says nothing about when they are set, so check before
    // using one early.
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, labelA)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, labelB)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, needle)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, bar)
    DO2RUR_FIELD(Public, float, barHeight)
    DO2RUR_FIELD(Public, SkeletonAnimation*, skeleton)
    DO2RUR_FIELD(Public, System::String*, hatchAnimation)
    DO2RUR_FIELD(Public, System::String*, closeAnimation)
    DO2RUR_FIELD(Public, System::String*, feedAnimation)
    DO2RUR_FIELD(Public, System::String*, collectAnimationA)
    DO2RUR_FIELD(Public, System::String*, collectAnimationB)
    DO2RUR_FIELD(Public, System::String*, levelUpAnimation)
    DO2RUR_FIELD(Public, System::String*, notReadyAnimation)
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, growAnimations)
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, idleAnimations)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, coinFrom)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, coinTo)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, coinPrefabs)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, eventParticlesA)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, eventParticlesB)
    DO2RUR_FIELD(Public, ZizavEngine::ParticleSystem*, topLevelParticles)
    DO2RUR_FIELD(Public, MeterHost*, host)
    DO2RUR_FIELD(Public, LevelCatalog*, assets)
    DO2RUR_FIELD(Public, bool, busy)
    DO2RUR_FIELD(Public, bool, sequenceRunning)
    DO2RUR_FIELD(Public, System::String*, awaitedAnimation)
    DO2RUR_FIELD(Public, float, needleAngle)
    DO2RUR_FIELD(Public, float, needleTarget)
    DO2RUR_FIELD(Public, float, needleWobble)
    DO2RUR_FIELD(Public, float, needleLerp)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rewardObject)
    DO2RUR_FIELD(Public, PointsDialog*, buyDialog)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, revealPanel)
    DO2RUR_FIELD(Public, Meter::SpeechBubble*, bubble)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, bubbleIdleObject)
    DO2RUR_FIELD(Public, CameraOffset*, cameraOffset)
    DO2RUR_FIELD(Public, CameraOffset*, secondCameraOffset)
    DO2RUR_FIELD(Public, PlayArea*, playArea)
    DO2RUR_FIELD(Public, MeterHints*, hints)
    DO2RUR_FIELD(Public, std::int32_t, queuedFeeds)
    DO2RUR_FIELD(Public, std::int32_t, storedPoints)
    DO2RUR_FIELD(Public, std::int32_t, shownPoints)
    DO2RUR_FIELD(Public, float, nextCountTime)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, loopSource)
    DO2RUR_FIELD(Public, std::int32_t, collectCount)
    // The objects the shop hides while it is open, and the thresholds read at awake.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, listedObjects)
    DO2RUR_FIELD(Private, std::int32_t, t1)
    DO2RUR_FIELD(Private, std::int32_t, t2)
    DO2RUR_FIELD(Private, std::int32_t, t3)
    DO2RUR_FIELD(Private, std::int32_t, lastExperience)
    DO2RUR_FIELD(Private, bool, revealListening)
    DO2RUR_FIELD(Private, bool, meterListening)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnEnable() { StartLoopSound(); }
    // Runs each time the component is enabled, not just once, so StartLoopSound has to cope with
    // repeated calls.
    DO2RUR_METHOD(OnEnable)
    void OnDisable() { StopListening(); }
    // Pairs with OnEnable: disabling calls StopListening, even if the object is never destroyed.
    DO2RUR_METHOD(OnDisable)
    void Update();
    DO2RUR_METHOD(Update)

    ZizavEngine::TextMesh* get_Label();
    // The three flags are all bool, so swapped arguments compile without a warning; the order is
    // loop, queued, awaitEnd.
    void PlayAnimation(System::String* name, bool loop, bool queued, bool awaitEnd);
    void HookAnimationState();
    void OnKey(std::int32_t keyCode);
    void OnPurchased(std::int32_t productType);
    void Feed(std::int32_t extra);
    void Collect();
    void Reset(bool animate);
    void Spend(std::int32_t amount);
    void SetPoints(std::int32_t value);
    // Both integers have the same type: the value comes first, then the maximum it is measured
    // against.
    void SetBar(std::int32_t value, std::int32_t maximum, bool atOnce);
    void OpenShop();
    void SetObjectsActive(bool active);
    void RefreshLabel();
    // Either flag is enough. With busy false and sequenceRunning true the answer is still true, so
    // callers should ask here rather than read one field.
    bool IsBusy() { return busy || sequenceRunning; }
    bool IsAlternate();
    // Touches busy alone. SetBusy(false) during a running sequence therefore does not make IsBusy
    // answer false.
    void SetBusy(bool value) { busy = value; }
    void RefreshGauge();
    void StartLoopSound();
    void StopListening();
    void SwitchLoopSound(std::int32_t level);
    void RefreshBubble();
    void RefreshHost();
    void OnFeedPressed();
    void OpenPlayArea();
    void GoBack();
    void Close(bool dismiss);
    // A separate overload instead of a default argument; it forwards to Close(bool) without
    // dismissing.
    void Close() { Close(false); }
    void BuyPoints();
    void StartLevelSequence();
    std::int32_t LevelOf(std::int32_t value);
    std::int32_t GetThreshold(std::int32_t level);
    std::int32_t GetStoredPoints();
    static bool get_Paused() { return s_Paused; }

    // Static, so it can be asked without a meter in the scene. The value is looked up in
    // GameProgress on each call, with false passed as the default.
    static bool GetSwitchA() { return GameProgress::GetBool(Manifest::GrowthMeter::kSwitchAKey, false); }
    static bool GetSwitchB() { return GameProgress::GetBool(Manifest::GrowthMeter::kSwitchBKey, false); }
    // Writes under the same key GetSwitchA reads; keep each pair on one key constant, or a written
    // switch would not be read back.
    static void SetSwitchA(bool value) { GameProgress::SetBool(Manifest::GrowthMeter::kSwitchAKey, value); }
    static void SetSwitchB(bool value) { GameProgress::SetBool(Manifest::GrowthMeter::kSwitchBKey, value); }
    DO2RUR_END

private:
    void StorePoints(std::int32_t value);
    void OfferPoints(std::int32_t points, std::int32_t level);
    void ShowReward(MeterReward* reward);
    void PlayAssetSound(std::int32_t index);
    ZizavEngine::AudioSource* AssetSound(std::int32_t index);
    bool BackBlocked();
    plat::do2rur::Iterator LevelSequence();
    plat::do2rur::Iterator CoinFlight(std::int32_t amount, float delay);
    plat::do2rur::Iterator BarTween(float target);
    plat::do2rur::Iterator Reveal(ZizavEngine::GameObject* shown);

    // A static member has no this, so the meter arrives as target and must be cast to GrowthMeter
    // before its fields are used. Being members, these handlers can still reach the private
    // methods.
    static void OnStart(System::Object* target, SkeletonAnimation* state);
    static void OnEnd(System::Object* target, SkeletonAnimation* state);
    static void OnAnimationEvent(System::Object* target, SkeletonAnimation* state, System::String* eventName);
    static void OnHostFirst(System::Object* target);
    static void OnHostSecond(System::Object* target);
    static void OnHostThird(System::Object* target);
    static void OnMeterEvent(System::Object* target, const MeterEvent& event);
    static void OnBusyEvent(System::Object* target, const MeterBusyEvent& event);
    static void OnKeyEvent(System::Object* target, const KeyPressedEvent& event);
    static void OnDialogClose(System::Object* target, Dialog* dialog);
    static void OnDialogBuy(System::Object* target, Dialog* dialog);
    static void OnShopClosed(System::Object* target);
    static void OnGainShown(System::Object* target, bool shown);

    // Static data is a root of the collector.
    static inline System::String* s_TableKey = nullptr;
    static inline System::String* s_SecondText = nullptr;
    // One flag shared by all meters, which inline keeps as a single object across the source files
    // that include this header. It starts true, so get_Paused answers true until some code clears
    // it.
    static inline bool s_Paused = true;
};
}
