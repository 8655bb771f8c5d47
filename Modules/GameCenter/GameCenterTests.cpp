/*
 * Drives the Game Center module from script calls to a fake kit and back, checking both what
 * scripts hear and what the kit was asked for. Requests enter through SocialApi or
 * GameCenterPlatform; the kit's answers either reach scripts directly or wait in a queue, and
 * Settle waits for the kit and then pumps that queue. Callbacks append short codes such as A1 to
 * one shared list, while focus changes and log lines have lists of their own. All of this is
 * static state, so the fixture resets the fakes, the back end, the script statics and the lists
 * before each of its tests.
 */
#include "Modules/GameCenter/GameCenter.h"
#include "Modules/GameCenter/GameCenterBindings.h"
#include "Modules/GameCenter/GameCenterInternal.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/SystemLog.h"
#include "Platform/GameKit/GameCenterFake.h"
#include "Platform/GameKit/GameCenterViewController.h"
#include "Platform/GameKit/GameKitClasses.h"
#include "Platform/GameKit/LocalPlayer.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/WorkerTesting.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Scripts/Engine/modules/GameCenterModule.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/ZizavAction.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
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

// Built on first use and shared by the recorders below, so one comparison checks the answers and
// their order together. The fixture empties it before each of its tests.
std::vector<std::string>& Results()
{
    static std::vector<std::string> s_Results;
    return s_Results;
}

// Bind takes the function as a template argument, so the tag has to be one too: each letter yields
// a function of its own. Callback<'P'>() answered with true appends "P1", with false "P0".
template<char Tag>
void Record(bool success)
{
    // The character is made into a one-letter string first; adding a literal directly to a char
    // would be pointer arithmetic.
    Results().push_back(std::string(1, Tag) + (success ? "1" : "0"));
}

template<char Tag>
GC::BoolCallback* Callback()
{
    return GC::BoolCallback::Bind<&Record<Tag>>();
}

// What the typed callbacks last received; static data, where the collector sees it.
System::String* s_SignInError = nullptr;
// The arrays are kept as handed over, not copied, so tests can also check whether two answers
// share one array or whether it is the platform's own buffer.
plat::do2rur::Array<GC::PlayerProfile*>* s_Users = nullptr;
plat::do2rur::Array<GC::AchievementInfo*>* s_Descriptions = nullptr;
plat::do2rur::Array<GC::AchievementProgress*>* s_Achievements = nullptr;
plat::do2rur::Array<GC::ScoreEntry*>* s_Scores = nullptr;

// Passes the flag on to Record<'A'>, so both forms of sign-in leave the same A0 or A1 and only the
// error text needs a place of its own.
void RecordSignIn(bool success, System::String* error)
{
    s_SignInError = error;
    Record<'A'>(success);
}
// An answer with two users becomes "U2". The length is read without a null check, so nobody found
// has to arrive as an empty array, giving "U0".
void RecordUsers(plat::do2rur::Array<GC::PlayerProfile*>* users)
{
    s_Users = users;
    Results().push_back("U" + std::to_string(users->Length()));
}
void RecordDescriptions(plat::do2rur::Array<GC::AchievementInfo*>* descriptions)
{
    s_Descriptions = descriptions;
    Results().push_back("D" + std::to_string(descriptions->Length()));
}
// L marks achievement loads, since A already marks sign-ins.
void RecordAchievements(plat::do2rur::Array<GC::AchievementProgress*>* achievements)
{
    s_Achievements = achievements;
    Results().push_back("L" + std::to_string(achievements->Length()));
}
// T marks an answer that carries scores. Answers that are only yes or no go through Callback with
// a letter chosen by the test.
void RecordScores(plat::do2rur::Array<GC::ScoreEntry*>* scores)
{
    s_Scores = scores;
    Results().push_back("T" + std::to_string(scores->Length()));
}

// The cast yields null if some other back end is active. Callers use the result unchecked, so the
// Game Center platform being the active one is a precondition.
GC::GameCenterPlatform* Platform()
{
    return dynamic_cast<GC::GameCenterPlatform*>(GC::SocialApi::get_Active());
}

// The two-argument sign-in, whose answer carries the error text.
void SignInWithError()
{
    Platform()->Authenticate(GC::GameCenterPlatform::GetLocalPlayer(), GC::SignInCallback::Bind<&RecordSignIn>());
}

// Makes the board through the public API, so range, time scope and user filter keep their defaults
// until a test changes them. The concrete class is needed for SetUserFilter and for reading the
// results.
GC::GenericLeaderboard* NewBoard(const char* id)
{
    auto* board = dynamic_cast<GC::GenericLeaderboard*>(GC::SocialApi::NewLeaderboard());
    board->set_boardId(System::String::New(id));
    return board;
}

// Keeps the whole history of focus changes instead of the last state, so a notification sent twice
// shows up as an extra entry.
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

// push_back builds a std::string, so the text outlives the buffer the logger passes in.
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
        // Values run from 100 down to 89 and players from G:0 to G:11. The score at rank r is
        // therefore 101 - r: rank 2 holds 99.
        Score score("board");
        score.value = 100 - i;
        score.playerID = "G:" + std::to_string(i);
        board.push_back(score);
    }
    return board;
}

// One controller serves the whole run, which is why SetUp dismisses whatever an earlier test left
// presented on it.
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

// Null turns into "(null)", so a comparison can tell a null string from an empty one and never
// dereferences null.
std::string Utf8(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string("(null)");
}

// Goes from the script wrapper to its instance id and from the id to the native object, so the
// checks see the texture's real size and pixels. The result is null if the id does not lead to a
// Texture2D.
Texture2D* NativeTexture(ZizavEngine::Texture2D* wrapper)
{
    return dynamic_cast<Texture2D*>(Object::IDToPointer(Scripting::GetInstanceIDFromScriptingWrapper(wrapper)));
}

// Serves as the failure for sign-in, photos, loads and reports alike. Where its content matters,
// the tests compare the description and not the code.
const plat::ui::Error kNotAuthenticated {"GKErrorDomain", 6, "The local player has not been authenticated."};

class GameCenterTests : public GameObjectTest
{
protected:
    // Player pictures and achievement images are native Texture2D objects, so both classes have to
    // be registered; the base class goes first.
    void RegisterTestClasses() override
    {
        Texture::RegisterClass();
        Texture2D::RegisterClass();
    }

    // The base fixture comes up first because everything after it registers with, or resets, parts
    // that need the object system. The lists and recorders are put in order before any test body
    // can trigger a callback.
    void SetUp() override
    {
        GameObjectTest::SetUp();
        RegisterZizavEngineGameCenterModule();
        RegisterGameCenterInternalCalls();
        // The local player's default picture is a script texture.
        RegisterTextureInternalCalls();
        RegisterDebugInternalCalls();
        plat::gamekit::RegisterGameKitClasses();
        GameCenterFake::Reset();
        LocalPlayerFake::Reset();
        // The default is a device that has the framework. A test of its absence calls
        // SetGameKit(false) itself.
        SetGameKit(true);
        GameCenter::SetRootViewControllerSource(&RootSource);
        GameCenter::SetPlayerFocusFunction(&RecordFocus);
        Root().DismissViewController();
        Results().clear();
        Focus().clear();
        LogLines().clear();
        // The sink in force before the test is remembered so that TearDown can put it back.
        m_PreviousSink = plat::SetSystemLogSink(&RecordLog);
        // The platform class holds the local player, the result buffers and the pending sign-in
        // callback in statics, which outlive a test. Without this reset a test would start with
        // what the last one left.
        GC::GameCenterPlatform::ResetStaticState();
        // With these cleared, a test that hears nothing finds null here and not an array from an
        // earlier test.
        s_SignInError = nullptr;
        s_Users = nullptr;
        s_Descriptions = nullptr;
        s_Achievements = nullptr;
        s_Scores = nullptr;
    }

