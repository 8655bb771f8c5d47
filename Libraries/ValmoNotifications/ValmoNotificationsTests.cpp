/*
 * Runs the plug-in inside a launched shell and checks what comes out: script callbacks,
 * registration calls, system log lines and queued native messages. The fixture loads the plug-in
 * class, starts the application and installs callbacks that record into s_Received. A test then
 * prepares the answers of the notification center and the registration, triggers an event and
 * reads the records. Answers travel through queues, so turns must run before anything is checked.
 * The JSON conversion tests need no launch and use no fixture.
 */
#include "Libraries/ValmoNotifications/MoleRescueQuery.h"
#include "Libraries/ValmoNotifications/NotificationJson.h"
#include "Libraries/ValmoNotifications/NotificationsExports.h"
#include "Libraries/ValmoNotifications/ValmoNotifications.h"

#include "Classes/ShellTesting.h"
#include "Libraries/ValmoNotifications/LaunchNotificationRecords.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Core/storage/UserDefaults.h"
#include "Platform/Core/storage/UserFolders.h"
#include "Platform/GameKit/GameCenterFake.h"
#include "Platform/Notifications/RemoteRegistration.h"
#include "Platform/Notifications/UserNotificationCenter.h"
#include "Runtime/Scripting/NativeMessageQueue.h"

#include <algorithm>
#include <cstdlib>

namespace
{
using plat::PropertyValue;
using Lines = std::vector<std::string>;

// What the scripts' callbacks received; the texts are theirs to free.
struct Received
{
    std::vector<std::pair<std::string, int>> tokens;
    Lines errors;
    Lines notifications;
};
// A global, because the callbacks are plain function pointers and can carry no state of their own.
// Launch empties it, so each launch counts from zero.
Received s_Received;

void OnToken(const char* token, uint8_t granted)
{
    // The text is copied into a std::string before it is freed; the plug-in hands over a strdup
    // copy that nobody else releases.
    s_Received.tokens.emplace_back(token, granted);
    free(const_cast<char*>(token));
}
void OnError(const char* error)
{
    s_Received.errors.emplace_back(error);
    free(const_cast<char*>(error));
}
void OnNotification(const char* json)
{
    s_Received.notifications.emplace_back(json);
    free(const_cast<char*>(json));
}

PropertyValue Json(const std::string& text)
{
    // Text that does not parse becomes a null value. Expectations compare parsed values instead of
    // raw text, so spacing in the literals does not matter.
    std::optional<PropertyValue> value = plat::FromJson(text);
    return value ? *value : PropertyValue();
}

PropertyValue::Data TokenBytes(size_t count)
{
    PropertyValue::Data token(count);
    // Gives A0, A7, AE, B5 and so on, wrapping at 256: byte 13 is FB and byte 14 is 02. A 32-byte
    // token therefore also holds a byte below 10 hex, which needs a leading zero in the text.
    for (size_t i = 0; i < count; ++i)
        token[i] = static_cast<uint8_t>(0xA0 + i * 7);
    return token;
}
}

// Starts each test with the application already launched on the fixed profile. A test that needs
// another system version or launch options calls Launch again, which replaces the first setup.
class ValmoNotificationsTests : public ShellTests
{
protected:
    void SetUp() override { Launch(plat::FixedProfile()); }
    void TearDown() override
    {
        // The application goes first, then the state of the center and the registration; emptying
        // the message queue last keeps leftovers from being counted by the next test.
        Release();
        Center().Reset();
        Registration().Reset();
        TakeQueuedNativeMessages();
    }

