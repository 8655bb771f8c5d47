/*
 * Runs the weekly league: its rules for week, rank and reward, the leaderboard with its rows,
 * scrolling and player history, the animation of a league advance, and the dialog that pays the
 * reward of the ended week. The leaderboard is a state machine: SetState picks the shown panel,
 * and `mode` tells which load is under way, so that a late answer is dropped. Each time it is
 * enabled it asks the backend for the top list and the player's own entry, waits for both and
 * fills rows that were built once. Entry ranks count from 0 while shown ranks and reward ranks
 * count from 1, and 1 is added where one becomes the other. Leagues run from 1 to 6, reward tiers
 * from 0 to 6, with -1 for no tier.
 */
#include "Scripts/Game/leagues/Leagues.h"

#include "Content/Manifest/services/Leagues.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/CoroutineRunner.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelIntroPanel.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/rewards/OfferHelpers.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

namespace Cobblecart
{
namespace
{
namespace LeagueTexts = Manifest::Leagues;

// Only the first {0} and the first {1} are replaced, and a format without one of them leaves that
// argument unused. "Week {0}" with "7" gives "Week 7".
std::string LeagueFormat(const char* format, const std::string& a, const std::string& b = std::string())
{
    std::string text = format;
    if (std::size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, a);
    if (std::size_t at = text.find("{1}"); at != std::string::npos)
        text.replace(at, 3, b);
    return text;
}

// Searches depth first and in child order, so with several descendants of one name the first on
// that path wins. The root's own name is not tested, and no match gives null.
ZizavEngine::Transform* LeagueFindDeep(ZizavEngine::Transform* root, const std::string& name)
{
    if (!IsAlive(root))
        return nullptr;
    for (std::int32_t i = 0; i < root->get_childCount(); ++i)
    {
        ZizavEngine::Transform* child = root->GetChild(i);
        if (child->get_name()->ToUtf8() == name)
            return child;
        if (ZizavEngine::Transform* found = LeagueFindDeep(child, name))
            return found;
    }
    return nullptr;
}

// Every text mesh of the named descendant gets the text, so shadow copies follow.
// The text meshes of the named child: itself and its shadow copies.
plat::do2rur::Array<ZizavEngine::TextMesh*>* LeagueTextsOf(ZizavEngine::Component* owner, const std::string& child)
{
    ZizavEngine::Transform* found = LeagueFindDeep(owner->get_transform(), child);
    plat::do2rur::Array<ZizavEngine::Component*>* meshes = IsAlive(found) ? found->get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), true) : nullptr;
    const std::int32_t count = meshes != nullptr ? meshes->Length() : 0;
    // The result is an array even when the child is missing; it is then empty.
    // LeagueRow::FindTexts relies on this, since it takes a non-null array as the sign that the
    // search was done.
    plat::do2rur::Array<ZizavEngine::TextMesh*>* texts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*texts)[i] = plat::do2rur::As<ZizavEngine::TextMesh>((*meshes)[i]);
    return texts;
}

// A line break after every third character.
std::string LeagueBreakEvery(const std::string& text, std::size_t width)
{
    std::string broken;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // The break goes in front of a character, so none trails at the end: "123456" with width 3
        // becomes "123\n456". The width divides, so it must be above 0.
        if (i > 0 && i % width == 0)
            broken += '\n';
        broken += text[i];
    }
    return broken;
}

// Every text mesh on a descendant of that name, inactive ones included.
plat::do2rur::Array<ZizavEngine::TextMesh*>* LeagueTextsNamed(ZizavEngine::Transform* root, const char* name)
{
    plat::do2rur::Array<ZizavEngine::TextMesh*>* found = nullptr;
    std::int32_t count = 0;
    plat::do2rur::Array<ZizavEngine::Component*>* meshes = IsAlive(root) ? root->get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), true) : nullptr;
    // The name is compared with the object each mesh sits on, so meshes of several objects with
    // the same name are collected together, unlike in LeagueTextsOf, which stops at the first
    // object found.
    for (std::int32_t i = 0; meshes != nullptr && i < meshes->Length(); ++i)
        if (auto* mesh = plat::do2rur::As<ZizavEngine::TextMesh>((*meshes)[i]); mesh != nullptr && mesh->get_gameObject()->get_name()->ToUtf8() == name)
            found = Append(found, count, mesh);
    // Copied into an array of exactly `count` elements, so that callers can go by its Length.
    plat::do2rur::Array<ZizavEngine::TextMesh*>* exact = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*exact)[i] = (*found)[i];
    return exact;
}

// A null array and destroyed or missing meshes are passed over, so callers need not check what
// their search found.
void LeagueSetTexts(plat::do2rur::Array<ZizavEngine::TextMesh*>* meshes, const std::string& text)
{
    for (std::int32_t i = 0; meshes != nullptr && i < meshes->Length(); ++i)
        if (IsAlive((*meshes)[i]))
            (*meshes)[i]->set_text(System::String::New(text.c_str()));
}

void LeagueSetActive(ZizavEngine::GameObject* gameObject, bool active)
{
    if (IsAlive(gameObject))
        gameObject->SetActive(active);
}

void LeagueEnable(ZizavEngine::Renderer* renderer, bool enabled)
{
    if (IsAlive(renderer))
        renderer->set_enabled(enabled);
}

std::tm LeagueToday()
{
    const std::time_t now = static_cast<std::time_t>(ServerClock::DeviceLocalSeconds());
    std::tm date {};
    // gmtime_r applies no time zone of its own, so the date follows the clock's seconds as they
    // are. The week number and the days left both rest on this date.
    gmtime_r(&now, &date);
    return date;
}

std::string LeagueShownName(const std::string& name)
{
    // The name is cut at the first '|': "Ana|42" is shown as "Ana". Without a '|', find gives npos
    // and substr keeps the whole name.
    return name.substr(0, name.find('|'));
}
}

// ---- The rules.

std::int32_t LeagueRules::CurrentLeague()
{
    // A stored value outside 1 to 6 is clamped on reading as well as on writing, so callers may
    // use the league minus 1 as an index.
    return std::clamp(GameProgress::GetInt(LeagueTexts::kCurrentLeagueKey, 1), 1, 6);
}

void LeagueRules::SetCurrentLeague(std::int32_t league)
{
    GameProgress::SetInt(LeagueTexts::kCurrentLeagueKey, std::clamp(league, 1, 6));
}

std::int32_t LeagueRules::CurrentWeek()
{
    const std::tm date = LeagueToday();
    // Weeks start on Monday; the first week holds the year's first Thursday.
    const std::int32_t weekday = (date.tm_wday + 6) % 7;
    // With Monday as weekday 0, January 4 falls in week 1 whatever its weekday: on a Monday (3 - 0
    // + 10) / 7 = 1, on a Sunday (3 - 6 + 10) / 7 = 1. January 1 on a Friday gives (0 - 4 + 10) /
    // 7 = 0, which is raised to 1.
    return std::max(1, (date.tm_yday - weekday + 10) / 7);
}

std::int32_t LeagueRules::DayOfWeek()
{
    // Sunday is 0 here, unlike in CurrentWeek, which shifts the weekday so that Monday is 0.
    // GetDaysLeftInWeek counts on the Sunday form.
    return LeagueToday().tm_wday;
}

