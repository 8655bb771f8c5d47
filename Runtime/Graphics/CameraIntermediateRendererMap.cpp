/*
 * Keeps a list of owned renderers per camera ID in a hash table that probes within one array.
 * Lookups and inserts walk the same probe sequence, and erased buckets stay marked so that the
 * walk can continue past them. An insertion budget limits how many empty buckets may be filled
 * before a rebuild, which leaves empty ones to end each search. The table stores pointers to
 * heap-allocated lists, so a list reference survives a rebuild while a Bucket pointer does not.
 * The free functions at the end pair the table operations with creating, emptying and deleting the
 * lists.
 */
#include "Runtime/Graphics/CameraIntermediateRendererMap.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/Misc/HashMap.h"

namespace
{
uint32_t BudgetFor(uint32_t bucketCount)
{
    // Two thirds of the buckets, rounded down: 64 gives 256 / 3 = 85, then 85 / 2 = 42.
    return (bucketCount * 2u * 2u / 3u) / 2u;
}
}

IntermediateRendererList::IntermediateRendererList()
    : entries(kMemDynamicArray), bounds(kMemDynamicArray)
{
}

IntermediateRendererList::~IntermediateRendererList()
{
    ClearFrom(0);
}

void IntermediateRendererList::Append(IntermediateRenderer* renderer)
{
    // Mask, layer, shadow mode and bounds are copied now; later changes to the renderer do not
    // reach this entry.
    Entry entry;
    entry.cullingMask = renderer->GetCullingMask();
    entry.renderer = renderer;
    entry.layer = renderer->GetLayer();
    entry.lodIndex = -1;
    entry.lodFade = 0;
    entry.visibleCount = 1;
    entry.reserved = 0;
    entry.shadowBits = uint32_t(renderer->GetCastShadows()) << 30;
    entries.push_back(entry);
    bounds.push_back(renderer->GetWorldAABB());
}

void IntermediateRendererList::AdvanceFrame()
{
    for (const Entry& entry : entries)
        entry.renderer->CopyWorldMatrixToPrevious();
}

void IntermediateRendererList::ClearFrom(size_t first)
{
    if (first >= entries.size())
        return;
    for (size_t i = first; i < entries.size(); ++i)
        delete entries[i].renderer;
    // Both arrays are cut at the same position so that entry i and bounds i keep describing one
    // renderer. With five entries, ClearFrom(2) deletes 2 to 4 and keeps 0 and 1.
    entries.erase(entries.begin() + first, entries.end());
    bounds.erase(bounds.begin() + first, bounds.end());
}

CameraIntermediateRendererMap::Bucket* CameraIntermediateRendererMap::EmptyBuckets()
{
    // Shared by maps that have no storage yet, so m_Buckets is never null. It must not be written
    // or freed: a zero budget makes Insert allocate first, and Resize and Destroy compare against
    // it before freeing.
    static Bucket s_Empty = {kEmpty, 0, nullptr};
    return &s_Empty;
}

CameraIntermediateRendererMap::~CameraIntermediateRendererMap()
{
    Destroy();
}

uint32_t CameraIntermediateRendererMap::Hash(uint32_t a)
{
    return JenkinsIntHash(a);
}

CameraIntermediateRendererMap::Bucket* CameraIntermediateRendererMap::Find(int32_t key)
{
    if (m_Count == 0)
        return nullptr;
    // Clearing the low two bits keeps a real hash from equalling kEmpty (-1) or kDeleted (-2),
    // which both have bit 1 set. It also makes the hash a multiple of four, matching the mask,
    // which is 252 for 64 buckets.
    const int32_t hash = int32_t(Hash(uint32_t(key)) & ~3u);
    uint32_t i = uint32_t(hash) & m_Mask;
    for (uint32_t step = 4;; step += 4)
    {
        Bucket& bucket = m_Buckets[i / 4];
        if (bucket.hash == hash && bucket.key == key)
            return &bucket;
        if (bucket.hash == kEmpty)
            return nullptr;
        // Offsets from the start grow by 1, 3, 6, 10 buckets; with a power-of-two bucket count
        // this reaches every bucket.
        i = (i + step) & m_Mask;
    }
}

