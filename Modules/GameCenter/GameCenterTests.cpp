#include "Modules/GameCenter/GameCenter.h"
#include "Modules/GameCenter/GameCenterBindings.h"
#include "Modules/GameCenter/GameCenterInternal.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/SystemLog.h"
#include "Platform/GameKit/GameCenterFake.h"
#include "Platform/GameKit/GameCenterViewController.h"
#include "Platform/GameKit/GameKitClasses.h"
#include "Platform/GameKit/LocalPlayer.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Scripts/Engine/GameCenterModule.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace
{
namespace GC = ZizavEngine::SocialPlatforms::GameCenter;
using plat::gamekit::Achievement;
using plat::gamekit::AchievementDescription;
using plat::gamekit::GameCenterFake;
using plat::gamekit::LocalPlayerFake;
using plat::gamekit::Photo;
using plat::gamekit::PhotoAnswer;
using plat::gamekit::Player;
using plat::gamekit::Score;

std::vector<std::string>& Results()
{
    static std::vector<std::string> s_Results;
    return s_Results;
}

template<char Tag>
void Record(bool success)
{
    Results().push_back(std::string(1, Tag) + (success ? "1" : "0"));
}

template<char Tag>
GC::BoolCallback* Callback()
{
    return GC::BoolCallback::Bind<&Record<Tag>>();
}

std::vector<std::string>& Focus()
{
    static std::vector<std::string> s_Focus;
    return s_Focus;
}

void RecordFocus(bool focused)
{
    Focus().push_back(focused ? "on" : "off");
}

std::vector<std::string>& LogLines()
{
    static std::vector<std::string> s_Lines;
    return s_Lines;
}

void RecordLog(const char* line)
{
    LogLines().push_back(line);
}

// Twelve players' scores on "board", best first.
std::vector<Score> TwelveScoresOfBoard()
{
    std::vector<Score> board;
    for (int i = 0; i < 12; ++i)
    {
        Score score("board");
        score.value = 100 - i;
        score.playerID = "G:" + std::to_string(i);
        board.push_back(score);
    }
    return board;
}

plat::ui::ViewController& Root()
{
    static plat::ui::ViewController s_Root;
    return s_Root;
}

plat::ui::ViewController* RootSource()
{
    return &Root();
}

System::String* Text(const char* text)
{
    return System::String::New(text);
}

std::string Utf8(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string("(null)");
}

Texture2D* NativeTexture(ZizavEngine::Texture2D* wrapper)
{
    return dynamic_cast<Texture2D*>(Object::IDToPointer(Scripting::GetInstanceIDFromScriptingWrapper(wrapper)));
}

const plat::ui::Error kNotAuthenticated {"GKErrorDomain", 6, "The local player has not been authenticated."};

class GameCenterTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Texture::RegisterClass();
        Texture2D::RegisterClass();
    }

    void SetUp() override
    {
        GameObjectTest::SetUp();
        RegisterZizavEngineGameCenterModule();
        RegisterGameCenterInternalCalls();
        plat::gamekit::RegisterGameKitClasses();
        GameCenterFake::Reset();
        LocalPlayerFake::Reset();
        SetGameKit(true);
        GameCenter::SetRootViewControllerSource(&RootSource);
        GameCenter::SetPlayerFocusFunction(&RecordFocus);
        Root().DismissViewController();
        Results().clear();
        Focus().clear();
        LogLines().clear();
        m_PreviousSink = plat::SetSystemLogSink(&RecordLog);
        GC::GameCenterPlatform::s_AuthenticateError = nullptr;
        GC::GameCenterPlatform::s_Users = nullptr;
        GC::GameCenterPlatform::s_Friends = nullptr;
        GC::GameCenterPlatform::s_AchievementDescriptions = nullptr;
        GC::GameCenterPlatform::s_Achievements = nullptr;
        GC::GameCenterPlatform::s_Scores = nullptr;
    }

    void TearDown() override
    {
        GameCenterFake::Reset();
        GameCenter::ResetGameCenterState();
        GameCenter::SetRootViewControllerSource(nullptr);
        GameCenter::SetPlayerFocusFunction(nullptr);
        plat::SetSystemLogSink(m_PreviousSink);
        plat::ResetDeviceProfile();
        LocalPlayerFake::Reset();
        GameObjectTest::TearDown();
    }

    // The device with or without the game-services framework; the kit is looked up afresh.
    static void SetGameKit(bool present)
    {
        plat::DeviceProfile profile = plat::FixedProfile();
        if (present)
            profile.frameworks.insert(plat::gamekit::kGameKitFramework);
        plat::SetDeviceProfile(profile);
        GameCenter::ResetGameCenterState();
    }

    // The kit's answers run, then every queued callback is delivered, one per frame.
    static int Settle()
    {
        GameCenterFake::WaitForCompletions();
        int frames = 0;
        while (GameCenter::PendingCallbackCount() > 0)
        {
            GameCenter::DeliverNextGameCenterCallback();
            ++frames;
        }
        return frames;
    }

    static void SignIn()
    {
        LocalPlayerFake::SetAuthenticated(true, "G:local");
        GC::GameCenterPlatform::Authenticate(Callback<'A'>());
        Settle();
        Results().clear();
    }

    plat::SystemLogSink m_PreviousSink = nullptr;
};