    // Takes the hooks into this fixture away again: the root source and focus function go to null
    // and the former sink returns, so later tests in the process do not write to these lists. The
    // base fixture, first to come up, goes down last.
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
        // Starts from the fixed profile on every call instead of editing the current one. That is
        // what makes SetGameKit(false) undo an earlier SetGameKit(true), and it drops any other
        // profile change a test made.
        plat::DeviceProfile profile = plat::FixedProfile();
        if (present)
            profile.frameworks.insert(plat::gamekit::kGameKitFramework);
        plat::SetDeviceProfile(profile);
        GameCenter::ResetGameCenterState();
    }

    // The kit's answers run, then every queued callback is delivered, one per frame.
    static int Settle()
    {
        // The return value is the number of callbacks that went through the queue. An answer given
        // directly, as for LoadAchievements, counts 0, so tests use the result to check which way
        // an answer took. The loop relies on each pump taking a callback off the queue, even when
        // that callback raises.
        GameCenterFake::WaitForCompletions();
        int frames = 0;
        while (GameCenter::PendingCallbackCount() > 0)
        {
            GameCenter::PumpCallbacks();
            ++frames;
        }
        return frames;
    }

    // The kit already reports a signed-in player, so Authenticate answers at once without a
    // handler. Results is emptied at the end, so the sign-in's own A1 does not show in the test's
    // comparison.
    static void SignIn()
    {
        LocalPlayerFake::SetAuthenticated(true, "G:local");
        GC::SocialApi::get_LocalPlayer()->Authenticate(Callback<'A'>());
        Settle();
        Results().clear();
    }

    plat::SystemLogSink m_PreviousSink = nullptr;
};

TEST_F(GameCenterTests, WithoutTheKitSignInAnswersAtOnceAndEveryOtherRequestDoesNothing)
{
    SetGameKit(false);
    SignInWithError();
    EXPECT_EQ(std::vector<std::string>({"A0"}), Results());
    EXPECT_EQ("GameCenter is not supported", Utf8(s_SignInError));
    // A0 is there although nothing was pumped and nothing is queued: the refusal came before
    // Authenticate returned.
    EXPECT_EQ(0u, GameCenter::PendingCallbackCount());
    EXPECT_EQ(0, LocalPlayerFake::AuthenticationsStarted());

    // The fake now claims a signed-in player, yet the queries below still give no and empty text,
    // because without the framework the back end does not take the kit's word.
    LocalPlayerFake::SetAuthenticated(true);
    EXPECT_FALSE(GC::GameCenterPlatform::Internal_Authenticated());
    EXPECT_FALSE(GC::GameCenterPlatform::Internal_Underage());
    EXPECT_EQ("", Utf8(GC::GameCenterPlatform::Internal_UserName()));
    EXPECT_EQ("", Utf8(GC::GameCenterPlatform::Internal_UserID()));

    // Signed out: every guarded request answers at once, before it returns, and reaches nobody.
    plat::do2rur::Array<System::String*>* ids = plat::do2rur::NewArray<System::String*>(1);
    (*ids)[0] = Text("G:1");
    Platform()->LoadUsers(ids, GC::PlayersCallback::Bind<&RecordUsers>());
    Platform()->LoadFriends(GC::GameCenterPlatform::GetLocalPlayer(), Callback<'F'>());
    GC::SocialApi::ReportProgress(Text("first"), 50.0, Callback<'P'>());
    GC::SocialApi::ReportScore(10, Text("board"), Callback<'S'>());
    GC::SocialApi::LoadAchievements(GC::AchievementsCallback::Bind<&RecordAchievements>());
    GC::SocialApi::ShowAchievementsUI();
    // A0 is still there from the sign-in above. ShowAchievementsUI has no callback, so its refusal
    // shows only in the absent view controller and the untouched focus further down.
    EXPECT_EQ(std::vector<std::string>({"A0", "U0", "F0", "P0", "S0", "L0"}), Results());
    EXPECT_EQ(0, Settle());
    EXPECT_TRUE(GameCenterFake::Reported().empty());
    EXPECT_TRUE(GameCenterFake::ReportedScores().empty());
    EXPECT_EQ(nullptr, Root().PresentedViewController());
    EXPECT_TRUE(Focus().empty());
}

TEST_F(GameCenterTests, SignInThroughTheKitsViewDeliversTheResultAfterThePhotoThroughTheQueue)
{
    // The flag is the underage state that Internal_Underage has to report once sign-in is
    // complete.
    LocalPlayerFake::SetProfile("Ada", true);
    SignInWithError();
    EXPECT_EQ(1, LocalPlayerFake::AuthenticationsStarted());
    // Starting the sign-in gives no answer yet; one comes only when the player has dealt with the
    // kit's view.
    EXPECT_TRUE(Results().empty());

    // The kit hands over a view to show. The back end presents it on the root controller and takes
    // focus from the player.
    LocalPlayerFake::PresentSignIn();
    EXPECT_NE(nullptr, Root().PresentedViewController());
    EXPECT_EQ(std::vector<std::string>({"off"}), Focus());

    // The photo is set before the sign-in finishes, because the result is held back until the
    // picture has been fetched.
    GameCenterFake::SetPhoto("G:local", PhotoAnswer {Photo::Solid(4, 2, 0, 0, 255), std::nullopt});
    LocalPlayerFake::FinishSignIn(true);
    EXPECT_EQ(std::vector<std::string>({"off", "on"}), Focus());
    // Focus returns as soon as the sign-in ends, while the result still waits for the photo and
    // then for a frame.
    EXPECT_TRUE(Results().empty());
    EXPECT_EQ(1, Settle());
    EXPECT_EQ(std::vector<std::string>({"A1"}), Results());
    EXPECT_EQ(nullptr, s_SignInError);
    EXPECT_TRUE(GC::GameCenterPlatform::Internal_Authenticated());
    EXPECT_TRUE(GC::GameCenterPlatform::Internal_Underage());
    EXPECT_EQ("Ada", Utf8(GC::GameCenterPlatform::Internal_UserName()));
    EXPECT_EQ("G:local", Utf8(GC::GameCenterPlatform::Internal_UserID()));
    Texture2D* image = NativeTexture(GC::GameCenterPlatform::Internal_UserImage());
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(4, image->GetDataWidth());
    EXPECT_EQ(2, image->GetDataHeight());
    // The photo's blue, in the decoder's ARGB order.
    EXPECT_EQ(5, image->GetImageData()->format);
    // Byte 0 is alpha, so byte 1 is red and byte 3 is blue. The photo was made with red 0 and blue
    // 255.
    EXPECT_EQ(0, image->GetImageData()->pixels[1]);
    EXPECT_EQ(255, image->GetImageData()->pixels[3]);

    // The handler runs again (back in the foreground): the answer finds no pending sign-in,
    // focus stays.
    LocalPlayerFake::FinishSignIn(true);
    // The repeated answer still takes a frame to deliver, but the callback was used up by the
    // first one, so the list keeps its single A1 and the focus history its two entries.
    EXPECT_EQ(1, Settle());
    EXPECT_EQ(std::vector<std::string>({"A1"}), Results());
    EXPECT_EQ(2u, Focus().size());

    // Signed in already: at once, without a new handler.
    GC::SocialApi::get_LocalPlayer()->Authenticate(Callback<'B'>());
    // There is no Settle in between, so B1 has to be recorded before Authenticate returns.
    EXPECT_EQ("B1", Results().back());
    EXPECT_EQ(1, LocalPlayerFake::AuthenticationsStarted());
}

// A sign-in without a callback, answered at once or through the queue: the answer still fills
// in the local player and is dropped.
struct SignInWithoutCallbackCase
{
    bool kit;
    bool signedIn;
    // The number of frames Settle has to take: 0 if the answer came during Authenticate, 1 if it
    // went through the queue.
    int queued;
};

class GameCenterSignInWithoutCallbackTests : public GameCenterTests, public ::testing::WithParamInterface<SignInWithoutCallbackCase>
{
};

TEST_P(GameCenterSignInWithoutCallbackTests, TheAnswerIsDropped)
{
    const SignInWithoutCallbackCase c = GetParam();
    SetGameKit(c.kit);
    if (c.signedIn)
        LocalPlayerFake::SetAuthenticated(true, "G:local");
    // Scripts may pass null, so the answer has to be processed without anyone to call.
    GC::SocialApi::get_LocalPlayer()->Authenticate(nullptr);
    // Runs in all cases but matters only where a sign-in is still open. In the others the answer
    // has already been given, no handler is waiting, and nothing is queued.
    LocalPlayerFake::SetAuthenticated(true, "G:local");
    LocalPlayerFake::FinishSignIn(true);
    EXPECT_EQ(c.queued, Settle());
    // A new local player has the id "0". An empty id without the kit therefore shows that the
    // refused sign-in, too, wrote its outcome into the player.
    EXPECT_EQ(c.kit ? "G:local" : "", Utf8(GC::GameCenterPlatform::s_LocalPlayer->get_playerId()));
    EXPECT_EQ(c.kit, GC::GameCenterPlatform::s_LocalPlayer->get_signedIn());
    EXPECT_EQ(nullptr, GC::GameCenterPlatform::s_SignInCallback);
    EXPECT_TRUE(Results().empty());
}

