// The boot scene on the player and the default data set: its splash, the update gate's check
// against a configuration text the local test server serves as the content service, the notice
// the gate's answer may need, the progress screen while content downloads, the waits for the
// game's services and for the backend's outstanding requests, and a sheet sprite of the boot
// scene. Each test is a start of its own (the engine starts once per process).
#include "Content/Manifest/Boot.h"
#include "Content/Manifest/CarrierCreature.h"
#include "Content/Manifest/Level.h"
#include "Content/Manifest/Wren.h"
#include "Content/Manifest/Menus.h"
#include "Content/Manifest/SpriteSheet.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Platform/Testing/LocalHttpServer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Engine/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/DrawingTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/Backend/Api/BackendClientApi.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"
#include "Scripts/Game/boot/ContentDownloader.h"
#include "Scripts/Game/boot/UpdateGate.h"
#include "Scripts/Game/boot/UpdateNotice.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/SectionLoader.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/LevelFlowManager.h"
#include "Scripts/Game/ui/BootLoader.h"
#include "Scripts/Game/ui/BootSequence.h"
#include "Scripts/Game/ui/LocalizedText.h"
#include "Scripts/Game/ui/MainMenu.h"
#include "Scripts/Game/ui/MeshSprite.h"
#include "Scripts/Game/ui/SmallRecords.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace Menus = Manifest::Menus;
namespace Boot = Manifest::Boot;
using Cobblecart::UpdateGate;

// The content service of the tests: each asked name is fetched from the local server's
// "/content/" folder into a file, and the answer given at once; a missing one fails the list.
class ServedContentLoader : public Cobblecart::Assets
{
public:
    void Load(Names* names, System::Object* target, FilesLoaded loaded, AssetsFailed failed, AssetsProgress) override
    {
        httplib::Client client("127.0.0.1", port);
        auto* paths = plat::do2rur::NewArray<System::String*>(names->Length());
        for (std::int32_t i = 0; i < names->Length(); ++i)
        {
            const std::string name = Text((*names)[i]);
            asked.push_back(name);
            const httplib::Result answer = client.Get("/content/" + name);
            if (!answer || answer->status != 200)
            {
                failed(target, names, nullptr, -1, System::String::New("Assets not found"));
                return;
            }
            const std::filesystem::path file = folder / name;
            std::ofstream(file, std::ios::binary) << answer->body;
            (*paths)[i] = System::String::New(file.string().c_str());
        }
        loaded(target, names, paths);
    }
    int port = 0;
    std::filesystem::path folder;
    std::vector<std::string> asked;
};

class GameBootStartup : public ::testing::Test
{
protected:
    // Boots the player; with a configuration text, the local server serves it as the update
    // gate's entry of the content service.
    void Boot(const char* configuration, void (*before)() = nullptr)
    {
        m_Bundle = CopyDataSetBundle("/tmp/cobble-boot-XXXXXX");
        if (configuration != nullptr)
        {
            m_Server = std::make_unique<plat::testing::LocalHttpServer>();
            const std::string body = configuration;
            m_Server->Handle("GET", std::string("/content/") + Menus::kUpdateConfigKey,
                [body](const plat::testing::LocalHttpServer::Request&) { return plat::testing::LocalHttpServer::Response {200, {{"Content-Type", "text/plain"}}, body}; });
            s_Loader.port = m_Server->Port();
            s_Loader.folder = *m_Bundle;
            s_Before = before;
            m_Harness = NewGameHarness(*m_Bundle);
            ASSERT_TRUE(LaunchPlayer(*m_Harness, [] {
                Cobblecart::GameServices::set_ContentLoader(&s_Loader);
                if (s_Before != nullptr)
                    s_Before();
            }));
        }
        else
        {
            s_Before = before;
            m_Harness = NewGameHarness(*m_Bundle);
            ASSERT_TRUE(LaunchPlayer(*m_Harness, [] {
                if (s_Before != nullptr)
                    s_Before();
            }));
        }
    }
    void TearDown() override
    {
        Cobblecart::GameServices::set_ContentLoader(nullptr);
        if (m_Harness != nullptr)
            EndPlayer(m_Harness);
        if (m_Bundle != nullptr)
            RemoveBundle(m_Bundle);
    }