TEST_F(GameCenterTests, WithoutTheKitSignInAnswersAtOnceAndEveryOtherRequestDoesNothing)
{
    SetGameKit(false);
    GC::GameCenterPlatform::Authenticate(Callback<'A'>());
    EXPECT_EQ(std::vector<std::string>({"A0"}), Results());
    EXPECT_EQ("GameCenter is not supported", Utf8(GC::GameCenterPlatform::s_AuthenticateError));
    EXPECT_EQ(0u, GameCenter::PendingCallbackCount());
    EXPECT_EQ(0, LocalPlayerFake::AuthenticationsStarted());

    LocalPlayerFake::SetAuthenticated(true);
    EXPECT_FALSE(GC::GameCenterPlatform::get_authenticated());
    EXPECT_FALSE(GC::GameCenterPlatform::get_underage());
    EXPECT_EQ("", Utf8(GC::GameCenterPlatform::get_userName()));
    EXPECT_EQ("", Utf8(GC::GameCenterPlatform::get_userID()));

    plat::do2rur::Array<System::String*>* ids = plat::do2rur::NewArray<System::String*>(1);
    (*ids)[0] = Text("G:1");
    GC::GameCenterPlatform::LoadUsers(ids, Callback<'U'>());
    GC::GameCenterPlatform::LoadFriends(Callback<'F'>());
    GC::GameCenterPlatform::ReportProgress(Text("first"), 50.0, Callback<'P'>());
    GC::GameCenterPlatform::ReportScore(10, Text("board"), Callback<'S'>());
    GC::GameCenterPlatform::ShowAchievementsUI();
    EXPECT_EQ(0, Settle());
    EXPECT_EQ(1u, Results().size());
    EXPECT_TRUE(GameCenterFake::Reported().empty());
    EXPECT_TRUE(GameCenterFake::ReportedScores().empty());
    EXPECT_EQ(nullptr, Root().PresentedViewController());
    EXPECT_TRUE(Focus().empty());
}

TEST_F(GameCenterTests, SignInThroughTheKitsViewDeliversTheResultAfterThePhotoThroughTheQueue)
{
    LocalPlayerFake::SetProfile("Ada", true);
    GC::GameCenterPlatform::Authenticate(Callback<'A'>());
    EXPECT_EQ(1, LocalPlayerFake::AuthenticationsStarted());
    EXPECT_TRUE(Results().empty());

    LocalPlayerFake::PresentSignIn();
    EXPECT_NE(nullptr, Root().PresentedViewController());
    EXPECT_EQ(std::vector<std::string>({"off"}), Focus());

    GameCenterFake::SetPhoto("G:local", PhotoAnswer {Photo::Solid(4, 2, 0, 0, 255), std::nullopt});
    LocalPlayerFake::FinishSignIn(true);
    EXPECT_EQ(std::vector<std::string>({"off", "on"}), Focus());
    EXPECT_TRUE(Results().empty());
    EXPECT_EQ(1, Settle());
    EXPECT_EQ(std::vector<std::string>({"A1"}), Results());
    EXPECT_EQ(nullptr, GC::GameCenterPlatform::s_AuthenticateError);
    EXPECT_TRUE(GC::GameCenterPlatform::get_authenticated());
    EXPECT_TRUE(GC::GameCenterPlatform::get_underage());
    EXPECT_EQ("Ada", Utf8(GC::GameCenterPlatform::get_userName()));
    EXPECT_EQ("G:local", Utf8(GC::GameCenterPlatform::get_userID()));
    Texture2D* image = NativeTexture(GC::GameCenterPlatform::get_image());
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(4, image->GetDataWidth());
    EXPECT_EQ(2, image->GetDataHeight());
    // The photo's blue, in the decoder's ARGB order.
    EXPECT_EQ(5, image->GetImageData()->format);
    EXPECT_EQ(0, image->GetImageData()->pixels[1]);
    EXPECT_EQ(255, image->GetImageData()->pixels[3]);

    // The handler runs again (back in the foreground): the result comes again, focus stays.
    LocalPlayerFake::FinishSignIn(true);
    EXPECT_EQ(1, Settle());
    EXPECT_EQ(std::vector<std::string>({"A1", "A1"}), Results());
    EXPECT_EQ(2u, Focus().size());

    // Signed in already: at once, without a new handler.
    GC::GameCenterPlatform::Authenticate(Callback<'B'>());
    EXPECT_EQ("B1", Results().back());
    EXPECT_EQ(1, LocalPlayerFake::AuthenticationsStarted());
}

