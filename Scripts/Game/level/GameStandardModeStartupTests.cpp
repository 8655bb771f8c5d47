// The standard game mode of the contraption levels on the player and the default data set: the
// level starts in it; returns to building from a run count, the third one suggests the objective
// (within the global and per-level limits), every fifth one with an ad picture schedules the
// offer while its count is below the limit, an offer past its time ends, and the level's random
// collectibles go to shuffled places. Runs in a process of its own.
#include "Scripts/Game/testing/MachineTesting.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include "Scripts/Engine/Object.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/collectibles/CollectiblePlace.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/rewards/LevelRewardOffers.h"
#include "Scripts/Game/collectibles/LevelCollectibles.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/level/LevelModeSettings.h"
#include "Content/Manifest/levels/StandardMode.h"
#include "Runtime/Threads/Thread.h"

#include <fstream>
#include <iterator>
#include <set>

namespace game_standard_mode_startup_tests
{
using namespace MachineTesting;

namespace
{
namespace Keys = Manifest::StandardMode;
using Cobblecart::GameProgress;
using Cobblecart::StandardGameMode;

// Every test works through the shared harness: changes to the level or the saved values are made
// inside Step, and Frames then lets the level react to them. BuildLevel has to come before
// ReturnToBuilding, which drives m_Level.
class GameStandardModeStartup : public MachineStartup
{
protected:
    void SetUp() override
    {
        // The saved counts outlive a single test, so each one starts without them. The offer test,
        // for example, ends with three offers counted, and that would refuse further offers under
        // the default limit of two.
        ASSERT_TRUE(s_Harness->Step([] {
            for (const char* key : {Keys::kHintCountKey, Keys::kOfferStartKey, Keys::kOfferShownKey, Keys::kCollectiblesFlagKey})
                GameProgress::DeleteKey(key);
        }));
    }

