// The cake race on the player and the default data set: the first level plays as a race on a
// track of two cakes; the clock waits until the machine has moved, the driving machine takes the
// cakes, each scores by the time left, the opponent's recorded race is replayed on its badge,
// and the finished race is kept as the best of its rotation slot and counted as a win. Runs in a
// process of its own.
#include "Scripts/Game/testing/MachineTesting.h"

#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Game/camera/CameraPath.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"
#include "Scripts/Game/testing/SolutionTesting.h"

#include "Platform/ScriptRuntime/RuntimeState.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/race/RaceHelpers.h"
#include "Content/Manifest/levels/StandardMode.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/parts/MotorWheel.h"
#include "Scripts/Game/race/CakeRaceHub.h"
#include "Scripts/Game/race/CakeRaceHud.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/race/CakeRaceResults.h"
#include "Scripts/Game/race/CakeRaceTracks.h"
#include "Scripts/Game/race/CollectableCake.h"
#include "Scripts/Game/race/CountMessageDialog.h"
#include "Scripts/Game/race/FeaturedPartSelector.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/camera/LevelCameraRoute.h"
#include "Content/Manifest/levels/CakeRace.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/RaceHud.h"

#include <cmath>
#include <ctime>
#include <set>

namespace game_cake_race_startup_tests
{
using namespace MachineTesting;

namespace
{
namespace Race = Manifest::CakeRace;
using Cobblecart::CakeRaceMode;
using Cobblecart::CakeRaceRecord;
using ZizavEngine::Vector3;

// The first test writes this id second in the rotation value, as `other-track,meadow-sprint`, so
// its slot number is 1. The checks on the stored bests rely on that place: key 0 must stay absent
// and key 1 must hold the record. Moving the id within the value moves the slot as well.
constexpr const char* kTrackId = "meadow-sprint";

// The race's codes as the channel delivers them; static data, seen by the collector.
int g_ClockStarts = 0;
int g_Finishes = 0;
// A plain function rather than a capturing lambda, because the channel removes a listener by the
// target and function it was added with; both calls here pass null and this address. Codes other
// than the two below are ignored. The counters are zeroed in the same step that adds the listener,
// so earlier races do not show in them.
void CountRaceEvent(System::Object*, const Cobblecart::CakeRaceEvent& event)
{
    if (event.code == Cobblecart::kRaceClockStarted)
        ++g_ClockStarts;
    if (event.code == Cobblecart::kRaceFinished)
        ++g_Finishes;
}

// Each text gets a child object of its own, so several texts can hang under one parent and a
// badge, a display or a dialog can be put together in a few lines. The component is returned
// rather than the object, since the tests assign it to fields and read it back through `TextOf`.
ZizavEngine::TextMesh* AddText(ZizavEngine::GameObject* parent, const char* name)
{
    auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
    object->get_transform()->SetParent(parent->get_transform());
    return Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(object);
}

// A null mesh, a mesh whose text was never set and a mesh with an empty text all read as an empty
// string. An expectation of an empty string therefore says that nothing is shown, without telling
// these cases apart; a test that needs the mesh itself has to check it separately.
std::string TextOf(ZizavEngine::TextMesh* mesh)
{
    System::String* text = mesh != nullptr ? mesh->get_text() : nullptr;
    return text != nullptr ? text->ToUtf8() : std::string();
}

// The backend of the lobby: it keeps what was asked, and the test answers for it.
class FakeRaceBackend : public Cobblecart::CakeRaceBackend
{
public:
    // Calls are appended in order and never merged, so the length of the list is the number of
    // saves made. The lobby test uses this to see one save for each rotation slot when a new
    // season clears the bests.
    void SaveUserData(const std::string& key, const std::string& text) override { saved.emplace_back(key, text); }
    // The request is dropped with its handler, so whoever asked for user data through this fake
    // stays in its waiting state. That is why the tear-down clears the featured part selector's
    // running request; `SeedBackend` overrides this method where an answer is wanted.
    void RequestUserData(const std::string&, System::Object*, TextHandler) override {}
    void SubmitScore(std::int32_t league, std::int32_t score) override { submitted.emplace_back(league, score); }
    // The count grows with each request but the last handler alone is kept, and the target object
    // is not kept at all. A test that answers has to pass the lobby itself as the handler's first
    // argument. Nothing is answered from inside the call, so the state between request and answer
    // can be examined.
    void RequestSeason(System::Object*, TextHandler handler) override
    {
        ++seasonRequests;
        seasonHandler = handler;
    }
    // The leagues asked for are appended, so comparing the whole list shows both which league was
    // asked for and that it happened once. The handler waits until the test calls it.
    void RequestSeasonRewards(std::int32_t league, System::Object*, RewardsHandler handler) override
    {
        rewardLeagues.push_back(league);
        rewardsHandler = handler;
    }
    // The three numbers replace those of an earlier request instead of being appended. The list is
    // empty until the first request, so a size of 3 proves that one came, and index 0 is then the
    // number of the track within the rotation.
    void RequestOpponent(std::int32_t track, std::int32_t level, std::int32_t balance, System::Object*, TextHandler handler) override
    {
        opponentAsked = {track, level, balance};
        opponentHandler = handler;
    }
    void RequestNamedValues(System::Object*, NamedValuesHandler handler) override { namedValuesHandler = handler; }

    std::vector<std::pair<std::string, std::string>> saved;
    std::vector<std::pair<int, int>> submitted;
    int seasonRequests = 0;
    TextHandler seasonHandler = nullptr;
    std::vector<int> rewardLeagues;
    RewardsHandler rewardsHandler = nullptr;
    TextHandler opponentHandler = nullptr;
    std::vector<int> opponentAsked;
    NamedValuesHandler namedValuesHandler = nullptr;
};

// A cake's own listeners and the channel's cake announcements; static data, seen by the collector.
int g_CakeListenerCalls = 0;
int g_CakeAnnouncements = 0;
// Bound to a single cake's own event, while the function below listens on the shared channel.
// Separate counters show that one taking reaches both audiences, and that a refused taking reaches
// neither.
void CountCakeListener(System::Object*)
{
    ++g_CakeListenerCalls;
}
void CountCakeAnnouncement(System::Object*, const Cobblecart::CakeCollectedEvent&)
{
    ++g_CakeAnnouncements;
}

class GameCakeRaceStartup : public MachineStartup
{
protected:
    // The race keeps its track, records, backend and mode selector in static state that outlives a
    // test, so all of it is put back here. The fake backends are locals of the test bodies and are
    // already destroyed when this runs, hence the current backend is set to null. The work runs
    // inside a step of the harness, like the tests' own changes to the game.
    void TearDown() override
    {
        ASSERT_TRUE(s_Harness->Step([] {
            // The null target and the function have to match the pair that the first test added.
            // The tear-down runs after each test of the fixture, including those that never added
            // the listener.
            Cobblecart::TypedEvent<Cobblecart::CakeRaceEvent>::RemoveListener(nullptr, &CountRaceEvent);
            CakeRaceMode::SetCurrentInfo(nullptr);
            CakeRaceMode::SetOpponentRecord(nullptr);
            CakeRaceMode::SetCurrentRecord(nullptr);
            Cobblecart::BackendClient::get_Instance().ClearPlayer();
            Cobblecart::CakeRaceBackend::set_Current(nullptr);
            // The fakes never answer the featured part's seed: the next backend is asked afresh.
            if (auto* selector = Cobblecart::GenericSingleton<Cobblecart::FeaturedPartSelector>::GetStoredInstance())
                selector->ClearRequestRunning();
            // Launching from the lobby leaves this selector at 1, as the lobby test confirms. Left
            // there, the next test that opens an ordinary level would not start from the plain
            // mode that it expects.
            Cobblecart::LevelManager::set_GameModeSelector(0);
            // A test that never called `UseTrack` leaves the saved list null, and its catalogue is
            // then not touched. The catalogue itself can be null too, when no level flow exists.
            if (Cobblecart::LevelCatalog* catalog = Catalog(); catalog != nullptr && s_SavedCustomLevels != nullptr)
            {
                catalog->customLevels = s_SavedCustomLevels;
                catalog->cakeRaceTracks = s_SavedTracks;
            }
            // Cleared after the restore, so the tear-down of a later test that does not use
            // `UseTrack` cannot write these lists into the catalogue a second time.
            s_SavedCustomLevels = nullptr;
            s_SavedTracks = nullptr;
        }));
    }

    // The flow is looked up on each call rather than cached, and null is returned while there is
    // none. Callers check the result before they read the tables.
    static Cobblecart::LevelCatalog* Catalog()
    {
        Cobblecart::LevelFlowManager* flow = episodesuite::Flow();
        return flow != nullptr ? flow->get_LevelData() : nullptr;
    }

    // The track in the catalogue's race table, raced on a custom level of its name built like
    // the episode's first level; the test's tear-down puts the catalogue back.
    static void UseTrack(Cobblecart::CakeRaceInfo* track)
    {
        // A failed assertion here leaves this helper alone, not the step that called it.
        // `UseTrack` has to be called inside a step and with the episode's first level present,
        // since the play data of the custom level comes from there.
        Cobblecart::LevelCatalog* catalog = Catalog();
        ASSERT_NE(nullptr, catalog);
        Cobblecart::LevelRecord* first = (*(*catalog->episodes)[0]->levels)[0];
        auto* record = plat::do2rur::New<Cobblecart::LevelRecord>();
        // The custom level carries the track's own name, which is what ties the two together: the
        // race loads a level by this key and looks among the tracks for those of the same name.
        // The title, play data and time limit come from the episode's first level, so the machine
        // stands on known ground.
        record->name = track->Name;
        record->title = first->title;
        record->TakePlayFrom(*first);
        record->timeLimit = first->timeLimit;
        // The original lists are saved before anything is replaced, and the replacements are new
        // objects rather than edits of the old ones, so putting back two pointers is the whole
        // restore. One call per test is the rule: a second would save the first call's
        // replacements as if they were the originals.
        s_SavedCustomLevels = catalog->customLevels;
        s_SavedTracks = catalog->cakeRaceTracks;
        catalog->customLevels = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(1);
        (*catalog->customLevels)[0] = record;
        // The set holds this one track at first. A test that needs more gives this same set a
        // longer array afterwards, as the grid test does; the original set stays as it was and
        // comes back in the tear-down.
        auto* set = plat::do2rur::New<Cobblecart::CakeRaceTrackSet>();
        set->Tracks = plat::do2rur::NewArray<Cobblecart::CakeRaceInfo*>(1);
        (*set->Tracks)[0] = track;
        catalog->cakeRaceTracks = set;
    }
    // The prefix marks the level as a custom race track. For a level called `L` the key is the
    // prefix followed by `L`, and the lobby test expects exactly this joined text as the name of
    // the level being played.
    static System::String* RaceLevelKey(const std::string& level) { return System::String::New((std::string(Race::kCustomTrackPrefix) + level).c_str()); }

    static inline plat::do2rur::Array<Cobblecart::LevelRecord*>* s_SavedCustomLevels = nullptr;
    static inline Cobblecart::CakeRaceTrackSet* s_SavedTracks = nullptr;

    // The data set's cake: a prefab among the resources, which never wakes (the track's cakes
    // are numbered from 0).
    static ZizavEngine::GameObject* CakePrefab()
    {
        // The cast gives null if the resource is not a game object. The prefab is stored in the
        // track's locations as it is, and the cakes a race shows are the ones it makes at those
        // locations.
        return plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(Race::kCakeResource)));
    }

    // Builds one entry of a track's cake list. The rotation is the identity quaternion, with w at
    // 1 and the other parts at 0; leaving all four at 0 would be no rotation at all.
    static Cobblecart::ObjectLocation* At(ZizavEngine::GameObject* prefab, Vector3 position)
    {
        auto* location = plat::do2rur::New<Cobblecart::ObjectLocation>();
        location->position = position;
        location->rotation = ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f};
        location->m_prefab = prefab;
        return location;
    }
};

// The longer tests' phases, each a check of its own.
struct GameCakeRaceStartupPhases : GameCakeRaceStartup
{
    // The track is the rotation's second: its best is the record driven.
    static void CheckTheSecondTrackKeepsTheRecordAsItsBestAndTheClockStops(CakeRaceMode* mode, CakeRaceRecord* record)
    {
        // All slot keys were deleted before the race, and slot 0 belongs to `other-track`, which
        // nobody raced. A key there would mean the best was filed by something other than the
        // track's place in the rotation.
        EXPECT_FALSE(Cobblecart::GameProgress::HasKey(CakeRaceMode::BestRecordKey(0)));
        ASSERT_TRUE(Cobblecart::GameProgress::HasKey(CakeRaceMode::BestRecordKey(1)));
        EXPECT_EQ(record->ToText(), Cobblecart::GameProgress::GetString(CakeRaceMode::BestRecordKey(1), ""));
        // With the other slots empty, the sum over all bests is this one race's score. The
        // equality holds because of the deletion at the start of the test and would fail if a best
        // from an earlier race had been left in place.
        EXPECT_EQ(mode->get_Score(), CakeRaceMode::SumOfBests());
        // The clock stops with the race.
        const float stopped = mode->get_TimeLeft();
        // Ten more frames pass with the race over. The value before and after is compared, not a
        // fixed time, since the moment of the finish depends on the drive.
        ASSERT_TRUE(s_Harness->Frames(10));
        EXPECT_FLOAT_EQ(stopped, mode->get_TimeLeft());
    }