    bool Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            if (!m_Harness->Frames(1))
                return false;
            Thread::Sleep(0.0002);
        }
        return true;
    }
    // Frames until the boot has asked for its first screen or holds after its splashes.
    bool WaitForStage(std::int32_t stage, int frames = 600)
    {
        for (int frame = 0; frame < frames && Cobblecart::BootSequence::get_Stage() < stage; ++frame)
            if (!Frames(1))
                return false;
        return Cobblecart::BootSequence::get_Stage() >= stage;
    }
    static std::string LabelOf(ZizavEngine::GameObject* root, const char* child)
    {
        ZizavEngine::Transform* found = root->get_transform()->Find(System::String::New(child));
        if (found == nullptr)
            return "(no " + std::string(child) + ")";
        ZizavEngine::Transform* label = found->Find(System::String::New(Menus::kButtonLabel));
        auto* mesh = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>((label != nullptr ? label : found)->get_gameObject());
        return mesh != nullptr ? Text(mesh->get_text()) : "(no text)";
    }

    std::filesystem::path* m_Bundle = nullptr;
    plat::testing::LifecycleHarness* m_Harness = nullptr;
    std::unique_ptr<plat::testing::LocalHttpServer> m_Server;
    static ServedContentLoader s_Loader;
    static void (*s_Before)();
};
ServedContentLoader GameBootStartup::s_Loader;
void (*GameBootStartup::s_Before)() = nullptr;

std::int64_t s_Clock = 2000000000;
std::int64_t TestNow()
{
    return s_Clock;
}

TEST_F(GameBootStartup, OfflineTheGateDecidesNothingAndTheBootGoesOnToTheMainMenu)
{
    Boot(nullptr);
    ASSERT_EQ(Menus::kBootScene, ActiveScene());
    ASSERT_TRUE(WaitForStage(Cobblecart::BootSequence::kStageSplashes));
    Cobblecart::BootSequence* boot = FirstOf<Cobblecart::BootSequence>();
    ASSERT_NE(nullptr, boot);
    // No content service: the gate answered at once, and nothing was shown for it.
    Cobblecart::UpdateGateLoader* loader = boot->serviceObject;
    ASSERT_NE(nullptr, loader);
    EXPECT_EQ(Menus::kServiceObject, Text(loader->get_gameObject()->get_name()));
    EXPECT_EQ(-1, loader->result);
    EXPECT_FALSE(loader->isLoading);
    EXPECT_FALSE(boot->hold);
    ASSERT_NE(nullptr, boot->updateNotice);
    EXPECT_FALSE(boot->updateNotice->get_gameObject()->get_activeSelf());
    // Nothing downloads: no progress screen.
    EXPECT_EQ(nullptr, boot->get_ProgressScreen());
    // The loader placed its emblem after its pause, and the start screen the configuration
    // chooses once the splashes are done.
    Cobblecart::BootLoader* bootLoader = FirstOf<Cobblecart::BootLoader>();
    ASSERT_NE(nullptr, bootLoader);
    ASSERT_TRUE(Frames(12));
    ASSERT_TRUE(Cobblecart::IsAlive(bootLoader->get_FirstInstance()));
    EXPECT_TRUE(bootLoader->get_FirstInstance()->get_activeSelf());
    EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(bootLoader->get_FirstInstance()));
    EXPECT_EQ("Boot/StartScreen/Standard", Cobblecart::BootLoader::StartScreenPath());
    ASSERT_TRUE(WaitForStage(Cobblecart::BootSequence::kStageWaits));
    ASSERT_TRUE(Frames(1));
    ZizavEngine::GameObject* start = Cobblecart::BootLoader::get_StartScreen();
    ASSERT_NE(nullptr, start);
    if (Cobblecart::IsAlive(start))
    {
        EXPECT_EQ("StartScreenStandard(Clone)", Text(start->get_name()));
        EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(start));
    }

    Cobblecart::MainMenu* menu = WaitForMenu(*m_Harness);
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(Cobblecart::BootSequence::kStageFinished, Cobblecart::BootSequence::get_Stage());
    EXPECT_EQ(Menus::kTitleText, LabelOf(menu->mainPanel, Menus::kTitle));
    // The service object went with the boot (no update is pending), and so did its handler.
    EXPECT_EQ(nullptr, FirstOf<Cobblecart::UpdateGateLoader>());
    EXPECT_EQ(0, Cobblecart::ContentDownloader::get_ProgressHandlerCount());
}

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

