#include "Runtime/GameCode/UnloadUnusedAssets.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/GameCode/AssetReferenceStorage.h"
#include "Runtime/GameCode/BatchDelete.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/HashMap.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Transform/Transform.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace
{
// The instance ID is kept beside the pointer (in the entry's padding): the passes after the
// classification read it here instead of fetching every object again.
struct Candidate
{
    Object* object;
    int32_t instanceID;
    bool marked;
};

// How far ahead the walks over every object fetch the object they will read.
constexpr size_t kObjectPrefetchAhead = 8;

struct PointerHash
{
    uint32_t operator()(ScriptingObjectPtr pointer) const
    {
        const uint64_t bits = reinterpret_cast<uintptr_t>(pointer);
        return JenkinsIntHash(static_cast<uint32_t>(bits >> 3) ^ static_cast<uint32_t>(bits >> 35));
    }
};

struct PointerEqual
{
    bool operator()(ScriptingObjectPtr a, ScriptingObjectPtr b) const { return a == b; }
};

// The tables below are filled once and then only read: open addressing, no allocation per entry.
using CandidateMapping = HashMap<int32_t, size_t, IntegerHash, IntegerEqual>;
using WrapperMapping = HashMap<ScriptingObjectPtr, size_t, PointerHash, PointerEqual>;

// Buckets for a table that is to hold count entries without growing.
uint32_t BucketsFor(size_t count)
{
    uint32_t buckets = 64;
    while (CandidateMapping::CapacityFor(buckets) < count)
        buckets *= 2;
    return buckets;
}

// Marks what the references it is handed point to, and queues them to follow theirs.
class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    GenericSlowGarbageCollector(std::vector<Candidate>& candidates, CandidateMapping& mapping)
        : m_Candidates(candidates), m_Mapping(mapping), m_Transfer(0, false, this), m_Wrappers(kMemTempAlloc) {}
    ~GenericSlowGarbageCollector()
    {
        if (m_Liveness != nullptr)
            EndScriptLiveness();
    }
    GenericSlowGarbageCollector(const GenericSlowGarbageCollector&) = delete;
    GenericSlowGarbageCollector& operator=(const GenericSlowGarbageCollector&) = delete;

    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
    {
        MarkInstanceID(instanceID);
        return instanceID;
    }

    void MarkInstanceID(int32_t instanceID)
    {
        if (instanceID == 0)
            return;
        const size_t* found = m_Mapping.Find(instanceID);
        if (found == nullptr || m_Candidates[*found].marked)
            return;
        m_Candidates[*found].marked = true;
        m_Stack.push_back(*found);
    }

    // Follows the serialized references of an object, and with script references what its
    // script object reaches.
    void MarkCandidateReferences(Object& object)
    {
        // One transfer for every object (no allocation per object): the marking reads no meta flags.
        object.TransferRemapPPtr(m_Transfer);
        if (m_Liveness != nullptr)
            if (ScriptingObjectPtr script = object.GetCachedScriptingObject())
                scripting_liveness_from_root(script, m_Liveness);
    }

    // Script references: a candidate stays when a script object that the script statics or a
    // live object's script object reach is its wrapper. Its wrapper alone, which the object keeps
    // through its own handle, keeps nothing.
    bool BeginScriptLiveness(ScriptingClassPtr wrapperClass)
    {
        m_Wrappers.Rebuild(BucketsFor(m_Candidates.size()));
        for (size_t i = 0; i < m_Candidates.size(); ++i)
        {
            if (i + kObjectPrefetchAhead < m_Candidates.size())
                __builtin_prefetch(m_Candidates[i + kObjectPrefetchAhead].object);
            if (!m_Candidates[i].marked)
                if (ScriptingObjectPtr wrapper = m_Candidates[i].object->GetCachedScriptingObject())
                    m_Wrappers.Insert(wrapper, i);
        }
        m_Liveness = scripting_liveness_begin(wrapperClass, static_cast<int>(m_Candidates.size()), &ReportLive, this, &IsOwnHandle, nullptr, nullptr);
        if (m_Liveness != nullptr)
            return true;
        // No walk: every wrapped object stays, as the scripts may still use it.
        for (const auto& entry : m_Wrappers)
            if (!m_Candidates[entry.value].marked)
            {
                m_Candidates[entry.value].marked = true;
                m_Stack.push_back(entry.value);
            }
        return false;
    }
    void MarkFromScriptStatics() { scripting_liveness_from_statics(m_Liveness); }
    void EndScriptLiveness()
    {
        scripting_liveness_end(m_Liveness);
        m_Liveness = nullptr;
    }

    void Drain()
    {
        while (!m_Stack.empty())
        {
            const size_t index = m_Stack.back();
            m_Stack.pop_back();
            MarkCandidateReferences(*m_Candidates[index].object);
        }
    }

private:
    static void ReportLive(ScriptingObjectPtr* objects, int count, void* data)
    {
        auto& collector = *static_cast<GenericSlowGarbageCollector*>(data);
        for (int i = 0; i < count; ++i)
        {
            const size_t* found = collector.m_Wrappers.Find(objects[i]);
            if (found == nullptr || collector.m_Candidates[*found].marked)
                continue;
            collector.m_Candidates[*found].marked = true;
            collector.m_Stack.push_back(*found);
        }
    }
    static int IsOwnHandle(ScriptingObjectPtr target, uint32_t handle, void* data)
    {
        auto& collector = *static_cast<GenericSlowGarbageCollector*>(data);
        const size_t* found = collector.m_Wrappers.Find(target);
        return found != nullptr && static_cast<uint32_t>(collector.m_Candidates[*found].object->GetScriptingHandle().Handle()) == handle ? 1 : 0;
    }

    std::vector<Candidate>& m_Candidates;
    CandidateMapping& m_Mapping;
    std::vector<size_t> m_Stack;
    RemapPPtrTransfer m_Transfer;
    // Unmarked candidates by their script wrapper (pointers only compared, never followed).
    WrapperMapping m_Wrappers;
    ScriptingLivenessStatePtr m_Liveness = nullptr;
};