TEST_F(GameCenterTests, AFailedSignInQueuesTheErrorsDescription)
{
    GC::GameCenterPlatform::Authenticate(Callback<'A'>());
    LocalPlayerFake::FinishSignIn(false, kNotAuthenticated);
    EXPECT_TRUE(Results().empty());
    EXPECT_EQ(1, Settle());
    EXPECT_EQ(std::vector<std::string>({"A0"}), Results());
    EXPECT_EQ(kNotAuthenticated.localizedDescription, Utf8(GC::GameCenterPlatform::s_AuthenticateError));
    EXPECT_TRUE(Focus().empty());
}

TEST_F(GameCenterTests, PicturesArePlaceholdersPhotosOrTheDecodersFallback)
{
    // Not signed in: a new 76 x 76 placeholder every time.
    ZizavEngine::Texture2D* first = GC::GameCenterPlatform::get_image();
    ZizavEngine::Texture2D* second = GC::GameCenterPlatform::get_image();
    ASSERT_NE(nullptr, NativeTexture(first));
    EXPECT_NE(first, second);
    EXPECT_EQ(76, NativeTexture(first)->GetDataWidth());
    EXPECT_EQ(76, NativeTexture(second)->GetDataHeight());

    struct Case
    {
        PhotoAnswer answer;
        int width;
        int height;
    };
    const Case cases[] = {
        {{std::nullopt, kNotAuthenticated}, 76, 76},
        {{std::nullopt, std::nullopt}, 8, 8},
        {{Photo::Solid(3, 5, 10, 20, 30), kNotAuthenticated}, 3, 5},
    };
    for (const Case& c : cases)
    {
        GameCenterFake::SetPhoto("G:local", c.answer);
        LocalPlayerFake::SetAuthenticated(false);
        GameCenter::ResetGameCenterState();
        GC::GameCenterPlatform::Authenticate(Callback<'A'>());
        LocalPlayerFake::FinishSignIn(true);
        Settle();
        Texture2D* image = NativeTexture(GC::GameCenterPlatform::get_image());
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(c.width, image->GetDataWidth());
        EXPECT_EQ(c.height, image->GetDataHeight());
    }
}

TEST_F(GameCenterTests, LoadingUsersClearsSetsEachUserWithItsPhotoThenTriggersOnce)
{
    GameCenterFake::SetPlayers({{"G:1", "One", false}, {"G:2", "Two", false}, {"G:3", "Three", false}});
    GameCenterFake::SetFriends({"G:2"});
    GameCenterFake::SetPhoto("G:3", PhotoAnswer {Photo::Solid(6, 6, 1, 2, 3), std::nullopt});
    plat::do2rur::Array<System::String*>* ids = plat::do2rur::NewArray<System::String*>(3);
    (*ids)[0] = Text("G:3");
    (*ids)[1] = Text("G:2");
    (*ids)[2] = Text("G:unknown");
    GC::GameCenterPlatform::LoadUsers(ids, Callback<'U'>());
    EXPECT_EQ(1, Settle());
    EXPECT_EQ(std::vector<std::string>({"U1"}), Results());
    plat::do2rur::Array<GC::GcUserProfileData>* users = GC::GameCenterPlatform::s_Users;
    ASSERT_NE(nullptr, users);
    ASSERT_EQ(2, users->Length());
    EXPECT_EQ("Three", Utf8((*users)[0].userName));
    EXPECT_EQ("G:3", Utf8((*users)[0].userID));
    EXPECT_EQ(0, (*users)[0].isFriend);
    EXPECT_EQ("G:2", Utf8((*users)[1].userID));
    EXPECT_EQ(1, (*users)[1].isFriend);
    ASSERT_NE(nullptr, NativeTexture((*users)[0].image));
    EXPECT_EQ(6, NativeTexture((*users)[0].image)->GetDataWidth());
    // No photo and no error: the decoder's fallback.
    EXPECT_EQ(8, NativeTexture((*users)[1].image)->GetDataWidth());
}

