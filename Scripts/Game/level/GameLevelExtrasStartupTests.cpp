// Small menu and level extras on the player and the default data set: the menu's hidden trigger
// placed in front of the menu camera and bound to the main menu; a panel's close button; a
// purchased item's particle burst; riders blown off a machine that moves too fast; and the
// markers at the screen's edge for tracked objects out of view.
#include "Content/Manifest/levels/Episode.h"
#include "Content/Manifest/menus/Indicators.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelScenery.h"
#include "Content/Manifest/levels/LevelAds.h"
#include "Content/Manifest/menus/MenuAdBanner.h"
#include "Content/Manifest/menus/MenuSpawns.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/parts/Riders.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Content/Manifest/menus/Screens.h"
#include "Content/Manifest/menus/TiledPanels.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Platform/UI/View.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/Graphics/LineRenderer/LineRenderer.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/scenery/HorizontalDrifter.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/ScreenInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/ads/AdContentSlot.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/scene/IndicatorTarget.h"
#include "Scripts/Game/ads/LevelAdPlacement.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/rewards/RewardVisuals.h"
#include "Scripts/Game/screens/AdBanner.h"
#include "Scripts/Game/credits/CreditsRoll.h"
#include "Scripts/Game/screens/FlyOffRider.h"
#include "Scripts/Game/screens/InputParticleBurst.h"
#include "Scripts/Game/screens/OffscreenIndicator.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/dialogs/ClosePanelButton.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Game/menus/MenuPrefabSpawner.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Game/sprites/SmallRecords.h"
#include "Scripts/Game/sprites/TiledSpriteMesh.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace game_level_extras_startup_tests
{
namespace
{
using namespace PointerTesting;
using Cobblecart::IsAlive;
using ZizavEngine::Vector3;

// Turns plain C text into the managed string the engine calls take for object names, resource
// paths and atlas entries. The tests go the other way with Utf8 when they compare a name or a
// label with a manifest constant.
System::String* S(const char* text)
{
    return System::String::New(text);
}

// Makes a game object with the given name, puts it under the parent if there is one, and then
// places it. The position is set after the parenting and through set_position, so it is a world
// position even for a child: a mount made at (0, -200, 0) under a machine at (0, -200, 0) sits at
// the machine's own point, not 200 units below it.
ZizavEngine::GameObject* NewObject(const char* name, Vector3 at, ZizavEngine::Transform* parent = nullptr)
{
    auto* object = plat::do2rur::New<ZizavEngine::GameObject>(S(name));
    if (parent != nullptr)
        object->get_transform()->set_parent(parent);
    object->get_transform()->set_position(at);
    return object;
}

// A PNG of the size in one colour.
std::string PngOfSize(std::uint32_t width, std::uint32_t height)
{
    // Three bytes a pixel, rows packed without padding. The width is widened to size_t before the
    // multiplication, so the product is not formed in 32 bits. A picture of 200 by 100 takes 60000
    // bytes.
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < pixels.size(); i += 3)
    {
        pixels[i] = 240;
        pixels[i + 1] = 128;
        pixels[i + 2] = 32;
    }
    // The struct starts zeroed because libpng's simplified API expects its opaque pointer to be
    // null and the version to be set before the first call.
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // This first call passes no buffer, so libpng writes nothing and just reports through size how
    // many bytes the file needs. The row stride of 0 means tightly packed rows, which matches the
    // pixel buffer above. A failure gives an empty string, as it does for the second call.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        return std::string();
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr))
        return std::string();
    // The second call sets size to the number of bytes it wrote, so the string is cut to exactly
    // the PNG data.
    bytes.resize(size);
    return bytes;
}

// The managed exception the body raised, as the class asked for; null when it raised none.
template<class E, class F>
E* Raised(F&& body)
{
    // Runs the body and turns a managed exception into a pointer that the test can compare with
    // null. The catch covers ManagedException alone; any other C++ exception passes on to the
    // caller. Tests use it inside a harness step, where the exception has to be caught before it
    // leaves the step's own body.
    try
    {
        body();
    }
    catch (const plat::do2rur::ManagedException& e)
    {
        return e.As<E>();
    }
    return nullptr;
}

// One booted player serves the whole suite: the bundle, the harness and the open level are static,
// so objects, settings and services outlive a single test. This is why the tests destroy what they
// make, put the level back to building after a run, and uninstall the ads service through a
// destructor. Level tests begin with EnterLevel and menu tests with BackToMenu or a scene load, so
// that they do not depend on the scene the test before them ended in.
class GameLevelExtrasStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The order matters: the harness is built on the copied bundle, and the player is booted
        // on the harness.
        s_Bundle = CopyDataSetBundle("/tmp/cobble-extras-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        // The player ends before its bundle is removed, since the harness was built on those
        // files.
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    static Cobblecart::MainMenu* Menu()
    {
        // Looks the menu up anew on each call, because the menu scene is loaded again between
        // tests and an older pointer would name a destroyed object. The search gives null when no
        // menu is active, so a caller needs the menu scene open before it uses the result.
        return plat::do2rur::As<Cobblecart::MainMenu>(ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<Cobblecart::MainMenu>()));
    }

    // The data set's level, opened by itself as a player's first level, past its intro.
    static Cobblecart::LevelManager* EnterLevel()
    {
        // The suite's level again when a test before left it or its building.
        s_Level = PointerTesting::KeepLevelOpen(*s_Harness, s_Level);
        // A null level is handed straight to the test, whose own assertion then stops it.
        if (s_Level == nullptr)
            return nullptr;
        // Waits out the intro one frame at a time, for at most 600 frames, which is ten seconds at
        // 60 frames a second. The level is returned even when the wait runs out, so a test that
        // depends on the building state checks it itself.
        for (int frame = 0; frame < 600 && s_Level->get_GameState() != Cobblecart::GameState::Building; ++frame)
            EXPECT_TRUE(s_Harness->Frames(1));
        return s_Level;
    }

    static bool StartRun(Cobblecart::LevelManager* level) { return PointerTesting::StartRunWithClock(*s_Harness, level); }

    // Frames in which the object moves along x at the speed, each by the frame's own step.
    static bool MoveFor(ZizavEngine::GameObject* object, float speed, int frames)
    {
        // Each round moves the object inside a step and then runs one frame, so the game's scripts
        // see an even speed. At 0.9 units a second the object goes 0.015 units a frame and 0.45
        // units in 30 frames. A failed step or frame ends the movement with false. An object
        // destroyed on the way is left alone while the remaining frames still run, so the time
        // that passes stays the same.
        for (int i = 0; i < frames; ++i)
        {
            if (!s_Harness->Step([&] {
                    if (!IsAlive(object))
                        return;
                    ZizavEngine::Transform* at = object->get_transform();
                    at->set_position(at->get_position() + Vector3 {speed / 60.0f, 0.0f, 0.0f});
                }) ||
                !s_Harness->Frames(1))
                return false;
        }
        return true;
    }

    // A rider prefab: a holder with the upright body as its child and a clip on the holder.
    static ZizavEngine::GameObject* MakeRiderPrefab(const char* name, Vector3 at)
    {
        // The body carries the manifest's inner name because the rider tests find it again by that
        // name, and it holds the renderer that hiding and showing a rider switches. The holder is
        // left active: a test that uses it as a prefab deactivates it, while one that places it
        // directly as a rider leaves it so.
        ZizavEngine::GameObject* prefab = NewObject(name, at);
        ZizavEngine::GameObject* body = NewObject(Manifest::Riders::RiderInnerName, at, prefab->get_transform());
        Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(body);
        Cobblecart::AddComponentTo<ZizavEngine::Animation>(prefab);
        return prefab;
    }

    // Builds the list a rider component takes its prefabs from. A null prefab gives an empty list,
    // not a list with a null in it; the test of a mount without prefabs depends on that.
    static System::Collections::Generic::List<ZizavEngine::GameObject*>* ListOf(ZizavEngine::GameObject* prefab)
    {
        auto* list = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::GameObject*>>();
        if (prefab != nullptr)
            list->Add(prefab);
        return list;
    }

    inline static std::filesystem::path* s_Bundle = nullptr;
    inline static plat::testing::LifecycleHarness* s_Harness = nullptr;
    // The level kept from one test to the next. EnterLevel hands it to KeepLevelOpen and stores
    // what comes back, because a menu test in between may have unloaded the level this points to.
    // Tests take the pointer from EnterLevel and do not read this field.
    inline static Cobblecart::LevelManager* s_Level = nullptr;
};

// The main menu as the game loads it: its spawner puts up one hidden trigger before the camera
// as the menu starts, undrawn and bound to the credits; its clouds drift along the top and wrap
// round outside the view.
TEST_F(GameLevelExtrasStartup, TheMainMenuPutsUpItsOwnHiddenTriggerAsItStartsAndItsCloudsDriftAndWrap)
{
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Manifest::Menus::kMainMenuScene));
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness));
    std::vector<ZizavEngine::GameObject*> triggers;
    // Every child of the camera object is checked and collected, since a search by name would stop
    // at the first match and could not tell one trigger from two. The assertion inside the lambda
    // leaves the lambda alone, so the size check after the step is what ends the test when the
    // camera object is not found.
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* eye = ZizavEngine::GameObject::Find(S(Manifest::MenuSpawns::SpawnParentName));
        ASSERT_NE(nullptr, eye);
        ZizavEngine::Transform* at = eye->get_transform();
        for (std::int32_t i = 0; i < at->get_childCount(); ++i)
            if (Utf8(at->GetChild(i)->get_gameObject()->get_name()) == Manifest::MenuSpawns::HiddenTriggerPrefabName)
                triggers.push_back(at->GetChild(i)->get_gameObject());
    }));
    ASSERT_EQ(1u, triggers.size());
    auto* look = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(triggers[0]);
    ASSERT_NE(nullptr, look);
    // The renderer and the collider are both there but switched off, so the trigger is present in
    // the scene without being drawn or taking part in physics.
    EXPECT_FALSE(look->get_enabled());
    auto* area = Cobblecart::GetComponentOf<ZizavEngine::Collider>(triggers[0]);
    ASSERT_NE(nullptr, area);
    EXPECT_FALSE(area->get_enabled());
    auto* holder = Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(triggers[0]);
    ASSERT_NE(nullptr, holder);
    ASSERT_NE(nullptr, holder->get_Invocation());
    EXPECT_EQ(Manifest::MenuSpawns::HiddenTriggerCallback, Utf8(holder->get_Invocation()->methodName));

    namespace Scenery = Manifest::MenuScenery;
    std::vector<Cobblecart::HorizontalDrifter*> drifters;
    std::vector<float> from;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* clouds = ZizavEngine::GameObject::Find(S(Scenery::kCloudsObject));
        ASSERT_NE(nullptr, clouds);
        // The drifters and their starting positions are collected in the order of the manifest's
        // cloud names. The checks below rely on that order, because they use the same index for
        // the list of cloud speeds.
        for (const char* name : Scenery::kClouds)
        {
            ZizavEngine::Transform* cloud = clouds->get_transform()->Find(S(name));
            ASSERT_NE(nullptr, cloud) << name;
            auto* sprite = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(cloud->get_gameObject());
            ASSERT_NE(nullptr, sprite) << name;
            EXPECT_NE(nullptr, sprite->get_sprite()) << name;
            drifters.push_back(Cobblecart::GetComponentOf<Cobblecart::HorizontalDrifter>(cloud->get_gameObject()));
            ASSERT_NE(nullptr, drifters.back()) << name;
            from.push_back(cloud->get_localPosition().x);
        }
    }));
    ASSERT_EQ(std::size(Scenery::kClouds), drifters.size());
    // Ten frames are a sixth of a second. Each cloud has to be to the right of its start, but by
    // less than one unit, so a cloud that stands still, jumps or has already wrapped to the left
    // fails the comparison.
    ASSERT_TRUE(s_Harness->Frames(10));
    for (size_t i = 0; i < drifters.size(); ++i)
    {
        EXPECT_FLOAT_EQ(Scenery::kCloudSpeeds[i], drifters[i]->speed) << i;
        EXPECT_FLOAT_EQ(Scenery::kWrapRange, drifters[i]->range) << i;
        const float x = drifters[i]->get_transform()->get_localPosition().x;
        EXPECT_GT(x, from[i]) << i;
        EXPECT_LT(x, from[i] + 1.0f) << i;
    }
    // Past the right end of its range a cloud comes in again at the left, outside the view.
    ASSERT_TRUE(s_Harness->Step([&] {
        Vector3 p = drifters[0]->get_transform()->get_localPosition();
        // The cloud is put a ten-thousandth short of its range, so that its own drift over the
        // next frames carries it across the end. Afterwards it has to be within half a unit of the
        // left end: with a range of 20, for example, it would be to the left of -19.5.
        p.x = Scenery::kWrapRange - 0.0001f;
        drifters[0]->get_transform()->set_localPosition(p);
    }));
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_LT(drifters[0]->get_transform()->get_localPosition().x, -Scenery::kWrapRange + 0.5f);
}