// The rank counts from 1. The first three ranks have a tier each (0, 1, 2), then come bands: rank
// 10 is still tier 3, rank 11 is tier 4, rank 100 is tier 6. Rank 101 and ranks below 1 give -1,
// no reward.
std::int32_t LeagueRules::RewardTierForRank(std::int32_t rank)
{
    if (rank < 1)
        return -1;
    if (rank <= 3)
        return rank - 1;
    if (rank <= 10)
        return 3;
    if (rank <= 25)
        return 4;
    if (rank <= 50)
        return 5;
    return rank <= 100 ? 6 : -1;
}

std::int32_t LeagueRules::RewardForRank(std::int32_t league, std::int32_t rank)
{
    constexpr std::int32_t kTierCoins[7] = {500, 300, 200, 100, 50, 25, 10};
    const std::int32_t tier = RewardTierForRank(rank);
    // The tier's coins are multiplied by the league, so the same rank pays more in a higher one:
    // rank 12 is tier 4, which pays 50 in league 1 and 150 in league 3.
    return tier < 0 ? 0 : kTierCoins[tier] * std::clamp(league, 1, 6);
}

std::string LeagueRules::TierName(std::int32_t tier)
{
    // An index out of range gives an empty name, which PlayerDetailsPanel::SetReward reads as "no
    // marker". The same names serve the leagues, looked up with the league minus 1.
    return tier >= 0 && tier < 7 ? LeagueTexts::kTierNames[tier] : std::string();
}

// ---- The indicator.

void LeagueIndicator::Init(LeagueLeaderboardDialog* dialog)
{
    // Only the first call does anything, so the owner is taken from that call alone; a call with
    // null from Start or SetStep leaves the owner as it was.
    if (initialized)
        return;
    initialized = true;
    if (dialog != nullptr)
        owner = dialog;
    // Slots that are already set are kept. Otherwise they are found by name among the direct
    // children, step n at index n - 1.
    if (slots == nullptr)
    {
        slots = plat::do2rur::NewArray<ZizavEngine::Transform*>(6);
        for (std::int32_t i = 1; i <= 6; ++i)
            (*slots)[i - 1] = get_transform()->Find(System::String::New(LeagueFormat(LeagueTexts::kStepNameFormat, std::to_string(i)).c_str()));
    }
}

void LeagueIndicator::Start()
{
    Init(nullptr);
    // During a league advance the animation sets the steps itself, and lighting the current league
    // here would disturb it.
    if (IsAlive(owner) && owner->HasAdvance())
        return;
    for (std::int32_t n = 1; n <= 6; ++n)
        SetStep(n, n == LeagueRules::CurrentLeague());
}

ZizavEngine::GameObject* LeagueIndicator::StepPart(std::int32_t n, const char* part)
{
    // A step outside 1 to 6 gives null, and the helpers accept null. AdvanceTo leans on this when
    // it touches step 0.
    if (n < 1 || n > 6 || slots == nullptr || !IsAlive((*slots)[n - 1]))
        return nullptr;
    ZizavEngine::Transform* found = (*slots)[n - 1]->Find(System::String::New(part));
    return IsAlive(found) ? found->get_gameObject() : nullptr;
}

void LeagueIndicator::SetStep(std::int32_t n, bool on)
{
    Init(nullptr);
    LeagueSetActive(StepPart(n, LeagueTexts::kStepMarker), on);
    LeagueSetActive(StepPart(n, LeagueTexts::kStepSecondMarker), on);
}

bool LeagueIndicator::IsStepOn(std::int32_t n)
{
    ZizavEngine::GameObject* marker = StepPart(n, LeagueTexts::kStepMarker);
    return IsAlive(marker) && marker->get_activeSelf();
}

void LeagueIndicator::StopAnimations()
{
    for (std::int32_t n = 1; n <= 6; ++n)
        if (auto* animation = GetComponentOf<ZizavEngine::Animation>(StepPart(n, LeagueTexts::kStepEffect)))
            animation->Stop();
}

plat::do2rur::Iterator LeagueIndicator::AnimateStep(std::int32_t n, bool show)
{
    Init(nullptr);
    ZizavEngine::GameObject* marker = StepPart(n, LeagueTexts::kStepMarker);
    // A step already in the wanted state is left alone, so its effect does not play again.
    if (!IsAlive(marker) || marker->get_activeSelf() == show)
        co_return;
    ZizavEngine::GameObject* glow = StepPart(n, LeagueTexts::kStepSecondMarker);
    if (IsAlive(glow))
    {
        const ZizavEngine::Vector3 one {1.0f, 1.0f, 1.0f};
        const ZizavEngine::Vector3 zero {0.0f, 0.0f, 0.0f};
        glow->SetActive(true);
        // The start scale is set before the first yield, so a glow that is to grow is not seen at
        // full size for a frame.
        glow->get_transform()->set_localScale(show ? zero : one);
        for (float t = 0.0f; t < 0.5f;)
        {
            co_yield nullptr;
            t += ZizavEngine::Time::get_deltaTime();
            if (!IsAlive(glow))
                co_return;
            // Capped at 1, so a long last frame ends exactly on the final scale: t = 0.55 would
            // otherwise give 1.1.
            const float k = std::min(1.0f, t / 0.5f);
            glow->get_transform()->set_localScale(show ? zero + (one - zero) * k : one + (zero - one) * k);
        }
        // A hidden glow is switched off only after it has shrunk, or the shrinking could not be
        // seen.
        if (!show)
            glow->SetActive(false);
    }
    if (show)
        if (auto* animation = GetComponentOf<ZizavEngine::Animation>(StepPart(n, LeagueTexts::kStepEffect)))
            animation->Play();
    // The marker changes last. It is checked again because frames have passed since it was found,
    // and the dialog may have gone in the meantime.
    if (IsAlive(marker))
        marker->SetActive(show);
}

// Clears the steps, shows the league being left for 0.75 seconds, then fades it out and the new
// one in. For league 1 the step before is 0, which has no parts, so only the new step appears.
plat::do2rur::Iterator LeagueIndicator::AdvanceTo(std::int32_t newLeague, LeagueLeaderboardDialog* done)
{
    for (std::int32_t n = 0; n <= 6; ++n)
        SetStep(n, false);
    SetStep(newLeague - 1, true);
    for (float t = 0.0f; t < 0.75f;)
    {
        co_yield nullptr;
        t += ZizavEngine::Time::get_deltaTime();
    }
    co_yield AnimateStep(newLeague - 1, false);
    co_yield AnimateStep(newLeague, true);
    // The dialog may have been destroyed while the animation ran, so it is checked before it is
    // told of the end.
    if (IsAlive(done))
        done->OnAdvanceFinished();
}

void LeagueIndicator::PlayAdvance(std::int32_t newLeague, LeagueLeaderboardDialog* done)
{
    StartCoroutine(AdvanceTo(newLeague, done));
}

// ---- A row.

void LeagueRow::Ctor()
{
    playerId = System::String::New("");
    displayName = System::String::New("");
    // The highest number stands for a row that has no entry yet, since 0 would be the first place.
    rank = std::numeric_limits<std::int32_t>::max();
}

void LeagueRow::Awake()
{
    FindTexts();
    // The group starts hidden and SetReward shows it; an Awake that ran after SetReward would hide
    // a reward already set.
    LeagueSetActive(rewardGroup, false);
}