TEST_F(GameCenterTests, UserRequestsThatFindNobodyOnlyTrigger)
{
    GameCenterFake::SetPlayers({{"G:1", "One", false}});
    GC::GameCenterPlatform::LoadUsers(plat::do2rur::NewArray<System::String*>(0), Callback<'E'>());
    plat::do2rur::Array<System::String*>* unknown = plat::do2rur::NewArray<System::String*>(1);
    (*unknown)[0] = Text("G:unknown");
    GC::GameCenterPlatform::LoadUsers(unknown, Callback<'N'>());
    EXPECT_EQ(2, Settle());
    EXPECT_EQ(std::vector<std::string>({"E1", "N1"}), Results());
    EXPECT_EQ(nullptr, GC::GameCenterPlatform::s_Users);
}

TEST_F(GameCenterTests, FriendsAreFriendsThroughEitherOfTheKitsCalls)
{
    GameCenterFake::SetPlayers({{"G:1", "One", false}, {"G:2", "Two", false}});
    GameCenterFake::SetFriends({"G:1", "G:2"});
    for (bool newer : {true, false})
    {
        plat::DeviceProfile profile = plat::GetDeviceProfile();
        if (!newer)
            profile.capabilities.erase("GKLocalPlayer loadFriendPlayersWithCompletionHandler:");
        plat::SetDeviceProfile(profile);
        Results().clear();
        GC::GameCenterPlatform::s_Friends = nullptr;
        GC::GameCenterPlatform::LoadFriends(Callback<'F'>());
        EXPECT_EQ(1, Settle());
        EXPECT_EQ(std::vector<std::string>({"F1"}), Results());
        plat::do2rur::Array<GC::GcUserProfileData>* friends = GC::GameCenterPlatform::s_Friends;
        ASSERT_NE(nullptr, friends);
        ASSERT_EQ(2, friends->Length());
        EXPECT_EQ(1, (*friends)[0].isFriend);
        EXPECT_EQ(1, (*friends)[1].isFriend);
        EXPECT_EQ("Two", Utf8((*friends)[1].userName));
    }
}

TEST_F(GameCenterTests, QueuedCallbacksReachScriptsOnePerFrameInOrder)
{
    SignIn();
    GC::GameCenterPlatform::ReportScore(1, Text("board"), Callback<'a'>());
    GC::GameCenterPlatform::ReportScore(2, Text("board"), Callback<'b'>());
    GC::GameCenterPlatform::ReportScore(3, Text("board"), Callback<'c'>());
    GameCenterFake::WaitForCompletions();
    ASSERT_EQ(3u, GameCenter::PendingCallbackCount());
    GameCenter::DeliverNextGameCenterCallback();
    EXPECT_EQ(std::vector<std::string>({"a1"}), Results());
    GameCenter::DeliverNextGameCenterCallback();
    EXPECT_EQ(std::vector<std::string>({"a1", "b1"}), Results());
    GameCenter::DeliverNextGameCenterCallback();
    GameCenter::DeliverNextGameCenterCallback();
    EXPECT_EQ(std::vector<std::string>({"a1", "b1", "c1"}), Results());
}

