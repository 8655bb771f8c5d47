/*
 * Runs a cake race from the choice of track to the results. OnInitialized prepares the level from
 * CurrentInfo: cakes, props, camera route, grid and allowed parts. ResolveState starts the race
 * when building turns into running, and Update starts the clock once the machine has moved far
 * enough, then counts it down. The last cake and the expired clock both end in FinishRace, which
 * scores the race, grants the reward, stores a new best and starts the coroutine that shows the
 * results. raceActive guards the scoring, so cakes and finishes outside a race change no score.
 */
#include "Scripts/Game/race/CakeRaceMode.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Content/Manifest/levels/CakeRace.h"
#include "Content/Manifest/levels/RaceHud.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/camera/CameraPath.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/camera/LevelCameraRoute.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/race/CakeRaceHub.h"
#include "Scripts/Game/race/CakeRaceHud.h"
#include "Scripts/Game/race/CakeRaceTracks.h"
#include "Scripts/Game/race/RaceHelpers.h"
#include "Scripts/Game/race/CollectableCake.h"
#include "Scripts/Game/race/FeaturedPartSelector.h"
#include "Scripts/Game/rewards/RewardBoxSlots.h"
#include "Scripts/Game/rewards/RewardBoxTable.h"
#include "Scripts/Game/level/LevelModeSettings.h"

namespace Cobblecart
{
namespace
{
namespace Race = Manifest::CakeRace;
using RaceHelpers::ClockSeconds;
using RaceHelpers::Filled;
using RaceHelpers::ParseWhole;
using RaceHelpers::PlayerLevel;

// Empty pieces between separators are kept, so "1,,3" gives three pieces. An empty text gives
// none, and a separator at the very end adds no empty piece.
std::vector<std::string> SplitAt(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::stringstream stream(text);
    for (std::string piece; std::getline(stream, piece, separator);)
        pieces.push_back(piece);
    return pieces;
}

void Increment(const std::string& key)
{
    GameProgress::SetInt(key, GameProgress::GetInt(key, 0) + 1);
}
}

// Tracks are looked up by level name for custom and sequence sources, and by episode and level
// number for episodes; other sources have no tracks. CurrentInfo and TrackIndex change together
// and only on success, so a failed call leaves the earlier track in place.
bool CakeRaceMode::SelectTrack(std::int32_t index)
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    LevelCatalog* catalog = flow != nullptr ? flow->get_LevelData() : nullptr;
    CakeRaceTrackSet* tracks = catalog != nullptr ? catalog->cakeRaceTracks : nullptr;
    if (!IsAlive(tracks))
        return false;
    // flow needs no check of its own here: tracks could not be alive if flow had been null.
    const std::int32_t source = flow->get_Mode();
    const bool named = source == kSourceCustom || source == kSourceSequence;
    if (source != kSourceEpisode && !named)
        return false;
    System::String* name = named ? flow->GetCurrentLevelName() : nullptr;
    const std::int32_t episode = flow->get_CurrentEpisodeIndex(), level = flow->get_CurrentLevelIndex();
    const std::int32_t count = named ? tracks->CountNamed(name) : tracks->CountNumbered(episode, level);
    if (named)
        ZizavEngine::Debug::LogWarning(System::String::New(("cake race track " + std::to_string(index) + " of " + std::to_string(count)).c_str()));
    if (count <= 0)
        return false;
    // The index wraps around at both ends. With 3 tracks, 3 becomes 0 and -1 becomes 2, so a
    // caller can step on or back without knowing the count.
    if (index >= count)
        index = 0;
    else if (index < 0)
        index = count - 1;
    CakeRaceInfo* info = nullptr;
    if (!(named ? tracks->TryGetNamed(name, index, info) : tracks->TryGetNumbered(episode, level, index, info)))
        return false;
    CurrentInfo = info;
    TrackIndex = index;
    return true;
}