// Found once, at Awake or at the first text set on a row still hidden.
void LeagueRow::FindTexts()
{
    // LeagueTextsOf gives an array even for a missing child, so a row without a name text is not
    // searched again at every call.
    if (nameText != nullptr)
        return;
    nameText = LeagueTextsOf(this, LeagueTexts::kNameChild);
    scoreText = LeagueTextsOf(this, LeagueTexts::kScoreChild);
    rankDigits = LeagueTextsOf(this, LeagueTexts::kRankChild);
    rewardText = LeagueTextsOf(this, LeagueTexts::kRewardChild);
}

void LeagueRow::Bind(LeagueLeaderboardDialog* dialog)
{
    owner = dialog;
    // Hidden directly and not through SetVisible, so the dialog's content length stays as it is;
    // the row adds its height when it first gets an entry.
    get_gameObject()->SetActive(false);
    counted = false;
}

void LeagueRow::SetVisible(bool visible)
{
    get_gameObject()->SetActive(visible);
    const float spacing = IsAlive(list) ? list->get_SpacingY() : 0.0f;
    // `counted` remembers whether this row's height is part of the dialog's content length, so
    // showing a row twice adds it once and hiding an uncounted row takes nothing away.
    if (visible && !counted && IsAlive(owner))
    {
        owner->AddContentLength(spacing);
        counted = true;
    }
    else if (!visible && counted && IsAlive(owner))
    {
        owner->AddContentLength(-spacing);
        counted = false;
    }
}

bool LeagueRow::get_IsOwn()
{
    LeagueBackend* backend = LeagueBackend::get_Current();
    // The test for an empty id comes first: a blank row and a player without a login both have an
    // empty id and would otherwise match.
    return backend != nullptr && !get_PlayerId().empty() && get_PlayerId() == backend->PlayerId();
}

// Fills the row from one entry, with entryRank counted from 0 and negative for no rank. An empty
// id hides the row, which is how the dialog clears rows it has no entry for.
void LeagueRow::SetEntry(const std::string& id, const std::string& name, std::int32_t entryScore, std::int32_t entryRank)
{
    playerId = System::String::New(id.c_str());
    displayName = System::String::New(name.c_str());
    score = entryScore;
    rank = entryRank;
    if (id.empty())
    {
        SetVisible(false);
        return;
    }
    SetVisible(true);
    // Reads playerId, so the id has to be stored above before this is asked.
    const bool own = get_IsOwn();
    const std::string prefix = own ? LeagueFormat(LeagueTexts::kYouFormat, OfferText(LeagueTexts::kYouKey)) : std::string();
    const std::string shown = prefix + LeagueShownName(name);
    // The name as shown, with its prefix and without the part after '|', replaces the raw one, and
    // OnPressed hands this form to the history as its title.
    displayName = System::String::New(shown.c_str());
    FindTexts();
    LeagueSetTexts(nameText, shown);
    FitName();
    LeagueSetTexts(scoreText, std::to_string(entryScore));
    // From counting at 0 to counting at 1: entry rank 0 is shown as 1, and a negative rank is
    // passed on as -1 for the placeholder.
    SetRankNumber(entryRank >= 0 ? entryRank + 1 : -1);
    LeagueEnable(normalBackground, !own);
    LeagueEnable(ownBackground, own);
    LeagueEnable(ownFrame, own);
}

// Shrinks a name that is wider than its room. The text must be set before, because the width is
// taken from what the renderer draws.
void LeagueRow::FitName()
{
    ZizavEngine::Transform* name = LeagueFindDeep(get_transform(), LeagueTexts::kNameChild);
    auto* drawn = IsAlive(name) ? GetComponentOf<ZizavEngine::Renderer>(name->get_gameObject()) : nullptr;
    if (drawn == nullptr)
        return;
    // The row is used again for other names, so a scale left from a longer name must be undone
    // before the width is measured.
    name->set_localScale(ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f});
    const float wide = drawn->get_bounds().m_Extents.x * 2.0f;
    // The room in the world, past the row's and the dialog's scale.
    ZizavEngine::Transform* row = get_transform();
    // The room is a length in the row's own units; the distance between two transformed points
    // gives it in world units, the same as the bounds. A name 3 wide in a room of 2 is scaled to
    // about 0.67.
    const float room = std::fabs(row->TransformPoint(ZizavEngine::Vector3 {LeagueTexts::kNameRoom, 0.0f, 0.0f}).x - row->TransformPoint(ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}).x);
    if (wide > room && wide > 0.0f)
        name->set_localScale(ZizavEngine::Vector3 {room / wide, room / wide, 1.0f});
}

void LeagueRow::SetRankNumber(std::int32_t shownRank)
{
    FindTexts();
    // Long ranks go on a second line after three digits: 1234 is shown as "123" above "4".
    LeagueSetTexts(rankDigits, shownRank < 0 ? std::string(LeagueTexts::kPlaceholder) : LeagueBreakEvery(std::to_string(shownRank), 3));
    if (ZizavEngine::Transform* digits = LeagueFindDeep(get_transform(), LeagueTexts::kRankChild))
    {
        // Ranks of three digits and more are drawn smaller, so 99 has scale 0.12 and 100 has 0.09.
        const float scale = shownRank > 99 ? 0.09f : 0.12f;
        digits->set_localScale(ZizavEngine::Vector3 {scale, scale, 0.0f});
    }
    if (rankBadgesA == nullptr || rankBadgesB == nullptr)
        return;
    // The first three places have a badge each, and the fourth badge serves the others: rank 2
    // lights badge 2, rank 57 and a missing rank light badge 4.
    const std::int32_t badge = shownRank < 0 ? 4 : std::clamp(shownRank, 1, 4);
    for (plat::do2rur::Array<ZizavEngine::Renderer*>* badges : {rankBadgesA, rankBadgesB})
        for (std::int32_t k = 1; k <= badges->Length(); ++k)
            LeagueEnable((*badges)[k - 1], k == badge);
}

void LeagueRow::SetReward(std::int32_t tier, std::int32_t amount)
{
    // Tier -1 switches all markers off; another tier is clamped to 0 to 6 and lights the marker at
    // that index.
    for (std::int32_t i = 0; rewardMarkers != nullptr && i < rewardMarkers->Length(); ++i)
        LeagueSetActive((*rewardMarkers)[i], tier != -1 && i == std::clamp(tier, 0, 6));
    FindTexts();
    LeagueSetTexts(rewardText, std::to_string(amount));
    // A row without a reward hides the whole group, so the "0" written just before is not seen.
    LeagueSetActive(rewardGroup, amount > 0);
}

void LeagueRow::OnPressed()
{
    // The rank is passed on as counted from 0; ShowPlayerHistory adds the 1. A row without an id
    // has no history to ask for.
    if (IsAlive(owner) && !get_PlayerId().empty())
        owner->ShowPlayerHistory(get_DisplayName(), score, rank, get_PlayerId());
}

// ---- The history panel.

