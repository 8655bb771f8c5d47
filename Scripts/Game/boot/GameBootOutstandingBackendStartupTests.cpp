// A start of the boot scene, in a process of its own: the other boot cases have sources of
// their own (the engine starts once per process).
#include "Platform/ScriptRuntime/Metadata.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/boot/GameBootStartupTesting.h"

namespace boot_testing
{
namespace game_boot_outstanding_backend_startup_tests
{
namespace
{
// Two backend calls are out when the boot begins, through the backend client to a local server:
// the first is answered at once, the second only when the test opens its gate.
struct OutstandingCalls
{
    plat::testing::LocalHttpServer server;
    plat::testing::Gate held;
    std::vector<std::string> answers;
};
OutstandingCalls* s_Calls = nullptr;
template<class TResult>
void HeardAnswer(TResult* result)
{
    s_Calls->answers.push_back(result->do2rurClass->name);
}

TEST_F(GameBootStartup, OutstandingBackendRequestsHoldTheBootAtMostFiveSecondsAndAreThenForgotten)
{
    using Cobblecart::BackendHttpTransport;
    OutstandingCalls calls;
    s_Calls = &calls;
    const std::string envelope = R"({"code":200,"status":"OK","data":{}})";
    calls.server.Handle("POST", Cobblecart::BackendClientApi::PathOf(56),
        [envelope](const plat::testing::LocalHttpServer::Request&) { return plat::testing::LocalHttpServer::Response {200, {{"Content-Type", "application/json"}}, envelope}; });
    calls.server.Handle("POST", Cobblecart::BackendClientApi::PathOf(63), [envelope](const plat::testing::LocalHttpServer::Request&) {
        s_Calls->held.Pass();
        return plat::testing::LocalHttpServer::Response {200, {{"Content-Type", "application/json"}}, envelope};
    });
    Boot(nullptr, [] {
        // The game's data is there, so the boot's last wait is the backend's alone.
        Cobblecart::GameDataTable::MarkLoaded();
    });
    ASSERT_LT(Cobblecart::BootSequence::get_Stage(), Cobblecart::BootSequence::kStageWaits);
    ASSERT_TRUE(m_Harness->Step([] {
        auto* settings = static_cast<Cobblecart::BackendClientSettings*>(ZizavEngine::ScriptableObject::CreateInstance(Cobblecart::TypeOfClass<Cobblecart::BackendClientSettings>()));
        settings->applicationId = System::String::New("cobble-boot");
        settings->serverUrl = System::String::New(s_Calls->server.URL("").c_str());
        settings->timeoutMs = 60000;
        Cobblecart::BackendClientSettings::cachedAsset = settings;
        BackendHttpTransport::ForgetOutstanding();
        Cobblecart::BackendClientApi::Call056(
            plat::do2rur::New<Cobblecart::BackendRequest055>(), Cobblecart::BackendResultHandler<Cobblecart::BackendResult055>::Bind<&HeardAnswer<Cobblecart::BackendResult055>>(), nullptr);
        Cobblecart::BackendClientApi::Call063(
            plat::do2rur::New<Cobblecart::BackendRequest059>(), Cobblecart::BackendResultHandler<Cobblecart::BackendResult059>::Bind<&HeardAnswer<Cobblecart::BackendResult059>>(), nullptr);
    }));
    EXPECT_EQ(2, BackendHttpTransport::get_OutstandingCount());
    ASSERT_TRUE(WaitForStage(Cobblecart::BootSequence::kStageWaits));
    // One answer comes; the other request keeps the boot waiting.
    for (int frame = 0; frame < 600 && calls.answers.empty(); ++frame)
        ASSERT_TRUE(Frames(1));
    EXPECT_EQ((std::vector<std::string> {"BackendResult055"}), calls.answers);
    EXPECT_EQ(1, BackendHttpTransport::get_OutstandingCount());
    const float waitStarted = ZizavEngine::Time::get_realtimeSinceStartup();
    ASSERT_TRUE(Frames(30));
    EXPECT_EQ(Cobblecart::BootSequence::kStageWaits, Cobblecart::BootSequence::get_Stage());
    // Unanswered, the wait ends within five seconds of the game's clock and the count is forced to 0.
    ASSERT_TRUE(WaitForStage(Cobblecart::BootSequence::kStageFinished, 1200));
    const float waited = ZizavEngine::Time::get_realtimeSinceStartup() - waitStarted;
    EXPECT_LE(waited, 5.2f);
    EXPECT_GE(waited, 4.0f);
    EXPECT_EQ(0, BackendHttpTransport::get_OutstandingCount());
    ASSERT_NE(nullptr, WaitForMenu(*m_Harness));
    // The late answer still reaches its caller and leaves the count at 0.
    calls.held.Open();
    for (int frame = 0; frame < 600 && calls.answers.size() < 2; ++frame)
        ASSERT_TRUE(Frames(1));
    EXPECT_EQ((std::vector<std::string> {"BackendResult055", "BackendResult059"}), calls.answers);
    EXPECT_EQ(0, BackendHttpTransport::get_OutstandingCount());
    ASSERT_TRUE(m_Harness->Step([] { BackendHttpTransport::connectionObject = nullptr; }));
    s_Calls = nullptr;
}
}
}
}