// In order: no framework, signed in before the request, and signed in after it. Only the last has
// to wait for the kit, so only it passes through the queue.
INSTANTIATE_TEST_SUITE_P(Answers, GameCenterSignInWithoutCallbackTests,
    ::testing::Values(SignInWithoutCallbackCase {false, false, 0}, SignInWithoutCallbackCase {true, true, 0}, SignInWithoutCallbackCase {true, false, 1}));

TEST_F(GameCenterTests, AFailedSignInQueuesTheErrorsDescription)
{
    SignInWithError();
    LocalPlayerFake::FinishSignIn(false, kNotAuthenticated);
    EXPECT_TRUE(Results().empty());
    EXPECT_EQ(1, Settle());
    EXPECT_EQ(std::vector<std::string>({"A0"}), Results());
    EXPECT_EQ(kNotAuthenticated.localizedDescription, Utf8(s_SignInError));
    // The kit failed without presenting a view, so there was no focus to take away or give back.
    EXPECT_TRUE(Focus().empty());
}

TEST_F(GameCenterTests, PicturesArePlaceholdersPhotosOrTheDecodersFallback)
{
    // Not signed in: a new 76 x 76 placeholder every time.
    ZizavEngine::Texture2D* first = GC::GameCenterPlatform::Internal_UserImage();
    ZizavEngine::Texture2D* second = GC::GameCenterPlatform::Internal_UserImage();
    ASSERT_NE(nullptr, NativeTexture(first));
    // Each call makes a new wrapper, so a script that changes or destroys its placeholder does not
    // touch the next one.
    EXPECT_NE(first, second);
    EXPECT_EQ(76, NativeTexture(first)->GetDataWidth());
    EXPECT_EQ(76, NativeTexture(second)->GetDataHeight());

    struct Case
    {
        PhotoAnswer answer;
        int width;
        int height;
    };
    // An error without a photo gives the 76 x 76 placeholder, neither photo nor error gives the
    // decoder's 8 x 8 fallback, and a photo is used even if an error comes with it: 3 x 5.
    const Case cases[] = {
        {{std::nullopt, kNotAuthenticated}, 76, 76},
        {{std::nullopt, std::nullopt}, 8, 8},
        {{Photo::Solid(3, 5, 10, 20, 30), kNotAuthenticated}, 3, 5},
    };
    for (const Case& c : cases)
    {
        GameCenterFake::SetPhoto("G:local", c.answer);
        // Each case needs a complete sign-in of its own. If the player stayed signed in, the
        // second case would be answered at once and its photo would not be asked for.
        LocalPlayerFake::SetAuthenticated(false);
        GameCenter::ResetGameCenterState();
        SignInWithError();
        LocalPlayerFake::FinishSignIn(true);
        Settle();
        Texture2D* image = NativeTexture(GC::GameCenterPlatform::Internal_UserImage());
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(c.width, image->GetDataWidth());
        EXPECT_EQ(c.height, image->GetDataHeight());
    }
}

TEST_F(GameCenterTests, LoadingUsersClearsSetsEachUserWithItsPhotoThenTriggersOnce)
{
    SignIn();
    GameCenterFake::SetPlayers({{"G:1", "One", false}, {"G:2", "Two", false}, {"G:3", "Three", false}});
    GameCenterFake::SetFriends({"G:2"});
    // Only G:3 gets a photo. G:2 is left without an entry to show what a player without photo or
    // error ends up with.
    GameCenterFake::SetPhoto("G:3", PhotoAnswer {Photo::Solid(6, 6, 1, 2, 3), std::nullopt});
    plat::do2rur::Array<System::String*>* ids = plat::do2rur::NewArray<System::String*>(3);
    (*ids)[0] = Text("G:3");
    (*ids)[1] = Text("G:2");
    (*ids)[2] = Text("G:unknown");
    GC::SocialApi::get_Active()->LoadUsers(ids, GC::PlayersCallback::Bind<&RecordUsers>());
    // Two users and their pictures still take one frame: only the final trigger is queued, not
    // each user.
    EXPECT_EQ(1, Settle());
    // Three ids were asked for and G:unknown was dropped, so the array is sized by the players
    // found and has no gap.
    EXPECT_EQ(std::vector<std::string>({"U2"}), Results());
    plat::do2rur::Array<GC::PlayerProfile*>* users = s_Users;
    ASSERT_NE(nullptr, users);
    ASSERT_EQ(2, users->Length());
    // The callback receives the platform's buffer itself and not a copy.
    EXPECT_EQ(users, GC::GameCenterPlatform::s_UserBuffer);
    // Users follow the order of the ids in the request, G:3 before G:2, not the order in which the
    // kit lists its players.
    EXPECT_EQ("Three", Utf8((*users)[0]->alias));
    EXPECT_EQ("G:3", Utf8((*users)[0]->playerId));
    EXPECT_FALSE((*users)[0]->isFriend);
    EXPECT_EQ(GC::PresenceState::Unknown, (*users)[0]->presence);
    EXPECT_EQ("G:2", Utf8((*users)[1]->playerId));
    EXPECT_TRUE((*users)[1]->isFriend);
    ASSERT_NE(nullptr, NativeTexture((*users)[0]->thumbnail));
    EXPECT_EQ(6, NativeTexture((*users)[0]->thumbnail)->GetDataWidth());
    // No photo and no error: the decoder's fallback.
    EXPECT_EQ(8, NativeTexture((*users)[1]->thumbnail)->GetDataWidth());
}

TEST_F(GameCenterTests, UserRequestsThatFindNobodyOnlyTrigger)
{
    SignIn();
    GameCenterFake::SetPlayers({{"G:1", "One", false}});
    // Taken after sign-in and before the loads, to show that neither load replaces the buffer.
    plat::do2rur::Array<GC::PlayerProfile*>* before = GC::GameCenterPlatform::s_UserBuffer;
    Platform()->LoadUsers(plat::do2rur::NewArray<System::String*>(0), GC::PlayersCallback::Bind<&RecordUsers>());
    plat::do2rur::Array<System::String*>* unknown = plat::do2rur::NewArray<System::String*>(1);
    (*unknown)[0] = Text("G:unknown");
    Platform()->LoadUsers(unknown, GC::PlayersCallback::Bind<&RecordUsers>());
    // An empty id list and an unknown id each lead to a trigger of their own, so every request is
    // answered and none leaves its script waiting.
    EXPECT_EQ(2, Settle());
    EXPECT_EQ(std::vector<std::string>({"U0", "U0"}), Results());
    // Nobody found: no sizing call, the empty buffer stays.
    EXPECT_EQ(before, s_Users);
}

TEST_F(GameCenterTests, FriendsAreFriendsThroughEitherOfTheKitsCalls)
{
    SignIn();
    GameCenterFake::SetPlayers({{"G:1", "One", false}, {"G:2", "Two", false}});
    GameCenterFake::SetFriends({"G:1", "G:2"});
    for (bool newer : {true, false})
    {
        // Starts from the current profile and only removes the newer call's capability. SetGameKit
        // would begin again from the fixed profile and reset the back end along with it.
        plat::DeviceProfile profile = plat::GetDeviceProfile();
        if (!newer)
            profile.capabilities.erase("GKLocalPlayer loadFriendPlayersWithCompletionHandler:");
        plat::SetDeviceProfile(profile);
        Results().clear();
        Platform()->LoadFriends(GC::GameCenterPlatform::GetLocalPlayer(), Callback<'F'>());
        EXPECT_EQ(1, Settle());
        // The 1 is the success flag, not a count; the number of friends is checked on the array
        // below.
        EXPECT_EQ(std::vector<std::string>({"F1"}), Results());
        // The trigger made the buffer the local player's friends.
        plat::do2rur::Array<GC::PlayerProfile*>* friends = GC::GameCenterPlatform::GetLocalPlayer()->get_friends();
        ASSERT_NE(nullptr, friends);
        EXPECT_EQ(GC::GameCenterPlatform::s_FriendBuffer, friends);
        ASSERT_EQ(2, friends->Length());
        // The flag has to be set in both rounds, whichever kit call supplied the players.
        EXPECT_TRUE((*friends)[0]->isFriend);
        EXPECT_TRUE((*friends)[1]->isFriend);
        EXPECT_EQ("Two", Utf8((*friends)[1]->alias));
    }
}