void PlayerDetailsPanel::Init()
{
    if (initialized)
        return;
    initialized = true;
    // Fields that are already set are kept, and only those still null are searched for by name.
    if (tierMarkers == nullptr)
        tierMarkers = LeagueFindDeep(get_transform(), "Tiers");
    // A panel added at run time finds its group and badges by name too.
    if (ownStatsGroup == nullptr)
        if (ZizavEngine::Transform* group = LeagueFindDeep(get_transform(), LeagueTexts::kOwnStatsChild))
            ownStatsGroup = group->get_gameObject();
    // The array is made only when the first badge exists. A later badge that is missing leaves a
    // null in its place, which LeagueEnable passes over.
    if (rankBadges == nullptr && LeagueFindDeep(get_transform(), std::string(LeagueTexts::kPanelBadgePrefix) + "1") != nullptr)
    {
        rankBadges = plat::do2rur::NewArray<ZizavEngine::Renderer*>(4);
        for (std::int32_t k = 1; k <= 4; ++k)
            if (ZizavEngine::Transform* badge = LeagueFindDeep(get_transform(), std::string(LeagueTexts::kPanelBadgePrefix) + std::to_string(k)))
                (*rankBadges)[k - 1] = GetComponentOf<ZizavEngine::Renderer>(badge->get_gameObject());
    }
    rankText = LeagueTextsOf(this, LeagueTexts::kRankChild);
    scoreText = LeagueTextsOf(this, LeagueTexts::kScoreChild);
    rewardText = LeagueTextsOf(this, LeagueTexts::kRewardChild);
    statTextA = LeagueTextsOf(this, "StatA");
    statTextB = LeagueTextsOf(this, "StatB");
    // ShowOwnStats indexes these arrays without a check, so Init has to run before it; ShowPlayer
    // sees to that.
    placeSlots = plat::do2rur::NewArray<ZizavEngine::Transform*>(3);
    placeTexts = plat::do2rur::NewArray<plat::do2rur::Array<ZizavEngine::TextMesh*>*>(3);
    for (std::int32_t k = 1; k <= 3; ++k)
    {
        const std::string child = "Place" + std::to_string(k);
        (*placeSlots)[k - 1] = LeagueFindDeep(get_transform(), child);
        (*placeTexts)[k - 1] = LeagueTextsOf(this, child);
    }
}

// shownRank counts from 1, and 0 means no rank. Rank and score below 1 are shown as the
// placeholder.
void PlayerDetailsPanel::ShowPlayer(std::int32_t shownRank, std::int32_t playerScore, bool own)
{
    Init();
    LeagueSetActive(ownStatsGroup, own);
    scrollOffset = own ? 2.0f : -5.5f;
    LeagueSetTexts(rankText, shownRank < 1 ? std::string(LeagueTexts::kPlaceholder) : std::to_string(shownRank));
    LeagueSetTexts(scoreText, playerScore < 1 ? std::string(LeagueTexts::kPlaceholder) : std::to_string(playerScore));
    // Badge i belongs to place i + 1, and the last of four also stands for places past it and for
    // no rank: rank 2 lights index 1, rank 7 and rank 0 light index 3.
    for (std::int32_t i = 0; rankBadges != nullptr && i < rankBadges->Length(); ++i)
        LeagueEnable((*rankBadges)[i], i + 1 == shownRank || (i == 3 && (shownRank >= 4 || shownRank == 0)));
    // The statistics come from the progress stored on this device, so they fit only the player's
    // own panel.
    if (own)
        ShowOwnStats();
}

void PlayerDetailsPanel::ShowOwnStats()
{
    for (std::int32_t k = 1; k <= 3; ++k)
    {
        const std::int32_t count = GameProgress::GetInt(LeagueFormat(LeagueTexts::kPlaceCountFormat, std::to_string(k)), 0);
        // A place that was not reached yet hides its slot, and its text is emptied too.
        if (ZizavEngine::Transform* slot = (*placeSlots)[k - 1]; IsAlive(slot))
            slot->get_gameObject()->SetActive(count > 0);
        LeagueSetTexts((*placeTexts)[k - 1], count > 0 ? std::to_string(count) : std::string());
    }
    LeagueSetTexts(statTextA, std::to_string(GameProgress::GetInt(LeagueTexts::kWeeksPlayedKey, 0)));
    const std::int32_t best = GameProgress::GetInt(LeagueTexts::kBestRankKey, 0);
    LeagueSetTexts(statTextB, best < 1 ? std::string(LeagueTexts::kPlaceholder) : std::to_string(best));
}

void PlayerDetailsPanel::SetReward(std::int32_t tier, std::int32_t amount)
{
    Init();
    // Written before the markers are looked at, so a panel without markers still shows the amount.
    LeagueSetTexts(rewardText, std::to_string(amount));
    if (!IsAlive(tierMarkers))
        return;
    const std::string name = LeagueRules::TierName(tier);
    for (std::int32_t i = 0; i < tierMarkers->get_childCount(); ++i)
    {
        ZizavEngine::Transform* marker = tierMarkers->GetChild(i);
        // Markers are matched by object name, so each must be named exactly like its tier. For
        // tier -1 the name is empty and the markers are all switched off.
        marker->get_gameObject()->SetActive(!name.empty() && marker->get_name()->ToUtf8() == name);
    }
}

void PlayerDetailsPanel::RegisterSlot(std::int32_t week, ZizavEngine::GameObject* slot)
{
    // The first slot registered for a week stays; a second one for that week is ignored.
    if (SlotOf(week) != nullptr)
        return;
    historySlots = Append(historySlots, slotCount, slot);
    // Append has moved the count on by one. It is set back so that the week lands at the same
    // index as its slot, and AppendValue then moves it on again. SlotOf needs the two arrays in
    // step.
    --slotCount;
    historyWeeks = AppendValue(historyWeeks, slotCount, week);
}

ZizavEngine::GameObject* PlayerDetailsPanel::SlotOf(std::int32_t week)
{
    for (std::int32_t i = 0; i < slotCount; ++i)
        if ((*historyWeeks)[i] == week)
            return (*historySlots)[i];
    return nullptr;
}

void PlayerDetailsPanel::SetHistory(std::int32_t week, const LeagueWeek* record)
{
    ZizavEngine::GameObject* slot = SlotOf(week);
    if (!IsAlive(slot))
        return;
    const bool shown = record != nullptr && record->valid;
    // The text may sit on the slot object itself or on one of its children, and the slot's own
    // mesh goes first.
    auto* mesh = GetComponentOf<ZizavEngine::TextMesh>(slot);
    if (mesh == nullptr)
        mesh = plat::do2rur::As<ZizavEngine::TextMesh>(slot->GetComponentInChildren(TypeOfClass<ZizavEngine::TextMesh>()));
    // The league is stored from 1 and the rank from 0: league 2, rank 4 and score 310 give the
    // second tier name followed by " #5  310". The built string lasts until the statement ends, so
    // its c_str() may be passed on here but not kept.
    if (mesh != nullptr)
        mesh->set_text(System::String::New(shown ? (LeagueRules::TierName(record->league - 1) + " #" + std::to_string(record->rank + 1) + "  " + std::to_string(record->score)).c_str() : LeagueTexts::kPlaceholder));
}

// ---- The leaderboard dialog.

void LeagueLeaderboardDialog::Ctor()
{
    topCount = 50;
    previousTitle = System::String::New("");
    title = System::String::New("");
    previousState = kLeaderboard;
    state = kLeaderboard;
    // The mode says which load is under way: 2 for the leaderboard, 3 for a player's history, 1
    // for none, which is what SetState leaves behind.
    mode = 2;
    // -1 means that no advance is going on; StartLeagueAdvance sets 0, which blocks GoBack.
    advanceState = -1;
    ownRankIndex = -1;
    visibleRows = 12;
}

