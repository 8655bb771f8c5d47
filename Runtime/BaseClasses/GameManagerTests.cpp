/*
 * Tests the manager table from the lookup of expected types through both loading phases to
 * shut-down, and the naming and serialization of the managers themselves. Small test classes are
 * registered under the names that the slots look for, because the table finds its types by name. A
 * fake persistent manager serves objects stored under a path and a local identifier, so each test
 * decides which managers the file contains. Several tests compare complete failure texts, which
 * ties them to the wording in the loader.
 */
#include "Runtime/BaseClasses/ObjectTesting.h"
#include "Runtime/BaseClasses/PreloadData.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
using PlayerSettings = TestManager<129>;
using InputManager = TestManager<13>;
using BuildSettings = TestManager<141>;
using GraphicsSettings = TestManager<30>;
using QualitySettings = TestManager<47>;
using RuntimeInitializeOnLoadManager = TestManager<300>;
using FakeTagManager = TestManager<78>;

// Derives from LevelGameManager, which gives the tests a manager for slot 25, beyond the 24 global
// slots.
class RenderSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager)
public:
    RenderSettings(MemLabelId label, ObjectCreationMode mode)
        : LevelGameManager(label, mode) {}
};
// Defines by hand the static type record that the class macro declares; the fixture fills it
// through RegisterObjectClass.
RuntimeTypeInfo RenderSettings::s_RuntimeTypeInfo;

class GameManagerTests : public ObjectSystemTest
{
protected:
    // TimeManager and NavMeshProjectSettings are not registered, so their slots have no expected
    // type, and tests below depend on that.
    void RegisterManagers() override
    {
        RegisterObjectClass<PlayerSettings>(129, "PlayerSettings");
        RegisterObjectClass<InputManager>(13, "InputManager");
        RegisterObjectClass<BuildSettings>(141, "BuildSettings");
        RegisterObjectClass<GraphicsSettings>(30, "GraphicsSettings");
        RegisterObjectClass<QualitySettings>(47, "QualitySettings");
        RegisterObjectClass<RuntimeInitializeOnLoadManager>(300, "RuntimeInitializeOnLoadManager");
        RegisterObjectClass<FakeTagManager>(78, "TagManager", {.isSealed = true});
        RegisterObjectClass<RenderSettings>(104, "RenderSettings");
        NamedObject::RegisterClass();
        PreloadData::RegisterClass();
    }

    template<class T>
    void Store(int slot)
    {
        // Local identifiers start at 1, so slot 0 is stored as 1 and slot 18 as 19. The object is
        // handed over as a factory rather than as a finished instance.
        persistentManager.AddStoredObject("globalgamemanagers", slot + 1, [] { return MakeUnregisteredObject<T>(); });
    }
    template<class T>
    void StoreAsset(int64_t localIdentifier)
    {
        persistentManager.AddStoredObject("globalgamemanagers.assets", localIdentifier, [] { return MakeUnregisteredObject<T>(); });
    }
};

// Repeats the loader's message word for word, line breaks included, so the two must be changed
// together.
const char* kFailureFormat = "Failed to load %s (internal index #%i).\r\nMost likely data file is corrupted, or built with mismatching\r\neditor and platform support versions.";

std::string FailureText(const char* name, int slot)
{
    // snprintf cuts at the buffer size; with the names used here the message stays well below 256
    // bytes.
    char text[256];
    snprintf(text, sizeof(text), kFailureFormat, name, slot);
    return text;
}
}

TEST_F(GameManagerTests, SlotsExpectTheirClassesByName)
{
    const GlobalManagerTable& table = GetGlobalManagerTable();
    EXPECT_EQ(TypeOf<PlayerSettings>(), table.expectedTypes[kPlayerSettingsSlot]);
    EXPECT_EQ(TypeOf<FakeTagManager>(), table.expectedTypes[kTagManagerSlot]);
    EXPECT_EQ(TypeOf<RenderSettings>(), table.expectedTypes[kRenderSettingsSlot]);
    // Nothing was registered under these two names, so the lookup left null.
    EXPECT_EQ(nullptr, table.expectedTypes[kNavMeshProjectSettingsSlot]);
    EXPECT_EQ(nullptr, table.expectedTypes[kTimeManagerSlot]);
    EXPECT_STREQ("PerformanceReportingManager", GetGlobalManagerClassName(23));
    // 28 is one past the last slot and -1 lies before the first; both must answer null instead of
    // reading outside the table.
    EXPECT_EQ(nullptr, GetGlobalManager(28));
    EXPECT_EQ(nullptr, GetGlobalManager(-1));
}

