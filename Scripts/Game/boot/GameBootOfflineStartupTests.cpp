// A start of the boot scene, in a process of its own: the other boot cases have sources of
// their own (the engine starts once per process).
#include "Content/Manifest/Project.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/boot/GameBootStartupTesting.h"

namespace boot_testing
{
namespace game_boot_offline_startup_tests
{
namespace
{
TEST_F(GameBootStartup, OfflineTheGateDecidesNothingAndTheBootGoesOnToTheMainMenu)
{
    Boot(nullptr);
    ASSERT_EQ(Menus::kBootScene, ActiveScene());
    // The first scene is the data set's first, read from "level0" with its shared assets from
    // "sharedassets0.assets".
    {
        RuntimeScene* first = GetSceneManager().GetActiveScene();
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(0, first->GetBuildIndex());
        EXPECT_EQ(EngineString(Manifest::kScenePaths[0]), first->GetPath());
        PersistentManager& persistent = GetPersistentManager();
        EXPECT_TRUE(persistent.IsStreamLoaded("level0"));
        EXPECT_TRUE(persistent.IsStreamLoaded("sharedassets0.assets"));
        // Objects of the shared file live: the scene's assets were read from it.
        SerializedFile* sharedFile = persistent.SerializedFileForPath("sharedassets0.assets");
        ASSERT_NE(nullptr, sharedFile);
        int live = 0;
        for (const auto& entry : sharedFile->GetObjects())
            live += Object::IDToPointer(persistent.InstanceIDForPathAndPathID("sharedassets0.assets", entry.pathID)) != nullptr ? 1 : 0;
        EXPECT_GT(live, 0);
    }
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
}
}
}
