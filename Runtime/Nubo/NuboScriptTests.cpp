/*
 * Checks how a script asset reads an older stored layout, and how script caches are made,
 * announced, filled and looked up. The first test writes objects to memory with their type trees
 * and reads them back as the current class. The others make scripts through the fixture and
 * compare the method tables of the caches behind them. Callbacks and method slots are global, so
 * the tests that register one take it back before their first assertion that can end the test.
 */
#include "Runtime/Nubo/NuboScript.h"

#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Nubo/NuboScriptCache.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectReading.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A script asset as files of class version 1 stored it: the assembly by its identifier.
class VersionOneScript : public NamedObject
{
    DECLARE_OBJECT_CLASS(VersionOneScript, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    VersionOneScript(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode) {}
    EngineString className;
    EngineString assemblyIdentifier;
    EngineString assemblyName;
};

template<class TransferFunction>
void VersionOneScript::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Strings vary in length, so the stream is aligned after each one before the next field
    // begins.
    transfer.Transfer(className, "m_ClassName");
    transfer.Align();
    transfer.Transfer(assemblyIdentifier, "m_AssemblyIdentifier");
    transfer.Align();
    transfer.Transfer(assemblyName, "m_AssemblyName");
    transfer.Align();
}
IMPLEMENT_OBJECT_SERIALIZE(VersionOneScript)
}
// The class is in the unnamed namespace, whose names are visible in the enclosing one, so its
// static member can be defined out here.
RuntimeTypeInfo VersionOneScript::s_RuntimeTypeInfo;

namespace
{
class NuboScriptTests : public NuboTest
{
protected:
    void RegisterTestClasses() override
    {
        NuboTest::RegisterTestClasses();
        RegisterObjectClass<VersionOneScript>(5601, "VersionOneScript");
    }
};

TEST_F(NuboScriptTests, VersionOneAssemblyIdentifiersBecomeAssemblyNames)
{
    struct Case
    {
        const char* identifier;
        const char* assembly;
        const char* nameSpace;
    };
    // A filled identifier wins over the stored assembly name: "Garage" gives "Assembly -
    // Garage.dll" although the file also says "Garage.dll". The two engine identifiers also set
    // the namespace; the others leave it empty.
    const Case cases[] = {
        {"Zizav Engine Special", "ZizavEngine.dll", "ZizavEngine"},
        {"Zizav Editor Special", "ZizavEditor.dll", "ZizavEditor"},
        {"Garage", "Assembly - Garage.dll", ""},
        // Written before the class version was stored: the assembly name as it is.
        {"", "Garage.dll", ""},
    };
    for (const Case& c : cases)
    {
        VersionOneScript* old = CreateObjectOfType<VersionOneScript>();
        old->className = "Mover";
        old->assemblyIdentifier = c.identifier;
        // The same name in every row, so a different result can only come from the identifier.
        old->assemblyName = "Garage.dll";
        TypeTree stored(kMemTempAlloc);
        // The tree holds the layout and the bytes hold the values. Reading needs both, because the
        // stored class is not the one being filled.
        BuildTypeTreeOfObject(*old, stored, 0);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBytes(*old, bytes, 0);

        NuboScript* script = CreateObjectOfType<NuboScript>();
        MemoryCacheReader reader(bytes);
        CheckedReadTransfer transfer(stored, reader, 0, bytes.size(), 0);
        script->TransferSafeRead(transfer);
        transfer.Finish();
        // The identifier is streamed into the message to tell which row failed.
        EXPECT_EQ(script->GetClassName(), "Mover") << c.identifier;
        EXPECT_EQ(script->GetAssemblyName(), c.assembly) << c.identifier;
        EXPECT_EQ(script->GetNamespace(), c.nameSpace) << c.identifier;
    }

    // A current file keeps its assembly name as stored.
    NuboScript* current = CreateObjectOfType<NuboScript>();
    // The namespace is not empty here, so the read must return the stored one as well as the
    // assembly name.
    current->SetNames("Garage.dll", "Garage", "Mover");
    TypeTree stored(kMemTempAlloc);
    BuildTypeTreeOfObject(*current, stored, 0);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*current, bytes, 0);
    NuboScript* read = CreateObjectOfType<NuboScript>();
    MemoryCacheReader reader(bytes);
    CheckedReadTransfer transfer(stored, reader, 0, bytes.size(), 0);
    read->TransferSafeRead(transfer);
    transfer.Finish();
    EXPECT_EQ(read->GetAssemblyName(), "Garage.dll");
    EXPECT_EQ(read->GetNamespace(), "Garage");
}

void CollectCache(const void* list, NuboScriptCache* cache)
{
    // The callback hands its user data over as const, but the vector registered with it is not a
    // const object, so casting const away to append is valid.
    auto* caches = static_cast<std::vector<NuboScriptCache*>*>(const_cast<void*>(list));
    caches->push_back(cache);
    // Announced once its methods are resolved.
    EXPECT_NE(cache->GetMethod(kMethodUpdate), nullptr);
}