TEST_F(GameCenterTests, QueuedCallbacksReachScriptsOnePerFrameInOrder)
{
    SignIn();
    GC::SocialApi::ReportScore(1, Text("board"), Callback<'a'>());
    GC::SocialApi::ReportScore(2, Text("board"), Callback<'b'>());
    GC::SocialApi::ReportScore(3, Text("board"), Callback<'c'>());
    GameCenterFake::WaitForCompletions();
    // All three answers are in before the first pump, so the one-per-frame pace below comes from
    // the queue and not from the kit being slow.
    ASSERT_EQ(3u, GameCenter::PendingCallbackCount());
    GameCenter::PumpCallbacks();
    EXPECT_EQ(std::vector<std::string>({"a1"}), Results());
    GameCenter::PumpCallbacks();
    EXPECT_EQ(std::vector<std::string>({"a1", "b1"}), Results());
    GameCenter::PumpCallbacks();
    // The third pump delivers c1. The fourth finds the queue empty and has to leave the list
    // alone.
    GameCenter::PumpCallbacks();
    EXPECT_EQ(std::vector<std::string>({"a1", "b1", "c1"}), Results());
}

TEST_F(GameCenterTests, ProgressReportsGoThroughTheCache)
{
    SignIn();
    // With no achievements at the kit, the first report cannot find its achievement in the loaded
    // list and has to create it.
    GameCenterFake::SetAchievements({});
    struct Step
    {
        const char* id;
        double progress;
        bool failReport;
        const char* answer;
        // A running total over all steps, because the fake's list is not emptied in between. An
        // unchanged number means the step sent nothing.
        size_t reportsAfter;
    };
    // The steps build on each other, so their order matters. A report is sent only if it is above
    // the cached value, and the cache is raised before the outcome is known: "second" fails at 70,
    // and the same 70 is then refused without being sent.
    const Step steps[] = {
        {"first", 50.0, false, "P1", 1}, // no cache: loaded, created, reported
        {"first", 40.0, false, "P0", 1}, // not above the cached 50: nothing sent
        {"first", 60.0, false, "P1", 2},
        {"second", 70.0, true, "P0", 3}, // the report fails, the cache keeps 70
        {"second", 70.0, false, "P0", 3},
        {"first", 100.0, false, "P1", 4},
        {"first", 101.0, false, "P0", 4},                                    // complete already
        {"third", std::numeric_limits<double>::quiet_NaN(), false, "P0", 4}, // not a progress: neither sent nor cached
        {"third", 30.0, false, "P1", 5},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::string(step.id) + " " + std::to_string(step.progress));
        // Set for each step, so a failure asked for by one does not carry over to the next.
        GameCenterFake::SetReportError(step.failReport ? std::optional<plat::ui::Error>(kNotAuthenticated) : std::nullopt);
        Results().clear();
        GC::SocialApi::ReportProgress(Text(step.id), step.progress, Callback<'P'>());
        // Refused steps take a frame as well: once the player is signed in, the answer comes
        // through the queue whether or not a report was sent.
        EXPECT_EQ(1, Settle());
        EXPECT_EQ(std::vector<std::string>({step.answer}), Results());
        EXPECT_EQ(step.reportsAfter, GameCenterFake::Reported().size());
    }
    std::vector<Achievement> reported = GameCenterFake::Reported();
    // Index 1 is the third step. The second step's 40 was held back by the cache and left no
    // entry.
    EXPECT_EQ(60.0, reported[1].percentComplete);
    // The banner is off unless scripts asked for it.
    EXPECT_FALSE(reported[0].showsCompletionBanner);

    // A reset leaves the cache as it was; the banner switch reaches the next report.
    GameCenterFake::SetReportError(std::nullopt);
    Results().clear();
    GC::GameCenterPlatform::ResetAllAchievements(Callback<'R'>());
    Settle();
    GC::GameCenterPlatform::ShowDefaultAchievementBanner(true);
    GC::SocialApi::ReportProgress(Text("second"), 70.0, Callback<'P'>());
    GC::SocialApi::ReportProgress(Text("second"), 80.0, Callback<'P'>());
    Settle();
    // After the reset, 70 is still refused because the cache holds 70 from the failed report,
    // while 80 is above it and goes out.
    EXPECT_EQ(std::vector<std::string>({"R1", "P0", "P1"}), Results());
    EXPECT_EQ(1, GameCenterFake::ResetCount());
    EXPECT_TRUE(GameCenterFake::Reported().back().showsCompletionBanner);
}

TEST_F(GameCenterTests, AFailedPreliminaryLoadAnswersFalse)
{
    SignIn();
    GameCenterFake::SetLoadAchievementsError(kNotAuthenticated);
    GC::SocialApi::ReportProgress(Text("first"), 50.0, Callback<'P'>());
    Settle();
    // Without the loaded list there is nothing to compare the progress with, so the request ends
    // as failed and no report is sent.
    EXPECT_EQ(std::vector<std::string>({"P0"}), Results());
    EXPECT_TRUE(GameCenterFake::Reported().empty());
}

TEST_F(GameCenterTests, AchievementsLoadIntoRecordsAndReplaceTheCache)
{
    SignIn();
    Achievement done("done");
    done.percentComplete = 100.0;
    // The half second is there to be lost: the script's date is expected at exactly 1500000000
    // whole seconds after 1970.
    done.lastReportedDate = 1500000000.5;
    Achievement half("half");
    half.percentComplete = 50.0;
    half.hidden = true;
    GameCenterFake::SetAchievements({done, half});
    GC::SocialApi::LoadAchievements(GC::AchievementsCallback::Bind<&RecordAchievements>());
    // The array reaches the callback straight from the kit's answer and does not pass through the
    // queue, hence 0 frames.
    EXPECT_EQ(0, Settle());
    EXPECT_EQ(std::vector<std::string>({"L2"}), Results());
    plat::do2rur::Array<GC::AchievementProgress*>* loaded = s_Achievements;
    ASSERT_NE(nullptr, loaded);
    ASSERT_EQ(2, loaded->Length());
    EXPECT_EQ("done", Utf8((*loaded)[0]->get_achievementId()));
    EXPECT_TRUE((*loaded)[0]->get_completed());
    const System::DateTime epoch = System::DateTime::FromParts(1970, 1, 1, 0, 0, 0, System::DateTimeKind::Unspecified);
    // DateTime counts ticks from its own origin, so the expected value is the ticks of 1970-01-01
    // plus the seconds turned into ticks.
    EXPECT_EQ(epoch.get_Ticks() + 1500000000LL * System::DateTime::kTicksPerSecond, (*loaded)[0]->get_lastReported().get_Ticks());
    EXPECT_EQ(50.0, (*loaded)[1]->get_percent());
    EXPECT_TRUE((*loaded)[1]->get_hidden());
    // One log line for each achievement loaded, numbered from 0.
    ASSERT_EQ(2u, LogLines().size());
    EXPECT_EQ("Nr 0: done - 1 - 2017-07-14 02:40:00 +0000", LogLines()[0]);

    // The cache came from the load: 40 is below "half".
    Results().clear();
    GC::SocialApi::ReportProgress(Text("half"), 40.0, Callback<'P'>());
    Settle();
    EXPECT_EQ(std::vector<std::string>({"P0"}), Results());

    GameCenterFake::SetLoadAchievementsError(kNotAuthenticated);
    Results().clear();
    GC::SocialApi::LoadAchievements(GC::AchievementsCallback::Bind<&RecordAchievements>());
    Settle();
    // A failed load still calls back, with an empty array. The cause is only in the log.
    EXPECT_EQ(std::vector<std::string>({"L0"}), Results());
    EXPECT_EQ("Failed to load achievements " + kNotAuthenticated.localizedDescription, LogLines().back());
}

