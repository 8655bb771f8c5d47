// The game backend client on the player and the default data set, against the local backend
// (cobble-backend, one for the program): sign-in, the device report and identify call, typed
// calls, and their failures (4xx, 5xx, envelope refusals, malformed answers, time-outs, the
// backend's faults) over each of the three connections, with the client-wide events. Runs in a
// process of its own (the engine starts once).
#include "Content/Manifest/services/Backend.h"
#include "Modules/ZizavWebRequest/Public/WebRequestError.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Platform/Testing/BackendProcess.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/Backend/Api/BackendClientApi.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Client/BackendConnections.h"
#include "Scripts/Game/Backend/Client/BackendDeviceReport.h"
#include "Scripts/Game/Backend/Client/BackendFailureLog.h"
#include "Scripts/Game/Backend/Client/BackendLog.h"
#include "Scripts/Game/Backend/Client/BackendUtil.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"
#include "Scripts/Game/Backend/Client/BackendThreadedConnection.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Game/Backend/Json/JsonCodec.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <gtest/gtest.h>

#include "Platform/Core/values/Json.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace game_backend_client_startup_tests
{
namespace
{
using namespace Cobblecart;
using Json = nlohmann::json;
using plat::testing::BackendProcess;
using plat::testing::LocalHttpServer;

System::String* S(const std::string& text) { return System::String::New(text.c_str()); }

// A fault of the backend for the next display-name call.
backend::Fault NameFault(backend::Fault::Kind kind, int status = 500, const std::string& body = "", int milliseconds = 0)
{
    backend::Fault fault;
    fault.kind = kind;
    fault.method = "POST";
    fault.path = BackendClientApi::PathOf(127);
    fault.count = 1;
    fault.status = status;
    fault.body = body;
    fault.milliseconds = milliseconds;
    return fault;
}

// What the callbacks saw, as plain values.
struct Seen
{
    int results = 0;
    int errors = 0;
    std::string resultClass;
    bool sameRequest = false;
    std::string callerText;
    std::string displayName;
    int status = 0;
    int code = 0;
    std::string message;
    std::string details;
    std::vector<std::string> events; // "0 path", "1 path", "failed"
};
Seen s_Seen;
const void* s_Request = nullptr;

template<class TResult>
void OnResult(TResult* result)
{
    ++s_Seen.results;
    if (result == nullptr)
        return;
    s_Seen.resultClass = result->do2rurClass->name;
    s_Seen.sameRequest = result->request == s_Request;
    s_Seen.callerText = result->callerData != nullptr ? result->callerData->ToString()->ToUtf8() : "";
    if (auto* named = plat::do2rur::As<BackendResult123>(result))
        s_Seen.displayName = named->displayName != nullptr ? named->displayName->ToUtf8() : "";
}
void OnError(BackendError* error)
{
    ++s_Seen.errors;
    s_Seen.status = error->status;
    s_Seen.code = error->code;
    s_Seen.message = error->message != nullptr ? error->message->ToUtf8() : "";
    s_Seen.details = error->details != nullptr ? error->details->ToUtf8() : "";
}
void OnEvent(BackendRequestEventArgs* args) { s_Seen.events.push_back(std::to_string(args->kind) + " " + args->path->ToUtf8()); }
void OnFailed(BackendRequestBase*, BackendError*) { s_Seen.events.push_back("failed"); }
std::vector<std::string> s_LogLines;
void OnLog(System::String* message, System::String*, std::int32_t) { s_LogLines.push_back(message != nullptr ? message->ToUtf8() : ""); }
bool Announced(const std::string& event) { return std::find(s_Seen.events.begin(), s_Seen.events.end(), event) != s_Seen.events.end(); }

class GameBackendClientStartup : public ::testing::TestWithParam<int>
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-backend-client-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        ASSERT_TRUE(BackendProcess::Shared().Running());
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
        BackendProcess::StopShared();
    }

    void SetUp() override
    {
        s_Seen = Seen {};
        ASSERT_TRUE(s_Harness->Step([this] {
            // A fresh connection of the mode under test, and fresh settings.
            BackendHttpTransport::connectionObject = nullptr;
            BackendHttpTransport::ClearEvents();
            auto* settings = static_cast<BackendClientSettings*>(ZizavEngine::ScriptableObject::CreateInstance(TypeOfClass<BackendClientSettings>()));
            settings->applicationId = S(Manifest::Backend::kApplicationId);
            settings->serverUrl = S(BackendProcess::Shared().Url());
            settings->connectionMode = GetParam();
            settings->timeoutMs = 5000;
            settings->logLevels = 15;
            BackendClientSettings::cachedAsset = settings;
            BackendClientSettings::deviceIdKind = nullptr;
            BackendClientSettings::deviceIdValue = nullptr;
            BackendHttpTransport::add_RequestEvent(BackendRequestEventHandler::Bind<&OnEvent>());
            BackendHttpTransport::add_RequestFailed(BackendRequestFailedHandler::Bind<&OnFailed>());
        }));
    }

    // Frames until the condition holds (at most a bound of frames, each a real exchange step).
    template<class F>
    static bool FramesUntil(F done)
    {
        for (int frame = 0; frame < 3000; ++frame)
        {
            if (done())
                return true;
            if (!s_Harness->Frames(1))
                return false;
        }
        return done();
    }

    static bool SignIn(const char* device)
    {
        return s_Harness->Step([device] {
            auto* request = plat::do2rur::New<BackendRequest074>();
            request->deviceId = S(device);
            s_Request = request;
            BackendClientApi::SignInWithDevice(request, BackendResultHandler<BackendResult134>::Bind<&OnResult<BackendResult134>>(), BackendErrorCallback::Bind<&OnError>(), S("mine"), nullptr);
        }) && FramesUntil([] { return s_Seen.results + s_Seen.errors > 0; }) &&
               // The device report the answer asks for has ended too, so that it cannot mix into
               // what the test observes next.
               FramesUntil([] { return Announced(std::string("1 ") + BackendClientApi::PathOf(99)) || Announced("failed"); });
    }

    static bool SetName(const char* name)
    {
        const int before = s_Seen.results + s_Seen.errors;
        return s_Harness->Step([name] {
            auto* request = plat::do2rur::New<BackendRequest123>();
            request->displayName = S(name);
            s_Request = request;
            BackendClientApi::SetDisplayName(request, BackendResultHandler<BackendResult123>::Bind<&OnResult<BackendResult123>>(), BackendErrorCallback::Bind<&OnError>(), nullptr, nullptr);
        }) && FramesUntil([before] { return s_Seen.results + s_Seen.errors > before; });
    }

    static std::vector<LocalHttpServer::Request> RequestsTo(const char* path)
    {
        std::vector<LocalHttpServer::Request> found;
        for (const LocalHttpServer::Request& request : BackendProcess::Shared().Requests())
            if (request.path == path)
                found.push_back(request);
        return found;
    }

    inline static std::filesystem::path* s_Bundle = nullptr;
    inline static plat::testing::LifecycleHarness* s_Harness = nullptr;
};

