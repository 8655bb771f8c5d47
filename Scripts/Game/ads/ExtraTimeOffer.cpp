/*
 * Offers extra level time for watching a rewarded ad, and shows that time in an animated
 * countdown. ExtraTimeOffer listens for level states, ad states and ad results; a completed ad
 * leads to Grant, which adds the time and opens ExtraTimeCountdown. An ad completed after the goal
 * is reached is carried over in static flags and granted when the next Building state arrives. The
 * two classes share s_ExtraSeconds and s_ShowCountdownNext, the latter set by the offer at
 * Building and used up by the countdown at Running.
 */
#include "Scripts/Game/ads/ExtraTimeOffer.h"
#include "Scripts/Game/level/LevelObjectives.h"

#include "Content/Manifest/levels/TimeLimit.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelTimerSettings.h"
#include "Scripts/Game/level/LevelModeSettings.h"
#include "Scripts/Game/ads/AdPlacement.h"
#include "Scripts/Game/level/LevelFinish.h"

#include <cstdio>

namespace Cobblecart
{
namespace
{
namespace Limit = Manifest::TimeLimit;

void SetLocalScale(ZizavEngine::Transform* transform, float x, float y, float z)
{
    transform->set_localScale(ZizavEngine::Vector3 {x, y, z});
}

ZizavEngine::TextMesh* TextMeshOn(ZizavEngine::GameObject* object)
{
    return IsAlive(object) ? GetComponentOf<ZizavEngine::TextMesh>(object) : nullptr;
}

void SetCountdownText(ZizavEngine::TextMesh* label, const std::string& text)
{
    if (IsAlive(label))
        label->set_text(System::String::New(text.c_str()));
}

// Pads to two digits, so 7 becomes "07", while 125 stays "125". The buffer holds any 32-bit value
// with its sign.
std::string CountdownDigits(std::int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%02d", value);
    return text;
}
}

LevelManager* TimedLevel()
{
    // The scene reference needs the flow; a level opened by itself has only its manager.
    if (GenericSingleton<LevelFlowManager>::GetStoredInstance() != nullptr)
        if (LevelManager* level = CachedBehaviour::get_sceneRef3())
            return level;
    return LevelManager::Current();
}

// Cuts off instead of rounding: 12.345 gives 12 and 34. For times from zero up the second part
// therefore stays within 0 to 99 and never shows 100.
void SplitHundredths(float seconds, std::int32_t& whole, std::int32_t& hundredths)
{
    whole = static_cast<std::int32_t>(seconds);
    hundredths = static_cast<std::int32_t>((seconds - static_cast<float>(whole)) * 1000.0f) / 10;
}

const char* ExtraTimeOffer::Placement()
{
    return AdPlacements::kP3;
}

void ExtraTimeOffer::Awake()
{
    // Done on waking, not at the first frame: the first enable may hide the button at once, and a
    // hidden button would never start and so never hear the video or the level that shows it.
    if (!s_CarryOver)
        s_Granted = false;
    // Guards against subscribing twice, which would handle one ad result two times.
    if (listening)
        return;
    TypedEvent<GameStateChangedEvent>::AddListener(this, &ExtraTimeOffer::OnStateThunk);
    TypedEvent<AdStateChangedEvent>::AddListener(this, &ExtraTimeOffer::OnAvailabilityThunk);
    TypedEvent<AdRewardResultEvent>::AddListener(this, &ExtraTimeOffer::OnResultThunk);
    listening = true;
}

void ExtraTimeOffer::OnDestroy()
{
    if (listening)
    {
        TypedEvent<GameStateChangedEvent>::RemoveListener(this, &ExtraTimeOffer::OnStateThunk);
        TypedEvent<AdStateChangedEvent>::RemoveListener(this, &ExtraTimeOffer::OnAvailabilityThunk);
        TypedEvent<AdRewardResultEvent>::RemoveListener(this, &ExtraTimeOffer::OnResultThunk);
    }
    listening = false;
    // The flag is static, so a request still unused is dropped here and does not open the
    // countdown in a later level.
    s_ShowCountdownNext = false;
}

void ExtraTimeOffer::OnEnable()
{
    // After the shrink has run out, hidden keeps the zero scale even if the object is enabled
    // again; the next Building state clears it.
    if (!hidden)
        SetLocalScale(get_transform(), 1.0f, 1.0f, 1.0f);
    popPending = true;
    // The method goes on after switching itself off: CanOffer is false once the time is granted,
    // and that is just when the countdown must be shown.
    if (!CanOffer())
        get_gameObject()->SetActive(false);
    if (s_Granted)
        ShowCountdown();
    UpdateLabels();
}

bool ExtraTimeOffer::CanOffer()
{
    LevelManager* level = TimedLevel();
    if (!AdPlacements::IsReady(Placement()) || !IsAlive(level))
        return false;
    // s_Granted limits the offer to one grant, and a level without a time limit gets none. The
    // level was checked above because each settings lookup here needs it.
    return LevelTimerSettings::Of(level)->get_TimeLimit() > 0.0f && !LevelFinish::Of(level)->get_FinishStarted() && !s_Granted && !LevelModeSettings::Of(level)->get_BlocksTimedOffer();
}

void ExtraTimeOffer::Update()
{
    LevelManager* level = TimedLevel();
    if (!IsAlive(level) || level->get_GameState() != GameState::Running || !popPending)
        return;
    // The button shrinks with the time left: at half of kShrinkSeconds its x and y scales are 0.5.
    // At zero it is scaled away but stays active, and clearing popPending ends this work until the
    // next enable.
    const float remaining = LevelTimerSettings::Of(level)->get_TimeLimit() - level->get_RunTime();
    if (remaining >= kShrinkSeconds)
        return;
    if (remaining > 0.0f)
    {
        SetLocalScale(get_transform(), remaining / kShrinkSeconds, remaining / kShrinkSeconds, 1.0f);
        return;
    }
    hidden = true;
    SetLocalScale(get_transform(), 0.0f, 0.0f, 0.0f);
    popPending = false;
}

void ExtraTimeOffer::OnButtonPressed()
{
    // The game stays paused while the ad is up, and OnAdResult lifts the pause.
    if (AdPlacements::Show(Placement()))
    {
        GameTime::SetPaused(true);
        return;
    }
    LevelManager* level = TimedLevel();
    // If no ad could be shown once the goal is reached, the press is handled as a completed ad, so
    // the player still gets the carried-over time. In any other state the button just goes away.
    if (IsAlive(level) && level->get_GameState() == GameState::GoalReached)
        OnAdResult(Placement(), AdPlacement::kRewardCompleted);
    else
        get_gameObject()->SetActive(false);
}

void ExtraTimeOffer::OnAdResult(const std::string& placement, std::int32_t result)
{
    // Results are broadcast for every placement, so other names are passed over, as are results
    // that come while the button is inactive.
    if (placement != Placement() || !get_gameObject()->get_activeInHierarchy())
        return;
    // Lifted for any result, since an ad that was not completed must not leave the game paused.
    GameTime::SetPaused(false);
    LevelManager* level = TimedLevel();
    const bool levelOver = IsAlive(level) && level->get_GameState() == GameState::GoalReached;
    if (!levelOver)
        get_gameObject()->SetActive(false);
    if (result == AdPlacement::kRewardCompleted)
    {
        s_Granted = true;
        // Time added to a finished level would be of no use, so s_CarryOver marks it for the next
        // one. The early return also skips the effect below, and the button stays active because
        // levelOver was true.
        if (levelOver)
        {
            s_CarryOver = true;
            TypedEvent<NotificationCodeEvent>::Send(NotificationCodeEvent {kCarriedOverCode});
            return;
        }
        Grant();
    }
    if (IsAlive(effectObject))
        if (auto* effect = GetComponentOf<CurveEffect>(effectObject); IsAlive(effect))
            effect->SetActive(true);
}

// Every call adds the seconds again, so callers must make sure it runs once per reward. The flags
// are set even when no level is alive.
void ExtraTimeOffer::Grant()
{
    if (LevelManager* level = TimedLevel(); IsAlive(level))
        level->AddTime(static_cast<float>(s_ExtraSeconds));
    s_CarryOver = false;
    s_Granted = true;
    ShowCountdown();
}

void ExtraTimeOffer::ShowCountdown()
{
    if (!IsAlive(countdownObject))
        return;
    if (auto* countdown = GetComponentOf<ExtraTimeCountdown>(countdownObject); IsAlive(countdown))
        countdown->Show(true);
}

// The callers here check CanOffer first, because OnEnable would switch the button straight off
// again if it were false.
void ExtraTimeOffer::ShowButton()
{
    UpdateLabels();
    get_gameObject()->SetActive(true);
}

void ExtraTimeOffer::OnGameStateChanged(std::int32_t state)
{
    if (state != GameState::Building)
        return;
    // Both resets come before the carried-over grant, so that grant adds the default number of
    // seconds.
    hidden = false;
    s_ExtraSeconds = kDefaultExtraSeconds;
    if (s_CarryOver)
    {
        // Grant opens the countdown now, and this flag has it shown again when the level reaches
        // Running. Clearing s_CarryOver makes the reward count for one level only.
        s_ShowCountdownNext = true;
        s_CarryOver = false;
        s_Granted = true;
        if (GameTime::get_IsPaused())
            GameTime::SetPaused(false);
        Grant();
        return;
    }
    if (!get_gameObject()->get_activeInHierarchy() && CanOffer())
        ShowButton();
}

void ExtraTimeOffer::OnAdAvailability(const std::string& placement)
{
    if (placement != Placement())
        return;
    LevelManager* level = TimedLevel();
    // Once the goal is reached, an ad that becomes available does not bring back a button that is
    // already off.
    if (!get_gameObject()->get_activeInHierarchy() && IsAlive(level) && level->get_GameState() == GameState::GoalReached)
        return;
    if (CanOffer())
        ShowButton();
}

void ExtraTimeOffer::Refresh()
{
    if (s_Granted)
        ShowCountdown();
    if (CanOffer())
        UpdateLabels();
    else
        get_gameObject()->SetActive(false);
}

std::string ExtraTimeOffer::FormatLabel(System::String* format, std::int32_t seconds)
{
    std::string text = format != nullptr ? format->ToUtf8() : std::string("{0}");
    const std::string number = std::to_string(seconds);
    // Each search resumes after the inserted number, so every mark is replaced once: "+{0}s" with
    // 15 gives "+15s". Without a format the label is the bare number.
    for (std::size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + number.size()))
        text.replace(at, 3, number);
    return text;
}