TEST_F(GameBootStartup, TheGateDecidesFromTheVersionsAndKeepsItsGraceDeadline)
{
    Boot(nullptr);
    ASSERT_NE(nullptr, WaitForMenu(*m_Harness));
    // The version shapes.
    const std::pair<const char*, int> versions[] = {{"1.2.3", 10203}, {"0.0.1", 1}, {"2.10.0", 21000}, {"1.2", 0}, {"1.2.3.4", 0}, {"1.x.3", 10003}, {"", 0},
        {" 1 . 2 . 3 ", 10203}};
    for (const auto& [text, value] : versions)
        EXPECT_EQ(value, UpdateGate::EncodeVersion(text)) << text;
    const std::pair<const char*, int> systems[] = {{"iPhone OS 10.3.1", 100301}, {"iPhone OS 11", 110000}, {"iPhone OS 9.2", 90200}, {"Linux", 0}};
    for (const auto& [text, value] : systems)
        EXPECT_EQ(value, UpdateGate::OsVersion(text)) << text;

    UpdateGate::s_Now = &TestNow;
    ASSERT_TRUE(m_Harness->Step([] {
        Cobblecart::GameProgress::DeleteKey(Menus::kUpdateDeadlineKey);
        // The data set's app is 1.0.0.
        ASSERT_EQ("1.0.0", Cobblecart::GameConfig::get_Number3());
        struct Case
        {
            const char* config;
            int state;
        };
        const Case cases[] = {
            // Latest 1.1.0 with 1.0.0 required: an optional update.
            {"{E:true, L:1.1.0, R:1.0.0, G:24}", 1},
            // Required 1.1.0: the grace of 24 h starts now and is kept.
            {"{E:true, L:1.1.0, R:1.1.0, G:24}", 2},
            {"{E:true, L:1.1.0, R:1.1.0, G:0}", 2},
            {"{E:true, L:1.0.0, R:1.0.0, G:24}", 0},
            // Switched off, a version of another shape, no block, nothing at all.
            {"{E:false, L:1.1.0, R:1.1.0, G:24}", -1},
            {"{E:true, L:1.1, R:1.1.0, G:24}", -1},
            {"E:true, L:1.1.0", -1},
            {"}E:true{", -1},
            {"", -1},
        };
        for (const Case& c : cases)
            EXPECT_EQ(c.state, UpdateGate::Evaluate(c.config)) << c.config;
        // A system older than the update needs is told nothing of it; one as new is.
        const std::int32_t system = UpdateGate::OsVersion(Text(ZizavEngine::SystemInfo::get_operatingSystem()));
        ASSERT_GT(system, 0);
        const auto withMinimum = [](std::int32_t version) {
            return "{E:true, L:1.1.0, R:1.1.0, G:24, O0:" + std::to_string(version / 10000) + "." + std::to_string(version / 100 % 100) + "." +
                   std::to_string(version % 100) + "}";
        };
        EXPECT_EQ(0, UpdateGate::Evaluate(withMinimum(system + 1)));
        EXPECT_EQ(2, UpdateGate::Evaluate(withMinimum(system)));
    }));
    // The text without its block was reported.
    EXPECT_EQ(Menus::kUpdateConfigError, UpdateGate::get_LastError());

    ASSERT_TRUE(m_Harness->Step([] {
        // The deadline the first requirement set stands: 24 h on, even past a G of 0 since.
        ASSERT_TRUE(Cobblecart::GameProgress::HasKey(Menus::kUpdateDeadlineKey));
        std::int64_t stored = 0;
        ASSERT_TRUE(UpdateGate::ParseTime(Cobblecart::GameProgress::GetString(Menus::kUpdateDeadlineKey, ""), stored));
        EXPECT_EQ(s_Clock + 24 * 3600, stored);
        EXPECT_EQ(24 * 3600, UpdateGate::SecondsLeft());
        // Once it has passed the requirement holds.
        s_Clock += 24 * 3600;
        EXPECT_EQ(3, UpdateGate::Evaluate("{E:true, L:1.1.0, R:1.1.0, G:24}"));
        EXPECT_EQ(0, UpdateGate::SecondsLeft());
        // Current again: the deadline is forgotten, so a later requirement gets a grace of its own.
        EXPECT_EQ(0, UpdateGate::Evaluate("{E:true, L:1.0.0, R:1.0.0, G:24}"));
        EXPECT_FALSE(Cobblecart::GameProgress::HasKey(Menus::kUpdateDeadlineKey));
        EXPECT_EQ(2, UpdateGate::Evaluate("{E:true, L:1.1.0, R:1.1.0, G:2}"));
        EXPECT_EQ(2 * 3600, UpdateGate::SecondsLeft());
        // A value that does not parse is reported and leaves its field as it was; so do the
        // keys the text leaves out, and the gate answers from them.
        EXPECT_EQ(2, UpdateGate::Evaluate("{E:maybe, G:x}"));
        EXPECT_EQ(2, UpdateGate::get_Grace());
        EXPECT_TRUE(UpdateGate::get_Enabled());
        // A damaged stored deadline gives way to a new grace.
        Cobblecart::GameProgress::SetString(Menus::kUpdateDeadlineKey, "not a date");
        EXPECT_EQ(2, UpdateGate::Evaluate("{E:true, L:1.1.0, R:1.1.0, G:5}"));
        EXPECT_EQ(5 * 3600, UpdateGate::SecondsLeft());
        Cobblecart::GameProgress::DeleteKey(Menus::kUpdateDeadlineKey);
    }));
    EXPECT_EQ(std::string(Menus::kUpdateValueErrorPrefix) + "x" + Menus::kUpdateValueErrorSuffix, UpdateGate::get_LastError());
    UpdateGate::s_Now = nullptr;
}