// Covers the spawner that puts prefabs before the menu camera. It spawns the hidden trigger and,
// from the same prefab, a plain object without a method, so the two can be compared: what differs
// between them comes from the spawning call and not from the prefab. Then it activates the
// trigger's callback and finally takes the parent object's name away to see the spawn fail.
TEST_F(GameLevelExtrasStartup, TheHiddenTriggerStandsInFrontOfTheMenuCameraUndrawnAndItsPressOpensTheCredits)
{
    ASSERT_TRUE(BackToMenu(*s_Harness));
    ZizavEngine::GameObject* trigger = nullptr;
    ZizavEngine::GameObject* plain = nullptr;
    ZizavEngine::GameObject* eye = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        eye = ZizavEngine::GameObject::Find(S(Manifest::MenuSpawns::SpawnParentName));
        Cobblecart::MenuPrefabSpawner::SpawnHiddenTrigger();
        ZizavEngine::Transform* found = eye->get_transform()->Find(S(Manifest::MenuSpawns::HiddenTriggerPrefabName));
        trigger = found != nullptr ? found->get_gameObject() : nullptr;
        // Without a method name nothing is bound.
        plain = Cobblecart::MenuPrefabSpawner::Spawn(S(Manifest::MenuSpawns::HiddenTriggerPrefabName), S(""));
    }));
    ASSERT_NE(nullptr, eye);
    ASSERT_NE(nullptr, trigger);
    EXPECT_EQ(Manifest::MenuSpawns::HiddenTriggerPrefabName, Utf8(trigger->get_name()));
    // The camera looks along positive z, so half a unit more in z is half a unit in front of it: a
    // camera at z -10 gives a trigger at z -9.5, with the same x and y.
    const Vector3 camera = eye->get_transform()->get_position();
    const Vector3 at = trigger->get_transform()->get_position();
    EXPECT_FLOAT_EQ(camera.x, at.x);
    EXPECT_FLOAT_EQ(camera.y, at.y);
    EXPECT_FLOAT_EQ(camera.z + 0.5f, at.z);
    // The sprite is set although the renderer is off, so the trigger is invisible because it was
    // switched off and not because it lacks a picture.
    auto* look = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(trigger);
    ASSERT_NE(nullptr, look);
    EXPECT_NE(nullptr, look->get_sprite()) << "the trigger is a drawn star";
    EXPECT_FALSE(look->get_enabled());
    auto* area = Cobblecart::GetComponentOf<ZizavEngine::Collider>(trigger);
    ASSERT_NE(nullptr, area);
    EXPECT_FALSE(area->get_enabled());
    auto* holder = Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(trigger);
    ASSERT_NE(nullptr, holder);
    ASSERT_NE(nullptr, holder->get_Invocation());
    // A binding is a target object and a method name. Both are checked, and get_IsResolved tells
    // that the two together lead to a method that can be called.
    EXPECT_EQ(Manifest::MenuSpawns::HiddenTriggerCallback, Utf8(holder->get_Invocation()->methodName));
    EXPECT_EQ(Menu()->get_gameObject(), holder->get_Invocation()->gameObject);
    EXPECT_TRUE(holder->get_Invocation()->get_IsResolved());

    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(eye->get_transform(), plain->get_transform()->get_parent());
    auto* plainHolder = Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(plain);
    ASSERT_NE(nullptr, plainHolder);
    // A holder with no invocation and a holder with an unresolved one both count as unbound, so
    // either is accepted here.
    EXPECT_TRUE(plainHolder->get_Invocation() == nullptr || !plainHolder->get_Invocation()->get_IsResolved());
    EXPECT_TRUE(Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(plain)->get_enabled()) << "only the hidden trigger is undrawn";

    // Its press calls the menu's method: the credits roll opens.
    ASSERT_TRUE(s_Harness->Step([&] { holder->Activate(); }));
    // The holder is activated directly, because the trigger's collider is off and a pointer could
    // not reach it. The frames after it give the credits roll time to appear before it is looked
    // up.
    ASSERT_TRUE(s_Harness->Frames(3));
    auto* roll = plat::do2rur::As<Cobblecart::CreditsRoll>(ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<Cobblecart::CreditsRoll>()));
    ASSERT_NE(nullptr, roll);
    EXPECT_TRUE(roll->get_gameObject()->get_activeInHierarchy());

    // Without its parent object the spawn fails at the parenting with a null reference.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The spawner finds its parent by name, so renaming the camera object is enough to make it
        // missing. The name is put back in the same step, before any frame runs and other scripts
        // could look for it, and before the test goes on to destroy its objects.
        eye->set_name(S("TestRenamedCamera"));
        EXPECT_NE(nullptr, Raised<System::NullReferenceException>([] { Cobblecart::MenuPrefabSpawner::Spawn(S(Manifest::MenuSpawns::HiddenTriggerPrefabName), S("")); }));
        eye->set_name(S(Manifest::MenuSpawns::SpawnParentName));
        ZizavEngine::Object::Destroy(trigger);
        ZizavEngine::Object::Destroy(plain);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// Follows one framed ad placement outside a level through its whole life: held back by an open
// dialog, shown on a game state change, hidden when its screen is destroyed. A second placement is
// then made and destroyed while no service is installed, to check that nothing of it reacts once
// the service is back.
TEST_F(GameLevelExtrasStartup, TheScreensAdWaitsOutAnOpenDialogAndShowsAtTheNextChanceThenHidesWithTheScreen)
{
    ASSERT_TRUE(BackToMenu(*s_Harness));
    // Installed for this test only, whatever its outcome.
    struct InstalledAds
    {
        // The service lives in the same struct as the cleanup. A destructor's body runs before the
        // members are destroyed, so the service is uninstalled while it still exists. This also
        // holds when a failed assertion returns from the test early, which would skip cleanup
        // written at the end of the test.
        Cobblecart::LocalAdsService service;
        bool flag = false;
        ~InstalledAds()
        {
            Cobblecart::AdPlacements::set_Service(nullptr);
            Cobblecart::GameConfig::get_Settings()->Flag1 = flag;
        }
    } installed;
    Cobblecart::LocalAdsService& service = installed.service;
    // A reference, so that the value saved inside the step lands in the struct, where the
    // destructor reads it. A local copy would leave the struct's own value unchanged and the wrong
    // setting would be restored.
    bool& flag = installed.flag;
    Cobblecart::Dialog* dialog = nullptr;
    Cobblecart::LevelAdPlacement* ad = nullptr;
    ZizavEngine::TextMesh* label = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::AdPlacements::set_Service(&service);
        // The setting is read before it is overwritten; in the other order the destructor would
        // restore the test's own value.
        flag = Cobblecart::GameConfig::get_Settings()->Flag1;
        Cobblecart::GameConfig::get_Settings()->Flag1 = true;
        dialog = Cobblecart::AddComponentTo<Cobblecart::Dialog>(NewObject("TestOpenDialog", Vector3 {0.0f, -300.0f, 0.0f}));
        dialog->Open();
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        // CanShowAd belongs to the class and looks at the state of the whole game, so the dialog
        // blocks an ad although the two are not related in the scene.
        EXPECT_FALSE(Cobblecart::LevelAdPlacement::CanShowAd()) << "a dialog is open";
        ZizavEngine::GameObject* screen = NewObject("TestAdScreen", Vector3 {0.0f, -300.0f, 0.0f});
        // The label's object is a child with the manifest's name, made before the placement is
        // added to the screen. The placement has to find it by itself: no reference is passed, and
        // the check on levelNameLabel below confirms that it did.
        ZizavEngine::GameObject* name = NewObject(Manifest::LevelAds::LevelNameChild, Vector3 {0.0f, -300.0f, 0.0f}, screen->get_transform());
        label = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(name);
        ad = Cobblecart::AddComponentTo<Cobblecart::LevelAdPlacement>(screen);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    // The placement asked to be shown as its screen started and could not be, so the request is
    // kept in showPending until a later chance.
    EXPECT_TRUE(ad->showPending);
    EXPECT_EQ(label, ad->levelNameLabel);
    EXPECT_EQ(Utf8(Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->GetCurrentLevelName()), Utf8(label->get_text()));
    // Available while the dialog is open: still nothing.
    ASSERT_TRUE(s_Harness->Step([&] { service.ReportState(Cobblecart::AdPlacements::kFramed, Cobblecart::kAdReady); }));
    EXPECT_TRUE(service.shown.empty());
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Close(); }));
    // Closing the dialog does not by itself show the waiting ad. The placement tries again when
    // its own ad is reported ready or when the game state changes, and the next step sends these
    // one after the other to tell them apart.
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(Cobblecart::LevelAdPlacement::CanShowAd()) << "outside a level, with no dialog open";
        // Another placement's ad becoming available changes nothing.
        service.ReportState(Cobblecart::AdPlacements::kP1, Cobblecart::kAdReady);
        EXPECT_TRUE(service.shown.empty());
        EXPECT_TRUE(ad->showPending);
        // The next game state change shows it.
        Cobblecart::TypedEvent<Cobblecart::GameStateChangedEvent>::Send(Cobblecart::GameStateChangedEvent {1, 0});
    }));
    // No frame runs between the event and this check, so the placement has to react within the
    // event itself. The ready report that came while the dialog was open is still remembered by
    // the service, which is why no new one is needed here.
    EXPECT_FALSE(ad->showPending);
    ASSERT_EQ(1u, service.shown.size());
    EXPECT_EQ(Cobblecart::AdPlacements::kFramed, service.shown[0]);
    // Gone, the screen hides its ad and hears no later report.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(ad->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // Destroying the screen has to reach the service as a change of the placement's state, and not
    // just drop the object that asked for the ad.
    EXPECT_EQ(4, service.Find(Cobblecart::AdPlacements::kFramed)->state);
    ASSERT_TRUE(s_Harness->Step([&] {
        service.ReportState(Cobblecart::AdPlacements::kFramed, Cobblecart::kAdReady);
        // The count stays at one after another ready report. A placement still subscribed after
        // its destruction would show the ad again and make it two.
        EXPECT_EQ(1u, service.shown.size());
        Cobblecart::LevelAdPlacement::SetPlacementRect(0.1f, 0.2f, 0.3f, 0.4f);
        EXPECT_FLOAT_EQ(0.3f, Cobblecart::LevelAdPlacement::get_PlacementRect().width);
        ZizavEngine::Object::Destroy(dialog->get_gameObject());
        // A screen gone while the service was down leaves no handler behind either.
        Cobblecart::AdPlacements::set_Service(nullptr);
        // This placement starts with no service installed, so it has nothing to ask and its
        // request stays pending. The service is installed again after the object is gone, and then
        // both a ready report and a state change are sent, the two events that make a living
        // placement try again.
        ad = Cobblecart::AddComponentTo<Cobblecart::LevelAdPlacement>(NewObject("TestAdScreenOffline", Vector3 {0.0f, -300.0f, 0.0f}));
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(ad->showPending);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(ad->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::AdPlacements::set_Service(&service);
        service.ReportState(Cobblecart::AdPlacements::kFramed, Cobblecart::kAdReady);
        Cobblecart::TypedEvent<Cobblecart::GameStateChangedEvent>::Send(Cobblecart::GameStateChangedEvent {1, 0});
        EXPECT_EQ(1u, service.shown.size());
    }));
}

