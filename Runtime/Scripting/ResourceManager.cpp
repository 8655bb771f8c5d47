#include "Runtime/Scripting/ResourceManager.h"

#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Serialize/MapTransfer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cstring>
#include <set>

IMPLEMENT_OBJECT_CLASS(ResourceManager)
IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

namespace
{
constexpr int32_t kNuboScriptClassID = 115;

bool EntryPathLess(const ResourceManager::Entry& a, const ResourceManager::Entry& b)
{
    return std::strcmp(a.first.c_str(), b.first.c_str()) < 0;
}

bool IsScriptAsset(int32_t instanceID)
{
    LockObjectCreation();
    Object* live = Object::IDToPointer(instanceID);
    const RuntimeTypeInfo* type = live != nullptr ? live->GetRuntimeType() : nullptr;
    UnlockObjectCreation();
    if (type == nullptr)
        if (PersistentManager* manager = GetPersistentManagerPtr())
            type = manager->StoredClassOfInstanceID(instanceID);
    return type != nullptr && type->classID == kNuboScriptClassID;
}
}

template<class TransferFunction>
void ResourceManager::Entry::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
}

ResourceManager::Container::Container()
    : entries(kMemManager)
{
}

template<class TransferFunction>
void ResourceManager::Container::Transfer(TransferFunction& transfer)
{
    TransferPairsAsMap<Entry>(transfer, entries);
}

ResourceManager::Dependency::Dependency()
    : m_Dependencies(kMemManager)
{
}

template<class TransferFunction>
void ResourceManager::Dependency::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Object, "m_Object");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
}

void ResourceManager::RegisterClass()
{
    RegisterObjectClass<ResourceManager>(147, "ResourceManager");
}

ResourceManager::ResourceManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_DependentAssets(kMemManager)
{
}

template<class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    constexpr TransferKind kind = TransferFunction::kKind;
    if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead)
        m_Container.entries.clear();
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    transfer.Align();
    if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead)
        SortAfterRead();
}

void ResourceManager::SortAfterRead()
{
    std::stable_sort(m_Container.entries.begin(), m_Container.entries.end(), &EntryPathLess);
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(), [](const Dependency& a, const Dependency& b) { return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID(); });
}

ResourceManager::Range ResourceManager::GetPathRange(const char* path) const
{
    Entry key;
    key.first = ToLower(EngineString(path != nullptr ? path : ""));
    const Entry* begin = m_Container.entries.begin();
    const Entry* end = m_Container.entries.end();
    auto range = std::equal_range(begin, end, key, &EntryPathLess);
    return Range(range.first, range.second);
}

ResourceManager::Range ResourceManager::GetAllEntries() const
{
    return Range(m_Container.entries.begin(), m_Container.entries.end());
}

const ResourceManager::Dependency* ResourceManager::FindDependency(int32_t instanceID) const
{
    auto found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), instanceID, [](const Dependency& d, int32_t id) { return d.m_Object.GetInstanceID() < id; });
    return found != m_DependentAssets.end() && found->m_Object.GetInstanceID() == instanceID ? &*found : nullptr;
}

void ResourceManager::PreloadDependencies(int32_t instanceID)
{
    // Scripts first, so every script asset exists before the objects that use it are read.
    for (const bool scriptsOnly : {true, false})
    {
        std::set<int32_t> visited;
        dynamic_array<int32_t> pending(kMemTempAlloc);
        pending.push_back(instanceID);
        while (!pending.empty())
        {
            const int32_t current = pending.back();
            pending.pop_back();
            if (!visited.insert(current).second)
                continue;
            const Dependency* dependency = FindDependency(current);
            if (dependency == nullptr)
                continue;
            // Depth first in list order: the last pushed is walked first.
            for (size_t i = dependency->m_Dependencies.size(); i-- > 0;)
            {
                const int32_t id = dependency->m_Dependencies[i].GetInstanceID();
                if (!scriptsOnly || IsScriptAsset(id))
                    FindObjectOrLoad(id);
                pending.push_back(id);
            }
        }
    }
}

void ResourceManager::AddResource(const char* path, Object& object)
{
    Entry entry;
    entry.first = path;
    entry.second = PPtr<Object>(&object);
    m_Container.entries.push_back(entry);
    std::stable_sort(m_Container.entries.begin(), m_Container.entries.end(), &EntryPathLess);
}

void ResourceManager::AddDependencies(Object& object, const dynamic_array<PPtr<Object>>& dependencies)
{
    Dependency dependency;
    dependency.m_Object = PPtr<Object>(&object);
    dependency.m_Dependencies = dependencies;
    m_DependentAssets.push_back(dependency);
    SortAfterRead();
}

ResourceManager* GetResourceManager()
{
    GameManager* manager = GetGlobalManager(kResourceManagerSlot);
    return manager != nullptr && manager->Is<ResourceManager>() ? static_cast<ResourceManager*>(manager) : nullptr;
}

EngineString ToLower(const EngineString& text)
{
    EngineString lower(text);
    for (size_t i = 0; i < lower.size(); ++i)
        if (lower[i] >= 'A' && lower[i] <= 'Z')
            lower[i] = static_cast<char>(lower[i] - 'A' + 'a');
    return lower;
}
