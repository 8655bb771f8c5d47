/*
 * SetUp restarts the object system, registers the classes, numbers them and installs the fake
 * manager; TearDown destroys what is still live, then shuts the system down. In between, a test
 * files a maker function with the manager under a path and local identifier and gets an instance
 * ID back. Loading by that ID runs the maker, marks the result persistent and enters it in the
 * instance ID table. The manager counts loads and records dropped identities, so a test can check
 * not only which object came back but also whether the manager was asked at all.
 */
#pragma once

// Test helpers for the object model: a small class hierarchy, a persistent manager that
// serves objects from a table, and a fixture that starts a fresh object system per test.

#include "Runtime/BaseClasses/ComponentPair.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Parts of a test "game object", standing in for components.
class TestPart : public EditorExtension
{
    DECLARE_OBJECT_CLASS(TestPart, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()
public:
    TestPart(MemLabelId label, ObjectCreationMode mode)
        : EditorExtension(label, mode) {}
    int32_t weight = 0;
};
// Inline lets every source file that includes this header define the static member while the
// program keeps a single record, which matters because types are compared by address.
inline RuntimeTypeInfo TestPart::s_RuntimeTypeInfo;
IMPLEMENT_OBJECT_SERIALIZE_WITH(inline, TestPart)
template<class TransferFunction>
void TestPart::Transfer(TransferFunction& transfer)
{
    // The base's data goes first; reading and writing share this one function, so the order is the
    // same both ways.
    Super::Transfer(transfer);
    transfer.Transfer(weight, "m_Weight");
}

// Adds only a type of its own to TestPart and declares no serialization.
class TestWheel : public TestPart
{
    DECLARE_OBJECT_CLASS(TestWheel, TestPart)
public:
    TestWheel(MemLabelId label, ObjectCreationMode mode)
        : TestPart(label, mode) {}
};
inline RuntimeTypeInfo TestWheel::s_RuntimeTypeInfo;

// A sibling of TestWheel: both count as TestPart, but neither counts as the other.
class TestMotor : public TestPart
{
    DECLARE_OBJECT_CLASS(TestMotor, TestPart)
public:
    TestMotor(MemLabelId label, ObjectCreationMode mode)
        : TestPart(label, mode) {}
};
inline RuntimeTypeInfo TestMotor::s_RuntimeTypeInfo;

// Holds references of both kinds.
class TestHolder : public EditorExtension
{
    DECLARE_OBJECT_CLASS(TestHolder, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()
public:
    TestHolder(MemLabelId label, ObjectCreationMode mode)
        : EditorExtension(label, mode) {}
    // Counts calls instead of cleaning up, so a destroy event can tell whether it ran before or
    // after this step.
    void PreDestroyCleanup() override { ++preDestroyCalls; }
    PPtr<TestPart> favourite;
    dynamic_array<ComponentPairT<TestPart>> parts;
    int preDestroyCalls = 0;
};
inline RuntimeTypeInfo TestHolder::s_RuntimeTypeInfo;
IMPLEMENT_OBJECT_SERIALIZE_WITH(inline, TestHolder)
template<class TransferFunction>
void TestHolder::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(favourite, "m_Favourite");
    // The list passes link flags that the plain reference above goes without, so the two kinds can
    // be told apart during a transfer.
    transfer.Transfer(parts, "m_Component", kGameObjectLinkMetaFlags);
}

// A global manager class per class ID, registered under the name a test gives it.
template<int kClassID>
class TestManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(TestManager, GlobalGameManager)
public:
    TestManager(MemLabelId label, ObjectCreationMode mode)
        : GlobalGameManager(label, mode) {}
};
// Each class ID makes a separate class with a separate type record. A template's static member may
// be defined in a header without inline.
template<int kClassID>
RuntimeTypeInfo TestManager<kClassID>::s_RuntimeTypeInfo;

// Serves stored objects by (path, local identifier); the file being read or written is
// "test.assets", whose file ID is 0.
class FakePersistentManager : public PathNamePersistentManager
{
public:
    using Maker = std::function<Object*()>;

    // Stores an object of the file; LoadObject makes it with the stored instance ID.
    int32_t AddStoredObject(const std::string& path, int64_t localIdentifier, Maker maker)
    {
        // A reference to the same path and identifier resolves to this same ID, even if it was
        // resolved before the object was stored. Storing the pair again keeps the ID and replaces
        // the maker.
        int32_t instanceID = InstanceIDForPathAndPathID(path.c_str(), localIdentifier);
        makers[instanceID] = std::move(maker);
        return instanceID;
    }