TEST_F(GameBootStartup, ARequiredUpdatePastItsGraceHoldsTheBootOnTheNoticeWithoutAWayOn)
{
    Boot("{E:true, L:1.2.0, R:1.1.0, G:0}");
    ASSERT_TRUE(WaitForStage(Cobblecart::BootSequence::kStageSplashes));
    ASSERT_TRUE(Frames(2));
    EXPECT_EQ(std::vector<std::string> {Menus::kUpdateConfigKey}, s_Loader.asked);
    EXPECT_EQ(3, UpdateGate::get_State());
    Cobblecart::BootSequence* boot = FirstOf<Cobblecart::BootSequence>();
    ASSERT_NE(nullptr, boot);
    EXPECT_EQ(3, boot->serviceObject->result);
    Cobblecart::UpdateNotice* notice = boot->updateNotice;
    ASSERT_TRUE(notice->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Boot::kNoticeTitleText, LabelOf(notice->get_gameObject(), Boot::kNoticeTitle));
    EXPECT_EQ(Boot::kNoticeMessages[2], Text(notice->message->get_text()));
    EXPECT_FALSE(notice->laterButton->get_activeSelf());
    // Well past the splash the boot still holds on the notice (it never reaches its waits); a
    // stray Later press (no such button shows) changes nothing.
    ASSERT_TRUE(m_Harness->Step([&] { notice->OnMenuButton(Cobblecart::UpdateNotice::kLater, 0); }));
    ASSERT_TRUE(Frames(3 * 60));
    EXPECT_EQ(Menus::kBootScene, ActiveScene());
    EXPECT_EQ(Cobblecart::BootSequence::kStageSplashes, Cobblecart::BootSequence::get_Stage());
    EXPECT_TRUE(boot->hold);
    EXPECT_TRUE(notice->get_gameObject()->get_activeSelf());
    EXPECT_EQ(nullptr, FirstOf<Cobblecart::MainMenu>());
}