// The wins so far walk through the configured list in a circle: with "2,5,1" and 4 wins, 4 mod 3 =
// 1 picks kind 5. An empty list or a piece that is no whole number gives kDefaultReward.
// FinishRace calls this before it raises the win counter, so the first win takes the first piece.
std::int32_t CakeRaceMode::ChooseReward(std::int32_t wins)
{
    const std::string list = GameDataTable::GetString(Race::kScoreTable, Race::kRewardListKey, std::string());
    const std::vector<std::string> kinds = SplitAt(list, ',');
    std::int32_t reward = kDefaultReward;
    if (!kinds.empty())
    {
        const std::int32_t count = static_cast<std::int32_t>(kinds.size());
        const std::int32_t index = wins % count;
        std::int32_t parsed = 0;
        // A negative win count would give a negative remainder, which must not be used as an
        // index.
        if (index >= 0 && ParseWhole(kinds[static_cast<std::size_t>(index)], parsed))
            reward = parsed;
    }
    LastReward = reward;
    // The won crate waits in the reward slots (or for the next free one); a kind that names no
    // box is shown by no crate and grants nothing.
    if (reward >= 0 && reward < kRewardBoxTypeCount)
        RewardBoxSlotBar::AddBox(reward);
    return reward;
}

// The slot is the track's place in the current rotation list, as TrackIndexOf gives it. The stored
// best is therefore tied to that place and not to the track's id.
std::string CakeRaceMode::BestRecordKey(std::int32_t slot)
{
    return Filled(Race::kBestRecordFormat, std::to_string(slot));
}

std::string CakeRaceMode::GetTrackKeyA()
{
    return Filled(Race::kTrackKeyAFormat, StandardModeHelpers::CurrentLevelName());
}

std::string CakeRaceMode::GetTrackKeyB()
{
    return Filled(Race::kTrackKeyBFormat, StandardModeHelpers::CurrentLevelName());
}

// Runs when a drive is left for building, and counts these returns in stateChangeCount. The two
// flags in promptShown stand for the hint prompt and the daily prompt; this method sets them but
// does not clear them.
void CakeRaceMode::DecidePrompts()
{
    if (promptShown == nullptr)
        promptShown = plat::do2rur::NewArray<bool>(2);
    // before holds the count from before this call, so the hint is considered on the third return.
    // The checks further down use the raised count.
    const std::int32_t before = stateChangeCount++;
    LevelManager* level = levelManager;
    if (before == 2 && !(IsAlive(level) && LevelModeSettings::Of(level)->specialLevel) && TakeHintPrompt(StandardModeHelpers::CurrentLevelName(), GetTrackKeyA()))
        (*promptShown)[0] = true;
    if (stateChangeCount % StandardGameMode::kOfferEvery == 0)
        TakeOfferPrompt();
    // The daily prompt has a single chance per count: it is considered when the count equals
    // kOfferEvery, not at later multiples as the offer is.
    if (stateChangeCount != StandardGameMode::kOfferEvery || !GameConfig::get_Flag7())
        return;
    // The daily prompt: its first shows freely, then once a day.
    const std::int32_t shows = GameProgress::GetInt(Race::kDailyPromptShowsKey, 0);
    const std::int64_t now = ClockSeconds();
    std::int64_t last = 0;
    const bool known = ParseWhole(GameProgress::GetString(Race::kDailyPromptTimeKey, std::string()), last);
    // The wait applies once the free shows are used up and the last time is known; a stored time
    // that does not parse holds nothing back. A gap of exactly kDailyPromptMinutes still waits.
    if (shows >= Race::kDailyPromptFreeShows && known && now - last <= Race::kDailyPromptMinutes * 60)
        return;
    (*promptShown)[1] = true;
    if (shows == 0)
        GameProgress::AddToCounterE(1);
    GameProgress::SetInt(Race::kDailyPromptShowsKey, shows + 1);
    GameProgress::SetInt(GetTrackKeyB(), 1);
    GameProgress::SetString(Race::kDailyPromptTimeKey, std::to_string(now));
}

// Without a stored record a score must be above 0 to count. Against a stored one it must be
// strictly higher, so a tie keeps the older record.
bool CakeRaceMode::IsNewBest(std::int32_t slot, std::int32_t newScore)
{
    const std::string key = BestRecordKey(slot);
    if (!GameProgress::HasKey(key))
        return newScore > 0;
    CakeRaceRecord* stored = CakeRaceRecord::FromText(GameProgress::GetString(key, std::string()));
    return stored->GetTotalScore() < newScore;
}

void CakeRaceMode::StoreBest(std::int32_t slot, const std::string& recordText)
{
    GameProgress::SetString(BestRecordKey(slot), recordText);
}