std::int32_t LeagueLeaderboardDialog::GetTotalRowCount()
{
    // The rows are the top list, one row for each extra rank, and one last row for the player: 50
    // top rows and 4 extra ranks make 55.
    return (extraRanks != nullptr ? extraRanks->Length() : 0) + 1 + topCount;
}

std::int32_t LeagueLeaderboardDialog::RowKey(std::int32_t index)
{
    const std::int32_t extras = extraRanks != nullptr ? extraRanks->Length() : 0;
    // A negative index gives the index of the last row, the one kept for the player.
    if (index < 0)
        return extras + topCount;
    if (index < topCount)
        return index;
    // Past the top list the key is the extra rank itself. The last row has no fixed rank and gives
    // -1.
    return index - topCount < extras ? (*extraRanks)[index - topCount] : -1;
}

// The rank counts from 1: rank 1 is row 0. Beyond the top list only the ranks in extraRanks have a
// row, and another rank gives -1.
std::int32_t LeagueLeaderboardDialog::RowIndexOfRank(std::int32_t rankNumber)
{
    if (rankNumber <= topCount)
        return rankNumber - 1;
    for (std::int32_t i = 0; extraRanks != nullptr && i < extraRanks->Length(); ++i)
        if ((*extraRanks)[i] == rankNumber)
            return topCount + i;
    return -1;
}

std::int32_t LeagueLeaderboardDialog::GetLastListedRank()
{
    // The last element is taken for the highest, so extraRanks must be in rising order.
    // FillLeaderboard needs the same order to find the player's place.
    return extraRanks != nullptr && extraRanks->Length() > 0 ? (*extraRanks)[extraRanks->Length() - 1] : topCount;
}

std::int32_t LeagueLeaderboardDialog::GetDaysLeftInWeek()
{
    // Sunday, day 0, ends the week: it gives 7 % 7 = 0, Monday gives 6 and Saturday 1.
    return (7 - LeagueRules::DayOfWeek()) % 7;
}

std::string LeagueLeaderboardDialog::GetLeagueTitle()
{
    return LeagueFormat(LeagueTexts::kTitleFormat, LeagueRules::TierName(LeagueRules::CurrentLeague() - 1), std::to_string(LeagueRules::CurrentWeek()));
}

std::string LeagueLeaderboardDialog::get_TitleShown()
{
    return IsAlive(titleText) && titleText->get_text() != nullptr ? titleText->get_text()->ToUtf8() : std::string();
}

void LeagueLeaderboardDialog::OnEnable()
{
    Dialog::OnEnable();
    // The rows are built at the first enable and used again later, so they are created only while
    // `rows` is still null.
    if (rows == nullptr && IsAlive(rowPrefab))
    {
        if (IsAlive(topList))
            contentLength -= topList->get_SpacingY();
        // The row count is fixed here, so topCount and extraRanks must keep their sizes once the
        // rows exist.
        const std::int32_t total = GetTotalRowCount();
        rows = plat::do2rur::NewArray<LeagueRow*>(total);
        for (std::int32_t i = 0; i < total; ++i)
        {
            const bool top = i < topCount;
            ChildGridLayout* list = top ? topList : extraList;
            // Extra rows fall back to the normal row prefab when they have none of their own.
            ZizavEngine::GameObject* prefab = top || !IsAlive(extraRowPrefab) ? rowPrefab : extraRowPrefab;
            auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
            if (made == nullptr)
                continue;
            made->set_name(System::String::New(LeagueFormat(LeagueTexts::kRowNameFormat, std::to_string(i)).c_str()));
            made->get_transform()->SetParent(IsAlive(list) ? list->get_transform() : get_transform(), false);
            made->SetActive(true);
            LeagueRow* row = GetComponentOf<LeagueRow>(made);
            if (row == nullptr)
                continue;
            // The row needs its owner before it gets an entry, since SetVisible counts the height
            // only with a living owner. Bind also hides the row until then.
            row->Bind(this);
            row->set_List(list);
            (*rows)[i] = row;
        }
    }
    if (!IsAlive(detailsPanel) && IsAlive(historyList))
    {
        detailsPanel = AddComponentTo<PlayerDetailsPanel>(historyList->get_gameObject());
        // One slot for each of the weeks 0 to 6. The same number later makes the key under which
        // OnHistoryLoaded looks for the record.
        for (std::int32_t week = 0; week < 7 && IsAlive(historySlotPrefab); ++week)
        {
            auto* slot = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(historySlotPrefab));
            slot->set_name(System::String::New(LeagueFormat(LeagueTexts::kHistorySlotFormat, std::to_string(week)).c_str()));
            slot->get_transform()->SetParent(historyList->get_transform(), false);
            slot->SetActive(true);
            detailsPanel->RegisterSlot(week, slot);
        }
    }
    if (IsAlive(historyList))
        historyList->Layout();
    if (IsAlive(indicator))
        indicator->Init(this);
    // The load starts anew each time the dialog is enabled. It passes SetState an empty title, so
    // the title text set below stays while loading.
    StartCoroutine(RefreshRoutine());
    if (IsAlive(titleText))
        titleText->set_text(System::String::New(GetLeagueTitle().c_str()));
    // Without a key the built-in text is the format. The translated string lives until the
    // statement ends, long enough for LeagueFormat to read it.
    if (IsAlive(daysLeftText))
        daysLeftText->set_text(System::String::New(LeagueFormat(daysLeftKey != nullptr ? OfferText(daysLeftKey->ToUtf8().c_str()).c_str() : LeagueTexts::kDaysLeftFormat, std::to_string(GetDaysLeftInWeek())).c_str()));
}

void LeagueLeaderboardDialog::OnDisable()
{
    Dialog::OnDisable();
}

// Changes the state and shows the panel whose index is the state's value. An empty title keeps the
// current one.
void LeagueLeaderboardDialog::SetState(std::int32_t value, const std::string& newTitle)
{
    ZizavEngine::Debug::LogWarning(System::String::New(("League dialog state " + std::to_string(value)).c_str()));
    previousTitle = title;
    // Each change of state ends the load under way. A caller that starts a load must therefore set
    // its mode after this call, as RefreshRoutine and ShowPlayerHistory do.
    mode = 1;
    // The old title and state are saved before they are overwritten, so that GoBack can return to
    // them from a history that is still loading.
    previousState = state;
    if (!newTitle.empty())
        title = System::String::New(newTitle.c_str());
    state = value;
    for (std::int32_t i = 0; statePanels != nullptr && i < statePanels->Length(); ++i)
        LeagueSetActive((*statePanels)[i], i == value);
    if (!newTitle.empty() && IsAlive(titleText))
        titleText->set_text(System::String::New(newTitle.c_str()));
    // There is no back button while loading or during a league advance.
    LeagueSetActive(backButton, value != kLoading && value != kAdvance);
}