TEST_P(GameBackendClientStartup, TheDataSetsSettingsAssetLoadsAndComposesRequestUrls)
{
    if (GetParam() != 0)
        GTEST_SKIP() << "the asset is the same for every connection";
    ASSERT_TRUE(s_Harness->Step([] {
        BackendClientSettings* loaded = BackendClientSettings::LoadFreshAsset();
        ASSERT_NE(nullptr, loaded);
        EXPECT_EQ(Manifest::Backend::kApplicationId, loaded->applicationId->ToUtf8());
        EXPECT_EQ(Manifest::Backend::kTimeoutMs, loaded->timeoutMs);
        EXPECT_EQ(Manifest::Backend::kLogLevels, loaded->logLevels);
        // The asset as the client reads it: no stored address gives the default one, after the
        // leading text and the application identifier.
        BackendClientSettings::cachedAsset = loaded;
        EXPECT_EQ(BackendClientSettings::kDefaultServerUrl, BackendClientSettings::get_ServerUrl()->ToUtf8());
        EXPECT_EQ(std::string(BackendClientSettings::kLeadingUrlText) + Manifest::Backend::kApplicationId + BackendClientSettings::kDefaultServerUrl + "/Client/X",
            BackendClientSettings::BuildUrl(S("/Client/X"))->ToUtf8());
        // An address that is a whole URL prefix is used as it is.
        BackendClientSettings::set_ServerUrl(S("http://127.0.0.1:9"));
        EXPECT_EQ("http://127.0.0.1:9/Client/X", BackendClientSettings::BuildUrl(S("/Client/X"))->ToUtf8());
    }));
    // A cached asset the engine destroyed counts as missing: the next access loads the data set's.
    BackendClientSettings* before = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        before = BackendClientSettings::cachedAsset;
        auto* made = static_cast<BackendClientSettings*>(ZizavEngine::ScriptableObject::CreateInstance(TypeOfClass<BackendClientSettings>()));
        made->applicationId = S("made-here");
        BackendClientSettings::cachedAsset = made;
        EXPECT_EQ("made-here", BackendClientSettings::get_Instance()->applicationId->ToUtf8());
        ZizavEngine::Object::DestroyImmediate(made);
        EXPECT_EQ(Manifest::Backend::kApplicationId, BackendClientSettings::get_Instance()->applicationId->ToUtf8());
        EXPECT_NE(made, BackendClientSettings::cachedAsset);
        BackendClientSettings::cachedAsset = before;
    }));
}

// The connection is chosen by the settings once, on the first call that needs it; a sign-in's
// answer puts its session on it, a token sign-in's answer only its token.
TEST_P(GameBackendClientStartup, TheConnectionIsChosenOnceAndHoldsWhatTheSignInsAnswered)
{
    if (GetParam() != 0)
        GTEST_SKIP() << "the choice is made from the settings alone";
    ASSERT_TRUE(s_Harness->Step([] {
        const struct
        {
            std::int32_t mode;
            bool (*is)(System::Object*);
        } modes[] = {
            {1, [](System::Object* made) { return plat::do2rur::As<BackendThreadedConnection>(made) != nullptr; }},
            {2, [](System::Object* made) { return plat::do2rur::As<BackendWebRequestConnection>(made) != nullptr; }},
            {0, [](System::Object* made) { return plat::do2rur::As<BackendWwwConnection>(made) != nullptr; }},
            {3, [](System::Object* made) { return plat::do2rur::As<BackendWwwConnection>(made) != nullptr; }},
            {-1, [](System::Object* made) { return plat::do2rur::As<BackendWwwConnection>(made) != nullptr; }},
        };
        for (const auto& c : modes)
        {
            SCOPED_TRACE(c.mode);
            if (IBackendConnection* before = BackendHttpTransport::Connection())
                before->Shutdown();
            BackendHttpTransport::connectionObject = nullptr;
            EXPECT_EQ(0, BackendHttpTransport::get_PendingCount());
            BackendClientSettings::cachedAsset->connectionMode = c.mode;
            BackendHttpTransport::EnsureConnection();
            EXPECT_TRUE(c.is(BackendHttpTransport::connectionObject));
        }
        // Later changes of the settings leave the connection as it is; an emptied application
        // identifier is still refused.
        System::Object* made = BackendHttpTransport::connectionObject;
        BackendClientSettings::cachedAsset->connectionMode = 1;
        BackendHttpTransport::EnsureConnection();
        EXPECT_EQ(made, BackendHttpTransport::connectionObject);
        BackendClientSettings::cachedAsset->applicationId = S("");
        try
        {
            BackendHttpTransport::EnsureConnection();
            ADD_FAILURE() << "an empty application identifier was taken";
        }
        catch (const plat::do2rur::ManagedException& error)
        {
            auto* backend = error.As<BackendException>();
            ASSERT_NE(nullptr, backend);
            EXPECT_EQ(3, backend->code);
        }
        EXPECT_EQ(made, BackendHttpTransport::connectionObject);
        BackendClientSettings::cachedAsset->applicationId = S(Manifest::Backend::kApplicationId);

        IBackendConnection* connection = BackendHttpTransport::Connection();
        const auto Text = [](System::String* text) { return text != nullptr ? text->ToUtf8() : std::string("<null>"); };
        BackendHttpTransport* transport = BackendHttpTransport::get_Instance();
        EXPECT_FALSE(BackendHttpTransport::IsSessionActive());
        auto* signIn = plat::do2rur::New<BackendResult134>();
        signIn->sessionToken = S("first");
        signIn->user = plat::do2rur::New<BackendData04>();
        signIn->user->userId = S("user-1");
        transport->ApplySessionResult(signIn);
        EXPECT_TRUE(BackendHttpTransport::IsSessionActive());
        EXPECT_EQ("first", Text(connection->get_SessionToken()));
        EXPECT_EQ("user-1", Text(connection->get_UserId()));
        auto* tokenSignIn = plat::do2rur::New<BackendResult091>();
        tokenSignIn->sessionToken = S("second");
        transport->ApplySessionResult(tokenSignIn);
        EXPECT_EQ("second", Text(connection->get_SessionToken()));
        EXPECT_EQ("user-1", Text(connection->get_UserId()));
        // Other answers, or none, change nothing.
        transport->ApplySessionResult(plat::do2rur::New<BackendResult123>());
        transport->ApplySessionResult(nullptr);
        EXPECT_EQ("second", Text(connection->get_SessionToken()));
        // A sign-in answer without a token ends the session; without a user it keeps the user.
        transport->ApplySessionResult(plat::do2rur::New<BackendResult134>());
        EXPECT_FALSE(BackendHttpTransport::IsSessionActive());
        EXPECT_EQ("user-1", Text(connection->get_UserId()));
        signIn->sessionToken = S("");
        transport->ApplySessionResult(signIn);
        EXPECT_FALSE(BackendHttpTransport::IsSessionActive());
        BackendClientApi::ClearSession();
        EXPECT_EQ(nullptr, connection->get_UserId());
        connection->Shutdown();
        BackendHttpTransport::connectionObject = nullptr;
    }));
}