// Returns null when there is no track, the track has no id or is not in the current rotation, or
// nothing is stored for its slot. Callers must be ready for that.
CakeRaceRecord* CakeRaceMode::LoadBestForCurrentTrack()
{
    if (CurrentInfo == nullptr || CurrentInfo->TrackId == nullptr)
        return nullptr;
    const std::int32_t slot = CakeRaceHub::TrackIndexOf(CurrentInfo->TrackId->ToUtf8());
    if (slot < 0 || !GameProgress::HasKey(BestRecordKey(slot)))
        return nullptr;
    return CakeRaceRecord::FromText(GameProgress::GetString(BestRecordKey(slot), std::string()));
}

// Sends the sum over all rotation slots, not the latest score. A new best has to be stored before
// this call, or the sum still holds the old one.
void CakeRaceMode::SubmitTotal(std::int32_t league)
{
    const std::int32_t total = SumOfBests();
    ZizavEngine::Debug::LogWarning(System::String::New(("cake race league " + std::to_string(league) + " total " + std::to_string(total)).c_str()));
    CakeRaceBackend::get_Answering()->SubmitScore(league, total);
}

std::int32_t CakeRaceMode::SumOfBests()
{
    std::int32_t sum = 0;
    for (std::int32_t slot = 0; slot < Race::kRotationSlots; ++slot)
    {
        if (!GameProgress::HasKey(BestRecordKey(slot)))
            continue;
        CakeRaceRecord* record = CakeRaceRecord::FromText(GameProgress::GetString(BestRecordKey(slot), std::string()));
        // A text that did not give a valid record adds nothing, so one bad slot does not spoil the
        // total.
        if (record->isValid)
            sum += record->GetTotalScore();
    }
    return sum;
}

void CakeRaceMode::OnInitialized()
{
    PlayGameMode::OnInitialized();
    // A track set beforehand wins, and TrackIndex follows it. Otherwise the track is looked up
    // from the stored index, and if that fails, CurrentInfo stays null and the steps below do
    // without it.
    if (CurrentInfo != nullptr)
        TrackIndex = CurrentInfo->Index;
    else
        SelectTrack(TrackIndex);
    experienceResult = 0;
    modeFlag = false;
    ResetTuning();
    SpawnCakes();
    SpawnProps();
    // The points are taken from the spawned cakes, so SpawnCakes must have run before.
    framingPoints = BuildFramingPoints();
    // The level's camera flies the race's points as its route.
    if (IsAlive(levelManager) && framingPoints->Count() > 0)
    {
        // The route is flat, three floats per point in the order x, y, size: two points make six
        // floats, and the second begins at index 3.
        auto* route = plat::do2rur::NewArray<float>(3 * framingPoints->Count());
        for (std::int32_t i = 0; i < framingPoints->Count(); ++i)
        {
            (*route)[3 * i] = (*framingPoints)[i]->x;
            (*route)[3 * i + 1] = (*framingPoints)[i]->y;
            (*route)[3 * i + 2] = (*framingPoints)[i]->size;
        }
        LevelCameraRoute::Of(levelManager)->cameraRoute = route;
    }
    UseTrackGrid();
    BuildPartAllowance();
    positionA = ZizavEngine::Vector3 {0.0f, 15.0f, 0.0f};
    positionB = ZizavEngine::Vector3 {0.0f, 15.0f, 0.0f};
    positionC = ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f};
    clockStarted = false;
}

void CakeRaceMode::Shutdown()
{
    PlayGameMode::Shutdown();
    // Clearing the track makes the next OnInitialized look one up again, unless a new one has been
    // set by then.
    CurrentInfo = nullptr;
}

void CakeRaceMode::ResetTuning()
{
    tuningA = 1.0f;
    tuningB = 0.1f;
}

void CakeRaceMode::UseTrackGrid()
{
    GridLayout* grid = CurrentInfo != nullptr ? CurrentInfo->Grid : nullptr;
    // A track without rows of its own is built on the level's grid.
    if (!IsAlive(levelManager) || grid == nullptr || grid->rows == nullptr || grid->rows->Length() == 0)
        return;
    SetUpGrid(grid->GetRows(), grid->get_Origin());
    // The machine is moved to the origin the grid was set up with, so the two stay aligned.
    if (ContraptionController* machine = levelManager->get_Contraption(); IsAlive(machine))
        machine->get_transform()->set_position(grid->get_Origin());
}

