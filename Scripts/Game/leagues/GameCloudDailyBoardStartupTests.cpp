// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Content/Manifest/services/Daily.h"
#include "Content/Manifest/services/Shop.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/daily/DailyChallengeBoard.h"
#include "Scripts/Game/daily/ChallengePicture.h"
#include "Scripts/Game/daily/DailyChallengeManager.h"
#include "Scripts/Game/daily/DailyChallengePopup.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Tools/Backend/Codec.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace cloud_testing
{
namespace game_cloud_daily_board_startup_tests
{
namespace
{
ZizavEngine::GameObject* ChildNamed(ZizavEngine::GameObject* parent, const char* name)
{
    if (!Cobblecart::IsAlive(parent))
        return nullptr;
    ZizavEngine::Transform* child = parent->get_transform()->Find(System::String::New(name));
    return child != nullptr ? child->get_gameObject() : nullptr;
}

// The assets of the data set's backend documents (the daily challenges' pictures among them), as
// `./cobble run` seeds its backend with them.
void SeedTheDataSetsAssets(plat::testing::CloudServicesFake& backend)
{
    std::filesystem::path* copy = CopyDataSetBundle("/tmp/cobble-daily-board-XXXXXX");
    const std::string text = FileBytes((*copy / "Data" / Manifest::Shop::kCatalogDocumentsFile).string());
    RemoveBundle(copy);
    for (const nlohmann::json& document : nlohmann::json::parse(text))
        if (document.value("collection", "") == "assets")
            backend.SetAsset(document.value("key", ""), backend::Base64UrlDecode(document["value"].value("bytes", "")));
}

// Signed in to a backend on the device's own machine, whose clock agrees with the device's to the
// second: the game's clock takes its time, the daily challenges are drawn, and the menu's board
// shows their three markers without being pressed. The popup's three pictures come from the
// backend's asset service and show.
TEST_F(GameCloudStartup, TheDailyBoardLoadsByItselfOnlineFromABackendWhoseClockAgreesWithTheDevices)
{
    SeedTheDataSetsAssets(backend);
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    Cobblecart::MainMenu* menu = WaitForMenu(*harness, {.maxFrames = 3000, .framesAfter = 1});
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(FramesUntil([] {
        Cobblecart::ServerClock* clock = Cobblecart::GenericSingleton<Cobblecart::ServerClock>::GetStoredInstance();
        return Cobblecart::IsAlive(clock) && clock->IsSynced();
    })) << "the game's clock never took the backend's time";
    ASSERT_TRUE(FramesUntil([] {
        Cobblecart::DailyChallengeManager* manager = Cobblecart::GenericSingleton<Cobblecart::DailyChallengeManager>::GetStoredInstance();
        return Cobblecart::IsAlive(manager) && manager->get_IsInitialized();
    }));
    // The daily panel shown, as its menu button shows it (a dialog of the sign-in may lie over the
    // menu here).
    ASSERT_TRUE(harness->Step([&] { menu->dailyPanel->SetActive(true); }));
    auto* board = Cobblecart::GetComponentOf<Cobblecart::DailyChallengeBoard>(ChildNamed(menu->dailyPanel, Manifest::Daily::kBoard));
    ASSERT_NE(nullptr, board);
    EXPECT_TRUE(FramesUntil([&] { return board->get_MarkerCount() == 3; })) << board->get_MarkerCount();

    Cobblecart::DailyChallengePopup* popup = Cobblecart::DailyChallengePopup::get_Instance();
    ASSERT_TRUE(Cobblecart::IsAlive(popup));
    ASSERT_TRUE(harness->Step([&] { popup->Show(); }));
    std::vector<Cobblecart::ChallengePicture*> pictures;
    ASSERT_TRUE(harness->Step([&] {
        auto* found = popup->get_gameObject()->GetComponentsInChildren(Cobblecart::TypeOfClass<Cobblecart::ChallengePicture>(), true);
        for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
            pictures.push_back(plat::do2rur::As<Cobblecart::ChallengePicture>((*found)[i]));
    }));
    ASSERT_EQ(3u, pictures.size());
    EXPECT_TRUE(FramesUntil([&] {
        return std::all_of(pictures.begin(), pictures.end(), [](Cobblecart::ChallengePicture* picture) { return picture->get_State() == 3; });
    })) << pictures[0]->get_State()
        << " " << pictures[1]->get_State() << " " << pictures[2]->get_State();
    for (Cobblecart::ChallengePicture* picture : pictures)
        EXPECT_EQ(1u, backend.RequestsTo("/cdn/" + picture->get_AssetName()->ToUtf8()).size()) << picture->get_AssetName()->ToUtf8();
}
}
}
}
