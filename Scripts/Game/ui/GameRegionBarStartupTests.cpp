// The main menu's region bar on the player and the default data set: it fills itself by
// language and rebuilds only when the language changes sides, its sound button shows the saved
// sound state, and the settings' links, with no browser, show the notice that holds the clicks
// until its OK. Runs in a process of its own.
#include "Platform/Testing/FunctionRef.h"
#include "Scripts/Game/testing/GameShopTesting.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/MatrixMath.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/counters/FlyToCounter.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/testing/PromoTesting.h"
#include "Content/Manifest/menus/Credits.h"
#include "Content/Manifest/menus/MenuLinks.h"
#include "Content/Manifest/menus/MuteButton.h"
#include "Content/Manifest/menus/Notices.h"
#include "Scripts/Game/screens/InputParticleBurst.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Game/screens/SceneBehaviours.h"
#include "Scripts/Game/input/ScreenInput.h"
#include "Scripts/Game/dialogs/MessageDialog.h"
#include "Scripts/Game/dialogs/Notice.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include <gtest/gtest.h>
#include <cstring>
#include <sys/stat.h>

namespace game_region_bar_startup_tests
{
namespace
{
using namespace shop_testing;

// The booted player of the shop's tests, on its own.
class GameRegionBarStartup : public GameShopStartup
{
};

TEST_F(GameRegionBarStartup, TheMainMenusRegionBarFillsItselfByLanguageAndRebuildsOnlyWhenTheLanguageChangesSides)
{
    namespace Bar = Manifest::RegionBar;
    Cobblecart::MainMenu* menu = LoadMainMenu();
    ASSERT_NE(nullptr, menu);
    ASSERT_FALSE(Cobblecart::RegionButtonBar::IsHidden());
    Cobblecart::Localization* localization = Cobblecart::GenericSingleton<Cobblecart::Localization>::GetInstance();
    ASSERT_NE(nullptr, localization);
    const std::string language = Text(localization->get_CurrentLanguage());
    ASSERT_NE(Bar::kLanguageCode, language);
    ASSERT_FALSE(Cobblecart::GameConfig::get_Flag8());
    ZizavEngine::GameObject* barObject = ChildOf(menu->mainPanel, Bar::kObject);
    ASSERT_TRUE(IsAlive(barObject));
    auto* bar = Cobblecart::GetComponentOf<Cobblecart::RegionButtonBar>(barObject);
    ASSERT_NE(nullptr, bar);
    // The buttons in order with the method each calls, and their places along the bar.
    const auto buttons = [&] {
        std::vector<std::string> found;
        for (std::int32_t i = 0; i < barObject->get_transform()->get_childCount(); ++i)
        {
            ZizavEngine::Transform* child = barObject->get_transform()->GetChild(i);
            auto* holder = Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(child->get_gameObject());
            const std::string method = holder != nullptr && holder->get_Invocation() != nullptr ? Text(holder->get_Invocation()->methodName) : "-";
            found.push_back(Text(child->get_name()) + ":" + method);
        }
        return found;
    };
    // Elsewhere than the region: sound, credits and more (to the settings), in a row.
    EXPECT_FALSE(bar->regionalSet);
    EXPECT_EQ(1, bar->get_BuildCount());
    EXPECT_EQ((std::vector<std::string> {std::string(Bar::kButtonC) + ":" + Bar::kMethodC, std::string(Bar::kButtonD) + ":" + Bar::kMethodD, std::string(Bar::kButtonB) + ":" + Bar::kMethodE}), buttons());
    ZizavEngine::GameObject* more = ChildOf(barObject, Bar::kButtonB);
    ZizavEngine::GameObject* sound = ChildOf(barObject, Bar::kButtonC);
    ASSERT_TRUE(IsAlive(more));
    ASSERT_TRUE(IsAlive(sound));
    EXPECT_FLOAT_EQ(3.0f, sound->get_transform()->get_localPosition().z);
    EXPECT_NEAR(2.0f * Bar::kSpacing, more->get_transform()->get_localPosition().x - sound->get_transform()->get_localPosition().x, 1e-4f);
    {
        // On screen: the sound button's blue disc on the menu.
        ASSERT_TRUE(s_Harness->Frames(2));
        const plat::CapturedFrame frame = plat::LastPresentedFrame();
        ASSERT_GT(frame.width, 0u);
        const ZizavEngine::Vector3 world = sound->get_transform()->get_position();
        const ZizavEngine::Vector3 at = Cobblecart::GuiManager::FindTaggedComponent()->WorldToScreenPoint(ZizavEngine::Vector3 {world.x - 0.45f, world.y, world.z});
        const std::uint32_t pixel = frame.Pixel(std::uint32_t(at.x), std::uint32_t(int(frame.height) - 1 - int(at.y)));
        EXPECT_GT(int((pixel >> 8) & 0xff), int((pixel >> 24) & 0xff) + 50) << std::hex << pixel;
    }
    // The sound button shows the sound's state: a tap turns the sound off and crosses its
    // speaker out, a second tap brings both back.
    {
        namespace Mute = Manifest::MuteButton;
        ZizavEngine::GameObject* on = ChildOf(sound, Mute::kUnmutedIcon);
        ZizavEngine::GameObject* off = ChildOf(sound, Mute::kMutedIcon);
        ASSERT_TRUE(IsAlive(on));
        ASSERT_TRUE(IsAlive(off));
        const bool mutedBefore = Cobblecart::GameProgress::GetBool(Manifest::Level::kMuteKey, false);
        EXPECT_EQ(!mutedBefore, on->get_activeSelf());
        EXPECT_EQ(mutedBefore, off->get_activeSelf());
        for (const bool muted : {!mutedBefore, mutedBefore})
        {
            ASSERT_TRUE(TapObject(sound));
            EXPECT_EQ(muted, Cobblecart::GameProgress::GetBool(Manifest::Level::kMuteKey, false));
            EXPECT_EQ(!muted, on->get_activeSelf()) << muted;
            EXPECT_EQ(muted, off->get_activeSelf()) << muted;
        }
    }
    // Its More button opens the settings through the main menu.
    ASSERT_TRUE(TapObject(more));
    EXPECT_TRUE(menu->settingsPanel->get_activeSelf());
    ASSERT_TRUE(TapObject(ChildOf(menu->settingsPanel, Menus::kCloseButton)));
    ASSERT_TRUE(menu->mainPanel->get_activeSelf());

    // Another language on the same side keeps the buttons; the region's language rebuilds them.
    ASSERT_TRUE(s_Harness->Step([&] { localization->SetLanguage(System::String::New("de")); }));
    EXPECT_EQ(1, bar->get_BuildCount());
    ASSERT_TRUE(s_Harness->Step([&] {
        menu->mainPanel->get_transform()->set_localRotation(ZizavEngine::QuaternionMath::AngleAxis(20.0f, ZizavEngine::Vector3 {0, 0, 1}));
        localization->SetLanguage(System::String::New(Bar::kLanguageCode));
    }));
    EXPECT_EQ(2, bar->get_BuildCount());
    EXPECT_TRUE(bar->regionalSet);
    EXPECT_EQ((std::vector<std::string> {std::string(Bar::kButtonA) + ":" + Bar::kMethodA, std::string(Bar::kButtonB) + ":" + Bar::kMethodB}), buttons());
    EXPECT_FLOAT_EQ(1.0f, menu->mainPanel->get_transform()->get_localRotation().w);
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(TapObject(ChildOf(barObject, Bar::kButtonA)));
    EXPECT_TRUE(menu->shopPanel->get_activeSelf());
    ASSERT_TRUE(TapObject(ChildOf(menu->shopPanel, Menus::kCloseButton)));
    ASSERT_TRUE(menu->mainPanel->get_activeSelf());
    // Back to the language it had: the first set again, once.
    ASSERT_TRUE(s_Harness->Step([&] { localization->SetLanguage(System::String::New(language.c_str())); }));
    EXPECT_EQ(3, bar->get_BuildCount());
    EXPECT_FALSE(bar->regionalSet);
    EXPECT_EQ(3u, buttons().size());
}

// The settings' link buttons, with no browser here to open their pages, each say so in the
// notice, which takes the clicks over it until its OK closes it; the lowest row's two buttons
// stand apart.
// The menus load no sound manager: a player who turns the sound off there sees the sound
// button's speaker crossed out, and a menu that comes with the sound off saved shows it so.
TEST_F(GameRegionBarStartup, TheRegionBarsSoundButtonShowsTheSavedSoundStateWhileNoSoundManagerIsLoaded)
{
    namespace Bar = Manifest::RegionBar;
    namespace Mute = Manifest::MuteButton;
    Cobblecart::MainMenu* menu = LoadMainMenu();
    ASSERT_NE(nullptr, menu);
    ZizavEngine::GameObject* sound = ChildOf(ChildOf(menu->mainPanel, Bar::kObject), Bar::kButtonC);
    ASSERT_TRUE(IsAlive(sound));
    ZizavEngine::GameObject* on = ChildOf(sound, Mute::kUnmutedIcon);
    ZizavEngine::GameObject* off = ChildOf(sound, Mute::kMutedIcon);
    ASSERT_TRUE(IsAlive(on));
    ASSERT_TRUE(IsAlive(off));
    // The manager an earlier level left is put out of reach, as on the way from the boot scene.
    using Sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>;
    Cobblecart::GameSoundManager* kept = Sounds::GetInstance();
    if (IsAlive(kept))
        kept->get_gameObject()->SetActive(false);
    Sounds::SetPersistentInstance(nullptr);
    struct Restore
    {
        Cobblecart::GameSoundManager* kept;
        ~Restore()
        {
            if (!IsAlive(kept))
                return;
            kept->get_gameObject()->SetActive(true);
            Sounds::SetPersistentInstance(kept);
            kept->LoadMuteSetting();
        }
    } restore {kept};
    ASSERT_EQ(nullptr, Sounds::GetInstance());
    const auto saved = [] { return ZizavEngine::PlayerPrefs::GetInt(System::String::New(Manifest::Level::kMuteKey), 0) != 0; };
    const bool mutedBefore = Cobblecart::GameProgress::GetBool(Manifest::Level::kMuteKey, false);
    for (const bool muted : {!mutedBefore, mutedBefore})
    {
        ASSERT_TRUE(TapObject(sound));
        EXPECT_EQ(muted, saved());
        EXPECT_EQ(!muted, on->get_activeSelf()) << muted;
        EXPECT_EQ(muted, off->get_activeSelf()) << muted;
    }
    // Coming back with the sound off saved: the button shows it from the start.
    if (!saved())
    {
        ASSERT_TRUE(TapObject(sound));
    }
    ASSERT_TRUE(saved());
    ASSERT_TRUE(s_Harness->Step([&] {
        sound->SetActive(false);
        sound->SetActive(true);
    }));
    EXPECT_FALSE(on->get_activeSelf());
    EXPECT_TRUE(off->get_activeSelf());
    if (saved() != mutedBefore)
    {
        ASSERT_TRUE(TapObject(sound));
    }
    EXPECT_EQ(mutedBefore, saved());
}

TEST_F(GameRegionBarStartup, TheSettingsLinksWithoutABrowserShowTheNoticeWhichHoldsTheClicksUntilItsOk)
{
    namespace Links = Manifest::MenuLinks;
    namespace Notices = Manifest::Notices;
    ASSERT_FALSE(plat::HasURLOpener());
    Cobblecart::MainMenu* menu = LoadMainMenu();
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(TapObject(ChildOf(menu->mainPanel, Menus::kSettingsButton)));
    ASSERT_TRUE(menu->settingsPanel->get_activeSelf());
    // Close and the credits' button: their touch areas side by side, not one over the other.
    const auto area = [&](const char* name) {
        auto* box = Cobblecart::GetComponentOf<ZizavEngine::Collider>(ChildOf(menu->settingsPanel, name));
        EXPECT_NE(nullptr, box) << name;
        return box != nullptr ? box->get_bounds() : ZizavEngine::Bounds {};
    };
    const ZizavEngine::Bounds close = area(Menus::kCloseButton), credits = area(Manifest::Credits::kButton);
    EXPECT_LT(credits.m_Center.x + credits.m_Extents.x, close.m_Center.x - close.m_Extents.x);
    for (int i = 0; i < 6; ++i)
    {
        ASSERT_TRUE(TapObject(ChildOf(menu->settingsPanel, Links::kButtonNames[i]))) << Links::kButtonNames[i];
        Cobblecart::MessageDialog* notice = Cobblecart::Notice::get_Open();
        ASSERT_NE(nullptr, notice) << Links::kButtonNames[i];
        EXPECT_EQ(Notices::kNoBrowserText, Text(notice->bodyText->get_text()));
        // Behind it the settings' Close answers nothing.
        ASSERT_TRUE(TapObject(ChildOf(menu->settingsPanel, Menus::kCloseButton)));
        EXPECT_TRUE(menu->settingsPanel->get_activeSelf());
        EXPECT_EQ(notice, Cobblecart::Notice::get_Open());
        ASSERT_TRUE(TapObject(ChildOf(notice->get_gameObject(), Notices::kButton)));
        EXPECT_EQ(nullptr, Cobblecart::Notice::get_Open());
        EXPECT_FALSE(notice->get_gameObject()->get_activeSelf());
    }
    ASSERT_TRUE(TapObject(ChildOf(menu->settingsPanel, Menus::kCloseButton)));
    EXPECT_FALSE(menu->settingsPanel->get_activeSelf());
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
}
}
}