plat::do2rur::Iterator LeagueLeaderboardDialog::RefreshRoutine()
{
    SetState(kLoading, std::string());
    // Must follow SetState, which sets the mode to 1. It must also come before the requests: a
    // request may fail before it returns, and OnLoadFailed acts only in mode 2.
    mode = 2;
    ++loadCount;
    s_TopResult.clear();
    s_OwnResult.clear();
    // Cleared before the requests, because an answer that came at once would otherwise be wiped
    // again and the loop below would wait for it.
    topArrived = false;
    ownArrived = false;
    LeagueBackend* backend = LeagueBackend::get_Current();
    if (backend == nullptr)
    {
        OnLoadFailed();
        co_return;
    }
    const std::int32_t league = LeagueRules::CurrentLeague();
    // Without a connection this calls OnTopThunk with null right here: the dialog changes to the
    // failed state, the failure of the second request then finds it no longer loading, and the
    // loop below ends at its first check.
    backend->RequestTop(league, topCount, this, &LeagueLeaderboardDialog::OnTopThunk);
    backend->RequestOwn(league, this, &LeagueLeaderboardDialog::OnOwnThunk);
    while (!(topArrived && ownArrived))
    {
        // The dialog has moved on, through a failure or another state, so this routine must not
        // fill the list any more.
        if (state != kLoading || mode != 2)
            co_return;
        co_yield nullptr;
    }
    if (state == kLoading && mode == 2)
        FillLeaderboard(s_TopResult, s_OwnResult);
}

void LeagueLeaderboardDialog::OnTopThunk(System::Object* target, const std::vector<LeagueEntry>* entries)
{
    auto* dialog = plat::do2rur::As<LeagueLeaderboardDialog>(target);
    // The backend holds the dialog weakly, so the target can be gone by the time the answer
    // arrives.
    if (!IsAlive(dialog))
        return;
    if (entries == nullptr)
        return dialog->OnLoadFailed();
    // The entries belong to the backend's callback and end with it, so they are copied. The flag
    // follows the copy, since it tells the waiting routine that the data is there.
    s_TopResult = *entries;
    dialog->topArrived = true;
}

void LeagueLeaderboardDialog::OnOwnThunk(System::Object* target, const std::vector<LeagueEntry>* entries)
{
    auto* dialog = plat::do2rur::As<LeagueLeaderboardDialog>(target);
    if (!IsAlive(dialog))
        return;
    if (entries == nullptr)
        return dialog->OnLoadFailed();
    s_OwnResult = *entries;
    dialog->ownArrived = true;
}

void LeagueLeaderboardDialog::OnLoadFailed()
{
    // Two failed requests lead to one change of state: after the first the dialog is no longer
    // loading.
    if (state == kLoading && mode == 2)
        SetState(kFailed, std::string());
}

// rewardRank counts from 1 and is separate from the entry's own rank; 0 shows the entry without a
// reward.
void LeagueLeaderboardDialog::ShowEntry(LeagueRow* row, const LeagueEntry& entry, std::int32_t rewardRank)
{
    if (!IsAlive(row))
        return;
    row->SetEntry(entry.id, entry.name, entry.score, entry.rank);
    const std::int32_t league = LeagueRules::CurrentLeague();
    row->SetReward(rewardRank > 0 ? LeagueRules::RewardTierForRank(rewardRank) : -1, rewardRank > 0 ? LeagueRules::RewardForRank(league, rewardRank) : 0);
    // Asked after SetEntry, which stores the id it compares. FillLeaderboard uses playerRow
    // afterwards to scroll to the player.
    if (row->get_IsOwn())
        playerRow = row;
}

void LeagueLeaderboardDialog::FillLeaderboard(const std::vector<LeagueEntry>& top, const std::vector<LeagueEntry>& own)
{
    if ((!IsAlive(rowPrefab) || !IsAlive(topList) || extraRanks == nullptr || rows == nullptr) && !HasAdvance())
    {
        SetState(kFailed, std::string());
        return;
    }
    playerRow = nullptr;
    // The place counts from 0. An own entry with a score below 1 counts as no place, so the index
    // is -1.
    ownRankIndex = !own.empty() && own[0].score >= 1 ? own[0].rank : -1;
    for (std::int32_t i = 0; i < topCount; ++i)
    {
        // A default entry has no id, so rows past the end of the answer are hidden and do not keep
        // an older entry.
        LeagueEntry entry;
        entry.rank = i;
        if (i < static_cast<std::int32_t>(top.size()))
            entry = top[static_cast<std::size_t>(i)];
        ShowEntry(GetRow(i), entry, i + 1);
    }
    // The rows after the top list: the player's own place when it lies beyond the list, else
    // the listed ranks of the top result.
    const std::int32_t extras = extraRanks != nullptr ? extraRanks->Length() : 0;
    bool ownShown = false;
    for (std::int32_t e = 0; e < extras; ++e)
    {
        const std::int32_t rankNumber = (*extraRanks)[e];
        LeagueRow* row = GetRow(topCount + e);
        LeagueEntry empty;
        empty.rank = rankNumber - 1;
        // The row is blanked first; one of the branches below may then give it an entry.
        ShowEntry(row, empty, 0);
        // The player takes the first extra row whose rank is not better than the own one. With a
        // top list of 50, extra ranks 60, 75 and 100 and own place 64 (index 63), rank 60 fails as
        // 59 < 63, and the row of rank 75 shows the player. ownShown keeps the next row from doing
        // the same.
        if (ownRankIndex >= topCount && !ownShown && rankNumber - 1 >= ownRankIndex)
        {
            ShowEntry(row, own[0], ownRankIndex + 1);
            ownShown = true;
        }
        else if (rankNumber - 1 < static_cast<std::int32_t>(top.size()))
            ShowEntry(row, top[static_cast<std::size_t>(rankNumber - 1)], rankNumber);
    }
    LeagueRow* last = GetRow(GetTotalRowCount() - 1);
    // A player behind the last listed rank gets the last row: with 100 as the last extra rank,
    // place 250 is shown there.
    if (ownRankIndex >= 0 && ownRankIndex + 1 >= GetLastListedRank() && !ownShown)
        ShowEntry(last, own[0], ownRankIndex + 1);
    else
    {
        LeagueEntry empty;
        ShowEntry(last, empty, 0);
    }
    if (own.empty() || own[0].score < 1)
    {
        // No place yet: the player's name alone, without rank or reward.
        if (LeagueBackend* backend = LeagueBackend::get_Current())
        {
            // With an empty top list the player goes into the first row; otherwise into the last,
            // which was blanked above because there is no own place.
            LeagueRow* row = top.empty() ? GetRow(0) : last;
            if (IsAlive(row))
            {
                row->SetEntry(backend->PlayerId(), backend->PlayerName(), own.empty() ? 0 : own[0].score, -1);
                row->SetReward(-1, 0);
                playerRow = row;
            }
        }
    }
    // During an advance the state is left alone, so the animation's panel stays in view.
    if (!HasAdvance())
        SetState(kLeaderboard, std::string());
    if (IsAlive(topList))
        topList->Layout();
    if (IsAlive(extraList))
        extraList->Layout();
    // Comes last: it moves the extra list and switches rows on and off, which needs the rows
    // filled and playerRow known.
    ScrollToPlayerRow();
}

std::vector<std::int32_t> LeagueLeaderboardDialog::ListedRows()
{
    std::vector<std::int32_t> listed;
    for (std::int32_t i = 0; i < GetTotalRowCount(); ++i)
        if (LeagueRow* row = GetRow(i); IsAlive(row) && !row->get_PlayerId().empty())
            listed.push_back(i);
    return listed;
}