TEST_F(GameCenterTests, DescriptionsArriveWithTheirImagesAndOneTrigger)
{
    SignIn();
    GameCenterFake::SetDescriptions({{"a", "A", "got a", "get a", false, 10}, {"b", "B", "got b", "get b", true, 20}, {"c", "C", "", "", false, 5}});
    GameCenterFake::SetDescriptionImage("a", PhotoAnswer {Photo::Solid(2, 2, 9, 9, 9), std::nullopt});
    GameCenterFake::SetDescriptionImage("b", PhotoAnswer {std::nullopt, kNotAuthenticated});
    GC::SocialApi::LoadAchievementDescriptions(GC::DescriptionsCallback::Bind<&RecordDescriptions>());
    // Three descriptions and their images cost a single frame, since only the closing trigger is
    // queued.
    EXPECT_EQ(1, Settle());
    EXPECT_EQ(std::vector<std::string>({"D3"}), Results());
    plat::do2rur::Array<GC::AchievementInfo*>* descriptions = s_Descriptions;
    ASSERT_NE(nullptr, descriptions);
    ASSERT_EQ(3, descriptions->Length());
    EXPECT_EQ("B", Utf8((*descriptions)[1]->get_title()));
    EXPECT_EQ("got b", Utf8((*descriptions)[1]->get_achievedText()));
    EXPECT_TRUE((*descriptions)[1]->get_hidden());
    EXPECT_EQ(20, (*descriptions)[1]->get_points());
    ASSERT_NE(nullptr, NativeTexture((*descriptions)[0]->get_thumbnail()));
    EXPECT_EQ(2, NativeTexture((*descriptions)[0]->get_thumbnail())->GetDataWidth());
    // An image error leaves the thumbnail null, unlike a player photo, where an error gives a
    // placeholder. Entry "c" has neither image nor error and gets the decoder's fallback.
    EXPECT_EQ(nullptr, (*descriptions)[1]->get_thumbnail());
    EXPECT_NE(nullptr, (*descriptions)[2]->get_thumbnail());

    // The same count again: the same array, written anew.
    Results().clear();
    GC::SocialApi::LoadAchievementDescriptions(GC::DescriptionsCallback::Bind<&RecordDescriptions>());
    EXPECT_EQ(1, Settle());
    // An array a script kept from the first load therefore shows the second load's contents.
    EXPECT_EQ(descriptions, s_Descriptions);

    GameCenterFake::SetDescriptions({});
    Results().clear();
    GC::SocialApi::LoadAchievementDescriptions(GC::DescriptionsCallback::Bind<&RecordDescriptions>());
    EXPECT_EQ(1, Settle());
    // No descriptions is a valid answer and still triggers the callback, with an empty array.
    EXPECT_EQ(std::vector<std::string>({"D0"}), Results());

    GameCenterFake::SetLoadDescriptionsError(kNotAuthenticated);
    GC::SocialApi::LoadAchievementDescriptions(GC::DescriptionsCallback::Bind<&RecordDescriptions>());
    EXPECT_EQ(2, Settle());
    EXPECT_EQ("Failed to load achievement descriptions " + kNotAuthenticated.localizedDescription, LogLines().back());
}

TEST_F(GameCenterTests, ScoresReportAndTheTopScoreLoadsAlone)
{
    SignIn();
    // The value 4294967301 needs more than 32 bits. If any step on the way cut it down, 5 would
    // arrive.
    GC::SocialApi::ReportScore((int64_t(1) << 32) + 5, Text("board"), Callback<'S'>());
    GameCenterFake::SetScoreReportError(kNotAuthenticated);
    GC::SocialApi::ReportScore(7, Text("board"), Callback<'S'>());
    Settle();
    EXPECT_EQ(std::vector<std::string>({"S1", "S0"}), Results());
    // The fake lists both reports: the second one reached the kit and failed there, while the
    // first shows the full value.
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
    Platform()->LoadScores(Text("board"), GC::ScoresCallback::Bind<&RecordScores>());
    // Scores loaded by id go straight from the kit's answer to the callback, without a frame.
    EXPECT_EQ(0, Settle());
    EXPECT_EQ(std::vector<std::string>({"T1"}), Results());
    ASSERT_EQ(1u, GameCenterFake::LoadedLeaderboards().size());
    const plat::gamekit::LeaderboardRequest request = GameCenterFake::LoadedLeaderboards()[0];
    // Ranks count from 1, so location 1 with length 1 asks for the best score only. That is why
    // one entry comes back although the board holds two.
    EXPECT_EQ(1, request.rangeLocation);
    EXPECT_EQ(1, request.rangeLength);
    EXPECT_EQ(2, request.timeScope);
    plat::do2rur::Array<GC::ScoreEntry*>* scores = s_Scores;
    ASSERT_NE(nullptr, scores);
    ASSERT_EQ(1, scores->Length());
    EXPECT_EQ((int64_t(1) << 32) + 5, (*scores)[0]->get_scoreValue());
    EXPECT_EQ(1, (*scores)[0]->get_rank());
    EXPECT_EQ("G:1", Utf8((*scores)[0]->get_playerId()));
    // The board id is carried in every score, so a script can tell entries from different boards
    // apart.
    EXPECT_EQ("board", Utf8((*scores)[0]->get_boardId()));
    EXPECT_EQ("4294967301", Utf8((*scores)[0]->get_displayText()));
}

TEST_F(GameCenterTests, ALeaderboardLoadFillsItsObjectThenCallsBack)
{
    SignIn();
    const std::vector<Score> board = TwelveScoresOfBoard();
    Score mine("board");
    mine.value = 42;
    GameCenterFake::SetLeaderboard("board", {"The Board", board, mine});
    GC::GenericLeaderboard* leaderboard = NewBoard("board");
    EXPECT_FALSE(Platform()->IsBoardLoading(leaderboard));
    // The defaults of a new board: ten scores, all time, and a local score whose rank of -1 says
    // that none has been loaded.
    EXPECT_EQ(10, leaderboard->get_range().count);
    EXPECT_EQ(GC::ScoreTimeScope::AllTime, leaderboard->get_timeScope());
    EXPECT_EQ(-1, leaderboard->get_localPlayerScore()->get_rank());
    leaderboard->set_range({2, 10});
    // Holding the answers keeps the load open long enough to see IsBoardLoading say yes. The wait
    // inside Settle lets them go.
    GameCenterFake::HoldAnswers();
    leaderboard->LoadScores(Callback<'B'>());
    EXPECT_TRUE(Platform()->IsBoardLoading(leaderboard));
    EXPECT_EQ(1, Settle());
    EXPECT_FALSE(Platform()->IsBoardLoading(leaderboard));
    EXPECT_EQ(std::vector<std::string>({"B1"}), Results());
    const plat::gamekit::LeaderboardRequest request = GameCenterFake::LoadedLeaderboards().back();
    EXPECT_EQ(2, request.rangeLocation);
    EXPECT_EQ(10, request.rangeLength);
    // An empty filter goes as none.
    EXPECT_TRUE(request.playerIDs.empty());
    ASSERT_NE(nullptr, leaderboard->get_scores());
    // From rank 2, ten of the twelve scores fit the range: ranks 2 to 11, with values 99 down to
    // 90.
    ASSERT_EQ(10, leaderboard->get_scores()->Length());
    EXPECT_EQ(99, (*leaderboard->get_scores())[0]->get_scoreValue());
    EXPECT_EQ(2, (*leaderboard->get_scores())[0]->get_rank());
    EXPECT_EQ(42, leaderboard->get_localPlayerScore()->get_scoreValue());
    // The size of the whole board, not the number of scores loaded.
    EXPECT_EQ(12u, leaderboard->get_maxRange());
    EXPECT_EQ("The Board", Utf8(leaderboard->get_title()));
    // One line is logged for each of the ten scores.
    EXPECT_EQ(10u, LogLines().size());
    ASSERT_EQ(1, GC::GameCenterPlatform::s_BoardWrapperCount);
    GC::GcLeaderboard* wrapper = (*GC::GameCenterPlatform::s_BoardWrappers)[0];
    EXPECT_TRUE(wrapper->Wraps(leaderboard));
    wrapper->Dispose();
    // Scripts may dispose of a wrapper more than once, so the second call must do nothing.
    wrapper->Dispose();
    EXPECT_FALSE(Platform()->IsBoardLoading(leaderboard));

    // Restricted to players the kit cannot find: logged, and the load goes on unrestricted.
    GameCenterFake::SetLoadScoresError(kNotAuthenticated);
    plat::do2rur::Array<System::String*>* filter = plat::do2rur::NewArray<System::String*>(1);
    (*filter)[0] = Text("G:unknown");
    leaderboard->SetUserFilter(filter);
    Results().clear();
    leaderboard->LoadScores(Callback<'B'>());
    EXPECT_EQ(1, Settle());
    EXPECT_EQ(std::vector<std::string>({"B0"}), Results());
    // The disposed wrapper keeps its place in the list and the new load adds another, so the count
    // becomes 2.
    EXPECT_EQ(2, GC::GameCenterPlatform::s_BoardWrapperCount);
    EXPECT_TRUE(GameCenterFake::LoadedLeaderboards().back().playerIDs.empty());
    ASSERT_GE(LogLines().size(), 2u);
    // A find result of 0 means that the line begins with this text. The filter's message comes
    // first and the load's own failure last.
    EXPECT_EQ(0u, LogLines()[LogLines().size() - 2].find("Failed to init leaderboard with player ids "));
    EXPECT_EQ(0u, LogLines().back().find("Failed to load scores "));
    // The failed load left the results as they were.
    EXPECT_EQ(10, leaderboard->get_scores()->Length());
}

