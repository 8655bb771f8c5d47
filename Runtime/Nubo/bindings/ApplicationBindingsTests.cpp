/*
 * Tests the script class Application through its script-side methods, down to the native bindings
 * and back up into script handlers. The handlers append short texts to one shared list, and the
 * tests compare that whole list, which checks the count, order and content of calls together. The
 * fixture installs a script manager before each test and clears the static handler fields
 * afterwards, because those outlive a test. Tests that change the bundle or the device profile put
 * the old values back themselves.
 */
#include "Platform/Core/storage/Bundle.h"
#include "Platform/Core/DeviceProfile.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Runtime/Scripting/NuboManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/ZizavAction.h"

#include <string>
#include <thread>
#include <vector>

namespace
{
using ZizavEngine::Application;

// Shared by all handlers and cleared in SetUp. It has no lock, so tests with worker threads join
// each one before the next thread logs or the list is read.
std::vector<std::string>& HandledLogs()
{
    static std::vector<std::string> handled;
    return handled;
}

// Records prefix, text and type number: the line "on main" logged by LogLine becomes "main:on
// main:3".
void MainThreadHandler(System::String* condition, System::String*, int32_t type)
{
    HandledLogs().push_back("main:" + condition->ToUtf8() + ":" + std::to_string(type));
}

void ThreadedHandler(System::String* condition, System::String*, int32_t)
{
    HandledLogs().push_back("threaded:" + condition->ToUtf8());
}

// Records before raising, so the list shows how often it was called even though no call completes.
void FailingHandler(System::String* condition, System::String*, int32_t)
{
    HandledLogs().push_back("failing:" + condition->ToUtf8());
    plat::do2rur::RaiseNullReference();
}

// An empty identifier with tracking off and no error text is recorded as "id::untracked:"; the
// last colon stands before the empty error.
void IdentifierHandler(System::String* identifier, bool trackingEnabled, System::String* error)
{
    HandledLogs().push_back("id:" + identifier->ToUtf8() + ":" + (trackingEnabled ? "tracked" : "untracked") + ":" + error->ToUtf8());
}

void FailingIdentifierHandler(System::String*, bool, System::String*)
{
    HandledLogs().push_back("failing id");
    plat::do2rur::RaiseNullReference();
}

// Asks again from inside its own answer, once.
void AskingAgainIdentifierHandler(System::String* identifier, bool, System::String*)
{
    HandledLogs().push_back("asking:" + identifier->ToUtf8());
    // The size is 1 only when the record just added is the first, so a second call of this handler
    // would not ask again and the test cannot loop.
    if (HandledLogs().size() == 1)
        Application::RequestAdvertisingIdentifierAsync(Application::AdvertisingIdentifierCallback::Bind<&IdentifierHandler>());
}

void FirstBeforeRender()
{
    HandledLogs().push_back("first");
}

void SecondBeforeRender()
{
    HandledLogs().push_back("second");
}

// Logs with kLogModeLog, which script handlers receive as type 3.
void LogLine(const char* text)
{
    LogString(text, 0, "", 0, kLogModeLog);
}

// This callback and LastEngineCallback are registered around the script bridge, so the order of
// the records shows the bridge's place among the engine's callbacks.
void FirstEngineCallback(const LogEntryData&, LogType, bool)
{
    HandledLogs().push_back("engine first");
}

void LastEngineCallback(const LogEntryData&, LogType, bool)
{
    HandledLogs().push_back("engine last");
}

class ApplicationBindingsTests : public NuboTest
{
protected:
    void RegisterTestClasses() override
    {
        // The manager's class is added to the base set because SetUp creates a NuboManager object.
        NuboTest::RegisterTestClasses();
        NuboManager::RegisterClass();
    }

    // Log entries reach script handlers only while the script manager exists.
    void SetUp() override
    {
        NuboTest::SetUp();
        HandledLogs().clear();
        // The contents path is process-wide and one test replaces it; TearDown puts this copy
        // back.
        savedContents = GetApplicationContentsPath();
        scriptManager = CreateObjectOfType<NuboManager>(kMemManager);
        SetGlobalManager(kNuboManagerSlot, scriptManager);
    }