TEST_F(GameCenterTests, ProgressReportsGoThroughTheCache)
{
    SignIn();
    GameCenterFake::SetAchievements({});
    struct Step
    {
        const char* id;
        double progress;
        bool failReport;
        const char* answer;
        size_t reportsAfter;
    };
    const Step steps[] = {
        {"first", 50.0, false, "P1", 1}, // no cache: loaded, created, reported
        {"first", 40.0, false, "P0", 1}, // not above the cached 50: nothing sent
        {"first", 60.0, false, "P1", 2},
        {"second", 70.0, true, "P0", 3}, // the report fails, the cache keeps 70
        {"second", 70.0, false, "P0", 3},
        {"first", 100.0, false, "P1", 4},
        {"first", 101.0, false, "P0", 4}, // complete already
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::string(step.id) + " " + std::to_string(step.progress));
        GameCenterFake::SetReportError(step.failReport ? std::optional<plat::ui::Error>(kNotAuthenticated) : std::nullopt);
        Results().clear();
        GC::GameCenterPlatform::ReportProgress(Text(step.id), step.progress, Callback<'P'>());
        EXPECT_EQ(1, Settle());
        EXPECT_EQ(std::vector<std::string>({step.answer}), Results());
        EXPECT_EQ(step.reportsAfter, GameCenterFake::Reported().size());
    }
    std::vector<Achievement> reported = GameCenterFake::Reported();
    EXPECT_EQ(60.0, reported[1].percentComplete);
    // The banner is off unless scripts asked for it.
    EXPECT_FALSE(reported[0].showsCompletionBanner);

    // A reset leaves the cache as it was; the banner switch reaches the next report.
    GameCenterFake::SetReportError(std::nullopt);
    Results().clear();
    GC::GameCenterPlatform::ResetAllAchievements(Callback<'R'>());
    Settle();
    GC::GameCenterPlatform::ShowDefaultAchievementCompletionBanner(true);
    GC::GameCenterPlatform::ReportProgress(Text("second"), 70.0, Callback<'P'>());
    GC::GameCenterPlatform::ReportProgress(Text("second"), 80.0, Callback<'P'>());
    Settle();
    EXPECT_EQ(std::vector<std::string>({"R1", "P0", "P1"}), Results());
    EXPECT_EQ(1, GameCenterFake::ResetCount());
    EXPECT_TRUE(GameCenterFake::Reported().back().showsCompletionBanner);
}

TEST_F(GameCenterTests, AFailedPreliminaryLoadAnswersFalse)
{
    SignIn();
    GameCenterFake::SetLoadAchievementsError(kNotAuthenticated);
    GC::GameCenterPlatform::ReportProgress(Text("first"), 50.0, Callback<'P'>());
    Settle();
    EXPECT_EQ(std::vector<std::string>({"P0"}), Results());
    EXPECT_TRUE(GameCenterFake::Reported().empty());
}

TEST_F(GameCenterTests, AchievementsLoadIntoRecordsAndReplaceTheCache)
{
    SignIn();
    Achievement done("done");
    done.percentComplete = 100.0;
    done.lastReportedDate = 1500000000.5;
    Achievement half("half");
    half.percentComplete = 50.0;
    half.hidden = true;
    GameCenterFake::SetAchievements({done, half});
    GC::GameCenterPlatform::LoadAchievements(Callback<'L'>());
    EXPECT_EQ(0, Settle());
    EXPECT_EQ(std::vector<std::string>({"L1"}), Results());
    plat::do2rur::Array<GC::GcAchievementData>* loaded = GC::GameCenterPlatform::s_Achievements;
    ASSERT_NE(nullptr, loaded);
    ASSERT_EQ(2, loaded->Length());
    EXPECT_EQ("done", Utf8((*loaded)[0].m_Identifier));
    EXPECT_EQ(1, (*loaded)[0].m_Completed);
    EXPECT_EQ(1500000000, (*loaded)[0].m_LastReportedDate);
    EXPECT_EQ(50.0, (*loaded)[1].m_PercentCompleted);
    EXPECT_EQ(1, (*loaded)[1].m_Hidden);
    ASSERT_EQ(2u, LogLines().size());
    EXPECT_EQ("Nr 0: done - 1 - 2017-07-14 02:40:00 +0000", LogLines()[0]);

    // The cache came from the load: 40 is below "half".
    Results().clear();
    GC::GameCenterPlatform::ReportProgress(Text("half"), 40.0, Callback<'P'>());
    Settle();
    EXPECT_EQ(std::vector<std::string>({"P0"}), Results());

    GameCenterFake::SetLoadAchievementsError(kNotAuthenticated);
    Results().clear();
    GC::GameCenterPlatform::LoadAchievements(Callback<'L'>());
    Settle();
    ASSERT_NE(nullptr, GC::GameCenterPlatform::s_Achievements);
    EXPECT_EQ(0, GC::GameCenterPlatform::s_Achievements->Length());
    EXPECT_EQ("Failed to load achievements " + kNotAuthenticated.localizedDescription, LogLines().back());
}