// The shown rows are lines one below another, the rows after the top list going on below its
// last; the scroll area shows `visibleRows` of them, the player's row among them as near the
// middle as the ends allow, and the rows out of view are not drawn (nor pressed).
void LeagueLeaderboardDialog::ScrollToPlayerRow()
{
    if (!IsAlive(topList))
        return;
    const std::vector<std::int32_t> listed = ListedRows();
    std::int32_t topShown = 0, playerAt = -1;
    for (std::size_t k = 0; k < listed.size(); ++k)
    {
        if (GetRow(listed[k]) == playerRow)
            playerAt = static_cast<std::int32_t>(k);
        if (listed[k] < topCount)
            ++topShown;
    }
    if (IsAlive(extraList))
    {
        const ZizavEngine::Vector3 top = topList->get_transform()->get_localPosition();
        const ZizavEngine::Vector3 extra = extraList->get_transform()->get_localPosition();
        // The extra list starts right below the shown top rows: with 8 of them it sits 8 row
        // heights under the top list, not under all the rows that were built.
        extraList->get_transform()->set_localPosition(ZizavEngine::Vector3 {top.x, top.y - topList->get_SpacingY() * static_cast<float>(topShown), extra.z});
    }
    // With 12 visible rows and the player at position 30 the view starts at 24. Without a player's
    // row the value is negative, and ScrollTo clamps it to the top.
    ScrollTo(playerAt - std::max(1, visibleRows) / 2);
}

void LeagueLeaderboardDialog::ScrollTo(std::int32_t first)
{
    if (!IsAlive(topList))
        return;
    const std::vector<std::int32_t> listed = ListedRows();
    const std::int32_t count = static_cast<std::int32_t>(listed.size());
    const std::int32_t window = std::max(1, visibleRows);
    // The last allowed start leaves a full window: 52 listed rows and 12 visible ones allow 0 to
    // 40. A list shorter than the window stays at 0.
    firstRowInView = std::clamp(first, 0, std::max(0, count - window));
    if (IsAlive(scrollArea))
    {
        const ZizavEngine::Vector3 at = scrollArea->get_localPosition();
        // The area moves up by one row height for each row scrolled past, so the first row in view
        // lands where row 0 was.
        scrollArea->set_localPosition(ZizavEngine::Vector3 {at.x, topList->get_SpacingY() * static_cast<float>(firstRowInView), at.z});
    }
    // SetActive is used here and not SetVisible: a row out of view is still part of the list, and
    // its height must stay in the content length.
    for (std::int32_t k = 0; k < count; ++k)
        GetRow(listed[static_cast<std::size_t>(k)])->get_gameObject()->SetActive(k >= firstRowInView && k < firstRowInView + window);
}

float LeagueLeaderboardDialog::RowHeightInWorld()
{
    if (!IsAlive(topList))
        return 0.0f;
    ZizavEngine::Transform* list = topList->get_transform();
    // The distance between two transformed points takes in the scale of the list and of its
    // parents, so the height compares with pointer positions in the world.
    return std::fabs(list->TransformPoint(ZizavEngine::Vector3 {0.0f, topList->get_SpacingY(), 0.0f}).y - list->TransformPoint(ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}).y);
}

LeagueRow* LeagueLeaderboardDialog::RowAt(ZizavEngine::Vector3 world)
{
    for (std::int32_t i = 0; i < GetTotalRowCount(); ++i)
    {
        LeagueRow* row = GetRow(i);
        if (!IsAlive(row) || !row->get_gameObject()->get_activeInHierarchy())
            continue;
        // Only one of the two backgrounds is drawn, the own one for the player's row, so the hit
        // test uses the bounds of that one.
        ZizavEngine::Renderer* plate = row->get_IsOwn() ? row->ownBackground : row->normalBackground;
        if (!IsAlive(plate))
            continue;
        const ZizavEngine::Bounds drawn = plate->get_bounds();
        // Only x and y are compared, and the edges count as inside. Where two plates touch, the
        // row with the lower index wins.
        if (world.x >= drawn.get_min().x && world.x <= drawn.get_max().x && world.y >= drawn.get_min().y && world.y <= drawn.get_max().y)
            return row;
    }
    return nullptr;
}

void LeagueListScroller::OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 position)
{
    if (!IsAlive(dialog))
        return;
    ZizavEngine::Camera* camera = get_taggedCamera();
    const ZizavEngine::Vector3 world = IsAlive(camera) ? camera->ScreenToWorldPoint(position) : position;
    const float height = dialog->RowHeightInWorld();
    if (kind == kPointerPress)
    {
        pressY = world.y;
        // The first row is kept from the press, and each drag is measured from there, so rounding
        // does not add up over many drag events.
        pressFirst = dialog->get_FirstRowInView();
        dragged = false;
    }
    else if (kind == kPointerDrag)
    {
        // Dragged up, the list rises: the rows below come into view.
        const float moved = world.y - pressY;
        // Half a row of movement turns a press into a drag, which then stays one even when the
        // pointer comes back. The test for a height above 0 also guards the division below.
        if (height > 0.0f && std::fabs(moved) > height * 0.5f)
            dragged = true;
        // Whole rows only: a height of 0.8 and a movement of 1.3 give 1.625, rounded to 2 rows.
        if (dragged)
            dialog->ScrollTo(pressFirst + static_cast<std::int32_t>(std::lround(moved / height)));
    }
    else if (kind == kPointerClick)
    {
        // The click that ends a drag must not open the row under the pointer.
        if (!dragged)
            if (LeagueRow* row = dialog->RowAt(world))
                row->OnPressed();
        dragged = false;
    }
}

void LeagueLeaderboardDialog::ShowPlayerHistory(const std::string& name, std::int32_t entryScore, std::int32_t entryRank, const std::string& id)
{
    SetState(kLoading, LeagueShownName(name));
    // Set after SetState, which resets the mode, and before the request, which may answer at once:
    // OnHistoryThunk drops an answer in another mode.
    mode = 3;
    LeagueBackend* backend = LeagueBackend::get_Current();
    if (IsAlive(detailsPanel))
    {
        // The panel gets what the row already knows before the weeks arrive. A row without a rank
        // passes -1, which becomes 0 here: placeholder, tier -1 and no reward.
        detailsPanel->ShowPlayer(entryRank + 1, entryScore, backend != nullptr && id == backend->PlayerId());
        detailsPanel->SetReward(LeagueRules::RewardTierForRank(entryRank + 1), LeagueRules::RewardForRank(LeagueRules::CurrentLeague(), entryRank + 1));
    }
    if (backend != nullptr)
        backend->RequestHistory(id, this, &LeagueLeaderboardDialog::OnHistoryThunk);
    else
        OnHistoryLoaded(nullptr);
}

void LeagueLeaderboardDialog::OnHistoryThunk(System::Object* target, const std::map<std::string, LeagueWeek>* weeks)
{
    auto* dialog = plat::do2rur::As<LeagueLeaderboardDialog>(target);
    // An answer that arrives after the player has gone back, or after the dialog has started
    // another kind of load, is dropped.
    if (IsAlive(dialog) && dialog->state == kLoading && dialog->mode == 3)
        dialog->OnHistoryLoaded(weeks);
}

