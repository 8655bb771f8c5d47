// The player booted on the default data set: its classes are numbered with nested, contiguous
// derived ranges and found by name and class ID; every message has its number; the game
// objects the first scenes load are whole (each component knows its game object, the
// transform comes first), activate and deactivate with their children, and a message sent to
// one reaches the handler its component's class inherits. Runs in a process of its own (the
// engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Garage.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace object_model_startup_tests
{
namespace
{
void Collect(Transform& transform, std::vector<GameObject*>& out)
{
    out.push_back(&transform.GetGameObject());
    for (int i = 0; i < transform.GetChildCount(); ++i)
        Collect(transform.GetChild(i), out);
}

std::vector<GameObject*> SceneObjects(RuntimeScene& scene)
{
    std::vector<GameObject*> objects;
    List<Transform>& roots = scene.GetRoots();
    for (ListNode<Transform>* node = roots.begin(); node != roots.end(); node = node->GetNext())
        Collect(*node->GetData(), objects);
    return objects;
}

GameObject* FindByName(const std::vector<GameObject*>& objects, const char* name)
{
    for (GameObject* object : objects)
        if (std::string(object->GetName()) == name)
            return object;
    return nullptr;
}

TEST(ObjectModelStartup, TheDataSetsObjectsAreNumberedWholeAndReachTheirClassesHandlers)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::LifecycleHarness harness(bundle.Options());
    ASSERT_TRUE(BootTestScene(harness));
    ASSERT_TRUE(harness.Frames(3));

    // Each numbered class sits at its own index, inside its base's range, and its own range
    // of descendants lies inside the base's: a class test is one subtraction.
    const RuntimeTypeArray& types = GetRuntimeTypeArray();
    ASSERT_GT(types.count, 100u);
    for (uint32_t i = 0; i < types.count; ++i)
    {
        const RuntimeTypeInfo* type = types.types[i];
        ASSERT_NE(type, nullptr) << i;
        EXPECT_EQ(type->typeIndex, i) << type->className;
        EXPECT_GE(type->descendantCount, 1u) << type->className;
        if (const RuntimeTypeInfo* base = type->base)
        {
            EXPECT_LT(base->typeIndex, i) << type->className;
            EXPECT_LE(i + type->descendantCount, base->typeIndex + base->descendantCount) << type->className << " in " << base->className;
            EXPECT_TRUE(type->IsDerivedFrom(base)) << type->className;
            EXPECT_FALSE(base->IsDerivedFrom(type)) << type->className;
        }
        else if (i != 0)
        {
            // Object is the first root; the plain value types follow, each a tree of its own.
            EXPECT_EQ(type->size, 0) << type->className;
            EXPECT_EQ(type->descendantCount, 1u) << type->className;
            EXPECT_GE(i, TypeOf<Object>()->descendantCount) << type->className;
        }
        if (type->classID >= 0)
        {
            EXPECT_EQ(FindRuntimeTypeByClassID(type->classID), type) << type->className;
        }
        EXPECT_EQ(FindRuntimeTypeByName(type->className), type) << type->className;
    }
    struct Known
    {
        const char* name;
        int32_t classID;
        const RuntimeTypeInfo* type;
    };
    for (const Known& k : {Known {"GameObject", 1, TypeOf<GameObject>()}, Known {"Transform", 4, TypeOf<Transform>()}, Known {"Renderer", 25, TypeOf<Renderer>()}})
    {
        EXPECT_EQ(FindRuntimeTypeByName(k.name), k.type) << k.name;
        EXPECT_EQ(FindRuntimeTypeByClassID(k.classID), k.type) << k.name;
    }
    EXPECT_EQ(FindRuntimeTypeByName("gameobject", 1), TypeOf<GameObject>());
    EXPECT_EQ(FindRuntimeTypeByName("NoSuchClass"), nullptr);
    EXPECT_TRUE(TypeOf<Transform>()->IsDerivedFrom(TypeOf<Zizav::Component>()));
    EXPECT_FALSE(TypeOf<GameObject>()->IsDerivedFrom(TypeOf<Zizav::Component>()));

    // Every registered message carries its number; the handler knows every numbered class.
    dynamic_array<MessageIdentifier*>& messages = GetRegisteredMessages();
    ASSERT_FALSE(messages.empty());
    for (size_t i = 0; i < messages.size(); ++i)
        EXPECT_EQ(messages[i]->messageID, int32_t(i)) << messages[i]->messageName;
    EXPECT_EQ(GetMessageHandler().GetMessageCount(), int(messages.size()));
    EXPECT_EQ(TypeOf<Object>()->typeIndex, 0u);
    EXPECT_GE(uint32_t(GetMessageHandler().GetClassCount()), TypeOf<Object>()->descendantCount);

    // The loaded objects are whole: the transform first, each component pointing back.
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    ASSERT_NE(scene, nullptr);
    const std::vector<GameObject*> objects = SceneObjects(*scene);
    ASSERT_GT(objects.size(), 20u);
    for (GameObject* object : objects)
    {
        ASSERT_GE(object->GetComponentCount(), 1) << object->GetName();
        EXPECT_EQ(&object->GetComponentAtIndex(0), object->QueryTransform()) << object->GetName();
        for (int i = 0; i < object->GetComponentCount(); ++i)
        {
            Zizav::Component& component = object->GetComponentAtIndex(i);
            EXPECT_EQ(component.GetGameObjectPtr(), object) << object->GetName() << " component " << i;
            EXPECT_EQ(uint32_t(object->GetComponentTypeIndexAtIndex(i)), component.GetRuntimeType()->typeIndex) << object->GetName() << " component " << i;
            EXPECT_EQ(GetRuntimeTypeFromIndex(component.GetRuntimeType()->typeIndex), component.GetRuntimeType()) << object->GetName();
        }
    }

    // Deactivating a parent takes its children out of the hierarchy; activating brings them back.
    GameObject* cart = FindByName(objects, Manifest::Garage::kCart);
    GameObject* chassis = FindByName(objects, Manifest::Garage::kChassis);
    ASSERT_NE(cart, nullptr);
    ASSERT_NE(chassis, nullptr);
    ASSERT_EQ(chassis->GetTransform().GetParent(), cart->QueryTransform());
    ASSERT_TRUE(chassis->IsActiveInHierarchy());
    ASSERT_TRUE(harness.Step([&] { cart->SetActive(false); }));
    EXPECT_FALSE(cart->IsActiveInHierarchy());
    EXPECT_FALSE(chassis->IsActiveInHierarchy());
    EXPECT_TRUE(chassis->IsSelfActive());
    ASSERT_TRUE(harness.Frames(1));
    ASSERT_TRUE(harness.Step([&] { cart->SetActive(true); }));
    EXPECT_TRUE(chassis->IsActiveInHierarchy());
    ASSERT_TRUE(harness.Frames(1));

    // A layer change is a message: the renderer's class handles it for its subclass on the
    // crate, which moves its scene node to the new layer.
    GameObject* crate = FindByName(objects, Manifest::Garage::kCrates[0]);
    ASSERT_NE(crate, nullptr);
    Renderer* renderer = crate->QueryComponent<Renderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->GetRuntimeType(), TypeOf<Renderer>());
    ASSERT_NE(renderer->GetSceneHandle(), -1);
    const uint32_t layer = crate->GetLayer();
    const uint32_t moved = layer == 5 ? 6 : 5;
    ASSERT_TRUE(harness.Step([&] { crate->SetLayer(moved); }));
    EXPECT_EQ(GetGlobalIntermediateRenderers().GetNode(renderer->GetSceneHandle()).layer, moved);
    ASSERT_TRUE(harness.Step([&] { crate->SetLayer(layer); }));
    EXPECT_EQ(GetGlobalIntermediateRenderers().GetNode(renderer->GetSceneHandle()).layer, layer);
    ASSERT_TRUE(harness.Frames(1));

    ASSERT_TRUE(harness.ResignActive());
    harness.Terminate();
    EXPECT_FALSE(harness.AbortReason().has_value());
}
}
}