TEST_P(GameBackendClientStartup, LogLinesFollowTheSettingsLevelBitsAndStartWithTheLocalTime)
{
    if (GetParam() != 0)
        GTEST_SKIP() << "the log is the same for every connection";
    auto lines = [](std::int32_t levels) {
        s_LogLines.clear();
        EXPECT_TRUE(s_Harness->Step([levels] {
            auto* callback = ZizavEngine::Application::LogCallback::Bind<&OnLog>();
            ZizavEngine::Application::add_logMessageReceived(callback);
            BackendClientSettings::set_LogLevels(levels);
            auto* none = plat::do2rur::NewArray<System::Object*>(0);
            auto* one = plat::do2rur::NewArray<System::Object*>(1);
            std::int32_t seven = 7;
            (*one)[0] = plat::do2rur::Box(plat::do2rur::ClassOf<std::int32_t>(), &seven);
            BackendLog::LogDebug(S("debug {0}"), one);
            BackendLog::LogInfo(S("info {braces} kept"), none);
            BackendLog::LogWarning(S("warning {0}"), one);
            BackendLog::LogError(S("error"), none);
            ZizavEngine::Application::remove_logMessageReceived(callback);
        }));
        std::vector<std::string> ours;
        for (const std::string& line : s_LogLines)
            if (line.find(" [") != std::string::npos)
                ours.push_back(line);
        return ours;
    };
    EXPECT_TRUE(lines(0).empty());
    const std::vector<std::string> warnings = lines(4);
    ASSERT_EQ(1u, warnings.size());
    EXPECT_EQ(" [warning] warning 7", warnings[0].substr(23));
    const std::vector<std::string> all = lines(15);
    ASSERT_EQ(4u, all.size());
    EXPECT_EQ(" [debug] debug 7", all[0].substr(23));
    EXPECT_EQ(" [info] info {braces} kept", all[1].substr(23));
    EXPECT_EQ(" [error] error", all[3].substr(23));
    // The time stamp: the local time in the log format of the date table.
    System::DateTime stamp {};
    const char* const logFormat[] = {BackendUtil::DateFormats[9]};
    EXPECT_TRUE(BackendUtil::ParseDateExact(S(all[0].substr(0, 23)), logFormat, 1, 0, stamp)) << all[0];
}

TEST_P(GameBackendClientStartup, ASignInHoldsTheSessionReportsTheDeviceAndAnnouncesTheCall)
{
    const std::size_t reportsBefore = RequestsTo(BackendClientApi::PathOf(99)).size();
    ASSERT_TRUE(s_Harness->Step([] { EXPECT_FALSE(BackendClientApi::IsSessionActive()); }));
    ASSERT_TRUE(SignIn("device-7"));
    ASSERT_EQ(1, s_Seen.results) << s_Seen.details;
    EXPECT_EQ("BackendResult134", s_Seen.resultClass);
    EXPECT_TRUE(s_Seen.sameRequest);
    EXPECT_EQ("mine", s_Seen.callerText);
    std::string token;
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(BackendClientApi::IsSessionActive());
        token = BackendHttpTransport::Connection()->get_SessionToken()->ToUtf8();
        EXPECT_EQ('G', BackendHttpTransport::Connection()->get_UserId()->ToUtf8().at(0));
    }));
    EXPECT_FALSE(token.empty());
    // The sign-in carried the settings' application identifier and no session header.
    const auto signIns = RequestsTo(BackendClientApi::PathOf(76));
    ASSERT_FALSE(signIns.empty());
    EXPECT_EQ(Manifest::Backend::kApplicationId, Json::parse(signIns.back().body).value("applicationId", ""));
    EXPECT_FALSE(signIns.back().HasHeader(BackendHttpTransport::kSessionHeader));
    EXPECT_EQ(BackendHttpTransport::kClientValue, signIns.back().Header(BackendHttpTransport::kClientHeader));
    // The answer asked for the device report: it goes out with the session token.
    ASSERT_TRUE(FramesUntil([&] { return RequestsTo(BackendClientApi::PathOf(99)).size() > reportsBefore; }));
    const auto reports = RequestsTo(BackendClientApi::PathOf(99));
    EXPECT_EQ(token, reports.back().Header(BackendHttpTransport::kSessionHeader));
    const Json info = Json::parse(reports.back().body)["deviceInfo"];
    EXPECT_TRUE(info.contains("operatingSystem"));
    EXPECT_TRUE(info.contains("deviceUniqueIdentifier"));
    // The events: before sending, then with the result.
    ASSERT_GE(s_Seen.events.size(), 2u);
    EXPECT_EQ(std::string("0 ") + BackendClientApi::PathOf(76), s_Seen.events[0]);
    EXPECT_TRUE(Announced(std::string("1 ") + BackendClientApi::PathOf(76)));
}