// The local ads service stands in for the cloud's while a test runs; installed in a step.
struct InstalledAds
{
    Cobblecart::LocalAdsService service;
    // The destructor's body runs before the service member is destroyed, so the game lets go of
    // the service while it still exists, on early returns as well. The banner tests use this
    // struct; it does not touch the settings, which the framed ad tests save and restore with
    // structs of their own.
    ~InstalledAds() { Cobblecart::AdPlacements::set_Service(nullptr); }
};

// The level's pause dialog names the level and carries the framed ad: offline it waits; pausing
// shows the ad when no other dialog is open, another open dialog holds it back until the ad's next ready report,
// and leaving the pause hides it.
TEST_F(GameLevelExtrasStartup, PausingALevelShowsItsFramedAdUnlessAnotherDialogIsOpenAndLeavingThePauseHidesIt)
{
    Cobblecart::LevelManager* level = EnterLevel();
    ASSERT_NE(nullptr, level);
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    struct FramedAds
    {
        // Joins the service to its cleanup: leaving the test by any return uninstalls the service
        // first and then puts the setting back. The saved value is filled in later, in the step
        // that installs the service, because the first pause of this test runs without one.
        Cobblecart::LocalAdsService service;
        bool flag = false;
        ~FramedAds()
        {
            Cobblecart::AdPlacements::set_Service(nullptr);
            Cobblecart::GameConfig::get_Settings()->Flag1 = flag;
        }
    } installed;
    Cobblecart::LocalAdsService& service = installed.service;
    const std::string framed = Cobblecart::AdPlacements::kFramed;
    // Sends one game command and then runs three frames, in which the level changes state and its
    // dialog opens or closes. The result is false if either the step or the frames fail, so a
    // caller asserts one value.
    const auto command = [&](std::int32_t code) {
        return s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {code}); }) && s_Harness->Frames(3);
    };
    // Reports the framed ad ready and runs no frame after it. What the checks find right after a
    // report is therefore the work of the report's own handlers.
    const auto report = [&] { return s_Harness->Step([&] { service.ReportState(framed, Cobblecart::kAdReady); }); };
    // Offline there is no ads service: the pause shows nothing and waits.
    ASSERT_EQ(nullptr, Cobblecart::AdPlacements::get_Service());
    ASSERT_TRUE(command(Cobblecart::kCommandPause));
    ASSERT_EQ(Cobblecart::GameState::PausedWhileBuilding, level->get_GameState());
    // Looked up while the level is paused, because the search finds active objects and the pause
    // dialog that carries the placement is inactive outside a pause.
    auto* offline = plat::do2rur::As<Cobblecart::LevelAdPlacement>(ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<Cobblecart::LevelAdPlacement>()));
    ASSERT_NE(nullptr, offline);
    EXPECT_TRUE(offline->showPending);
    ASSERT_TRUE(command(Cobblecart::kCommandResume));
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([&] {
        // The service is installed after the level has already been through one pause without it,
        // so the placement has to work with a service that arrives late.
        Cobblecart::AdPlacements::set_Service(&service);
        installed.flag = Cobblecart::GameConfig::get_Settings()->Flag1;
        Cobblecart::GameConfig::get_Settings()->Flag1 = true;
    }));
    // Ready while building: a level shows no ad outside its pause.
    ASSERT_TRUE(report());
    // Nothing is shown, but the service keeps the ad as ready. The pause that follows can
    // therefore show it at once, without another report.
    EXPECT_TRUE(service.shown.empty());

    ASSERT_TRUE(command(Cobblecart::kCommandPause));
    ASSERT_EQ(Cobblecart::GameState::PausedWhileBuilding, level->get_GameState());
    auto* ad = plat::do2rur::As<Cobblecart::LevelAdPlacement>(ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<Cobblecart::LevelAdPlacement>()));
    ASSERT_NE(nullptr, ad);
    auto* pauseDialog = Cobblecart::GetComponentOf<Cobblecart::Dialog>(ad->get_gameObject());
    ASSERT_NE(nullptr, pauseDialog);
    EXPECT_TRUE(pauseDialog->get_IsOpen());
    // The pause dialog is itself an open dialog, and yet the ad shows. The rule that an open
    // dialog holds an ad back has to leave out the dialog that carries it; the count of one makes
    // sure that no other dialog takes part here.
    EXPECT_EQ(1, Cobblecart::GuiManager::get_OpenDialogCount()) << "the pause dialog alone";
    ASSERT_NE(nullptr, ad->levelNameLabel);
    EXPECT_EQ(Utf8(Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->GetCurrentLevelName()), Utf8(ad->levelNameLabel->get_text()));
    EXPECT_FALSE(ad->showPending);
    EXPECT_EQ((std::vector<std::string> {framed}), service.shown);
    EXPECT_EQ(Cobblecart::kAdShown, service.Find(framed)->state);

    ASSERT_TRUE(command(Cobblecart::kCommandResume));
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_FALSE(ad->get_gameObject()->get_activeInHierarchy());
    // Hiding uses the ad up: its state goes to unavailable, so the next pause needs a new ready
    // report before it could show anything. That report is sent just below, which leaves the other
    // dialog as the one thing holding the ad back.
    EXPECT_EQ(Cobblecart::kAdUnavailable, service.Find(framed)->state) << "hidden with the pause";

    // Another dialog open as the level pauses holds the ad back, also once it is ready again.
    ASSERT_TRUE(report());
    Cobblecart::Dialog* other = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // This dialog is opened before the pause and stays open through it, so two dialogs are
        // open while the level is paused.
        other = Cobblecart::AddComponentTo<Cobblecart::Dialog>(NewObject("TestOtherDialog", Vector3 {0.0f, -300.0f, 0.0f}));
        other->Open();
    }));
    ASSERT_TRUE(command(Cobblecart::kCommandPause));
    ASSERT_EQ(Cobblecart::GameState::PausedWhileBuilding, level->get_GameState());
    // The pointer from the pause before is used again: the level keeps its pause dialog and
    // activates it anew, so the placement is the same object and its request has been made a
    // second time.
    ASSERT_TRUE(ad->get_gameObject()->get_activeInHierarchy());
    EXPECT_TRUE(ad->showPending);
    ASSERT_TRUE(report());
    EXPECT_EQ(1u, service.shown.size());
    // Closed, the next ready report shows it.
    ASSERT_TRUE(s_Harness->Step([&] { other->Close(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // Closing the other dialog is not a trigger for the ad. The count is still one after a frame
    // and goes to two with the ready report that follows.
    EXPECT_EQ(1u, service.shown.size());
    ASSERT_TRUE(report());
    EXPECT_EQ(2u, service.shown.size());
    EXPECT_EQ(Cobblecart::kAdShown, service.Find(framed)->state);
    ASSERT_TRUE(command(Cobblecart::kCommandResume));
    ASSERT_EQ(Cobblecart::GameState::Building, level->get_GameState());
    EXPECT_EQ(Cobblecart::kAdUnavailable, service.Find(framed)->state);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(other->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// Paused in a run the level shows its framed ad as it does paused while building; running, it
// shows none.
TEST_F(GameLevelExtrasStartup, PausingALevelsRunShowsItsFramedAdAndTheRunItselfShowsNone)
{
    Cobblecart::LevelManager* level = EnterLevel();
    ASSERT_NE(nullptr, level);
    struct FramedAds
    {
        // The same cleanup as in the building test: the service is uninstalled before it is
        // destroyed, and the setting goes back to the value saved in the step below.
        Cobblecart::LocalAdsService service;
        bool flag = false;
        ~FramedAds()
        {
            Cobblecart::AdPlacements::set_Service(nullptr);
            Cobblecart::GameConfig::get_Settings()->Flag1 = flag;
        }
    } installed;
    Cobblecart::LocalAdsService& service = installed.service;
    const std::string framed = Cobblecart::AdPlacements::kFramed;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::AdPlacements::set_Service(&service);
        installed.flag = Cobblecart::GameConfig::get_Settings()->Flag1;
        Cobblecart::GameConfig::get_Settings()->Flag1 = true;
    }));
    ASSERT_TRUE(StartRun(level));
    ASSERT_EQ(Cobblecart::GameState::Running, level->get_GameState());
    ASSERT_TRUE(s_Harness->Step([&] {
        // The run itself blocks the ad, with no dialog needed. The ready report is still taken in
        // by the service, so the pause below shows the ad without a second one.
        EXPECT_FALSE(Cobblecart::LevelAdPlacement::CanShowAd()) << "running";
        service.ReportState(framed, Cobblecart::kAdReady);
    }));
    EXPECT_TRUE(service.shown.empty());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {Cobblecart::kCommandPause}); }));
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_EQ(Cobblecart::GameState::PausedWhileRunning, level->get_GameState());
    // Searched for after the pause has opened the dialog; before that the placement's object is
    // not active and the search would miss it.
    auto* ad = plat::do2rur::As<Cobblecart::LevelAdPlacement>(ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<Cobblecart::LevelAdPlacement>()));
    ASSERT_NE(nullptr, ad);
    EXPECT_FALSE(ad->showPending);
    EXPECT_EQ((std::vector<std::string> {framed}), service.shown);
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send(Cobblecart::GameCommandEvent {Cobblecart::kCommandResume}); }));
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_EQ(Cobblecart::kAdUnavailable, service.Find(framed)->state) << "hidden with the pause";
    // The level is shared with the later tests, so it goes back to building. EnterLevel waits for
    // that state when a later test takes the level.
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Building); }));
    ASSERT_TRUE(s_Harness->Frames(2));
}