    // The results: after the characters' reactions the scores and names show, the balance marker
    // leans toward the player by how far the opponent fell short, and the panel slides home.
    static void CheckTheResultsShowTheScoresAndLeanTheBalanceTowardTheWinner(CakeRaceMode* mode)
    {
        Cobblecart::CakeRaceResults* results = nullptr;
        ZizavEngine::TextMesh* shownScore = nullptr;
        ZizavEngine::TextMesh* shownRival = nullptr;
        ZizavEngine::TextMesh* shownPlayer = nullptr;
        ZizavEngine::Transform* marker = nullptr;
        ZizavEngine::Transform* panel = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            // The results panel is put together by hand from the fields the checks below read.
            // Everything is assigned in the same step that adds the component, so no frame runs
            // with the fields half filled.
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("RaceResults"));
            // The lambda is called on the spot, so `place` is the transform it returns and not the
            // function. The panel starts at height 0, which is its home; the checks below measure
            // the slide against that.
            auto* place = [&](const char* name, float x) {
                auto* child = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
                child->get_transform()->SetParent(object->get_transform());
                child->get_transform()->set_position(Vector3 {x, 0.0f, 0.0f});
                return child->get_transform();
            }("Panel", 0.0f);
            panel = place;
            results = Cobblecart::AddComponentTo<Cobblecart::CakeRaceResults>(object);
            results->panel = panel;
            results->playerScoreTexts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
            (*results->playerScoreTexts)[0] = shownScore = AddText(object, "PlayerScore");
            results->opponentNameTexts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
            (*results->opponentNameTexts)[0] = shownRival = AddText(object, "RivalName");
            results->playerNameTexts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
            (*results->playerNameTexts)[0] = shownPlayer = AddText(object, "PlayerName");
            auto* third = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Judge"));
            results->thirdCharacter = Cobblecart::AddComponentTo<Cobblecart::SkeletonAnimation>(third);
            results->thirdWin = System::String::New("cheer");
            // The anchors stand at x 4 and x -2, so their middle is 1 and half their distance is
            // 3. The expected position of the balance marker further down uses these two numbers
            // and has to change with the anchors.
            auto* anchorA = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("AnchorA"));
            anchorA->get_transform()->set_position(Vector3 {4.0f, 0.0f, 0.0f});
            auto* anchorB = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("AnchorB"));
            anchorB->get_transform()->set_position(Vector3 {-2.0f, 0.0f, 0.0f});
            auto* balance = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Balance"));
            marker = balance->get_transform();
            results->anchorA = anchorA->get_transform();
            results->anchorB = anchorB->get_transform();
            results->balanceMarker = marker;
        }));
        ASSERT_TRUE(s_Harness->Frames(2));
        EXPECT_EQ(mode, results->get_Mode());
        EXPECT_TRUE(results->get_Won());
        // The panel waits 10 below its home height of 0 and the score text is still empty. This
        // catches the state before the sequence has shown anything, so the final values below are
        // known to have been brought about by the sequence.
        EXPECT_FLOAT_EQ(-10.0f, panel->get_localPosition().y);
        EXPECT_EQ("", TextOf(shownScore));
        // The sequence is stepped a frame at a time up to 2000 frames. Leaving the loop proves
        // nothing by itself, as it also ends on the bound; the equality after it separates a
        // finished sequence from one that got stuck.
        for (int frame = 0; frame < 2000 && results->get_Step() < Cobblecart::CakeRaceResults::kStepDone; ++frame)
            ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_EQ(Cobblecart::CakeRaceResults::kStepDone, results->get_Step());
        EXPECT_EQ(std::to_string(mode->get_Score()), TextOf(shownScore));
        EXPECT_EQ("Rival", TextOf(shownRival));
        // Known to the backend but not signed in with the social login: the fixed word.
        EXPECT_EQ(Race::kSignedOutName, TextOf(shownPlayer));
        EXPECT_FLOAT_EQ(0.0f, panel->get_localPosition().y);
        // Both scores are turned to floating point first, because an integer division would give 0
        // for any opponent score below the player's and the lean would always be full. The player
        // has won at this point, so the divisor is above the opponent's score.
        const float lean = 1.0f - static_cast<float>(mode->get_OpponentScore()) / static_cast<float>(mode->get_Score());
        // The marker moves from the middle of the anchors, x 1, toward the anchor at x 4 by the
        // lean. If the opponent had half of the player's score, the lean would be 1 - 0.5 = 0.5
        // and the marker would stand at 1 + 3 * 0.5 = 2.5; equal scores would leave it at 1.
        EXPECT_NEAR(1.0f + 3.0f * lean, marker->get_position().x, 1e-4f);
        // The results hear the characters' events while switched on, and only then.
        ASSERT_TRUE(s_Harness->Step([&] {
            // The counts are read directly after each switch, within one step, so subscribing and
            // unsubscribing must happen during `SetActive` itself and not on a later frame. A
            // count of 2 at the end would mean that switching on adds a handler without the
            // matching removal.
            EXPECT_EQ(1, results->thirdCharacter->get_EventHandlerCount());
            results->get_gameObject()->SetActive(false);
            EXPECT_EQ(0, results->thirdCharacter->get_EventHandlerCount());
            results->get_gameObject()->SetActive(true);
            EXPECT_EQ(1, results->thirdCharacter->get_EventHandlerCount());
        }));
    }

    static void CheckBothCakesCountInTheRecordAndTheScore(CakeRaceMode* mode, CakeRaceRecord* record, ZizavEngine::TextMesh* playerScore, Cobblecart::RaceBadge* player)
    {
        EXPECT_EQ(2, mode->get_CollectedCount());
        EXPECT_EQ(2, record->GetCollectedCount());
        EXPECT_EQ(2, record->GetEntryCount());
        // Entries are the time left in hundredths of a second, by the number of the cake. The
        // clock counts down, so the cake taken first has the larger entry. The limit of 30 s is
        // 3000, and the cakes came within reach after the clock had started, so the first entry
        // lies below it.
        const int first = record->GetEntry(0);
        const int second = record->GetEntry(1);
        EXPECT_GT(first, second);
        EXPECT_LT(first, 3000);
        // Each entry is scored by itself and the results are added up, using the level kept in the
        // record. The expected sum is computed from the entries because the exact times vary with
        // the drive; a fixed number would tie the test to one run of the physics.
        EXPECT_EQ(CakeRaceRecord::EntryScore(false, first, record->level, false) + CakeRaceRecord::EntryScore(false, second, record->level, false), mode->get_Score());
        EXPECT_EQ(std::to_string(mode->get_Score()), TextOf(playerScore));
        EXPECT_EQ(2, player->get_StarsLit());
        // The record is written to text and read back before the name is taken. The player was set
        // as `Racer|device-1`, and the part before the bar is the display name, so the check
        // covers both the round trip and the split.
        EXPECT_EQ("Racer", CakeRaceRecord::FromText(record->ToText())->GetDisplayName());
    }
};