    void Launch(plat::DeviceProfile profile, const PropertyValue& options = PropertyValue())
    {
        // Resetting here drops answers and tokens prepared earlier, so a test has to call
        // SetAuthorizationAnswer, SetDeviceToken or SetFailure after Launch, not before it.
        Center().Reset();
        Registration().Reset();
        s_Received = Received();
        ValmoNotificationsLoad();
        // Read right after the load, so the first test sees exactly what the load wrote; the same
        // name then goes to Prepare as the delegate class.
        m_LoadedDelegateClass = AppDelegateClassName;
        Prepare(profile, "", m_LoadedDelegateClass);
        ASSERT_TRUE(Start(options));
        // Must follow Start: before launch has finished there is no instance, and the call would
        // do nothing.
        NotificationsSetCallbacks(OnToken, OnError, OnNotification);
    }

    static plat::DeviceProfile System(const std::string& version, bool hasSettingsSelector = true)
    {
        plat::DeviceProfile profile = plat::FixedProfile();
        profile.systemVersion = version;
        // Inserted or erased explicitly, so the outcome does not depend on what the fixed profile
        // contains. This entry decides which registration form is taken before system 10.
        if (hasSettingsSelector)
            profile.capabilities.insert("UIApplication registerUserNotificationSettings:");
        else
            profile.capabilities.erase("UIApplication registerUserNotificationSettings:");
        return profile;
    }

    // Registration as scripts ask for it, until every answer has come back.
    void RegisterAndWait()
    {
        // The request itself is queued, so one turn runs it. Waiting then lets the permission
        // answer finish, which queues the remote registration on the main queue, and two more
        // turns carry out that registration and deliver the token or the failure.
        NotificationsRegisterForRemote();
        ASSERT_TRUE(H().RunTurns(1));
        plat::notifications::UserNotificationCenter::WaitForAnswers();
        ASSERT_TRUE(H().RunTurns(2));
    }

    bool Logged(const std::string& line) const
    {
        const Lines& log = m_Harness->SystemLog();
        // Matches a whole line, not a part of it, so expected texts must be complete.
        return std::find(log.begin(), log.end(), line) != log.end();
    }

    static plat::notifications::UserNotificationCenter& Center() { return plat::notifications::UserNotificationCenter::Current(); }
    static plat::notifications::RemoteRegistration& Registration() { return plat::notifications::RemoteRegistration::Shared(); }
    // Dereferences the instance, so it may be used only after a successful launch.
    ValmoNotifications& Plugin() { return *ValmoNotificationsInstance(); }

    std::string m_LoadedDelegateClass;
};

TEST_F(ValmoNotificationsTests, TheClassLoadMakesThePluginTheWholeLaunchsDelegate)
{
    EXPECT_EQ("ValmoNotifications", m_LoadedDelegateClass);
    ASSERT_NE(nullptr, ValmoNotificationsInstance());
    // The plug-in class has two bases, so the pointer is cast to the shell's controller before it
    // is compared with the shared one.
    EXPECT_EQ(static_cast<ZizavAppController*>(ValmoNotificationsInstance()), SharedAppController);
    // The shell's own startup still has to run through the subclass, which passes the launch on to
    // its base.
    EXPECT_TRUE(engineStarted);
    EXPECT_FALSE(Calls({"EngineStartNoGraphics"}).empty());
}

TEST_F(ValmoNotificationsTests, RegistrationOnSystem10AsksPermissionAndRegistersWhateverTheAnswer)
{
    for (bool allowed : {true, false})
    {
        SCOPED_TRACE(allowed);
        // A fresh launch for each answer sets the counters back, which is why one request and one
        // token are expected in both passes.
        Launch(plat::FixedProfile());
        Center().SetAuthorizationAnswer(allowed);
        Registration().SetDeviceToken(TokenBytes(32));
        RegisterAndWait();
        EXPECT_EQ(1, Center().AuthorizationRequestCount());
        EXPECT_EQ(7u, Center().LastRequestedOptions());
        // Also expected after a refusal: the answer changes only the granted value sent with the
        // token, 1 or 0.
        EXPECT_EQ(Lines {"registerForRemoteNotifications"}, Registration().Calls());
        EXPECT_TRUE(Logged("iOS 10 logic"));
        ASSERT_EQ(1u, s_Received.tokens.size());
        EXPECT_EQ(DeviceTokenText(TokenBytes(32)), s_Received.tokens[0].first);
        EXPECT_EQ(allowed ? 1 : 0, s_Received.tokens[0].second);
        EXPECT_EQ(DeviceTokenText(TokenBytes(32)), Plugin().deviceToken().value_or(""));
    }
}