// What the root providers mark goes onto the collector's stack like any other reference.
class RootMarker : public ObjectDependencyCollector
{
public:
    explicit RootMarker(GenericSlowGarbageCollector& collector)
        : m_Collector(collector) {}
    void MarkInstanceID(int32_t instanceID) override { m_Collector.MarkInstanceID(instanceID); }

private:
    GenericSlowGarbageCollector& m_Collector;
};

// The counted instance IDs are a root provider from the runtime's start to its clean-up.
RegisterRuntimeInitializeAndCleanup s_AssetReferenceStorageEntry([](void*) { AssetReferenceStorage::Create(); }, [](void*) { AssetReferenceStorage::Destroy(); }, 0);

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Every object is in the instance-ID table under its own pointer: its size is the count.
size_t LoadedObjectCount()
{
    const InstanceIDTable* table = GetInstanceIDTable();
    return table != nullptr ? table->Size() : 0;
}
}

void CollectUnusedAssets(bool includeScriptReferences)
{
    static std::mutex s_Collecting;
    std::lock_guard<std::mutex> lock(s_Collecting);
    // Work still holding on to objects ends first.
    GlobalCallbacks::Get().beforeUnloadingUnusedAssets.Invoke();
    const auto start = std::chrono::steady_clock::now();

    const RuntimeTypeInfo* nuboBehaviourType = FindRuntimeTypeByName("NuboBehaviour");
    const RuntimeTypeInfo* assetBundleType = FindRuntimeTypeByName("AssetBundle");

    // Script references are followed from the script objects the script statics and the live
    // objects reach; without the engine's wrapper class every wrapped object stays.
    ScriptingClassPtr wrapperClass = includeScriptReferences && IsScriptingRuntimeAvailable() ? FindClass("ZizavEngine.dll", "ZizavEngine", "Object") : nullptr;
    const bool wrappedAreRoots = includeScriptReferences && wrapperClass == nullptr;

    // Find live objects and classify them.
    dynamic_array<Object*> all(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Object>(), all);
    const size_t countBefore = all.size();
    std::vector<Candidate> candidates;
    candidates.reserve(all.size());
    std::vector<Object*> rootsOutsideTable;
    std::vector<size_t> roots;
    for (size_t at = 0; at < all.size(); ++at)
    {
        if (at + kObjectPrefetchAhead < all.size())
            __builtin_prefetch(all[at + kObjectPrefetchAhead]);
        Object* object = all[at];
        const bool persistent = object->IsPersistent();
        // One look at the class serves every rule below.
        const RuntimeTypeInfo* type = object->GetRuntimeType();
        if (assetBundleType != nullptr && type == assetBundleType)
        {
            // Bundles go only when unloaded explicitly; what they hold stays with them.
            rootsOutsideTable.push_back(object);
            continue;
        }
        if (!persistent && (type == TypeOf<GameObject>() || type == TypeOf<Transform>()))
            continue;
        bool root = false;
        if (!persistent && type->IsDerivedFrom(TypeOf<Zizav::Component>()))
            root = type != nuboBehaviourType || static_cast<Zizav::Component*>(object)->GetGameObjectPtr() != nullptr;
        // A scene's own managers (its render and lightmap settings) go with their scene, never
        // as assets, whether or not their scene is the active one.
        if (!root)
            root = type->IsDerivedFrom(TypeOf<GameManager>());
        if (!root)
            root = (object->GetHideFlags() & kHideFlagDontUnloadUnusedAsset) != 0;
        if (!root && wrappedAreRoots)
            root = object->GetCachedScriptingObject() != nullptr;
        if (root)
            roots.push_back(candidates.size());
        candidates.push_back(Candidate {object, object->GetInstanceID(), root});
    }
    const double findMs = MillisecondsSince(start);

    const auto mappingStart = std::chrono::steady_clock::now();
    CandidateMapping mapping(kMemTempAlloc, BucketsFor(candidates.size()));
    for (size_t i = 0; i < candidates.size(); ++i)
        if (!candidates[i].marked)
            mapping.Insert(candidates[i].instanceID, i);
    const double mappingMs = MillisecondsSince(mappingStart);

    const auto markStart = std::chrono::steady_clock::now();
    GenericSlowGarbageCollector collector(candidates, mapping);
    const bool scriptLiveness = wrapperClass != nullptr && collector.BeginScriptLiveness(wrapperClass);
    for (int slot = 0; slot < kGlobalGameManagerSlotCount; ++slot)
        if (GameManager* manager = GetGlobalManager(slot))
        {
            collector.MarkInstanceID(manager->GetInstanceID());
            collector.MarkCandidateReferences(*manager);
        }
    for (Object* object : rootsOutsideTable)
        collector.MarkCandidateReferences(*object);
    RootMarker rootMarker(collector);
    GlobalCallbacks::Get().unusedAssetRoots.Invoke(rootMarker);
    if (scriptLiveness)
        collector.MarkFromScriptStatics();
    for (size_t index : roots)
    {
        collector.MarkCandidateReferences(*candidates[index].object);
        collector.Drain();
    }
    collector.Drain();
    if (scriptLiveness)
        collector.EndScriptLiveness();
    if (LoadedObjectCount() != countBefore)
        LogString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.", 0, "", __LINE__, kLogModeError, 0);
    const double markMs = MillisecondsSince(markStart);

    const auto deleteStart = std::chrono::steady_clock::now();
    dynamic_array<int32_t> unused(kMemTempAlloc);
    dynamic_array<int32_t> unusedScripts(kMemTempAlloc);
    for (const Candidate& candidate : candidates)
        if (!candidate.marked)
        {
            unused.push_back(candidate.instanceID);
            if (nuboBehaviourType != nullptr && candidate.object->GetRuntimeType() == nuboBehaviourType)
                unusedScripts.push_back(candidate.instanceID);
        }
    // Script code runs here and may destroy objects: each is looked up again.
    for (int32_t instanceID : unusedScripts)
        if (Object* script = Object::IDToPointer(instanceID))
            GlobalCallbacks::Get().unloadingUnusedScriptComponent.Invoke(*script);
    BatchDeleteObjects(unused.data(), static_cast<uint32_t>(unused.size()));
    const double deleteMs = MillisecondsSince(deleteStart);

    const size_t countAfter = LoadedObjectCount();
    ConsolePrintf("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n", static_cast<int>(countBefore - countAfter), static_cast<int>(countAfter));
    ConsolePrintf("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: %f ms)\n\n", MillisecondsSince(start), findMs, mappingMs, markMs, deleteMs);
}
