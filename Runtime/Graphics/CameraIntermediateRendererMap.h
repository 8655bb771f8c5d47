#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class IntermediateRenderer;

// The renderers queued for one camera (or for all), with their world bounds in the same order.
struct IntermediateRendererList
{
    // What culling reads of each renderer.
    struct Entry
    {
        uint64_t cullingMask;
        IntermediateRenderer* renderer;
        int32_t layer;
        int32_t lodIndex;
        uint16_t lodFade;
        uint16_t visibleCount;
        uint32_t reserved;
        // The shadow-casting mode in the top two bits.
        uint32_t shadowBits;
    };

    IntermediateRendererList();
    ~IntermediateRendererList();
    IntermediateRendererList(const IntermediateRendererList&) = delete;
    IntermediateRendererList& operator=(const IntermediateRendererList&) = delete;

    // Takes ownership.
    void Append(IntermediateRenderer* renderer);
    // Destroys the renderers from the position on.
    void ClearFrom(size_t first);
    // The frame moves on: each renderer's world matrix becomes its previous one.
    void AdvanceFrame();
    size_t size() const { return entries.size(); }
    const Entry* GetEntries() const { return entries.data(); }
    const AABB* GetBounds() const { return bounds.data(); }

    dynamic_array<Entry> entries;
    dynamic_array<AABB> bounds;
};

// Camera instance ID -> that camera's list, in an open-addressing table (Jenkins' integer
// hash, quadratic steps of four, two thirds full at most).
class CameraIntermediateRendererMap
{
public:
    struct Bucket
    {
        int32_t hash;
        int32_t key;
        IntermediateRendererList* value;
    };
    static constexpr int32_t kEmpty = -1;
    static constexpr int32_t kDeleted = -2;
    static constexpr uint32_t kMinimumBuckets = 64;

    CameraIntermediateRendererMap() = default;
    ~CameraIntermediateRendererMap();
    CameraIntermediateRendererMap(const CameraIntermediateRendererMap&) = delete;
    CameraIntermediateRendererMap& operator=(const CameraIntermediateRendererMap&) = delete;

    static uint32_t Hash(uint32_t key);
    // The key's bucket, or null.
    Bucket* Find(int32_t key);
    // The key's bucket and whether it was inserted now (else it holds the old value).
    std::pair<Bucket*, bool> Insert(int32_t key, IntermediateRendererList* value);
    bool Erase(int32_t key);
    // Removes every list.
    void Destroy();

    uint32_t GetBucketCount() const { return m_Mask == 0 && m_Buckets == EmptyBuckets() ? 0u : m_Mask / 4u + 1u; }
    uint32_t GetCount() const { return m_Count; }
    uint32_t GetInsertionBudget() const { return m_Budget; }
    template<class F>
    void ForEach(F function)
    {
        for (uint32_t i = 0, n = GetBucketCount(); i < n; ++i)
            if (m_Buckets[i].hash != kEmpty && m_Buckets[i].hash != kDeleted)
                function(m_Buckets[i]);
    }

private:
    static Bucket* EmptyBuckets();
    void Resize(uint32_t bucketCount);

    Bucket* m_Buckets = EmptyBuckets();
    uint32_t m_Mask = 0;
    uint32_t m_Count = 0;
    uint32_t m_Budget = 0;
};

CameraIntermediateRendererMap& GetCameraIntermediateRendererMap();
IntermediateRendererList& GetOrCreateCameraIntermediateRenderers(CameraIntermediateRendererMap& map, int32_t cameraInstanceID);
void ClearCameraIntermediateRenderers(CameraIntermediateRendererMap& map, int32_t cameraInstanceID);
void RemoveCameraIntermediateRenderers(CameraIntermediateRendererMap& map, int32_t cameraInstanceID);
void ClearAllCameraIntermediateRenderers(CameraIntermediateRendererMap& map);