// An existing list means the cakes were already spawned, so a second call adds none. Locations
// without a living prefab are skipped, and so are objects without a CollectableCake. A cake's
// place in the list can thus differ from its location's index, which is why other methods ask the
// cake for get_Index.
void CakeRaceMode::SpawnCakes()
{
    if (CurrentInfo == nullptr || cakes != nullptr)
        return;
    cakes = plat::do2rur::New<System::Collections::Generic::List<CollectableCake*>>();
    plat::do2rur::Array<ObjectLocation*>* locations = CurrentInfo->m_cakeLocations;
    const std::int32_t count = locations != nullptr ? locations->Length() : 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        ObjectLocation* location = (*locations)[i];
        if (location == nullptr || !IsAlive(location->m_prefab))
            continue;
        auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(location->m_prefab, location->position, location->rotation));
        CollectableCake* cake = IsAlive(made) ? GetComponentOf<CollectableCake>(made) : nullptr;
        if (cake == nullptr)
            continue;
        ZizavEngine::Debug::LogWarning(System::String::New(("cake race cake " + std::to_string(i)).c_str()));
        cake->add_CollectedEvent(CollectedHandler::Bind<&CakeRaceMode::OnCakeTaken>(this));
        cakes->Add(cake);
    }
}

// Lists the cakes from last to first and the grid at the end; OnInitialized copies them in this
// order into the camera route.
System::Collections::Generic::List<CameraPathWaypoint*>* CakeRaceMode::BuildFramingPoints()
{
    auto* points = plat::do2rur::New<System::Collections::Generic::List<CameraPathWaypoint*>>();
    auto add = [points](float x, float y, float radius) { points->Add(plat::do2rur::New<CameraPathWaypoint>(x, y, radius)); };
    plat::do2rur::Array<float>* radii = CurrentInfo != nullptr ? CurrentInfo->CakeRadii : nullptr;
    for (std::int32_t i = get_CakeCount() - 1; i >= 0; --i)
        if (CollectableCake* cake = (*cakes)[i]; IsAlive(cake))
        {
            const ZizavEngine::Vector3 at = cake->get_transform()->get_position();
            const std::int32_t index = cake->get_Index();
            // The radius is looked up by the cake's own index, and kDefaultCakeRadius stands in
            // where the track gives none for it.
            add(at.x, at.y, radii != nullptr && index >= 0 && index < radii->Length() ? (*radii)[index] : kDefaultCakeRadius);
        }
    if (GridLayout* grid = CurrentInfo != nullptr ? CurrentInfo->Grid : nullptr; grid != nullptr)
    {
        std::int32_t width = 0, rows = 0;
        grid->Measure(width, rows);
        const ZizavEngine::Vector3 origin = grid->get_Origin();
        // The size is the larger side of the grid, and the point lies 0.45 units above the origin
        // per row. A grid 10 wide with 4 rows gives y + 1.8 and size 10.
        add(origin.x, origin.y + 0.45f * static_cast<float>(rows), static_cast<float>(std::max(width, rows)));
    }
    return points;
}

void CakeRaceMode::OnCakeTaken(System::Object* cake)
{
    OnCakeCollected(plat::do2rur::As<CollectableCake>(cake));
}

// The objects made here are not kept in a list, so unlike the cakes they are not touched by
// ResetCakes.
void CakeRaceMode::SpawnProps()
{
    if (CurrentInfo == nullptr || CurrentInfo->PropLocations == nullptr)
        return;
    plat::do2rur::Array<ObjectLocation*>* locations = CurrentInfo->PropLocations;
    for (std::int32_t i = 0; i < locations->Length(); ++i)
        if (ObjectLocation* location = (*locations)[i]; location != nullptr && IsAlive(location->m_prefab))
            ZizavEngine::Object::Instantiate(location->m_prefab, location->position, location->rotation);
}

// The race's allowance overrides the base count, and a listed count of 0 is returned as 0. Types
// that are not listed, and calls made before the allowance exists, get the base answer.
std::int32_t CakeRaceMode::GetPartCount(std::int32_t partType)
{
    for (std::int32_t i = 0; partAllowance != nullptr && i < partAllowance->Length(); ++i)
        if (AllowedPart* entry = (*partAllowance)[i]; entry != nullptr && entry->partType == partType)
            return entry->count;
    return PlayGameMode::GetPartCount(partType);
}