TEST_F(GameCakeRaceStartup, TheMachineTakesTheTrackCakesOnTheRaceClockAndTheWonRaceIsKeptAsTheSlotsBest)
{
    // Each part is given as column, row and type. Two frame boxes lie side by side in row 1, the
    // core sits above the left one and a motor wheel hangs below each. The wheels are fetched from
    // (0, 0) and (1, 0) below, and the right frame box at (1, 1) later serves as the machine's
    // front.
    Cobblecart::ContraptionController* machine =
        Build({{0, 1, PartTypes::kFrameBox}, {1, 1, PartTypes::kFrameBox}, {0, 2, PartTypes::kCore}, {0, 0, PartTypes::kMotorWheel}, {1, 0, PartTypes::kMotorWheel}});
    ASSERT_NE(nullptr, machine);
    auto* back = plat::do2rur::As<Cobblecart::MotorWheel>(machine->FindPartAt(0, 0));
    auto* front = plat::do2rur::As<Cobblecart::MotorWheel>(machine->FindPartAt(1, 0));
    ASSERT_NE(nullptr, back);
    ASSERT_NE(nullptr, front);

    CakeRaceMode* mode = nullptr;
    int winsBefore = 0;
    float startX = 0.0f;
    Cobblecart::RaceBadge* player = nullptr;
    Cobblecart::RaceBadge* rival = nullptr;
    Cobblecart::CakeRaceHud* hud = nullptr;
    ZizavEngine::TextMesh* clock = nullptr;
    ZizavEngine::TextMesh* playerScore = nullptr;
    ZizavEngine::TextMesh* rivalScore = nullptr;
    ZizavEngine::TextMesh* rivalName = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        g_ClockStarts = g_Finishes = 0;
        Cobblecart::TypedEvent<Cobblecart::CakeRaceEvent>::AddListener(nullptr, &CountRaceEvent);
        // Progress is stored outside the race and may hold bests from earlier. The end of the test
        // counts on exactly one slot being filled, so each slot is emptied first.
        for (int slot = 0; slot < Race::kRotationSlots; ++slot)
            Cobblecart::GameProgress::DeleteKey(CakeRaceMode::BestRecordKey(slot));
        Cobblecart::GameProgress::DeleteKey(Race::kSeasonIdKey);
        // The number of wins is read rather than set to zero, and the test later expects it to
        // have grown by one. That keeps the check independent of whatever the stored progress
        // held.
        winsBefore = Cobblecart::GameProgress::GetInt(Race::kTotalWinsKey, 0);
        // Row `0` of the rotation table lists track ids separated by commas, and the place of an
        // id in the list is its slot. `BuildTrackLists` has to follow this write, since the slot
        // of the finished race is found from the lists it makes.
        Cobblecart::GameDataTable::SetValue(Race::kRotationTable, "0", std::string("other-track,") + kTrackId);
        // The hub keeps the lists it read last; read this rotation whatever ran before.
        Cobblecart::CakeRaceHub::BuildTrackLists();
        Cobblecart::BackendClient::get_Instance().SetPlayer("Racer|device-1");

        // Two cakes far ahead of the machine (brought onto its road once the clock runs), and an
        // opponent of the player's level who took the first with 29.9 s left.
        const Vector3 start = back->Position();
        // Kept for the failure message alone: next to the final position it tells whether the
        // machine stood still, rolled back or drove past the cakes.
        startX = start.x;
        ZizavEngine::GameObject* prefab = CakePrefab();
        auto* track = plat::do2rur::New<Cobblecart::CakeRaceInfo>(System::String::New("meadow"), 0);
        track->TrackId = System::String::New(kTrackId);
        // Given in whole seconds, unlike the entries of a record. 30 here corresponds to an entry
        // of 3000.
        track->TimeLimit = 30;
        track->m_cakeLocations = plat::do2rur::NewArray<Cobblecart::ObjectLocation*>(2);
        (*track->m_cakeLocations)[0] = At(prefab, Vector3 {start.x + 30.0f, start.y + 1.0f, 0.0f});
        (*track->m_cakeLocations)[1] = At(prefab, Vector3 {start.x + 32.0f, start.y + 1.0f, 0.0f});
        CakeRaceMode::SetCurrentInfo(track);
        auto* opponent = plat::do2rur::New<CakeRaceRecord>(System::String::New(kTrackId), System::String::New("Rival|x"), 1, false);
        // 2990 hundredths is 29.90 s left, a tenth of a second into the race. The credit falls due
        // almost at once after the clock starts, well before a finish by the player, so the
        // opponent's score is already there to be compared at the end.
        opponent->SetEntry(0, 2990);
        CakeRaceMode::SetOpponentRecord(opponent);

        // The track and the opponent are set before the mode is made and initialised, because the
        // mode builds its two cakes from the current track. The level already exists here, so the
        // mode is installed on it and `OnInitialized` is called by hand.
        mode = plat::do2rur::New<CakeRaceMode>(m_Level);
        Cobblecart::GameMode::InstallOn(m_Level, mode);
        mode->OnInitialized();

        // The race's display: the clock and its shadow, and the two badges.
        auto* display = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("RaceDisplay"));
        // The order is fixed: index 0 is the player's badge and index 1 the opponent's. The
        // display fills them by position, so swapping them would put the rival's name and score on
        // the player's side.
        auto* badgeObjects = plat::do2rur::NewArray<Cobblecart::RaceBadge*>(2);
        for (int i = 0; i < 2; ++i)
        {
            auto* badgeObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(i == 0 ? "PlayerBadge" : "RivalBadge"));
            badgeObject->get_transform()->SetParent(display->get_transform());
            auto* badge = Cobblecart::AddComponentTo<Cobblecart::RaceBadge>(badgeObject);
            badge->scoreTexts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
            (*badge->scoreTexts)[0] = AddText(badgeObject, "Score");
            badge->nameTexts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
            (*badge->nameTexts)[0] = AddText(badgeObject, "Name");
            (*badgeObjects)[i] = badge;
        }
        player = (*badgeObjects)[0];
        rival = (*badgeObjects)[1];
        playerScore = (*player->scoreTexts)[0];
        rivalScore = (*rival->scoreTexts)[0];
        rivalName = (*rival->nameTexts)[0];
        // The display component goes on the parent of both badges and gets its fields in the same
        // step. It is not handed the mode; the check two frames later shows that it found the
        // installed one by itself.
        hud = Cobblecart::AddComponentTo<Cobblecart::CakeRaceHud>(display);
        hud->badges = badgeObjects;
        hud->clockTexts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(2);
        (*hud->clockTexts)[0] = clock = AddText(display, "Clock");
        (*hud->clockTexts)[1] = AddText(display, "ClockShadow");
    }));
    ASSERT_NE(nullptr, mode);
    ASSERT_EQ(2, mode->get_CakeCount());
    // The cakes are the data set's drawn ones, shown until taken.
    for (int i = 0; i < 2; ++i)
    {
        // The index equals the place in the track's list. This depends on the prefab not being
        // counted as a live cake, as the count starts from 0 for the first cake of the track.
        EXPECT_EQ(i, mode->GetCake(i)->get_Index());
        auto* picture = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(mode->GetCake(i)->get_gameObject());
        ASSERT_NE(nullptr, picture);
        EXPECT_TRUE(picture->get_enabled());
    }
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(mode, hud->get_Mode());
    EXPECT_EQ("Rival", TextOf(rivalName));
    EXPECT_EQ("0", TextOf(playerScore));

    // The run starts the race: the clock stands at the limit until the machine moves.
    ASSERT_TRUE(Run());
    // Twenty frames pass in the running state with the motors still off. An active race and a
    // started clock are two separate conditions, and this is the span in which the first holds and
    // the second does not.
    ASSERT_TRUE(s_Harness->Frames(20));
    EXPECT_TRUE(mode->get_RaceActive());
    ASSERT_NE(nullptr, CakeRaceMode::GetCurrentRecord());
    EXPECT_FALSE(mode->get_ClockStarted());
    EXPECT_FLOAT_EQ(30.0f, mode->get_TimeLeft());
    // The clock reads minutes, then seconds and hundredths, so 30 seconds show as `0:30.00`. The
    // text is checked along with the number, because a clock that had not been refreshed could
    // otherwise go unnoticed.
    EXPECT_EQ("0:30.00", TextOf(clock));
    EXPECT_EQ("0", TextOf(rivalScore));
    EXPECT_EQ(0, g_ClockStarts);

    ASSERT_TRUE(s_Harness->Step([&] {
        // Switching on both wheels is what sets the machine in motion, and the motion is what
        // starts the clock. The two calls share a step, so the wheels begin together.
        back->Activate();
        front->Activate();
    }));
    // The frame at which the machine counts as moving depends on the physics, so the loop polls
    // with a bound of 1200 frames. The assertion after it reports a machine that never set off,
    // instead of letting the test hang.
    for (int frame = 0; frame < 1200 && !mode->get_ClockStarted(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(mode->get_ClockStarted());
    EXPECT_EQ(1, g_ClockStarts);
    EXPECT_EQ(0, mode->get_CollectedCount());
    // The clock runs from the frame after its start.
    for (int frame = 0; frame < 10 && mode->get_TimeLeft() >= 30.0f; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_LT(mode->get_TimeLeft(), 30.0f);
    // The cakes wait on the road just ahead of the machine's front, the first one nearer.
    Cobblecart::BasePart* nose = machine->FindPartAt(1, 1);
    ASSERT_NE(nullptr, nose);
    ASSERT_TRUE(s_Harness->Step([&] {
        // The cakes are placed relative to the front box at its present position, since the
        // machine has already rolled by an unknown distance. They land 1.2 and 1.8 ahead of its
        // centre and at its height, so the drive meets cake 0 first and cake 1 second, which gives
        // the order of the entries checked later.
        const Vector3 at = nose->Position();
        for (int i = 0; i < 2; ++i)
            mode->GetCake(i)->get_transform()->set_position(Vector3 {at.x + 1.2f + 0.6f * static_cast<float>(i), at.y, 0.0f});
    }));
    // A race ends when the last cake is taken or when the time is up, and this loop stops for
    // either. The check that follows on the two collected cakes tells which it was; the message of
    // the assertion covers the case where neither came within the bound.
    for (int frame = 0; frame < 1200 && mode->get_RaceActive(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_FALSE(mode->get_RaceActive()) << "the machine took " << mode->get_CollectedCount() << " of the cakes, at x " << back->Position().x << " y " << back->Position().y << " from " << startX;
    EXPECT_EQ(1, g_Finishes);
    Cobblecart::ExperienceMeter* meter = Cobblecart::ExperienceMeter::get_Instance();
    ASSERT_NE(nullptr, meter);
    EXPECT_TRUE(meter->get_Flag()) << "the race's experience is not marked on its way";

    // Both cakes were driven into; the last one finished the race with its own entry.
    CakeRaceRecord* record = CakeRaceMode::GetCurrentRecord();
    // A failed `ASSERT` inside a helper returns from the helper alone. The wrapper turns that into
    // an end of this test, so the later phases do not run on a state that the earlier one found
    // wrong.
    ASSERT_NO_FATAL_FAILURE(GameCakeRaceStartupPhases::CheckBothCakesCountInTheRecordAndTheScore(mode, record, playerScore, player));

    // The opponent's cake was credited as the clock passed 29.9 s; the player won.
    EXPECT_EQ(CakeRaceRecord::EntryScore(false, 2990, 1, false), mode->get_OpponentScore());
    EXPECT_EQ(std::to_string(mode->get_OpponentScore()), TextOf(rivalScore));
    EXPECT_EQ(1, rival->get_StarsLit());
    EXPECT_TRUE(mode->IsWinning());
    EXPECT_NE(-1, CakeRaceMode::GetLastReward());
    EXPECT_EQ(winsBefore + 1, Cobblecart::GameProgress::GetInt(Race::kTotalWinsKey, 0));

    ASSERT_NO_FATAL_FAILURE(GameCakeRaceStartupPhases::CheckTheSecondTrackKeepsTheRecordAsItsBestAndTheClockStops(mode, record));

    ASSERT_NO_FATAL_FAILURE(GameCakeRaceStartupPhases::CheckTheResultsShowTheScoresAndLeanTheBalanceTowardTheWinner(mode));
}

// In a level of the standard mode the results only hide their panel: no step of their sequence
// runs, however long the level plays.
TEST_F(GameCakeRaceStartup, OutsideTheRaceModeTheResultsHideTheirPanelAndStartNoSequence)
{
    ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness));
    Cobblecart::CakeRaceResults* results = nullptr;
    ZizavEngine::Transform* panel = nullptr;
    ZizavEngine::TextMesh* title = nullptr;
    ZizavEngine::GameObject* lost = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::LevelManager* level = Cobblecart::LevelManager::Current();
        ASSERT_NE(nullptr, level);
        // This confirms the precondition of the test: the level runs in some mode, but not the
        // race's. A selector left over from a race would make the expectations below meaningless.
        ASSERT_EQ(nullptr, plat::do2rur::As<CakeRaceMode>(level->get_GameMode()));
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("RaceResults"));
        auto* plate = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Panel"));
        panel = plate->get_transform();
        panel->SetParent(object->get_transform());
        // The starting height is 1 rather than 0, so that the distance by which the panel is
        // hidden can be told from a fixed target height. The expected height after hiding is 1 -
        // 10 = -9, where the first test saw 0 - 10 = -10.
        panel->set_localPosition(Vector3 {0.0f, 1.0f, 0.0f});
        lost = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Lost"));
        results = Cobblecart::AddComponentTo<Cobblecart::CakeRaceResults>(object);
        results->panel = panel;
        results->lostObject = lost;
        results->titleTexts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
        (*results->titleTexts)[0] = title = AddText(object, "Title");
        // A marker text that the results would overwrite if their sequence ran. Together with the
        // object for the lost race, which must stay active, it reveals even a sequence that was
        // started and ended quickly.
        title->set_text(System::String::New("kept"));
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(nullptr, results->get_Mode());
    // The step reads as done straight away, although no sequence was played. Code that waits for
    // the results to finish therefore does not wait for ever in an ordinary level.
    EXPECT_EQ(Cobblecart::CakeRaceResults::kStepDone, results->get_Step());
    EXPECT_FLOAT_EQ(-9.0f, panel->get_localPosition().y);
    // A further 120 frames give a delayed start the chance to show itself. The same three things
    // are then looked at again: the text, the object and the height of the panel.
    ASSERT_TRUE(s_Harness->Frames(120));
    EXPECT_EQ("kept", TextOf(title));
    EXPECT_TRUE(lost->get_activeSelf());
    EXPECT_FLOAT_EQ(-9.0f, panel->get_localPosition().y);
    ASSERT_TRUE(s_Harness->Step([&] { results->get_gameObject()->SetActive(false); }));
}

// The test plays the backend's part in stages, answering one request at a time: the season, then
// the rewards, then the opponent. Each answer makes the lobby issue the next request or start the
// level, so the stages depend on one another and cannot be reordered.
TEST_F(GameCakeRaceStartup, TheLobbyBeginsTheSeasonPaysTheLastOneFetchesAnOpponentAndLaunchesTheRaceOnItsLevel)
{
    ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness));
    const std::vector<std::string> levels = Cobblecart::LevelManager::GetLevelNames(0);
    ASSERT_FALSE(levels.empty());
    FakeRaceBackend backend;
    Cobblecart::CakeRaceHub* lobby = nullptr;
    Cobblecart::CakeRaceInfo* track = nullptr;
    int coinsBefore = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        using Cobblecart::GameDataTable;
        using Cobblecart::GameProgress;
        // The backend and the player are in place before the lobby component is added, because the
        // lobby asks for the season within its first frames. Set later, the request would find no
        // backend and the count of 1 below would not be reached.
        Cobblecart::CakeRaceBackend::set_Current(&backend);
        Cobblecart::BackendClient::get_Instance().SetPlayer("Racer|device-1");
        // A player of five wins in league 1 of season 4, with a best in every slot.
        GameProgress::SetInt(Race::kTotalWinsKey, 5);
        GameProgress::SetInt(Race::kSeasonIdKey, 4);
        GameProgress::SetInt(Race::kLeagueKey, 1);
        // The content of these bests does not matter, so an empty record text will do. What is
        // checked later is that the keys are gone. `StoreBest` does not reach the fake's list of
        // saves, or the count after the season change would be twice as large.
        for (int slot = 0; slot < Race::kRotationSlots; ++slot)
            CakeRaceMode::StoreBest(slot, "{}");
        // Seven ids, numbered from 0, so race number 3 leads to `t3`. The one track put in the
        // catalogue further down bears this id; for the other six there is no track to launch.
        GameDataTable::SetValue(Race::kRotationTable, "0", "t0,t1,t2,t3,t4,t5,t6");
        // With the threshold of league 2 lowered to 1, the player qualifies for it when the new
        // season begins. The move from league 1 to league 2 makes the old and new league differ,
        // and so shows which of them the rewards are asked for.
        GameDataTable::SetValue(Race::kLeagueThresholdTable, "2", "1");
        GameDataTable::SetValue(Race::kRankRewardTable, "10", "300");
        GameDataTable::SetValue(Race::kCrateTable, "1", "2");
        // Taken before the reward is paid, since the stored total may already contain coins. The
        // later check expects this value plus 300.
        coinsBefore = GameProgress::GetInt(Race::kCoinsWonKey, 0);

        // The fourth track of the rotation runs on the first level with one cake.
        track = plat::do2rur::New<Cobblecart::CakeRaceInfo>(RaceLevelKey(levels[0]), 0);
        track->TrackId = System::String::New("t3");
        track->TimeLimit = 20;
        track->m_cakeLocations = plat::do2rur::NewArray<Cobblecart::ObjectLocation*>(1);
        (*track->m_cakeLocations)[0] = At(CakePrefab(), Vector3 {6.0f, 1.0f, 0.0f});
        // The text form of a record: the track, the player, the level and the entries by number of
        // the cake, all values written as strings. The entry 1500 means 15.00 s left of the 20 s
        // limit. The backend's answer in this test uses the same form.
        track->RecordText = System::String::New("{\"track\":\"t3\",\"player\":\"x\",\"level\":\"1\",\"featured\":\"0\",\"entries\":{\"0\":\"1500\"}}");
        UseTrack(track);

        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("RaceLobby"));
        lobby = Cobblecart::AddComponentTo<Cobblecart::CakeRaceHub>(object);
        lobby->daysLeftTexts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
        (*lobby->daysLeftTexts)[0] = AddText(object, "DaysLeft");
        // The markers are numbered from 0 and the leagues from 1, so league 1 shows marker 0 and
        // league 2 shows marker 1. One marker is made for each league, so that the lobby finds an
        // object at any index it switches.
        lobby->leagueMarkers = plat::do2rur::NewArray<ZizavEngine::GameObject*>(Cobblecart::CakeRaceHub::kLeagueCount);
        for (int i = 0; i < Cobblecart::CakeRaceHub::kLeagueCount; ++i)
            (*lobby->leagueMarkers)[i] = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("LeagueMarker"));
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(Cobblecart::CakeRaceHub::get_LobbyActive());
    ASSERT_EQ(1, backend.seasonRequests);
    EXPECT_TRUE((*lobby->leagueMarkers)[0]->get_activeSelf());
    EXPECT_FALSE((*lobby->leagueMarkers)[1]->get_activeSelf());
    // The number of days depends on the clock at the time of the run, so the fixed part of the
    // text is looked for instead of the whole.
    EXPECT_NE(std::string::npos, TextOf((*lobby->daysLeftTexts)[0]).find("days left"));

    // Season 5 has begun: the bests are cleared here and on the backend, the league follows the
    // player's level, and the rank of the season that ended pays its coins and crate.
    ASSERT_TRUE(s_Harness->Step([&] {
        const std::string season = "5";
        // The answer is passed as a pointer to a string that lives as long as this step. The
        // stored season is 4, so 5 counts as a new one; the same number again would not show the
        // clearing that is checked below.
        backend.seasonHandler(lobby, &season);
    }));
    EXPECT_EQ(5, Cobblecart::CakeRaceHub::GetStoredSeasonId());
    for (int slot = 0; slot < Race::kRotationSlots; ++slot)
        EXPECT_FALSE(Cobblecart::GameProgress::HasKey(CakeRaceMode::BestRecordKey(slot))) << slot;
    // The list was empty when the backend was installed, so this equality says that one save went
    // out for each slot and that nothing else was saved on the way.
    EXPECT_EQ(static_cast<std::size_t>(Race::kRotationSlots), backend.saved.size());
    EXPECT_EQ(2, Cobblecart::CakeRaceHub::GetStoredLeague());
    EXPECT_TRUE(lobby->get_RewardsPending());
    EXPECT_TRUE((*lobby->leagueMarkers)[1]->get_activeSelf());
    // The rewards are asked of the backend for the league the season was raced in.
    ASSERT_EQ(std::vector<int>({1}), backend.rewardLeagues);
    EXPECT_EQ(1, lobby->get_RewardLeague());
    ASSERT_NE(nullptr, backend.rewardsHandler);
    // The two numbers of the answer are resolved through the tables filled above. For this call of
    // 1 and 1 the lobby reports 300 coins and crate 2 and stores 2 as the best rank. The pending
    // flag falls with the answer, so it can be used to tell whether rewards are still awaited.
    ASSERT_TRUE(s_Harness->Step([&] { backend.rewardsHandler(lobby, false, 1, 1); }));
    EXPECT_FALSE(lobby->get_RewardsPending());
    EXPECT_EQ(300, lobby->get_LastCoinReward());
    EXPECT_EQ(2, lobby->get_LastCrateReward());
    EXPECT_EQ(coinsBefore + 300, Cobblecart::GameProgress::GetInt(Race::kCoinsWonKey, 0));
    EXPECT_EQ(2, Cobblecart::GameProgress::GetInt(Race::kBestRankKey, 0));

    // The fourth race of the season offers the fourth track; the backend's opponent is raced.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The race number counts from 0, so 3 is the fourth race. `Refresh` then offers the track
        // at that index and, as the player with five wins is no newcomer, turns to the backend for
        // the opponent.
        Cobblecart::CakeRaceHub::set_RaceNumber(3);
        lobby->Refresh();
    }));
    // The size is asserted before the elements are read, as the list is empty while no request has
    // been made. Index 0 must match the offered track, since the opponent's record is of use only
    // on the track where it was driven.
    ASSERT_EQ(3u, backend.opponentAsked.size());
    EXPECT_EQ(3, backend.opponentAsked[0]);
    EXPECT_EQ(3, lobby->get_OfferedTrack());
    // The menu takes no press while the opponent is on its way.
    Cobblecart::GuiManager* gui = Cobblecart::GenericSingleton<Cobblecart::GuiManager>::GetInstance();
    ASSERT_NE(nullptr, gui);
    EXPECT_FALSE(gui->get_enabled());
    // The present level is noted before the opponent's answer, because that answer starts the
    // loading. `WaitForBuilding` takes it as the level to leave behind, and without it could not
    // tell the new level from the old one.
    Cobblecart::LevelManager* before = Cobblecart::LevelManager::Current();
    ASSERT_TRUE(s_Harness->Step([&] {
        const std::string opponent = "{\"track\":\"t3\",\"player\":\"Rival|r\",\"level\":\"2\",\"featured\":\"0\",\"entries\":{\"0\":\"1800\"}}";
        backend.opponentHandler(lobby, &opponent);
    }));
    EXPECT_TRUE(gui->get_enabled());
    // Compared by address: the race runs on the very object in the catalogue and not on a copy.
    // The tests count on this when they change a track after handing it over.
    EXPECT_EQ(track, CakeRaceMode::GetCurrentInfo());
    ASSERT_NE(nullptr, CakeRaceMode::GetOpponentRecord());
    EXPECT_EQ("Rival", CakeRaceMode::GetOpponentRecord()->GetDisplayName());
    Cobblecart::LevelManager* level = episodesuite::WaitForBuilding(*s_Harness, before);
    ASSERT_NE(nullptr, level);
    auto* mode = plat::do2rur::As<CakeRaceMode>(level->get_GameMode());
    ASSERT_NE(nullptr, mode) << "the level did not start in the race mode";
    EXPECT_EQ(1, mode->get_CakeCount());
    // Raced on the custom level the track names, chosen through the game-mode selector.
    EXPECT_EQ(Race::kCustomTrackPrefix + levels[0], episodesuite::Flow()->GetCurrentLevelName()->ToUtf8());
    EXPECT_EQ(1, Cobblecart::LevelManager::get_GameModeSelector());
}

