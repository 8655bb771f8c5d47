#pragma once

// Test helpers for game objects, components, messages and transforms: an object system with
// the scene classes registered and started as the engine starts them, an active scene, and a
// recording component.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// What recording components saw, in order, as "<name>.<event>" lines.
inline std::vector<std::string>& RecordedEvents()
{
    static std::vector<std::string> events;
    return events;
}

// A component that records its awakening, deactivation and messages, and can be told what to
// do at those moments.
class RecordingComponent : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(RecordingComponent, Zizav::Component)
public:
    RecordingComponent(MemLabelId label, ObjectCreationMode mode)
        : Zizav::Component(label, mode) {}

    void OnLoaded(int mode) override
    {
        if (mode == 8)
            Record("awake");
        if (onAwake)
            onAwake(*this);
    }
    void DeactivateComponent(int mode) override
    {
        Record("deactivate" + std::to_string(mode));
        if (onDeactivate)
            onDeactivate(*this);
    }
    uint32_t QueryMessageMask() override { return messageMask; }
    void SetMessageMask(uint32_t mask) override { toldMask = mask; }
    void PrepareForGameObjectDestruction() override { Record("prepare"); }

    void Record(const std::string& event) const { RecordedEvents().push_back(label + "." + event); }

    std::string label = "?";
    uint32_t messageMask = 0;
    uint32_t toldMask = 0;
    void (*onAwake)(RecordingComponent&) = nullptr;
    void (*onDeactivate)(RecordingComponent&) = nullptr;
};
inline RuntimeTypeInfo RecordingComponent::s_RuntimeTypeInfo;

class DerivedRecordingComponent : public RecordingComponent
{
    DECLARE_OBJECT_CLASS(DerivedRecordingComponent, RecordingComponent)
public:
    DerivedRecordingComponent(MemLabelId label, ObjectCreationMode mode)
        : RecordingComponent(label, mode) {}
};
inline RuntimeTypeInfo DerivedRecordingComponent::s_RuntimeTypeInfo;

// A fresh object system per test with the scene classes, started in the engine's order:
// classes register, types are numbered, messages numbered, class initializers run, callbacks
// resolve. One scene is active.
class GameObjectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterRuntimeInitializeAndCleanup::RunInitializations();
        RecordedEvents().clear();
        Object::ShutdownObjectSystem();
        Object::InitializeObjectSystem();
        RegisterNonObjectTypes();
        EditorExtension::RegisterClass();
        GameManager::RegisterClass();
        GlobalGameManager::RegisterClass();
        LevelGameManager::RegisterClass();
        GameObject::RegisterClass();
        Zizav::Component::RegisterClass();
        Transform::RegisterClass();
        UI::RectTransform::RegisterClass();
        NamedObject::RegisterClass();
        TagManager::RegisterClass();
        RegisterObjectClass<RecordingComponent>(5001, "RecordingComponent");
        RegisterObjectClass<DerivedRecordingComponent>(5002, "DerivedRecordingComponent");
        RegisterTestClasses();
        InitializeRuntimeTypes();
        PrepareMessages();
        GetMessageHandler().Initialize(TypeOf<Object>());
        InitializeGlobalManagerTypes();
        CallRuntimeTypeInitializers();
        RegisterMessageCallbacks();
        CallRuntimeTypePostInitializers();
        GetMessageHandler().ResolveCallbacks();
        scene = GetSceneManager().CreateScene("Assets/Scenes/Main.zizav");
        GetSceneManager().SetActiveScene(scene);
    }

    void TearDown() override
    {
        dynamic_array<Object*> live;
        Object::FindObjectsOfType(TypeOf<Object>(), live);
        for (Object* object : live)
            DestroySingleObject(object);
        for (int slot = 0; slot < kManagerSlotCount; ++slot)
            SetGlobalManager(slot, nullptr);
        while (!GetSceneManager().GetLoadedScenes().empty())
            GetSceneManager().ReleaseScene(GetSceneManager().GetLoadedScenes().back());
        GetMessageHandler().Cleanup();
        CallRuntimeTypeCleanups();
        Object::ShutdownObjectSystem();
    }

    // Every game object left, by its roots: components go with their game objects, children with
    // their roots.
    static void DestroyRootGameObjects()
    {
        dynamic_array<Object*> objects;
        Object::FindObjectsOfType(TypeOf<GameObject>(), objects);
        std::vector<int32_t> roots;
        for (Object* object : objects)
        {
            GameObject& gameObject = *static_cast<GameObject*>(object);
            if (gameObject.QueryTransform() == nullptr || gameObject.GetTransform().GetParent() == nullptr)
                roots.push_back(gameObject.GetInstanceID());
        }
        for (int32_t id : roots)
            if (Object* root = Object::IDToPointer(id))
                DestroyGameObjectHierarchy(*static_cast<GameObject*>(root));
    }

    // Hooks: classes registered before numbering; messages changed before they are numbered;
    // message callbacks registered after the class initializers.
    virtual void RegisterTestClasses() {}
    virtual void PrepareMessages() {}
    virtual void RegisterMessageCallbacks() {}

    // A game object with a Transform (or the named transform class) and optional parent.
    GameObject& MakeObject(const char* name, Transform* parent = nullptr, const char* transformClass = "Transform")
    {
        GameObject& gameObject = CreateGameObjectWithComponents(name, transformClass, nullptr);
        if (parent != nullptr)
            gameObject.GetTransform().SetParent(parent, 0);
        return gameObject;
    }

    template<class T>
    T& AddComponentOf(GameObject& gameObject, const char* label = "?")
    {
        T* component = static_cast<T*>(AddComponent(gameObject, TypeOf<T>()));
        if constexpr (std::is_base_of_v<RecordingComponent, T>)
            component->label = label;
        return *component;
    }

    RuntimeScene* scene = nullptr;
};