TEST_F(ValmoNotificationsTests, TokenTextIsTwoUpperCaseDigitsPerByte)
{
    std::string text = DeviceTokenText(TokenBytes(32));
    // 32 bytes at two digits each make 64 characters.
    EXPECT_EQ(64u, text.size());
    EXPECT_EQ("A0A7AEB5", text.substr(0, 8));
    EXPECT_EQ(std::string::npos, text.find_first_not_of("0123456789ABCDEF"));
    // 00 and 0F show that small bytes keep their leading zero; without it the text would be
    // shorter and ambiguous.
    EXPECT_EQ("000FFF", DeviceTokenText({0x00, 0x0F, 0xFF}));
    EXPECT_EQ("", DeviceTokenText({}));
}

TEST_F(ValmoNotificationsTests, APermissionErrorGoesToTheFailureCallbackAndNothingRegisters)
{
    // The answer says allowed and carries an error as well: the error wins, so no registration
    // call is made and no token arrives.
    Center().SetAuthorizationAnswer(true, plat::ui::Error {"UNErrorDomain", 1, "Notifications are not allowed"});
    Registration().SetDeviceToken(TokenBytes(4));
    RegisterAndWait();
    EXPECT_EQ(Lines {"Notifications are not allowed"}, s_Received.errors);
    EXPECT_TRUE(Registration().Calls().empty());
    EXPECT_TRUE(s_Received.tokens.empty());
    EXPECT_TRUE(Logged("Failed to register for remote notifications: Error Domain=UNErrorDomain Code=1 \"Notifications are not allowed\""));
}

TEST_F(ValmoNotificationsTests, AFailedRegistrationReachesTheFailureCallbackNotTheEngine)
{
    // Permission is given, so the failure can come only from the registration step and reaches the
    // delegate's failure method.
    Center().SetAuthorizationAnswer(true);
    Registration().SetFailure(plat::ui::Error {"NSCocoaErrorDomain", 3000, "no valid aps-environment"});
    // Drops the engine calls recorded during launch, so the check below sees only what the
    // registration caused.
    ForgetCalls();
    RegisterAndWait();
    EXPECT_EQ(Lines {"no valid aps-environment"}, s_Received.errors);
    // The plug-in's override does not call the shell's method, so the engine is not told.
    EXPECT_TRUE(Calls({"EngineFailedToRegisterForRemoteNotifications"}).empty());
}

TEST_F(ValmoNotificationsTests, BeforeSystem10TheOlderRegistrationFormsAreUsed)
{
    struct Case
    {
        bool hasSettingsSelector;
        Lines calls;
    };
    // With the settings selector two calls are expected, without it a single older one. The 7
    // after the colon is the badge, sound and alert mask.
    for (const Case& c : {Case {true, {"registerUserNotificationSettings:7", "registerForRemoteNotifications"}},
             Case {false, {"registerForRemoteNotificationTypes:7"}}})
    {
        SCOPED_TRACE(c.hasSettingsSelector);
        Launch(System("9.3", c.hasSettingsSelector));
        Registration().SetDeviceToken(TokenBytes(8));
        RegisterAndWait();
        // The notification center is not asked before system 10, so the grant cannot come from a
        // permission answer.
        EXPECT_EQ(0, Center().AuthorizationRequestCount());
        EXPECT_EQ(c.calls, Registration().Calls());
        ASSERT_EQ(1u, s_Received.tokens.size());
        EXPECT_EQ(1, s_Received.tokens[0].second) << "granted comes from the registered state";
    }
}