// Built once and then reused, so a featured part chosen after the first call does not get into the
// list. The result holds no null entries and has an entry for the key part even if the track names
// none.
plat::do2rur::Array<AllowedPart*>* CakeRaceMode::BuildPartAllowance()
{
    if (partAllowance != nullptr)
        return partAllowance;
    // A managed list: the copies are allocated one after another and must survive each other.
    auto* parts = plat::do2rur::New<System::Collections::Generic::List<AllowedPart*>>();
    if (CurrentInfo != nullptr && CurrentInfo->AllowedParts != nullptr)
        for (std::int32_t i = 0; i < CurrentInfo->AllowedParts->Length(); ++i)
            if (AllowedPart* source = (*CurrentInfo->AllowedParts)[i]; source != nullptr)
            {
                // A copy: the track's own list stays as the data set has it.
                auto* copy = plat::do2rur::New<AllowedPart>();
                copy->partType = source->partType;
                // The key part is held to one whatever the track says: a source count of 3 becomes
                // 1, while other types keep their count.
                copy->count = source->partType == kKeyPartType ? 1 : source->count;
                parts->Add(copy);
            }
    auto hasType = [&](std::int32_t type) {
        for (std::int32_t i = 0; i < parts->Count(); ++i)
            if ((*parts)[i]->partType == type)
                return true;
        return false;
    };
    auto append = [&](std::int32_t type) {
        auto* part = plat::do2rur::New<AllowedPart>();
        part->partType = type;
        part->count = 1;
        parts->Add(part);
    };
    if (!hasType(kKeyPartType))
        append(kKeyPartType);
    FeaturedPartSelector* selector = GenericSingleton<FeaturedPartSelector>::GetStoredInstance();
    // A featured part the track already lists keeps the track's count; it is added, with a count
    // of 1, when it is absent.
    if (selector != nullptr && selector->get_HasFeaturedPart() && !hasType(selector->get_FeaturedPartType()))
        append(selector->get_FeaturedPartType());
    partAllowance = plat::do2rur::NewArray<AllowedPart*>(parts->Count());
    for (std::int32_t i = 0; i < parts->Count(); ++i)
        (*partAllowance)[i] = (*parts)[i];
    return partAllowance;
}

// Works in two phases while the level runs. Until the clock has started, the part's distance from
// the start position is measured each frame and timeLeft stands at the limit. After that the frame
// time is taken off until nothing is left. The base update runs last in either case.
void CakeRaceMode::Update()
{
    LevelManager* level = levelManager;
    if (IsAlive(level) && level->get_GameState() == GameState::Running && raceActive)
    {
        ContraptionController* machine = IsAlive(runningMachine) ? runningMachine : contraption;
        if (!clockStarted)
        {
            BasePart* key = IsAlive(machine) ? machine->FindPartOfType10() : nullptr;
            if (IsAlive(key))
            {
                const ZizavEngine::Vector3 start = level->get_StartPosition();
                const ZizavEngine::Vector3 at = key->Position();
                const float dx = at.x - start.x, dy = at.y - start.y, dz = at.z - start.z;
                if (std::sqrt(dx * dx + dy * dy + dz * dz) >= kClockStartDistance)
                {
                    // The flag is set before the event goes out, and no time has been taken off
                    // yet, so listeners that read the time left see the full limit.
                    clockStarted = true;
                    TypedEvent<CakeRaceEvent>::Send(CakeRaceEvent {kRaceClockStarted});
                }
            }
        }
        else
        {
            timeLeft -= ZizavEngine::Time::get_deltaTime();
            // The index -1 tells FinishRace that time ran out and no cake ended the race.
            if (timeLeft <= 0.0f)
                FinishRace(-1, true);
        }
    }
    PlayGameMode::Update();
}