// The lobby's play button takes the caption set up for its case: the race table's feature
// switch (nothing asked of the backend), no backend, or the fixed caption while the backend's
// season is asked for.
TEST_F(GameCakeRaceStartup, TheLobbysPlayButtonShowsTheCaptionSetUpForItsCase)
{
    ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness));
    // Each row gives the condition and what must follow from it. The number of season requests is
    // part of the row, because the caption alone would not show whether the lobby turned to the
    // backend.
    struct Case
    {
        const char* feature;
        bool backend;
        const char* caption;
        int seasonRequests;
    };
    // The first row has both the switch and a backend, and still expects no request: the switch
    // wins over the backend. The second row has neither, the third a backend alone. Between them
    // the three rows give the order in which the lobby examines its conditions.
    const Case cases[] = {
        {"true", true, "Feature caption", 0},
        {"", false, "Offline caption", 0},
        {"", true, Race::kLobbyPlayText, 1},
    };
    for (const Case& c : cases)
    {
        // A new backend for each row, so that its count covers this row and no other. It is a
        // local of the loop body, which is why the row ends by taking it out of use as the current
        // backend.
        FakeRaceBackend backend;
        Cobblecart::CakeRaceHub* lobby = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameDataTable::SetValue(Race::kScoreTable, Race::kFeatureKey, c.feature);
            Cobblecart::CakeRaceBackend::set_Current(c.backend ? &backend : nullptr);
            Cobblecart::BackendClient::get_Instance().SetPlayer("Racer|device-1");
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("RaceLobby"));
            lobby = Cobblecart::AddComponentTo<Cobblecart::CakeRaceHub>(object);
            lobby->playButton = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Play"));
            // The button starts switched off, so finding it active afterwards proves that the
            // lobby turned it on. Its caption text hangs beneath it and is filled by the same
            // decision.
            lobby->playButton->SetActive(false);
            lobby->playButtonTexts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
            (*lobby->playButtonTexts)[0] = AddText(lobby->playButton, "Caption");
            // Both captions are given in every row, whichever applies. A wrong choice therefore
            // shows as the wrong text in the failure and not as an empty one.
            lobby->featureCaption = System::String::New("Feature caption");
            lobby->offlineCaption = System::String::New("Offline caption");
        }));
        ASSERT_TRUE(s_Harness->Frames(2));
        EXPECT_TRUE(lobby->playButton->get_activeSelf()) << c.caption;
        EXPECT_EQ(c.caption, TextOf((*lobby->playButtonTexts)[0]));
        EXPECT_EQ(c.seasonRequests, backend.seasonRequests) << c.caption;
        ASSERT_TRUE(s_Harness->Step([&] {
            // The lobby is destroyed and the switch and backend reset before the next row is set
            // up. The frame after this step lets the destruction take effect, so two lobbies do
            // not react to the same backend.
            ZizavEngine::Object::Destroy(lobby->get_gameObject());
            Cobblecart::GameDataTable::SetValue(Race::kScoreTable, Race::kFeatureKey, "");
            Cobblecart::CakeRaceBackend::set_Current(nullptr);
        }));
        ASSERT_TRUE(s_Harness->Frames(1));
    }
}

// No backend is installed here. With no wins the player counts as a newcomer, and the lobby takes
// the opponent from the track's own record instead of asking for one. `Refresh` can therefore
// settle the opponent within the step.
TEST_F(GameCakeRaceStartup, ANewcomerRacesTheTracksOwnRecord)
{
    ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness));
    const std::vector<std::string> levels = Cobblecart::LevelManager::GetLevelNames(0);
    ASSERT_FALSE(levels.empty());
    Cobblecart::LevelManager* before = Cobblecart::LevelManager::Current();
    std::string lastVisit;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetInt(Race::kTotalWinsKey, 0);
        // The last visit to the lobby was 12 and a half hours ago on the shared clock: more than
        // 12 hours, so this one counts as a second visit.
        Cobblecart::ServerClock* shared = Cobblecart::GenericSingleton<Cobblecart::ServerClock>::GetInstance();
        // 12 * 3600 + 1800 = 45000 s before now, against the 43200 s of twelve hours. The half
        // hour on top keeps the visit past the limit even if the clock is read a little
        // differently by the lobby. The shared clock is used when it is alive, because the
        // comparison has to be made on the same clock; otherwise the system time serves.
        lastVisit = std::to_string((Cobblecart::IsAlive(shared) ? shared->GetGameTime() : static_cast<std::int64_t>(std::time(nullptr))) - 12 * 3600 - 1800);
        Cobblecart::GameProgress::SetString(Race::kLastVisitKey, lastVisit);
        // With the count deleted and an earlier visit stored, the expected count is 2: the stored
        // visit stands for the first one. Leaving an old count in place would make the result
        // depend on earlier tests.
        Cobblecart::GameProgress::DeleteKey(Race::kVisitCountKey);
        Cobblecart::GameDataTable::SetValue(Race::kRotationTable, "0", "t0,t1,t2,t3,t4,t5,t6");
        auto* track = plat::do2rur::New<Cobblecart::CakeRaceInfo>(RaceLevelKey(levels[0]), 0);
        track->TrackId = System::String::New("t1");
        track->RecordText = System::String::New("{\"track\":\"t1\",\"player\":\"x\",\"level\":\"9\",\"featured\":\"0\",\"entries\":{\"0\":\"1500\"}}");
        UseTrack(track);
        auto* lobby = Cobblecart::AddComponentTo<Cobblecart::CakeRaceHub>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("RaceLobby")));
        Cobblecart::CakeRaceHub::set_RaceNumber(1);
        // The lists are rebuilt after the rotation and the catalogue have been changed and before
        // `Refresh` looks up the track. Race number 1 picks the second id, `t1`, which is the id
        // of the track installed here.
        Cobblecart::CakeRaceHub::BuildTrackLists();
        lobby->Refresh();
    }));
    // The opponent is already known while the launch is still pending, so both can be seen between
    // this step and the loading of the level. The wait below then follows the launch through to
    // the building state.
    EXPECT_TRUE(Cobblecart::CakeRaceHub::get_OpponentPending());
    EXPECT_EQ(2, Cobblecart::GameProgress::GetInt(Race::kVisitCountKey, 0));
    // The time of the visit has to be replaced as well as counted. If it stayed, the next opening
    // of the lobby would be more than twelve hours after it again and would count once more.
    EXPECT_NE(lastVisit, Cobblecart::GameProgress::GetString(Race::kLastVisitKey, ""));
    CakeRaceRecord* opponent = CakeRaceMode::GetOpponentRecord();
    ASSERT_NE(nullptr, opponent);
    EXPECT_EQ(1500, opponent->GetEntry(0));
    // The record's text names the player `x`, but the opponent carries the built-in id. The lobby
    // marks a record that comes with the track, so it can be told from one of a real player; the
    // entries are left as they were, as the 1500 above shows.
    EXPECT_EQ(Race::kBuiltInOpponentId, opponent->playerId->ToUtf8());
    Cobblecart::LevelManager* level = episodesuite::WaitForBuilding(*s_Harness, before);
    ASSERT_NE(nullptr, level);
    EXPECT_NE(nullptr, plat::do2rur::As<CakeRaceMode>(level->get_GameMode()));
}