void ExtraTimeOffer::UpdateLabels()
{
    ZizavEngine::Transform* label = get_transform()->Find(System::String::New(Limit::kOfferLabel));
    ZizavEngine::Transform* shadow = get_transform()->Find(System::String::New(Limit::kOfferShadow));
    // The text and its shadow are changed together or not at all, so they cannot show different
    // numbers.
    if (label == nullptr || shadow == nullptr)
        return;
    ZizavEngine::TextMesh* labelText = TextMeshOn(label->get_gameObject());
    ZizavEngine::TextMesh* shadowText = TextMeshOn(shadow->get_gameObject());
    if (!IsAlive(labelText) || !IsAlive(shadowText))
        return;
    const std::string text = FormatLabel(labelFormat, s_ExtraSeconds);
    SetCountdownText(labelText, text);
    SetCountdownText(shadowText, text);
}

void ExtraTimeOffer::OnStateThunk(System::Object* target, const GameStateChangedEvent& event)
{
    if (auto* offer = plat::do2rur::As<ExtraTimeOffer>(target); IsAlive(offer))
        offer->OnGameStateChanged(event.newState);
}

void ExtraTimeOffer::OnAvailabilityThunk(System::Object* target, const AdStateChangedEvent& event)
{
    // The event carries only a pointer to the name, so it is checked before being dereferenced.
    if (auto* offer = plat::do2rur::As<ExtraTimeOffer>(target); IsAlive(offer) && event.name != nullptr)
        offer->OnAdAvailability(*event.name);
}