    int32_t InstanceIDForPathAndPathID(const char* path, int64_t localIdentifier) override
    {
        auto key = std::make_pair(std::string(path), localIdentifier);
        auto found = ids.find(key);
        if (found != ids.end())
            return found->second;
        // IDs run 2, 4, 6: positive, as only positive IDs are loaded, and so never equal to the
        // negative ones of run-time objects.
        nextID += 2;
        // Both maps are filled together, so an ID can be turned back into its path and identifier.
        ids[key] = nextID;
        keys[nextID] = key;
        return nextID;
    }
    int32_t LocalRefToInstanceID(int32_t, int32_t fileID, int64_t pathID) override
    {
        // Path ID 0 is the null reference, and only file 0 is served; both cases give instance ID
        // 0.
        if (pathID == 0 || fileID != 0)
            return 0;
        return InstanceIDForPathAndPathID("test.assets", pathID);
    }
    void InstanceIDToLocalRef(int32_t instanceID, int32_t& fileID, int64_t& pathID) override
    {
        // The outputs start as the null reference, so an unknown ID or one from another path
        // leaves 0 and 0.
        fileID = 0;
        pathID = 0;
        auto found = keys.find(instanceID);
        if (found != keys.end() && found->second.first == "test.assets")
            pathID = found->second.second;
    }
    Object* LoadObject(int32_t instanceID) override
    {
        // Counted before the lookup, so an attempt that finds no maker counts too.
        ++loadCalls;
        auto found = makers.find(instanceID);
        if (found == makers.end())
            return nullptr;
        Object* object = found->second();
        if (object == nullptr)
            return nullptr;
        // The maker's object has no table entry yet. Its ID must be set before the insertion
        // below, which files it under that ID.
        object->SetInstanceID(instanceID);
        Object::SetPersistentFlag(object, true);
        Object::InsertIntoInstanceIDTableNoLock(object);
        return object;
    }
    bool IsStoredObjectAvailable(int32_t instanceID) override { return makers.count(instanceID) != 0; }
    Object* FindOrPreallocateObject(int32_t instanceID) override
    {
        // Counts the request, then hands back the live object or loads it, so an object not yet
        // live raises loadCalls as well.
        ++loadingThreadLookups;
        return FindObjectOrLoad(instanceID);
    }
    Object* FindLoadedPendingObject(int32_t) override { return nullptr; }
    void DropFileIdentity(int32_t instanceID, int mode) override { droppedIdentities.push_back({instanceID, mode}); }

    std::map<std::pair<std::string, int64_t>, int32_t> ids;
    std::map<int32_t, std::pair<std::string, int64_t>> keys;
    std::map<int32_t, Maker> makers;
    std::vector<std::pair<int32_t, int>> droppedIdentities;
    // The last ID handed out, not the next one.
    int32_t nextID = 0;
    int loadCalls = 0;
    int loadingThreadLookups = 0;
};

// Calls the class's factory directly, leaving the instance ID and the table entry to LoadObject.
// Meant for makers.
template<class T>
T* MakeUnregisteredObject()
{
    return static_cast<T*>(TypeOf<T>()->factory(kMemBaseObject, kCreateObjectDefault));
}

// A fresh object system with the manager bases, the test classes and the plain types.
class ObjectSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Shutting down first gives an empty start even if a system is already running.
        Object::ShutdownObjectSystem();
        Object::InitializeObjectSystem();
        RegisterNonObjectTypes();
        // Bases are registered before the classes derived from them, here and in the test classes
        // below.
        EditorExtension::RegisterClass();
        GameManager::RegisterClass();
        GlobalGameManager::RegisterClass();
        LevelGameManager::RegisterClass();
        RegisterObjectClass<TestPart>(1001, "TestPart");
        RegisterObjectClass<TestWheel>(1002, "TestWheel");
        RegisterObjectClass<TestMotor>(1003, "TestMotor");
        RegisterObjectClass<TestHolder>(1004, "TestHolder");
        // Must come before the types are numbered, or a subclass's managers would get no type
        // index.
        RegisterManagers();
        InitializeRuntimeTypes();
        InitializeGlobalManagerTypes();
        SetPersistentManager(&persistentManager);
    }

    // Classes registered before the types are numbered.
    virtual void RegisterManagers() {}

    void TearDown() override
    {
        // The live objects are copied to a list first, because destroying them changes the table
        // being searched.
        dynamic_array<Object*> live;
        Object::FindObjectsOfType(TypeOf<Object>(), live);
        for (Object* object : live)
            DestroySingleObject(object);
        // Managers were destroyed with the other objects, so their slots would otherwise keep
        // dangling pointers.
        for (int slot = 0; slot < kManagerSlotCount; ++slot)
            SetGlobalManager(slot, nullptr);
        // Removed only after the objects are gone: destroying a persistent object reports to this
        // manager.
        SetPersistentManager(nullptr);
        Object::ShutdownObjectSystem();
    }

    FakePersistentManager persistentManager;
};