// The data set ships a track: the lobby starts it on the level its name keys, with its drawn
// cakes on the way, and the level's stored solution takes every cake and wins the race against
// the track's own record.
TEST_F(GameCakeRaceStartup, TheShippedTrackStartsFromTheLobbyAndItsStoredSolutionTakesEveryCakeAndWins)
{
    ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness));
    Cobblecart::LevelManager* before = Cobblecart::LevelManager::Current();
    Cobblecart::CakeRaceInfo* track = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::LevelCatalog* catalog = Catalog();
        ASSERT_NE(nullptr, catalog);
        ASSERT_NE(nullptr, catalog->cakeRaceTracks) << "the data set ships no race tracks";
        ASSERT_NE(nullptr, catalog->cakeRaceTracks->Tracks);
        // The tracks are searched by id and not by position, so the order of the shipped table
        // does not matter. Null entries and tracks without an id are passed over. The loop has no
        // early end, so if an id occurred twice the later track would be taken.
        for (std::int32_t i = 0; i < catalog->cakeRaceTracks->Tracks->Length(); ++i)
            if (Cobblecart::CakeRaceInfo* info = (*catalog->cakeRaceTracks->Tracks)[i]; info != nullptr && info->TrackId != nullptr && info->TrackId->ToUtf8() == Race::kShippedTrackId)
                track = info;
        ASSERT_NE(nullptr, track);
        EXPECT_EQ(Race::kShippedTrackTimeLimit, track->TimeLimit);
        ASSERT_NE(nullptr, track->m_cakeLocations);
        ASSERT_EQ(Race::kShippedTracks[0].cakeCount, track->m_cakeLocations->Length());
        // The opponent is set by hand because `LaunchRace` is called directly here. The choice of
        // an opponent belongs to the lobby's offer, which this test does not go through.
        CakeRaceMode::SetOpponentRecord(CakeRaceRecord::FromText(track->RecordText->ToUtf8()));
        auto* lobby = Cobblecart::AddComponentTo<Cobblecart::CakeRaceHub>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("RaceLobby")));
        ASSERT_TRUE(lobby->LaunchRace(track));
    }));
    Cobblecart::LevelManager* level = episodesuite::WaitForBuilding(*s_Harness, before);
    ASSERT_NE(nullptr, level);
    auto* mode = plat::do2rur::As<CakeRaceMode>(level->get_GameMode());
    ASSERT_NE(nullptr, mode) << "the track's level starts no race";
    EXPECT_EQ(track, CakeRaceMode::GetCurrentInfo());
    // The track's grid is the level's own: the machine starts at its origin.
    ASSERT_NE(nullptr, track->Grid);
    ASSERT_NE(nullptr, track->Grid->rows);
    EXPECT_FLOAT_EQ(track->Grid->origin.x, level->get_GridOrigin().x);
    EXPECT_FLOAT_EQ(track->Grid->origin.y, level->get_GridOrigin().y);
    ASSERT_EQ(track->m_cakeLocations->Length(), mode->get_CakeCount());
    for (std::int32_t i = 0; i < mode->get_CakeCount(); ++i)
    {
        auto* picture = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(mode->GetCake(i)->get_gameObject());
        ASSERT_NE(nullptr, picture) << i;
        // The renderer alone would not prove that a cake is visible; it must also have a picture.
        // The first test looks at the general renderer and whether it is enabled, this one at the
        // picture the data set gives.
        EXPECT_NE(nullptr, picture->get_sprite()) << i;
    }
    // The race's three vectors for the level.
    EXPECT_FLOAT_EQ(15.0f, level->GetGameModeVectorA().y);
    EXPECT_FLOAT_EQ(15.0f, level->GetGameModeVectorB().y);
    EXPECT_FLOAT_EQ(0.0f, level->GetGameModeVectorC().y);
    // The level camera's route keeps the cakes, the last first, and the start above the grid's
    // origin in frame.
    auto* points = mode->get_FramingPoints();
    ASSERT_NE(nullptr, points);
    // One point for each cake and one for the start. The count is asserted before the points are
    // read by index, as the start is fetched from the position just after the cakes.
    ASSERT_EQ(mode->get_CakeCount() + 1, points->Count());
    for (std::int32_t i = 0; i < mode->get_CakeCount(); ++i)
    {
        Cobblecart::CameraPathWaypoint* point = (*points)[i];
        // The order is reversed: with three cakes, points 0, 1 and 2 stand for cakes 2, 1 and 0.
        // The flight thus runs from the end of the track back to the machine.
        const Vector3 cake = mode->GetCake(mode->get_CakeCount() - 1 - i)->get_transform()->get_position();
        EXPECT_FLOAT_EQ(cake.x, point->x) << i;
        EXPECT_FLOAT_EQ(cake.y, point->y) << i;
        EXPECT_FLOAT_EQ(CakeRaceMode::kDefaultCakeRadius, point->size) << i;
        EXPECT_EQ(3, point->kind) << i;
    }
    std::int32_t gridWidth = 0, gridRows = 0;
    track->Grid->Measure(gridWidth, gridRows);
    Cobblecart::CameraPathWaypoint* start = (*points)[mode->get_CakeCount()];
    EXPECT_FLOAT_EQ(track->Grid->origin.x, start->x);
    // The centre lies 0.45 of a cell above the origin for each row of the grid: two rows raise it
    // by 0.9. The size is the larger of width and rows, so a grid of four columns and two rows
    // gets 4 and fits in the frame in both directions.
    EXPECT_FLOAT_EQ(track->Grid->origin.y + 0.45f * static_cast<float>(gridRows), start->y);
    EXPECT_FLOAT_EQ(static_cast<float>(std::max(gridWidth, gridRows)), start->size);
    ASSERT_NE(nullptr, Cobblecart::LevelCameraRoute::Of(level)->cameraRoute);
    // The route is a flat list with three numbers for each point: x, y and size. Point 2 is
    // therefore found at indices 6, 7 and 8. The loop below relies on the length checked here.
    ASSERT_EQ(3 * points->Count(), Cobblecart::LevelCameraRoute::Of(level)->cameraRoute->Length());
    for (std::int32_t i = 0; i < points->Count(); ++i)
    {
        EXPECT_FLOAT_EQ((*points)[i]->x, (*Cobblecart::LevelCameraRoute::Of(level)->cameraRoute)[3 * i]) << i;
        EXPECT_FLOAT_EQ((*points)[i]->y, (*Cobblecart::LevelCameraRoute::Of(level)->cameraRoute)[3 * i + 1]) << i;
        EXPECT_FLOAT_EQ((*points)[i]->size, (*Cobblecart::LevelCameraRoute::Of(level)->cameraRoute)[3 * i + 2]) << i;
    }
    // The camera took the route: its flight begins at the last cake.
    Cobblecart::LevelCamera* eye = Cobblecart::LevelCamera::Current();
    ASSERT_NE(nullptr, eye);
    auto* path = Cobblecart::GetComponentOf<Cobblecart::CameraPath>(eye->get_gameObject());
    ASSERT_NE(nullptr, path);
    // The path may hold more waypoints than the route gave it, so a lower bound is asked for and
    // not an equal count. The start of the flight is what matters, hence the look at waypoint 0.
    ASSERT_GE(path->GetWaypointCount(), points->Count());
    EXPECT_FLOAT_EQ((*points)[0]->x, path->GetWaypoint(0)->x);
    EXPECT_FLOAT_EQ((*points)[0]->y, path->GetWaypoint(0)->y);

    solutiontesting::Solution solution;
    // The solution is filled by this call and then driven by the next, so the two belong together.
    // It comes from the stored data of the bundle, which means that a change to the level, the
    // parts or the physics can make this test fail without any change to the race.
    ASSERT_TRUE(episodesuite::PlaceStoredSolution(*s_Harness, *s_Bundle / "Data", level, solution));
    ASSERT_TRUE(solutiontesting::DriveSolutionWhile(*s_Harness, level, solution, 2400, [&] { return mode->get_RaceActive(); }))
        << "the machine took " << mode->get_CollectedCount() << " cakes";
    EXPECT_EQ(mode->get_CakeCount(), mode->get_CollectedCount());
    // Time left over shows that the last cake ended the race and not the clock. With the equality
    // above it rules out a race that ran out while the final cake was being counted.
    EXPECT_GT(mode->get_TimeLeft(), 0.0f);
    EXPECT_TRUE(mode->IsWinning()) << mode->get_Score() << " against " << mode->get_OpponentScore();
}

// A track brings its own construction grid, and a level started again after the track was
// forgotten with the last one loads the track of the stored number among its level's tracks.
TEST_F(GameCakeRaceStartup, ATrackBuildsOnItsOwnGridAndARestartedLevelLoadsTheTrackOfTheStoredNumber)
{
    ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness));
    const std::vector<std::string> levels = Cobblecart::LevelManager::GetLevelNames(0);
    ASSERT_FALSE(levels.empty());
    Cobblecart::CakeRaceInfo* first = nullptr;
    Cobblecart::CakeRaceInfo* second = nullptr;
    Vector3 origin {};
    Cobblecart::LevelManager* before = Cobblecart::LevelManager::Current();
    ASSERT_TRUE(s_Harness->Step([&] {
        // Rows 0b0110 and 0b1111 and an empty third: four columns, two rows.
        first = plat::do2rur::New<Cobblecart::CakeRaceInfo>(RaceLevelKey(levels[0]), 0);
        first->TrackId = System::String::New("t0");
        first->m_cakeLocations = plat::do2rur::NewArray<Cobblecart::ObjectLocation*>(1);
        (*first->m_cakeLocations)[0] = At(CakePrefab(), Vector3 {6.0f, 1.0f, 0.0f});
        // The origin is moved by 1.5 and 0.5 away from the level's own. Had the two been equal, a
        // level that ignored the track's grid would pass the checks of the origin below.
        origin = before->get_GridOrigin() + Vector3 {1.5f, 0.5f, 0.0f};
        auto* grid = plat::do2rur::New<Cobblecart::GridLayout>();
        grid->origin = origin;
        grid->rows = plat::do2rur::NewArray<std::int32_t>(3);
        (*grid->rows)[0] = 0b0110;
        (*grid->rows)[1] = 0b1111;
        first->Grid = grid;
        // Both tracks bear the same level name and differ in their number, 0 and 1. The second has
        // two cakes against one in the first, so the count of cakes in the mode tells
        // independently which of them was loaded.
        second = plat::do2rur::New<Cobblecart::CakeRaceInfo>(RaceLevelKey(levels[0]), 1);
        second->TrackId = System::String::New("t1");
        second->m_cakeLocations = plat::do2rur::NewArray<Cobblecart::ObjectLocation*>(2);
        (*second->m_cakeLocations)[0] = At(CakePrefab(), Vector3 {6.0f, 1.0f, 0.0f});
        (*second->m_cakeLocations)[1] = At(CakePrefab(), Vector3 {8.0f, 1.0f, 0.0f});
        UseTrack(first);
        // `UseTrack` has saved the original set and put its own in place, so the longer array goes
        // into the test's set. The tear-down restores the saved one and drops this set together
        // with both tracks.
        Cobblecart::CakeRaceTrackSet* set = Catalog()->cakeRaceTracks;
        set->Tracks = plat::do2rur::NewArray<Cobblecart::CakeRaceInfo*>(2);
        (*set->Tracks)[0] = first;
        (*set->Tracks)[1] = second;
        // The track and the selector are set before the level is loaded, since the new level
        // chooses its mode and builds its grid while it starts. This goes around the lobby, which
        // otherwise sets both.
        CakeRaceMode::SetCurrentInfo(first);
        Cobblecart::LevelManager::set_GameModeSelector(1);
        ASSERT_TRUE(episodesuite::Flow()->LoadCustomLevel(RaceLevelKey(levels[0])));
    }));
    Cobblecart::LevelManager* level = episodesuite::WaitForBuilding(*s_Harness, before);
    ASSERT_NE(nullptr, level);
    auto* mode = plat::do2rur::As<CakeRaceMode>(level->get_GameMode());
    ASSERT_NE(nullptr, mode);
    // The widest row, 0b1111, has four bits, and the empty third row is not counted, which leaves
    // two rows. Four columns are laid around the origin from -1 to 2; the range has one column
    // more on the right, as an even number has no middle one.
    EXPECT_EQ(4, level->get_GridParameter());
    EXPECT_EQ(2, level->get_GridRows());
    EXPECT_EQ(-1, level->get_GridMinColumn());
    EXPECT_EQ(2, level->get_GridMaxColumn());
    EXPECT_FLOAT_EQ(origin.x, level->get_GridOrigin().x);
    EXPECT_FLOAT_EQ(origin.y, level->get_GridOrigin().y);
    ASSERT_NE(nullptr, mode->referenceA);
    // The mode keeps all three rows as they were given, including the empty one, while the level
    // reports two. Code that walks this array must not take its length for the height of the grid.
    ASSERT_EQ(3, mode->referenceA->Length());
    EXPECT_EQ(0b1111, (*mode->referenceA)[1]);
    ASSERT_NE(nullptr, level->get_Contraption());
    // The machine's own object has to move with the grid, or parts would be placed beside the
    // cells that the player sees.
    EXPECT_FLOAT_EQ(origin.x, level->get_Contraption()->get_transform()->get_position().x);
    EXPECT_FLOAT_EQ(origin.y, level->get_Contraption()->get_transform()->get_position().y);
    EXPECT_FLOAT_EQ(1.0f, mode->get_TuningA());
    EXPECT_FLOAT_EQ(0.1f, mode->get_TuningB());

    // The level is started again with the second number stored: the ended level forgot its
    // track, so the new one loads the second track of its name.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The number is stored but the track itself is not set. If the ended level had kept its
        // track, the new one would go on with the first, and the checks on the second track and
        // its two cakes would fail.
        CakeRaceMode::SetTrackIndex(1);
        ASSERT_TRUE(episodesuite::Flow()->LoadCustomLevel(RaceLevelKey(levels[0])));
    }));
    Cobblecart::LevelManager* again = episodesuite::WaitForBuilding(*s_Harness, level);
    ASSERT_NE(nullptr, again);
    mode = plat::do2rur::As<CakeRaceMode>(again->get_GameMode());
    ASSERT_NE(nullptr, mode);
    EXPECT_EQ(second, CakeRaceMode::GetCurrentInfo());
    EXPECT_EQ(1, CakeRaceMode::GetTrackIndex());
    EXPECT_EQ(2, mode->get_CakeCount());
    // A number past the level's tracks wraps to its first.
    EXPECT_TRUE(s_Harness->Step([&] {
        // With two tracks, 2 wraps to 0 and -1 wraps to 1, the last. The stored number is the
        // wrapped one, as the 0 read here shows, so it can be used as an index afterwards.
        EXPECT_TRUE(CakeRaceMode::SelectTrack(2));
        EXPECT_EQ(first, CakeRaceMode::GetCurrentInfo());
        EXPECT_EQ(0, CakeRaceMode::GetTrackIndex());
        EXPECT_TRUE(CakeRaceMode::SelectTrack(-1));
        EXPECT_EQ(second, CakeRaceMode::GetCurrentInfo());
    }));
}