    void TearDown() override
    {
        // The slot is emptied first, so anything logged during the rest of the teardown no longer
        // reaches script handlers. The bridge is then unregistered and the static handler fields
        // are cleared, so no handler carries over into the next test. The base class goes last, as
        // it came first in SetUp.
        SetGlobalManager(kNuboManagerSlot, nullptr);
        Application::SetLogCallbackDefined(false);
        Application::logHandlers = nullptr;
        Application::threadedLogHandlers = nullptr;
        Application::registeredLogHandler = nullptr;
        SetApplicationContentsPath(savedContents);
        NuboTest::TearDown();
    }

    EngineString savedContents;
    NuboManager* scriptManager = nullptr;
};

TEST_F(ApplicationBindingsTests, ThePlayersIdentityAndPaths)
{
    EXPECT_EQ(Application::get_platform(), 8);
    EXPECT_FALSE(Application::get_isEditor());
    EXPECT_TRUE(Application::get_isPlaying());
    EXPECT_EQ(Application::get_zizavVersion()->ToUtf8(), "2017.4.26f1");
    // The path ends in a slash, and the expected results show that no second one is added before
    // Data.
    SetApplicationContentsPath(EngineString("/bundle/Cobblecart.app/"));
    EXPECT_EQ(Application::get_dataPath()->ToUtf8(), "/bundle/Cobblecart.app/Data");
    EXPECT_EQ(Application::get_streamingAssetsPath()->ToUtf8(), "/bundle/Cobblecart.app/Data/Raw");
    // Without player settings: not in the background, and setting it changes nothing.
    Application::set_runInBackground(true);
    EXPECT_FALSE(Application::get_runInBackground());
    // ToUtf8 is called on the result, so this also needs an empty string object and not null.
    EXPECT_EQ(Application::get_productName()->ToUtf8(), "");
}

// The version is read from the bundle once per start-up pass: a later change of the bundle shows
// after the next shutdown and start-up passes.
TEST_F(ApplicationBindingsTests, TheVersionIsReadOncePerStartupPass)
{
    plat::Bundle& bundle = plat::Bundle::Main();
    // Remembered apart from the value, so that a key that was absent can be removed at the end
    // instead of being left behind with an empty value.
    const bool had = bundle.HasInfoValue("CFBundleShortVersionString");
    const plat::PropertyValue saved = bundle.InfoValue("CFBundleShortVersionString");
    bundle.SetInfoValue("CFBundleShortVersionString", plat::PropertyValue(std::string("1.2")));
    // The pass creates the holder of the version text. Without it each call would read the bundle
    // anew, and the second check of 1.2 would see 1.3.
    RegisterRuntimeInitializeAndCleanup::RunInitializations();
    EXPECT_EQ(Application::get_version()->ToUtf8(), "1.2");
    bundle.SetInfoValue("CFBundleShortVersionString", plat::PropertyValue(std::string("1.3")));
    // The bundle already says 1.3, but the text read by the first call is kept.
    EXPECT_EQ(Application::get_version()->ToUtf8(), "1.2");
    // The shutdown pass drops the kept text together with its flag, so the call after the next
    // start-up pass reads 1.3.
    RegisterRuntimeInitializeAndCleanup::RunCleanups();
    RegisterRuntimeInitializeAndCleanup::RunInitializations();
    EXPECT_EQ(Application::get_version()->ToUtf8(), "1.3");
    RegisterRuntimeInitializeAndCleanup::RunCleanups();
    if (had)
        bundle.SetInfoValue("CFBundleShortVersionString", saved);
    else
        bundle.RemoveInfoValue("CFBundleShortVersionString");
}

// Each request calls its own callback once, at once, with the device's identifier; a throwing
// callback is logged, and a missing one is let go uncalled.
TEST_F(ApplicationBindingsTests, AdvertisingIdentifierRequestsAreAnsweredAtOnceEachCallbackOnce)
{
    // The device profile is process-wide: the test edits a copy, installs it, and restores this
    // one at the end.
    const plat::DeviceProfile saved = plat::GetDeviceProfile();
    plat::DeviceProfile profile = saved;
    profile.advertisingIdentifier = "11111111-2222-3333-4444-555555555555";
    profile.advertisingTrackingEnabled = true;
    plat::SetDeviceProfile(profile);
    using Callback = Application::AdvertisingIdentifierCallback;
    EXPECT_TRUE(Application::RequestAdvertisingIdentifierAsync(Callback::Bind<&IdentifierHandler>()));
    EXPECT_TRUE(Application::RequestAdvertisingIdentifierAsync(Callback::Bind<&IdentifierHandler>()));
    // Compared with no waiting in between, so both answers must have arrived before their requests
    // returned.
    EXPECT_EQ(HandledLogs(), (std::vector<std::string> {"id:11111111-2222-3333-4444-555555555555:tracked:", "id:11111111-2222-3333-4444-555555555555:tracked:"}));

    HandledLogs().clear();
    // Emptied so that the count below covers only what the failing callback causes.
    log.Clear();
    EXPECT_TRUE(Application::RequestAdvertisingIdentifierAsync(Callback::Bind<&FailingIdentifierHandler>()));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_NE(log.Messages()[0].find("NullReferenceException"), std::string::npos) << log.Messages()[0];
    // A request without a callback still reports success, and it adds no record to the list
    // checked below.
    EXPECT_TRUE(Application::RequestAdvertisingIdentifierAsync(nullptr));
    profile.advertisingIdentifier.clear();
    profile.advertisingTrackingEnabled = false;
    plat::SetDeviceProfile(profile);
    EXPECT_TRUE(Application::RequestAdvertisingIdentifierAsync(Callback::Bind<&IdentifierHandler>()));
    // Covers the three requests since the list was cleared: the failing callback, the missing one,
    // which leaves nothing, and the one with an empty identifier.
    EXPECT_EQ(HandledLogs(), (std::vector<std::string> {"failing id", "id::untracked:"}));
    plat::SetDeviceProfile(saved);
}

// A callback that asks again is answered by its own request; the one asking is not called again.
TEST_F(ApplicationBindingsTests, AnAdvertisingIdentifierCallbackThatAsksAgainIsAnsweredOnce)
{
    const plat::DeviceProfile saved = plat::GetDeviceProfile();
    plat::DeviceProfile profile = saved;
    profile.advertisingIdentifier = "id";
    profile.advertisingTrackingEnabled = true;
    plat::SetDeviceProfile(profile);
    using Callback = Application::AdvertisingIdentifierCallback;
    EXPECT_TRUE(Application::RequestAdvertisingIdentifierAsync(Callback::Bind<&AskingAgainIdentifierHandler>()));
    // The inner request is answered while the outer callback is still running. If the outer
    // callback were called again, a third record would follow.
    EXPECT_EQ(HandledLogs(), (std::vector<std::string> {"asking:id", "id:id:tracked:"}));
    plat::SetDeviceProfile(saved);
}

// Three threads log one line each. The main thread reaches both handlers, the attached worker only
// the threaded one, and the unattached worker neither, because the bridge returns early on a
// thread the script runtime does not know.
TEST_F(ApplicationBindingsTests, MainThreadHandlersHearOnlyTheMainThreadAndThreadedOnesEveryAttachedThread)
{
    Application::add_logMessageReceived(Application::LogCallback::Bind<&MainThreadHandler>());
    Application::add_logMessageReceivedThreaded(Application::LogCallback::Bind<&ThreadedHandler>());
    LogLine("on main");
    std::thread attached([] {
        ScriptingThreadPtr thread = scripting_thread_attach(scripting_domain_get());
        LogLine("attached worker");
        // Detached only after the line is logged, since the bridge checks the attachment at the
        // moment of logging.
        scripting_thread_detach(thread);
    });
    attached.join();
    std::thread unattached([] { LogLine("unattached worker"); });
    unattached.join();
    EXPECT_EQ(HandledLogs(), (std::vector<std::string> {"main:on main:3", "threaded:on main", "threaded:attached worker"}));
}

TEST_F(ApplicationBindingsTests, WithoutTheScriptManagerNoLogEntryReachesAScriptHandler)
{
    Application::add_logMessageReceived(Application::LogCallback::Bind<&MainThreadHandler>());
    // The handler stays registered; only the manager is taken away. The entry logged meanwhile is
    // lost and not delivered later, so the list holds just the second line.
    SetGlobalManager(kNuboManagerSlot, nullptr);
    LogLine("no manager");
    SetGlobalManager(kNuboManagerSlot, scriptManager);
    LogLine("with manager");
    EXPECT_EQ(HandledLogs(), (std::vector<std::string> {"main:with manager:3"}));
}

TEST_F(ApplicationBindingsTests, ARegisteredLogCallbackReplacesTheEarlierOne)
{
    Application::RegisterLogCallback(Application::LogCallback::Bind<&ThreadedHandler>());
    Application::RegisterLogCallback(Application::LogCallback::Bind<&MainThreadHandler>());
    LogLine("once");
    // Null removes the registered handler without putting another in its place, so the last line
    // leaves no record.
    Application::RegisterLogCallback(nullptr);
    LogLine("after removal");
    EXPECT_EQ(HandledLogs(), (std::vector<std::string> {"main:once:3"}));
}

// Scripts adding handlers again leave the bridge to them where it first went.
TEST_F(ApplicationBindingsTests, DefiningTheScriptCallbackAgainKeepsTheCallbackOrder)
{
    RegisterLogCallback(&FirstEngineCallback);
    Application::add_logMessageReceived(Application::LogCallback::Bind<&MainThreadHandler>());
    RegisterLogCallback(&LastEngineCallback);
    // The bridge is already registered by the handler added above, so this must change nothing.
    // Had it been taken out and appended again, "main:ordered:3" would come after "engine last".
    Application::SetLogCallbackDefined(true);
    LogLine("ordered");
    // The fixture removes only the script bridge, so the test has to take out its own two
    // callbacks.
    UnregisterLogCallback(&FirstEngineCallback);
    UnregisterLogCallback(&LastEngineCallback);
    EXPECT_EQ(HandledLogs(), (std::vector<std::string> {"engine first", "main:ordered:3", "engine last"}));
}

// The line reaches the handler, which records it and raises. The bridge logs that exception while
// its flag for this thread is set, so the second entry does not go back to the handler: two log
// messages, one record.
TEST_F(ApplicationBindingsTests, AFailingHandlerIsReportedOnceAndNotCalledForItsOwnFailure)
{
    Application::add_logMessageReceived(Application::LogCallback::Bind<&FailingHandler>());
    log.Clear();
    LogLine("trigger");
    EXPECT_EQ(HandledLogs(), (std::vector<std::string> {"failing:trigger"}));
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Messages()[0], "trigger");
    EXPECT_NE(log.Messages()[1].find("NullReferenceException"), std::string::npos) << log.Messages()[1];
}
}