TEST_F(NuboScriptTests, EachNewUsableClassCacheIsAnnouncedOnceWithItsMethods)
{
    std::vector<NuboScriptCache*> caches;
    CallbackArrayWith<NuboScriptCache*>& created = GlobalCallbacks::Get().scriptCacheCreated;
    created.Register(nullptr, &CollectCache, &caches);
    // Three scripts give one announcement: the second Recorder shares the registered cache of the
    // first, and the abstract class is not of a usable kind.
    NuboScript& first = MakeScript("Recorder");
    MakeScript("Recorder");
    MakeScript("AbstractScript");
    // Unregistering names the same function and list as registering did. It comes before the
    // ASSERT, which returns on failure and would leave the global callbacks pointing at a dead
    // local vector.
    created.Unregister(reinterpret_cast<void*>(&CollectCache), &caches);
    ASSERT_EQ(caches.size(), 1u);
    EXPECT_EQ(caches[0], first.GetScriptCache());
    EXPECT_EQ(caches[0]->klass, first.GetScriptClass());
}

// A class's methods come from the class first, then from its bases: an override answers for its
// name, a method only a base declares answers from the base.
TEST_F(NuboScriptTests, AClassesOwnMethodsHideItsBasesOfTheSameName)
{
    const NuboScriptCache* derived = MakeScript("Derived").GetScriptCache();
    const NuboScriptCache* base = MakeScript("Recorder").GetScriptCache();
    ASSERT_NE(derived, nullptr);
    ASSERT_NE(base, nullptr);
    ASSERT_NE(derived->GetMethod(kMethodUpdate), nullptr);
    EXPECT_EQ(scripting_method_get_class(derived->GetMethod(kMethodUpdate)), derived->klass);
    EXPECT_NE(derived->GetMethod(kMethodUpdate), base->GetMethod(kMethodUpdate));
    // Derived declares only Update, so its Awake must be the very method the base's cache holds,
    // with the base as its class.
    ASSERT_NE(derived->GetMethod(kMethodAwake), nullptr);
    EXPECT_EQ(derived->GetMethod(kMethodAwake), base->GetMethod(kMethodAwake));
    EXPECT_EQ(scripting_method_get_class(derived->GetMethod(kMethodAwake)), base->klass);
}

// The names a cache looks its methods up by are kept between caches: an entry a module registers
// once caches exist is looked for by every cache made after it, and an entry cleared no longer.
TEST_F(NuboScriptTests, AnEntryRegisteredAfterCachesWereMadeIsLookedForByTheNextCache)
{
    ScriptingClassPtr klass = MakeScript("Recorder").GetScriptClass();
    ASSERT_NE(klass, nullptr);
    // Index 28, the last of the entries that RegisterScriptMethodSlot may fill.
    const int slot = kFixedMethodCount - 1;
    // Calls CreateScriptCache directly, since GetOrCreateScriptCache would return the cache
    // already registered for Recorder and no new table would be built.
    NuboScriptCache* before = CreateScriptCache(klass, nullptr, 0);
    // The slot borrows a name Recorder is known to have, so it must resolve to the same method as
    // the Update entry. The null checker leaves the method unchecked.
    RegisterScriptMethodSlot(slot, nullptr, "Update");
    NuboScriptCache* registered = CreateScriptCache(klass, nullptr, 0);
    // A null name clears the slot, which later caches of any class would otherwise look up too.
    RegisterScriptMethodSlot(slot, nullptr, nullptr);
    NuboScriptCache* cleared = CreateScriptCache(klass, nullptr, 0);
    // A table is filled when its cache is made, so the later registration does not reach this one.
    EXPECT_EQ(before->GetMethod(slot), nullptr);
    ASSERT_NE(registered->GetMethod(kMethodUpdate), nullptr);
    EXPECT_EQ(registered->GetMethod(slot), registered->GetMethod(kMethodUpdate));
    EXPECT_EQ(cleared->GetMethod(slot), nullptr);
    EXPECT_NE(cleared->GetMethod(kMethodUpdate), nullptr);
    // Gives back the reference that each creation handed to the caller.
    for (NuboScriptCache* cache : {before, registered, cleared})
        cache->Release();
}

TEST_F(NuboScriptTests, TheMethodLookupsInvalidatedCallbacksEmptyTheLookupCache)
{
    ScriptingClassPtr klass = MakeScript("Recorder").GetScriptClass();
    EXPECT_NE(FindMethodCached(klass, "Update"), nullptr);
    EXPECT_EQ(FindMethodCached(klass, "NoSuchMethod"), nullptr);
    // At least 2, not exactly 2: the miss is cached like the hit, and making the script may have
    // added lookups of its own.
    EXPECT_GE(GetMethodLookupCacheSize(), 2);
    // Goes through the global callbacks instead of calling EmptyMethodLookupCache, so the
    // registration of the clearing is tested too.
    GlobalCallbacks::Get().methodLookupsInvalidated.Invoke();
    EXPECT_EQ(GetMethodLookupCacheSize(), 0);
    EXPECT_NE(FindMethodCached(klass, "Update"), nullptr);
    EXPECT_EQ(GetMethodLookupCacheSize(), 1);
}
}