TEST_P(GameBackendClientStartup, TheIdentifyCallCarriesTheKnownIdentifierOnce)
{
    const std::size_t before = RequestsTo(BackendClientApi::PathOf(9)).size();
    ASSERT_TRUE(s_Harness->Step([] {
        BackendClientSettings::deviceIdKind = S(BackendDeviceReport::kPrimaryKind);
        BackendClientSettings::deviceIdValue = S("primary-1");
        BackendClientSettings::adTrackingLimited = false;
    }));
    ASSERT_TRUE(SignIn("device-8"));
    ASSERT_TRUE(FramesUntil([&] { return RequestsTo(BackendClientApi::PathOf(9)).size() > before; }));
    const Json identify = Json::parse(RequestsTo(BackendClientApi::PathOf(9)).back().body);
    EXPECT_EQ("primary-1", identify.value("primaryDeviceId", ""));
    EXPECT_TRUE(identify["advertisingDeviceId"].is_null());
    // Once identified, the kind carries the suffix and names neither kind any more.
    ASSERT_TRUE(FramesUntil([] { return BackendClientSettings::deviceIdKind->ToUtf8() != BackendDeviceReport::kPrimaryKind; }));
    EXPECT_EQ(std::string(BackendDeviceReport::kPrimaryKind) + BackendDeviceReport::kIdentifiedSuffix, BackendClientSettings::deviceIdKind->ToUtf8());
}

TEST_P(GameBackendClientStartup, ATypedSessionCallDeliversItsResultAndIsRefusedWithoutASession)
{
    ASSERT_TRUE(s_Harness->Step([] {
        auto* request = plat::do2rur::New<BackendRequest123>();
        try
        {
            BackendClientApi::SetDisplayName(request, nullptr, nullptr, nullptr, nullptr);
            ADD_FAILURE() << "no session error";
        }
        catch (const plat::do2rur::ManagedException& error)
        {
            auto* backend = error.As<BackendException>();
            ASSERT_NE(nullptr, backend);
            EXPECT_EQ(2, backend->code);
        }
    }));
    EXPECT_TRUE(s_Seen.events.empty());
    ASSERT_TRUE(SignIn("device-9"));
    s_Seen = Seen {};
    ASSERT_TRUE(SetName("Pat"));
    ASSERT_EQ(1, s_Seen.results) << s_Seen.details;
    EXPECT_EQ("BackendResult123", s_Seen.resultClass);
    EXPECT_EQ("Pat", s_Seen.displayName);
    EXPECT_TRUE(s_Seen.sameRequest);
    EXPECT_FALSE(RequestsTo(BackendClientApi::PathOf(127)).back().Header(BackendHttpTransport::kSessionHeader).empty());
    ASSERT_TRUE(s_Harness->Step([] { BackendClientApi::ClearSession(); }));
    ASSERT_TRUE(s_Harness->Step([] { EXPECT_FALSE(BackendClientApi::IsSessionActive()); }));
    // Cleared, the session calls are refused again and nothing is sent.
    const std::size_t sent = RequestsTo(BackendClientApi::PathOf(127)).size();
    ASSERT_TRUE(s_Harness->Step([] {
        try
        {
            BackendClientApi::SetDisplayName(plat::do2rur::New<BackendRequest123>(), nullptr, nullptr, nullptr, nullptr);
            ADD_FAILURE() << "no session error after the session was cleared";
        }
        catch (const plat::do2rur::ManagedException& error)
        {
            auto* backend = error.As<BackendException>();
            ASSERT_NE(nullptr, backend);
            EXPECT_EQ(2, backend->code);
        }
    }));
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_EQ(sent, RequestsTo(BackendClientApi::PathOf(127)).size());
}

// With the settings' compression on, the web request and WWW connections send each body as a gzip
// stream under the two encoding headers, and the backend reads it: the sign-in and a session call
// succeed (the backend's HTTP server unpacks a gzip body before the service reads it, and refuses
// one that is no gzip stream). The worker-thread connection sends the plain text whatever the
// setting.
TEST_P(GameBackendClientStartup, WithCompressionOnTheBodiesGoAsGzipAndTheCallsSucceed)
{
    const bool compressing = GetParam() != 1;
    ASSERT_TRUE(s_Harness->Step([] { BackendClientSettings::cachedAsset->compressRequests = true; }));
    ASSERT_TRUE(SignIn("device-gzip"));
    ASSERT_EQ(1, s_Seen.results) << s_Seen.details;
    s_Seen = Seen {};
    ASSERT_TRUE(SetName("Zip"));
    ASSERT_EQ(1, s_Seen.results) << s_Seen.details;
    EXPECT_EQ("Zip", s_Seen.displayName);
    for (const char* path : {BackendClientApi::PathOf(76), BackendClientApi::PathOf(127)})
    {
        const LocalHttpServer::Request sent = RequestsTo(path).back();
        EXPECT_EQ(compressing ? "gzip" : "", sent.Header("Content-Encoding")) << path;
        EXPECT_EQ(compressing ? "gzip" : "", sent.Header("Accept-Encoding")) << path;
        EXPECT_TRUE(Json::parse(sent.body).is_object()) << path;
    }
    EXPECT_EQ("Zip", Json::parse(RequestsTo(BackendClientApi::PathOf(127)).back().body).value("displayName", ""));
}

TEST_P(GameBackendClientStartup, AnEmptyApplicationIdentifierRefusesEveryCall)
{
    ASSERT_TRUE(s_Harness->Step([] {
        BackendClientSettings::cachedAsset->applicationId = S("");
        try
        {
            BackendClientApi::SignInWithDevice(plat::do2rur::New<BackendRequest074>(), nullptr, nullptr, nullptr, nullptr);
            ADD_FAILURE() << "no error";
        }
        catch (const plat::do2rur::ManagedException& error)
        {
            ASSERT_NE(nullptr, error.As<BackendException>());
            EXPECT_EQ(3, error.As<BackendException>()->code);
        }
        EXPECT_EQ(nullptr, BackendHttpTransport::connectionObject);
    }));
    EXPECT_TRUE(s_Seen.events.empty());
}

