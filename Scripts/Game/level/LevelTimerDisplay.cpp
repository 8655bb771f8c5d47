/*
 * Runs the level's on-screen clock. Awake finds the labels and starts listening for state changes;
 * each Update tries to begin, which waits for the level's game mode, and then refreshes the labels
 * while the state is Running. The target shown is picked by comparing the elapsed time with the
 * level's target times and is repainted only when it changes. The two formatters are static and
 * need no display.
 */
#include "Scripts/Game/level/LevelTimerDisplay.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/DebugCheck.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelTimerSettings.h"
#include "Scripts/Game/race/CakeRaceMode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Cobblecart
{
namespace
{
// When the flow exists but gives no level, the manager's current level is still tried.
LevelManager* TimerLevel()
{
    // The scene reference needs the flow; a level opened by itself has only its manager.
    if (GenericSingleton<LevelFlowManager>::GetStoredInstance() != nullptr)
        if (LevelManager* level = CachedBehaviour::get_sceneRef3())
            return level;
    return LevelManager::Current();
}

// Looks by name under the given parent and reports a missing child through DebugCheck, yet still
// returns null; the label helpers accept that.
ZizavEngine::GameObject* TimerChild(ZizavEngine::GameObject* parent, const char* name)
{
    if (!IsAlive(parent))
        return nullptr;
    ZizavEngine::Transform* child = parent->get_transform()->Find(System::String::New(name));
    ZizavEngine::GameObject* found = child != nullptr ? child->get_gameObject() : nullptr;
    DebugCheck::IsAlive(found);
    return found;
}

ZizavEngine::TextMesh* TimerText(ZizavEngine::GameObject* holder)
{
    return IsAlive(holder) ? GetComponentOf<ZizavEngine::TextMesh>(holder) : nullptr;
}

void SetTimerText(ZizavEngine::TextMesh* label, const std::string& text)
{
    if (IsAlive(label))
        label->set_text(System::String::New(text.c_str()));
}

// The colour is set on the renderer's material, so a label without a live renderer or material
// keeps its look.
void SetTimerColour(ZizavEngine::TextMesh* label, ZizavEngine::Color colour)
{
    if (!IsAlive(label))
        return;
    if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(label->get_gameObject()); IsAlive(renderer) && IsAlive(renderer->get_material()))
        renderer->get_material()->set_color(colour);
}

// A time not a number or below zero (a clock not started) reads as none, not as negative or
// undefined numbers.
double LimitSeconds(float seconds, double limit)
{
    // NaN is caught first because clamp's comparisons would let it through, and the formatters'
    // casts to integers would then be undefined.
    return std::isnan(seconds) ? 0.0 : std::clamp(static_cast<double>(seconds), 0.0, limit);
}

std::string TwoDigits(std::int32_t value)
{
    // Sixteen characters hold any 32-bit number with its sign and end mark.
    char text[16];
    std::snprintf(text, sizeof(text), LevelTimerDisplay::TwoDigitFormat, value);
    return text;
}
}

float LevelTimerDisplay::ElapsedSeconds()
{
    LevelManager* level = TimerLevel();
    return level != nullptr ? level->get_RunTime() : 0.0f;
}

void LevelTimerDisplay::Awake()
{
    // The flag pairs one AddListener with one RemoveListener, even if Awake runs twice.
    if (!listening)
        TypedEvent<GameStateChangedEvent>::AddListener(this, &LevelTimerDisplay::OnStateChanged);
    listening = true;
    elapsedRoot = TimerChild(get_gameObject(), TimerChildNames[0]);
    // Both shadows bear the same name, so each is looked up under its own label's object, not
    // under the display.
    ZizavEngine::GameObject* elapsedShadow = TimerChild(elapsedRoot, TimerChildNames[1]);
    targetRoot = TimerChild(get_gameObject(), TimerChildNames[2]);
    ZizavEngine::GameObject* targetShadow = TimerChild(targetRoot, TimerChildNames[3]);
    targetExtra = TimerChild(get_gameObject(), TimerChildNames[4]);
    elapsedLabel = TimerText(elapsedRoot);
    elapsedShadowLabel = TimerText(elapsedShadow);
    targetLabel = TimerText(targetRoot);
    targetShadowLabel = TimerText(targetShadow);
    SetTimerColour(elapsedLabel, ZizavEngine::Color {1.0f, 1.0f, 1.0f, 1.0f});
}

void LevelTimerDisplay::Start()
{
    Begin();
}

// Called from Start and then from each Update until it succeeds; the started flag makes the rest
// run once.
void LevelTimerDisplay::Begin()
{
    // The level may start after the display: the start waits for its game mode.
    LevelManager* level = TimerLevel();
    if (started || level == nullptr || level->get_GameMode() == nullptr)
        return;
    started = true;
    // The times must be read before RefreshTarget, which picks from them. Hiding comes last, since
    // an inactive object gets no more updates.
    targetTimes = LevelTimerSettings::Of(level)->get_TargetTimes();
    RefreshTarget();
    HideUnlessMode();
}