namespace
{
TEST_F(ApplicationBindingsTests, BeforeRenderCallbacksRunInListOrder)
{
    using ZizavEngine::BeforeRenderRegistry;
    // No list has been set up yet: the call must do nothing and must not fail.
    Application::InvokeOnBeforeRender();
    EXPECT_TRUE(HandledLogs().empty());
    // The middle block is left without a callback, so the run must skip an empty entry and go on
    // to the third.
    BeforeRenderRegistry::orderBlocks = plat::do2rur::NewArray<BeforeRenderRegistry::OrderBlock>(3);
    (*BeforeRenderRegistry::orderBlocks)[0].callback = ZizavEngine::Events::ZizavAction<>::Bind<&FirstBeforeRender>();
    (*BeforeRenderRegistry::orderBlocks)[2].callback = ZizavEngine::Events::ZizavAction<>::Bind<&SecondBeforeRender>();
    BeforeRenderRegistry::orderBlockCount = 3;
    Application::InvokeOnBeforeRender();
    // The count and the array are static and outlive the test. The count goes to zero first, so it
    // never promises blocks that are no longer there.
    BeforeRenderRegistry::orderBlockCount = 0;
    BeforeRenderRegistry::orderBlocks = nullptr;
    EXPECT_EQ(HandledLogs(), (std::vector<std::string> {"first", "second"}));
}
}