TEST_F(GameBootStartup, ARequiredUpdateWithinItsGraceIsPutOffByLaterAndItsLoaderStays)
{
    Boot("{E:true, L:1.1.0, R:1.1.0, G:48}");
    ASSERT_TRUE(WaitForStage(Cobblecart::BootSequence::kStageSplashes));
    ASSERT_TRUE(Frames(2));
    EXPECT_EQ(2, UpdateGate::get_State());
    Cobblecart::BootSequence* boot = FirstOf<Cobblecart::BootSequence>();
    Cobblecart::UpdateNotice* notice = boot->updateNotice;
    ASSERT_TRUE(notice->get_gameObject()->get_activeSelf());
    EXPECT_EQ("Please update soon:\nthis version stops in 48 h.", Text(notice->message->get_text()));
    ASSERT_TRUE(notice->laterButton->get_activeSelf());
    EXPECT_EQ(Boot::kNoticeContinueText, LabelOf(notice->get_gameObject(), Boot::kNoticeContinue));
    // The grace's end is kept in the progress store.
    std::int64_t deadline = 0;
    ASSERT_TRUE(UpdateGate::ParseTime(Cobblecart::GameProgress::GetString(Menus::kUpdateDeadlineKey, ""), deadline));
    EXPECT_NEAR(48 * 3600, static_cast<double>(UpdateGate::SecondsLeft()), 5.0);
    // Held until Later.
    ASSERT_TRUE(Frames(3 * 60));
    EXPECT_EQ(Menus::kBootScene, ActiveScene());
    ASSERT_TRUE(m_Harness->Step([&] {
        auto* later = Cobblecart::GetComponentOf<Cobblecart::MenuButton>(notice->laterButton);
        ASSERT_NE(nullptr, later);
        later->OnPointerEvent(Cobblecart::kPointerClick, ZizavEngine::Vector3 {0, 0, 0});
    }));
    Cobblecart::MainMenu* menu = WaitForMenu(*m_Harness);
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(Menus::kTitleText, LabelOf(menu->mainPanel, Menus::kTitle));
    // The pending requirement keeps the service object through the scene load, counting down.
    Cobblecart::UpdateGateLoader* loader = FirstOf<Cobblecart::UpdateGateLoader>();
    ASSERT_NE(nullptr, loader);
    EXPECT_EQ(Menus::kServiceObject, Text(loader->get_gameObject()->get_name()));
    // Its grace over, it goes away.
    s_Clock = deadline;
    UpdateGate::s_Now = &TestNow;
    ASSERT_TRUE(Frames(3));
    EXPECT_EQ(nullptr, FirstOf<Cobblecart::UpdateGateLoader>());
    UpdateGate::s_Now = nullptr;
}

TEST_F(GameBootStartup, ADamagedConfigurationIsReportedAndIgnoredAndTheBootGoesOn)
{
    Boot("E:true, L:9.0.0, R:9.0.0, G:0");
    ASSERT_NE(nullptr, WaitForMenu(*m_Harness));
    EXPECT_EQ(std::vector<std::string> {Menus::kUpdateConfigKey}, s_Loader.asked);
    EXPECT_EQ(-1, UpdateGate::get_State());
    EXPECT_EQ(Menus::kUpdateConfigError, UpdateGate::get_LastError());
    EXPECT_EQ(nullptr, FirstOf<Cobblecart::UpdateGateLoader>());
}