// A load restricted to players waits for the kit to find them; meanwhile its wrapper is disposed
// of, the board loaded again, or both. A disposed wrapper's late answer never reaches the board;
// its callback still hears how its own load went.
TEST_F(GameCenterTests, AnAnswerForADisposedLoadLeavesTheBoardAlone)
{
    struct Case
    {
        const char* name;
        bool disposeFirst;
        bool loadAgain;
        std::int32_t scores;
        // The rank of the first score, which tells the two loads apart: the later one starts at 5
        // and the first at 1.
        std::int32_t firstRank;
    };
    // The second load asks for two scores from rank 5; the first yields the three filtered players
    // from rank 1. Disposing of the first leaves ranks 5 and 6 on the board; without that its late
    // answer overwrites them. Disposed and not reloaded, the board stays empty.
    const Case cases[] = {
        {"disposed, then loaded again", true, true, 2, 5},
        // Both wrappers serve the board: the later answer, the first load's, is what it holds.
        {"loaded again", false, true, 3, 1},
        {"disposed", true, false, 0, 0},
    };
    SignIn();
    GameCenterFake::SetPlayers({{"G:0", "Zero", false}, {"G:1", "One", false}, {"G:2", "Two", false}});
    const std::vector<Score> board = TwelveScoresOfBoard();
    GameCenterFake::SetLeaderboard("board", {"The Board", board, std::nullopt});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Results().clear();
        GC::GenericLeaderboard* leaderboard = NewBoard("board");
        plat::do2rur::Array<System::String*>* filter = plat::do2rur::NewArray<System::String*>(3);
        for (int i = 0; i < 3; ++i)
            (*filter)[i] = Text(("G:" + std::to_string(i)).c_str());
        leaderboard->SetUserFilter(filter);
        GameCenterFake::HoldAnswers();
        leaderboard->LoadScores(Callback<'F'>());
        // Wrappers of earlier cases stay in the list, so this load's wrapper is the last one and
        // not the first.
        GC::GcLeaderboard* first = (*GC::GameCenterPlatform::s_BoardWrappers)[GC::GameCenterPlatform::s_BoardWrapperCount - 1];
        if (c.disposeFirst)
            first->Dispose();
        if (c.loadAgain)
        {
            // Unrestricted, so its board is made at once and its scores come before the first's.
            leaderboard->SetUserFilter(plat::do2rur::NewArray<System::String*>(0));
            // Two scores from rank 5, so the result cannot be mistaken for the three that the
            // filtered load brings.
            leaderboard->set_range({5, 2});
            leaderboard->LoadScores(Callback<'S'>());
        }
        Settle();
        EXPECT_FALSE(Platform()->IsBoardLoading(leaderboard));
        // S1 comes first because the unfiltered load needs no player lookup. F1 arrives even if
        // the first wrapper was disposed of, so its script is not left waiting.
        EXPECT_EQ(c.loadAgain ? std::vector<std::string>({"S1", "F1"}) : std::vector<std::string>({"F1"}), Results());
        // A board that never got results still has a score array, of length 0, so the length can
        // be read in the last case too.
        ASSERT_EQ(c.scores, leaderboard->get_scores()->Length());
        if (c.scores > 0)
            EXPECT_EQ(c.firstRank, (*leaderboard->get_scores())[0]->get_rank());
        else
            EXPECT_EQ("unkown_leaderboard", Utf8(leaderboard->get_title()));
    }
}

TEST_F(GameCenterTests, BoardsOfAnotherClassAreRefusedAndSignedOutLoadsAnswerAtOnce)
{
    GC::GenericLeaderboard* leaderboard = NewBoard("board");
    leaderboard->LoadScores(Callback<'B'>());
    // Recorded without a Settle: the refusal comes before LoadScores returns, and no wrapper is
    // made for it.
    EXPECT_EQ(std::vector<std::string>({"B0"}), Results());
    EXPECT_FALSE(Platform()->IsBoardLoading(leaderboard));
    EXPECT_EQ(0, GC::GameCenterPlatform::s_BoardWrapperCount);

    // Implements the board interface without being a GenericLeaderboard, which is the class the
    // platform needs in order to store results.
    struct OtherBoard : GC::IGenericLeaderboard
    {
        void LoadScores(GC::BoolCallback*) override {}
        System::String* get_boardId() override { return nullptr; }
        void set_boardId(System::String*) override {}
        GC::PlayerScope get_playerScope() override { return GC::PlayerScope::Global; }
        GC::ScoreRange get_range() override { return {1, 1}; }
        GC::ScoreTimeScope get_timeScope() override { return GC::ScoreTimeScope::Today; }
    } other;
    SignIn();
    // The cast to the interface picks the overload that takes a board. The exception has to come
    // before a wrapper is added, as the unchanged count on the next line shows.
    EXPECT_THROW(Platform()->LoadScores(static_cast<GC::IGenericLeaderboard*>(&other), Callback<'B'>()), plat::do2rur::ManagedException);
    EXPECT_EQ(0, GC::GameCenterPlatform::s_BoardWrapperCount);
}

TEST_F(GameCenterTests, TheSocialApiUsesOnePlatformAndOneLocalPlayer)
{
    GC::ISocialBackend* active = GC::SocialApi::get_Active();
    EXPECT_EQ(active, GC::SocialPlatformHolder::get_Instance());
    GC::ILocalPlayerProfile* player = GC::SocialApi::get_LocalPlayer();
    EXPECT_FALSE(player->get_signedIn());
    // The id a player object holds before it has been filled in from the kit.
    EXPECT_EQ("0", Utf8(GC::GameCenterPlatform::GetLocalPlayer()->get_playerId()));
    EXPECT_EQ(player, GC::SocialApi::get_LocalPlayer());

    // The kit reports a sign-in the object does not show yet: the next access fills it in.
    LocalPlayerFake::SetProfile("Ada", false);
    LocalPlayerFake::SetAuthenticated(true, "G:local");
    // The object is filled in place and not replaced, so a reference a script took earlier shows
    // the signed-in player as well.
    EXPECT_EQ(player, GC::SocialApi::get_LocalPlayer());
    EXPECT_TRUE(player->get_signedIn());
    EXPECT_EQ("G:local", Utf8(GC::GameCenterPlatform::GetLocalPlayer()->get_playerId()));
    EXPECT_EQ("Ada", Utf8(GC::GameCenterPlatform::GetLocalPlayer()->get_alias()));
    EXPECT_EQ(active, GC::SocialApi::get_Active());

    // Two sign-ins before an answer: the answer goes to the later one.
    LocalPlayerFake::SetAuthenticated(false);
    // Copies the signed-out state into the player object, which otherwise would still show the
    // sign-in from above.
    GC::GameCenterPlatform::PopulateLocalUser();
    SignInWithError();
    player->Authenticate(Callback<'B'>());
    LocalPlayerFake::FinishSignIn(true);
    Settle();
    // There is one slot for the pending callback, so the second request takes the place of the
    // first and no A entry is ever recorded.
    EXPECT_EQ(std::vector<std::string>({"B1"}), Results());
    EXPECT_EQ(nullptr, GC::GameCenterPlatform::s_SignInCallback);
}

