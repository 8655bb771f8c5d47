/*
 * Drives a level's countdown text from the limit minus the run time. Awake finds the texts and
 * subscribes to game state changes, which switch the running flag. Begin decides once whether the
 * timer shows, as soon as the level has a game mode. From then on Update refreshes the text
 * through ShowTime while the level runs, or hands the frame to the extra-time countdown while that
 * is shown.
 */
#include "Scripts/Game/level/LevelTimerLabel.h"

#include "Content/Manifest/levels/TimeLimit.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/DebugCheck.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TransformSearch.h"
#include "Scripts/Game/ads/ExtraTimeOffer.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelTimerSettings.h"

#include <cstdio>

namespace Cobblecart
{
namespace
{
namespace Limit = Manifest::TimeLimit;

// Gives null when the child is absent, so callers test the result before using it.
ZizavEngine::GameObject* LimitChild(ZizavEngine::Transform* parent, const char* name)
{
    ZizavEngine::Transform* found = TransformSearch::FindDeepChild(parent, System::String::New(name));
    return found != nullptr ? found->get_gameObject() : nullptr;
}

// Pads to two digits, so 5 becomes "05". The buffer holds even the longest 32-bit value, 11
// characters with its sign.
std::string LimitDigits(std::int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%02d", value);
    return text;
}
}

void LevelTimerLabel::Awake()
{
    // The flag pairs one subscription with one removal in OnDestroy, even if Awake runs again.
    if (!listening)
        TypedEvent<GameStateChangedEvent>::AddListener(this, &LevelTimerLabel::OnStateThunk);
    listening = true;
    timerRoot = LimitChild(get_transform(), Limit::kLabelRoot);
    ZizavEngine::GameObject* main = LimitChild(get_transform(), Limit::kLabelText);
    ZizavEngine::GameObject* shadow = LimitChild(get_transform(), Limit::kLabelShadow);
    // The two texts are part of the label's object.
    DebugCheck::IsAlive(main);
    DebugCheck::IsAlive(shadow);
    mainText = IsAlive(main) ? GetComponentOf<ZizavEngine::TextMesh>(main) : nullptr;
    shadowText = IsAlive(shadow) ? GetComponentOf<ZizavEngine::TextMesh>(shadow) : nullptr;
    countdown = IsAlive(countdownObject) ? GetComponentOf<ExtraTimeCountdown>(countdownObject) : nullptr;
}

void LevelTimerLabel::OnDestroy()
{
    if (listening)
        TypedEvent<GameStateChangedEvent>::RemoveListener(this, &LevelTimerLabel::OnStateThunk);
    listening = false;
}

void LevelTimerLabel::OnStateThunk(System::Object* target, const GameStateChangedEvent& event)
{
    // The event hands back a plain object, so it is cast, and a label already destroyed is passed
    // over.
    if (auto* label = plat::do2rur::As<LevelTimerLabel>(target); IsAlive(label))
        label->OnGameState(event.newState);
}

void LevelTimerLabel::Start()
{
    Begin();
}

void LevelTimerLabel::Begin()
{
    // The level may take its values after the label starts: the start waits for its game mode.
    LevelManager* level = TimedLevel();
    // Start may come too early for this, so Update calls again each frame until the conditions
    // hold.
    if (started || !IsAlive(level) || level->get_GameMode() == nullptr || !IsAlive(timerRoot))
        return;
    // Set before the limit is looked at, so a level without a timer is also settled once.
    started = true;
    LevelTimerSettings* times = LevelTimerSettings::Of(level);
    // The root turned off here also stops Update at its activeSelf test.
    if (times->get_TimeLimit() == 0.0f || times->get_TimerHidden())
    {
        timerRoot->SetActive(false);
        return;
    }
    timerRoot->SetActive(true);
    // While extra time is being offered or counted the full limit stands, with no run time taken
    // off.
    if (IsAlive(countdown) && countdown->IsShown())
        ShowTime(times->get_TimeLimit());
    else
        ShowTime(times->get_TimeLimit() - level->get_RunTime());
}

void LevelTimerLabel::Update()
{
    Begin();
    if (!running || !IsAlive(timerRoot) || !timerRoot->get_activeSelf())
        return;
    const float now = ZizavEngine::Time::get_time();
    if (now - lastUpdate < kUpdateInterval)
        return;
    // Returns before lastUpdate moves, so the countdown ticks on every frame rather than every
    // 0.03 s, and the label refreshes on the first update after it closes.
    if (IsAlive(countdown) && countdown->IsShown())
    {
        countdown->Tick();
        return;
    }
    lastUpdate = now;
    if (LevelManager* level = TimedLevel(); IsAlive(level))
        ShowTime(LevelTimerSettings::Of(level)->get_TimeLimit() - level->get_RunTime());
}

std::string LevelTimerLabel::FormatTime(float seconds)
{
    // The bound is 99.999 so that cutting gives 99.99: 150 s reads "99.99" and never needs a third
    // digit.
    float x = ZizavEngine::Mathf::Clamp(seconds, -kLargest, kLargest);
    std::string sign;
    // The sign comes off before the split, so -1.25 gives 1 and 25 and reads "-01.25". A value of
    // -0.004 still keeps its sign and reads "-00.00".
    if (x < 0.0f)
    {
        sign = Limit::kSign;
        x = -x;
    }
    std::int32_t whole = 0, hundredths = 0;
    SplitHundredths(x, whole, hundredths);
    return sign + LimitDigits(whole) + Limit::kSeparator + LimitDigits(hundredths);
}

void LevelTimerLabel::ShowTime(float seconds)
{
    // Clamped as in FormatTime, so the colour and the sign change together. The material is
    // touched only when the time crosses zero.
    const bool below = ZizavEngine::Mathf::Clamp(seconds, -kLargest, kLargest) < 0.0f;
    if (below != negative && IsAlive(mainText))
        if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(mainText->get_gameObject()); IsAlive(renderer) && IsAlive(renderer->get_material()))
            renderer->get_material()->set_color(below ? ZizavEngine::Color {1.0f, 0.4f, 0.4f, 1.0f} : ZizavEngine::Color {1.0f, 1.0f, 1.0f, 1.0f});
    negative = below;
    const std::string text = FormatTime(seconds);
    if (IsAlive(mainText))
        mainText->set_text(System::String::New(text.c_str()));
    if (IsAlive(shadowText))
        shadowText->set_text(System::String::New(text.c_str()));
}

void RegisterExtraTimeClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<ExtraTimeOffer>().Reg<ExtraTimeCountdown>().Reg<LevelTimerLabel>();
}
}

DO2RUR_DEFINE(Cobblecart::LevelTimerLabel, "Cobblecart.dll", "Cobblecart", "LevelTimerLabel")