    // A fresh level with a core on a frame box, in the standard mode and building.
    StandardGameMode* BuildLevel()
    {
        if (Build({{0, 0, PartTypes::kFrameBox}, {0, 1, PartTypes::kCore}}) == nullptr)
            return nullptr;
        // A level in another mode gives null here. That fails the expectation, skips the deletion
        // below and reaches the caller as null.
        auto* mode = plat::do2rur::As<StandardGameMode>(m_Level->get_GameMode());
        EXPECT_NE(nullptr, mode) << "the level did not start in the standard mode";
        // The mark that a level was hinted is saved under this key and not in the level object, so
        // a rebuilt level would still carry the mark of an earlier run. A step that did not run
        // also gives null, so callers have one result to check.
        bool cleared = mode != nullptr && s_Harness->Step([&] { GameProgress::DeleteKey(StandardGameMode::GetAttemptKey()->ToUtf8()); });
        return cleared ? mode : nullptr;
    }
    // Runs and returns to building, the times given; each return runs one frame of the level.
    ::testing::AssertionResult ReturnToBuilding(int times)
    {
        for (int i = 0; i < times; ++i)
        {
            if (!s_Harness->Step([&] {
                    // A return counts only when it comes from a run, so Running is set first. Both
                    // changes are made in one step, and attemptCount rises by one for each pass of
                    // the loop.
                    m_Level->SetGameState(Cobblecart::GameState::Running);
                    m_Level->SetGameState(Cobblecart::GameState::Building);
                }) ||
                !s_Harness->Frames(1))
                return ::testing::AssertionFailure() << "the frames of return " << i + 1 << " did not run";
        }
        return ::testing::AssertionSuccess();
    }
    // The server clock synced to the time: it takes a sync once a whole second has passed since
    // it was made.
    static ::testing::AssertionResult SyncClock(std::int64_t now)
    {
        Cobblecart::ServerClock* clock = nullptr;
        if (!s_Harness->Step([&] { clock = Cobblecart::GenericSingleton<Cobblecart::ServerClock>::GetInstance(); }) || clock == nullptr)
            return ::testing::AssertionFailure() << "no server clock";
        // The loop gives up after 5000 frames instead of hanging on a clock that stands still. The
        // sync is tried even then, and IsSynced decides the result. A clock that is already a
        // second old skips the loop.
        for (int frame = 0; frame < 5000 && clock->GetElapsed() < 1; ++frame)
        {
            if (!s_Harness->Frames(1))
                return ::testing::AssertionFailure() << "the frames did not run";
            Thread::Sleep(0.001);
        }
        bool synced = false;
        if (!s_Harness->Step([&] {
                // Step reports only that the code ran, so whether the clock accepted the time is
                // read back from it.
                clock->OnServerTime(now);
                synced = clock->IsSynced();
            }))
            return ::testing::AssertionFailure() << "the sync step did not run";
        return synced ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "the clock took no sync";
    }
    // Gives the raw bytes of whichever PNG the directory lists first. That order is unspecified,
    // so a test must not depend on which picture it gets. With no PNG there the result is empty,
    // which the caller has to check.
    static std::string ReadFirstPicture()
    {
        for (const auto& entry : std::filesystem::directory_iterator(*s_Bundle / "Data" / "DailyPictures"))
            if (entry.path().extension() == ".png")
            {
                std::ifstream in(entry.path(), std::ios::binary);
                return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        return std::string();
    }
};

// One row of the hint test: the saved values and switches set before the three returns, and
// whether the third return should open the objective view.
struct HintCase
{
    const char* name;
    // Counted over all levels, unlike the next field, which concerns the tested level alone.
    int hintsShownBefore;
    bool levelHintedBefore;
    bool suppressed;
    bool special;
    bool expectHint;
};

TEST_F(GameStandardModeStartup, TheThirdReturnToBuildingSuggestsTheObjectiveWithinItsLimits)
{
    // The first two rows and the third place the global limit: 0 or 2 earlier hints still allow
    // one, 3 do not. Each of the last three rows changes a single condition of the first, so a
    // failure points to one rule.
    const HintCase cases[] = {
        {"a new player", 0, false, false, false, true},
        {"the third hint of all", 2, false, false, false, true},
        {"after three hints", 3, false, false, false, false},
        {"a level hinted before", 0, true, false, false, false},
        {"hints suppressed", 0, false, true, false, false},
        {"a special level", 0, false, false, true, false},
    };
    for (const HintCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        StandardGameMode* mode = BuildLevel();
        ASSERT_NE(nullptr, mode);
        // These values are set after BuildLevel because it deletes the attempt key; set earlier,
        // the mark of the level hinted before would be lost.
        ASSERT_TRUE(s_Harness->Step([&] {
            GameProgress::SetInt(Keys::kHintCountKey, c.hintsShownBefore);
            GameProgress::SetInt(StandardGameMode::GetAttemptKey()->ToUtf8(), c.levelHintedBefore ? 1 : 0);
            mode->suppressHints = c.suppressed;
            Cobblecart::LevelModeSettings::Of(m_Level)->specialLevel = c.special;
        }));
        // Stopping one return short shows that two returns open nothing, so a hint that came too
        // early would fail here and not pass as the third.
        ASSERT_TRUE(ReturnToBuilding(2));
        EXPECT_EQ(2, mode->attemptCount);
        EXPECT_EQ(Cobblecart::GameState::Building, m_Level->get_GameState());
        ASSERT_TRUE(ReturnToBuilding(1));
        EXPECT_EQ(3, mode->attemptCount);
        // The hint is the objective view, opened from the first building frame after the return.
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_EQ(c.expectHint ? Cobblecart::GameState::ObjectiveView : Cobblecart::GameState::Building, m_Level->get_GameState());
        ASSERT_TRUE(s_Harness->Step([&] {
            // A hint adds one to the global count and sets the level's mark to 1: the second row
            // goes from 2 to 3, while the third stays at 3. The default of -1 keeps a missing key
            // from passing as a stored 0.
            EXPECT_EQ(c.hintsShownBefore + (c.expectHint ? 1 : 0), GameProgress::GetInt(Keys::kHintCountKey, -1));
            EXPECT_EQ(c.expectHint || c.levelHintedBefore ? 1 : 0, GameProgress::GetInt(StandardGameMode::GetAttemptKey()->ToUtf8(), -1));
            Cobblecart::LevelModeSettings::Of(m_Level)->specialLevel = false;
        }));
        if (!c.expectHint)
            continue;
        // Later returns of the level bring no second hint.
        ASSERT_TRUE(s_Harness->Step([&] { m_Level->SetGameState(Cobblecart::GameState::Building); }));
        // These are returns four to six, so a hint that came on every third return would show
        // again at the sixth. In the first row the global count is only 1 by now, so that limit is
        // not what holds it back.
        ASSERT_TRUE(ReturnToBuilding(3));
        ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_EQ(Cobblecart::GameState::Building, m_Level->get_GameState());
        EXPECT_EQ(6, mode->attemptCount);
    }
}

// One mode carries its count through the whole test: return 5 has no picture, 10 and 15 make
// offers, 20 meets the default limit and 25 runs under a raised one. The clock is synced first
// because an offer saves the server time as its start.
TEST_F(GameStandardModeStartup, EveryFifthReturnWithAnAdPictureSchedulesTheOfferBelowItsLimit)
{
    // Real image bytes are needed, since a delivery succeeds only when a picture can be made from
    // them; the bytes "no picture" fail below even under the type "image/png".
    const std::string picture = ReadFirstPicture();
    ASSERT_FALSE(picture.empty());
    Cobblecart::LocalAdsService service;
    StandardGameMode* mode = BuildLevel();
    ASSERT_NE(nullptr, mode);
    constexpr std::int64_t kNow = 1'700'000'000;
    ASSERT_TRUE(SyncClock(kNow));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::AdPlacements::MarkUninitialized();
        // From here the service has to know the content placements, because the test fetches them
        // with Find and plays the deliveries by calling onContent itself.
        Cobblecart::AdPlacements::set_Service(&service);
        // The hint stays out of the way of the offer.
        mode->suppressHints = true;
        // The ad-reward screen the offer opens stays up while it has a reward to give.
        Cobblecart::LevelRewardOffers::Of(m_Level)->rewardOfferedA = true;
    }));
    // Without a picture of the first content placement the fifth return offers nothing.
    ASSERT_TRUE(ReturnToBuilding(5));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(Cobblecart::GameState::Building, m_Level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([&] {
        const Cobblecart::LocalAdsService::Placement* placement = service.Find(Cobblecart::AdPlacements::kContent[0]);
        ASSERT_NE(nullptr, placement);
        // A delivery that is no picture leaves it without one.
        EXPECT_FALSE(placement->onContent(Cobblecart::AdPlacements::kContent[0], "text/plain", picture));
        EXPECT_EQ(nullptr, Cobblecart::AdPlacements::Content1());
        EXPECT_TRUE(placement->onContent(Cobblecart::AdPlacements::kContent[0], "image/png", picture));
        EXPECT_NE(nullptr, Cobblecart::AdPlacements::Content1());
        Cobblecart::AdPlacements::SetImageAd(Cobblecart::AdPlacements::kContent[0], Cobblecart::AdPlacements::Content1());
    }));
    // The second content placement's holder tells its callback of every delivery, true exactly
    // when a picture was made; a failed one keeps the last picture.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::AdPlacementContent* holder = Cobblecart::AdPlacements::get_Holder2();
        ASSERT_NE(nullptr, holder);
        EXPECT_EQ(Cobblecart::AdPlacements::kContent[1], holder->placement);
        std::vector<bool> told;
        holder->onContentLoaded = [&told](bool loaded) { told.push_back(loaded); };
        const Cobblecart::LocalAdsService::Placement* placement = service.Find(Cobblecart::AdPlacements::kContent[1]);
        ASSERT_NE(nullptr, placement);
        struct Delivery
        {
            const char* name;
            const char* type;
            std::string bytes;
            bool made;
        };
        // In order: a wrong placement name, a wrong type, a good picture and unreadable bytes. The
        // bad bytes come after the good picture so that the check of Content2 below shows that a
        // failed delivery does not clear it.
        const Delivery deliveries[] = {
            {Cobblecart::AdPlacements::kContent[0], "image/png", picture, false},
            {Cobblecart::AdPlacements::kContent[1], "text/plain", picture, false},
            {Cobblecart::AdPlacements::kContent[1], "image/png", picture, true},
            {Cobblecart::AdPlacements::kContent[1], "image/png", "no picture", false},
        };
        std::vector<bool> expected;
        for (const Delivery& delivery : deliveries)
        {
            SCOPED_TRACE(delivery.type);
            EXPECT_EQ(delivery.made, placement->onContent(delivery.name, delivery.type, delivery.bytes));
            expected.push_back(delivery.made);
        }
        // The callback has to hear failures too, so the list must be false, false, true, false and
        // not a single true.
        EXPECT_EQ(expected, told);
        EXPECT_NE(nullptr, Cobblecart::AdPlacements::Content2());
        EXPECT_EQ(holder->content, Cobblecart::AdPlacements::Content2());
        EXPECT_EQ(nullptr, Cobblecart::AdPlacements::Content3());
        // The callback writes to a vector local to this step, so it is removed before the vector
        // goes out of scope.
        holder->onContentLoaded = nullptr;
    }));
    // The tenth and fifteenth returns: two offers by default, the third refused.
    const int expectedShown[] = {1, 2, 2};
    for (int batch = 0; batch < 3; ++batch)
    {
        SCOPED_TRACE(batch);
        ASSERT_TRUE(ReturnToBuilding(5));
        ASSERT_TRUE(s_Harness->Frames(1));
        const bool offered = batch < 2;
        EXPECT_EQ(offered ? StandardGameMode::kOfferState : Cobblecart::GameState::Building, m_Level->get_GameState());
        ASSERT_TRUE(s_Harness->Step([&] {
            EXPECT_EQ(expectedShown[batch], GameProgress::GetInt(Keys::kOfferShownKey, 0));
            // The offer's start is the server time of the first one.
            const std::int32_t start = GameProgress::GetInt(Keys::kOfferStartKey, 0);
            // The clock runs on after the sync, so the start may lie a little past kNow; 60
            // seconds leave room for the frames in between.
            EXPECT_GE(start, kNow);
            EXPECT_LT(start, kNow + 60);
            m_Level->SetGameState(Cobblecart::GameState::Building);
        }));
    }
    // Five returns without a picture and three batches of five make 20. Going back to Building
    // from the offer's state adds nothing, as no run came before it.
    EXPECT_EQ(20, mode->attemptCount);
    ASSERT_TRUE(s_Harness->Step([&] {
        // A limit from the game data lets the count go on.
        Cobblecart::GameDataTable::SetValue(Keys::kDataTable, Keys::kOfferLimitEntry, "3");
    }));
    ASSERT_TRUE(ReturnToBuilding(5));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(StandardGameMode::kOfferState, m_Level->get_GameState());
    // The raised limit is cleared so that it does not reach later tests, and the service is taken
    // back because it is a local of this test.
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(3, GameProgress::GetInt(Keys::kOfferShownKey, 0));
        Cobblecart::GameDataTable::Clear();
        Cobblecart::AdPlacements::SetImageAd("", nullptr);
        Cobblecart::AdPlacements::set_Service(nullptr);
        m_Level->SetGameState(Cobblecart::GameState::Building);
    }));
}