TEST_P(GameBackendClientStartup, FailedCallsGiveTheErrorRecordAndTheFailureEvent)
{
    using Kind = backend::Fault::Kind;
    ASSERT_TRUE(SignIn("device-10"));
    // A refusal in an answered envelope: the record comes from the error body.
    BackendProcess::Shared().AddFault(NameFault(Kind::Status, 200,
        Json {{"code", 1000}, {"status", 400}, {"message", "The name is refused"}, {"details", "displayName: refused"}, {"error", {{"kind", "InvalidParams"}}}}.dump()));
    s_Seen = Seen {};
    ASSERT_TRUE(SetName("Refused"));
    ASSERT_EQ(1, s_Seen.errors);
    EXPECT_EQ(400, s_Seen.status);
    EXPECT_EQ(1000, s_Seen.code);
    EXPECT_EQ("The name is refused", s_Seen.message);
    EXPECT_EQ("displayName: refused", s_Seen.details);
    EXPECT_EQ("failed", s_Seen.events.back());
    // The backend's own 4xx, a 404 and a 5xx: the engine connections read only the error text,
    // the worker reads the server's body.
    struct Case
    {
        const char* name;
        std::optional<backend::Fault> fault;
        int workerStatus;
        int workerCode;
    };
    const Case cases[] = {
        {"x", std::nullopt, 400, 1000},
        {"Missing", NameFault(Kind::Status, 404, "not here"), BackendHttpTransport::kDefaultStatus, BackendHttpTransport::kDefaultCode},
        {"Broken", NameFault(Kind::Status, 500, Json {{"code", 1001}, {"status", 500}, {"message", "Server fault"}}.dump()), 500, 1001},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.fault)
            BackendProcess::Shared().AddFault(*c.fault);
        s_Seen = Seen {};
        ASSERT_TRUE(SetName(c.name));
        ASSERT_EQ(1, s_Seen.errors);
        EXPECT_EQ(0, s_Seen.results);
        EXPECT_FALSE(s_Seen.details.empty());
        EXPECT_EQ(GetParam() == 1 ? c.workerStatus : BackendHttpTransport::kDefaultStatus, s_Seen.status);
        EXPECT_EQ(GetParam() == 1 ? c.workerCode : BackendHttpTransport::kDefaultCode, s_Seen.code);
    }
    // A malformed answer is a failure with the default record, never a silent end.
    BackendProcess::Shared().AddFault(NameFault(Kind::Malformed));
    s_Seen = Seen {};
    ASSERT_TRUE(SetName("Garbled"));
    ASSERT_EQ(1, s_Seen.errors);
    EXPECT_EQ(BackendHttpTransport::kDefaultStatus, s_Seen.status);
    EXPECT_EQ(BackendHttpTransport::kDefaultCode, s_Seen.code);
    // An error body whose members are of the wrong kinds still ends the call with one failure,
    // the default record, on every connection; in an answered envelope and under a 5xx.
    const std::string wrongKinds = Json {{"code", 1002}, {"status", 500}, {"message", 5}, {"details", {"not", "text"}}}.dump();
    for (const int status : {200, 500})
    {
        SCOPED_TRACE(status);
        BackendProcess::Shared().AddFault(NameFault(Kind::Status, status, wrongKinds));
        s_Seen = Seen {};
        ASSERT_TRUE(SetName("WrongKinds"));
        ASSERT_EQ(1, s_Seen.errors);
        EXPECT_EQ(0, s_Seen.results);
        EXPECT_EQ(BackendHttpTransport::kDefaultStatus, s_Seen.status);
        EXPECT_EQ(BackendHttpTransport::kDefaultCode, s_Seen.code);
        EXPECT_FALSE(s_Seen.details.empty());
    }
    // A dropped answer too.
    BackendProcess::Shared().AddFault(NameFault(Kind::Drop));
    s_Seen = Seen {};
    ASSERT_TRUE(SetName("Dropped"));
    ASSERT_EQ(1, s_Seen.errors);
    EXPECT_EQ(BackendHttpTransport::kDefaultCode, s_Seen.code);
}

// An answered envelope whose code is not 200 (201 included) and an empty answer fail the call:
// with an error callback it gets the record and the failure event is raised; without one the
// call ends with no result, silently on the engine connections, while the worker-thread
// connection raises the failure event for every failed call. The engine connections count no
// pending calls of their own while one is in flight.
TEST_P(GameBackendClientStartup, AnEnvelopeOtherThan200OrAnEmptyAnswerFailsAndIsSilentWithoutAnErrorCallback)
{
    using Kind = backend::Fault::Kind;
    ASSERT_TRUE(SignIn("device-15"));
    const struct
    {
        const char* name;
        std::string body;
    } cases[] = {
        {"Created", Json {{"code", 201}, {"data", {{"displayName", "Created"}}}}.dump()},
        {"Refused", Json {{"code", 500}, {"data", nullptr}}.dump()},
        {"Empty", ""},
    };
    for (const auto& c : cases)
    {
        for (const bool withErrorCallback : {true, false})
        {
            SCOPED_TRACE(std::string(c.name) + (withErrorCallback ? " with" : " without") + " an error callback");
            BackendProcess::Shared().AddFault(NameFault(Kind::Status, 200, c.body));
            s_Seen = Seen {};
            ASSERT_TRUE(s_Harness->Step([&c, withErrorCallback] {
                auto* request = plat::do2rur::New<BackendRequest123>();
                request->displayName = S(c.name);
                BackendClientApi::SetDisplayName(request, BackendResultHandler<BackendResult123>::Bind<&OnResult<BackendResult123>>(),
                    withErrorCallback ? BackendErrorCallback::Bind<&OnError>() : nullptr, nullptr, nullptr);
                EXPECT_EQ(1, BackendHttpTransport::get_OutstandingCount());
            }));
            if (GetParam() != 1)
            {
                EXPECT_EQ(0, BackendHttpTransport::get_PendingCount());
            }
            ASSERT_TRUE(FramesUntil([] { return BackendHttpTransport::get_OutstandingCount() == 0; }));
            ASSERT_TRUE(s_Harness->Frames(5));
            EXPECT_EQ(0, s_Seen.results);
            EXPECT_EQ(withErrorCallback ? 1 : 0, s_Seen.errors);
            EXPECT_EQ(withErrorCallback || GetParam() == 1, Announced("failed"));
        }
    }
}

// An accepted envelope without data holds no result: the call fails with the error record and
// the failure event, and its success callback never hears of a result that is not there.
TEST_P(GameBackendClientStartup, AnAcceptedEnvelopeWithoutDataFailsTheCall)
{
    using Kind = backend::Fault::Kind;
    ASSERT_TRUE(SignIn("device-18"));
    for (const std::string& body : {Json {{"code", 200}}.dump(), Json {{"code", 200}, {"data", nullptr}}.dump()})
    {
        SCOPED_TRACE(body);
        BackendProcess::Shared().AddFault(NameFault(Kind::Status, 200, body));
        s_Seen = Seen {};
        ASSERT_TRUE(SetName("Nothing"));
        ASSERT_TRUE(FramesUntil([] { return BackendHttpTransport::get_OutstandingCount() == 0; }));
        ASSERT_TRUE(s_Harness->Frames(5));
        EXPECT_EQ(0, s_Seen.results);
        EXPECT_EQ(1, s_Seen.errors);
        EXPECT_TRUE(Announced("failed"));
        EXPECT_FALSE(Announced(std::string("1 ") + BackendClientApi::PathOf(127)));
    }
}