TEST_F(GameCenterTests, DescriptionsArriveWithTheirImagesAndOneTrigger)
{
    SignIn();
    GameCenterFake::SetDescriptions({{"a", "A", "got a", "get a", false, 10}, {"b", "B", "got b", "get b", true, 20}, {"c", "C", "", "", false, 5}});
    GameCenterFake::SetDescriptionImage("a", PhotoAnswer {Photo::Solid(2, 2, 9, 9, 9), std::nullopt});
    GameCenterFake::SetDescriptionImage("b", PhotoAnswer {std::nullopt, kNotAuthenticated});
    GC::GameCenterPlatform::LoadAchievementDescriptions(Callback<'D'>());
    EXPECT_EQ(1, Settle());
    EXPECT_EQ(std::vector<std::string>({"D1"}), Results());
    plat::do2rur::Array<GC::GcAchievementDescriptionData>* descriptions = GC::GameCenterPlatform::s_AchievementDescriptions;
    ASSERT_NE(nullptr, descriptions);
    ASSERT_EQ(3, descriptions->Length());
    EXPECT_EQ("B", Utf8((*descriptions)[1].m_Title));
    EXPECT_EQ("got b", Utf8((*descriptions)[1].m_AchievedDescription));
    EXPECT_EQ(1, (*descriptions)[1].m_Hidden);
    EXPECT_EQ(20, (*descriptions)[1].m_Points);
    ASSERT_NE(nullptr, NativeTexture((*descriptions)[0].m_Image));
    EXPECT_EQ(2, NativeTexture((*descriptions)[0].m_Image)->GetDataWidth());
    EXPECT_EQ(nullptr, (*descriptions)[1].m_Image);
    EXPECT_NE(nullptr, (*descriptions)[2].m_Image);

    GameCenterFake::SetDescriptions({});
    Results().clear();
    GC::GameCenterPlatform::LoadAchievementDescriptions(Callback<'Z'>());
    EXPECT_EQ(1, Settle());
    EXPECT_EQ(std::vector<std::string>({"Z0"}), Results());
    EXPECT_EQ(0, GC::GameCenterPlatform::s_AchievementDescriptions->Length());

    GameCenterFake::SetLoadDescriptionsError(kNotAuthenticated);
    GC::GameCenterPlatform::LoadAchievementDescriptions(Callback<'X'>());
    EXPECT_EQ(2, Settle());
    EXPECT_EQ("Failed to load achievement descriptions " + kNotAuthenticated.localizedDescription, LogLines().back());
}

TEST_F(GameCenterTests, ScoresReportAndTheTopScoreLoadsAlone)
{
    SignIn();
    GC::GameCenterPlatform::ReportScore((int64_t(1) << 32) + 5, Text("board"), Callback<'S'>());
    GameCenterFake::SetScoreReportError(kNotAuthenticated);
    GC::GameCenterPlatform::ReportScore(7, Text("board"), Callback<'S'>());
    Settle();
    EXPECT_EQ(std::vector<std::string>({"S1", "S0"}), Results());
    ASSERT_EQ(2u, GameCenterFake::ReportedScores().size());
    EXPECT_EQ((int64_t(1) << 32) + 5, GameCenterFake::ReportedScores()[0].value);

    Score best("board");
    best.value = (int64_t(1) << 32) + 5;
    best.playerID = "G:1";
    best.formattedValue = "4294967301";
    Score next("board");
    next.value = 3;
    GameCenterFake::SetLeaderboard("board", {"Board", {best, next}, std::nullopt});
    Results().clear();
    GC::GameCenterPlatform::LoadScores(Text("board"), Callback<'T'>());
    EXPECT_EQ(0, Settle());
    EXPECT_EQ(std::vector<std::string>({"T1"}), Results());
    ASSERT_EQ(1u, GameCenterFake::LoadedLeaderboards().size());
    const plat::gamekit::LeaderboardRequest request = GameCenterFake::LoadedLeaderboards()[0];
    EXPECT_EQ(1, request.rangeLocation);
    EXPECT_EQ(1, request.rangeLength);
    EXPECT_EQ(2, request.timeScope);
    plat::do2rur::Array<GC::GcScoreData>* scores = GC::GameCenterPlatform::s_Scores;
    ASSERT_NE(nullptr, scores);
    ASSERT_EQ(1, scores->Length());
    EXPECT_EQ(5, (*scores)[0].m_ValueLow);
    EXPECT_EQ(1, (*scores)[0].m_ValueHigh);
    EXPECT_EQ(1, (*scores)[0].m_Rank);
    EXPECT_EQ("G:1", Utf8((*scores)[0].m_PlayerID));
    EXPECT_EQ("board", Utf8((*scores)[0].m_Category));
}