// Three hand-made banners share one step of setup: one that reports impressions, one that does
// not, and one with a slot number that does not exist. All hide themselves at start. Pictures are
// then delivered through the service's content callback, and the first banner alone comes up,
// sized by its picture, with one impression however many pictures follow.
TEST_F(GameLevelExtrasStartup, AnAdBannerWaitsHiddenForItsSlotsPictureThenShowsItAtItsAspectWithOneImpression)
{
    ASSERT_TRUE(BackToMenu(*s_Harness));
    InstalledAds installed;
    Cobblecart::LocalAdsService& service = installed.service;
    Cobblecart::AdBanner* first = nullptr;
    Cobblecart::AdBanner* quiet = nullptr;
    Cobblecart::AdBanner* stray = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::AdPlacements::set_Service(&service);
        auto* atlas = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(S(Manifest::TiledPanels::AtlasPrefabPath), Cobblecart::TypeOfClass<ZizavEngine::GameObject>()));
        ZizavEngine::Material* shared = Cobblecart::GetComponentOf<Cobblecart::LocalizedTextTable>(atlas)->material;
        const auto banner = [&](const char* name, std::int32_t slot, bool track) {
            ZizavEngine::GameObject* object = NewObject(name, Vector3 {0.0f, -700.0f, 0.0f});
            auto* look = Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(object);
            // Each banner gets a material of its own, copied from the atlas's. A banner puts its
            // picture in as the material's main texture, so with the shared one the picture would
            // appear on everything drawn with the atlas.
            auto* material = plat::do2rur::New<ZizavEngine::Material>(shared->get_shader());
            material->CopyPropertiesFromMaterial(shared);
            look->set_sharedMaterial(material);
            auto* made = Cobblecart::AddComponentTo<Cobblecart::AdBanner>(object);
            made->slot = slot;
            made->display = look;
            made->trackImpression = track;
            return made;
        };
        first = banner("TestBannerFirst", 0, true);
        quiet = banner("TestBannerQuiet", 1, false);
        stray = banner("TestBannerStray", 2, true);
    }));
    // The banners start in these frames, subscribe to their slots and switch themselves off. The
    // subscription has to outlast that, since it is the loaded picture that brings the banner
    // back; so the handler check below passes while the object is inactive.
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(first->get_gameObject()->get_activeSelf()) << "hidden until its picture loads";
    EXPECT_FALSE(quiet->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(stray->get_gameObject()->get_activeSelf()) << "no such slot";
    EXPECT_TRUE(Cobblecart::AdPlacements::GetContentSlot(0)->HasLoadedHandlers());
    EXPECT_EQ(nullptr, Cobblecart::AdPlacements::GetContentSlot(2));

    const std::string picture = PngOfSize(200, 100);
    ASSERT_TRUE(s_Harness->Step([&] {
        for (int slot = 0; slot < 2; ++slot)
        {
            const Cobblecart::LocalAdsService::Placement* placement = service.Find(Cobblecart::AdPlacements::kContent[slot]);
            ASSERT_NE(nullptr, placement);
            // Hands the picture over in the way the service does when content arrives. The
            // callback answers whether it took the content, which for a readable PNG of a known
            // placement is true.
            EXPECT_TRUE(placement->onContent(Cobblecart::AdPlacements::kContent[slot], "image/png", picture));
        }
    }));
    EXPECT_TRUE(first->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(first->impressionSent);
    const Vector3 scale = first->get_transform()->get_localScale();
    // The width is the height times the picture's aspect: 200 by 100 pixels give 2, on the
    // object's own height of 1. Depth becomes 0, as the banner is flat.
    EXPECT_FLOAT_EQ(2.0f, scale.x);
    EXPECT_FLOAT_EQ(1.0f, scale.y);
    EXPECT_FLOAT_EQ(0.0f, scale.z);
    auto* shownMaterial = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(first->get_gameObject())->get_sharedMaterial();
    EXPECT_EQ(Cobblecart::AdPlacements::Content(0), shownMaterial->get_mainTexture());
    ASSERT_EQ(1u, service.events.size());
    EXPECT_EQ(Cobblecart::AdPlacements::kContent[0], service.events[0].first);
    EXPECT_EQ(0, service.events[0].second);
    // This banner's slot got its picture as well, so trackImpression is what separates it from the
    // first one.
    EXPECT_FALSE(quiet->get_gameObject()->get_activeSelf()) << "a banner that reports no impression stays hidden";

    // A second picture: no second impression.
    ASSERT_TRUE(s_Harness->Step([&] { service.Find(Cobblecart::AdPlacements::kContent[0])->onContent(Cobblecart::AdPlacements::kContent[0], "image/png", picture); }));
    // Once impressionSent is set, another picture for the same slot is loaded without a new event.
    EXPECT_EQ(1u, service.events.size());
    // A tap on the shown banner reports a click; the hidden one's does not.
    ASSERT_TRUE(s_Harness->Step([&] {
        // Both taps are delivered by a direct call, so the banner's own state has to decide. The
        // first is shown and reports its slot's placement; the second is hidden and has to stay
        // silent.
        first->HandleBannerClick();
        quiet->HandleBannerClick();
    }));
    ASSERT_EQ(1u, service.clicks.size());
    EXPECT_EQ(Cobblecart::AdPlacements::kContent[0], service.clicks[0]);
    ASSERT_TRUE(s_Harness->Step([&] {
        for (Cobblecart::AdBanner* banner : {first, quiet, stray})
            ZizavEngine::Object::Destroy(banner->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // The first banner was the one subscriber of slot 0, so a slot without handlers shows that
    // destroying a banner removes its subscription. A handler left behind would be called on a
    // destroyed object at the next picture.
    EXPECT_FALSE(Cobblecart::AdPlacements::GetContentSlot(0)->HasLoadedHandlers()) << "gone, it is unsubscribed";
}

// The episode selection carries the first content slot's banner in its free lower right: hidden
// while the slot has no picture; once the ads service delivers one it shows at the picture's
// aspect, clear of the screen's buttons and inside the view, reports one impression, and a
// finger's tap on it reports a click.
TEST_F(GameLevelExtrasStartup, TheEpisodeSelectionsAdBannerShowsTheSlotsPictureClearOfTheButtonsAndTakesATap)
{
    namespace Banner = Manifest::MenuAdBanner;
    ASSERT_TRUE(BackToMenu(*s_Harness));
    InstalledAds installed;
    Cobblecart::LocalAdsService& service = installed.service;
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::AdPlacements::set_Service(&service); }));
    // The service is installed before the scene is loaded, so it is already there when the scene's
    // banner starts.
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Manifest::Menus::kEpisodeSelectScene));
    ASSERT_TRUE(s_Harness->Frames(5));
    // The banner has switched itself off by now, so the lookup has to reach an inactive root
    // object. A search among active objects would find nothing.
    GameObject* placed = FindRoot(Banner::kObject);
    ASSERT_NE(nullptr, placed);
    auto* banner = ScriptOn<Cobblecart::AdBanner>(placed);
    ASSERT_NE(nullptr, banner);
    EXPECT_EQ(Banner::kSlot, banner->slot);
    EXPECT_FALSE(banner->get_gameObject()->get_activeSelf()) << "hidden until its picture loads";
    EXPECT_TRUE(Cobblecart::AdPlacements::GetContentSlot(Banner::kSlot)->HasLoadedHandlers());
    EXPECT_TRUE(service.events.empty());

    const std::string picture = PngOfSize(320, 100);
    ASSERT_TRUE(s_Harness->Step([&] {
        const Cobblecart::LocalAdsService::Placement* placement = service.Find(Cobblecart::AdPlacements::kContent[Banner::kSlot]);
        ASSERT_NE(nullptr, placement);
        EXPECT_TRUE(placement->onContent(Cobblecart::AdPlacements::kContent[Banner::kSlot], "image/png", picture));
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(banner->get_gameObject()->get_activeInHierarchy());
    const Vector3 scale = banner->get_transform()->get_localScale();
    // The scene gives the banner its height, and the picture's aspect of 320 to 100 makes the
    // width 3.2 times that height.
    EXPECT_FLOAT_EQ(Banner::kHeight * 3.2f, scale.x);
    EXPECT_FLOAT_EQ(Banner::kHeight, scale.y);
    EXPECT_FLOAT_EQ(0.0f, scale.z);
    auto* look = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(banner->get_gameObject());
    ASSERT_NE(nullptr, look);
    EXPECT_EQ(Cobblecart::AdPlacements::Content(Banner::kSlot), look->get_sharedMaterial()->get_mainTexture());
    ASSERT_EQ(1u, service.events.size());
    EXPECT_EQ(Cobblecart::AdPlacements::kContent[Banner::kSlot], service.events[0].first);
    EXPECT_EQ(0, service.events[0].second);

    // Clear of every tap area of the screen, and whole inside the view.
    ZizavEngine::Camera* camera = ZizavEngine::Camera::get_main();
    ASSERT_NE(nullptr, camera);
    ASSERT_TRUE(s_Harness->Step([&] {
        const ZizavEngine::Bounds shown = look->get_bounds();
        // Goes through the colliders in the scene, as they are the areas a finger can hit. The
        // banner's own collider is left out, since it overlaps itself, and so are inactive
        // objects.
        plat::do2rur::Array<ZizavEngine::Object*>* areas = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::Collider>());
        int buttons = 0;
        for (std::int32_t i = 0; areas != nullptr && i < areas->Length(); ++i)
        {
            auto* area = plat::do2rur::As<ZizavEngine::Collider>((*areas)[i]);
            if (!IsAlive(area) || area->get_gameObject() == banner->get_gameObject() || !area->get_gameObject()->get_activeInHierarchy())
                continue;
            ++buttons;
            const ZizavEngine::Bounds b = area->get_bounds();
            // Two boxes are apart when their centres are at least the sum of their half sizes away
            // from each other on either axis. With half widths of 1.6 and 0.5, centres 2.5 apart
            // in x do not overlap, whatever their heights. Depth is left out because the screen is
            // looked at along z.
            const bool apart = std::fabs(shown.m_Center.x - b.m_Center.x) >= shown.m_Extents.x + b.m_Extents.x || std::fabs(shown.m_Center.y - b.m_Center.y) >= shown.m_Extents.y + b.m_Extents.y;
            EXPECT_TRUE(apart) << "the banner over " << Text(area->get_gameObject()->get_name());
        }
        // Without this count the loop could pass by finding no other tap area at all.
        EXPECT_GE(buttons, 2) << "the back button and the episode's card";
        // Viewport coordinates run from 0 to 1 across the view on both axes, so the lowest and the
        // highest corner together show that the whole banner is inside.
        const Vector3 low = camera->WorldToViewportPoint(shown.get_min());
        const Vector3 high = camera->WorldToViewportPoint(shown.get_max());
        EXPECT_GE(low.x, 0.0f);
        EXPECT_LE(high.x, 1.0f);
        EXPECT_GE(low.y, 0.0f);
        EXPECT_LE(high.y, 1.0f);
    }));

    // A second picture: no second impression. A finger's tap on the banner reports a click.
    ASSERT_TRUE(s_Harness->Step([&] { service.Find(Cobblecart::AdPlacements::kContent[Banner::kSlot])->onContent(Cobblecart::AdPlacements::kContent[Banner::kSlot], "image/png", picture); }));
    EXPECT_EQ(1u, service.events.size());
    const plat::ui::View* view = shell::GameView();
    ASSERT_NE(nullptr, view);
    const Vector3 screen = camera->WorldToScreenPoint(banner->get_transform()->get_position());
    // Screen points count pixels from the bottom left, while touches are given in the view's
    // points from the top left. Each coordinate is therefore divided by the screen's size, y is
    // flipped, and the result is scaled to the view. On a screen of 960 by 640 pixels with a view
    // of 480 by 320 points, pixel (720, 160) becomes point (360, 240).
    const plat::ui::Point at {screen.x / static_cast<float>(ZizavEngine::Screen::get_width()) * view->Bounds().size.width,
        (1.0 - screen.y / static_cast<float>(ZizavEngine::Screen::get_height())) * view->Bounds().size.height};
    // A tap is one finger going down and up at the same place. Frames run between the two touches
    // so that the game sees the press and the release in different frames.
    ASSERT_TRUE(s_Harness->Touches({{1, plat::ui::kTouchPhaseBegan, at}}) && s_Harness->Frames(2) && s_Harness->Touches({{1, plat::ui::kTouchPhaseEnded, at}}) && s_Harness->Frames(2));
    ASSERT_EQ(1u, service.clicks.size());
    EXPECT_EQ(Cobblecart::AdPlacements::kContent[Banner::kSlot], service.clicks[0]);
    ASSERT_TRUE(BackToMenu(*s_Harness));
    // The scene change destroyed the banner, and with it the slot's last handler.
    EXPECT_FALSE(Cobblecart::AdPlacements::GetContentSlot(Banner::kSlot)->HasLoadedHandlers()) << "gone with its screen, it is unsubscribed";
}

// Covers banners that lack something they need: no display set, a display without a renderer, and
// a slot number with no slot behind it. A picture is delivered to slot 0, and still none of them
// may come up, report an impression or report a click.
TEST_F(GameLevelExtrasStartup, AnAdBannerWithoutARendererOrBannerSlotStaysHiddenAndReportsNothing)
{
    ASSERT_TRUE(BackToMenu(*s_Harness));
    InstalledAds installed;
    Cobblecart::LocalAdsService& service = installed.service;
    Cobblecart::AdBanner* unset = nullptr;
    Cobblecart::AdBanner* bare = nullptr;
    Cobblecart::AdBanner* stray = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::AdPlacements::set_Service(&service);
        // One with no display at all, one whose display carries no renderer.
        ZizavEngine::GameObject* first = NewObject("TestBannerUnset", Vector3 {0.0f, -700.0f, 0.0f});
        unset = Cobblecart::AddComponentTo<Cobblecart::AdBanner>(first);
        ZizavEngine::GameObject* second = NewObject("TestBannerBare", Vector3 {0.0f, -700.0f, 0.0f});
        bare = Cobblecart::AddComponentTo<Cobblecart::AdBanner>(second);
        // The display is set here, but it is a plain transform on an object without a renderer, so
        // there is nothing that could carry the picture.
        bare->display = second->get_transform();
        ZizavEngine::GameObject* third = NewObject("TestBannerStray", Vector3 {0.0f, -700.0f, 0.0f});
        stray = Cobblecart::AddComponentTo<Cobblecart::AdBanner>(third);
        stray->slot = 2;
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        const Cobblecart::LocalAdsService::Placement* placement = service.Find(Cobblecart::AdPlacements::kContent[0]);
        ASSERT_NE(nullptr, placement);
        EXPECT_TRUE(placement->onContent(Cobblecart::AdPlacements::kContent[0], "image/png", PngOfSize(200, 100)));
    }));
    for (Cobblecart::AdBanner* banner : {unset, bare})
    {
        // With a picture loaded and nothing to draw it on, showing the banner would leave an empty
        // object and count an impression that was not seen.
        EXPECT_FALSE(banner->get_gameObject()->get_activeSelf());
        EXPECT_FALSE(banner->impressionSent);
    }
    EXPECT_TRUE(service.events.empty());
    // Shown by someone else, a banner of no banner slot still reports no click on another placement.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The banner is activated by hand so that the click is not turned away for being hidden.
        // What stops it then is the slot lookup, which gives null for slot 2.
        stray->get_gameObject()->SetActive(true);
        stray->HandleBannerClick();
    }));
    EXPECT_TRUE(service.clicks.empty());
    ASSERT_TRUE(s_Harness->Step([&] {
        for (Cobblecart::AdBanner* banner : {unset, bare, stray})
            ZizavEngine::Object::Destroy(banner->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// The button and the panel are separate objects linked by the panel field alone, so the button
// works without being the panel's child. After a real close, the field is cleared to check what a
// press without a panel does.
TEST_F(GameLevelExtrasStartup, AClosePanelButtonClosesItsPanelAtOnce)
{
    Cobblecart::LevelManager* level = EnterLevel();
    ASSERT_NE(nullptr, level);
    Cobblecart::Dialog* panel = nullptr;
    Cobblecart::ClosePanelButton* button = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* object = NewObject("TestPanel", Vector3 {0.0f, -300.0f, 0.0f});
        panel = Cobblecart::AddComponentTo<Cobblecart::Dialog>(object);
        button = Cobblecart::AddComponentTo<Cobblecart::ClosePanelButton>(NewObject("TestCloseButton", Vector3 {0.0f, -300.0f, 0.0f}));
        button->panel = panel;
        panel->Open();
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(panel->get_IsOpen());
    ASSERT_TRUE(s_Harness->Step([&] { button->OnPressed(); }));
    // Checked right after the press with no frame in between: the dialog is closed and its object
    // inactive as soon as OnPressed returns, without a closing animation to wait for.
    EXPECT_FALSE(panel->get_IsOpen());
    EXPECT_FALSE(panel->get_gameObject()->get_activeSelf());
    // Without a panel the press is a null reference.
    ASSERT_TRUE(s_Harness->Step([&] {
        button->panel = nullptr;
        EXPECT_NE(nullptr, Raised<System::NullReferenceException>([&] { button->OnPressed(); }));
        ZizavEngine::Object::Destroy(button->get_gameObject());
        ZizavEngine::Object::Destroy(panel->get_gameObject());
    }));
}

// Two components share one effect prefab: one lists a code twice and another code once, the other
// lists none. Codes are sent through ScreenInput, and the sound manager's count before and after a
// send tells how often a component reacted, which the particles alone could not show.
TEST_F(GameLevelExtrasStartup, APurchasedItemOfATriggerCodeBurstsWhereTheComponentStandsWithItsSound)
{
    Cobblecart::LevelManager* level = EnterLevel();
    ASSERT_NE(nullptr, level);
    ASSERT_NE(nullptr, Cobblecart::SoundLibrary::Shared());
    Cobblecart::InputParticleBurst* burst = nullptr;
    Cobblecart::InputParticleBurst* silent = nullptr;
    Cobblecart::GameSoundManager* sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
    ASSERT_NE(nullptr, sounds);
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_NE(nullptr, Cobblecart::SoundLibrary::Shared()->GetSound(Cobblecart::SoundLibrary::kBurstSound)) << "the data set's burst sound";
        ZizavEngine::GameObject* effect = NewObject("TestBurstEffect", Vector3 {0.0f, -400.0f, 0.0f});
        // The effect stands at y -400, far from both components, so the position check further
        // down can tell the component's place from the prefab's.
        Cobblecart::AddComponentTo<ZizavEngine::ParticleSystem>(effect);
        burst = Cobblecart::AddComponentTo<Cobblecart::InputParticleBurst>(NewObject("TestBurst", Vector3 {3.0f, 4.0f, 1.0f}));
        burst->effectPrefab = effect;
        // A code listed twice bursts once per delivery.
        burst->triggerCodes = plat::do2rur::NewArray<std::int32_t>(3);
        (*burst->triggerCodes)[0] = 7;
        (*burst->triggerCodes)[1] = 7;
        (*burst->triggerCodes)[2] = 9;
        silent = Cobblecart::AddComponentTo<Cobblecart::InputParticleBurst>(NewObject("TestSilentBurst", Vector3 {-3.0f, 4.0f, 1.0f}));
        silent->effectPrefab = effect;
        silent->triggerCodes = plat::do2rur::NewArray<std::int32_t>(0);
    }));
    // The copies of the effect are made in these frames, after the fields were filled in during
    // the step that added the components.
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_NE(nullptr, burst->effect);
    ASSERT_NE(nullptr, silent->effect);
    EXPECT_NE(burst->effect->get_gameObject(), burst->effectPrefab) << "the effect is a copy made at start";
    EXPECT_FALSE(burst->effect->get_isPlaying());

    int before = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        before = sounds->GetSoundCount();
        Cobblecart::ScreenInput::Send(5);
    }));
    EXPECT_FALSE(burst->effect->get_isPlaying()) << "a code that is not listed";
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_EQ(before, sounds->GetSoundCount());
        Cobblecart::ScreenInput::Send(7);
        // The count is compared inside the same step as the send, so it holds exactly what this
        // delivery caused: one sound for code 7, although the list has it in two entries.
        EXPECT_EQ(before + 1, sounds->GetSoundCount()) << "one sound for a code listed twice";
    }));
    EXPECT_TRUE(burst->effect->get_isPlaying());
    EXPECT_FALSE(silent->effect->get_isPlaying()) << "no trigger codes never burst";
    // The copy plays at the component's point (3, 4, 1) and not where the prefab stands.
    const Vector3 at = burst->effect->get_transform()->get_position();
    EXPECT_FLOAT_EQ(3.0f, at.x);
    EXPECT_FLOAT_EQ(4.0f, at.y);
    EXPECT_FLOAT_EQ(1.0f, at.z);

    // Destroyed, it takes its copy of the effect with it and hears no later delivery.
    ZizavEngine::ParticleSystem* effect = burst->effect;
    // The copy hangs under the component's object, and that is what takes it along when the object
    // is destroyed. The pointer is kept in a local because the component it was read from is about
    // to go.
    EXPECT_EQ(burst->get_transform(), effect->get_transform()->get_parent());
    ASSERT_TRUE(s_Harness->Step([&] {
        effect->Stop(true, 0);
        ZizavEngine::Object::Destroy(burst->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(IsAlive(effect));
    EXPECT_TRUE(IsAlive(silent->effect));
    ASSERT_TRUE(s_Harness->Step([&] {
        before = sounds->GetSoundCount();
        // Code 9 was listed by the destroyed component, and the one still alive lists none. A
        // sound here could come from nothing but a subscription left behind.
        Cobblecart::ScreenInput::Send(9);
        EXPECT_EQ(before, sounds->GetSoundCount());
    }));
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(silent->get_gameObject()); }));
}