// The level scene carries the race's display: it stays off in a plain level and shows in a race,
// with the race's clock, the player's and the opponent's badges with their five
// stars popping in, and the character starting its moods a second in.
TEST_F(GameCakeRaceStartup, TheLevelScenesRaceDisplayShowsTheClockBothBadgesTheirStarsAndTheCharactersMood)
{
    namespace Hud = Manifest::RaceHud;
    ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness));
    const std::vector<std::string> levels = Cobblecart::LevelManager::GetLevelNames(0);
    ASSERT_FALSE(levels.empty());
    // The display is reached as a child of the level's camera, because it has to be found in a
    // plain level too, where it is switched off. The lambda searches anew on each call: the race
    // loads another level, and an object found in the first one is not the one to look at then.
    // Null is returned if either the camera or the child is absent.
    const auto findDisplay = [] {
        ZizavEngine::GameObject* camera = ZizavEngine::GameObject::Find(System::String::New(Manifest::Level::kCamera));
        ZizavEngine::Transform* display = camera != nullptr ? camera->get_transform()->Find(System::String::New(Hud::kObject)) : nullptr;
        return display != nullptr ? display->get_gameObject() : nullptr;
    };
    ASSERT_TRUE(s_Harness->Frames(2));
    ZizavEngine::GameObject* plain = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { plain = findDisplay(); }));
    ASSERT_NE(nullptr, plain) << "the level scene has no race display";
    EXPECT_FALSE(plain->get_activeSelf()) << "the race display shows in a level that is no race";

    Cobblecart::LevelManager* before = Cobblecart::LevelManager::Current();
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::BackendClient::get_Instance().SetPlayer("Racer|device-1");
        Cobblecart::GameDataTable::SetValue(Race::kRotationTable, "0", "t0,t1,t2,t3,t4,t5,t6");
        auto* track = plat::do2rur::New<Cobblecart::CakeRaceInfo>(RaceLevelKey(levels[0]), 0);
        track->TrackId = System::String::New("t1");
        track->TimeLimit = 20;
        track->RecordText = System::String::New("{\"track\":\"t1\",\"player\":\"x\",\"level\":\"9\",\"featured\":\"0\",\"entries\":{\"0\":\"1500\"}}");
        UseTrack(track);
        auto* lobby = Cobblecart::AddComponentTo<Cobblecart::CakeRaceHub>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("RaceLobby")));
        // Race number 1 stands for the second id in the rotation, `t1`, which the track above
        // carries. With no backend installed the opponent comes from the track's record, so the
        // level loads without an answer from the test.
        Cobblecart::CakeRaceHub::set_RaceNumber(1);
        Cobblecart::CakeRaceHub::BuildTrackLists();
        lobby->Refresh();
    }));
    Cobblecart::LevelManager* level = episodesuite::WaitForBuilding(*s_Harness, before);
    ASSERT_NE(nullptr, level);
    auto* mode = plat::do2rur::As<CakeRaceMode>(level->get_GameMode());
    ASSERT_NE(nullptr, mode);
    ASSERT_TRUE(s_Harness->Frames(3));

    Cobblecart::CakeRaceHud* hud = nullptr;
    Cobblecart::RaceBadge* badges[2] = {};
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* display = findDisplay();
        ASSERT_NE(nullptr, display);
        EXPECT_TRUE(display->get_activeInHierarchy());
        hud = Cobblecart::GetComponentOf<Cobblecart::CakeRaceHud>(display);
        ASSERT_NE(nullptr, hud);
        ASSERT_NE(nullptr, hud->badges);
        ASSERT_EQ(2, hud->badges->Length());
        for (int side = 0; side < 2; ++side)
            badges[side] = (*hud->badges)[side];
    }));
    // The assertions in the step end the lambda when they fail, not the test. The pointer is
    // therefore checked once more out here before it is used.
    ASSERT_NE(nullptr, hud);
    EXPECT_EQ(mode, hud->get_Mode());
    // The clock and its shadow follow the race's time left.
    EXPECT_EQ(Cobblecart::CakeRaceHud::ClockText(mode->get_TimeLeft()), TextOf((*hud->clockTexts)[0]));
    EXPECT_EQ(TextOf((*hud->clockTexts)[0]), TextOf((*hud->clockTexts)[1]));
    // No other text shown covers the clock (the level's own timer stands in the same place).
    ASSERT_TRUE(s_Harness->Step([&] {
        // The bounds belong to the renderer that draws the text, not to the text component, so the
        // renderer on the same object is asked. The lambda expects one to be there; the loop below
        // checks this for each text before it compares.
        const auto boundsOf = [](ZizavEngine::Component* text) { return Cobblecart::GetComponentOf<ZizavEngine::Renderer>(text->get_gameObject())->get_bounds(); };
        const ZizavEngine::Bounds clock = boundsOf((*hud->clockTexts)[0]);
        plat::do2rur::Array<ZizavEngine::Object*>* texts = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::TextMesh>());
        for (std::int32_t i = 0; texts != nullptr && i < texts->Length(); ++i)
        {
            auto* text = plat::do2rur::As<ZizavEngine::TextMesh>((*texts)[i]);
            auto* renderer = Cobblecart::IsAlive(text) ? Cobblecart::GetComponentOf<ZizavEngine::Renderer>(text->get_gameObject()) : nullptr;
            // Left out are texts that cannot be seen, being switched off, without an enabled
            // renderer or empty, and the clock with its shadow, which overlap on purpose. Whatever
            // remains is drawn on the screen and could hide the clock.
            if (renderer == nullptr || !text->get_gameObject()->get_activeInHierarchy() || !renderer->get_enabled() || TextOf(text).empty() || text == (*hud->clockTexts)[0] ||
                text == (*hud->clockTexts)[1])
                continue;
            const ZizavEngine::Bounds other = renderer->get_bounds();
            // Two boxes are apart if, on at least one axis, their centres are as far from each
            // other as their half sizes together. With half widths of 1 and 1.5, centres 3 apart
            // in x are clear of each other; at 2 apart the boxes overlap in x, and the y axis
            // decides. Touching edges count as apart.
            const bool apart = std::fabs(other.m_Center.x - clock.m_Center.x) >= other.m_Extents.x + clock.m_Extents.x ||
                               std::fabs(other.m_Center.y - clock.m_Center.y) >= other.m_Extents.y + clock.m_Extents.y;
            EXPECT_TRUE(apart) << "\"" << TextOf(text) << "\" (" << text->get_gameObject()->get_name()->ToUtf8() << ") covers the race clock";
        }
    }));
    EXPECT_EQ("Racer", TextOf((*badges[0]->nameTexts)[0]));
    EXPECT_EQ("0", TextOf((*badges[0]->scoreTexts)[0]));
    EXPECT_EQ(CakeRaceMode::GetOpponentRecord()->GetDisplayName(), TextOf((*badges[1]->nameTexts)[0]));
    // The opponent's level is read from the record instead of being written out, so the badge is
    // checked against what the race really uses.
    EXPECT_EQ(std::to_string(CakeRaceMode::GetOpponentRecord()->level), TextOf((*badges[1]->levelTexts)[0]));
    EXPECT_EQ("0", TextOf((*badges[1]->scoreTexts)[0]));
    // Each badge's five stars popped in and wait twinkling, drawn from the data set's picture.
    ASSERT_TRUE(s_Harness->Step([&] {
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < Race::kStarCount; ++i)
            {
                // The stars are found by name, from `Star0` upward, as children of each badge. The
                // failure output carries the side and the number, because ten objects go through
                // the same assertions.
                ZizavEngine::Transform* child = badges[side]->get_transform()->Find(System::String::New(("Star" + std::to_string(i)).c_str()));
                ASSERT_NE(nullptr, child) << side << " " << i;
                auto* star = Cobblecart::GetComponentOf<Cobblecart::SkeletonAnimation>(child->get_gameObject());
                ASSERT_NE(nullptr, star) << side << " " << i;
                ASSERT_NE(nullptr, star->get_Current()) << side << " " << i;
                const std::string current = star->get_Current()->ToUtf8();
                // Either clip will do, since the stars pop in over time and the frame of this look
                // is not tied to their animation. Any other clip would mean that a star is doing
                // something else while it waits.
                EXPECT_TRUE(current == Hud::kAppearClip || current == Hud::kIdleClip) << current;
                auto* picture = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(child->get_gameObject());
                ASSERT_NE(nullptr, picture);
                EXPECT_NE(nullptr, picture->get_sprite());
            }
    }));
    EXPECT_EQ(0, badges[0]->get_StarsLit());
    // A taken cake lights the player's first star.
    ASSERT_NE(nullptr, mode->cakeCollected);
    // The event is raised by hand, so the badge can be tested without driving the machine to a
    // cake. No cake is taken by this and no entry is written; the stars follow the event.
    ASSERT_TRUE(s_Harness->Step([&] { mode->cakeCollected->Invoke(); }));
    EXPECT_EQ(1, badges[0]->get_StarsLit());
    // Five stars are all there is: a sixth cake lights none.
    ASSERT_TRUE(s_Harness->Step([&] {
        // Five more calls on top of the first make six. The badge has to stop at its last star and
        // must not reach for one that does not exist.
        for (int cake = 2; cake <= 6; ++cake)
            mode->cakeCollected->Invoke();
    }));
    EXPECT_EQ(Race::kStarCount, badges[0]->get_StarsLit());

    // A second in, the character starts its moods: the start once, then its idle.
    Cobblecart::SkeletonAnimation* character = hud->character;
    ASSERT_NE(nullptr, character);
    // The character has no current clip until its moods begin, so a null name is the sign of
    // waiting. The bound of 600 frames keeps the loop finite, and the assertion after it tells a
    // late start from none.
    for (int frame = 0; frame < 600 && character->get_Current() == nullptr; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_NE(nullptr, character->get_Current());
    EXPECT_EQ(Hud::kMoodClips[0], character->get_Current()->ToUtf8());
    // The first clip is playing and exactly one more is queued behind it. The test looks at the
    // queue rather than waiting for the change, so it does not depend on the length of the first
    // clip.
    ASSERT_EQ(1, character->get_QueuedCount());
    EXPECT_EQ(Hud::kMoodClips[1], character->GetQueuedName(0)->ToUtf8());
}

// The allowance's copies are made one after another: each must outlive the collections the
// next ones' allocations run, so none is lost or handed out again as a later copy.
TEST_F(GameCakeRaceStartup, ThePartAllowanceKeepsEveryCopyWhileTheCollectorRunsAtEachAllocation)
{
    constexpr std::int32_t kParts = 24;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* track = plat::do2rur::New<Cobblecart::CakeRaceInfo>(System::String::New("meadow"), 0);
        track->AllowedParts = plat::do2rur::NewArray<Cobblecart::AllowedPart*>(kParts);
        for (std::int32_t i = 0; i < kParts; ++i)
        {
            auto* part = plat::do2rur::New<Cobblecart::AllowedPart>();
            // Types run from 100 to 123 and counts from 2 to 25, so each part differs from every
            // other in both values. A copy that was lost, repeated or overwritten is then seen by
            // its numbers.
            part->partType = 100 + i;
            part->count = 2 + i;
            (*track->AllowedParts)[i] = part;
        }
        CakeRaceMode::SetCurrentInfo(track);
        auto* mode = plat::do2rur::New<CakeRaceMode>(m_Level);
        // The collector's setting applies to the whole process, so the old value is kept to be put
        // back. At 1 a collection runs with each allocation, which makes a copy that nothing holds
        // on to disappear at once instead of once in a long while.
        const unsigned every = plat::do2rur::CollectEvery();
        plat::do2rur::SetCollectEvery(1);
        plat::do2rur::Array<Cobblecart::AllowedPart*>* allowance = mode->BuildPartAllowance();
        // Freed copies would be reused by these.
        for (std::int32_t i = 0; i < 4 * kParts; ++i)
        {
            // 4 * 24 = 96 further objects of the same type are made with -1 in both fields. If the
            // memory of a copy had been released, one of them would be likely to take its place,
            // and the comparison below would read -1.
            auto* junk = plat::do2rur::New<Cobblecart::AllowedPart>();
            junk->partType = -1;
            junk->count = -1;
        }
        // Restored before the assertions, because a failed one leaves the lambda early and the
        // rest of the process would go on collecting at each allocation.
        plat::do2rur::SetCollectEvery(every);
        ASSERT_NE(nullptr, allowance);
        ASSERT_GE(allowance->Length(), kParts + 1);
        std::set<Cobblecart::AllowedPart*> distinct;
        for (std::int32_t i = 0; i < kParts; ++i)
        {
            Cobblecart::AllowedPart* part = (*allowance)[i];
            ASSERT_NE(nullptr, part) << i;
            // The insertion fails if the address is already in the set. Equal contents are checked
            // separately below; this catches one object being handed out for two places.
            EXPECT_TRUE(distinct.insert(part).second) << i;
            EXPECT_EQ(100 + i, part->partType) << i;
            EXPECT_EQ(2 + i, part->count) << i;
        }
        // The key part follows the track's own parts, so with 24 of them it stands at index 24.
        // The length was asserted to be at least 25 for this reason; it is a lower bound because
        // other entries may follow.
        Cobblecart::AllowedPart* key = (*allowance)[kParts];
        EXPECT_EQ(CakeRaceMode::kKeyPartType, key->partType);
        EXPECT_EQ(1, key->count);
    }));
}

