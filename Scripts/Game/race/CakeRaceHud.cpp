/*
 * Draws the running race from CakeRaceMode's state: the mode pushes score changes and collected
 * cakes through its two handlers, while Update polls the clock, replays the opponent and runs the
 * mood timers. Badge 0 belongs to the player and badge 1 to the opponent. Start must find a mode
 * before the other methods have work to do; without one the object switches itself off. The
 * half-time and last-seconds timers are set by the event the mode sends when the clock starts, not
 * by Start.
 */
#include "Scripts/Game/race/CakeRaceHud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Content/Manifest/levels/CakeRace.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/race/RaceHelpers.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"

namespace Cobblecart
{
namespace
{
namespace Race = Manifest::CakeRace;
using RaceHelpers::ScoreText;
using RaceHelpers::SetTexts;

// The name shown for a player identifier: the part before its suffix marker.
std::string DisplayNameOf(const std::string& playerId)
{
    // An identifier without the marker is shown whole. One that begins with it yields an empty
    // name, which SetInfo replaces with the empty-badge name.
    const std::size_t at = playerId.find(Race::kPlayerSuffixMarker);
    return at != std::string::npos ? playerId.substr(0, at) : playerId;
}
}

void RaceBadge::SetInfo(const std::string& name, std::int32_t level)
{
    SetTexts(nameTexts, name.empty() ? std::string(Race::kEmptyBadgeName) : name);
    // The level is held to three digits: 1200 is shown as 999, and a negative level as 0.
    SetTexts(levelTexts, std::to_string(std::clamp(level, 0, 999)));
}

void RaceBadge::Show()
{
    starsLit = 0;
    // The star lookup runs once and its array is kept, so a later call just restarts the
    // animations. A child that is missing leaves null in its slot, and the users of the array
    // check for that.
    if (stars == nullptr)
    {
        stars = plat::do2rur::NewArray<SkeletonAnimation*>(Race::kStarCount);
        for (std::int32_t i = 0; i < Race::kStarCount; ++i)
        {
            std::string name = Race::kStarNameFormat;
            // The format must contain {0}: if find returned npos, replace would throw.
            name.replace(name.find("{0}"), 3, std::to_string(i));
            ZizavEngine::Transform* child = get_transform()->Find(System::String::New(name.c_str()));
            (*stars)[i] = IsAlive(child) ? GetComponentOf<SkeletonAnimation>(child->get_gameObject()) : nullptr;
        }
    }
    for (std::int32_t i = Race::kStarCount - 1; i >= 0; --i)
        if (SkeletonAnimation* star = (*stars)[i]; IsAlive(star))
        {
            // The appear animation replaces what plays on track 0, and the looping idle is queued
            // behind it.
            star->SetAnimation(0, appearAnimation, false);
            star->AddAnimation(0, idleAnimation, true, 0.0f);
        }
}

void RaceBadge::LightNextStar()
{
    if (stars == nullptr || starsLit < 0 || starsLit >= stars->Length())
        return;
    if (SkeletonAnimation* star = (*stars)[starsLit]; IsAlive(star))
        star->SetAnimation(0, collectAnimation, false);
    // The count moves on even when the star's object is missing, so one gap does not hold back the
    // stars after it. Once it reaches the array's length, further calls do nothing.
    ++starsLit;
}

void RaceBadge::SetScoreText(const std::string& text)
{
    SetTexts(scoreTexts, text);
}

void CakeRaceHud::Awake()
{
    // Any negative timer means unset, so Update skips it until something gives it a time.
    halfTimeIn = -1.0f;
    lastSecondsIn = -1.0f;
    startMoodsIn = -1.0f;
    TypedEvent<CakeRaceEvent>::AddListener(this, &CakeRaceHud::OnRaceEvent);
}

void CakeRaceHud::OnDestroy()
{
    TypedEvent<CakeRaceEvent>::RemoveListener(this, &CakeRaceHud::OnRaceEvent);
}

void CakeRaceHud::Start()
{
    LevelManager* level = LevelManager::Current();
    mode = IsAlive(level) ? plat::do2rur::As<CakeRaceMode>(level->get_GameMode()) : nullptr;
    if (mode == nullptr)
    {
        // OnDisable returns early when mode is null, so switching off here detaches no handlers
        // that were not attached.
        get_gameObject()->SetActive(false);
        return;
    }
    ShowScore(0);
    mode->scoreChanged = ScoreChangedHandler::Combine(mode->scoreChanged, ScoreChangedHandler::Bind<&CakeRaceHud::ShowScore>(this));
    mode->cakeCollected = CakeCollectedHandler::Combine(mode->cakeCollected, CakeCollectedHandler::Bind<&CakeRaceHud::OnPlayerCake>(this));
    ExperienceMeter* meter = ExperienceMeter::get_Instance();
    const std::int32_t playerLevel = IsAlive(meter) ? meter->get_Level() : 1;
    const std::int32_t badgeCount = badges != nullptr ? badges->Length() : 0;
    if (badgeCount >= 1 && IsAlive((*badges)[0]))
    {
        BackendClient& client = BackendClient::get_Instance();
        (*badges)[0]->SetInfo(client.get_IsPlayerKnown() ? DisplayNameOf(client.get_PlayerId()) : std::string(Race::kOfflineName), playerLevel);
        (*badges)[0]->Show();
    }
    CakeRaceRecord* opponent = CakeRaceMode::GetOpponentRecord();
    if (badgeCount >= 2 && IsAlive((*badges)[1]) && opponent != nullptr)
    {
        (*badges)[1]->SetInfo(opponent->GetDisplayName(), opponent->level);
        (*badges)[1]->Show();
    }
    // credited exists only if there are two badge slots and an opponent. ReplayOpponent relies on
    // this when it reads badges without a null check.
    if (badgeCount >= 2 && opponent != nullptr)
    {
        mode->opponentScore = 0;
        if (IsAlive((*badges)[1]))
            (*badges)[1]->SetScoreText(ScoreText(0));
        credited = plat::do2rur::NewArray<bool>(opponent->GetEntryCount());
        creditedCount = 0;
    }
    if (get_gameObject()->get_activeInHierarchy())
        startMoodsIn = kStartMoodDelay;
}

void CakeRaceHud::OnDisable()
{
    if (mode == nullptr)
        return;
    // The handlers are bound anew for the removal, so they are matched by target and method rather
    // than by a stored handler.
    mode->scoreChanged = ScoreChangedHandler::Remove(mode->scoreChanged, ScoreChangedHandler::Bind<&CakeRaceHud::ShowScore>(this));
    mode->cakeCollected = CakeCollectedHandler::Remove(mode->cakeCollected, CakeCollectedHandler::Bind<&CakeRaceHud::OnPlayerCake>(this));
    halfTimeIn = lastSecondsIn = startMoodsIn = -1.0f;
}

void CakeRaceHud::OnRaceEvent(System::Object* target, const CakeRaceEvent& event)
{
    auto* hud = plat::do2rur::As<CakeRaceHud>(target);
    if (!IsAlive(hud) || hud->mode == nullptr || event.code != kRaceClockStarted)
        return;
    const float left = hud->mode->get_TimeLeft();
    hud->halfTimeIn = 0.5f * left;
    // With 60 seconds left the timers become 30 and 50. With 8 left the difference is -2, which
    // would read as unset; raised to 0, it fires on the next Update.
    hud->lastSecondsIn = std::max(0.0f, left - kLastSeconds);
}

void CakeRaceHud::ShowScore(std::int32_t value)
{
    if (badges != nullptr && badges->Length() >= 1 && IsAlive((*badges)[0]))
        (*badges)[0]->SetScoreText(ScoreText(value));
}

void CakeRaceHud::OnPlayerCake()
{
    if (badges != nullptr && badges->Length() >= 1 && IsAlive((*badges)[0]))
        (*badges)[0]->LightNextStar();
}

void CakeRaceHud::PlayMood(std::int32_t value, bool clearFirst, bool loop)
{
    if (!IsAlive(character) || moodAnimations == nullptr)
        return;
    System::String* name = nullptr;
    // The search goes on past an entry whose animation name is null, so a later entry with the
    // same mood number can still supply one.
    for (std::int32_t i = 0; i < moodAnimations->Length() && name == nullptr; ++i)
        if (AnimationForValue* entry = (*moodAnimations)[i]; entry != nullptr && entry->value == value)
            name = entry->animationName;
    if (name == nullptr || name->get_Length() == 0)
        return;
    if (clearFirst)
        character->SetAnimation(0, name, loop);
    else
        character->AddAnimation(0, name, loop, 0.0f);
}

// Splits the time by truncation: 75.5 seconds gives 1 minute, 15 seconds and 50 hundredths. A time
// below zero is shown as zero.
std::string CakeRaceHud::ClockText(float seconds)
{
    const float s = std::max(seconds, 0.0f);
    const auto minutes = static_cast<std::int32_t>(std::floor(s / 60.0f));
    const auto whole = static_cast<std::int32_t>(std::floor(std::fmod(s, 60.0f)));
    const auto hundredths = static_cast<std::int32_t>((s - static_cast<float>(whole + minutes * 60)) * 100.0f);
    char text[32];
    std::snprintf(text, sizeof(text), Race::kClockFormat, minutes, whole, hundredths);
    return text;
}

void CakeRaceHud::ShowClock(float seconds)
{
    if (clockTexts == nullptr || clockTexts->Length() < 2)
        return;
    SetTexts(clockTexts, ClockText(seconds));
}

void CakeRaceHud::ReplayOpponent()
{
    CakeRaceRecord* opponent = CakeRaceMode::GetOpponentRecord();
    if (mode == nullptr || credited == nullptr || opponent == nullptr || creditedCount >= credited->Length())
        return;
    // Entries hold the time left, in hundredths, when a cake was taken, and the clock runs down.
    // At 4500 an entry of 4600 is due and one of 4400 still waits. A negative entry means the cake
    // was not taken. A long frame can credit several cakes at once.
    const std::int32_t now = mode->GetTimeLeftHundredths();
    for (std::int32_t i = 0; i < credited->Length(); ++i)
    {
        const std::int32_t value = opponent->GetEntry(i);
        if (value < 0 || value < now || (*credited)[i])
            continue;
        (*credited)[i] = true;
        ++creditedCount;
        mode->opponentScore += CakeRaceRecord::EntryScore(false, value, opponent->level, opponent->usedFeaturedPart);
        if (badges->Length() >= 2 && IsAlive((*badges)[1]))
        {
            (*badges)[1]->LightNextStar();
            (*badges)[1]->SetScoreText(ScoreText(mode->opponentScore));
        }
    }
}

void CakeRaceHud::Update()
{
    if (mode == nullptr)
        return;
    ShowClock(mode->get_TimeLeft());
    // Only a started race replays the opponent: before it, the clock stands at its limit.
    if (mode->get_RaceActive())
        ReplayOpponent();
    const float dt = ZizavEngine::Time::get_deltaTime();
    // Takes the timer by reference and sets it back to -1 when it runs out, so it fires once: 0.01
    // left with a step of 0.02 fires now and is skipped from the next frame on.
    auto due = [dt](float& timer) {
        if (timer < 0.0f)
            return false;
        timer -= dt;
        if (timer > 0.0f)
            return false;
        timer = -1.0f;
        return true;
    };
    if (due(startMoodsIn))
        PlayStartMoods();
    if (due(halfTimeIn))
        PlayHalfTimeMood();
    if (due(lastSecondsIn))
        PlayLastSecondsMood();
}

void CakeRaceHud::PlayStartMoods()
{
    // Mood 0 plays once in place of the current animation, and mood 1 loops behind it. The later
    // moods are queued too, so they do not cut the current one off.
    PlayMood(0, true, false);
    PlayMood(1, false, true);
}

void CakeRaceHud::PlayHalfTimeMood()
{
    PlayMood(2, false, true);
}

void CakeRaceHud::PlayLastSecondsMood()
{
    PlayMood(3, false, true);
}
}
