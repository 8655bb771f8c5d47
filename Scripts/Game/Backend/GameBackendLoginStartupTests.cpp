// The game's own login manager on the booted player: the boot makes it beside its event
// reporter, and once the cloud sign-in has linked the backend it signs the player's device in to
// the game backend program, which keeps one account for the device.
#include "Content/Manifest/services/Backend.h"
#include "Platform/Testing/BackendProcess.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"
#include "Scripts/Game/Backend/Sync/BackendEventReporter.h"
#include "Scripts/Game/Backend/Sync/BackendLoginManager.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/boot/BackendLinkWrapper.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/testing/BackendPlayerTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Tools/Backend/Database.h"
#include "Tools/Backend/Settings.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace game_backend_login_startup_tests
{
namespace
{
using namespace Cobblecart;

class GameBackendLoginStartup : public BackendPlayerTesting::BackendPlayerTest
{
protected:
    std::string DevicePlayer(const std::string& deviceId)
    {
        auto database = server->OpenDatabase();
        backend::Database::Transaction transaction(*database, false);
        const auto device = database->Get("gameDevices", deviceId);
        return device ? device->value("player", "") : std::string();
    }
    // The game backend calls the program received, for a failure's message.
    std::string ClientCalls()
    {
        std::string calls;
        for (const auto& request : server->Requests())
            if (request.path.rfind("/Client/", 0) == 0)
                calls += request.method + " " + request.path + " " + request.body + "\n";
        return calls;
    }
    size_t DeviceAccounts()
    {
        auto database = server->OpenDatabase();
        backend::Database::Transaction transaction(*database, false);
        return database->All("gameDevices").size();
    }
};

TEST_F(GameBackendLoginStartup, TheBootMakesTheLoginManagerWhichSignsTheDeviceInOnceTheBackendIsLinked)
{
    InternetCheck::set_Provider(&ScriptedReachability);
    // The link answers when the test lets it, once the game backend's address is set.
    std::function<void()> link;
    BackendLinkWrapper::set_Linker([&link](const BackendClient& client, std::function<void(const std::string&)> answer) {
        const std::string player = "backend-" + client.get_SessionPlayerId();
        link = [answer, player] { answer(player); };
    });
    server = std::make_unique<plat::testing::BackendProcess>();
    mln::IdentitySessionParameters parameters = BackendPlayerTesting::TestSessionParameters(server->Url());
    GameServices::SetSessionParameters(parameters);
    bundle = CopyDataSetBundle("/tmp/cobble-backend-login-XXXXXX");
    harness = NewGameHarness(*bundle);
    ASSERT_TRUE(LaunchPlayer(*harness)) << harness->AbortReason().value_or("");
    // The game backend of this run is the program.
    BackendLoginManager* login = nullptr;
    ASSERT_TRUE(harness->Step([&] {
        BackendHttpTransport::connectionObject = nullptr;
        auto* settings = static_cast<BackendClientSettings*>(ZizavEngine::ScriptableObject::CreateInstance(TypeOfClass<BackendClientSettings>()));
        settings->applicationId = System::String::New(Manifest::Backend::kApplicationId);
        settings->serverUrl = System::String::New(server->Url().c_str());
        settings->timeoutMs = 5000;
        BackendClientSettings::cachedAsset = settings;
        login = GenericSingleton<BackendLoginManager>::GetStoredInstance();
    }));
    ASSERT_NE(nullptr, login);
    ASSERT_TRUE(harness->Step([&] {
        EXPECT_EQ(Manifest::Backend::kLoginObject, login->get_gameObject()->get_name()->ToUtf8());
        EXPECT_NE(nullptr, login->get_EventReporter());
        EXPECT_FALSE(login->get_IsSignedIn());
    }));
    ASSERT_TRUE(FramesUntil([&] { return link != nullptr; }));
    EXPECT_FALSE(GameServices::get_IsReady());
    ASSERT_TRUE(harness->Step([&] { link(); }));
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    ASSERT_TRUE(FramesUntil([&] { return login->get_IsSignedIn(); })) << ClientCalls();

    std::string deviceId;
    std::string playerId;
    ASSERT_TRUE(harness->Step([&] {
        BackendClient* account = GameServices::get_BackendClient();
        deviceId = (account != nullptr ? *account : BackendClient::get_Instance()).get_DeviceId();
        playerId = login->get_PlayerId() != nullptr ? login->get_PlayerId()->ToUtf8() : std::string();
    }));
    // The account had no device identifier of its own: the device's stood in.
    ASSERT_FALSE(deviceId.empty());
    EXPECT_FALSE(playerId.empty());
    EXPECT_EQ(playerId, DevicePlayer(deviceId));
    EXPECT_EQ(1u, DeviceAccounts());
}
}
}