void CameraIntermediateRendererMap::Resize(uint32_t bucketCount)
{
    Bucket* old = m_Buckets;
    const uint32_t oldCount = GetBucketCount();
    Bucket* buckets = static_cast<Bucket*>(LabelledAlloc(sizeof(Bucket) * bucketCount, 4, kMemRenderer, __FILE__, __LINE__));
    for (uint32_t i = 0; i < bucketCount; ++i)
        buckets[i] = Bucket {kEmpty, 0, nullptr};
    const uint32_t mask = (bucketCount - 1u) * 4u;
    for (uint32_t b = 0; b < oldCount; ++b)
    {
        // Deleted marks are not carried over, so a rebuild at the same size wins back the budget
        // they used.
        if (old[b].hash == kEmpty || old[b].hash == kDeleted)
            continue;
        uint32_t i = uint32_t(old[b].hash) & mask;
        for (uint32_t step = 4; buckets[i / 4].hash != kEmpty; step += 4)
            i = (i + step) & mask;
        buckets[i / 4] = old[b];
    }
    if (old != EmptyBuckets())
        LabelledFree(old, kMemRenderer);
    m_Buckets = buckets;
    m_Mask = mask;
    m_Budget = BudgetFor(bucketCount) - m_Count;
}

std::pair<CameraIntermediateRendererMap::Bucket*, bool> CameraIntermediateRendererMap::Insert(int32_t key, IntermediateRendererList* value)
{
    if (m_Budget == 0)
    {
        const uint32_t n = GetBucketCount();
        // At 64 buckets the limit is 42: with 21 or more live keys the table doubles, with 20 it
        // is rebuilt at 64 and the budget returns to 22.
        if (n == 0)
            Resize(kMinimumBuckets);
        else if (m_Count * 2u >= BudgetFor(n))
            Resize(2u * n);
        else
            Resize(n);
    }
    const int32_t hash = int32_t(Hash(uint32_t(key)) & ~3u);
    uint32_t i = uint32_t(hash) & m_Mask;
    Bucket* firstDeleted = nullptr;
    for (uint32_t step = 4;; step += 4)
    {
        Bucket& bucket = m_Buckets[i / 4];
        if (bucket.hash == hash && bucket.key == key)
            return {&bucket, false};
        // Remembered but not taken yet, because the key may still sit further along the sequence.
        if (bucket.hash == kDeleted && firstDeleted == nullptr)
            firstDeleted = &bucket;
        if (bucket.hash == kEmpty)
            break;
        i = (i + step) & m_Mask;
    }
    Bucket* target = firstDeleted;
    if (target == nullptr)
    {
        target = &m_Buckets[i / 4];
        // Only filling an empty bucket costs budget; a reused deleted one was already paid for.
        --m_Budget;
    }
    *target = Bucket {hash, key, value};
    ++m_Count;
    return {target, true};
}

bool CameraIntermediateRendererMap::Erase(int32_t key)
{
    Bucket* bucket = Find(key);
    if (bucket == nullptr)
        return false;
    // Marking it kEmpty would cut off keys placed further along the same probe sequence. The list
    // is not deleted here; that is up to the caller.
    bucket->hash = kDeleted;
    bucket->value = nullptr;
    --m_Count;
    return true;
}

void CameraIntermediateRendererMap::Destroy()
{
    ForEach([](Bucket& bucket) { delete bucket.value; });
    if (m_Buckets != EmptyBuckets())
        LabelledFree(m_Buckets, kMemRenderer);
    m_Buckets = EmptyBuckets();
    m_Mask = 0;
    m_Count = 0;
    m_Budget = 0;
}

CameraIntermediateRendererMap& GetCameraIntermediateRendererMap()
{
    // Allocated and never deleted, so its destructor does not run at exit; lists go away only
    // through explicit calls.
    static CameraIntermediateRendererMap* const s_Map = new CameraIntermediateRendererMap();
    return *s_Map;
}

IntermediateRendererList& GetOrCreateCameraIntermediateRenderers(CameraIntermediateRendererMap& map, int32_t cameraInstanceID)
{
    if (CameraIntermediateRendererMap::Bucket* bucket = map.Find(cameraInstanceID))
        return *bucket->value;
    IntermediateRendererList* list = new IntermediateRendererList();
    map.Insert(cameraInstanceID, list);
    return *list;
}

void ClearCameraIntermediateRenderers(CameraIntermediateRendererMap& map, int32_t cameraInstanceID)
{
    if (CameraIntermediateRendererMap::Bucket* bucket = map.Find(cameraInstanceID))
        bucket->value->ClearFrom(0);
}

void RemoveCameraIntermediateRenderers(CameraIntermediateRendererMap& map, int32_t cameraInstanceID)
{
    CameraIntermediateRendererMap::Bucket* bucket = map.Find(cameraInstanceID);
    if (bucket == nullptr)
        return;
    // Must come before Erase, which nulls the bucket's pointer.
    delete bucket->value;
    map.Erase(cameraInstanceID);
}

void ClearAllCameraIntermediateRenderers(CameraIntermediateRendererMap& map)
{
    // Lists and buckets stay in place, so references to the lists remain valid, just empty.
    map.ForEach([](CameraIntermediateRendererMap::Bucket& bucket) { bucket.value->ClearFrom(0); });
}
