/*
 * Runs the screen shown after a level is finished. Start parks the panels off their rest
 * positions, saves the results once, and then starts a coroutine that slides the panels in and
 * lights the stars. Pointer input is ignored until that coroutine sets buttonsShown. From then on
 * a press can lead to the next level or a retry, and once the flow manager accepts either, leaving
 * blocks further requests.
 */
#include "Scripts/Game/level/LevelCompleteScreen.h"

#include "Content/Manifest.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/EventChannel.h"
#include "Scripts/Game/common/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/GameDataTable.h"
#include "Scripts/Game/level/GameProgress.h"
#include "Scripts/Game/level/LevelFlowManager.h"
#include "Scripts/Game/level/LevelLoader.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelPickup.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace Cobblecart
{
namespace
{
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;
namespace Episode = Manifest::Episode;

// Hidden panels wait this far from their rest.
constexpr float kButtonsDrop = 5.0f;
constexpr float kPanelLift = 12.0f;
constexpr float kSlideSeconds = 0.3f;

Vector3 Offset(Vector3 at, float dy)
{
    return Vector3 {at.x, at.y + dy, at.z};
}

void SetLabel(LevelText* label, const std::string& text)
{
    if (IsAlive(label))
        label->text = System::String::New(text.c_str());
}
}

System::String* LevelCompleteScreen::FormatTime(float seconds)
{
    // Seconds are printed with two decimals and no minutes, so 83.456 gives "83.46". snprintf cuts
    // off text that would not fit the buffer.
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(seconds));
    return System::String::New(text);
}

void LevelCompleteScreen::Start()
{
    // Rest positions must be read before the panels are moved below, since the slides use them as
    // their targets. The zero vector for a missing panel is never applied, because each move
    // checks IsAlive again.
    const auto rest = [](GameObject* panel) { return IsAlive(panel) ? panel->get_transform()->get_position() : Vector3 {0, 0, 0}; };
    buttonsPanelRest = rest(buttonsPanel);
    resultPanelRest = rest(resultPanel);
    recordPanelRest = rest(recordPanel);
    if (IsAlive(buttonsPanel))
        buttonsPanel->get_transform()->set_position(Offset(buttonsPanelRest, -kButtonsDrop));
    if (IsAlive(resultPanel))
        resultPanel->get_transform()->set_position(Offset(resultPanelRest, kPanelLift));
    if (IsAlive(recordPanel))
        recordPanel->get_transform()->set_position(Offset(recordPanelRest, kPanelLift));
    for (std::int32_t i = 0; starObjects != nullptr && i < starObjects->Length(); ++i)
        if (IsAlive((*starObjects)[i]))
            (*starObjects)[i]->SetActive(false);
    if (IsAlive(newRecordBadge))
        newRecordBadge->SetActive(false);
    // Must come before the coroutine, which reads stars and newBestTime.
    RecordResults(GenericSingleton<LevelManager>::GetInstance());
    StartCoroutine(Sequence());
}

void LevelCompleteScreen::RecordResults(LevelManager* level)
{
    // Coins are added to a running counter below, so the results may be recorded only once per
    // screen.
    if (recorded)
        return;
    recorded = true;
    // Without a level the screen shows its sample time.
    runTime = IsAlive(level) ? level->get_GoalRunTime() : 124.56f;
    const std::string name = IsAlive(level) ? level->GetLevelName()->ToUtf8() : std::string(Manifest::Level::kSceneName);
    // Equalling the old best time is not a new record; a level without a stored time always sets
    // one.
    newBestTime = !GameProgress::HasBestTime(name) || runTime < GameProgress::GetBestTime(name);
    if (newBestTime)
        GameProgress::SetBestTime(name, runTime);
    bestTime = GameProgress::GetBestTime(name);

    std::int32_t rewards[3];
    for (int k = 0; k < 3; ++k)
        rewards[k] = GameDataTable::GetInt(Episode::kRewardTable, Episode::kRewardKeys[k], Episode::kRewardDefaults[k]);
    // Both snapshots must be taken before anything is written below, or this run's own results
    // would look like earlier ones. Completion and payment are tracked apart, so a goal reached
    // earlier but not yet paid still pays when it is reached again.
    bool completedBefore[3] = {GameProgress::GetPrefixedInt(name), GameProgress::IsIndexedStateSet(name, 1), GameProgress::IsIndexedStateSet(name, 2)};
    bool paidBefore[3] = {GameProgress::IsIndexedStateBonus(name, 0), GameProgress::IsIndexedStateBonus(name, 1), GameProgress::IsIndexedStateBonus(name, 2)};
    // The challenges: the pickup taken on the way, and the goal within the level's time.
    LevelPickup* pickup = IsAlive(level) && IsAlive(level->pickupObject) ? GetComponentOf<LevelPickup>(level->pickupObject) : nullptr;
    // Finishing always meets the first goal. A targetTime of zero or less can never be met, and a
    // run exactly on the target counts.
    const bool completedNow[3] = {true, pickup != nullptr && pickup->get_Collected(), IsAlive(level) && level->targetTime > 0.0f && runTime <= level->targetTime};

    // stars includes challenges met in earlier runs, starsThisRun only those of this run. If the
    // pickup was collected before and this run meets only the time, stars is 3, starsThisRun is 2
    // and newStars is 1.
    stars = 1 + ((completedBefore[1] || completedNow[1]) ? 1 : 0) + ((completedBefore[2] || completedNow[2]) ? 1 : 0);
    starsThisRun = 1 + (completedNow[1] ? 1 : 0) + (completedNow[2] ? 1 : 0);
    if (!completedBefore[0])
    {
        GameProgress::SetSuffixFlagA(name);
        ++newStars;
    }
    for (int k = 0; k < 3; ++k)
    {
        if (!completedNow[k])
            continue;
        // Slot 0 is left out because its new star was already counted above.
        if (k > 0 && !completedBefore[k])
            ++newStars;
        if (paidBefore[k])
            continue;
        coinsEarned += rewards[k];
        // Bit k marks a reward paid in this run: paying slots 0 and 2 gives 1 + 4 = 5.
        collectedMask |= 1 << k;
        GameProgress::SetIndexedState(name, k, true, true);
    }
    GameProgress::AddToCounterF(coinsEarned);
    // The larger count is kept, so a stored star total never goes down.
    GameProgress::SetStars(name, std::max(stars, GameProgress::GetStars(name)));
    // Opening what the finished level opens: the next level's lock rule may count it.
    if (IsAlive(level))
        LevelManager::IsLevelLocked(level->get_EpisodeIndex(), level->get_LevelIndex() + 1);

    SetLabel(coinsLabel, std::to_string(coinsEarned));
    SetLabel(timeLabel, FormatTime(runTime)->ToUtf8());
    SetLabel(bestTimeLabel, FormatTime(bestTime)->ToUtf8());
}