TEST_F(GameManagerTests, LoadsTheSixStartUpManagers)
{
    Store<PlayerSettings>(kPlayerSettingsSlot);
    Store<InputManager>(kInputManagerSlot);
    Store<BuildSettings>(kBuildSettingsSlot);
    Store<GraphicsSettings>(kGraphicsSettingsSlot);
    Store<QualitySettings>(kQualitySettingsSlot);
    Store<RuntimeInitializeOnLoadManager>(kRuntimeInitializeOnLoadManagerSlot);
    // In the file but not among the six start-up slots, so it must remain unloaded.
    Store<FakeTagManager>(kTagManagerSlot);

    EXPECT_STREQ("", LoadGlobalGameManagers("globalgamemanagers").c_str());
    const int loaded[] = {0, 1, 6, 10, 11, 18};
    for (int slot : loaded)
    {
        ASSERT_TRUE(HasGlobalManager(slot)) << slot;
        EXPECT_TRUE(GetGlobalManager(slot)->IsDerivedFromType(GetGlobalManagerTable().expectedTypes[slot]));
    }
    // The other managers are loaded later.
    EXPECT_FALSE(HasGlobalManager(kTagManagerSlot));
}

TEST_F(GameManagerTests, MissingManagerStopsLoadingAtItsSlot)
{
    Store<PlayerSettings>(kPlayerSettingsSlot);
    Store<InputManager>(kInputManagerSlot);
    Store<GraphicsSettings>(kGraphicsSettingsSlot);
    Store<QualitySettings>(kQualitySettingsSlot);
    Store<RuntimeInitializeOnLoadManager>(kRuntimeInitializeOnLoadManagerSlot);

    // BuildSettings is the one start-up manager not stored. Slots 0 and 1 precede it in the load
    // order and are filled; 6, 11 and 18 follow it and stay empty although the file has their
    // objects.
    EXPECT_EQ(FailureText("BuildSettings", 10), LoadGlobalGameManagers("globalgamemanagers").c_str());
    EXPECT_TRUE(HasGlobalManager(kPlayerSettingsSlot));
    EXPECT_TRUE(HasGlobalManager(kInputManagerSlot));
    EXPECT_FALSE(HasGlobalManager(kBuildSettingsSlot));
    EXPECT_FALSE(HasGlobalManager(kGraphicsSettingsSlot));
    EXPECT_FALSE(HasGlobalManager(kQualitySettingsSlot));
    EXPECT_FALSE(HasGlobalManager(kRuntimeInitializeOnLoadManagerSlot));
}

TEST_F(GameManagerTests, ManagerOfTheWrongClassFails)
{
    // Identifier 1 does exist but holds an InputManager, so it is the class check that fails and
    // not the lookup.
    Store<InputManager>(kPlayerSettingsSlot);
    EXPECT_EQ(FailureText("PlayerSettings", 0), LoadGlobalGameManagers("globalgamemanagers").c_str());
    EXPECT_FALSE(HasGlobalManager(kPlayerSettingsSlot));

    // With no persistent manager at all, the answer is the same text for the first slot in the
    // load order.
    SetPersistentManager(nullptr);
    EXPECT_EQ(FailureText("PlayerSettings", 0), LoadGlobalGameManagers("globalgamemanagers").c_str());
}

TEST_F(GameManagerTests, DestroyedManagerLeavesEverySlot)
{
    FakeTagManager* tags = CreateObjectOfType<FakeTagManager>();
    SetGlobalManager(kTagManagerSlot, tags);
    // The same manager in a second slot shows that clean-up covers the whole table.
    // SetGlobalManager does not compare classes, so a tag manager can be put in the audio slot.
    SetGlobalManager(kAudioManagerSlot, tags);
    RenderSettings* render = CreateObjectOfType<RenderSettings>();
    SetGlobalManager(kRenderSettingsSlot, render);

    DestroySingleObject(tags);
    EXPECT_FALSE(HasGlobalManager(kTagManagerSlot));
    EXPECT_FALSE(HasGlobalManager(kAudioManagerSlot));
    // A different manager's slot must be left as it was.
    EXPECT_EQ(render, GetGlobalManager(kRenderSettingsSlot));
}

void RecordDestroyed(void* userData, Object* object, int)
{
    // The event arrives while the object can still be read, so its ID can be noted here.
    static_cast<std::vector<int32_t>*>(userData)->push_back(object->GetInstanceID());
}

