#include "Runtime/GameCode/BehaviourManager.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/InvokeRun.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <vector>

// The entries of one execution order. A removed entry stays as a hole (null node) until the
// array is compacted, which happens only while no pass runs, so that a pass can walk it by index
// whatever its calls add or remove.
struct BehaviourManagerBucket
{
    struct Entry
    {
        BehaviourListNode* node;
        ScriptingObjectPtr instance;
        ScriptingMethodPtr method;
        int32_t instanceID;
    };

    explicit BehaviourManagerBucket(const int& passDepth_)
        : passDepth(passDepth_) {}

    std::vector<Entry> active;
    std::vector<Entry> pending;
    uint32_t activeHoles = 0;
    uint32_t pendingHoles = 0;
    const int& passDepth;

    Entry& EntryOf(const BehaviourListNode& node) { return (node.pending ? pending : active)[node.slot]; }

    void Append(BehaviourListNode& node)
    {
        node.bucket = this;
        node.pending = true;
        node.slot = static_cast<uint32_t>(pending.size());
        pending.push_back(Entry {&node, nullptr, nullptr, 0});
    }

    void Release(BehaviourListNode& node)
    {
        std::vector<Entry>& entries = node.pending ? pending : active;
        uint32_t& holes = node.pending ? pendingHoles : activeHoles;
        entries[node.slot] = Entry {};
        ++holes;
        const bool isPending = node.pending;
        node.bucket = nullptr;
        node.slot = 0;
        node.pending = false;
        // Holes never outnumber the live entries for long, however often behaviours come and go.
        if (isPending || passDepth == 0)
            if (holes * 2 > entries.size())
                Compact(entries, holes);
    }

    // Closes the holes, keeping the order of the live entries.
    static void Compact(std::vector<Entry>& entries, uint32_t& holes)
    {
        size_t kept = 0;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            if (entries[i].node == nullptr)
                continue;
            entries[i].node->slot = static_cast<uint32_t>(kept);
            entries[kept++] = entries[i];
        }
        entries.resize(kept);
        holes = 0;
    }

    void Integrate()
    {
        if (passDepth == 0 && activeHoles != 0)
            Compact(active, activeHoles);
        for (const Entry& entry : pending)
        {
            if (entry.node == nullptr)
                continue;
            entry.node->pending = false;
            entry.node->slot = static_cast<uint32_t>(active.size());
            active.push_back(entry);
        }
        pending.clear();
        pendingHoles = 0;
    }

    static int CountLive(const std::vector<Entry>& entries, uint32_t holes) { return static_cast<int>(entries.size() - holes); }

    void UnlinkAll()
    {
        for (std::vector<Entry>* entries : {&active, &pending})
            for (const Entry& entry : *entries)
                if (entry.node != nullptr)
                {
                    entry.node->bucket = nullptr;
                    entry.node->slot = 0;
                    entry.node->pending = false;
                }
        active.clear();
        pending.clear();
    }
};

namespace
{
BehaviourManager* s_BehaviourManager;
FixedBehaviourManager* s_FixedBehaviourManager;
LateBehaviourManager* s_LateBehaviourManager;
}

void BehaviourListNode::Unlink()
{
    if (bucket != nullptr)
    {
        bucket->Release(*this);
        return;
    }
    RemoveFromList();
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    // A behaviour that leaves later must not write into freed buckets.
    for (auto& entry : m_Buckets)
    {
        entry.second->UnlinkAll();
        delete entry.second;
    }
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int32_t executionOrder)
{
    BehaviourManagerBucket*& bucket = m_Buckets[executionOrder];
    if (bucket == nullptr)
        bucket = new BehaviourManagerBucket(m_PassDepth);
    node.Unlink();
    bucket->Append(node);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node)
{
    node.Unlink();
}

void BaseBehaviourManager::IntegrateLists()
{
    for (auto& entry : m_Buckets)
        entry.second->Integrate();
}

int BaseBehaviourManager::GetActiveCount(int32_t executionOrder) const
{
    auto found = m_Buckets.find(executionOrder);
    return found != m_Buckets.end() ? BehaviourManagerBucket::CountLive(found->second->active, found->second->activeHoles) : 0;
}

