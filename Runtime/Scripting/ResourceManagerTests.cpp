#include "Runtime/Scripting/ResourceManager.h"

#include "Runtime/BaseClasses/ObjectTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Scripting/BuiltinResourceManager.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <string>
#include <vector>

namespace
{
class ResourceManagerTests : public ObjectSystemTest
{
protected:
    void RegisterManagers() override { ResourceManager::RegisterClass(); }

    std::vector<Object*> InRange(const ResourceManager& manager, const char* path)
    {
        std::vector<Object*> objects;
        const ResourceManager::Range range = manager.GetPathRange(path);
        for (const ResourceManager::Entry* entry = range.first; entry != range.second; ++entry)
            objects.push_back(Object::IDToPointer(entry->second.GetInstanceID()));
        return objects;
    }
};

TEST_F(ResourceManagerTests, PathsAreFoundInAnyLetterCaseWithEqualPathsInStoredOrder)
{
    ResourceManager* source = CreateObjectOfType<ResourceManager>();
    TestPart* first = CreateObjectOfType<TestPart>();
    TestPart* second = CreateObjectOfType<TestPart>();
    TestPart* other = CreateObjectOfType<TestPart>();
    source->AddResource("tracks/garage", *first);
    source->AddResource("a/before", *other);
    source->AddResource("tracks/garage", *second);
    source->AddResource("Tracks/Upper", *other);

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*source, bytes, 0);
    ResourceManager* read = CreateObjectOfType<ResourceManager>();
    ReadObjectFromBytes(*read, bytes, 0);

    EXPECT_EQ(InRange(*read, "Tracks/GARAGE"), (std::vector<Object*> {first, second}));
    EXPECT_EQ(InRange(*read, "a/before"), (std::vector<Object*> {other}));
    // A key stored with capitals never matches the lower-cased request.
    EXPECT_TRUE(InRange(*read, "Tracks/Upper").empty());
    EXPECT_TRUE(InRange(*read, "tracks/missing").empty());
    const ResourceManager::Range all = read->GetAllEntries();
    EXPECT_EQ(all.second - all.first, 4);
}

TEST_F(ResourceManagerTests, ADependencyCycleIsWalkedOnceAndMissingObjectsAreSkipped)
{
    ResourceManager* manager = CreateObjectOfType<ResourceManager>();
    TestPart* a = CreateObjectOfType<TestPart>();
    TestPart* b = CreateObjectOfType<TestPart>();
    dynamic_array<PPtr<Object>> ofA(kMemTempAlloc);
    ofA.push_back(PPtr<Object>(b));
    PPtr<Object> missing;
    missing.SetInstanceID(987654);
    ofA.push_back(missing);
    dynamic_array<PPtr<Object>> ofB(kMemTempAlloc);
    ofB.push_back(PPtr<Object>(a));
    manager->AddDependencies(*a, ofA);
    manager->AddDependencies(*b, ofB);
    manager->PreloadDependencies(a->GetInstanceID());
    EXPECT_EQ(a, Object::IDToPointer(a->GetInstanceID()));
    EXPECT_EQ(b, Object::IDToPointer(b->GetInstanceID()));
}

TEST_F(ResourceManagerTests, DamagedContainerCountReadsNoEntries)
{
    ResourceManager* source = CreateObjectOfType<ResourceManager>();
    source->AddResource("x", *CreateObjectOfType<TestPart>());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*source, bytes, 0);
    const int32_t lie = 0x40000000;
    std::memcpy(bytes.data(), &lie, sizeof(lie));
    ScopedLogCapture log;
    ResourceManager* read = CreateObjectOfType<ResourceManager>();
    ReadObjectFromBytes(*read, bytes, 0);
    const ResourceManager::Range all = read->GetAllEntries();
    EXPECT_EQ(all.first, all.second);
    EXPECT_GT(log.Count(), 0u);
}

TEST_F(ResourceManagerTests, ToLowerFoldsOnlyAsciiCapitals)
{
    EXPECT_STREQ(ToLower(EngineString("Tracks/GARAGE_01\xC3\x84")).c_str(), "tracks/garage_01\xC3\x84");
}

class BuiltinResourceManagerTests : public ObjectSystemTest
{
protected:
    BuiltinResourceManager manager;
};

TEST_F(BuiltinResourceManagerTests, BeforeRegistrationOnlySoftPsdIsLookedUp)
{
    ScopedLogCapture log;
    EXPECT_EQ(nullptr, manager.GetResource(TypeOf<TestPart>(), "soft.psd"));
    EXPECT_EQ(0u, log.Count());
    EXPECT_EQ(nullptr, manager.GetResource(TypeOf<TestPart>(), "Soft.psd"));
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ(log.Messages()[0], "The resource Soft.psd could not be loaded from the resource file!");
}

TEST_F(BuiltinResourceManagerTests, AResourceIsFoundUnderItsOwnClassOnly)
{
    TestWheel* wheel = CreateObjectOfType<TestWheel>();
    manager.RegisterResource(5, "Wheel.asset", TypeOf<TestWheel>(), true);
    manager.RegisterResource(3, "Cube.fbx", nullptr, false);
    manager.FinishRegistration();
    ASSERT_EQ(2u, manager.GetResourceCount());
    ScopedLogCapture log;
    // Registered without a persistent file: the entry has no object to load.
    EXPECT_EQ(nullptr, manager.GetResource(TypeOf<TestWheel>(), "Wheel.asset"));
    EXPECT_EQ(nullptr, manager.GetResource(TypeOf<TestPart>(), "Wheel.asset"));
    EXPECT_EQ(2u, log.Count());
    manager.DestroyAllResources();
    EXPECT_EQ(0u, manager.GetResourceCount());
    EXPECT_FALSE(manager.AreAllResourcesAvailable());
    EXPECT_EQ(wheel, Object::IDToPointer(wheel->GetInstanceID()));
}
}