TEST_F(GameCenterTests, ALeaderboardLoadFillsItsObjectThenCallsBack)
{
    SignIn();
    const std::vector<Score> board = TwelveScoresOfBoard();
    Score mine("board");
    mine.value = 42;
    GameCenterFake::SetLeaderboard("board", {"The Board", board, mine});
    GC::GcLeaderboard* leaderboard = plat::do2rur::New<GC::GcLeaderboard>(Text("board"));
    EXPECT_FALSE(leaderboard->get_loading());
    leaderboard->m_From = 2;
    leaderboard->m_Count = 10;
    GameCenterFake::HoldAnswers();
    leaderboard->LoadScores(Callback<'B'>());
    EXPECT_TRUE(leaderboard->get_loading());
    EXPECT_EQ(1, Settle());
    EXPECT_FALSE(leaderboard->get_loading());
    EXPECT_EQ(std::vector<std::string>({"B1"}), Results());
    const plat::gamekit::LeaderboardRequest request = GameCenterFake::LoadedLeaderboards().back();
    EXPECT_EQ(2, request.rangeLocation);
    EXPECT_EQ(10, request.rangeLength);
    ASSERT_NE(nullptr, leaderboard->m_Scores);
    ASSERT_EQ(10, leaderboard->m_Scores->Length());
    EXPECT_EQ(99, (*leaderboard->m_Scores)[0].Value());
    EXPECT_EQ(2, (*leaderboard->m_Scores)[0].m_Rank);
    EXPECT_TRUE(leaderboard->m_HasLocalUserScore);
    EXPECT_EQ(42, leaderboard->m_LocalUserScore.Value());
    EXPECT_EQ(12u, leaderboard->m_MaxRange);
    EXPECT_EQ("The Board", Utf8(leaderboard->m_Title));
    EXPECT_EQ(10u, LogLines().size());

    leaderboard->Dispose();
    leaderboard->Dispose();
    EXPECT_FALSE(leaderboard->get_loading());

    // Restricted to players the kit cannot find: logged, and the load goes on unrestricted.
    GameCenterFake::SetLoadScoresError(kNotAuthenticated);
    leaderboard->m_UserIDs = plat::do2rur::NewArray<System::String*>(1);
    (*leaderboard->m_UserIDs)[0] = Text("G:unknown");
    Results().clear();
    leaderboard->LoadScores(Callback<'B'>());
    EXPECT_EQ(1, Settle());
    EXPECT_EQ(std::vector<std::string>({"B0"}), Results());
    EXPECT_TRUE(GameCenterFake::LoadedLeaderboards().back().playerIDs.empty());
    ASSERT_GE(LogLines().size(), 2u);
    EXPECT_EQ(0u, LogLines()[LogLines().size() - 2].find("Failed to init leaderboard with player ids "));
    EXPECT_EQ(0u, LogLines().back().find("Failed to load scores "));
    leaderboard->Dispose();
}

