#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/ads/AdPlacement.h"

namespace ZizavEngine
{
class Renderer;
class SpriteRenderer;
} // namespace ZizavEngine

// The rewarded video of the timed boost: one manager kept across scenes owns the video's
// placement, knows whether a video is ready or showing, and keeps the boost's deadline on the
// real-time clock. The time of the last reward is saved as network seconds; once the network is
// confirmed, the device's UTC clock says how much of the boost is left, so it runs on across a
// restart of the game. Beside it the display that counts the boost down and hides when it ends.
namespace Cobblecart
{
class ConnectivityProbe;

// Whole seconds as text with unit words: the running form and the one of a span that is over.
struct TimeSpanText
{
    static std::string FormatPositive(std::int64_t seconds);
    static std::string FormatNonPositive(std::int64_t seconds);
};

class Cooldown : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Cooldown, ZizavEngine::NuboBehaviour)
public:
    using Action = ZizavEngine::Events::ZizavAction<>;
    using ReadyAction = ZizavEngine::Events::ZizavAction<bool>;

    DO2RUR_FIELD(Private, Action*, timeKnown)
    DO2RUR_FIELD(Private, Action*, rewardEarned)
    DO2RUR_FIELD(Private, Action*, adFailed)
    DO2RUR_FIELD(Private, ReadyAction*, adReady)
    DO2RUR_FIELD(Private, Action*, adClosed)
    DO2RUR_FIELD(Private, AdPlacement*, placement)
    DO2RUR_FIELD(Private, ConnectivityProbe*, timeQuery)
    DO2RUR_FIELD(Private, std::int32_t, cooldownSeconds)
    DO2RUR_FIELD(Private, std::int32_t, rewardAmount)
    DO2RUR_FIELD(Private, float, timeAnswerAt)
    DO2RUR_FIELD(Private, float, deadline)
    DO2RUR_FIELD(Private, bool, isReady)
    DO2RUR_FIELD(Private, bool, isShowing)
    DO2RUR_FIELD(Private, std::int32_t, isTimeKnown)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    // Whether the boost runs: the manager's deadline lies ahead.
    static bool get_IsActive();
    float get_Remaining();
    std::string get_RemainingText();
    std::string get_CooldownText();
    float get_SinceTimeAnswer();
    std::int32_t get_RewardAmount() { return rewardAmount; }
    std::int32_t get_CooldownSeconds() { return cooldownSeconds; }
    std::int32_t get_IsTimeKnown() { return isTimeKnown; }
    bool get_IsReady() { return isReady; }
    bool get_IsShowing() { return isShowing; }
    float get_Deadline() { return deadline; }
    AdPlacement* get_Placement() { return placement; }
    ConnectivityProbe* get_TimeQuery() { return timeQuery; }

    void RequestIfIdle();
    void ShowIfReady();
    void RestartTimeQuery();
    void Nothing() {}

    // The events: handlers are added and removed as callables.
    void add_TimeKnown(Action* handler) { timeKnown = Action::Combine(timeKnown, handler); }
    void remove_TimeKnown(Action* handler) { timeKnown = Action::Remove(timeKnown, handler); }
    void add_RewardEarned(Action* handler) { rewardEarned = Action::Combine(rewardEarned, handler); }
    void remove_RewardEarned(Action* handler) { rewardEarned = Action::Remove(rewardEarned, handler); }
    void add_AdFailed(Action* handler) { adFailed = Action::Combine(adFailed, handler); }
    void remove_AdFailed(Action* handler) { adFailed = Action::Remove(adFailed, handler); }
    void add_AdReady(ReadyAction* handler) { adReady = ReadyAction::Combine(adReady, handler); }
    void remove_AdReady(ReadyAction* handler) { adReady = ReadyAction::Remove(adReady, handler); }
    void add_AdClosed(Action* handler) { adClosed = Action::Combine(adClosed, handler); }
    void remove_AdClosed(Action* handler) { adClosed = Action::Remove(adClosed, handler); }

    // The placement's notifications.
    void OnAdLoaded();
    void OnAdFailed();
    void OnAdRewarded();
    void OnAdStarted();
    void OnAdClosed();
    // The device's UTC seconds after a confirmed check; the outcome of the synchronisation after
    // a reward.
    void OnTimeConfirmed(std::uint32_t now);
    void OnRewardTime(bool success, std::int32_t seconds);
    void OnTableLoaded();
    DO2RUR_END

private:
    void ReadTable();
    void SetUp();
    static std::string FormatSeconds(float seconds);
    static void OnLoadedThunk(System::Object* target);
    static void OnTimeThunk(System::Object* target, std::uint32_t seconds);
    static void OnSyncThunk(System::Object* target, bool success, std::int32_t seconds);
};

// Counts the boost down as hours, minutes and seconds; hides itself once it is over.
class CooldownIndicator : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CooldownIndicator, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, texts)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Renderer*>*, renderers)
    DO2RUR_FIELD(Private, std::int32_t, shownHours)
    DO2RUR_FIELD(Private, std::int32_t, shownMinutes)
    DO2RUR_FIELD(Private, std::int32_t, shownSeconds)
    // How often the texts were written: they are rewritten only when a shown value changes.
    DO2RUR_FIELD(Private, std::int32_t, writeCount)

    static CooldownIndicator* get_Instance();
    void Awake();
    DO2RUR_METHOD(Awake)
    // Each time it is shown, not only the first: the boost's reward shows it again.
    void OnEnable() { StartCoroutine(Countdown()); }
    DO2RUR_METHOD(OnEnable)
    void OnDisable() { StopAllCoroutines(); }
    DO2RUR_METHOD(OnDisable)
    void SetMaterial(ZizavEngine::Material* material);
    plat::do2rur::Iterator Countdown();
    // The text of a remaining span of whole seconds, whole days left out.
    static std::string Format(std::int32_t hours, std::int32_t minutes, std::int32_t seconds);
    std::int32_t get_WriteCount() { return writeCount; }
    plat::do2rur::Array<ZizavEngine::Renderer*>* get_Renderers() { return renderers; }
    DO2RUR_END

private:
    static inline CooldownIndicator* s_Instance = nullptr;
};
}
