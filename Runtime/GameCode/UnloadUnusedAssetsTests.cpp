/*
 * Builds small graphs of native objects and script wrappers, runs CollectUnusedAssets on them and
 * checks which objects survive. The native holder types serialize a single reference each, and the
 * two script classes supply the wrapper side, so a test can choose the path by which an object is
 * reached. A collection leaves dangling references to what it deletes, so tests copy instance IDs
 * first and look those up afterwards. The fixture also captures console output to check the
 * reported counts. The last test exercises the reference storage without collecting.
 */
#include "Runtime/GameCode/UnloadUnusedAssets.h"
#include "Runtime/GameCode/AssetReferenceStorage.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Runtime/GameCode/GameCodeTesting.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <cstdio>
#include <string>

namespace ZizavEngine
{
// The script wrapper of an engine object: its first field holds the native object.
class Object : public System::Object
{
    DO2RUR_CLASS(Object, System::Object)
public:
    DO2RUR_FIELD(Private, System::IntPtr, m_CachedPtr)
    DO2RUR_END
};

// A wrapper with a field of its own, as a behaviour's or a script asset's script object.
class ScriptedHolder : public Object
{
    DO2RUR_CLASS(ScriptedHolder, Object)
public:
    // Keeps the held wrapper's native object only when the script walk gets to this holder, from a
    // static or from a reached object.
    DO2RUR_FIELD(Public, Object*, held)
    DO2RUR_END

    // A script static.
    static Object* s_Held;
};
Object* ScriptedHolder::s_Held = nullptr;
}

// CollectUnusedAssets looks up the class Object in namespace ZizavEngine. If that lookup found
// nothing, every wrapped object would become a root and the dropped assets below would survive.
DO2RUR_DEFINE(ZizavEngine::Object, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Object")
DO2RUR_DEFINE(ZizavEngine::ScriptedHolder, "ZizavEngine.CoreModule.dll", "ZizavEngine", "ScriptedHolder")

void RegisterUnloadUnusedAssetsTestClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<ZizavEngine::Object>();
    a.Reg<ZizavEngine::ScriptedHolder>();
}

namespace
{
// A scene component or asset that references one object.
class HoldingComponent : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(HoldingComponent, Zizav::Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    HoldingComponent(MemLabelId label, ObjectCreationMode mode)
        : Zizav::Component(label, mode) {}
    PPtr<Object> target;
};

template<class TransferFunction>
void HoldingComponent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The collector runs Transfer with its remapping transfer, which passes the target's instance
    // ID to the marking. A reference not transferred here would keep nothing alive.
    transfer.Transfer(target, "m_Target");
}
IMPLEMENT_OBJECT_SERIALIZE(HoldingComponent)

class HeldAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(HeldAsset, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    HeldAsset(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode) {}
    // Followed only once this asset is itself marked: unlike a scene component, it is no root by
    // its type.
    PPtr<Object> target;
};

template<class TransferFunction>
void HeldAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(target, "m_Target");
}
IMPLEMENT_OBJECT_SERIALIZE(HeldAsset)

// A scene's manager, as render settings are, holding one asset.
class HoldingSceneManager : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(HoldingSceneManager, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    HoldingSceneManager(MemLabelId label, ObjectCreationMode mode)
        : LevelGameManager(label, mode) {}
    // Followed even when nothing references the manager, because types derived from GameManager
    // are roots.
    PPtr<Object> target;
};

template<class TransferFunction>
void HoldingSceneManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(target, "m_Target");
}
IMPLEMENT_OBJECT_SERIALIZE(HoldingSceneManager)
}
RuntimeTypeInfo HoldingComponent::s_RuntimeTypeInfo;
RuntimeTypeInfo HeldAsset::s_RuntimeTypeInfo;
RuntimeTypeInfo HoldingSceneManager::s_RuntimeTypeInfo;

namespace
{
// Grows with each console call, so a test that checks a later collection's report clears it first.
std::string s_Console;

int RecordConsole(int, const char* format, va_list args)
{
    char text[512];
    // Longer output is cut to 511 characters and the terminator.
    std::vsnprintf(text, sizeof(text), format, args);
    s_Console += text;
    return 0;
}

class UnloadUnusedAssetsTests : public GameCodeTest
{
protected:
    void RegisterMoreClasses() override
    {
        RegisterObjectClass<HoldingComponent>(5501, "HoldingComponent");
        RegisterObjectClass<HeldAsset>(5502, "HeldAsset");
        RegisterObjectClass<HoldingSceneManager>(5503, "HoldingSceneManager");
    }
    void SetUp() override
    {
        GameCodeTest::SetUp();
        s_Console.clear();
        // Hooked after the base SetUp and unhooked before the base TearDown, so only output from
        // the test itself is recorded.
        SetConsoleHook(&RecordConsole);
    }
    void TearDown() override
    {
        SetConsoleHook(nullptr);
        GameCodeTest::TearDown();
    }