TEST_F(GameCenterTests, BufferedResultsKeepTheirArraysAndRefuseIndexesOutside)
{
    GC::GameCenterPlatform::ClearFriends(5);
    plat::do2rur::Array<GC::PlayerProfile*>* friends = GC::GameCenterPlatform::s_FriendBuffer;
    GC::GameCenterPlatform::ClearFriends(5);
    // Sizing again to the same length keeps the array, so the identity comparison holds.
    EXPECT_EQ(friends, GC::GameCenterPlatform::s_FriendBuffer);
    GC::GcUserProfileData record {Text("One"), Text("G:1"), 2, nullptr};
    // The nearest indexes on either side of the valid range 0 to 4. Friends outside it are ignored
    // without an exception.
    for (std::int32_t index : {-1, 5})
        GC::GameCenterPlatform::SetFriends(record, index);
    GC::GameCenterPlatform::SetFriendImage(nullptr, 5);
    EXPECT_EQ(nullptr, (*friends)[0]);
    GC::GameCenterPlatform::SetFriends(record, 0);
    EXPECT_FALSE((*friends)[0]->isFriend) << "only a flag of exactly 1 is a friend";
    // With a null callback the trigger still has its other effect: it makes the buffer the local
    // player's friends.
    GC::GameCenterPlatform::TriggerFriendsCallbackWrapper(nullptr, 1);
    EXPECT_EQ(friends, GC::GameCenterPlatform::GetLocalPlayer()->get_friends());

    GC::GameCenterPlatform::ClearAchievementDescriptions(1);
    GC::GcAchievementDescriptionData description {Text("a"), Text("A"), nullptr, Text("got"), Text("get"), 2, 5};
    GC::GameCenterPlatform::SetAchievementDescription(description, 0);
    // The record's hidden flag is 2 and counts as hidden, whereas the friend flag above had to be
    // exactly 1.
    EXPECT_TRUE((*GC::GameCenterPlatform::s_DescriptionBuffer)[0]->get_hidden());
    // A description outside the buffer raises an exception, unlike a friend, which is dropped.
    EXPECT_THROW(GC::GameCenterPlatform::SetAchievementDescription(description, 1), plat::do2rur::ManagedException);

    plat::do2rur::Array<GC::GcScoreData>* records = plat::do2rur::NewArray<GC::GcScoreData>(2);
    (*records)[0] = GC::GcScoreData {Text("board"), -1, 0, 86400, Text("x"), Text("G:1"), 1};
    (*records)[1] = GC::GcScoreData {Text("board"), -2, -1, 0, Text("y"), Text("G:2"), 2};
    GC::GameCenterPlatform::ScoreLoaderCallbackWrapper(GC::ScoresCallback::Bind<&RecordScores>(), records);
    ASSERT_EQ(2, s_Scores->Length());
    // The 64-bit score is put together from a low and a high half, low first. Low -1 with high 0
    // has to give 4294967295, so the low half must not be sign-extended; low -2 with high -1 gives
    // -2.
    EXPECT_EQ(4294967295LL, (*s_Scores)[0]->get_scoreValue());
    EXPECT_EQ(-2, (*s_Scores)[1]->get_scoreValue());
    const System::DateTime epoch = System::DateTime::FromParts(1970, 1, 1, 0, 0, 0, System::DateTimeKind::Unspecified);
    // The date of 86400 seconds is one day after the start of 1970.
    EXPECT_EQ(epoch.get_Ticks() + 86400LL * System::DateTime::kTicksPerSecond, (*s_Scores)[0]->get_date().get_Ticks());

    GC::AchievementProgress* fresh = GC::SocialApi::get_Active()->NewAchievement();
    EXPECT_EQ(0.0, fresh->get_percent());
    EXPECT_FALSE(fresh->get_completed() || fresh->get_hidden());
    // A new achievement starts with a date of zero ticks, DateTime's own origin, and not with
    // 1970.
    EXPECT_EQ(0, fresh->get_lastReported().get_Ticks());

    // A wrapper without a board ignores the engine's setters.
    GC::GcLeaderboard* orphan = plat::do2rur::New<GC::GcLeaderboard>();
    orphan->SetScores(records);
    orphan->SetTitle(Text("t"));
    orphan->SetLocalScore((*records)[0]);
    EXPECT_EQ(nullptr, orphan->m_GenericLeaderboard);
}

// The player registers the module before the scripts start, so the buffers may not exist yet: a
// record stored before any sizing call is refused as outside an empty buffer, not a crash.
TEST_F(GameCenterTests, ARecordBeforeAnySizingIsOutsideAnEmptyBuffer)
{
    GC::GameCenterPlatform::s_DescriptionBuffer = nullptr;
    GC::GcAchievementDescriptionData description {Text("a"), Text("A"), nullptr, Text("got"), Text("get"), 0, 5};
    EXPECT_THROW(GC::GameCenterPlatform::SetAchievementDescription(description, 0), plat::do2rur::ManagedException);
    // The refused call leaves an empty array in place of null, so later readers of the buffer have
    // something to ask for its length.
    ASSERT_NE(nullptr, GC::GameCenterPlatform::s_DescriptionBuffer);
    EXPECT_EQ(0, GC::GameCenterPlatform::s_DescriptionBuffer->Length());
}

void RaiseFromCallback(bool)
{
    // Recorded before raising, so the list proves that the callback ran and that the exception
    // came from it.
    Results().push_back("raised");
    plat::do2rur::RaiseInvalidCast();
}

// A fault in a script method the engine calls is caught there: later deliveries go on and the
// buffers keep what they held.
TEST_F(GameCenterTests, FaultsInCalledScriptMethodsAreCaughtAndDeliveryGoesOn)
{
    SignIn();
    GC::SocialApi::ReportScore(1, Text("board"), GC::BoolCallback::Bind<&RaiseFromCallback>());
    GC::SocialApi::ReportScore(2, Text("board"), Callback<'S'>());
    // The raising callback uses up its own frame and leaves the queue, so the second one is
    // reached on the next.
    EXPECT_EQ(2, Settle());
    EXPECT_EQ(std::vector<std::string>({"raised", "S1"}), Results());
    EXPECT_EQ(0u, GameCenter::PendingCallbackCount());

    GC::GameCenterPlatform::ClearAchievementDescriptions(1);
    plat::do2rur::Array<GC::AchievementInfo*>* buffer = GC::GameCenterPlatform::s_DescriptionBuffer;
    // The two refused indexes come first, so storing at index 0 also shows that the call still
    // works after a fault.
    for (int32_t index : {1, -1, 0})
    {
        GameCenter::detail::GcAchievementDescriptionData record {
            Text(index == 0 ? "kept" : "outside"), Text("T"), nullptr, Text("got"), Text("get"), 0, 5};
        // Arguments are passed as the engine passes them: the record by address, then the index.
        // The record has to live until the call is over.
        ScriptCallArguments arguments;
        arguments.AddStruct(&record);
        arguments.AddInt(index);
        // The same refusal raises an exception when the method is called directly. Here it goes
        // through the engine's invoker, which has to catch it.
        EXPECT_NO_THROW(GameCenter::detail::InvokeGameCenterPlatformMethod("SetAchievementDescription", arguments)) << index;
    }
    // The buffer is neither replaced nor resized by the faults; only the valid store changed it.
    ASSERT_EQ(buffer, GC::GameCenterPlatform::s_DescriptionBuffer);
    ASSERT_EQ(1, buffer->Length());
    ASSERT_NE(nullptr, (*buffer)[0]);
    EXPECT_EQ("kept", Utf8((*buffer)[0]->get_achievementId()));
}

// Do nothing, but give the empty-result cases below a callback that is not null.
void IgnoreDescriptions(plat::do2rur::Array<GC::AchievementInfo*>*) {}
void IgnoreAchievements(plat::do2rur::Array<GC::AchievementProgress*>*) {}
void IgnoreScores(plat::do2rur::Array<GC::ScoreEntry*>*) {}