void LevelTimerDisplay::OnDestroy()
{
    if (listening)
        TypedEvent<GameStateChangedEvent>::RemoveListener(this, &LevelTimerDisplay::OnStateChanged);
    listening = false;
}

// Static, so the display arrives as the target; a destroyed one is ignored. Any state but Running
// stops the refresh and leaves the last time on screen.
void LevelTimerDisplay::OnStateChanged(System::Object* target, const GameStateChangedEvent& event)
{
    if (auto* display = plat::do2rur::As<LevelTimerDisplay>(target); IsAlive(display))
        display->running = event.newState == GameState::Running;
}

void LevelTimerDisplay::Update()
{
    Begin();
    OnTick();
}

void LevelTimerDisplay::OnTick()
{
    if (!running)
        return;
    RefreshElapsed();
    RefreshTarget();
}

void LevelTimerDisplay::RefreshElapsed()
{
    const std::string text = FormatRaceTime(ElapsedSeconds());
    SetTimerText(elapsedLabel, text);
    SetTimerText(elapsedShadowLabel, text);
}

// Each target time is the x of its entry, and reaching it exactly still counts. With targets 30
// and 45, 30.0 seconds shows 30 in tier 0, 30.5 shows 45 in tier 1, and 46 finds none: tier 2 and
// a target of -1.
void LevelTimerDisplay::RefreshTarget()
{
    const float e = ElapsedSeconds();
    const std::int32_t pairs = targetTimes != nullptr ? targetTimes->Length() : 0;
    std::int32_t tier = 2;
    float target = -1.0f;
    if (pairs > 0 && e <= (*targetTimes)[0].x)
        tier = 0, target = (*targetTimes)[0].x;
    else if (pairs > 1 && e <= (*targetTimes)[1].x)
        tier = 1, target = (*targetTimes)[1].x;
    // Exact comparison works because both values are copies of the same array entry or the fixed
    // -1. It spares setting text and colour on each frame.
    if (target == shownTarget)
        return;
    shownTarget = target;
    // With too few colours the label keeps the colour it had.
    if (tierColors != nullptr && tier < tierColors->Length())
        SetTimerColour(targetLabel, (*tierColors)[tier]);
    std::string text;
    if (target >= 0.0f)
        text = FormatTargetTime(target);
    else if (IsAlive(targetExtra) && targetExtra->get_activeInHierarchy())
        targetExtra->SetActive(false);
    SetTimerText(targetLabel, text);
    SetTimerText(targetShadowLabel, text);
}

void LevelTimerDisplay::HideUnlessMode()
{
    LevelManager* level = TimerLevel();
    // A race shows its own clock in the same place; the level's would cover it.
    GameMode* mode = level != nullptr ? level->get_GameMode() : nullptr;
    // The race test is separate so that a race mode is turned away even if it also passes as a
    // PlayGameMode.
    const bool keep = level != nullptr && LevelTimerSettings::Of(level)->get_KeepsTimerDisplay() && plat::do2rur::As<PlayGameMode>(mode) != nullptr &&
                      plat::do2rur::As<CakeRaceMode>(mode) == nullptr;
    if (!keep)
        get_gameObject()->SetActive(false);
}

// Cuts off rather than rounds, so the clock never runs ahead: 75.25 gives 75 whole seconds and 250
// thousandths, shown as 01:15:25. The limit holds the minutes at 59.
std::string LevelTimerDisplay::FormatRaceTime(float seconds)
{
    const double x = LimitSeconds(seconds, 3599.999);
    const auto s = static_cast<std::int32_t>(x);
    const std::int32_t hundredths = static_cast<std::int32_t>((x - s) * 1000.0) / 10;
    return TwoDigits(s / 60) + TimeSeparator + TwoDigits(s % 60) + TimeSeparator + TwoDigits(hundredths);
}

std::string LevelTimerDisplay::FormatTargetTime(float seconds)
{
    // The parts of a time span: whole minutes, seconds, milliseconds / 10.
    const double x = LimitSeconds(seconds, 3599.99);
    // Rounding to whole milliseconds undoes float error: 45.3 is stored slightly low and would cut
    // to 45299, showing 29 hundredths; adding the half gives 45300 and 00:45:30.
    const auto milliseconds = static_cast<std::int64_t>(x * 1000.0 + 0.5);
    const auto minutes = static_cast<std::int32_t>(milliseconds / 60000);
    const auto secs = static_cast<std::int32_t>(milliseconds / 1000 % 60);
    const auto tenths = static_cast<std::int32_t>(milliseconds % 1000 / 10);
    char text[48];
    std::snprintf(text, sizeof(text), TargetTimeFormat, minutes, secs, tenths);
    return text;
}

void RegisterLevelTimerClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<LevelTimerDisplay>();
}
}

// Written outside the namespace with the full class name; the strings must follow a rename by
// hand.
DO2RUR_DEFINE(Cobblecart::LevelTimerDisplay, "Cobblecart.dll", "Cobblecart", "LevelTimerDisplay")