// An answer whose body starts with the gzip signature is inflated before it is read, whatever its
// headers say; any other body is read as its UTF-8 text.
TEST_P(GameBackendClientStartup, AGzipAnswerIsInflatedBeforeItIsReadAndAPlainOneIsReadAsItIs)
{
    if (GetParam() == 1)
        GTEST_SKIP() << "the worker-thread connection reads its answers as they were sent";
    ASSERT_TRUE(SignIn("device-16"));
    // The answers are made on the main thread: the server's threads hold no script objects.
    std::map<std::string, std::string> answers;
    ASSERT_TRUE(s_Harness->Step([&answers] {
        for (const bool zipped : {true, false})
        {
            const std::string name = zipped ? "Packed" : "Plain";
            const std::string envelope = Json {{"code", 200}, {"data", {{"displayName", name + " \xc3\xa9"}}}}.dump();
            if (!zipped)
            {
                answers[name] = envelope;
                continue;
            }
            auto* bytes = plat::do2rur::NewArray<std::uint8_t>(static_cast<std::int32_t>(envelope.size()));
            std::memcpy(bytes->Data(), envelope.data(), envelope.size());
            auto* packed = BackendResponseHandling::Gzip(bytes);
            answers[name].assign(reinterpret_cast<const char*>(packed->Data()), static_cast<std::size_t>(packed->Length()));
        }
    }));
    ASSERT_EQ('\x1f', answers["Packed"][0]);
    LocalHttpServer packing;
    packing.Handle("POST", BackendClientApi::PathOf(127), [&answers](const LocalHttpServer::Request& request) {
        LocalHttpServer::Response response;
        response.body = answers.at(Json::parse(request.body).value("displayName", ""));
        return response;
    });
    ASSERT_TRUE(s_Harness->Step([&packing] { BackendClientSettings::cachedAsset->serverUrl = S(packing.URL("").c_str()); }));
    for (const bool zipped : {true, false})
    {
        SCOPED_TRACE(zipped ? "gzip" : "plain");
        s_Seen = Seen {};
        ASSERT_TRUE(SetName(zipped ? "Packed" : "Plain"));
        EXPECT_EQ(0, s_Seen.errors) << s_Seen.details;
        ASSERT_EQ(1, s_Seen.results);
        EXPECT_EQ(std::string(zipped ? "Packed" : "Plain") + " \xc3\xa9", s_Seen.displayName);
    }
    ASSERT_TRUE(s_Harness->Step([] { BackendClientSettings::cachedAsset->serverUrl = S(BackendProcess::Shared().Url()); }));
}

int s_Raising = 0;
void OnResultThenRaise(BackendResult123*)
{
    ++s_Raising;
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidOperationException", "the caller's own fault"));
}

// A success callback that raises has still seen its call succeed: the error callback is not
// called as well, and the next call goes through.
TEST_P(GameBackendClientStartup, ASuccessCallbackThatRaisesDoesNotFailItsCall)
{
    ASSERT_TRUE(SignIn("device-12"));
    s_Seen = Seen {};
    s_Raising = 0;
    ASSERT_TRUE(s_Harness->Step([] {
        auto* request = plat::do2rur::New<BackendRequest123>();
        request->displayName = S("Raiser");
        BackendClientApi::SetDisplayName(request, BackendResultHandler<BackendResult123>::Bind<&OnResultThenRaise>(), BackendErrorCallback::Bind<&OnError>(), nullptr, nullptr);
    }));
    ASSERT_TRUE(FramesUntil([] { return s_Raising > 0; }));
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_EQ(1, s_Raising);
    EXPECT_EQ(0, s_Seen.errors);
    EXPECT_FALSE(Announced("failed"));
    ASSERT_TRUE(SetName("After"));
    EXPECT_EQ(1, s_Seen.results);
    EXPECT_EQ(0, s_Seen.errors);
}

int s_RaisingErrors = 0;
void OnErrorThenRaise(BackendError*)
{
    ++s_RaisingErrors;
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidOperationException", "the caller's own fault"));
}

// An error callback that raises has still heard its call fail once: neither it nor the failure
// event comes a second time, whether the backend refused in its envelope or the exchange failed,
// and the next call goes through.
TEST_P(GameBackendClientStartup, AnErrorCallbackThatRaisesHearsItsCallFailOnce)
{
    using Kind = backend::Fault::Kind;
    ASSERT_TRUE(SignIn("device-17"));
    for (const backend::Fault& fault : {NameFault(Kind::Status, 200, Json {{"code", 500}, {"data", nullptr}}.dump()), NameFault(Kind::Status, 500, "down")})
    {
        SCOPED_TRACE(fault.status);
        BackendProcess::Shared().AddFault(fault);
        s_Seen = Seen {};
        s_RaisingErrors = 0;
        ASSERT_TRUE(s_Harness->Step([] {
            auto* request = plat::do2rur::New<BackendRequest123>();
            request->displayName = S("Raiser");
            BackendClientApi::SetDisplayName(request, BackendResultHandler<BackendResult123>::Bind<&OnResult<BackendResult123>>(),
                BackendErrorCallback::Bind<&OnErrorThenRaise>(), nullptr, nullptr);
        }));
        ASSERT_TRUE(FramesUntil([] { return s_RaisingErrors > 0; }));
        ASSERT_TRUE(FramesUntil([] { return BackendHttpTransport::get_OutstandingCount() == 0; }));
        ASSERT_TRUE(s_Harness->Frames(10));
        EXPECT_EQ(1, s_RaisingErrors);
        EXPECT_EQ(0, s_Seen.results);
        EXPECT_EQ(1, std::count(s_Seen.events.begin(), s_Seen.events.end(), std::string("failed")));
    }
    s_Seen = Seen {};
    ASSERT_TRUE(SetName("After"));
    EXPECT_EQ(1, s_Seen.results);
}