TEST_F(GameBootStartup, TheBootWaitsForTheServicesAndShowsTheProgressScreenWhileContentDownloads)
{
    Boot(nullptr, [] {
        // The services' holder is up but not ready; a download is under way.
        Cobblecart::GameServices::set_HolderPresent(true);
        Cobblecart::ContentDownloader::SetState(true, false);
    });
    ASSERT_TRUE(Frames(30));
    Cobblecart::BootSequence* boot = FirstOf<Cobblecart::BootSequence>();
    ASSERT_NE(nullptr, boot);
    // Waiting for the services: no splash yet.
    EXPECT_EQ(Cobblecart::BootSequence::kStageStarted, Cobblecart::BootSequence::get_Stage());
    EXPECT_EQ(-1, boot->get_ShownSplashIndex());
    // The progress screen shows its first key.
    ZizavEngine::GameObject* screen = boot->get_ProgressScreen();
    ASSERT_NE(nullptr, screen);
    ASSERT_TRUE(screen->get_activeSelf());
    ASSERT_NE(nullptr, boot->progressLabel);
    ASSERT_NE(nullptr, boot->progressTexts);
    ASSERT_GE(boot->progressTexts->Length(), 1);
    ZizavEngine::TextMesh* label = (*boot->progressTexts)[0];
    EXPECT_EQ(Menus::kProgressStartKey, Text(label->get_text()));
    struct Case
    {
        double done, total;
        int first, second;
        const char* text;
    };
    // Below 1 % the counts only; then the percentage too.
    const Case cases[] = {{0.0, 200.0, 4, 1, "Preparing content 1/4"}, {0.009, 200.0, 4, 1, "Preparing content 1/4"}, {50.0, 200.0, 4, 2, "Downloading content 2/4 (25%)"},
        {200.0, 200.0, 4, 4, "Downloading content 4/4 (100%)"}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(m_Harness->Step([&] { Cobblecart::ContentDownloader::RaiseProgress(c.done, c.total, c.first, c.second); }));
        EXPECT_EQ(c.text, Text(label->get_text())) << c.done;
    }
    // Finished: the counts give way to the ending, and the screen goes.
    ASSERT_TRUE(m_Harness->Step([] { Cobblecart::ContentDownloader::SetState(false, true); }));
    ASSERT_TRUE(Frames(2));
    EXPECT_EQ(std::string(Menus::kProgressKey) + Menus::kProgressDone, Text(label->get_text()));
    ASSERT_TRUE(Frames(60));
    EXPECT_FALSE(Cobblecart::IsAlive(screen));
    EXPECT_EQ(0, Cobblecart::ContentDownloader::get_ProgressHandlerCount());
    EXPECT_EQ(Cobblecart::BootSequence::kStageStarted, Cobblecart::BootSequence::get_Stage());

    // The services come up: the splash, then the main menu.
    ASSERT_TRUE(m_Harness->Step([] { Cobblecart::GameServices::set_IsReady(true); }));
    ASSERT_TRUE(Frames(2));
    EXPECT_EQ(0, boot->get_ShownSplashIndex());
    ASSERT_NE(nullptr, WaitForMenu(*m_Harness));
}
}