// The order matters: prompts and cakes are handled before the state is settled, and StartRace
// comes after the base has agreed to run. Going from paused to running does not start the race
// anew, because the current state is then not Building.
std::int32_t CakeRaceMode::ResolveState(std::int32_t current, std::int32_t requested)
{
    if (requested == GameState::Building && (current == GameState::PausedWhileRunning || current == GameState::Running))
        DecidePrompts();
    // Coming back from the part variants is still the same building phase, so the cakes are left
    // alone.
    if (requested == GameState::Building && current != GameState::PartVariants)
        ResetCakes();
    // The race keeps its own finish states; the base turns them into the reached goal.
    if (requested == GameState::FinishRequested || requested == GameState::FinishShown)
        return requested;
    const std::int32_t entered = PlayGameMode::ResolveState(current, requested);
    if (requested == GameState::Running && current == GameState::Building && entered == GameState::Running)
        StartRace();
    return entered;
}

// Returns true when the command was handled here. Both commands lead back to the lobby; the
// next-level one also asks for a new race there. Other kinds, or a missing level, give false.
bool CakeRaceMode::OnGameEvent(std::int32_t kind)
{
    LevelManager* level = levelManager;
    if ((kind != kCommandBack && kind != kCommandNextLevel) || !IsAlive(level))
        return false;
    // The pause is lifted before the level is left, so that it does not last into the next screen.
    GameTime::SetPaused(false);
    // The next race is fetched as soon as the lobby is back.
    if (kind == kCommandNextLevel)
        CakeRaceHub::set_RestartRequested(true);
    level->SetGameState(GameState::None);
    // The race was started from the lobby, so the lobby is where it leads.
    CakeRaceHub::RequestReturn();
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance())
        flow->ShowScreen1();
    return true;
}

// Sets up a new record, score, cake count and clock, so nothing of an earlier drive carries over.
// The clock does not run yet: Update starts it later. Without a track the limit is 0, and the race
// ends on the first frame after the clock starts.
void CakeRaceMode::StartRace()
{
    raceActive = true;
    // Offline the race is driven and scored all the same, on a record without a player.
    const bool known = BackendClient::get_Instance().get_IsPlayerKnown();
    System::String* track = CurrentInfo != nullptr ? CurrentInfo->TrackId : nullptr;
    // The player's level and the use of the featured part are fixed in the record here. The
    // scoring reads them from the record, so a change during the race does not alter its points.
    CurrentRecord = plat::do2rur::New<CakeRaceRecord>(track != nullptr ? track : System::String::New(""),
        System::String::New(known ? BackendClient::get_Instance().get_PlayerId().c_str() : ""), PlayerLevel(), ContainsFeaturedPart());
    score = 0;
    if (scoreChanged != nullptr)
        scoreChanged->Invoke(0);
    collectedCount = 0;
    clockStarted = false;
    timeLeft = CurrentInfo != nullptr ? static_cast<float>(CurrentInfo->TimeLimit) : 0.0f;
}

bool CakeRaceMode::ContainsFeaturedPart()
{
    FeaturedPartSelector* selector = GenericSingleton<FeaturedPartSelector>::GetStoredInstance();
    ContraptionController* machine = IsAlive(runningMachine) ? runningMachine : contraption;
    if (selector == nullptr || !selector->get_HasFeaturedPart() || !IsAlive(machine))
        return false;
    // Both the part type and the custom index must match; another variant of the featured type
    // does not count.
    for (std::int32_t i = 0; i < machine->GetPartCount(); ++i)
        if (BasePart* part = machine->GetPart(i); IsAlive(part) && part->partType == selector->get_FeaturedPartType() &&
                                                  part->customPartIndex == selector->get_FeaturedCustomIndex())
            return true;
    return false;
}

// Rounds down: 12.349 seconds give 1234. A time just below zero gives -1, which as an entry would
// mean not taken, so FinishRace raises it to 0.
std::int32_t CakeRaceMode::GetTimeLeftHundredths()
{
    return static_cast<std::int32_t>(std::floor(timeLeft * 100.0f));
}

void CakeRaceMode::AddScore(std::int32_t points)
{
    score += points;
    if (scoreChanged != nullptr)
        scoreChanged->Invoke(score);
}