void ExtraTimeOffer::OnResultThunk(System::Object* target, const AdRewardResultEvent& event)
{
    if (auto* offer = plat::do2rur::As<ExtraTimeOffer>(target); IsAlive(offer) && event.name != nullptr)
        offer->OnAdResult(*event.name, event.result);
}

// Subscribes in Start, so state events sent before this object first runs are not heard. Show may
// come earlier than Start, which is why ShowTime looks up the texts itself.
void ExtraTimeCountdown::Start()
{
    if (!listening)
        TypedEvent<GameStateChangedEvent>::AddListener(this, &ExtraTimeCountdown::OnStateThunk);
    listening = true;
    FindTexts();
}

void ExtraTimeCountdown::FindTexts()
{
    mainText = TextMeshOn(mainTextObject);
    shadowText = TextMeshOn(shadowTextObject);
}

void ExtraTimeCountdown::OnDestroy()
{
    if (listening)
        TypedEvent<GameStateChangedEvent>::RemoveListener(this, &ExtraTimeCountdown::OnStateThunk);
    listening = false;
}

void ExtraTimeCountdown::Show(bool activate)
{
    // The preparation runs once. A second pass would read the text's scale after it had been set
    // to zero, and the intro would then grow it to nothing.
    if (!prepared)
    {
        totalSeconds = static_cast<float>(ExtraTimeOffer::s_ExtraSeconds);
        ShowTime(totalSeconds);
        if (IsAlive(panelObject))
        {
            ZizavEngine::Transform* panel = panelObject->get_transform();
            panelStartY = panel->get_localPosition().y;
            panelStartScaleY = panel->get_localScale().y;
        }
        if (IsAlive(mainTextObject))
        {
            textStartScale = mainTextObject->get_transform()->get_localScale();
            SetLocalScale(mainTextObject->get_transform(), 0.0f, 0.0f, 0.0f);
        }
        introPlaying = true;
        prepared = true;
        shown = true;
    }
    if (activate)
        get_gameObject()->SetActive(true);
}