// Drives a hand-made machine at set speeds and watches the rider's phases: waiting while the level
// is built, measuring once the run starts, and no phase at all after it is blown off. Then it
// follows the loose rider, which keeps its body's turn in the world, can be hidden and shown, and
// removes itself after 1.2 seconds.
TEST_F(GameLevelExtrasStartup, ARiderStaysOnAMachineAtNinetenthsOfItsLimitAndIsBlownOffAboveIt)
{
    Cobblecart::LevelManager* level = EnterLevel();
    ASSERT_NE(nullptr, level);
    Cobblecart::LevelFlowManager* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
    ASSERT_NE(nullptr, flow);
    ASSERT_EQ(Cobblecart::kFlowPlaying, flow->get_State());
    // The rider takes its prefabs in this group's episodes, so the test depends on the level being
    // played in one. In another place the mount would get no rider and the checks below would not
    // apply.
    ASSERT_EQ(std::string(Manifest::Riders::RiderPlaceA), Utf8(flow->GetEpisodeName())) << "the level plays in the rider's group";

    ZizavEngine::GameObject* prefab = nullptr;
    ZizavEngine::GameObject* machine = nullptr;
    Cobblecart::FlyOffRider* rider = nullptr;
    Cobblecart::FlyOffRider* empty = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        prefab = MakeRiderPrefab("TestRiderPrefab", Vector3 {0.25f, 0.5f, 0.0f});
        prefab->SetActive(false);
        machine = NewObject("TestMachine", Vector3 {0.0f, -200.0f, 0.0f});
        // At the machine's own point: turning the machine does not move it.
        ZizavEngine::GameObject* mount = NewObject("TestMount", Vector3 {0.0f, -200.0f, 0.0f}, machine->get_transform());
        rider = Cobblecart::AddComponentTo<Cobblecart::FlyOffRider>(mount);
        rider->riderPrefabs = ListOf(prefab);
        // Without prefabs a rider's holder removes itself.
        empty = Cobblecart::AddComponentTo<Cobblecart::FlyOffRider>(NewObject("TestEmptyMount", Vector3 {0.0f, -200.0f, 0.0f}, machine->get_transform()));
        empty->riderPrefabs = ListOf(nullptr);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(IsAlive(empty));
    ASSERT_TRUE(IsAlive(rider));
    ASSERT_NE(nullptr, rider->rider);
    EXPECT_EQ(rider->get_transform(), rider->rider->get_transform()->get_parent());
    // The prefab's own position becomes the offset from the mount: a prefab at (0.25, 0.5) puts
    // the rider there relative to the mount, although the mount itself stands at y -200.
    const Vector3 local = rider->rider->get_transform()->get_localPosition();
    EXPECT_FLOAT_EQ(0.25f, local.x) << "at the prefab's own position";
    EXPECT_FLOAT_EQ(0.5f, local.y);
    EXPECT_EQ(Cobblecart::FlyOffRider::kPhaseWaiting, rider->get_Phase());

    // Building, nothing is measured.
    ASSERT_TRUE(MoveFor(machine, 5.0f, 5));
    // The machine moved at 5 units a second, several times the speed that blows the rider off
    // later in this test, and the phase did not change.
    EXPECT_EQ(Cobblecart::FlyOffRider::kPhaseWaiting, rider->get_Phase());
    ASSERT_TRUE(StartRun(level));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(Cobblecart::FlyOffRider::kPhaseMeasuring, rider->get_Phase());

    // Half a second at 0.9 units a second, 0.015 a frame, without losing the rider. Together with
    // the 1.1 below this sets the limit between those two speeds.
    ASSERT_TRUE(MoveFor(machine, 0.9f, 30));
    EXPECT_TRUE(rider->get_HasPhase());
    EXPECT_EQ(Cobblecart::FlyOffRider::kPhaseMeasuring, rider->get_Phase());
    EXPECT_EQ(machine->get_transform(), rider->get_transform()->get_parent());

    // Turned on the machine, the rider's body keeps its world turn once blown off.
    ZizavEngine::Quaternion bodyTurn {};
    ASSERT_TRUE(s_Harness->Step([&] {
        // The mount and the body turn with the machine, so the body's world rotation is read after
        // the turn and kept for the comparison once the rider is loose.
        machine->get_transform()->set_rotation(ZizavEngine::QuaternionMath::Euler(0.0f, 0.0f, 30.0f));
        bodyTurn = rider->rider->get_transform()->Find(S(Manifest::Riders::RiderInnerName))->get_rotation();
    }));
    // Two frames above the limit are enough, as this rider judges its speed frame by frame; the
    // timed rider further down needs more.
    ASSERT_TRUE(MoveFor(machine, 1.1f, 2));
    EXPECT_FALSE(rider->get_HasPhase()) << "blown off";
    EXPECT_EQ(nullptr, rider->get_transform()->get_parent());
    // The holder goes back to no rotation while the body keeps its turn of 30 degrees. The turn is
    // moved from the holder to the body, so the rider does not visibly jump as it comes loose.
    EXPECT_TRUE(ZizavEngine::QuaternionMath::op_Equality(ZizavEngine::QuaternionMath::get_identity(), rider->get_transform()->get_localRotation()));
    EXPECT_TRUE(ZizavEngine::QuaternionMath::op_Equality(bodyTurn, rider->rider->get_transform()->Find(S(Manifest::Riders::RiderInnerName))->get_rotation()));

    // Hidden and shown, every renderer of the rider follows.
    auto* body = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(rider->rider->get_transform()->GetChild(0)->get_gameObject());
    ASSERT_TRUE(s_Harness->Step([&] { rider->SetRiderVisible(false); }));
    EXPECT_FALSE(body->get_enabled());
    ASSERT_TRUE(s_Harness->Step([&] { rider->SetRiderVisible(true); }));
    EXPECT_TRUE(body->get_enabled());

    // Gone 1.2 s later, not before.
    ASSERT_TRUE(s_Harness->Frames(60));
    // 60 frames are one second, which is before the 1.2 seconds are over. The 20 frames after this
    // make it about 1.33 seconds, past the 72 frames that 1.2 seconds take.
    EXPECT_TRUE(IsAlive(rider));
    ASSERT_TRUE(s_Harness->Frames(20));
    EXPECT_FALSE(IsAlive(rider));
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(machine);
        ZizavEngine::Object::Destroy(prefab);
    }));
}