    // Nothing references the new asset yet, so the next collection deletes it unless the test
    // gives it a holder, a flag or a count.
    HeldAsset& MakeAsset(Object* target = nullptr)
    {
        HeldAsset* asset = CreateObjectOfType<HeldAsset>();
        asset->target = target;
        return *asset;
    }
    // The component is not persistent, which makes it a root. With a null target it is a root that
    // serializes no reference to an asset.
    HoldingComponent& Hold(GameObject& gameObject, Object* target)
    {
        HoldingComponent* component = CreateObjectOfType<HoldingComponent>();
        component->target = target;
        gameObject.AddComponentInternal(component);
        return *component;
    }
    static bool Alive(int32_t instanceID) { return Object::IDToPointer(instanceID) != nullptr; }

    // The object's script wrapper, made as the script API makes it on first use.
    template<class T>
    static T* Wrap(Object& object)
    {
        // The wrapper is created with T's own script class, which is what makes the unchecked cast
        // back to T valid.
        return static_cast<T*>(scripting_object_new_wrapper(T::StaticClass(), &object));
    }
};

TEST_F(UnloadUnusedAssetsTests, AssetsReachedFromTheSceneStayAndTheOthersGo)
{
    // The chain is component, reached, deep. Only the component is a root, so deep survives
    // through two steps of marking.
    GameObject& holder = MakeObject("Holder");
    HeldAsset& deep = MakeAsset();
    HeldAsset& reached = MakeAsset(&deep);
    HoldingComponent& component = Hold(holder, &reached);
    HeldAsset& loose = MakeAsset();
    HeldAsset& kept = MakeAsset();
    kept.SetHideFlags(kHideFlagDontUnloadUnusedAsset);
    // A scene GameObject never becomes a candidate, so it stays although it holds nothing.
    GameObject& empty = MakeObject("Empty");
    const int32_t ids[] = {deep.GetInstanceID(), reached.GetInstanceID(), loose.GetInstanceID(), kept.GetInstanceID(), empty.GetInstanceID()};

    CollectUnusedAssets(false);
    EXPECT_TRUE(Alive(ids[0]));
    EXPECT_TRUE(Alive(ids[1]));
    EXPECT_FALSE(Alive(ids[2]));
    EXPECT_TRUE(Alive(ids[3]));
    EXPECT_TRUE(Alive(ids[4]));
    // The count is the drop in all loaded objects, so exactly 1 also shows that nothing besides
    // loose was deleted.
    EXPECT_NE(s_Console.find("\nUnloading 1 unused Assets to reduce memory usage. Loaded Objects now: "), std::string::npos) << s_Console;
    EXPECT_NE(s_Console.find("Total: "), std::string::npos);
    EXPECT_NE(s_Console.find(" ms (FindLiveObjects: "), std::string::npos);

    // Once the renderer lets go, the next collection takes the chain.
    component.target = nullptr;
    s_Console.clear();
    // Both assets go in one pass: reached is no longer marked, so its reference to deep is never
    // followed.
    CollectUnusedAssets(false);
    EXPECT_FALSE(Alive(ids[0]));
    EXPECT_FALSE(Alive(ids[1]));
    EXPECT_NE(s_Console.find("\nUnloading 2 unused Assets"), std::string::npos) << s_Console;
}

TEST_F(UnloadUnusedAssetsTests, AWrappedAssetStaysOnlyWhileAScriptStaticOrTheScriptObjectOfAReachedObjectReachesItsWrapper)
{
    using ZizavEngine::ScriptedHolder;
    // Only its wrapper: the script dropped it.
    HeldAsset& dropped = MakeAsset();
    // This local pointer does not count as a reference, since the walk starts from script statics
    // and the script objects of live objects.
    ZizavEngine::Object* droppedWrapper = Wrap<ZizavEngine::Object>(dropped);
    // A dropped script asset keeps nothing either.
    HeldAsset& chained = MakeAsset();
    HeldAsset& droppedScriptAsset = MakeAsset();
    // The two wrappers are linked, but the walk never enters the first one because its asset is
    // not marked, so both assets go.
    Wrap<ScriptedHolder>(droppedScriptAsset)->held = Wrap<ZizavEngine::Object>(chained);
    // In a script static, with what it serializes.
    HeldAsset& deep = MakeAsset();
    HeldAsset& byStatic = MakeAsset(&deep);
    // The walk reports this wrapper, which marks byStatic. Draining the stack then follows its
    // serialized target to deep.
    ScriptedHolder::s_Held = Wrap<ZizavEngine::Object>(byStatic);
    // In a field of a scene behaviour's script object.
    HeldAsset& byField = MakeAsset();
    GameObject& holder = MakeObject("Holder");
    // The null target leaves the script field as the only path to byField.
    Wrap<ScriptedHolder>(Hold(holder, nullptr))->held = Wrap<ZizavEngine::Object>(byField);
    // In a field of the script object of an asset the scene references.
    HeldAsset& byScriptAsset = MakeAsset();
    HeldAsset& scriptAsset = MakeAsset();
    Hold(MakeObject("Referrer"), &scriptAsset);
    // This path switches kind twice: the component serializes scriptAsset, whose script object
    // holds the wrapper that marks byScriptAsset.
    Wrap<ScriptedHolder>(scriptAsset)->held = Wrap<ZizavEngine::Object>(byScriptAsset);

    struct Case
    {
        const char* name;
        int32_t id;
        bool stays;
    };
    // The checks after the second collection use positions 3, 4 and 5, so the order of these rows
    // matters.
    const Case cases[] = {
        {"dropped", dropped.GetInstanceID(), false},
        {"dropped script asset", droppedScriptAsset.GetInstanceID(), false},
        {"reached from a dropped script asset", chained.GetInstanceID(), false},
        {"in a script static", byStatic.GetInstanceID(), true},
        {"serialized by the static's asset", deep.GetInstanceID(), true},
        {"in a behaviour's field", byField.GetInstanceID(), true},
        {"referenced by the scene", scriptAsset.GetInstanceID(), true},
        {"in the referenced asset's script object", byScriptAsset.GetInstanceID(), true},
    };
    // With false, wrappers would be ignored: byStatic, deep, byField and byScriptAsset would go
    // too, and only scriptAsset would stay.
    CollectUnusedAssets(true);
    for (const Case& c : cases)
        EXPECT_EQ(c.stays, Alive(c.id)) << c.name;
    EXPECT_NE(s_Console.find("\nUnloading 3 unused Assets"), std::string::npos) << s_Console;
    // The dropped wrapper reads as destroyed; a kept one still stands for its object.
    EXPECT_EQ(nullptr, Scripting::GetCachedPtrFromScriptingWrapper(droppedWrapper));
    EXPECT_EQ(&byStatic, Scripting::GetCachedPtrFromScriptingWrapper(ScriptedHolder::s_Held));

    // Once the static lets go, the next collection takes the asset and what it serializes.
    ScriptedHolder::s_Held = nullptr;
    CollectUnusedAssets(true);
    EXPECT_FALSE(Alive(cases[3].id));
    EXPECT_FALSE(Alive(cases[4].id));
    EXPECT_TRUE(Alive(cases[5].id));
}

TEST_F(UnloadUnusedAssetsTests, ASceneManagerOutsideTheGlobalSlotsStaysWithWhatItHolds)
{
    // A scene's render settings before its scene is installed, or those of a scene loaded beside
    // the active one: in no global slot, referenced by nothing.
    HeldAsset& sky = MakeAsset();
    HoldingSceneManager* settings = CreateObjectOfType<HoldingSceneManager>();
    settings->target = &sky;
    const int32_t ids[] = {settings->GetInstanceID(), sky.GetInstanceID()};
    CollectUnusedAssets(false);
    EXPECT_TRUE(Alive(ids[0]));
    EXPECT_TRUE(Alive(ids[1]));
    // Being a root by type, the manager would outlast any collection, so the test deletes it
    // itself.
    DestroySingleObject(settings);
}

// Covers objects that are scene parts by type but assets by their persistent flag.
TEST_F(UnloadUnusedAssetsTests, AnUnreferencedPrefabGoesWithItsComponentsAndAReferencedOneStays)
{
    struct Case
    {
        const char* name;
        bool referencedFromScene;
    };
    const Case cases[] = {{"unreferenced", false}, {"referenced", true}};
    for (const Case& c : cases)
    {
        GameObject& prefab = MakeObject("Prefab");
        GameObject& child = MakeObject("Child", &prefab.GetTransform());
        HeldAsset& asset = MakeAsset();
        HoldingComponent& held = Hold(child, &asset);
        // The flag turns off the scene rules for GameObjects, Transforms and components, making
        // all five parts ordinary candidates. Without it, held would be a root and keep its asset
        // even in the unreferenced case.
        for (Object* part : {static_cast<Object*>(&prefab), static_cast<Object*>(&prefab.GetTransform()), static_cast<Object*>(&child), static_cast<Object*>(&child.GetTransform()), static_cast<Object*>(&held)})
            Object::SetPersistentFlag(part, true);
        GameObject& scene = MakeObject("Scene");
        // The scene component exists in both cases, so the only difference is whether it points at
        // the prefab.
        Hold(scene, c.referencedFromScene ? &prefab : nullptr);
        const int32_t parts[] = {prefab.GetInstanceID(), child.GetTransform().GetInstanceID(), held.GetInstanceID(), asset.GetInstanceID()};

        CollectUnusedAssets(false);
        // The parts share one fate: marking the prefab must lead through its hierarchy to the
        // child's component and on to the asset.
        for (int32_t id : parts)
            EXPECT_EQ(c.referencedFromScene, Alive(id)) << c.name << " " << id;
    }
}
}

