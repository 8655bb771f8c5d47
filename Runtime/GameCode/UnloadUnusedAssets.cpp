#include "Runtime/GameCode/UnloadUnusedAssets.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/GameCode/BatchDelete.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Transform/Transform.h"

#include <chrono>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace
{
struct Candidate
{
    Object* object;
    bool marked;
};

// Marks what the references it is handed point to, and queues them to follow theirs.
class MarkingCollector : public GenerateIDFunctor
{
public:
    MarkingCollector(std::vector<Candidate>& candidates, std::unordered_map<int32_t, size_t>& mapping)
        : m_Candidates(candidates), m_Mapping(mapping) {}
    ~MarkingCollector()
    {
        if (m_Liveness != nullptr)
            EndScriptLiveness();
    }
    MarkingCollector(const MarkingCollector&) = delete;
    MarkingCollector& operator=(const MarkingCollector&) = delete;

    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
    {
        Mark(instanceID);
        return instanceID;
    }

    void Mark(int32_t instanceID)
    {
        if (instanceID == 0)
            return;
        const auto found = m_Mapping.find(instanceID);
        if (found == m_Mapping.end() || m_Candidates[found->second].marked)
            return;
        m_Candidates[found->second].marked = true;
        m_Stack.push_back(found->second);
    }

    // Follows the serialized references of an object, and with script references what its
    // script object reaches.
    void MarkReferencesOf(Object& object)
    {
        RemapPPtrTransfer transfer(0, false, this);
        object.TransferRemapPPtr(transfer);
        if (m_Liveness != nullptr)
            if (ScriptingObjectPtr script = object.GetCachedScriptingObject())
                do2rur_zizav_liveness_calculation_from_root(script, m_Liveness);
    }

    // Script references: a candidate stays when a script object that the script statics or a
    // live object's script object reach is its wrapper. Its wrapper alone, which the object keeps
    // through its own handle, keeps nothing.
    bool BeginScriptLiveness(ScriptingClassPtr wrapperClass)
    {
        for (size_t i = 0; i < m_Candidates.size(); ++i)
            if (!m_Candidates[i].marked)
                if (ScriptingObjectPtr wrapper = m_Candidates[i].object->GetCachedScriptingObject())
                    m_Wrappers.emplace(wrapper, i);
        m_Liveness = do2rur_zizav_liveness_calculation_begin(wrapperClass, static_cast<int>(m_Candidates.size()), &ReportLive, this, &IsOwnHandle, nullptr, nullptr);
        if (m_Liveness != nullptr)
            return true;
        // No walk: every wrapped object stays, as the scripts may still use it.
        for (const auto& [wrapper, index] : m_Wrappers)
            if (!m_Candidates[index].marked)
            {
                m_Candidates[index].marked = true;
                m_Stack.push_back(index);
            }
        return false;
    }
    void MarkFromScriptStatics() { do2rur_zizav_liveness_calculation_from_statics(m_Liveness); }
    void EndScriptLiveness()
    {
        do2rur_zizav_liveness_calculation_end(m_Liveness);
        m_Liveness = nullptr;
    }

    void Drain()
    {
        while (!m_Stack.empty())
        {
            const size_t index = m_Stack.back();
            m_Stack.pop_back();
            MarkReferencesOf(*m_Candidates[index].object);
        }
    }

private:
    static void ReportLive(Do2rurObject** objects, int count, void* data)
    {
        auto& collector = *static_cast<MarkingCollector*>(data);
        for (int i = 0; i < count; ++i)
        {
            const auto found = collector.m_Wrappers.find(objects[i]);
            if (found == collector.m_Wrappers.end() || collector.m_Candidates[found->second].marked)
                continue;
            collector.m_Candidates[found->second].marked = true;
            collector.m_Stack.push_back(found->second);
        }
    }
    static int IsOwnHandle(Do2rurObject* target, uint32_t handle, void* data)
    {
        auto& collector = *static_cast<MarkingCollector*>(data);
        const auto found = collector.m_Wrappers.find(target);
        return found != collector.m_Wrappers.end() && static_cast<uint32_t>(collector.m_Candidates[found->second].object->GetScriptingHandle().Handle()) == handle ? 1 : 0;
    }

    std::vector<Candidate>& m_Candidates;
    std::unordered_map<int32_t, size_t>& m_Mapping;
    std::vector<size_t> m_Stack;
    // Unmarked candidates by their script wrapper (pointers only compared, never followed).
    std::unordered_map<ScriptingObjectPtr, size_t> m_Wrappers;
    Do2rurLivenessState* m_Liveness = nullptr;
};

bool IsExactly(const Object& object, const RuntimeTypeInfo* type)
{
    return type != nullptr && object.GetRuntimeType() == type;
}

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
    for (Object* object : all)
    {
        const bool persistent = object->IsPersistent();
        if (IsExactly(*object, assetBundleType))
        {
            // Bundles go only when unloaded explicitly; what they hold stays with them.
            rootsOutsideTable.push_back(object);
            continue;
        }
        if (!persistent && (IsExactly(*object, TypeOf<GameObject>()) || IsExactly(*object, TypeOf<Transform>())))
            continue;
        bool root = false;
        if (!persistent && object->GetRuntimeType()->IsDerivedFrom(TypeOf<Zizav::Component>()))
            root = !IsExactly(*object, nuboBehaviourType) || static_cast<Zizav::Component*>(object)->GetGameObjectPtr() != nullptr;
        // A scene's own managers (its render and lightmap settings) go with their scene, never
        // as assets, whether or not their scene is the active one.
        if (!root)
            root = object->GetRuntimeType()->IsDerivedFrom(TypeOf<GameManager>());
        if (!root)
            root = (object->GetHideFlags() & kHideFlagDontUnloadUnusedAsset) != 0;
        if (!root && wrappedAreRoots)
            root = object->GetCachedScriptingObject() != nullptr;
        if (root)
            roots.push_back(candidates.size());
        candidates.push_back(Candidate {object, root});
    }
    const double findMs = MillisecondsSince(start);

    const auto mappingStart = std::chrono::steady_clock::now();
    std::unordered_map<int32_t, size_t> mapping;
    mapping.reserve(candidates.size() * 2);
    for (size_t i = 0; i < candidates.size(); ++i)
        if (!candidates[i].marked)
            mapping.emplace(candidates[i].object->GetInstanceID(), i);
    const double mappingMs = MillisecondsSince(mappingStart);

    const auto markStart = std::chrono::steady_clock::now();
    MarkingCollector collector(candidates, mapping);
    const bool scriptLiveness = wrapperClass != nullptr && collector.BeginScriptLiveness(wrapperClass);
    for (int slot = 0; slot < kGlobalGameManagerSlotCount; ++slot)
        if (GameManager* manager = GetGlobalManager(slot))
        {
            collector.Mark(manager->GetInstanceID());
            collector.MarkReferencesOf(*manager);
        }
    for (Object* object : rootsOutsideTable)
        collector.MarkReferencesOf(*object);
    if (scriptLiveness)
        collector.MarkFromScriptStatics();
    for (size_t index : roots)
    {
        collector.MarkReferencesOf(*candidates[index].object);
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
    for (const Candidate& candidate : candidates)
        if (!candidate.marked)
            unused.push_back(candidate.object->GetInstanceID());
    BatchDeleteObjects(unused.data(), static_cast<uint32_t>(unused.size()));
    const double deleteMs = MillisecondsSince(deleteStart);

    const size_t countAfter = LoadedObjectCount();
    ConsolePrintf("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n", static_cast<int>(countBefore - countAfter), static_cast<int>(countAfter));
    ConsolePrintf("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: %f ms)\n\n", MillisecondsSince(start), findMs, mappingMs, markMs, deleteMs);
}