int s_Uploaded = 0;
std::vector<std::string> s_UploadErrors;
void OnUploaded() { ++s_Uploaded; }
void OnUploadFailed(System::String* text) { s_UploadErrors.push_back(text != nullptr ? text->ToUtf8() : ""); }

// An upload is done once the server took it: one the server refuses after its body went out is
// that refusal, on every connection, never a success.
TEST_P(GameBackendClientStartup, AnUploadRefusedAfterItsBodyWentOutIsItsError)
{
    backend::Fault slow;
    slow.kind = backend::Fault::Kind::Slow;
    slow.path = "/upload/refused";
    slow.count = 1;
    slow.milliseconds = 400;
    BackendProcess::Shared().AddFault(slow);
    s_Uploaded = 0;
    s_UploadErrors.clear();
    ASSERT_TRUE(s_Harness->Step([] {
        auto* body = plat::do2rur::NewArray<std::uint8_t>(4096);
        BackendHttpTransport::Upload(S(BackendProcess::Shared().Url() + "/upload/refused"), body, BackendContinuation::Bind<&OnUploaded>(),
            BackendTextCallback::Bind<&OnUploadFailed>());
    }));
    ASSERT_TRUE(FramesUntil([] { return s_Uploaded + static_cast<int>(s_UploadErrors.size()) > 0; }));
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_EQ(0, s_Uploaded);
    EXPECT_EQ(1u, s_UploadErrors.size());
}

std::vector<std::string> s_Downloaded;
void OnDownloaded(plat::do2rur::Array<std::uint8_t>* bytes)
{
    s_Downloaded.push_back(bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes->Data()), static_cast<std::size_t>(bytes->Length())) : "");
}
void OnDownloadFailed(System::String* text) { s_Downloaded.push_back("error " + (text != nullptr ? text->ToUtf8() : std::string())); }

// A plain download bypasses the call machinery: the whole body of a page comes back as bytes, and
// a missing page or an unreachable host gives the failure callback its text, over each connection.
// (The page answers every method: the web request connection downloads with the backend calls'
// method.)
TEST_P(GameBackendClientStartup, APlainDownloadHandsBackTheWholeBodyAndAFailureItsText)
{
    backend::Fault page;
    page.kind = backend::Fault::Kind::Status;
    page.path = "/download/page";
    page.count = 1;
    page.status = 200;
    page.body = "<html><p id=\"page\">" + std::string(20000, 'p') + "</p></html>";
    BackendProcess::Shared().AddFault(page);
    s_Downloaded.clear();
    const std::size_t eventsBefore = s_Seen.events.size();
    for (const std::string& url : {BackendProcess::Shared().Url() + "/download/page", BackendProcess::Shared().Url() + "/legal/nowhere", std::string("http://127.0.0.1:1/closed")})
    {
        const std::size_t before = s_Downloaded.size();
        ASSERT_TRUE(s_Harness->Step([&] {
            BackendHttpTransport::Download(S(url), BackendBytesCallback::Bind<&OnDownloaded>(), BackendTextCallback::Bind<&OnDownloadFailed>());
        }));
        ASSERT_TRUE(FramesUntil([&] { return s_Downloaded.size() > before; })) << url;
    }
    ASSERT_TRUE(s_Harness->Frames(10));
    ASSERT_EQ(3u, s_Downloaded.size());
    EXPECT_EQ(page.body, s_Downloaded[0]);
    EXPECT_EQ(0u, s_Downloaded[1].rfind("error ", 0)) << s_Downloaded[1];
    EXPECT_GT(s_Downloaded[1].size(), std::string("error ").size());
    EXPECT_EQ(0u, s_Downloaded[2].rfind("error ", 0)) << s_Downloaded[2];
    EXPECT_GT(s_Downloaded[2].size(), std::string("error ").size());
    // No request event, failure event or error record.
    EXPECT_EQ(eventsBefore, s_Seen.events.size());
    EXPECT_EQ(0, s_Seen.errors);
}

TEST_P(GameBackendClientStartup, TheWorkerConnectionEndsACallAtItsTimeOut)
{
    if (GetParam() != 1)
        GTEST_SKIP() << "only the worker-thread connection sets a time-out of its own";
    ASSERT_TRUE(SignIn("device-11"));
    ASSERT_TRUE(s_Harness->Step([] { BackendClientSettings::cachedAsset->timeoutMs = 300; }));
    BackendProcess::Shared().AddFault(NameFault(backend::Fault::Kind::Slow, 200, "", 3000));
    s_Seen = Seen {};
    ASSERT_TRUE(SetName("Slowly"));
    ASSERT_EQ(1, s_Seen.errors);
    EXPECT_EQ(0, s_Seen.results);
    EXPECT_EQ(BackendHttpTransport::kDefaultStatus, s_Seen.status);
    EXPECT_NE(std::string::npos, s_Seen.details.find("127.0.0.1"));
}

// The worker held right before it decides to end, idle past its (zero) idle time after a call:
// a call handed over then finds the worker running, so the worker must take it rather than end.
// Static, as the worker may still be passing through the hook while the test ends.
struct HeldDecision
{
    void Arm()
    {
        {
            std::lock_guard lock(mutex);
            sawCall = waiting = released = false;
        }
        BackendThreadedConnection::idleTimeout = 0;
        BackendThreadedConnection::beforeEndDecision = &Hold;
    }
    void Disarm()
    {
        Release();
        BackendThreadedConnection::beforeEndDecision = nullptr;
        BackendThreadedConnection::idleTimeout = 60;
    }
    bool Waiting()
    {
        std::lock_guard lock(mutex);
        return waiting;
    }
    void Release()
    {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
    }
    static void Hold(std::int32_t held);
    std::mutex mutex;
    std::condition_variable changed;
    bool sawCall = false;
    bool waiting = false;
    bool released = false;
};
HeldDecision s_Hold;
void HeldDecision::Hold(std::int32_t held)
{
    std::unique_lock lock(s_Hold.mutex);
    if (held > 0)
        s_Hold.sawCall = true;
    else if (s_Hold.sawCall && !s_Hold.released)
    {
        s_Hold.waiting = true;
        s_Hold.changed.wait(lock, [] { return s_Hold.released; });
    }
}