// The boot scene has no sheet table of its own: a sheet sprite there takes the sheet from its
// prefab among the resources, with the sheet's drawn texture and material, and builds its quad.
TEST_F(GameBootStartup, ASheetSpriteOutsideTheLevelTakesTheSheetFromTheResources)
{
    namespace Sheet = Manifest::SpriteSheet;
    using Cobblecart::LocalizedTextTable;
    Boot(nullptr);
    ASSERT_EQ(Menus::kBootScene, ActiveScene());
    const char* coin = Sheet::kEntries[Sheet::kPictureCoin];
    Cobblecart::MeshSprite* sprite = nullptr;
    ASSERT_TRUE(m_Harness->Step([&] {
        EXPECT_EQ(nullptr, Cobblecart::GenericSingleton<LocalizedTextTable>::GetInstance());
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("CoinSprite"));
        Cobblecart::AddComponentTo<ZizavEngine::MeshFilter>(object);
        Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(object);
        sprite = Cobblecart::AddComponentTo<Cobblecart::MeshSprite>(object);
        sprite->fitCollider = false;
        sprite->spriteName = System::String::New(coin);
    }));
    // The sprite's start shows its entry.
    ASSERT_TRUE(Frames(2));
    ASSERT_TRUE(m_Harness->Step([&] {
        LocalizedTextTable* table = LocalizedTextTable::get_Instance();
        ASSERT_NE(nullptr, table);
        EXPECT_EQ(static_cast<int>(std::size(Sheet::kEntries)), table->get_RecordCount());
        ASSERT_NE(nullptr, table->texture);
        EXPECT_EQ(Sheet::kTextureSize, table->texture->get_width());
        ASSERT_NE(nullptr, table->material);
        EXPECT_EQ(static_cast<ZizavEngine::Texture*>(table->texture), table->material->get_mainTexture());
        Cobblecart::SpriteSheetRecord* record = LocalizedTextTable::GetText(System::String::New(coin));
        ASSERT_NE(nullptr, record);
        auto* filter = Cobblecart::GetComponentOf<ZizavEngine::MeshFilter>(sprite->get_gameObject());
        ASSERT_NE(nullptr, filter->get_sharedMesh());
        EXPECT_EQ(Sheet::kCellPixels, sprite->width);
        EXPECT_EQ(Sheet::kCellPixels, sprite->height);
        const ZizavEngine::Vector4 expected = record->get_TextureRect();
        EXPECT_FLOAT_EQ(expected.x, sprite->uvRect.x);
        EXPECT_FLOAT_EQ(expected.y, sprite->uvRect.y);
        EXPECT_FLOAT_EQ(expected.z, sprite->uvRect.z);
        // The coin is drawn in its cell of the resources' texture.
        ZizavEngine::Texture2D* drawn = DeviceCopy(table->texture);
        ASSERT_NE(nullptr, drawn);
        EXPECT_GT(drawn->GetPixelBilinear(expected.x + expected.z * 0.5f, expected.y + expected.w * 0.5f).a, 0.5f);
    }));
}

// The creatures' prefabs are drawn with the level's sprite material, which is among the
// resources: made on the main menu before any level was open, each of their sprites has it.
TEST_F(GameBootStartup, AResourcePrefabMadeOnTheMainMenuBeforeAnyLevelDrawsWithItsMaterial)
{
    Boot(nullptr);
    ASSERT_NE(nullptr, WaitForMenu(*m_Harness));
    ASSERT_EQ(Menus::kMainMenuScene, ActiveScene());
    for (const char* resource : {Manifest::Wren::kResource, Manifest::CarrierCreature::kResource})
    {
        SCOPED_TRACE(resource);
        ZizavEngine::GameObject* made = nullptr;
        ASSERT_TRUE(m_Harness->Step([&] {
            EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("level2"));
            auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(resource)));
            ASSERT_NE(nullptr, prefab);
            made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
        }));
        ASSERT_NE(nullptr, made);
        ASSERT_TRUE(Frames(1));
        ASSERT_TRUE(m_Harness->Step([&] {
            plat::do2rur::Array<ZizavEngine::Component*>* renderers = made->GetComponentsInChildren(Cobblecart::TypeOfClass<ZizavEngine::SpriteRenderer>(), true);
            ASSERT_NE(nullptr, renderers);
            EXPECT_GT(renderers->Length(), 0);
            for (std::int32_t i = 0; i < renderers->Length(); ++i)
            {
                auto* renderer = plat::do2rur::As<ZizavEngine::SpriteRenderer>((*renderers)[i]);
                ASSERT_NE(nullptr, renderer);
                SCOPED_TRACE(Text(renderer->get_gameObject()->get_name()));
                EXPECT_NE(nullptr, renderer->get_sprite());
                ZizavEngine::Material* look = renderer->get_sharedMaterial();
                ASSERT_NE(nullptr, look);
                EXPECT_EQ(Manifest::Level::kPartSpriteMaterial, Text(look->get_name()));
                EXPECT_NE(nullptr, look->get_shader());
            }
            EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("level2"));
            ZizavEngine::Object::Destroy(made);
        }));
    }
}