// Each refusal and each ignored result logs its own messages, once per call.
TEST_F(GameCenterTests, RefusalsAndIgnoredResultsLogTheirMessagesOnce)
{
    ScopedLogCapture capture;
    GC::GenericLeaderboard* board = NewBoard("board");
    // These sizes decide which indexes below are inside: friends accept 0 to 4, users 0 and 1, and
    // descriptions none at all.
    GC::GameCenterPlatform::ClearFriends(5);
    GC::GameCenterPlatform::ClearUsers(2);
    GC::GameCenterPlatform::ClearAchievementDescriptions(0);
    const GC::GcUserProfileData user {Text("One"), Text("G:1"), 1, nullptr};
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything; the
        // board and the user record come in as arguments.
        void (*call)(GC::GenericLeaderboard* board, const GC::GcUserProfileData& user);
        size_t messages;
    };
    // Nobody signs in during this test, so the social requests are refused, and each logs one
    // message even with a null callback. Requests that succeed log nothing, as NewLeaderboard
    // shows. An image outside its friend or user buffer logs two messages, a record only one.
    const Case cases[] = {
        {"ReportScore", [](auto*, auto&) { GC::SocialApi::ReportScore(1, Text("board"), nullptr); }, 1},
        {"ReportProgress", [](auto*, auto&) { GC::SocialApi::ReportProgress(Text("a"), 1.0, nullptr); }, 1},
        {"LoadAchievements", [](auto*, auto&) { GC::SocialApi::LoadAchievements(nullptr); }, 1},
        {"LoadAchievementDescriptions", [](auto*, auto&) { GC::SocialApi::LoadAchievementDescriptions(nullptr); }, 1},
        {"ShowAchievementsUI", [](auto*, auto&) { GC::SocialApi::ShowAchievementsUI(); }, 1},
        {"ShowLeaderboardUI", [](auto*, auto&) { GC::SocialApi::ShowLeaderboardUI(); }, 1},
        {"LoadFriends", [](auto*, auto&) { Platform()->LoadFriends(GC::GameCenterPlatform::GetLocalPlayer(), nullptr); }, 1},
        {"LoadUsers", [](auto*, auto&) { Platform()->LoadUsers(nullptr, nullptr); }, 1},
        {"LoadScores by id", [](auto*, auto&) { Platform()->LoadScores(Text("board"), nullptr); }, 1},
        {"LoadScores of a board", [](auto* b, auto&) { b->LoadScores(nullptr); }, 1},
        {"IsBoardLoading", [](auto* b, auto&) { EXPECT_FALSE(Platform()->IsBoardLoading(b)); }, 1},
        {"NewLeaderboard", [](auto*, auto&) { GC::SocialApi::NewLeaderboard(); }, 0},
        {"SetFriendImage outside", [](auto*, auto&) { GC::GameCenterPlatform::SetFriendImage(nullptr, 5); }, 2},
        {"SetUserImage outside", [](auto*, auto&) { GC::GameCenterPlatform::SetUserImage(nullptr, -1); }, 2},
        {"SetUser outside", [](auto*, auto& u) { GC::GameCenterPlatform::SetUser(u, 2); }, 1},
        {"SetFriends inside", [](auto*, auto& u) { GC::GameCenterPlatform::SetFriends(u, 4); }, 0},
        {"SetAchievementDescriptionImage outside", [](auto*, auto&) { GC::GameCenterPlatform::SetAchievementDescriptionImage(nullptr, 0); }, 1},
        {"no descriptions", [](auto*, auto&) { GC::GameCenterPlatform::TriggerAchievementDescriptionCallback(GC::DescriptionsCallback::Bind<&IgnoreDescriptions>()); }, 1},
        {"no achievements", [](auto*, auto&) {
             // An empty achievement list is worth a message, while an empty score list further
             // down is accepted silently.
             GC::GameCenterPlatform::AchievementCallbackWrapper(GC::AchievementsCallback::Bind<&IgnoreAchievements>(), plat::do2rur::NewArray<GC::GcAchievementData>(0));
         },
            1},
        {"no scores", [](auto*, auto&) {
             GC::GameCenterPlatform::ScoreLoaderCallbackWrapper(GC::ScoresCallback::Bind<&IgnoreScores>(), plat::do2rur::NewArray<GC::GcScoreData>(0));
         },
            0},
    };
    for (const Case& c : cases)
    {
        // Emptied for each case, so the count belongs to that call alone.
        capture.Clear();
        c.call(board, user);
        EXPECT_EQ(c.messages, capture.Count()) << c.name;
    }
    capture.Clear();
    GC::GameCenterPlatform::SetFriendImage(nullptr, 5);
    const std::vector<std::string> pair = capture.Messages();
    ASSERT_EQ(2u, pair.size());
    // The count of 2 above would also fit one message logged twice; this makes sure that the two
    // differ.
    EXPECT_NE(pair[0], pair[1]);
    // The refused screen requests in the table must not have presented anything, nor the refused
    // board loads left a wrapper behind.
    EXPECT_EQ(nullptr, Root().PresentedViewController());
    EXPECT_EQ(0, GC::GameCenterPlatform::s_BoardWrapperCount);
}

TEST_F(GameCenterTests, TheKitsScreensTakeFocusAndGiveItBackWhenClosed)
{
    SignIn();
    GC::SocialApi::ShowAchievementsUI();
    auto* achievements = dynamic_cast<plat::gamekit::GameCenterViewController*>(Root().PresentedViewController());
    ASSERT_NE(nullptr, achievements);
    // The achievements screen and the leaderboard screen share one controller class, so the view
    // state is what tells them apart: 1 here, 0 below.
    EXPECT_EQ(1, achievements->viewState);
    EXPECT_EQ(std::vector<std::string>({"off"}), Focus());
    // Stands for the player closing the screen, which has to remove the controller and return
    // focus in one go.
    achievements->Finish();
    EXPECT_EQ(nullptr, Root().PresentedViewController());
    EXPECT_EQ(std::vector<std::string>({"off", "on"}), Focus());

    GC::SocialApi::ShowLeaderboardUI();
    auto* all = dynamic_cast<plat::gamekit::GameCenterViewController*>(Root().PresentedViewController());
    ASSERT_NE(nullptr, all);
    EXPECT_EQ(0, all->viewState);
    EXPECT_EQ("", all->leaderboardIdentifier);
    all->Finish();

    GC::GameCenterPlatform::ShowSpecificLeaderboardUI(Text("board"), 1);
    auto* one = dynamic_cast<plat::gamekit::GameCenterViewController*>(Root().PresentedViewController());
    ASSERT_NE(nullptr, one);
    EXPECT_EQ("board", one->leaderboardIdentifier);
    // The time scope given by the script has to reach the controller unchanged.
    EXPECT_EQ(1, one->leaderboardTimeScope);
    one->Finish();
    // Three screens, each with one "off" and one "on": a focus change sent twice or left out would
    // show here.
    EXPECT_EQ(std::vector<std::string>({"off", "on", "off", "on", "off", "on"}), Focus());
}

// The engine hands its own record to script methods by address, so both declarations must have the
// same layout. Equal sizes alone would not notice two fields trading places, so one field's offset
// is compared for each record as well.
TEST(GameCenterRecords, TheEnginesRecordsMatchTheScriptClassesFieldForField)
{
    namespace E = GameCenter::detail;
    EXPECT_EQ(sizeof(GC::GcUserProfileData), sizeof(E::GcUserProfileData));
    EXPECT_EQ(offsetof(GC::GcUserProfileData, image), offsetof(E::GcUserProfileData, image));
    EXPECT_EQ(sizeof(GC::GcAchievementDescriptionData), sizeof(E::GcAchievementDescriptionData));
    // The two sides name this field differently; only its position matters for the call.
    EXPECT_EQ(offsetof(GC::GcAchievementDescriptionData, m_MaxPoints), offsetof(E::GcAchievementDescriptionData, points));
    EXPECT_EQ(sizeof(GC::GcAchievementData), sizeof(E::GcAchievementData));
    EXPECT_EQ(offsetof(GC::GcAchievementData, m_ReportedAt), offsetof(E::GcAchievementData, lastReportedDate));
    EXPECT_EQ(sizeof(GC::GcScoreData), sizeof(E::GcScoreData));
    EXPECT_EQ(offsetof(GC::GcScoreData, m_Position), offsetof(E::GcScoreData, rank));
}
}

// A leaderboard subclass that only counts how often the collector finalised one.
namespace watchedboards
{
// Atomic, so the count holds whichever thread the collector runs finalisers on.
std::atomic<int> gFinalized {0};

class WatchedBoard : public ZizavEngine::SocialPlatforms::GameCenter::GcLeaderboard
{
    DO2RUR_CLASS(WatchedBoard, ZizavEngine::SocialPlatforms::GameCenter::GcLeaderboard)
public:
    void Finalize() override
    {
        ++gFinalized;
        // The base finaliser has to run as well, since it is the one that gives the native holder
        // back.
        GcLeaderboard::Finalize();
    }
    DO2RUR_END
};

DO2RUR_ASSEMBLY(RegisterWatchedBoards, "WatchedBoards.dll")
{
    // The collector can only create and finalise the class through its runtime registration, so it
    // is registered in an assembly of its own.
    a.Reg<WatchedBoard>();
}
} // namespace watchedboards

DO2RUR_DEFINE(watchedboards::WatchedBoard, "WatchedBoards.dll", "WatchedBoards", "WatchedBoard")

namespace
{
// A leaderboard scripts drop gives its native holder back when collected.
TEST_F(GameCenterTests, ADroppedLeaderboardIsFinalized)
{
    // The assembly is registered once for the process, also when the test is run repeatedly.
    static bool registered = false;
    if (!registered)
        watchedboards::RegisterWatchedBoards();
    registered = true;
    // Set back to zero so that a repeated run does not pass on the last run's count.
    watchedboards::gFinalized = 0;
    // The boards are made and dropped inside the helper, so no local variable of this test refers
    // to them when collection starts.
    plat::do2rur::testing::DropElsewhere<watchedboards::WatchedBoard>(50);
    do2rur_gc_collect(0);
    do2rur_gc_collect(0);
    // More than half of the 50 is enough. The collector may still find something that looks like a
    // reference to a few of them, so the test does not insist on all.
    EXPECT_GT(watchedboards::gFinalized.load(), 25);
}
}