TEST_F(GameCakeRaceStartup, ACountDialogShowsItsMessageWithTheNumberAndTheNumber)
{
    ZizavEngine::TextMesh* message = nullptr;
    ZizavEngine::TextMesh* count = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("CountDialog"));
        auto* dialog = Cobblecart::AddComponentTo<Cobblecart::CountMessageDialog>(object);
        // A key without an entry is its own text.
        dialog->messageKey = System::String::New("Races won: {0}");
        dialog->messageTexts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
        (*dialog->messageTexts)[0] = message = AddText(object, "Message");
        dialog->countTexts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
        (*dialog->countTexts)[0] = count = AddText(object, "Count");
        // The number goes in at `{0}`, which turns the message into `Races won: 12`, and it is
        // also shown by itself in the second text. No frame is run in between, so both texts must
        // be set within the call.
        dialog->ShowCount(12);
    }));
    EXPECT_EQ("Races won: 12", TextOf(message));
    EXPECT_EQ("12", TextOf(count));
}

// Each return from a run to building counts, and only those: the third brings the objective
// hint once per level (its per-level key kept), the fifth the timed offer's count and, with the
// daily prompt on, the daily prompt with its show count, its per-level key and its time.
// A cake is numbered by the cakes alive when it wakes, so a number comes back after a cake is
// destroyed; it is taken only while the level runs, and only once.
TEST_F(GameCakeRaceStartup, ACakeIsTakenOnlyWhileTheLevelRunsAndOnceAndIsNumberedByTheLiveCakes)
{
    // The machine has no wheels or motors, as it merely has to make a run possible. The cakes are
    // put at (40, 40), away from it, and are taken by calling `Collect` directly, so the physics
    // has no part in the result.
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}, {0, 2, PartTypes::kCore}});
    ASSERT_NE(nullptr, machine);
    using Cobblecart::CollectableCake;
    const auto makeCake = [] {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("CakeProbe"));
        object->get_transform()->set_position(Vector3 {40.0f, 40.0f, 0.0f});
        return Cobblecart::AddComponentTo<CollectableCake>(object);
    };
    CollectableCake* cake = nullptr;
    std::int32_t live = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        g_CakeListenerCalls = 0;
        g_CakeAnnouncements = 0;
        Cobblecart::TypedEvent<Cobblecart::CakeCollectedEvent>::AddListener(nullptr, &CountCakeAnnouncement);
        // The number of cakes already alive is taken as the base instead of 0. The expectations
        // are relative to it, which keeps them valid if the level itself has cakes.
        live = CollectableCake::get_LiveCount();
        CollectableCake* first = makeCake();
        EXPECT_EQ(live, first->get_Index());
        EXPECT_FALSE(first->get_Reserved());
        EXPECT_EQ(live + 1, CollectableCake::get_LiveCount());
        // The immediate form is needed here. The count has to fall within this step, so that the
        // next cake made a line later gets the number that has just become free.
        ZizavEngine::Object::DestroyImmediate(first->get_gameObject());
        EXPECT_EQ(live, CollectableCake::get_LiveCount());
        cake = makeCake();
        // The cake's own event is bound on the second cake alone. The first is gone by then, so
        // each call counted later comes from the one under test.
        cake->add_CollectedEvent(Cobblecart::CollectedHandler::Bind<&CountCakeListener>());
    }));
    ASSERT_NE(nullptr, cake);
    EXPECT_EQ(live, cake->get_Index());
    ASSERT_TRUE(s_Harness->Frames(2));

    // While building nothing takes it.
    ASSERT_EQ(Cobblecart::GameState::Building, m_Level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([&] { cake->Collect(); }));
    // A refused taking leaves no trace: the cake is neither marked nor hidden, and no one is told.
    // Were the mark set here, the cake could not be taken later in the run.
    EXPECT_FALSE(cake->Collected);
    EXPECT_FALSE(cake->IsHidden());
    EXPECT_EQ(0, g_CakeListenerCalls);
    EXPECT_EQ(0, g_CakeAnnouncements);

    // Running, it is taken once: hidden, its listener told and the channel announcing it.
    ASSERT_TRUE(Run());
    ASSERT_EQ(Cobblecart::GameState::Running, m_Level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([&] { cake->Collect(); }));
    EXPECT_TRUE(cake->Collected);
    EXPECT_TRUE(cake->IsHidden());
    EXPECT_EQ(1, g_CakeListenerCalls);
    EXPECT_EQ(1, g_CakeAnnouncements);
    // The cake stays in the scene after being taken, merely hidden, so a further contact could
    // reach it again. The second call must change nothing, or one cake would score twice.
    ASSERT_TRUE(s_Harness->Step([&] { cake->Collect(); }));
    EXPECT_EQ(1, g_CakeListenerCalls);
    EXPECT_EQ(1, g_CakeAnnouncements);

    ASSERT_TRUE(s_Harness->Step([&] {
        // This listener is removed by the test itself, since the fixture's tear-down knows only
        // the one for the race's events.
        Cobblecart::TypedEvent<Cobblecart::CakeCollectedEvent>::RemoveListener(nullptr, &CountCakeAnnouncement);
        ZizavEngine::Object::Destroy(cake->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // The count is back at the base after a destruction that took effect over a frame, so later
    // tests again number their cakes from the same start.
    EXPECT_EQ(live, CollectableCake::get_LiveCount());
}

TEST_F(GameCakeRaceStartup, TheReturnsFromARunCountAndTheThirdAndFifthDecideTheRacePrompts)
{
    namespace Standard = Manifest::StandardMode;
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}, {0, 2, PartTypes::kCore}, {0, 0, PartTypes::kMotorWheel}});
    ASSERT_NE(nullptr, machine);
    CakeRaceMode* mode = nullptr;
    bool savedFlag7 = false;
    bool completed = false;
    int counterEBefore = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The counters and keys the prompts are decided by are put in a known state first. Without
        // this a hint or a daily prompt counted by an earlier test would shift the numbers
        // expected in the loop.
        Cobblecart::GameProgress::SetInt(Standard::kHintCountKey, 0);
        Cobblecart::GameProgress::SetInt(Standard::kOfferShownKey, 0);
        Cobblecart::GameProgress::DeleteKey(Race::kDailyPromptShowsKey);
        Cobblecart::GameProgress::DeleteKey(Race::kDailyPromptTimeKey);
        // The settings object is shared by the whole game, so the flag's old value is kept and
        // written back in the last step.
        savedFlag7 = Cobblecart::GameConfig::get_Flag7();
        Cobblecart::GameConfig::get_Settings()->Flag7 = true;
        auto* track = plat::do2rur::New<Cobblecart::CakeRaceInfo>(System::String::New("meadow"), 0);
        track->TrackId = System::String::New(kTrackId);
        track->TimeLimit = 30;
        CakeRaceMode::SetCurrentInfo(track);
        mode = plat::do2rur::New<CakeRaceMode>(m_Level);
        Cobblecart::GameMode::InstallOn(m_Level, mode);
        mode->OnInitialized();
        // These keys are built for the current track, so they can be asked for only after the
        // track has been set. Asked earlier, they would name the entries of another track.
        Cobblecart::GameProgress::DeleteKey(CakeRaceMode::GetTrackKeyA());
        Cobblecart::GameProgress::DeleteKey(CakeRaceMode::GetTrackKeyB());
        // Whether this level counts as completed decides if the hint may appear at all. It is read
        // rather than set, and the loop takes it into its expectation, so the test holds for
        // either state of the stored progress.
        completed = Cobblecart::GameProgress::GetPrefixedInt(Cobblecart::StandardModeHelpers::CurrentLevelName());
        counterEBefore = Cobblecart::GameProgress::GetCounterE();
    }));
    // The hint and the daily prompt each keep their own entry. If the two keys were the same, the
    // checks on them would read one value and could not tell which prompt had written it.
    ASSERT_NE(CakeRaceMode::GetTrackKeyA(), CakeRaceMode::GetTrackKeyB());
    for (int back = 1; back <= 5; ++back)
    {
        ASSERT_TRUE(Run());
        ASSERT_TRUE(s_Harness->Frames(2));
        // Going from running to building is the return that is counted. The two frames on either
        // side let the change of state reach the mode before the next one is asked for.
        ASSERT_TRUE(s_Harness->Step([&] { m_Level->SetGameState(Cobblecart::GameState::Building); }));
        ASSERT_TRUE(s_Harness->Frames(2));
        EXPECT_EQ(back, mode->get_StateChangeCount());
        // From the third return on the hint stays marked as shown, while its count and its key for
        // the track remain at 1 on the fourth and fifth. This is how the loop sees that it was
        // brought once and not on each later return.
        const bool hinted = back >= 3 && !completed;
        EXPECT_EQ(hinted, mode->GetPromptShown(0)) << back;
        EXPECT_EQ(hinted ? 1 : 0, Cobblecart::GameProgress::GetInt(Standard::kHintCountKey, 0)) << back;
        EXPECT_EQ(hinted ? 1 : 0, Cobblecart::GameProgress::GetInt(CakeRaceMode::GetTrackKeyA(), 0)) << back;
        // The second prompt is expected on the fifth return and on none before. Its count is
        // compared in each pass, so an early show would be noticed at the return where it
        // happened.
        EXPECT_EQ(back == 5, mode->GetPromptShown(1)) << back;
        EXPECT_EQ(back == 5 ? 1 : 0, Cobblecart::GameProgress::GetInt(Standard::kOfferShownKey, 0)) << back;
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(1, Cobblecart::GameProgress::GetInt(Race::kDailyPromptShowsKey, 0));
        EXPECT_EQ(1, Cobblecart::GameProgress::GetInt(CakeRaceMode::GetTrackKeyB(), 0));
        std::int64_t shownAt = 0;
        // The time is stored as text and has to be read back as a whole number. It is compared
        // with the clock that wrote it, with 5 s allowed for the frames that have passed since.
        EXPECT_TRUE(Cobblecart::RaceHelpers::ParseWhole(Cobblecart::GameProgress::GetString(Race::kDailyPromptTimeKey, ""), shownAt));
        EXPECT_NEAR(static_cast<double>(Cobblecart::RaceHelpers::ClockSeconds()), static_cast<double>(shownAt), 5.0);
        // The very first show counts once.
        EXPECT_EQ(counterEBefore + 1, Cobblecart::GameProgress::GetCounterE());
        // A request for building while building is no return from a run.
        m_Level->SetGameState(Cobblecart::GameState::Building);
        // The count is still 5 after a request for the state the level is already in. Counting
        // requests instead of changes would let the prompts come too early.
        EXPECT_EQ(5, mode->get_StateChangeCount());
        Cobblecart::GameConfig::get_Settings()->Flag7 = savedFlag7;
    }));
}

// At the finish the asset holder's marker stands beside the tagged camera's view on the side of
// the main camera where the machine's part of type 48 went, turned toward it; without such a
// part no marker is made.
TEST_F(GameCakeRaceStartup, TheDirectionMarkerStandsBesideTheViewOnTheSideOfTheKeyPart)
{
    Cobblecart::ContraptionController* machine = Build({{0, 1, PartTypes::kFrameBox}, {0, 2, PartTypes::kCore}, {0, 0, PartTypes::kMotorWheel}});
    ASSERT_NE(nullptr, machine);
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* mode = plat::do2rur::New<CakeRaceMode>(m_Level);
        Cobblecart::GameMode::InstallOn(m_Level, mode);
        // Asked before any part is given the key type, so this covers the case without one: null
        // is returned, and a caller has to be ready for it.
        EXPECT_EQ(nullptr, mode->PlaceDirectionMarker()) << "a machine without the part got a marker";
        Cobblecart::BasePart* key = machine->FindPartAt(0, 1);
        ASSERT_NE(nullptr, key);
        // The machine is built without the key part, so its frame box is given that type for the
        // length of the test. The former type is put back at the end, as the part goes on living
        // in the machine.
        const std::int32_t type = key->partType;
        key->partType = CakeRaceMode::kKeyPartType;
        ZizavEngine::Camera* main = Cobblecart::CachedBehaviour::get_mainCamera();
        ZizavEngine::Camera* tagged = Cobblecart::CachedBehaviour::get_taggedCamera();
        ASSERT_NE(nullptr, main);
        ASSERT_NE(nullptr, tagged);
        const Vector3 home = main->get_transform()->get_position();
        for (const float side : {1.0f, -1.0f})
        {
            // The camera is moved and the part left alone. For side 1 the camera stands 3 to the
            // left of the part, so the part lies to its right; for side -1 it is the other way
            // round. Height and depth stay at their old values.
            main->get_transform()->set_position(Vector3 {key->Position().x - side * 3.0f, home.y, home.z});
            // Read after the main camera has moved, since the marker is placed relative to where
            // this camera stands at the time of the call.
            const Vector3 at = tagged->get_transform()->get_position();
            ZizavEngine::GameObject* marker = mode->PlaceDirectionMarker();
            ASSERT_NE(nullptr, marker) << side;
            EXPECT_TRUE(marker->get_activeInHierarchy());
            // The marker stands 19 to the side and 5 deeper than the tagged camera, at the same
            // height. The turn is 45 degrees on the right; on the left it is -45, which is read
            // back as 315 because the angles are given from 0 to 360.
            EXPECT_NEAR(at.x + side * 19.0f, marker->get_transform()->get_position().x, 1e-3f) << side;
            EXPECT_NEAR(at.y, marker->get_transform()->get_position().y, 1e-3f) << side;
            EXPECT_NEAR(at.z + 5.0f, marker->get_transform()->get_position().z, 1e-3f) << side;
            EXPECT_NEAR(side > 0.0f ? 45.0f : 315.0f, marker->get_transform()->get_eulerAngles().z, 1e-2f) << side;
            // Each side gets a marker of its own, so this one is removed before the next is made
            // and the two are not in the scene together.
            ZizavEngine::Object::Destroy(marker);
        }
        main->get_transform()->set_position(home);
        key->partType = type;
    }));
}