// Scores one cake by the time left when it was taken. An entry of 0 or more in the record marks a
// cake that was already counted, so a second report of the same cake adds nothing.
void CakeRaceMode::OnCakeCollected(CollectableCake* cake)
{
    if (cakeCollected != nullptr)
        cakeCollected->Invoke();
    // A cake taken after the finish, or before the race, counts for nothing.
    if (!IsAlive(cake) || !raceActive || CurrentRecord == nullptr || CurrentRecord->GetEntry(cake->get_Index()) >= 0)
        return;
    ++collectedCount;
    if (collectedCount >= get_CakeCount())
    {
        // The last cake is passed on without being scored here, because FinishRace enters and
        // scores it; doing both would count it twice.
        FinishRace(cake->get_Index(), true);
        return;
    }
    const std::int32_t left = GetTimeLeftHundredths();
    CurrentRecord->SetEntry(cake->get_Index(), left);
    AddScore(CakeRaceRecord::EntryScore(false, left, CurrentRecord->level, CurrentRecord->usedFeaturedPart));
}

// Reached with the last cake's index, or with -1 when time ran out. Score, reward, stored best and
// counters are settled at once, while the results appear later from the coroutine.
void CakeRaceMode::FinishRace(std::int32_t cakeIndex, bool showResult)
{
    LevelManager* level = levelManager;
    if (!raceActive || (IsAlive(level) && level->get_GameState() == GameState::FinishShown))
        return;
    // Cleared before anything else, so a second finish or a late cake finds the race over and is
    // ignored.
    raceActive = false;
    if (CurrentRecord == nullptr)
        return;
    const std::int32_t left = std::max(0, GetTimeLeftHundredths());
    CurrentRecord->SetEntry(cakeIndex, left);
    AddScore(CakeRaceRecord::EntryScore(cakeIndex < 0, left, CurrentRecord->level, CurrentRecord->usedFeaturedPart));
    // The opponent's full total replaces the sum the HUD built up during the replay. If the player
    // finishes with 3000 hundredths left, an opponent's cake taken at 2000 has not been credited
    // yet but still has to count.
    opponentScore = OpponentRecord != nullptr ? OpponentRecord->GetTotalScore() : 0;
    // A tie is won by the player. Without an opponent the score to reach is 0.
    const bool won = score >= opponentScore;
    if (ExperienceMeter* meter = ExperienceMeter::get_Instance(); IsAlive(meter))
    {
        // The race's experience is on its way to the meter, shown with the results.
        meter->MarkPending();
        experienceResult = meter->AddExperience(static_cast<ExperienceSource>(won ? kWonExperience : kLostExperience));
    }
    // Without a backend the result is kept by the device's answers.
    CakeRaceBackend* backend = CakeRaceBackend::get_Answering();
    // -1 marks a race without a reward, so the crate of an earlier win does not linger in
    // LastReward.
    if (!won)
        LastReward = -1;
    else
    {
        ChooseReward(GameProgress::GetInt(Race::kTotalWinsKey, 0));
        CakeRaceHub::set_RaceNumber(CakeRaceHub::get_RaceNumber() + 1);
        backend->SubmitScore(0, 1);
    }
    // A track outside the current rotation gives -1, and its score is not kept as a best.
    const std::int32_t slot = CakeRaceHub::TrackIndexOf(CurrentRecord->trackId != nullptr ? CurrentRecord->trackId->ToUtf8() : std::string());
    if (slot >= 0 && slot < Race::kRotationSlots && IsNewBest(slot, score))
    {
        const std::string text = CurrentRecord->ToText();
        backend->SaveUserData(BestRecordKey(slot), text);
        // Stored before the total is sent, because SubmitTotal adds up what is stored.
        StoreBest(slot, text);
        SubmitTotal(CakeRaceHub::GetStoredLeague());
    }
    if (IsAlive(level))
        level->StartCoroutine(CreateResultCoroutine(showResult));
    const std::string season = CakeRaceHub::GetSeasonText();
    // Raised after ChooseReward has read the wins and before the analytics values are read, so the
    // reported counts include this race.
    Increment(won ? Race::kTotalWinsKey : Race::kTotalLossesKey);
    Increment(Filled(won ? Race::kSeasonWinsFormat : Race::kSeasonLossesFormat, season));
    if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled())
    {
        AnalyticsParameters* values = AnalyticsParameters::Make();
        values->Set("level", std::to_string(CurrentRecord->level));
        values->Set("result", won ? Race::kWonWord : Race::kLostWord);
        values->Set("track", CurrentRecord->trackId != nullptr ? CurrentRecord->trackId->ToUtf8() : std::string());
        values->Set("cakes", std::to_string(collectedCount));
        values->Set("season", season);
        values->Set("seasonWins", std::to_string(GameProgress::GetInt(Filled(Race::kSeasonWinsFormat, season), 0)));
        values->Set("seasonLosses", std::to_string(GameProgress::GetInt(Filled(Race::kSeasonLossesFormat, season), 0)));
        values->Set("wins", std::to_string(GameProgress::GetInt(Race::kTotalWinsKey, 0)));
        values->Set("losses", std::to_string(GameProgress::GetInt(Race::kTotalLossesKey, 0)));
        reporter->LogEvent(Race::kRaceEvent, values);
    }
    // Sent last, so listeners find the score, the reward and the counters settled.
    TypedEvent<CakeRaceEvent>::Send(CakeRaceEvent {kRaceFinished});
}