// The episode's machine as the level builds it: its core's rider holder carries the data set's
// bird, which waits while building and is blown off, upright, once the running core moves too fast;
// the holder is gone 1.2 s later.
TEST_F(GameLevelExtrasStartup, TheEpisodesCoreCarriesABirdThatIsBlownOffOnceTheRunningMachineIsTooFast)
{
    Cobblecart::LevelManager* level = EnterLevel();
    ASSERT_NE(nullptr, level);
    // Searches the level's machine for the core and gives back the rider on the core's mount, or
    // null when the machine, the mount or the component is not there. The core is handed out
    // separately, so that the test can tell a machine without a core from a core without a rider,
    // and can move the core later.
    const auto findRider = [&](ZizavEngine::GameObject*& core) {
        Cobblecart::FlyOffRider* found = nullptr;
        Cobblecart::ContraptionController* machine = level->get_Contraption();
        for (std::int32_t i = 0; machine != nullptr && i < machine->GetPartCount(); ++i)
            if (Cobblecart::BasePart* part = machine->GetPart(i); part != nullptr && part->partType == Manifest::PartTypes::kCore)
            {
                core = part->get_gameObject();
                if (ZizavEngine::Transform* mount = part->get_transform()->Find(S(Manifest::Riders::kRiderMount)))
                    found = Cobblecart::GetComponentOf<Cobblecart::FlyOffRider>(mount->get_gameObject());
            }
        return found;
    };
    ZizavEngine::GameObject* core = nullptr;
    Cobblecart::FlyOffRider* rider = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { rider = findRider(core); }));
    ASSERT_NE(nullptr, core) << "the level's machine has its core";
    ASSERT_NE(nullptr, rider);
    ASSERT_NE(nullptr, rider->rider) << "the bird is placed in the episode";
    EXPECT_EQ(rider->get_transform(), rider->rider->get_transform()->get_parent());
    ZizavEngine::Transform* body = rider->rider->get_transform()->Find(S(Manifest::Riders::RiderInnerName));
    ASSERT_NE(nullptr, body);
    auto* look = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(body->get_gameObject());
    ASSERT_NE(nullptr, look);
    EXPECT_NE(nullptr, look->get_sprite()) << "a drawn bird";
    EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::Animation>(rider->rider));
    EXPECT_EQ(Cobblecart::FlyOffRider::kPhaseWaiting, rider->get_Phase());

    ASSERT_TRUE(StartRun(level));
    // Looked up again once the run has started, so that core and rider are taken from the machine
    // as it is while running and not from pointers read while building.
    ASSERT_TRUE(s_Harness->Step([&] { rider = findRider(core); }));
    ASSERT_NE(nullptr, rider);
    // Four units a second is well over the limit found in the test of the hand-made machine. The
    // core is moved directly, so the result does not depend on how the level's machine would
    // drive.
    ASSERT_TRUE(MoveFor(core, 4.0f, 4));
    EXPECT_FALSE(rider->get_HasPhase()) << "blown off";
    EXPECT_EQ(nullptr, rider->get_transform()->get_parent());
    // 80 frames are about 1.33 seconds, which covers the 1.2 seconds until the holder removes
    // itself.
    ASSERT_TRUE(s_Harness->Frames(80));
    EXPECT_FALSE(IsAlive(rider));
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Building); }));
    ASSERT_TRUE(s_Harness->Frames(2));
}

