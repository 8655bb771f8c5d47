/*
 * Counts references to instance IDs so that the collection of unused assets treats them as roots.
 * AssetReference handles call Add and Release on the shared storage, whose constructor registers
 * MarkStorageRoots to pass the counted IDs to the marker. Create has to run before a Hold can
 * count; without a storage, Add and Release do nothing.
 */
#include "Runtime/GameCode/AssetReferenceStorage.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/HashMap.h"

namespace
{
AssetReferenceStorage* s_Storage = nullptr;

void MarkStorageRoots(ObjectDependencyCollector& marker)
{
    if (s_Storage != nullptr)
        s_Storage->MarkRoots(marker);
}
}

struct AssetReferenceStorage::Impl
{
    // Instance ID to count. An entry holds at least 1 between calls, since Release erases it at 0.
    HashMap<int32_t, int32_t, IntegerHash, IntegerEqual> counts {kMemAssetReference};
};

AssetReferenceStorage::AssetReferenceStorage()
    : m_Impl(ZIZAV_NEW(Impl, kMemAssetReference)())
{
    GlobalCallbacks::Get().unusedAssetRoots.Register(&MarkStorageRoots, nullptr, nullptr);
}

AssetReferenceStorage::~AssetReferenceStorage()
{
    // Comes before the map is freed, so that no collection can walk it afterwards.
    GlobalCallbacks::Get().unusedAssetRoots.Unregister(reinterpret_cast<void*>(&MarkStorageRoots), nullptr);
    ZIZAV_DELETE(m_Impl, kMemAssetReference);
}

AssetReferenceStorage* AssetReferenceStorage::Get()
{
    return s_Storage;
}

void AssetReferenceStorage::Create()
{
    if (s_Storage == nullptr)
        s_Storage = ZIZAV_NEW(AssetReferenceStorage, kMemAssetReference)();
}

void AssetReferenceStorage::Destroy()
{
    if (s_Storage != nullptr)
        ZIZAV_DELETE(s_Storage, kMemAssetReference);
    // A handle that outlives the storage then finds null, and its release does nothing.
    s_Storage = nullptr;
}

void AssetReferenceStorage::Add(AssetReferenceStorage* storage, int32_t instanceID)
{
    if (storage == nullptr || instanceID == 0)
        return;
    ++storage->m_Impl->counts.Insert(instanceID, 0).first[0];
}

void AssetReferenceStorage::Release(AssetReferenceStorage* storage, int32_t instanceID)
{
    if (storage == nullptr || instanceID == 0)
        return;
    int32_t* count = storage->m_Impl->counts.Find(instanceID);
    if (count == nullptr)
        return;
    // MarkRoots goes by presence alone and would keep marking an ID left at 0.
    if (--*count <= 0)
        storage->m_Impl->counts.Erase(instanceID);
}

int32_t AssetReferenceStorage::Count(const AssetReferenceStorage* storage, int32_t instanceID)
{
    if (storage == nullptr)
        return 0;
    const int32_t* count = storage->m_Impl->counts.Find(instanceID);
    return count != nullptr ? *count : 0;
}

void AssetReferenceStorage::MarkRoots(ObjectDependencyCollector& marker) const
{
    for (auto& bucket : m_Impl->counts)
        marker.MarkInstanceID(bucket.key);
}

void AssetReference::Hold(int32_t instanceID)
{
    AssetReferenceStorage* storage = AssetReferenceStorage::Get();
    // Added before the old one is released: holding the same ID again goes 1, 2, 1 instead of
    // dropping to 0 and losing its entry. Hold(0), which the destructor uses, only releases.
    AssetReferenceStorage::Add(storage, instanceID);
    AssetReferenceStorage::Release(storage, m_InstanceID);
    m_InstanceID = instanceID;
}