// Plays the finish in two stages: the result mood and sound with FinishRequested, then, after
// three seconds, the marker and FinishShown. With showResult false the states still change, but
// the results object is not switched on.
plat::do2rur::Iterator CakeRaceMode::CreateResultCoroutine(bool showResult)
{
    LevelManager* level = levelManager;
    if (!IsAlive(level))
        co_return;
    // The race's character takes its result mood and the finish sounds.
    if (auto* display = plat::do2rur::As<CakeRaceHud>(ZizavEngine::Object::FindObjectOfType(TypeOfClass<CakeRaceHud>())); IsAlive(display))
        display->PlayMood(kResultMood, true, false);
    if (LevelCatalog* assets = CachedBehaviour::get_sceneRef4(); IsAlive(assets) && IsAlive(assets->raceFinishSound))
        GameSoundManager::EnsureInstance()->PlaySound(assets->raceFinishSound);
    level->SetGameState(GameState::FinishRequested);
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(3.0f);
    // The level may have been destroyed during the wait, so it is checked again before it is used.
    if (!IsAlive(level))
        co_return;
    PlaceDirectionMarker();
    level->SetGameState(GameState::FinishShown);
    LevelCamera* eye = LevelCamera::Current();
    ZizavEngine::Transform* results = showResult && IsAlive(eye) ? eye->get_transform()->Find(System::String::New(Manifest::RaceHud::kResults)) : nullptr;
    if (results != nullptr)
        results->get_gameObject()->SetActive(true);
}

// Returns null, placing nothing, if the key part, a camera or the marker's prefab is missing. The
// side is judged against the main camera, but the place is taken from the tagged one.
ZizavEngine::GameObject* CakeRaceMode::PlaceDirectionMarker()
{
    ContraptionController* machine = IsAlive(runningMachine) ? runningMachine : contraption;
    BasePart* key = IsAlive(machine) ? machine->FindPartOfType(kKeyPartType) : nullptr;
    ZizavEngine::Camera* main = CachedBehaviour::get_mainCamera();
    ZizavEngine::Camera* tagged = CachedBehaviour::get_taggedCamera();
    LevelCatalog* assets = CachedBehaviour::get_sceneRef4();
    if (!IsAlive(key) || !IsAlive(main) || !IsAlive(tagged) || !IsAlive(assets) || !IsAlive(assets->raceDirectionMarker))
        return nullptr;
    // The marker stands beside the view on the side where the part went.
    const bool right = key->Position().x > main->get_transform()->get_position().x;
    const ZizavEngine::Vector3 at = tagged->get_transform()->get_position();
    auto* marker = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(assets->raceDirectionMarker));
    if (!IsAlive(marker))
        return nullptr;
    marker->SetActive(true);
    // With the tagged camera at x = 10, a part that went right puts the marker at 29, turned by 45
    // degrees; one that went left puts it at -9, turned by -45.
    marker->get_transform()->set_position(ZizavEngine::Vector3 {at.x + (right ? 19.0f : -19.0f), at.y, at.z + 5.0f});
    marker->get_transform()->set_rotation(ZizavEngine::QuaternionMath::Euler(0.0f, 0.0f, right ? 45.0f : -45.0f));
    return marker;
}

// Resets the existing cakes instead of spawning new ones, so the list and the handlers bound in
// SpawnCakes stay valid. Destroyed cakes are skipped.
void CakeRaceMode::ResetCakes()
{
    if (cakes == nullptr)
        return;
    for (std::int32_t i = 0; i < cakes->Count(); ++i)
        if (CollectableCake* cake = (*cakes)[i]; IsAlive(cake))
            cake->ResetCake();
}
}