// Ages the offer by writing its start as now less some seconds, so no real waiting is needed. Each
// case checks the expiry call by itself, then the same expiry as part of asking for a new offer.
TEST_F(GameStandardModeStartup, AnOfferEndsOnceItsTimeHasPassed)
{
    ASSERT_NE(nullptr, BuildLevel());
    // The start is saved as a 32-bit integer, and this value fits below the top of 2,147,483,647.
    constexpr std::int32_t kNow = 1'700'000'000;
    ASSERT_TRUE(SyncClock(kNow));
    struct Case
    {
        std::int32_t startedAgo;
        // Null leaves the data table empty, so the default length applies: a start 86,401 seconds
        // ago has run out and one 86,399 seconds ago has not. With "100" in the table, 200 seconds
        // are past the end and 50 are not.
        const char* duration;
        bool ended;
    } cases[] = {{86401, nullptr, true}, {86399, nullptr, false}, {200, "100", true}, {50, "100", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.startedAgo);
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::GameDataTable::Clear();
            if (c.duration != nullptr)
                Cobblecart::GameDataTable::SetValue(Keys::kDataTable, Keys::kOfferSecondsEntry, c.duration);
            GameProgress::SetInt(Keys::kOfferStartKey, kNow - c.startedAgo);
            GameProgress::SetInt(Keys::kOfferShownKey, 2);
            StandardGameMode::CheckOfferExpiry();
            // An ended offer loses its start key altogether, and its shown count reads 0 again.
            EXPECT_EQ(!c.ended, GameProgress::HasKey(Keys::kOfferStartKey));
            EXPECT_EQ(c.ended ? 0 : 2, GameProgress::GetInt(Keys::kOfferShownKey, 0));
            // A return to building that would offer ends the run-out offer first: its limit of
            // two no longer holds, and a new offer starts now.
            GameProgress::SetInt(Keys::kOfferStartKey, kNow - c.startedAgo);
            GameProgress::SetInt(Keys::kOfferShownKey, 2);
            // For an ended offer the count goes from 2 to 0 and then to 1 for the new one. For a
            // running offer it stays at 2, the default limit, and the prompt is refused.
            EXPECT_EQ(c.ended, StandardGameMode::TakeOfferPrompt());
            EXPECT_EQ(c.ended ? 1 : 2, GameProgress::GetInt(Keys::kOfferShownKey, 0));
            if (c.ended)
            {
                EXPECT_GE(GameProgress::GetInt(Keys::kOfferStartKey, 0), kNow);
            }
        }));
    }
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameDataTable::Clear(); }));
}