// Being active is not enough: shown turns false when the time runs out or a new level is being
// built, while the object may stay active.
bool ExtraTimeCountdown::IsShown()
{
    return get_gameObject()->get_activeInHierarchy() && shown;
}

void ExtraTimeCountdown::HideUnlessPrepared()
{
    if (!(get_gameObject()->get_activeInHierarchy() && prepared))
        get_gameObject()->SetActive(false);
}

void ExtraTimeCountdown::SetMainColour(ZizavEngine::Color colour)
{
    if (!IsAlive(mainText))
        return;
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(mainText->get_gameObject()); IsAlive(renderer) && IsAlive(renderer->get_material()))
        renderer->get_material()->set_color(colour);
}

// Counts down only while the level is Running and has a time bonus, so the caller may tick it in
// other states without losing time.
void ExtraTimeCountdown::Tick()
{
    LevelManager* level = TimedLevel();
    if (!IsAlive(level) || !(level->get_GameState() == GameState::Running && LevelObjectives(*level).get_TimeBonus() > 0.0f))
        return;
    remainingSeconds -= ZizavEngine::Time::get_deltaTime();
    // A pending restart overwrites the subtraction just made, so a run of 15 seconds with frames
    // of 0.02 shows 15 first and 14.98 next.
    if (restartPending)
    {
        restartPending = false;
        remainingSeconds = totalSeconds;
        SetMainColour(ZizavEngine::Color {1.0f, 1.0f, 1.0f, 1.0f});
    }
    if (remainingSeconds > 0.0f)
    {
        ShowTime(remainingSeconds);
        return;
    }
    // At zero the text turns red, IsShown starts answering false, and a further Tick would begin
    // again from totalSeconds.
    restartPending = true;
    shown = false;
    remainingSeconds = 0.0f;
    SetMainColour(ZizavEngine::Color {1.0f, 0.4f, 0.4f, 1.0f});
    ShowTime(0.0f);
}