plat::do2rur::Iterator LevelCompleteScreen::Slide(GameObject* panel, Vector3 from, Vector3 to, float seconds)
{
    for (float t = 0.0f; IsAlive(panel);)
    {
        // Progress is a share of the duration and is capped at 1, so a long frame cannot
        // overshoot. With 0.3 seconds and frames of 0.15, t is 0.5 and then 1, and a 12 unit lift
        // shrinks to 6 and then 0.
        t = std::min(1.0f, t + ZizavEngine::Time::get_deltaTime() / seconds);
        panel->get_transform()->set_position(Vector3 {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t});
        if (t >= 1.0f)
            break;
        co_yield nullptr;
    }
}

plat::do2rur::Iterator LevelCompleteScreen::Sequence()
{
    // The slides run as coroutines of their own, so the panels move together while this sequence
    // goes on to its wait.
    if (IsAlive(resultPanel))
        StartCoroutine(Slide(resultPanel, Offset(resultPanelRest, kPanelLift), resultPanelRest, kSlideSeconds));
    if (IsAlive(recordPanel))
        StartCoroutine(Slide(recordPanel, Offset(recordPanelRest, kPanelLift), recordPanelRest, kSlideSeconds));
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(kFirstStarDelay);
    if (IsAlive(newRecordBadge))
        newRecordBadge->SetActive(newBestTime);
    // The stars earned, one by one: the completion star, then the challenges' stars held.
    for (std::int32_t i = 0; starObjects != nullptr && i < starObjects->Length() && i < stars; ++i)
    {
        if (IsAlive((*starObjects)[i]))
            (*starObjects)[i]->SetActive(true);
        ++starsShown;
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(kStarInterval);
    }
    if (IsAlive(buttonsPanel))
        StartCoroutine(Slide(buttonsPanel, Offset(buttonsPanelRest, -kButtonsDrop), buttonsPanelRest, kSlideSeconds));
    // Set as the slide begins, not when it ends, so the buttons already react while moving.
    buttonsShown = true;
}

bool LevelCompleteScreen::Hit(GameObject* button, Vector3 at)
{
    if (!IsAlive(button) || !button->get_activeInHierarchy())
        return false;
    // The position is read at each test, so the hit area follows a sliding button. It is a square,
    // edges included: a half size of 0.75 accepts offsets up to 0.75 on x and y, and z is ignored.
    const Vector3 centre = button->get_transform()->get_position();
    const float half = buttonHalfSize > 0.0f ? buttonHalfSize : 0.75f;
    return std::fabs(at.x - centre.x) <= half && std::fabs(at.y - centre.y) <= half;
}

void LevelCompleteScreen::Update()
{
    if (!buttonsShown || leaving)
        return;
    const PointerRecord& pointer = GetPointerInput();
    LevelManager* level = GenericSingleton<LevelManager>::GetInstance();
    if (!pointer.pressed || !IsAlive(level))
        return;
    const Vector3 at = level->ScreenToWorld(pointer);
    // Next is tested first, so it wins where the two squares overlap.
    if (Hit(nextButton, at))
        OnAdvanceCode(1);
    else if (Hit(retryButton, at))
        Retry();
}

void LevelCompleteScreen::OnAdvanceCode(std::int32_t code)
{
    if (code == 1 || code == 27 || code == 28)
        NextLevel();
}

void LevelCompleteScreen::OnBackCode(std::int32_t code)
{
    if (code == 27)
        EventChannel<GameCommandEvent>::Send(GameCommandEvent {kCommandBack});
}

bool LevelCompleteScreen::NextLevel()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (leaving || flow == nullptr)
        return false;
    // Takes the flow manager's answer, so a refused request leaves the screen usable and the
    // player can press again. Retry works the same way.
    leaving = flow->AdvanceToNextLevel();
    return leaving;
}

bool LevelCompleteScreen::Retry()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (leaving || flow == nullptr)
        return false;
    leaving = flow->ReloadLevel();
    return leaving;
}
}
