// The shared texture sets and the backdrop behind dialogs on the player and the default data
// set: the manager comes from its prefab among the resources, its sheets swap to the placeholder
// and back (registered copies too), skins give one cached copy each; the backdrop nests its
// requests, follows the newest, fades in and out on real time, (the pause dialog asking for it is in the screens suite).
#include "Content/Manifest/menus/Backdrop.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/TextureSets.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/flow/SceneLoader.h"
#include "Scripts/Game/content/TextureSetManager.h"
#include "Scripts/Game/dialogs/BackgroundOverlay.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/sprites/MaterialFlash.h"
#include "Content/Manifest/menus/Flash.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace game_backdrop_startup_tests
{
namespace
{
namespace Menus = Manifest::Menus;
namespace Sets = Manifest::TextureSets;
namespace Backdrop = Manifest::Backdrop;
using Cobblecart::IsAlive;

std::string TextureName(ZizavEngine::Material* material)
{
    return IsAlive(material) && IsAlive(material->get_mainTexture()) ? Utf8(material->get_mainTexture()->get_name()) : std::string();
}

class GameBackdropStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-backdrop-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
    }
    static void TearDownTestSuite()
    {
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }

    static ZizavEngine::GameObject* Requester(const char* name, float x)
    {
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
        object->get_transform()->set_position(ZizavEngine::Vector3 {x, 1.0f, 2.0f});
        Cobblecart::AddComponentTo<Cobblecart::BackgroundRequester>(object);
        return object;
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameBackdropStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameBackdropStartup::s_Harness = nullptr;

TEST_F(GameBackdropStartup, SharedSheetsSwapToThePlaceholderAndBackAndSkinsHaveOneCachedCopy)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    // Made on first use: a manager a test before made goes first.
    ASSERT_TRUE(s_Harness->Step([] {
        if (Cobblecart::TextureSetManager::get_HasInstance())
            ZizavEngine::Object::Destroy(Cobblecart::TextureSetManager::get_Instance()->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE(Cobblecart::TextureSetManager::get_HasInstance());
        ASSERT_NE(nullptr, Cobblecart::TextureSetManager::PeekPrefab());
        Cobblecart::TextureSetManager* sets = Cobblecart::TextureSetManager::get_Instance();
        ASSERT_TRUE(IsAlive(sets));
        EXPECT_TRUE(Cobblecart::TextureSetManager::get_HasInstance());
        EXPECT_EQ(sets, Cobblecart::TextureSetManager::get_Instance());
        ASSERT_EQ(2, sets->get_Set0()->Count());
        ZizavEngine::Material* base = (*sets->get_Set0())[0];
        const std::string real = TextureName(base);
        EXPECT_EQ("TextureSetSheetA", real);
    }));
    // A per-object copy registers under its sheet's slot and is put on its renderer when it starts.
    ZizavEngine::GameObject* holder = nullptr;
    Cobblecart::MaterialInstance* instance = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestMaterialInstance"));
        Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(holder);
        instance = Cobblecart::AddComponentTo<Cobblecart::MaterialInstance>(holder);
        instance->baseMaterial = (*Cobblecart::TextureSetManager::get_Instance()->get_Set0())[0];
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TextureSetManager* sets = Cobblecart::TextureSetManager::get_Instance();
        ZizavEngine::Material* base = (*sets->get_Set0())[0];
        const std::string real = TextureName(base);
        ZizavEngine::Material* copy = instance->get_Material();
        ASSERT_TRUE(IsAlive(copy));
        EXPECT_NE(base, copy);
        EXPECT_EQ(copy, Cobblecart::GetComponentOf<ZizavEngine::Renderer>(holder)->get_sharedMaterial());
        ASSERT_NE(nullptr, sets->RegisteredIn(0));
        EXPECT_EQ(1, sets->RegisteredIn(0)->Count());
        EXPECT_EQ(0, sets->SlotOf(copy));

        // A material whose texture matches no sheet is not registered.
        auto* stray = plat::do2rur::New<ZizavEngine::Material>(base);
        stray->set_mainTexture(sets->placeholderTexture);
        EXPECT_EQ(-1, sets->SlotOf(stray));
        sets->Register(stray);
        EXPECT_EQ(1, sets->RegisteredIn(0)->Count());

        sets->ReleaseTextures();
        // The cover stands one unit in front of the tagged camera while the sheets are out.
        ASSERT_TRUE(IsAlive(sets->cover));
        EXPECT_TRUE(sets->cover->get_activeSelf());
        ZizavEngine::Camera* camera = Cobblecart::CachedBehaviour::get_taggedCamera();
        ASSERT_TRUE(IsAlive(camera));
        EXPECT_FLOAT_EQ(camera->get_transform()->get_position().z + 1.0f, sets->cover->get_transform()->get_position().z);
        EXPECT_EQ(Sets::kPlaceholderName, TextureName(base));
        EXPECT_EQ(Sets::kPlaceholderName, TextureName((*sets->get_Set0())[1]));
        EXPECT_EQ(Sets::kPlaceholderName, TextureName((*sets->get_Set1())[0]));
        EXPECT_EQ(Sets::kPlaceholderName, TextureName(copy));
        sets->RestoreTextures();
        EXPECT_FALSE(sets->cover->get_activeSelf());
        EXPECT_EQ(real, TextureName(base));
        EXPECT_EQ("TextureSetSheetB", TextureName((*sets->get_Set0())[1]));
        EXPECT_EQ(real, TextureName(copy));
        // Restoring puts the slot's real sheet on the skins too.
        EXPECT_EQ(real, TextureName((*sets->get_Set1())[0]));

        // Skins: set 1 holds the variant of each base; one copy per key; unknown names give null.
        EXPECT_EQ((*sets->get_Set1())[0], sets->FindVariant(base, 1));
        EXPECT_EQ(nullptr, sets->FindVariant(base, 7));
        EXPECT_EQ(nullptr, sets->FindVariant(nullptr, 1));
        EXPECT_EQ(1, sets->SetIndexOf((*sets->get_Set1())[1]));
        EXPECT_EQ(0, sets->SetIndexOf(base));
        EXPECT_EQ(0, sets->SetIndexOf(stray));
        EXPECT_EQ("TextureSetSheetA@1", Utf8(Cobblecart::TextureSetManager::VariantKey(base, 1)));
        EXPECT_EQ("TextureSetSheetA@1", Utf8(Cobblecart::TextureSetManager::VariantKey((*sets->get_Set1())[0], 1)));
        ZizavEngine::Material* variant = sets->GetVariant(base, 1);
        ASSERT_TRUE(IsAlive(variant));
        EXPECT_NE((*sets->get_Set1())[0], variant);
        EXPECT_EQ(variant, sets->GetVariant(base, 1));
        EXPECT_EQ(nullptr, sets->GetVariant(base, 3));
        EXPECT_EQ(nullptr, sets->GetVariant(base, 3));

        // The skin's copy wears the slot's sheet since the restore, so it joined the slot too.
        ASSERT_EQ(2, sets->RegisteredIn(0)->Count());
        EXPECT_EQ(variant, (*sets->RegisteredIn(0))[1]);
        // A destroyed copy leaves its slot.
        ZizavEngine::Object::Destroy(holder);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    Cobblecart::TextureSetManager::MaterialList* left = Cobblecart::TextureSetManager::get_Instance()->RegisteredIn(0);
    ASSERT_EQ(1, left->Count());
    EXPECT_NE(instance->get_Material(), (*left)[0]);
}

TEST_F(GameBackdropStartup, ABinderPutsItsTexturesOnItsMaterialsOnceTheSceneIsReadyAndGoes)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    // The boot made the scene ready; a binder started before that waits for it.
    EXPECT_TRUE(Cobblecart::SceneLoader::get_IsReady());
    ZizavEngine::Material* material = nullptr;
    ZizavEngine::GameObject* holder = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::SceneLoader::set_IsReady(false);
        Cobblecart::TextureSetManager* sets = Cobblecart::TextureSetManager::get_Instance();
        material = plat::do2rur::New<ZizavEngine::Material>((*sets->get_Set0())[1]);
        material->set_mainTexture(sets->placeholderTexture);
        holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestBinder"));
        auto* binder = Cobblecart::AddComponentTo<Cobblecart::DeferredTextureBinder>(holder);
        binder->bindings = plat::do2rur::New<System::Collections::Generic::List<Cobblecart::TextureBinding*>>();
        auto* binding = plat::do2rur::New<Cobblecart::TextureBinding>();
        binding->material = material;
        binding->texturePath = System::String::New("TextureSets/NoSuchTexture");
        binder->bindings->Add(binding);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(IsAlive(holder));
    EXPECT_EQ(Sets::kPlaceholderName, TextureName(material));
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::SceneLoader::set_IsReady(true); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(IsAlive(holder));
    // The reference names no texture: the material is left without one.
    EXPECT_EQ(nullptr, material->get_mainTexture());
}

TEST_F(GameBackdropStartup, TheBackdropNestsItsRequestsFollowsTheNewestAndGoesWithTheLast)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    ZizavEngine::GameObject* first = nullptr;
    ZizavEngine::GameObject* second = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        first = Requester("TestFirstRequester", -3.0f);
        second = Requester("TestSecondRequester", 4.0f);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(Cobblecart::BackgroundOverlay::Exists());
    Cobblecart::BackgroundOverlay* overlay = Cobblecart::BackgroundOverlay::get_Instance();
    EXPECT_EQ(Backdrop::kObjectName, Utf8(overlay->get_gameObject()->get_name()));
    // The drawn veil from the resources, not an empty stand-in.
    auto* veil = plat::do2rur::As<ZizavEngine::SpriteRenderer>(Cobblecart::BackgroundOverlay::get_Renderer());
    ASSERT_TRUE(IsAlive(veil));
    EXPECT_NE(nullptr, veil->get_sprite());
    EXPECT_EQ(Backdrop::kRequesterLayer, Utf8(veil->get_sortingLayerName()));
    EXPECT_EQ(2, Cobblecart::BackgroundOverlay::get_RequestCount());
    EXPECT_TRUE(overlay->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(4.0f, overlay->get_transform()->get_position().x);

    ASSERT_TRUE(s_Harness->Step([&] {
        // The same owner twice holds one request; a hide from a stranger changes nothing.
        Cobblecart::BackgroundOverlay::Show(true, Cobblecart::GetComponentOf<Cobblecart::BackgroundRequester>(second), System::String::New("Default"), second->get_transform(),
            ZizavEngine::Vector3 {0, 0, 0}, false);
        Cobblecart::BackgroundOverlay::Show(false, overlay, System::String::New(""), nullptr, ZizavEngine::Vector3 {0, 0, 0}, false);
        EXPECT_EQ(2, Cobblecart::BackgroundOverlay::get_RequestCount());
        bool refused = false;
        try
        {
            Cobblecart::BackgroundOverlay::Show(true, nullptr, System::String::New(""), nullptr, ZizavEngine::Vector3 {0, 0, 0}, false);
        }
        catch (const plat::do2rur::ManagedException& e)
        {
            refused = e.As<System::ArgumentException>() != nullptr;
        }
        EXPECT_TRUE(refused);
        // The newest goes: the backdrop moves back to the first, which still holds it.
        second->SetActive(false);
        EXPECT_EQ(1, Cobblecart::BackgroundOverlay::get_RequestCount());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(overlay->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(-3.0f, overlay->get_transform()->get_position().x);
    ASSERT_TRUE(s_Harness->Step([&] { first->get_transform()->set_position(ZizavEngine::Vector3 {-1.0f, 0.0f, 2.0f}); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FLOAT_EQ(-1.0f, overlay->get_transform()->get_position().x);
    ASSERT_TRUE(s_Harness->Step([&] { first->SetActive(false); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(0, Cobblecart::BackgroundOverlay::get_RequestCount());
    EXPECT_FALSE(overlay->get_gameObject()->get_activeSelf());

    // Fading: full white after half a second of real time, then back out and off.
    ZizavEngine::GameObject* fader = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        fader = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestFader"));
        Cobblecart::BackgroundOverlay::Show(true, fader, System::String::New("Default"), nullptr, ZizavEngine::Vector3 {0, 0, 5.0f}, true);
        EXPECT_FLOAT_EQ(0.0f, veil->get_sharedMaterial()->get_color().a);
    }));
    ASSERT_TRUE(s_Harness->Frames(4, 0.05));
    EXPECT_GT(Cobblecart::BackgroundOverlay::get_Alpha(), 0.0f);
    EXPECT_LT(Cobblecart::BackgroundOverlay::get_Alpha(), 1.0f);
    ASSERT_TRUE(s_Harness->Frames(8, 0.05));
    EXPECT_FLOAT_EQ(1.0f, Cobblecart::BackgroundOverlay::get_Alpha());
    EXPECT_FLOAT_EQ(1.0f, veil->get_sharedMaterial()->get_color().r);
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::BackgroundOverlay::Show(false, fader, System::String::New(""), nullptr, ZizavEngine::Vector3 {0, 0, 0}, true); }));
    EXPECT_TRUE(overlay->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Frames(14, 0.05));
    EXPECT_FLOAT_EQ(0.0f, Cobblecart::BackgroundOverlay::get_Alpha());
    EXPECT_FALSE(overlay->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(first);
        ZizavEngine::Object::Destroy(second);
        ZizavEngine::Object::Destroy(fader);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// A flash dresses the sprites under an object in the sheets' flash copies, tinted, runs their
// value from level - margin to margin + range over one second of the game clock, and gives the
// sprites their own materials back; a second flash reuses the copies, and it repeats on real time.
TEST_F(GameBackdropStartup, ObjectsFlashInTintedCopiesOfTheirSheetsAndGetTheirOwnMaterialsBack)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    namespace Flash = Manifest::Flash;
    ZizavEngine::GameObject* holder = nullptr;
    ZizavEngine::SpriteRenderer* drawn = nullptr;
    ZizavEngine::Material* own = nullptr;
    Cobblecart::MaterialFlash* flash = nullptr;
    const ZizavEngine::Color tint {1.0f, 0.9f, 0.2f, 1.0f};
    ASSERT_TRUE(s_Harness->Step([&] {
        holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestFlashing"));
        auto* child = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestFlashingSprite"));
        child->get_transform()->SetParent(holder->get_transform());
        drawn = Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(child);
        own = (*Cobblecart::TextureSetManager::get_Instance()->get_Set0())[1];
        drawn->set_sharedMaterial(own);
        flash = Cobblecart::AddComponentTo<Cobblecart::MaterialFlash>(holder);
        flash->color = tint;
        flash->level = 0.3f;
        Cobblecart::MaterialFlash::FlashObject(holder);
        EXPECT_EQ(flash, Cobblecart::GetComponentOf<Cobblecart::MaterialFlash>(holder));
        ZizavEngine::Material* copy = flash->FlashMaterialOf(0);
        ASSERT_TRUE(IsAlive(copy));
        EXPECT_NE(own, copy);
        EXPECT_EQ("TextureSetSheetB_flash", Utf8(copy->get_name()));
        EXPECT_EQ(copy, drawn->get_sharedMaterial());
        EXPECT_EQ(TextureName(own), TextureName(copy));
        EXPECT_FLOAT_EQ(tint.g, copy->GetColor(System::String::New(Flash::kColorProperty)).g);
        EXPECT_FLOAT_EQ(0.2f, copy->GetFloat(System::String::New(Flash::kValueProperty)));
        EXPECT_TRUE(flash->get_IsFlashing());
    }));
    ASSERT_TRUE(s_Harness->Frames(4, 0.125));
    ZizavEngine::Material* copy = flash->FlashMaterialOf(0);
    EXPECT_TRUE(flash->get_IsFlashing());
    EXPECT_NEAR(0.5f, flash->get_Progress(), 0.02f);
    EXPECT_NEAR(0.65f, copy->GetFloat(System::String::New(Flash::kValueProperty)), 0.03f);
    EXPECT_EQ(copy, drawn->get_sharedMaterial());
    // Flashing again restarts from the start with the same copy.
    ASSERT_TRUE(s_Harness->Step([&] {
        flash->Flash();
        EXPECT_EQ(copy, flash->FlashMaterialOf(0));
        EXPECT_FLOAT_EQ(0.0f, flash->get_Progress());
    }));
    int frames = 0;
    while (flash->get_IsFlashing() && frames < 20)
    {
        ASSERT_TRUE(s_Harness->Frames(1, 0.125));
        ++frames;
    }
    EXPECT_GE(frames, 8);
    EXPECT_LE(frames, 9);
    EXPECT_FALSE(flash->get_IsFlashing());
    EXPECT_EQ(own, drawn->get_sharedMaterial());
    EXPECT_FLOAT_EQ(1.1f, copy->GetFloat(System::String::New(Flash::kValueProperty)));
    // Repeating: a new flash once three seconds of real time have passed since the last ended.
    ASSERT_TRUE(s_Harness->Step([&] { flash->autoRepeat = true; }));
    ASSERT_TRUE(s_Harness->Frames(20, 0.125));
    EXPECT_FALSE(flash->get_IsFlashing());
    ASSERT_TRUE(s_Harness->Frames(6, 0.125));
    EXPECT_TRUE(flash->get_IsFlashing());
    EXPECT_EQ(copy, drawn->get_sharedMaterial());

    // An object without sprites never flashes.
    ZizavEngine::GameObject* bare = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        bare = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestFlashingBare"));
        Cobblecart::MaterialFlash::FlashObject(bare);
        EXPECT_FALSE(Cobblecart::GetComponentOf<Cobblecart::MaterialFlash>(bare)->get_IsFlashing());
        Cobblecart::MaterialFlash::FlashObject(nullptr);
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(holder);
        ZizavEngine::Object::Destroy(bare);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

}
}