// For 7.25 seconds the digit groups are "07" and "25", placed after the prefix with the separator
// between them.
std::string ExtraTimeCountdown::FormatTime(float seconds)
{
    std::int32_t whole = 0, hundredths = 0;
    SplitHundredths(seconds, whole, hundredths);
    return std::string(Limit::kCountdownPrefix) + CountdownDigits(whole) + Limit::kSeparator + CountdownDigits(hundredths);
}

void ExtraTimeCountdown::ShowTime(float seconds)
{
    if (!IsAlive(mainText) || !IsAlive(shadowText))
        FindTexts();
    const std::string text = FormatTime(seconds);
    SetCountdownText(mainText, text);
    SetCountdownText(shadowText, text);
}

void ExtraTimeCountdown::Update()
{
    if (!introPlaying)
        return;
    // Uses the time elapsed before this frame, so the first frame draws the starting pose at 0.
    // Halfway through, the text has half the scale that Show saved, and the panel is midway
    // between its start and target values.
    const float u = introElapsed / introDuration;
    if (IsAlive(panelObject))
    {
        ZizavEngine::Transform* panel = panelObject->get_transform();
        ZizavEngine::Vector3 at = panel->get_localPosition();
        at.y = ZizavEngine::Mathf::Lerp(panelStartY, panelTargetY, u);
        panel->set_localPosition(at);
        ZizavEngine::Vector3 scale = panel->get_localScale();
        scale.y = ZizavEngine::Mathf::Lerp(panelStartScaleY, panelTargetScaleY, u);
        panel->set_localScale(scale);
    }
    if (IsAlive(mainTextObject))
        SetLocalScale(mainTextObject->get_transform(), ZizavEngine::Mathf::Lerp(0.0f, textStartScale.x, u), ZizavEngine::Mathf::Lerp(0.0f, textStartScale.y, u),
            ZizavEngine::Mathf::Lerp(0.0f, textStartScale.z, u));
    introElapsed += ZizavEngine::Time::get_deltaTime();
    if (introElapsed >= introDuration)
    {
        introElapsed = 0.0f;
        // From here on Update returns at once, leaving the panel and text free of further changes.
        introPlaying = false;
    }
}

void ExtraTimeCountdown::OnGameStateChanged(std::int32_t state)
{
    if (state == GameState::Building && prepared)
    {
        ShowTime(totalSeconds);
        remainingSeconds = totalSeconds = static_cast<float>(ExtraTimeOffer::s_ExtraSeconds);
        // The first Tick of the new level will load totalSeconds because of this flag, while
        // expiredPending lets the next Running state set shown again. White takes away the red
        // left by an expired run.
        restartPending = true;
        shown = false;
        expiredPending = true;
        remainingSeconds = 0.0f;
        SetMainColour(ZizavEngine::Color {1.0f, 1.0f, 1.0f, 1.0f});
    }
    else if (state == GameState::Running)
    {
        // Cleared after use, so one carried-over reward opens the countdown once.
        if (ExtraTimeOffer::s_ShowCountdownNext)
        {
            Show(true);
            ExtraTimeOffer::s_ShowCountdownNext = false;
        }
        // Both flags are needed: restartPending alone is also true after a run expires in
        // mid-level, and that must not mark the countdown as shown again.
        if (prepared && restartPending && expiredPending)
        {
            expiredPending = false;
            shown = true;
        }
    }
}

void ExtraTimeCountdown::OnStateThunk(System::Object* target, const GameStateChangedEvent& event)
{
    if (auto* countdown = plat::do2rur::As<ExtraTimeCountdown>(target); IsAlive(countdown))
        countdown->OnGameStateChanged(event.newState);
}
}

DO2RUR_DEFINE(Cobblecart::ExtraTimeOffer, "Cobblecart.dll", "Cobblecart", "ExtraTimeOffer")
DO2RUR_DEFINE(Cobblecart::ExtraTimeCountdown, "Cobblecart.dll", "Cobblecart", "ExtraTimeCountdown")