TEST_F(GameManagerTests, ShutDownDestroysTheManagersFromTheLastSlotAndEmptiesTheirSlots)
{
    PlayerSettings* player = CreateObjectOfType<PlayerSettings>();
    SetGlobalManager(kPlayerSettingsSlot, player);
    InputManager* input = CreateObjectOfType<InputManager>();
    SetGlobalManager(kInputManagerSlot, input);
    FakeTagManager* tags = CreateObjectOfType<FakeTagManager>();
    SetGlobalManager(kTagManagerSlot, tags);
    // The manager now sits in slots 2 and 20. Shut-down meets it at 20, and its own clean-up
    // empties slot 2, so it must be recorded as destroyed once only.
    SetGlobalManager(kZizavAnalyticsManagerSlot, tags);
    RenderSettings* render = CreateObjectOfType<RenderSettings>();
    SetGlobalManager(kRenderSettingsSlot, render);
    std::vector<int32_t> destroyed;
    for (Object* manager : std::initializer_list<Object*> {player, input, tags, render})
        manager->AddEvent(&RecordDestroyed, &destroyed);
    // The IDs are read while the managers exist, as the pointers may not be followed after
    // shut-down. The order is that of slots 25, 20 and 1.
    const std::vector<int32_t> expected = {render->GetInstanceID(), tags->GetInstanceID(), input->GetInstanceID()};

    DestroyGlobalManagers();
    EXPECT_EQ(expected, destroyed);
    for (int slot = 1; slot < kManagerSlotCount; ++slot)
        EXPECT_EQ(nullptr, GetGlobalManager(slot)) << slot;
    // Slot 0 lies outside the shut-down loop, so the player settings must survive both in the
    // table and as a live object.
    EXPECT_EQ(player, GetGlobalManager(kPlayerSettingsSlot));
    EXPECT_EQ(player, Object::IDToPointer(player->GetInstanceID()));
    for (int32_t id : expected)
        EXPECT_EQ(nullptr, Object::IDToPointer(id));
    // Nothing left to destroy: a second shut-down changes nothing.
    DestroyGlobalManagers();
    EXPECT_EQ(3u, destroyed.size());
    // The player settings are still alive and hold the address of the local vector; without this,
    // their later destruction would write to a vector that is gone.
    player->RemoveEvent(&RecordDestroyed, &destroyed);
}

TEST_F(GameManagerTests, ManagersAreNamedAfterTheirClass)
{
    FakeTagManager* tags = CreateObjectOfType<FakeTagManager>();
    EXPECT_STREQ("TagManager", tags->GetName());
    EXPECT_STREQ("RenderSettings", CreateObjectOfType<RenderSettings>()->GetName());
    EXPECT_TRUE(TypeOf<FakeTagManager>()->isSealed);
    EXPECT_TRUE(TypeOf<GlobalGameManager>()->isAbstract);
    // Creating an instance of an abstract class is refused with null.
    EXPECT_EQ(nullptr, Object::CreateFromType(TypeOf<Object>(), TypeOf<LevelGameManager>(), 0, kMemBaseObject, kCreateObjectDefault));
}

TEST_F(GameManagerTests, ManagerTransfersAreAnEmptyBaseNode)
{
    FakeTagManager* tags = CreateObjectOfType<FakeTagManager>();
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0);
    tags->TransferGenerateTypeTree(build);
    // The global manager base adds no fields, so the tree is just its root, which carries the
    // concrete class's name as its type.
    ASSERT_EQ(1, tree.NodeCount());
    EXPECT_STREQ("Base", tree.Name(0));
    EXPECT_STREQ("TagManager", tree.Type(0));

    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, kSerializedFileTransfer);
    tags->TransferWrite(write);
    // No fields means no bytes. A field added to the base Transfer would fail here and at the node
    // count above.
    EXPECT_TRUE(bytes.empty());

    // The checked read gets the one-node tree and a buffer of size 0, and must still count as
    // complete.
    CheckedReadTransfer read(tree, bytes.data(), bytes.size(), kSerializedFileTransfer);
    tags->TransferSafeRead(read);
    EXPECT_TRUE(read.DidReadLastProperty());
}

namespace
{
const char* const kPreloadDataMissing = "PreloadData is missing. It should always be there.";
const char* const kAssetsLoadFailed = "PlayerInitEngineGraphics: Loading game manager assets failed";
}