int BaseBehaviourManager::GetPendingCount(int32_t executionOrder) const
{
    auto found = m_Buckets.find(executionOrder);
    return found != m_Buckets.end() ? BehaviourManagerBucket::CountLive(found->second->pending, found->second->pendingHoles) : 0;
}

void BaseBehaviourManager::SetScriptCall(BehaviourListNode& node, ScriptingObjectPtr instance, ScriptingMethodPtr method, int32_t instanceID)
{
    if (node.bucket == nullptr)
        return;
    BehaviourManagerBucket::Entry& entry = node.bucket->EntryOf(node);
    // The walk calls a script method with its instance as it stands: no call without one.
    entry.instance = instance;
    entry.method = instance != nullptr ? method : nullptr;
    entry.instanceID = instanceID;
}

void BaseBehaviourManager::ClearScriptCall(BehaviourListNode& node)
{
    SetScriptCall(node, nullptr, nullptr, 0);
}

void BaseBehaviourManager::CommonUpdate(void (Behaviour::*call)())
{
    IntegrateLists();
    struct PassScope
    {
        int& depth;
        explicit PassScope(int& depth_)
            : depth(++depth_) {}
        ~PassScope() { --depth; }
    } scope(m_PassDepth);
    // Script calls back to back share one script frame, closed before any other call.
    Do2rurInvokeRun scriptCalls;
    for (auto& bucket : m_Buckets)
    {
        // Calls may add (to the pending array, or to the active array through a nested pass,
        // which can move it) and remove (leaving holes): the walk goes by index up to the size
        // it found, reading each entry afresh.
        std::vector<BehaviourManagerBucket::Entry>& active = bucket.second->active;
        const size_t end = active.size();
        for (size_t i = 0; i < end; ++i)
        {
            // Field by field: a copy of the whole entry would go through the stack. A hole has
            // no method either, so the script call is tested first.
            const BehaviourManagerBucket::Entry& entry = active[i];
            if (ScriptingMethodPtr method = entry.method)
            {
                // The per-frame call needs no argument block; the behaviour may be gone by its end.
                const int32_t instanceID = entry.instanceID;
                if (ScriptingExceptionPtr exception = do2rur_runtime_invoke_direct_run(scriptCalls, method, entry.instance))
                    Scripting::LogException(exception, instanceID, nullptr);
            }
            else if (BehaviourListNode* node = entry.node)
            {
                scriptCalls.Close();
                (node->GetOwner()->*call)();
            }
        }
    }
}

void BehaviourManager::Update()
{
    CommonUpdate(&Behaviour::CallUpdate);
}

void FixedBehaviourManager::Update()
{
    CommonUpdate(&Behaviour::CallFixedUpdate);
}

void LateBehaviourManager::Update()
{
    CommonUpdate(&Behaviour::CallLateUpdate);
}

BehaviourManager& GetBehaviourManager()
{
    return *s_BehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    return *s_FixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    return *s_LateBehaviourManager;
}

BehaviourManager* GetBehaviourManagerPtr()
{
    return s_BehaviourManager;
}

FixedBehaviourManager* GetFixedBehaviourManagerPtr()
{
    return s_FixedBehaviourManager;
}

LateBehaviourManager* GetLateBehaviourManagerPtr()
{
    return s_LateBehaviourManager;
}

bool BehaviourManagersExist()
{
    return s_BehaviourManager != nullptr;
}

void CreateBehaviourManagers()
{
    if (s_BehaviourManager == nullptr)
        s_BehaviourManager = new BehaviourManager();
    if (s_FixedBehaviourManager == nullptr)
        s_FixedBehaviourManager = new FixedBehaviourManager();
    if (s_LateBehaviourManager == nullptr)
        s_LateBehaviourManager = new LateBehaviourManager();
}

void DestroyBehaviourManagers()
{
    delete s_BehaviourManager;
    s_BehaviourManager = nullptr;
    delete s_FixedBehaviourManager;
    s_FixedBehaviourManager = nullptr;
    delete s_LateBehaviourManager;
    s_LateBehaviourManager = nullptr;
}