// The places are shuffled, so the test cannot name the ones that get a collectible. It checks
// instead that three records agree: the mode's placement table, the collectibles held by the
// places and the saved string.
TEST_F(GameStandardModeStartup, TheRandomCollectiblesGoToShuffledPlacesUpToTheLevelsCount)
{
    struct Case
    {
        int places;
        bool forced;
        bool flagged;
        bool refused;
        // With the flag set, the smaller of the places and the level's count of 5 is used: 3
        // places give 3 and 10 give 5. Forcing fills all 10, past both the missing flag and the
        // count. Refusal gives 0 although the flag is set.
        int expectPlaced;
    } cases[] = {{3, false, true, false, 3}, {10, false, true, false, 5}, {10, true, false, false, 10}, {10, false, false, false, 0}, {10, false, true, true, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.places << " places, forced " << c.forced << ", flagged " << c.flagged << ", refused " << c.refused);
        StandardGameMode* mode = BuildLevel();
        ASSERT_NE(nullptr, mode);
        std::vector<Cobblecart::CollectiblePlace*> places;
        ASSERT_TRUE(s_Harness->Step([&] {
            plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Keys::kCollectibleAnchor));
            auto* prefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(2);
            (*prefabs)[0] = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("CoinPrefab"));
            (*prefabs)[1] = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("RarePrefab"));
            Cobblecart::GetComponentOf<Cobblecart::LevelCollectibles>(m_Level->get_gameObject())->collectiblePrefabs = prefabs;
            Cobblecart::GetComponentOf<Cobblecart::LevelCollectibles>(m_Level->get_gameObject())->collectibleCount = 5;
            Cobblecart::GetComponentOf<Cobblecart::LevelCollectibles>(m_Level->get_gameObject())->refuseCollectibles = c.refused;
            GameProgress::SetBool(Keys::kCollectiblesFlagKey, c.flagged);
            for (int i = 0; i < c.places; ++i)
            {
                auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(("Place" + std::to_string(i)).c_str()));
                // Each place has its own x, 0 to 9 when there are ten, so comparing x alone tells
                // at which place a collectible stands.
                object->get_transform()->set_position(ZizavEngine::Vector3 {static_cast<float>(i), 3.0f, 0.0f});
                places.push_back(Cobblecart::AddComponentTo<Cobblecart::CollectiblePlace>(object));
            }
            // Placing comes last in the step, once the prefabs, the count, the flag and all the
            // places are set up.
            mode->PlaceCollectibles(c.forced);
        }));
        ASSERT_TRUE(s_Harness->Step([&] {
            EXPECT_EQ(c.expectPlaced, mode->get_PlacementCount());
            int placed = 0;
            std::set<std::string> placeNames;
            for (Cobblecart::CollectiblePlace* place : places)
            {
                if (place->collectible == nullptr)
                    continue;
                ++placed;
                // The place names are unique, so this set can later confirm that each entry of the
                // table names a place that really holds a collectible.
                placeNames.insert(place->get_gameObject()->get_name()->ToUtf8());
                const std::string name = place->collectible->get_name()->ToUtf8();
                // The name must match exactly, so a placed object may not carry an added ending
                // such as "(Clone)".
                EXPECT_TRUE(name == "CoinPrefab" || name == "RarePrefab") << name;
                // Each stands where its place is.
                EXPECT_FLOAT_EQ(place->get_transform()->get_position().x, place->collectible->get_transform()->get_position().x);
            }
            EXPECT_EQ(c.expectPlaced, placed);
            const std::string saved = GameProgress::GetString(Cobblecart::LevelSetup::Of(m_Level)->GetLevelName()->ToUtf8() + Keys::kPlacementSuffix, "");
            // This leaves only the lambda, and the next case still runs. With nothing placed, the
            // saved string is not compared.
            if (c.expectPlaced == 0)
                return;
            // The table: "place=prefab" pairs in placement order, joined by ";".
            std::string expected;
            // The expected text is built from the mode's own table by index, for example
            // "Place7=CoinPrefab;Place2=RarePrefab", so the saved string has to match it in order
            // as well as in content.
            for (int i = 0; i < mode->get_PlacementCount(); ++i)
            {
                const std::string place = mode->GetPlacementPlace(i)->ToUtf8();
                EXPECT_EQ(1u, placeNames.count(place)) << place;
                expected += (i > 0 ? ";" : "") + place + "=" + mode->GetPlacementPrefab(i)->ToUtf8();
            }
            EXPECT_EQ(expected, saved);
        }));
    }
}
}
}