TEST_F(GameManagerTests, ManagerAssetsFillEveryRegisteredSlotOfTheMask)
{
    Store<FakeTagManager>(kTagManagerSlot);
    Store<InputManager>(kInputManagerSlot);
    StoreAsset<PreloadData>(1);
    // Slots without a registered class and the level slots are never touched.
    FakeTagManager* placed = CreateObjectOfType<FakeTagManager>();
    // A tag manager in this slot acts as a marker: the slot has no expected type, so the loader
    // must skip it and leave the marker there.
    SetGlobalManager(kNavMeshProjectSettingsSlot, placed);
    RenderSettings* render = CreateObjectOfType<RenderSettings>();
    SetGlobalManager(kRenderSettingsSlot, render);
    // A registered slot missing from the file is emptied.
    SetGlobalManager(kQualitySettingsSlot, CreateObjectOfType<QualitySettings>());

    // The fake serves single objects only; loading the whole assets file fails.
    EXPECT_STREQ(kAssetsLoadFailed, LoadGlobalGameManagerAssets("globalgamemanagers", "globalgamemanagers.assets", ~0u).c_str());
    // The failure above concerns the assets file alone; the slots were filled before it and keep
    // their managers.
    ASSERT_TRUE(HasGlobalManager(kTagManagerSlot));
    EXPECT_TRUE(GetGlobalManager(kTagManagerSlot)->Is<FakeTagManager>());
    EXPECT_TRUE(GetGlobalManager(kInputManagerSlot)->Is<InputManager>());
    EXPECT_FALSE(HasGlobalManager(kQualitySettingsSlot));
    EXPECT_EQ(placed, GetGlobalManager(kNavMeshProjectSettingsSlot));
    // Bit 25 is set in the mask too, but the loop ends at slot 23, so the level slots are out of
    // its reach.
    EXPECT_EQ(render, GetGlobalManager(kRenderSettingsSlot));
}

TEST_F(GameManagerTests, ManagerAssetsLeaveSlotsOutsideTheMaskAlone)
{
    Store<FakeTagManager>(kTagManagerSlot);
    Store<InputManager>(kInputManagerSlot);
    StoreAsset<PreloadData>(1);
    // The file holds an InputManager of its own, so comparing pointers tells a kept manager from a
    // reloaded one.
    InputManager* kept = CreateObjectOfType<InputManager>();
    SetGlobalManager(kInputManagerSlot, kept);

    // The mask has every bit but bit 1, which is 0xFFFFFFFD. The returned text is ignored, since
    // only the slots matter here.
    LoadGlobalGameManagerAssets("globalgamemanagers", "globalgamemanagers.assets", ~(1u << kInputManagerSlot));
    EXPECT_EQ(kept, GetGlobalManager(kInputManagerSlot));
    EXPECT_TRUE(HasGlobalManager(kTagManagerSlot));
}

TEST_F(GameManagerTests, ManagerOfTheWrongClassDoesNotEnterItsSlot)
{
    // Identifier 3 belongs to slot 2, which expects a TagManager.
    Store<InputManager>(kTagManagerSlot);
    StoreAsset<PreloadData>(1);
    LoadGlobalGameManagerAssets("globalgamemanagers", "globalgamemanagers.assets", ~0u);
    EXPECT_FALSE(HasGlobalManager(kTagManagerSlot));
}

TEST_F(GameManagerTests, ManagerAssetsNeedThePreloadData)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*store)(FakePersistentManager&);
    };
    // Three ways for identifier 1 of the assets file not to give preload data: nothing is stored,
    // an object of another class is there, or the right class is stored under 2.
    const Case cases[] = {
        {"missing", [](FakePersistentManager&) {}},
        {"another class", [](FakePersistentManager& manager) { manager.AddStoredObject("globalgamemanagers.assets", 1, [] { return MakeUnregisteredObject<FakeTagManager>(); }); }},
        {"another local identifier", [](FakePersistentManager& manager) { manager.AddStoredObject("globalgamemanagers.assets", 2, [] { return MakeUnregisteredObject<PreloadData>(); }); }},
    };
    for (const Case& c : cases)
    {
        // A fresh fake for each case keeps objects stored by one case from reaching the next.
        FakePersistentManager manager;
        SetPersistentManager(&manager);
        c.store(manager);
        EXPECT_STREQ(kPreloadDataMissing, LoadGlobalGameManagerAssets("globalgamemanagers", "globalgamemanagers.assets", ~0u).c_str()) << c.name;
        // Each fake numbers from the start: nothing it loaded may outlive it.
        dynamic_array<Object*> loaded;
        // The objects are gathered in full before the first is destroyed, so the search does not
        // run over a changing set.
        Object::FindObjectsOfType(TypeOf<Object>(), loaded);
        for (Object* object : loaded)
            DestroySingleObject(object);
        // Restores the fixture's manager before the local one leaves scope, as the global pointer
        // would otherwise outlive it.
        SetPersistentManager(&persistentManager);
    }
    // With no persistent manager the preload lookup gives null, so the answer is again the missing
    // preload data and not a failed load.
    SetPersistentManager(nullptr);
    EXPECT_STREQ(kPreloadDataMissing, LoadGlobalGameManagerAssets("globalgamemanagers", "globalgamemanagers.assets", ~0u).c_str());
}