void LeagueLeaderboardDialog::OnHistoryLoaded(const std::map<std::string, LeagueWeek>* weeks)
{
    if (weeks == nullptr)
    {
        // Without a readable history the dialog shows the leaderboard again, not the failed panel,
        // since its rows are still filled.
        SetState(kLeaderboard, std::string());
        return;
    }
    for (std::int32_t i = 0; IsAlive(detailsPanel) && i < detailsPanel->GetSlotCount(); ++i)
    {
        const auto found = weeks->find(LeagueFormat(LeagueTexts::kHistoryKeyFormat, std::to_string(i)));
        if (found == weeks->end())
        {
            detailsPanel->SetHistory(i, nullptr);
            continue;
        }
        ZizavEngine::Debug::LogWarning(System::String::New(("League history week " + std::to_string(found->second.week)).c_str()));
        // A record counts only when its own week number agrees with the key it was found under;
        // otherwise the slot shows the placeholder, as for a missing week.
        detailsPanel->SetHistory(i, found->second.week == i ? &found->second : nullptr);
    }
    SetState(kHistory, std::string());
    // The list lays out only shown weeks: it is arranged again now that its panel shows.
    if (IsAlive(historyList))
        historyList->Layout();
}

void LeagueLeaderboardDialog::GoBack()
{
    // Going back is blocked while the advance animation runs, until the advance state changes.
    if (advanceState == 0)
        return;
    // Mode 2 is left out on purpose of the step back: while the leaderboard itself loads there is
    // nothing behind it, so the dialog closes.
    if (advanceState != 1 && (state == kLoading || state == kHistory || state == kAdvance) && mode != 2)
    {
        // From the history previousState cannot be used, because it holds the loading state that
        // came before, so the leaderboard is named directly. A history still loading does return
        // to previousState.
        if (state == kHistory || state == kAdvance)
            SetState(kLeaderboard, GetLeagueTitle());
        else
            SetState(previousState, previousTitle != nullptr ? previousTitle->ToUtf8() : std::string());
        return;
    }
    advanceState = -1;
    Close();
    // The league's own scene goes back to the selection it was opened from.
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
    // Only a dialog shown in this flow state has a screen to return to; elsewhere closing it is
    // enough.
    if (flow == nullptr || flow->get_State() != kFlowScreen10)
        return;
    System::String* back = flow->get_ReturnSceneName();
    if (back != nullptr && back->get_Length() > 0)
        flow->ShowScreen3(back);
    else
        flow->ShowScreen2();
}

void LeagueLeaderboardDialog::StartLeagueAdvance(std::int32_t newLeague)
{
    // Set before the change of state and the animation, so GoBack is blocked from the start.
    advanceState = 0;
    SetState(kAdvance, OfferText(LeagueTexts::kAdvanceTitle));
    if (IsAlive(indicator))
        indicator->PlayAdvance(newLeague, this);
    else
        OnAdvanceFinished();
}

// ---- The result dialog.

void LeagueResultDialog::Ctor()
{
    // Defaults only. The three strings are looked up through OfferText before their {0} is filled
    // in.
    titleKey = System::String::New(LeagueTexts::kResultTitleFormat);
    scoreKey = System::String::New(LeagueTexts::kResultScoreFormat);
    rewardKey = System::String::New(LeagueTexts::kResultRewardFormat);
}

void LeagueResultDialog::Awake()
{
    Dialog::Awake();
    titleText = LeagueTextsNamed(get_transform(), LeagueTexts::kResultTitleChild);
    scoreText = LeagueTextsNamed(get_transform(), LeagueTexts::kResultScoreChild);
    rewardText = LeagueTextsNamed(get_transform(), LeagueTexts::kResultRewardChild);
    // The dialog is about the week that has ended. Confirm hands this number to PayWeek, which
    // pays once for it.
    week = LeagueRules::CurrentWeek() - 1;
    LeagueSetTexts(titleText, LeagueFormat(OfferText(titleKey->ToUtf8().c_str()).c_str(), std::to_string(week)));
}

// Exactly one of the two objects is active. The flag also decides whether Confirm still does
// anything.
void LeagueResultDialog::SetRewardShown(bool value)
{
    rewardShown = value;
    LeagueSetActive(rewardShownObject, value);
    LeagueSetActive(rewardPendingObject, !value);
}

void LeagueResultDialog::Show(std::int32_t tier, std::int32_t weekScore, std::int32_t weekReward)
{
    // Kept for Confirm, which pays this amount; Show itself pays nothing.
    reward = weekReward;
    // The text is filled in before it is broken, so the digits of the score count towards the 15
    // characters of a line.
    LeagueSetTexts(scoreText, LeagueBreakEvery(LeagueFormat(OfferText(scoreKey->ToUtf8().c_str()).c_str(), std::to_string(weekScore)), 15));
    LeagueSetTexts(rewardText, LeagueBreakEvery(LeagueFormat(OfferText(rewardKey->ToUtf8().c_str()).c_str(), std::to_string(weekReward)), 15));
    // No rank in the ended week: the character gives way to the object for no rank, and the method
    // ends before a skin is looked up for a tier that has no name.
    if (tier == -1)
    {
        if (IsAlive(tierCharacter))
            tierCharacter->get_gameObject()->SetActive(false);
        LeagueSetActive(noRankObject, true);
        SetRewardShown(false);
        return;
    }
    LeagueSetActive(noRankObject, false);
    if (IsAlive(tierCharacter))
    {
        tierCharacter->get_gameObject()->SetActive(true);
        // The skins must carry the tier names, as the markers of the history panel do.
        tierCharacter->SetSkin(System::String::New(LeagueRules::TierName(tier).c_str()));
        tierCharacter->Initialize(true);
        tierCharacter->SetAnimation(0, System::String::New(LeagueTexts::kResultAnimation), true);
        tierCharacter->Advance(ZizavEngine::Time::get_deltaTime());
    }
    SetRewardShown(false);
}

bool LeagueResultDialog::PayWeek(std::int32_t endedWeek, std::int32_t amount)
{
    // The week's key is written with the coins, so a repeat of the dialog pays nothing.
    if (amount <= 0 || GameProgress::GetInt(LeagueTexts::kPaidWeekKey, -1) == endedWeek)
        return false;
    // The week's key and the coins are both set before the one Save, so they are stored together.
    GameProgress::SetInt(LeagueTexts::kPaidWeekKey, endedWeek);
    GameProgress::AddToCounterF(amount);
    GameProgress::Save();
    return true;
}

void LeagueResultDialog::Confirm()
{
    // With the reward already shown there is nothing left to confirm, so the method leaves before
    // closing or paying.
    if (rewardShown)
        return;
    Close();
    if (reward > 0 && PayWeek(week, reward))
        if (CoroutineRunner* runner = CoroutineRunner::get_Instance(); IsAlive(runner))
            runner->StartCoroutine(PayRewardRoutine(reward));
    ZizavEngine::Object::Destroy(get_gameObject());
}

plat::do2rur::Iterator LeagueResultDialog::PayRewardRoutine(std::int32_t amount)
{
    auto* source = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(LeagueTexts::kPayObjectName));
    // This number only sets how many coins fly; PayWeek has already added the full amount. A
    // reward of 500 shows 50 coins.
    const std::int32_t coins = std::clamp(amount, 1, 50);
    CounterFlights::Fly(CounterFlights::kCoins, source, coins, coins);
    if (SavedValueLabelA* counter = SavedValueLabelA::get_Instance(); IsAlive(counter))
        counter->SpawnFlyers(source, coins, 0.0f, 0.0f);
    for (float t = 0.0f; t < 10.0f;)
    {
        co_yield nullptr;
        // Unscaled time lets the ten seconds pass even when the game's time scale is 0. The source
        // object is kept that long as the start of the flights and removed afterwards.
        t += ZizavEngine::Time::get_unscaledDeltaTime();
    }
    if (IsAlive(source))
        ZizavEngine::Object::Destroy(source);
}
}
