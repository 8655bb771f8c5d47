#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// Extra seconds for a rewarded video in a timed level: the offer button shows while a video is
// ready and the level has a limit, shrinks away in the limit's last 0.3 s, and a watched video
// adds its seconds to the level and opens the countdown, which pops in and counts them down in
// hundredths, red at zero. A reward earned once the level is over waits for the next attempt.
namespace ZizavEngine
{
class TextMesh;
}

namespace plat::do2rur
{
class AssemblyBuilder;
}

namespace Cobblecart
{
struct GameStateChangedEvent;
struct AdStateChangedEvent;
struct AdRewardResultEvent;
class LevelManager;

class ExtraTimeOffer : public CachedBehaviour
{
    DO2RUR_CLASS(ExtraTimeOffer, CachedBehaviour)
public:
    // The code sent when a reward waits for the next attempt.
    static constexpr std::int32_t kCarriedOverCode = 10;
    static constexpr float kShrinkSeconds = 0.3f;
    static constexpr std::int32_t kDefaultExtraSeconds = 2;
    static const char* Placement();

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, countdownObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, effectObject)
    DO2RUR_FIELD(Public, System::String*, labelFormat)
    DO2RUR_FIELD(Public, bool, hidden)
    DO2RUR_FIELD(Public, bool, popPending)
    DO2RUR_FIELD(Private, bool, listening)

    void Ctor() { popPending = true; }
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void Update();
    DO2RUR_METHOD(Update)
    void OnButtonPressed();
    DO2RUR_METHOD(OnButtonPressed)

    static bool CanOffer();
    void UpdateLabels();
    void Grant();
    void ShowCountdown();
    void Refresh();
    void OnGameStateChanged(std::int32_t state);
    void OnAdAvailability(const std::string& placement);
    void OnAdResult(const std::string& placement, std::int32_t result);
    // The label text: the format with "{0}" replaced by the seconds.
    static std::string FormatLabel(System::String* format, std::int32_t seconds);

    static bool get_CarryOver() { return s_CarryOver; }
    static bool get_Granted() { return s_Granted; }
    static bool get_ShowCountdownNext() { return s_ShowCountdownNext; }
    static std::int32_t get_ExtraSeconds() { return s_ExtraSeconds; }
    static void set_ExtraSeconds(std::int32_t seconds) { s_ExtraSeconds = seconds; }
    static void ResetStatics()
    {
        s_CarryOver = s_Granted = s_ShowCountdownNext = false;
        s_ExtraSeconds = kDefaultExtraSeconds;
    }
    DO2RUR_END

private:
    void ShowButton();
    static void OnStateThunk(System::Object* target, const GameStateChangedEvent& event);
    static void OnAvailabilityThunk(System::Object* target, const AdStateChangedEvent& event);
    static void OnResultThunk(System::Object* target, const AdRewardResultEvent& event);
    friend class ExtraTimeCountdown;
    static inline bool s_CarryOver = false;
    static inline bool s_Granted = false;
    static inline bool s_ShowCountdownNext = false;
    static inline std::int32_t s_ExtraSeconds = kDefaultExtraSeconds;
};

class ExtraTimeCountdown : public CachedBehaviour
{
    DO2RUR_CLASS(ExtraTimeCountdown, CachedBehaviour)
public:
    static constexpr float kPanelTargetY = -0.88f;
    static constexpr float kPanelTargetScaleY = 1.8f;

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, mainTextObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, shadowTextObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, panelObject)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, mainText)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, shadowText)
    DO2RUR_FIELD(Public, float, totalSeconds)
    DO2RUR_FIELD(Public, float, remainingSeconds)
    DO2RUR_FIELD(Public, bool, restartPending)
    DO2RUR_FIELD(Public, bool, shown)
    DO2RUR_FIELD(Public, bool, prepared)
    DO2RUR_FIELD(Public, bool, expiredPending)
    DO2RUR_FIELD(Public, bool, introPlaying)
    DO2RUR_FIELD(Public, float, panelStartY)
    DO2RUR_FIELD(Public, float, panelTargetY)
    DO2RUR_FIELD(Public, float, panelStartScaleY)
    DO2RUR_FIELD(Public, float, panelTargetScaleY)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, textStartScale)
    DO2RUR_FIELD(Public, float, introDuration)
    DO2RUR_FIELD(Public, float, introElapsed)
    DO2RUR_FIELD(Private, bool, listening)

    void Ctor()
    {
        restartPending = true;
        panelTargetY = kPanelTargetY;
        panelTargetScaleY = kPanelTargetScaleY;
        introDuration = 0.25f;
    }
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)

    void Show(bool activate);
    bool IsShown();
    void HideUnlessPrepared();
    void Tick();
    void OnGameStateChanged(std::int32_t state);
    void ShowTime(float seconds);
    // The countdown's text of the seconds: the prefix, the whole seconds, the separator and the
    // hundredths, both in two digits.
    static std::string FormatTime(float seconds);
    DO2RUR_END

private:
    void FindTexts();
    void SetMainColour(ZizavEngine::Color colour);
    static void OnStateThunk(System::Object* target, const GameStateChangedEvent& event);
};

// The level of the scene the timed-level pieces read, or null.
LevelManager* TimedLevel();
// Whole seconds and hundredths of a non-negative time, the hundredths cut, not rounded.
void SplitHundredths(float seconds, std::int32_t& whole, std::int32_t& hundredths);
void RegisterExtraTimeClasses(plat::do2rur::AssemblyBuilder& a);
}