TEST_P(GameBackendClientStartup, ACallHandedOverWhileTheIdleWorkerDecidesToEndIsAnswered)
{
    if (GetParam() != 1)
        GTEST_SKIP() << "only the worker-thread connection has a worker that ends";
    ASSERT_TRUE(SignIn("device-15"));
    // Nothing in flight, so that the first call the worker holds from here on is the test's.
    ASSERT_TRUE(FramesUntil([] { return BackendHttpTransport::get_PendingCount() == 0; }));
    s_Hold.Arm();
    struct Disarm
    {
        ~Disarm() { s_Hold.Disarm(); }
    } disarm;
    // The first call ends; the worker, now idle with nothing handed over, stops at its decision.
    s_Seen = Seen {};
    ASSERT_TRUE(SetName("Before"));
    ASSERT_EQ(1, s_Seen.results) << s_Seen.details;
    ASSERT_TRUE(FramesUntil([] { return s_Hold.Waiting(); }));
    ASSERT_TRUE(s_Harness->Step([] {
        auto* request = plat::do2rur::New<BackendRequest123>();
        request->displayName = S("During");
        BackendClientApi::SetDisplayName(request, BackendResultHandler<BackendResult123>::Bind<&OnResult<BackendResult123>>(), BackendErrorCallback::Bind<&OnError>(), nullptr, nullptr);
        // Handed to the connection, not yet taken by the worker.
        EXPECT_EQ(1, BackendHttpTransport::get_PendingCount());
    }));
    s_Hold.Release();
    ASSERT_TRUE(FramesUntil([] { return s_Seen.results + s_Seen.errors > 1; })) << "the call handed over was never answered";
    EXPECT_EQ(2, s_Seen.results) << s_Seen.details;
    EXPECT_EQ("During", s_Seen.displayName);
}

TEST_P(GameBackendClientStartup, ASignInKeepsItsOwnApplicationIdentifierAndNeedsNoCallbacks)
{
    const std::size_t before = RequestsTo(BackendClientApi::PathOf(76)).size();
    ASSERT_TRUE(s_Harness->Step([] {
        auto* request = plat::do2rur::New<BackendRequest074>();
        request->deviceId = S("device-12");
        request->applicationId = S("");
        BackendClientApi::SignInWithDevice(request, nullptr, nullptr, nullptr, nullptr);
    }));
    // Sent without callbacks, announced before sending; the empty identifier went out as it was.
    ASSERT_TRUE(FramesUntil([&] { return RequestsTo(BackendClientApi::PathOf(76)).size() > before; }));
    EXPECT_TRUE(Announced("0 " + std::string(BackendClientApi::PathOf(76))));
    EXPECT_EQ("", Json::parse(RequestsTo(BackendClientApi::PathOf(76)).back().body).value("applicationId", "?"));
}

// The backend's failures reach the player's log once for each kind, over every connection: two
// failed calls of status 500 and one refused connection give two lines, with the call's path.
TEST_P(GameBackendClientStartup, TheBackendsFailuresAreLoggedOnceForEachKind)
{
    ASSERT_TRUE(SignIn("device-14"));
    BackendFailureLog::Reset();
    ScopedLogCapture logs;
    for (int i = 0; i < 2; ++i)
    {
        BackendProcess::Shared().AddFault(NameFault(backend::Fault::Kind::Status, 500, "internal error"));
        s_Seen = Seen {};
        ASSERT_TRUE(SetName("Failing"));
        EXPECT_EQ(1, s_Seen.errors);
    }
    const std::string refused = "http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort());
    ASSERT_TRUE(s_Harness->Step([&refused] { BackendClientSettings::cachedAsset->serverUrl = S(refused.c_str()); }));
    s_Seen = Seen {};
    ASSERT_TRUE(SetName("Unheard"));
    ASSERT_TRUE(s_Harness->Step([] { BackendClientSettings::cachedAsset->serverUrl = S(BackendProcess::Shared().Url()); }));
    std::vector<std::string> said;
    for (const std::string& message : logs.Messages())
        if (message.rfind("Game backend: ", 0) == 0)
            said.push_back(message);
    const std::string path = BackendClientApi::PathOf(127);
    EXPECT_EQ((std::vector<std::string> {"Game backend: HTTP 500 at " + path + " (said once for this kind of failure)",
                  "Game backend: the connection refused at " + path + " (said once for this kind of failure)"}),
        said);
    BackendFailureLog::Reset();
}

// An answer far past the backend client's largest (a GiB declared, or streamed without a length)
// is the call's error, read no further than the limit, over every connection.
TEST_P(GameBackendClientStartup, AnAnswerPastTheLargestIsTheCallsError)
{
    const std::string tooLarge = GetParam() == 1 ? BackendThreadedConnection::kAnswerTooLarge : GetWebErrorString(kWebErrorResponseTooLarge);
    ASSERT_TRUE(SignIn("device-13"));
    LocalHttpServer hostile;
    std::atomic<long long> written {0};
    std::atomic<long long> announced {0};
    hostile.HandleStream("POST", BackendClientApi::PathOf(127), [&written, &announced](const auto&) {
        LocalHttpServer::StreamedResponse response;
        response.length = announced.load();
        response.write = [&written](const LocalHttpServer::BodyWriter& write) {
            const std::string block(1 << 16, ' ');
            for (int i = 0; i < 1024 && write(block.data(), block.size()); ++i)
                written += static_cast<long long>(block.size());
        };
        return response;
    });
    for (const long long length : {1LL << 30, -1LL})
    {
        announced = length;
        ASSERT_TRUE(s_Harness->Step([&hostile] { BackendClientSettings::cachedAsset->serverUrl = S(hostile.URL("").c_str()); }));
        s_Seen = Seen {};
        ASSERT_TRUE(SetName("Greedy"));
        EXPECT_EQ(1, s_Seen.errors) << length;
        EXPECT_EQ(0, s_Seen.results) << length;
        EXPECT_NE(std::string::npos, s_Seen.details.find(tooLarge)) << length << " " << s_Seen.details;
    }
    // Of the two 64 MiB answers, little more than the limit was read of each.
    EXPECT_LT(written.load(), 2 * (32LL << 20));
    ASSERT_TRUE(s_Harness->Step([] { BackendClientSettings::cachedAsset->serverUrl = S(BackendProcess::Shared().Url()); }));
}

INSTANTIATE_TEST_SUITE_P(EachConnection, GameBackendClientStartup, ::testing::Values(0, 1, 2), [](const ::testing::TestParamInfo<int>& info) {
    return info.param == 1 ? std::string("WorkerThread") : info.param == 2 ? std::string("WebRequest")
                                                                           : std::string("Www");
});
}
}
