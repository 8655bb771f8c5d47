/*
 * Tests the material bindings on a bare renderer class, checking slot contents and counts after
 * each call. The materials are made at run time, and slots are compared by instance ID or by the
 * material the ID resolves to. The cases cover the per-renderer copy, replacing one slot or all of
 * them, and a request past the last slot.
 */
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/renderer/RendererMaterialBindings.h"
#include "Runtime/Graphics/renderer/RendererUpdateManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

namespace
{
class MaterialSlotRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(MaterialSlotRenderer, Renderer)
public:
    MaterialSlotRenderer(MemLabelId label, ObjectCreationMode mode)
        : Renderer(label, mode, kRendererMesh) {}
};
RuntimeTypeInfo MaterialSlotRenderer::s_RuntimeTypeInfo;

class RendererMaterialBindingsTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Renderer::RegisterClass();
        Shader::RegisterClass();
        Material::RegisterClass();
        RegisterObjectClass<MaterialSlotRenderer>(5311, "MaterialSlotRenderer");
    }
    void RegisterMessageCallbacks() override
    {
        // Registered for the mesh type that the test renderer passes to its base, and unregistered
        // again in TearDown, so the entry does not outlast the test.
        GetRendererUpdateManager().RegisterRendererType(kRendererMesh, [](Renderer& renderer) { renderer.UpdateTransformInfo(); });
    }
    void TearDown() override
    {
        GetRendererUpdateManager().UnregisterRendererType(kRendererMesh);
        GameObjectTest::TearDown();
    }

    Renderer& MakeRenderer(const char* name)
    {
        GameObject& gameObject = CreateGameObjectWithComponents(name, "Transform", nullptr);
        return *static_cast<Renderer*>(AddComponent(gameObject, TypeOf<MaterialSlotRenderer>()));
    }
    Material& MakeMaterial(const char* name)
    {
        Material* material = Material::CreateMaterial(nullptr, 0);
        material->SetName(name);
        return *material;
    }
};

TEST_F(RendererMaterialBindingsTests, TheOwnMaterialIsOneCopyOfTheSharedOneKeptInTheSlot)
{
    Renderer& renderer = MakeRenderer("Crate");
    Material& shared = MakeMaterial("Wood");
    // A value set on the shared material, which must turn up in the copy.
    shared.GetSavedProperties().floats[ShaderLab::GetPropertyID("_Glossiness")] = 0.25f;
    RendererSetMaterial(renderer, &shared);
    ASSERT_EQ(1, renderer.GetMaterialCount());
    EXPECT_EQ(&shared, RendererGetSharedMaterial(renderer));

    Material* own = RendererGetMaterial(renderer);
    ASSERT_NE(nullptr, own);
    EXPECT_NE(&shared, own);
    EXPECT_STREQ("Wood (Instance)", own->GetName());
    EXPECT_EQ(renderer.GetInstanceID(), own->GetOwner());
    EXPECT_EQ(0.25f, own->GetSavedProperties().floats.at(ShaderLab::GetPropertyID("_Glossiness")));
    // The copy has taken the place of the shared material in slot 0, so from here the shared
    // getter returns the copy as well.
    EXPECT_EQ(own->GetInstanceID(), renderer.GetMaterial(0));
    EXPECT_EQ(own, RendererGetSharedMaterial(renderer));
    // The second request finds a material that this renderer owns and returns it instead of
    // copying again.
    EXPECT_EQ(own, RendererGetMaterial(renderer));
    EXPECT_EQ(0, shared.GetOwner());

    // Another renderer's instance of it is a further copy.
    Renderer& other = MakeRenderer("Barrel");
    // Ownership decides: own belongs to the first renderer, so the other one gets a copy, with a
    // second suffix added to the name. The same call for the first renderer returns own itself.
    Material* second = Material::InstantiateForRenderer(own, other, false);
    EXPECT_STREQ("Wood (Instance) (Instance)", second->GetName());
    EXPECT_EQ(own, Material::InstantiateForRenderer(own, renderer, false));
}

TEST_F(RendererMaterialBindingsTests, SettingTheSharedMaterialReplacesSlotZeroOnly)
{
    Renderer& renderer = MakeRenderer("Cart");
    EXPECT_EQ(nullptr, RendererGetSharedMaterial(renderer));
    Material& a = MakeMaterial("A");
    Material& b = MakeMaterial("B");
    Material& c = MakeMaterial("C");
    Material* three[] = {&a, &b, &c};
    RendererSetMaterialArray(renderer, three, 3);
    ASSERT_EQ(3, renderer.GetMaterialCount());
    Material& d = MakeMaterial("D");
    // Three slots are more than one, so the count is left alone and B and C stay where they are.
    RendererSetMaterial(renderer, &d);
    EXPECT_EQ(3, renderer.GetMaterialCount());
    const dynamic_array<int32_t> slots = RendererGetSharedMaterialArray(renderer);
    ASSERT_EQ(3u, slots.size());
    EXPECT_EQ(d.GetInstanceID(), slots[0]);
    EXPECT_EQ(b.GetInstanceID(), slots[1]);
    EXPECT_EQ(c.GetInstanceID(), slots[2]);

    // Null writes ID 0 into slot 0 and leaves the slot itself in place, so the shared getter finds
    // no material there.
    RendererSetMaterial(renderer, nullptr);
    EXPECT_EQ(nullptr, RendererGetSharedMaterial(renderer));
    Material* one[] = {&b};
    // The array call sets the exact count, so going from three slots to one drops the rest.
    RendererSetMaterialArray(renderer, one, 1);
    EXPECT_EQ(1, renderer.GetMaterialCount());
    EXPECT_EQ(&b, RendererGetSharedMaterial(renderer));
}

TEST_F(RendererMaterialBindingsTests, ASlotPastTheEndGetsACopyOfTheDefaultMaterial)
{
    Renderer& renderer = MakeRenderer("Goal");
    // The renderer has no slots, so index 1 is past the end and the copy is made from the default
    // material. The count grows from 0 to 2, and slot 0 stays empty.
    Material* own = renderer.GetInstantiatedMaterial(1);
    ASSERT_NE(nullptr, own);
    ASSERT_EQ(2, renderer.GetMaterialCount());
    EXPECT_EQ(0, renderer.GetMaterial(0));
    EXPECT_EQ(own->GetInstanceID(), renderer.GetMaterial(1));
    EXPECT_EQ(EngineString(Material::GetDefaultMaterial()->GetName()) + " (Instance)", EngineString(own->GetName()));
    // Repeated calls must return one and the same default material.
    EXPECT_EQ(Material::GetDefaultMaterial(), Material::GetDefaultMaterial());
}
}