// A load restricted to players waits for the kit to find them; meanwhile the object is disposed
// of, loaded again, or both. The late answer must not reach the object nor its new record: its
// callback still hears how its own load went.
TEST_F(GameCenterTests, AnAnswerForADisposedOrReplacedLoadLeavesTheObjectAndItsNextLoadAlone)
{
    struct Case
    {
        const char* name;
        bool disposeFirst;
        bool loadAgain;
    };
    const Case cases[] = {
        {"disposed, then loaded again", true, true},
        {"loaded again", false, true},
        {"disposed", true, false},
    };
    SignIn();
    GameCenterFake::SetPlayers({{"G:0", "Zero", false}, {"G:1", "One", false}, {"G:2", "Two", false}});
    const std::vector<Score> board = TwelveScoresOfBoard();
    GameCenterFake::SetLeaderboard("board", {"The Board", board, std::nullopt});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Results().clear();
        GC::GcLeaderboard* leaderboard = plat::do2rur::New<GC::GcLeaderboard>(Text("board"));
        leaderboard->m_From = 1;
        leaderboard->m_Count = 10;
        leaderboard->m_UserIDs = plat::do2rur::NewArray<System::String*>(3);
        for (int i = 0; i < 3; ++i)
            (*leaderboard->m_UserIDs)[i] = Text(("G:" + std::to_string(i)).c_str());
        GameCenterFake::HoldAnswers();
        leaderboard->LoadScores(Callback<'F'>());
        if (c.disposeFirst)
            leaderboard->Dispose();
        if (c.loadAgain)
        {
            // Unrestricted, so its board is made at once and its scores come before the first's.
            leaderboard->m_UserIDs = nullptr;
            leaderboard->m_From = 5;
            leaderboard->m_Count = 2;
            leaderboard->LoadScores(Callback<'S'>());
        }
        Settle();
        EXPECT_FALSE(leaderboard->get_loading());
        if (c.loadAgain)
        {
            EXPECT_EQ(std::vector<std::string>({"S1", "F1"}), Results());
            ASSERT_NE(nullptr, leaderboard->m_Scores);
            ASSERT_EQ(2, leaderboard->m_Scores->Length());
            EXPECT_EQ(5, (*leaderboard->m_Scores)[0].m_Rank);
            EXPECT_EQ(6, (*leaderboard->m_Scores)[1].m_Rank);
        }
        else
        {
            EXPECT_EQ(std::vector<std::string>({"F1"}), Results());
            EXPECT_EQ(nullptr, leaderboard->m_Scores);
            EXPECT_EQ(nullptr, leaderboard->m_Title);
        }
        leaderboard->Dispose();
    }
}

TEST_F(GameCenterTests, TheKitsScreensTakeFocusAndGiveItBackWhenClosed)
{
    GC::GameCenterPlatform::ShowAchievementsUI();
    auto* achievements = dynamic_cast<plat::gamekit::GameCenterViewController*>(Root().PresentedViewController());
    ASSERT_NE(nullptr, achievements);
    EXPECT_EQ(1, achievements->viewState);
    EXPECT_EQ(std::vector<std::string>({"off"}), Focus());
    achievements->Finish();
    EXPECT_EQ(nullptr, Root().PresentedViewController());
    EXPECT_EQ(std::vector<std::string>({"off", "on"}), Focus());

    GC::GameCenterPlatform::ShowLeaderboardUI();
    auto* all = dynamic_cast<plat::gamekit::GameCenterViewController*>(Root().PresentedViewController());
    ASSERT_NE(nullptr, all);
    EXPECT_EQ(0, all->viewState);
    EXPECT_EQ("", all->leaderboardIdentifier);
    all->Finish();

    GC::GameCenterPlatform::ShowLeaderboardUI(Text("board"), 1);
    auto* one = dynamic_cast<plat::gamekit::GameCenterViewController*>(Root().PresentedViewController());
    ASSERT_NE(nullptr, one);
    EXPECT_EQ("board", one->leaderboardIdentifier);
    EXPECT_EQ(1, one->leaderboardTimeScope);
    one->Finish();
    EXPECT_EQ(std::vector<std::string>({"off", "on", "off", "on", "off", "on"}), Focus());
}

TEST(GameCenterRecords, TheEnginesRecordsMatchTheScriptClassesFieldForField)
{
    namespace E = GameCenter::detail;
    EXPECT_EQ(sizeof(GC::GcUserProfileData), sizeof(E::GcUserProfileData));
    EXPECT_EQ(offsetof(GC::GcUserProfileData, image), offsetof(E::GcUserProfileData, image));
    EXPECT_EQ(sizeof(GC::GcAchievementDescriptionData), sizeof(E::GcAchievementDescriptionData));
    EXPECT_EQ(offsetof(GC::GcAchievementDescriptionData, m_Points), offsetof(E::GcAchievementDescriptionData, points));
    EXPECT_EQ(sizeof(GC::GcAchievementData), sizeof(E::GcAchievementData));
    EXPECT_EQ(offsetof(GC::GcAchievementData, m_LastReportedDate), offsetof(E::GcAchievementData, lastReportedDate));
    EXPECT_EQ(sizeof(GC::GcScoreData), sizeof(E::GcScoreData));
    EXPECT_EQ(offsetof(GC::GcScoreData, m_Rank), offsetof(E::GcScoreData, rank));
}
}