TEST_F(ValmoNotificationsTests, SettingCallbacksForgetsTheTokenAndTheGrant)
{
    Center().SetAuthorizationAnswer(true);
    Registration().SetDeviceToken(TokenBytes(2));
    RegisterAndWait();
    // Checked first, so that the false below proves a reset and not a grant that was never given.
    ASSERT_TRUE(Plugin().granted());
    NotificationsSetCallbacks(nullptr, nullptr, nullptr);
    EXPECT_FALSE(Plugin().deviceToken().has_value());
    EXPECT_FALSE(Plugin().granted());
    // Null callbacks are skipped.
    s_Received = Received();
    // The registration runs in full again; only the call to the script is left out.
    RegisterAndWait();
    EXPECT_TRUE(s_Received.tokens.empty());
}

TEST(ValmoNotificationsJson, PayloadsBecomeOneJsonObject)
{
    struct Case
    {
        const char* name;
        const char* payload;
        bool clicked;
        const char* json;
    };
    // Fields inside aps are copied to the top level while aps itself stays. An alert dictionary
    // supplies title and body, a plain alert text becomes body, and "clicked" is written only when
    // true. In the last case the copied "New" replaces the payload's own "Old".
    const Case cases[] = {
        {"alert dictionary, opened", R"({"aps":{"alert":{"title":"T","body":"B"},"badge":3},"level":"7"})", true,
            R"({"aps":{"alert":{"body":"B","title":"T"},"badge":3},"badge":3,"body":"B","clicked":true,"level":"7","title":"T"})"},
        {"plain alert", R"({"aps":{"alert":"Hi","sound":"ping.caf"}})", false, R"({"aps":{"alert":"Hi","sound":"ping.caf"},"body":"Hi","sound":"ping.caf"})"},
        {"no aps", R"({"k":1})", true, R"({"clicked":true,"k":1})"},
        {"copied keys overwrite", R"({"aps":{"alert":"New"},"body":"Old"})", false, R"({"aps":{"alert":"New"},"body":"New"})"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string json;
        std::string error;
        ASSERT_TRUE(NotificationJson(Json(c.payload), c.clicked, json, error)) << error;
        EXPECT_EQ(Json(c.json), Json(json));
    }
}

TEST(ValmoNotificationsJson, DataCannotBeWritten)
{
    PropertyValue payload = Json(R"({"aps":{"alert":"Hi"}})");
    // Raw bytes have no JSON form, so the conversion fails and names the offending type.
    payload.Set("blob", PropertyValue(PropertyValue::Data {1, 2}));
    std::string json;
    std::string error;
    EXPECT_FALSE(NotificationJson(payload, false, json, error));
    EXPECT_EQ("Invalid type in JSON write (data)", error);
}

TEST_F(ValmoNotificationsTests, AnUnwritablePayloadIsLoggedAndNotDelivered)
{
    PropertyValue payload = Json(R"({"aps":{"alert":"Hi"}})");
    payload.Set("blob", PropertyValue(PropertyValue::Data {1}));
    // Passing false selects the variant without a completion handler, the one the plug-in
    // overrides.
    plat::ui::Application::Shared().ReceiveRemoteNotification(payload, false);
    EXPECT_TRUE(s_Received.notifications.empty());
    EXPECT_TRUE(Logged("Failed to serialize notification: Invalid type in JSON write (data)"));
}

TEST_F(ValmoNotificationsTests, ARemoteNotificationIsClickedOnlyWhenTheAppWasNotActive)
{
    PropertyValue payload = Json(R"({"aps":{"alert":"News"}})");
    ForgetCalls();
    plat::ui::Application::Shared().ReceiveRemoteNotification(payload, false);
    // The first delivery meets an active application and the second an inactive one, so only the
    // second carries "clicked".
    ASSERT_TRUE(H().ResignActive());
    plat::ui::Application::Shared().ReceiveRemoteNotification(payload, false);
    ASSERT_EQ(2u, s_Received.notifications.size());
    EXPECT_EQ(nullptr, Json(s_Received.notifications[0]).Find("clicked"));
    EXPECT_EQ(PropertyValue(true), *Json(s_Received.notifications[1]).Find("clicked"));
    EXPECT_TRUE(Calls({"EngineReceivedRemoteNotification"}).empty());
}

TEST_F(ValmoNotificationsTests, TheCompletionHandlerVariantStaysTheShells)
{
    ForgetCalls();
    // Starts at -1, so the 1 expected below shows that the handler really ran.
    int result = -1;
    plat::ui::Application::Shared().ReceiveRemoteNotification(Json(R"({"aps":{"alert":"News"}})"), true, [&result](int r) { result = r; });
    EXPECT_EQ(1u, Calls({"EngineReceivedRemoteNotification"}).size());
    EXPECT_EQ(1, result);
    // The overload with a handler is not overridden: the engine gets the notification and the
    // script callback does not.
    EXPECT_TRUE(s_Received.notifications.empty());
}

TEST_F(ValmoNotificationsTests, ForegroundNotificationsAreShownAndOpenedOnesClicked)
{
    Center().SetAuthorizationAnswer(true);
    RegisterAndWait();
    // Registration made the plug-in the center's delegate; without it the two calls below would
    // not reach it.
    ASSERT_EQ(&Plugin(), Center().Delegate());
    PropertyValue userInfo = Json(R"({"aps":{"alert":"Race"},"id":4})");
    // If the completion were not called, value_or would give 0; 7 asks the system to show badge,
    // sound and alert in the foreground as well.
    EXPECT_EQ(7u, Center().PresentInForeground(userInfo).value_or(0));
    EXPECT_TRUE(Center().OpenNotification(userInfo));
    ASSERT_EQ(2u, s_Received.notifications.size());
    EXPECT_EQ(nullptr, Json(s_Received.notifications[0]).Find("clicked"));
    EXPECT_EQ(PropertyValue(true), *Json(s_Received.notifications[1]).Find("clicked"));
    // The log shows the payload as received, without the copied "body" or the "clicked" key of the
    // JSON sent to the script.
    EXPECT_TRUE(Logged("User Info : {\"aps\":{\"alert\":\"Race\"},\"id\":4}"));
    // Without user info nothing is emitted, the completion still runs.
    EXPECT_EQ(7u, Center().PresentInForeground(PropertyValue()).value_or(0));
    EXPECT_EQ(2u, s_Received.notifications.size());
}

TEST_F(ValmoNotificationsTests, TheLaunchNotificationFollowsEveryTokenOnSystem10)
{
    struct Case
    {
        const char* version;
        size_t emittedPerToken;
    };
    for (const Case& c : {Case {"11.2", 1}, Case {"9.3", 0}})
    {
        SCOPED_TRACE(c.version);
        PropertyValue options;
        options.Set(plat::ui::kLaunchOptionsRemoteNotificationKey, Json(R"({"aps":{"alert":"Come back"}})"));
        Launch(System(c.version), options);
        Registration().SetDeviceToken(TokenBytes(4));
        // Registering twice delivers two tokens. On 11.2 the stored launch payload follows each of
        // them, 2 * 1 = 2 notifications; on 9.3 it was not stored, so 2 * 0 = 0.
        RegisterAndWait();
        RegisterAndWait();
        EXPECT_EQ(2u, s_Received.tokens.size());
        ASSERT_EQ(2 * c.emittedPerToken, s_Received.notifications.size());
        if (c.emittedPerToken > 0)
        {
            // Looks at the second emission, which must equal a complete, clicked notification: the
            // payload is not used up by the first token.
            EXPECT_EQ(Json(R"({"aps":{"alert":"Come back"},"body":"Come back","clicked":true})"), Json(s_Received.notifications[1]));
        }
        // Expected on both systems, although the plug-in itself keeps the launch payload only from
        // system 10 on.
        EXPECT_TRUE(CheckLaunchRemoteNotificationText("Come back"));
    }
}

TEST_F(ValmoNotificationsTests, UserNotificationSettingsNeedSystem8)
{
    EXPECT_TRUE(RegisterForUserNotifications(true));
    EXPECT_EQ((Lines {"registerUserNotificationSettings:7", "registerForRemoteNotifications"}), Registration().Calls());
    // Clears the recorded calls, so the next list shows that passing false leaves out the remote
    // registration.
    Registration().Reset();
    EXPECT_TRUE(RegisterForUserNotifications(false));
    EXPECT_EQ(Lines {"registerUserNotificationSettings:7"}, Registration().Calls());

    // This profile has the settings selector all the same, so the refusal follows from the version
    // and not from a missing selector.
    Launch(System("7.1"));
    Registration().Reset();
    EXPECT_FALSE(RegisterForUserNotifications(true));
    EXPECT_TRUE(Registration().Calls().empty());
}

TEST_F(ValmoNotificationsTests, BadgeNumberIsTheApplicationsAndReapplyKeepsIt)
{
    SetApplicationBadgeNumber(12);
    EXPECT_EQ(12, GetApplicationBadgeNumber());
    EXPECT_EQ(12, plat::ui::Application::Shared().applicationIconBadgeNumber);
    // Passes through 0 on the way, so the check that follows proves that the 12 was put back.
    ReapplyApplicationBadgeNumber();
    EXPECT_EQ(12, GetApplicationBadgeNumber());
    // Leaves the application's badge at zero for the tests that follow.
    SetApplicationBadgeNumber(0);
}

TEST_F(ValmoNotificationsTests, ARewardIsReportedOnceAndRemoved)
{
    struct Case
    {
        const char* name;
        PropertyValue index;
        const char* message;
    };
    // The index may be stored as a number or as text; both give the same form of message, 5
    // becoming "5,1" and "12" becoming "12,1".
    const Case cases[] = {{"number", PropertyValue(5), "5,1"}, {"text", PropertyValue("12"), "12,1"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            // The folder has to exist before the defaults can be written. The inner block ends the
            // life of this object before the query reads the same path.
            plat::CreateFolder(plat::GetUserFolder(plat::UserFolder::kPreferences));
            plat::UserDefaults other(MoleRescueQuery::SharedDefaultsPath());
            PropertyValue reward;
            reward.Set("rewardIndex", c.index);
            other.Set("rewardDict", reward);
            other.Set("kept", PropertyValue(1));
            ASSERT_TRUE(other.Synchronize());
        }
        TakeQueuedNativeMessages();
        CheckRescueReward("RescueManager", "OnRescueReward");
        // The first call removes the reward, so the second finds none and exactly one message is
        // queued.
        CheckRescueReward("RescueManager", "OnRescueReward");
        std::vector<NativeMessage> messages = TakeQueuedNativeMessages();
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ("RescueManager", messages[0].objectName);
        EXPECT_EQ("OnRescueReward", messages[0].methodName);
        EXPECT_EQ(c.message, messages[0].value.stringValue);
        // Opened anew to read what was stored: the reward is gone, while the unrelated key is
        // still there.
        plat::UserDefaults after(MoleRescueQuery::SharedDefaultsPath());
        EXPECT_FALSE(after.Contains("rewardDict"));
        EXPECT_TRUE(after.Contains("kept"));
    }
}

TEST_F(ValmoNotificationsTests, NoRewardMeansNoMessage)
{
    TakeQueuedNativeMessages();
    CheckRescueReward("RescueManager", "OnRescueReward");
    {
        plat::CreateFolder(plat::GetUserFolder(plat::UserFolder::kPreferences));
        plat::UserDefaults other(MoleRescueQuery::SharedDefaultsPath());
        // A reward dictionary without an index counts as no reward, just like having no dictionary
        // at all.
        other.Set("rewardDict", PropertyValue(PropertyValue::Dictionary()));
        ASSERT_TRUE(other.Synchronize());
    }
    CheckRescueReward("RescueManager", "OnRescueReward");
    EXPECT_TRUE(TakeQueuedNativeMessages().empty());
}

TEST_F(ValmoNotificationsTests, CallsBeforeThePluginLaunchedDoNothing)
{
    // Brings back the state before launch, where no instance exists and the exported functions
    // have nothing to act on.
    Release();
    ResetShellState();
    ASSERT_EQ(nullptr, ValmoNotificationsInstance());
    NotificationsSetCallbacks(OnToken, OnError, OnNotification);
    NotificationsRegisterForRemote();
    // Registration is queued for a later turn, so that turn must run before a count of 0 means
    // anything.
    plat::RunLoop::Main().RunTurn();
    EXPECT_EQ(0, Center().AuthorizationRequestCount());
}

TEST_F(ValmoNotificationsTests, TheGamesAchievementReportShowsTheCompletionBannerAndAnswersAlike)
{
    plat::gamekit::GameCenterFake::Reset();
    TakeQueuedNativeMessages();
    GameCenterReportAchievement("first_race", 100.0f);
    // Set between the two reports, so the first succeeds and answers with the bare identifier,
    // while the second answers "second_race|The server is not reachable."
    plat::gamekit::GameCenterFake::SetReportError(plat::ui::Error {"GKErrorDomain", 3, "The server is not reachable."});
    GameCenterReportAchievement("second_race", 25.0f);
    // Completions arrive asynchronously; reading the queue before they are done could miss
    // messages.
    plat::gamekit::GameCenterFake::WaitForCompletions();
    std::vector<plat::gamekit::Achievement> reported = plat::gamekit::GameCenterFake::Reported();
    ASSERT_EQ(2u, reported.size());
    EXPECT_EQ("first_race", reported[0].identifier);
    EXPECT_DOUBLE_EQ(100.0, reported[0].percentComplete);
    EXPECT_TRUE(reported[0].showsCompletionBanner);
    EXPECT_TRUE(reported[1].showsCompletionBanner);
    std::vector<NativeMessage> messages = TakeQueuedNativeMessages();
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ("GameCenterManager", messages[0].objectName);
    EXPECT_EQ("GKReportAchievementCallback", messages[0].methodName);
    EXPECT_EQ("first_race", messages[0].value.stringValue);
    EXPECT_EQ("second_race|The server is not reachable.", messages[1].value.stringValue);
    // Removes the prepared error, so that later reports do not fail with it.
    plat::gamekit::GameCenterFake::Reset();
}

TEST_F(ValmoNotificationsTests, AnAchievementReportAnswersTheGameCenterManager)
{
    plat::gamekit::GameCenterFake::Reset();
    TakeQueuedNativeMessages();
    ReportAchievementProgress("first_race", 50.5f);
    plat::gamekit::GameCenterFake::SetReportError(plat::ui::Error {"GKErrorDomain", 6, "The requested operation could not be completed because local player has not been authenticated."});
    ReportAchievementProgress("second_race", 100.0f);
    plat::gamekit::GameCenterFake::WaitForCompletions();
    std::vector<plat::gamekit::Achievement> reported = plat::gamekit::GameCenterFake::Reported();
    ASSERT_EQ(2u, reported.size());
    EXPECT_EQ("first_race", reported[0].identifier);
    // 50.5 has an exact float form, so widening it to double loses nothing and the strict
    // comparison holds.
    EXPECT_DOUBLE_EQ(50.5, reported[0].percentComplete);
    // The only difference from the game's report above: no banner is requested, while the answers
    // take the same form.
    EXPECT_FALSE(reported[0].showsCompletionBanner);
    std::vector<NativeMessage> messages = TakeQueuedNativeMessages();
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ("GameCenterManager", messages[0].objectName);
    EXPECT_EQ("GKReportAchievementCallback", messages[0].methodName);
    EXPECT_EQ("first_race", messages[0].value.stringValue);
    EXPECT_EQ("second_race|The requested operation could not be completed because local player has not been authenticated.", messages[1].value.stringValue);
    plat::gamekit::GameCenterFake::Reset();
}
