// A start of the boot scene, in a process of its own: the other boot cases have sources of
// their own (the engine starts once per process).
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/boot/GameBootStartupTesting.h"

namespace boot_testing
{
namespace game_boot_resource_prefab_startup_tests
{
namespace
{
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
}
}
}