namespace
{
TEST_F(UnloadUnusedAssetsTests, AnAssetCountedByItsInstanceIDStaysUntilItsLastReferenceGoes)
{
    AssetReferenceStorage* storage = AssetReferenceStorage::Get();
    ASSERT_NE(storage, nullptr);
    HeldAsset& asset = MakeAsset();
    const int32_t id = asset.GetInstanceID();
    AssetReference first;
    first.Hold(id);
    {
        // Leaving this scope releases one of the two counts, from 2 to 1, and the asset must still
        // stay.
        AssetReference second;
        second.Hold(id);
        EXPECT_EQ(AssetReferenceStorage::Count(storage, id), 2);
        CollectUnusedAssets(false);
        EXPECT_TRUE(Alive(id));
    }
    EXPECT_EQ(AssetReferenceStorage::Count(storage, id), 1);
    CollectUnusedAssets(false);
    EXPECT_TRUE(Alive(id));
    EXPECT_NE(s_Console.find("\nUnloading 0 unused Assets"), std::string::npos) << s_Console;

    // Holding ID 0 gives up the previous ID and counts nothing new, so the count falls from 1 to
    // 0.
    first.Hold(0);
    EXPECT_EQ(AssetReferenceStorage::Count(storage, id), 0);
    // Drops the reports of the two earlier collections, so the last check reads only the third.
    s_Console.clear();
    CollectUnusedAssets(false);
    EXPECT_FALSE(Alive(id));
    EXPECT_NE(s_Console.find("\nUnloading 1 unused Assets"), std::string::npos) << s_Console;
}

TEST_F(UnloadUnusedAssetsTests, ReleasingWhatIsNotCountedAndCountingIDZeroChangeNothing)
{
    AssetReferenceStorage* storage = AssetReferenceStorage::Get();
    ASSERT_NE(storage, nullptr);
    struct Case
    {
        const char* name;
        int32_t add;
        int32_t release;
        int32_t expected;
    };
    // In the last row, adding 7001 gives it a count of 1, and releasing 7002 leaves that 1 in
    // place while 7002 itself still counts 0.
    const Case cases[] = {
        {"ID 0 is never counted", 0, 0, 0},
        {"an uncounted ID is released without effect", 0, 7001, 0},
        {"another ID's release leaves the count", 7001, 7002, 1},
    };
    for (const Case& c : cases)
    {
        AssetReferenceStorage::Add(storage, c.add);
        AssetReferenceStorage::Release(storage, c.release);
        EXPECT_EQ(AssetReferenceStorage::Count(storage, c.add), c.expected) << c.name;
        // When both IDs are the same, as in the first row, the expected value applies to both.
        // Otherwise the released ID must read 0.
        EXPECT_EQ(AssetReferenceStorage::Count(storage, c.release), c.release == c.add ? c.expected : 0) << c.name;
        // Brings the count back to 0 so that no row affects the next. In the first two rows it is
        // one more release of an uncounted ID.
        AssetReferenceStorage::Release(storage, c.add);
        EXPECT_EQ(AssetReferenceStorage::Count(storage, c.add), 0) << c.name;
    }
    // Without the storage (outside the runtime's life) every call is a no-op.
    AssetReferenceStorage::Add(nullptr, 7001);
    AssetReferenceStorage::Release(nullptr, 7001);
    EXPECT_EQ(AssetReferenceStorage::Count(nullptr, 7001), 0);
}
}