// Compares two timed riders on one machine, one made while building and one made during the run.
// Both pick up a rider already placed under them, but just the later one measures, so at the same
// speed one is blown off and the other stays.
TEST_F(GameLevelExtrasStartup, TheTimedRiderMeasuresOnlyWhenMadeInTheRunAndKeepsAPlacedRiderInAnyPlace)
{
    Cobblecart::LevelManager* level = EnterLevel();
    ASSERT_NE(nullptr, level);
    ZizavEngine::GameObject* prefab = nullptr;
    ZizavEngine::GameObject* machine = nullptr;
    Cobblecart::FlyOffRiderTimed* early = nullptr;
    Cobblecart::FlyOffRiderTimed* elsewhere = nullptr;
    // Set outright, because the early rider has to be made while the level is building for the
    // difference between the two to show.
    ASSERT_TRUE(s_Harness->Step([&] { level->SetGameState(Cobblecart::GameState::Building); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        prefab = MakeRiderPrefab("TestTimedRiderPrefab", Vector3 {0.0f, 0.0f, 0.0f});
        prefab->SetActive(false);
        machine = NewObject("TestTimedMachine", Vector3 {0.0f, -200.0f, 0.0f});
        // Made while building: its coroutine never starts.
        early = Cobblecart::AddComponentTo<Cobblecart::FlyOffRiderTimed>(NewObject("TestEarlyMount", Vector3 {0.0f, -200.0f, 0.0f}, machine->get_transform()));
        MakeRiderPrefab("TestPlacedRider", Vector3 {0.0f, -200.0f, 0.0f})->get_transform()->set_parent(early->get_transform());
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_NE(nullptr, early->rider);
    ASSERT_TRUE(StartRun(level));
    ASSERT_TRUE(s_Harness->Step([&] {
        // Made in the run in the other group's place: its prefab is not used, the rider placed as
        // its child is.
        elsewhere = Cobblecart::AddComponentTo<Cobblecart::FlyOffRiderTimed>(NewObject("TestLateMount", Vector3 {0.0f, -200.0f, 0.0f}, machine->get_transform()));
        MakeRiderPrefab("TestPlacedRider", Vector3 {0.0f, -200.0f, 0.0f})->get_transform()->set_parent(elsewhere->get_transform());
        // The list holds a prefab although a rider is already placed, so the checks on the name
        // and on the single child show that the placed one was kept and no copy was added beside
        // it.
        elsewhere->riderPrefabs = ListOf(prefab);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_NE(nullptr, elsewhere->rider);
    EXPECT_EQ("TestPlacedRider", Utf8(elsewhere->rider->get_name()));
    EXPECT_EQ(1, elsewhere->get_transform()->get_childCount());
    // The timed rider starts to measure a little after it was made, so a few more frames run
    // before its state is read. The early one has had more time than that and still does not
    // measure.
    ASSERT_TRUE(s_Harness->Frames(8));
    EXPECT_TRUE(elsewhere->get_Measuring());
    EXPECT_FALSE(early->get_Measuring());

    ASSERT_TRUE(MoveFor(machine, 0.9f, 30));
    EXPECT_EQ(machine->get_transform(), elsewhere->get_transform()->get_parent());
    // Within two intervals one measures at the new speed alone.
    ASSERT_TRUE(MoveFor(machine, 1.1f, 14));
    EXPECT_EQ(nullptr, elsewhere->get_transform()->get_parent()) << "blown off at its next measurement";
    EXPECT_EQ(machine->get_transform(), early->get_transform()->get_parent()) << "the early rider never measures";
    ASSERT_TRUE(s_Harness->Frames(80));
    EXPECT_FALSE(IsAlive(elsewhere));
    EXPECT_TRUE(IsAlive(early));
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(machine);
        ZizavEngine::Object::Destroy(prefab);
    }));
}

// Sets up a manager with an indicator prefab and three targets: one just above the view, one far
// away and one just inside. It checks where the indicators stand, which picture they carry, how
// the arrow turns and how much of the distance ring is drawn. Then the targets move in and out of
// view and finally end, each in a different way.
TEST_F(GameLevelExtrasStartup, EachTrackedObjectOutOfViewGetsAnIndicatorAtTheFrameEdgeWithItsPictureArrowAndRing)
{
    Cobblecart::LevelManager* level = EnterLevel();
    ASSERT_NE(nullptr, level);
    ZizavEngine::Camera* camera = nullptr;
    Cobblecart::OffscreenIndicatorManager* manager = nullptr;
    Cobblecart::IndicatorTarget* above = nullptr;
    Cobblecart::IndicatorTarget* far = nullptr;
    Cobblecart::IndicatorTarget* inView = nullptr;
    ZizavEngine::GameObject* prefabRoot = nullptr;
    ZizavEngine::GameObject* visuals = nullptr;
    float size = 0.0f;
    Vector3 eye {};
    ASSERT_TRUE(s_Harness->Step([&] {
        camera = ZizavEngine::Camera::get_main();
        eye = camera->get_transform()->get_position();
        // The orthographic size is half the height of the view, so the camera's y plus this size
        // is the top edge. The targets are placed by fractions of it and do not depend on the
        // level's zoom.
        size = camera->get_orthographicSize();
        // The level's pictures of the kinds: kind 2 is a drawn sprite.
        visuals = NewObject("TestVisuals", Vector3 {0.0f, -500.0f, 0.0f});
        visuals->SetActive(false);
        ZizavEngine::GameObject* picture = NewObject("TestKindPicture", Vector3 {0.0f, -500.0f, 0.0f}, visuals->get_transform());
        Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(picture);
        auto* registry = Cobblecart::AddComponentTo<Cobblecart::RewardVisuals>(NewObject("TestRegistry", Vector3 {0.0f, -500.0f, 0.0f}));
        // One entry for each kind, and kind 2 is the one that gets a picture. The target far away
        // has kind 9, which lies outside this array, so its indicator has to check the range
        // before it looks a picture up.
        registry->prefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(Cobblecart::RewardVisuals::kKindCount);
        (*registry->prefabs)[2] = picture;
        // The indicator prefab: an arrow first, the ring, and the icon's parent.
        prefabRoot = NewObject("TestIndicator", Vector3 {0.0f, -500.0f, 0.0f});
        // Inactive, so that the prefab does not act as an indicator itself. It still serves as the
        // template that the manager copies for each target.
        prefabRoot->SetActive(false);
        // The arrow has to be added first, as it is known by being child 0, while the ring is
        // known by its name. Putting another child before the arrow would turn the wrong object.
        NewObject("Arrow", Vector3 {0.0f, -500.0f, 0.0f}, prefabRoot->get_transform());
        ZizavEngine::GameObject* ring = NewObject(Manifest::Indicators::kRingChildName, Vector3 {0.0f, -500.0f, 0.0f}, prefabRoot->get_transform());
        Cobblecart::AddComponentTo<ZizavEngine::LineRenderer>(ring);
        ZizavEngine::GameObject* iconHolder = NewObject("IconHolder", Vector3 {0.0f, -500.0f, 0.0f}, prefabRoot->get_transform());
        auto* indicator = Cobblecart::AddComponentTo<Cobblecart::OffscreenIndicator>(prefabRoot);
        indicator->margin = 0.5f;
        indicator->iconParent = iconHolder->get_transform();
        const auto target = [](const char* name, Vector3 at, std::int32_t kind) {
            auto* made = Cobblecart::AddComponentTo<Cobblecart::IndicatorTarget>(NewObject(name, at));
            made->kind = kind;
            return made;
        };
        // Just past the view's top edge.
        above = target("TestAbove", Vector3 {eye.x, eye.y + size * 1.001f, 0.0f}, 2);
        far = target("TestFar", Vector3 {eye.x + 200.0f, eye.y + 200.0f, 0.0f}, 9);
        inView = target("TestInView", Vector3 {eye.x, eye.y + size * 0.99f, 0.0f}, 2);
        manager = Cobblecart::AddComponentTo<Cobblecart::OffscreenIndicatorManager>(NewObject("TestIndicators", Vector3 {0.0f, 0.0f, 0.0f}));
        // A leftover child goes when the manager starts.
        NewObject("TestLeftover", Vector3 {0.0f, 0.0f, 0.0f}, manager->get_transform());
        // Assigned in the same step that adds the manager, so the prefab is in place when the
        // manager starts in the next frames and makes the indicators.
        manager->indicatorPrefab = indicator;
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_NE(nullptr, manager->indicators);
    ASSERT_EQ(3, manager->indicators->Length());
    // Three children for three targets: the indicators were put under the manager, and the
    // leftover child is gone, otherwise there would be four.
    EXPECT_EQ(3, manager->get_transform()->get_childCount());
    // Finds an indicator by the target it follows, because the order in which the manager came
    // across the targets is not something to rely on.
    const auto indicatorOf = [&](Cobblecart::IndicatorTarget* target) -> Cobblecart::OffscreenIndicator* {
        for (std::int32_t i = 0; i < manager->indicators->Length(); ++i)
            if ((*manager->indicators)[i]->target == target)
                return (*manager->indicators)[i];
        return nullptr;
    };
    Cobblecart::OffscreenIndicator* up = indicatorOf(above);
    Cobblecart::OffscreenIndicator* away = indicatorOf(far);
    Cobblecart::OffscreenIndicator* seen = indicatorOf(inView);
    ASSERT_NE(nullptr, up);
    ASSERT_NE(nullptr, away);
    ASSERT_NE(nullptr, seen);

    // The target in view has none shown; the others stand at the frame's edge towards theirs.
    EXPECT_FALSE(seen->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(up->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(away->get_gameObject()->get_activeSelf());
    const float aspect = static_cast<float>(ZizavEngine::Screen::get_width()) / static_cast<float>(ZizavEngine::Screen::get_height());
    // The frame is 10 units to each side in height and follows the screen's shape in width: an
    // aspect of 1.5 gives a half width of 15. It does not change with the camera's size.
    EXPECT_NEAR(10.0f * aspect, up->frameHalfWidth, 1e-4f);
    EXPECT_NEAR(10.0f, up->frameHalfHeight, 1e-4f);
    ZizavEngine::Camera* tagged = Cobblecart::CachedBehaviour::get_taggedCamera();
    // Positions are counted from the tagged camera, or from the origin when there is none, so the
    // test picks its anchor by the same rule.
    const Vector3 anchor = IsAlive(tagged) ? tagged->get_transform()->get_position() : Vector3 {0.0f, 0.0f, 0.0f};
    const Vector3 upAt = up->get_transform()->get_position();
    EXPECT_NEAR(anchor.x, upAt.x, 1e-3f);
    // For a target straight above, x stays at the anchor, and y is 10 for the frame plus 0.5 for
    // the margin set on the prefab, 10.5 above the anchor.
    EXPECT_NEAR(anchor.y + up->frameHalfHeight + 0.5f, upAt.y, 1e-3f) << "straight above: the frame's half height and the margin";
    ASSERT_NE(nullptr, up->icon) << "a picture of its kind";
    EXPECT_EQ(up->iconParent, up->icon->get_transform()->get_parent());
    EXPECT_EQ(up->get_gameObject()->get_layer(), up->icon->get_layer());
    EXPECT_EQ(nullptr, away->icon) << "no picture for a kind outside 0 to 6";
    // The arrow turns its up axis towards the target.
    const Vector3 arrowUp = ZizavEngine::QuaternionMath::Rotate(up->get_transform()->GetChild(0)->get_rotation(), Vector3 {0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(1.0f, arrowUp.y, 1e-3f);

    // The ring: one point just past the edge; far away, the distances past the view's edges, each
    // counted up to 50 units from the camera, over 50.
    const auto ringPoints = [](Cobblecart::OffscreenIndicator* indicator) {
        // The number of points is read from the engine's native line renderer behind the managed
        // one, so the check is on what will be drawn and not on a value the script keeps.
        return static_cast<::LineRenderer*>(indicator->ring->GetCachedPtr())->GetPositionsCount();
    };
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_NE(nullptr, up->ring);
    // The target is a thousandth of the view's half height past the edge; with a size of 10 that
    // is 0.01 units, or 0.0002 of the 50. That is too little for a first segment, so the ring has
    // its starting point alone.
    EXPECT_NEAR(0.0f, up->distanceFraction, 1e-3f);
    EXPECT_EQ(1, ringPoints(up));
    const float halfWidth = size * aspect;
    // The target is 200 units away on both axes, but each axis counts 50 at most. With a size of
    // 20 and an aspect of 1.5 the half width is 30, so 20 and 30 units lie past the edges: about
    // 36.06 together, or 0.721 of 50. The cap at 1 covers smaller views, where the two add up to
    // more than 50.
    const float farFraction = std::fmin(1.0f, std::hypot(50.0f - halfWidth, 50.0f - size) / 50.0f);
    EXPECT_NEAR(farFraction, away->distanceFraction, 1e-4f);
    // A point for every 5 degrees of the arc plus the starting point. A fraction of 0.721 is 51.9
    // steps, cut to 51, which makes 52 points; a full turn is 72 steps and so 73 points.
    EXPECT_EQ(static_cast<int>(2.0f * farFraction * 3.14159265f / 0.08726647f) + 1, ringPoints(away));
    // A full ring: 73 points from the top, clockwise, radius 0.9.
    ASSERT_TRUE(s_Harness->Step([&] { away->DrawDistanceRing(1.0f); }));
    EXPECT_EQ(73, ringPoints(away));
    const auto* line = static_cast<::LineRenderer*>(away->ring->GetCachedPtr());
    EXPECT_NEAR(0.0f, line->GetPosition(0).x, 1e-4f);
    EXPECT_NEAR(0.9f, line->GetPosition(0).y, 1e-4f);
    // Point 18 is 18 steps of 5 degrees from the top, a quarter turn, and a positive x there means
    // the ring runs clockwise.
    EXPECT_NEAR(0.9f, line->GetPosition(18).x, 1e-4f) << "a quarter turn on, to the right";
    EXPECT_NEAR(0.0f, line->GetPosition(18).y, 1e-4f);

    // Into view, the indicator hides; out again, it shows.
    ASSERT_TRUE(s_Harness->Step([&] { above->get_transform()->set_position(Vector3 {eye.x, eye.y + size * 0.5f, 0.0f}); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(up->get_gameObject()->get_activeSelf());
    // Being hidden in view is temporary: the indicator still follows its target and comes back
    // when that leaves the view, unlike a finished one.
    EXPECT_FALSE(up->get_Finished());
    ASSERT_TRUE(s_Harness->Step([&] { above->get_transform()->set_position(Vector3 {eye.x, eye.y + size, 0.0f}); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(up->get_gameObject()->get_activeSelf()) << "at the view's edge it is out of view";

    // Fallen below -20, gone, or destroyed: finished for good.
    ASSERT_TRUE(s_Harness->Step([&] {
        // Three different endings, one for each indicator: a target below the height limit of -20,
        // one marked as gone, and one whose object is destroyed. In the last case the indicator
        // still holds its pointer and has to notice that the object is no longer alive.
        above->get_transform()->set_position(Vector3 {eye.x, -25.0f, 0.0f});
        far->gone = true;
        ZizavEngine::Object::Destroy(inView->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(up->get_Finished());
    EXPECT_FALSE(up->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(away->get_Finished());
    EXPECT_TRUE(seen->get_Finished()) << "a destroyed target finishes its indicator";
    // The target goes back to a place out of view, where an indicator still at work would show.
    // That it stays hidden proves that finishing is not undone by a later position.
    ASSERT_TRUE(s_Harness->Step([&] { above->get_transform()->set_position(Vector3 {eye.x, eye.y + size * 2.0f, 0.0f}); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(up->get_gameObject()->get_activeSelf()) << "finished indicators stay hidden";
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(manager->get_gameObject());
        ZizavEngine::Object::Destroy(above->get_gameObject());
        ZizavEngine::Object::Destroy(far->get_gameObject());
        ZizavEngine::Object::Destroy(prefabRoot);
        ZizavEngine::Object::Destroy(visuals);
    }));
}

// Builds a panel from an atlas entry and checks the grid mesh: its size, its vertices, and which
// third of the sprite each cell shows. It then changes the column and row counts to see when the
// mesh is kept, when it is replaced, and what a grid of a single column or row looks like, and
// ends with a rebuild without a record.
TEST_F(GameLevelExtrasStartup, ATiledPanelStretchesAnAtlasSpriteOverItsCellsWithTheSpritesThirdsAtItsBorders)
{
    Cobblecart::LevelManager* level = EnterLevel();
    ASSERT_NE(nullptr, level);
    const char* entry = Manifest::TiledPanels::kWoodPanel;
    Cobblecart::TiledSpriteMesh* tiles = nullptr;
    ZizavEngine::MeshFilter* filter = nullptr;
    Cobblecart::SpriteSheetRecord* record = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* atlas = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(S(Manifest::TiledPanels::AtlasPrefabPath), Cobblecart::TypeOfClass<ZizavEngine::GameObject>()));
        Cobblecart::LocalizedTextTable* table = Cobblecart::GetComponentOf<Cobblecart::LocalizedTextTable>(atlas);
        record = table != nullptr ? table->Find(S(entry)) : nullptr;
        // Leaves the step alone. The record is still null then, so the assertion after the step
        // stops the test before the filter or the panel is used.
        if (table == nullptr)
            return;
        ZizavEngine::GameObject* panel = NewObject("TestTiledPanel", Vector3 {0.0f, -600.0f, 0.0f});
        filter = Cobblecart::AddComponentTo<ZizavEngine::MeshFilter>(panel);
        auto* look = Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(panel);
        look->set_sharedMaterial(table->material);
        auto* sprite = Cobblecart::AddComponentTo<Cobblecart::MeshSprite>(panel);
        // The grid is the object's mesh: the sprite only names the atlas's entry.
        sprite->set_enabled(false);
        sprite->spriteName = S(entry);
        tiles = Cobblecart::AddComponentTo<Cobblecart::TiledSpriteMesh>(panel);
    }));
    ASSERT_NE(nullptr, record);
    ASSERT_TRUE(s_Harness->Frames(2));
    const int pixelWidth = static_cast<int>(record->get_PixelWidth());
    const int pixelHeight = static_cast<int>(record->get_PixelHeight());
    // A cell is a third of the sprite in whole pixels. The panel's 192 pixels give cells 64 wide,
    // so five columns make a mesh 320 pixels wide.
    const int cw = pixelWidth / 3, ch = pixelHeight / 3;
    ASSERT_EQ(record, tiles->spriteRecord) << "the entry of the atlas prefab";
    EXPECT_EQ(192, static_cast<int>(record->get_PixelWidth())) << "the drawn wooden panel";
    ZizavEngine::Mesh* mesh = filter->get_sharedMesh();
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(5 * cw, tiles->builtWidth);
    EXPECT_EQ(3 * ch, tiles->builtHeight);
    // Each of the 15 cells has four vertices of its own and two triangles, that is six indices: 60
    // and 90. Neighbouring cells cannot share vertices, because at the same corner they need
    // different texture coordinates.
    EXPECT_EQ(60, mesh->get_vertexCount());
    EXPECT_EQ(90, mesh->get_triangles()->Length());
    EXPECT_EQ("TiledSprite " + std::to_string(5 * cw) + " x " + std::to_string(3 * ch), Utf8(mesh->get_name()));
    // Centred on the object: the first cell's corner at minus half the grid.
    const float w = Cobblecart::TiledSpriteMesh::PixelToWorld(static_cast<float>(cw));
    const float h = Cobblecart::TiledSpriteMesh::PixelToWorld(static_cast<float>(ch));
    auto* vertices = mesh->get_vertices();
    // The grid runs from minus half to plus half its size: five columns from -2.5 to 2.5 cell
    // widths, three rows from -1.5 to 1.5 cell heights. The first vertex is the lower left corner,
    // and the last cell's vertices give the right and the top edge.
    EXPECT_NEAR(-2.5f * w, (*vertices)[0].x, 1e-5f);
    EXPECT_NEAR(-1.5f * h, (*vertices)[0].y, 1e-5f);
    EXPECT_NEAR(2.5f * w, (*vertices)[59].x, 1e-5f);
    EXPECT_NEAR(1.5f * h, (*vertices)[58].y, 1e-5f);
    // Corner, border and inner cells take the sprite's matching thirds.
    const ZizavEngine::Rect uv = record->get_UvRect();
    const float tw = uv.m_Width / 3.0f, th = uv.m_Height / 3.0f;
    auto* uvs = mesh->get_uv();
    // Cells are stored row by row from the bottom, four vertices each, with the lower left one
    // first. Column 3 of row 1 is cell 8, so its corner is entry 32.
    const auto cellCorner = [&](int col, int row) { return (*uvs)[4 * (row * 5 + col)]; };
    // Pairs a cell with the third it should show on each axis: 0 for the first column or row, 2
    // for the last, 1 for all between. So cells 1 and 3 of a row both take the middle third, and
    // widening a panel repeats the middle while its borders keep their form.
    const struct
    {
        int col, row;
        float thirdX, thirdY;
    } cells[] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {3, 1, 1, 1}, {4, 0, 2, 0}, {0, 2, 0, 2}, {4, 2, 2, 2}, {2, 2, 1, 2}};
    for (const auto& cell : cells)
    {
        SCOPED_TRACE(std::to_string(cell.col) + "," + std::to_string(cell.row));
        EXPECT_NEAR(uv.m_XMin + cell.thirdX * tw, cellCorner(cell.col, cell.row).x, 1e-6f);
        EXPECT_NEAR(uv.m_YMin + cell.thirdY * th, cellCorner(cell.col, cell.row).y, 1e-6f);
    }

    // The same record and counts again: the mesh is current and kept.
    ASSERT_TRUE(s_Harness->Step([&] {
        tiles->Rebuild(record);
        EXPECT_EQ(mesh, filter->get_sharedMesh());
        // Going to zero columns does not replace the mesh, and coming back to five matches what
        // was built, so the same mesh is still in place afterwards.
        tiles->set_Columns(0);
        tiles->set_Columns(5);
        EXPECT_EQ(mesh, filter->get_sharedMesh());
        EXPECT_EQ(5, tiles->get_Columns());
        // One column takes the sprite's right third.
        tiles->set_Columns(1);
    }));
    ZizavEngine::Mesh* narrow = filter->get_sharedMesh();
    ASSERT_NE(mesh, narrow);
    // One column by three rows is three cells of four vertices. The single column is first and
    // last at once, and the rule for the last column wins.
    EXPECT_EQ(12, narrow->get_vertexCount());
    for (int row = 0; row < 3; ++row)
        EXPECT_NEAR(uv.m_XMin + 2.0f * tw, (*narrow->get_uv())[4 * row].x, 1e-6f);
    // One row takes the top third.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The row count is a plain field and changes nothing by itself; the column setter after it
        // triggers the rebuild that takes in both. Two columns and one row give two cells and
        // eight vertices.
        tiles->rows = 1;
        tiles->set_Columns(2);
    }));
    ZizavEngine::Mesh* flat = filter->get_sharedMesh();
    EXPECT_EQ(8, flat->get_vertexCount());
    EXPECT_NEAR(uv.m_YMin + 2.0f * th, (*flat->get_uv())[0].y, 1e-6f);
    EXPECT_NEAR(uv.m_YMin + 2.0f * th, (*flat->get_uv())[4].y, 1e-6f);
    // Without a record the rebuild is a null reference and the mesh stays.
    ASSERT_TRUE(s_Harness->Step([&] {
        // The rebuild fails before it touches the filter, so the panel keeps the mesh it had.
        EXPECT_NE(nullptr, Raised<System::NullReferenceException>([&] { tiles->Rebuild(nullptr); }));
        EXPECT_EQ(flat, filter->get_sharedMesh());
        ZizavEngine::Object::Destroy(tiles->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // The panel's mesh was made at run time and belongs to no asset, so the component has to
    // destroy it along with itself; otherwise it would stay in memory after the object is gone.
    EXPECT_FALSE(IsAlive(flat)) << "the mesh goes with the panel";
}
}
}