// The backend of the featured part: it keeps the user-data keys asked for, and the test answers.
class SeedBackend : public FakeRaceBackend
{
public:
    void RequestUserData(const std::string& key, System::Object* target, TextHandler handler) override
    {
        // The keys are appended, so a repeated request shows as a second entry. The target is kept
        // along with the handler, unlike in the base class: here the one asking is the selector,
        // and the answer has to be given to exactly the object that asked.
        askedKeys.push_back(key);
        seedTarget = target;
        seedHandler = handler;
    }
    std::vector<std::string> askedKeys;
    System::Object* seedTarget = nullptr;
    TextHandler seedHandler = nullptr;
};

// The part the seed's draw gives among the catalogue's reward parts: a tier 0..3, then one of
// that tier's parts; false when the tier has none.
bool DrawnPart(std::int32_t seed, std::pair<std::int32_t, std::int32_t>& drawn)
{
    // The expected part is worked out independently of the selector, but with the same draws in
    // the same order: seed, tier, then the place among the tier's parts. A further draw in
    // between, or the parts gathered in another order, would lead to another part for the same
    // seed.
    Cobblecart::LevelCatalog* catalog = Cobblecart::CachedBehaviour::get_sceneRef4();
    if (catalog == nullptr || catalog->rewardParts == nullptr)
        return false;
    // The random sequence is shared by the game, so its state is kept before the seed is set. The
    // early return above comes before this point and has nothing to restore; both outcomes below
    // pass through the restore.
    const ZizavEngine::Random::State saved = ZizavEngine::Random::get_state();
    ZizavEngine::Random::InitState(seed);
    // The upper bound is not included, so the result is one of 0, 1, 2 and 3. The same holds for
    // the draw among the candidates, where the number of candidates is the bound.
    const std::int32_t tier = ZizavEngine::Random::Range(0, 4);
    std::vector<Cobblecart::BasePart*> candidates;
    for (std::int32_t i = 0; i < catalog->rewardParts->Length(); ++i)
    {
        // A part beyond the end of the category list, or any part when there is no list, counts as
        // tier 0. The shorter list is therefore not read past its end.
        const std::int32_t category = catalog->rewardPartCategories != nullptr && i < catalog->rewardPartCategories->Length() ? (*catalog->rewardPartCategories)[i] : 0;
        // Empty places and objects without a part component are passed over. They must not become
        // candidates, since each candidate shifts the places of those after it and with them the
        // part that is drawn.
        if (Cobblecart::BasePart* part = (*catalog->rewardParts)[i] != nullptr ? Cobblecart::GetComponentOf<Cobblecart::BasePart>((*catalog->rewardParts)[i]) : nullptr;
            part != nullptr && category == tier)
            candidates.push_back(part);
    }
    const bool found = !candidates.empty();
    if (found)
    {
        // The second draw is made only if the tier has a part, so the range is never empty.
        // `drawn` is written in this case alone; when the result is false it keeps whatever the
        // caller had in it.
        Cobblecart::BasePart* part = candidates[ZizavEngine::Random::Range(0, static_cast<std::int32_t>(candidates.size()))];
        drawn = {part->partType, part->customPartIndex};
    }
    ZizavEngine::Random::set_state(saved);
    return found;
}

// The boot flow's featured part selector asks the backend that becomes ready for the season's
// seed; the answer draws the part without disturbing the shared random sequence, the race's
// allowance carries it, and a new season in the lobby forgets it and asks again.
TEST_F(GameCakeRaceStartup, TheBootFlowsFeaturedPartIsDrawnFromTheBackendsSeedCarriedByTheRaceAndAskedAgainInANewSeason)
{
    using Cobblecart::FeaturedPartSelector;
    ASSERT_TRUE(episodesuite::OpenLevelSceneAndEnterEpisode(*s_Harness));
    // The stored instance is asked for, because the test is about the selector that the boot flow
    // has made. That it sits on the flow's own object is checked next.
    FeaturedPartSelector* selector = Cobblecart::GenericSingleton<FeaturedPartSelector>::GetStoredInstance();
    ASSERT_NE(nullptr, selector) << "the shipped game has no featured part selector";
    EXPECT_EQ(episodesuite::Flow()->get_gameObject(), selector->get_gameObject());
    // No race backend was installed: nothing was asked, nothing chosen.
    EXPECT_FALSE(selector->get_RequestRunning());
    EXPECT_FALSE(selector->get_HasFeaturedPart());

    // The data set's catalogue offers no reward parts: its part prefabs stand in, spread over
    // the four tiers, until the test ends.
    Cobblecart::LevelCatalog* catalog = Catalog();
    ASSERT_NE(nullptr, catalog);
    ASSERT_NE(nullptr, catalog->partPrefabs);
    SeedBackend backend;
    // The destructor puts everything back however the test ends, also after a failed assertion. It
    // is declared after `backend` and so is destroyed before it, which means that the backend is
    // taken out of use while it still exists. The old lists are handed over when the object is
    // made, before they are replaced.
    struct Restore
    {
        FeaturedPartSelector* selector;
        Cobblecart::LevelCatalog* catalog;
        plat::do2rur::Array<ZizavEngine::GameObject*>* parts;
        plat::do2rur::Array<std::int32_t>* categories;
        ~Restore()
        {
            Cobblecart::CakeRaceBackend::set_Current(nullptr);
            selector->ClearRequestRunning();
            selector->SetFeaturedPart(-1, 0);
            catalog->rewardParts = parts;
            catalog->rewardPartCategories = categories;
        }
    } restore {selector, catalog, catalog->rewardParts, catalog->rewardPartCategories};
    std::int32_t seed = 0;
    std::pair<std::int32_t, std::int32_t> expected;
    ASSERT_TRUE(s_Harness->Step([&] {
        catalog->rewardParts = catalog->partPrefabs;
        catalog->rewardPartCategories = plat::do2rur::NewArray<std::int32_t>(catalog->partPrefabs->Length());
        // The tiers go round: parts 0, 1, 2 and 3 get tiers 0 to 3, part 4 begins again at 0. With
        // four or more parts each tier then has a place in the list, though not each place need
        // hold a usable part.
        for (std::int32_t i = 0; i < catalog->partPrefabs->Length(); ++i)
            (*catalog->rewardPartCategories)[i] = i % 4;
        // The work is done in the condition, so the body is empty. The loop stops at the first
        // seed whose tier has a part and leaves the result in `expected`; it tries 1 to 199, and
        // reaching 200 means that none did. Both values are used for the rest of the test.
        for (seed = 1; seed < 200 && !DrawnPart(seed, expected); ++seed)
        {
        }
    }));
    ASSERT_LT(seed, 200) << "no seed draws a part of the catalogue";

    // The backend becomes ready: the seed is asked for under its key, once.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::CakeRaceBackend::set_Current(&backend); }));
    ASSERT_EQ(std::vector<std::string> {Race::kFeaturedSeedKey}, backend.askedKeys);
    EXPECT_TRUE(selector->get_RequestRunning());
    ASSERT_TRUE(s_Harness->Step([&] { selector->RequestSeed(); }));
    EXPECT_EQ(1u, backend.askedKeys.size()) << "a second request went out while the first was running";

    // The answer draws the part; the shared sequence goes on as if no draw had been made.
    std::int32_t afterDraw = 0;
    std::int32_t untouched = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The sequence is set to a fixed start, the answer draws its part, and the next number is
        // kept. Then the same start is set again and the number is drawn without an answer in
        // between. The two are equal only if the draw has left the shared state as it found it.
        ZizavEngine::Random::InitState(4242);
        const std::string text = std::to_string(seed);
        backend.seedHandler(backend.seedTarget, &text);
        afterDraw = ZizavEngine::Random::Range(0, 1000000);
        ZizavEngine::Random::InitState(4242);
        untouched = ZizavEngine::Random::Range(0, 1000000);
    }));
    EXPECT_FALSE(selector->get_RequestRunning());
    EXPECT_EQ(seed, selector->get_Seed());
    ASSERT_TRUE(selector->get_HasFeaturedPart());
    // Type and custom index together name the part, as several variants may share a type. Both
    // must agree with the draw repeated by the test.
    EXPECT_EQ(expected.first, selector->get_FeaturedPartType());
    EXPECT_EQ(expected.second, selector->get_FeaturedCustomIndex());
    EXPECT_EQ(untouched, afterDraw);

    // A race on the shipped track allows the featured part, one of it.
    Cobblecart::LevelManager* before = Cobblecart::LevelManager::Current();
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_NE(nullptr, catalog->cakeRaceTracks);
        Cobblecart::CakeRaceInfo* track = nullptr;
        for (std::int32_t i = 0; i < catalog->cakeRaceTracks->Tracks->Length(); ++i)
            if (Cobblecart::CakeRaceInfo* info = (*catalog->cakeRaceTracks->Tracks)[i]; info != nullptr && info->TrackId != nullptr && info->TrackId->ToUtf8() == Race::kShippedTrackId)
                track = info;
        ASSERT_NE(nullptr, track);
        // The race is launched on the shipped track with the track's own record as the opponent,
        // so the seed request stays the one thing the backend has been asked for and the list of
        // keys can be compared again later.
        CakeRaceMode::SetOpponentRecord(CakeRaceRecord::FromText(track->RecordText->ToUtf8()));
        auto* lobby = Cobblecart::AddComponentTo<Cobblecart::CakeRaceHub>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("RaceLobby")));
        ASSERT_TRUE(lobby->LaunchRace(track));
    }));
    Cobblecart::LevelManager* level = episodesuite::WaitForBuilding(*s_Harness, before);
    ASSERT_NE(nullptr, level);
    auto* mode = plat::do2rur::As<CakeRaceMode>(level->get_GameMode());
    ASSERT_NE(nullptr, mode);
    std::int32_t featuredCount = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        plat::do2rur::Array<Cobblecart::AllowedPart*>* allowance = mode->BuildPartAllowance();
        ASSERT_NE(nullptr, allowance);
        for (std::int32_t i = 0; i < allowance->Length(); ++i)
            if ((*allowance)[i] != nullptr && (*allowance)[i]->partType == expected.first)
                featuredCount += (*allowance)[i]->count > 0 ? 1 : 0;
    }));
    EXPECT_EQ(1, featuredCount) << "the race does not allow the featured part";

    // A new season in the lobby: the part is forgotten and the seed asked for again.
    Cobblecart::CakeRaceHub* hub = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Two wins above the newcomer's limit, so that the lobby treats the player as a regular
        // one. The stored season is 8, and the 9 given below is therefore a change of season.
        Cobblecart::GameProgress::SetInt(Race::kTotalWinsKey, Cobblecart::CakeRaceHub::kNewcomerWins + 2);
        Cobblecart::GameProgress::SetInt(Race::kSeasonIdKey, 8);
        Cobblecart::GameProgress::SetInt(Race::kLeagueKey, 1);
        hub = Cobblecart::AddComponentTo<Cobblecart::CakeRaceHub>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("RaceLobby")));
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(Cobblecart::CakeRaceHub::get_LobbyActive());
    // The season is told to the hub directly and not through the backend's handler. Within this
    // one step the old part is dropped and the seed asked for again, and the second entry in the
    // list of keys shows the new request.
    ASSERT_TRUE(s_Harness->Step([&] { hub->OnSeasonInfo("9"); }));
    EXPECT_FALSE(selector->get_HasFeaturedPart());
    EXPECT_EQ(std::vector<std::string>({Race::kFeaturedSeedKey, Race::kFeaturedSeedKey}), backend.askedKeys);
    EXPECT_TRUE(selector->get_RequestRunning());
    // The same seed draws the same part again.
    ASSERT_TRUE(s_Harness->Step([&] {
        const std::string text = std::to_string(seed);
        backend.seedHandler(backend.seedTarget, &text);
    }));
    EXPECT_EQ(expected.first, selector->get_FeaturedPartType());
    EXPECT_EQ(expected.second, selector->get_FeaturedCustomIndex());
}
}
}
