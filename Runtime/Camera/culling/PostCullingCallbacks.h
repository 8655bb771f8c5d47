#pragma once

#include "Runtime/Jobs/JobRanges.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class ActiveLightList;
class Renderer;
struct CullingResults;
struct MessageIdentifier;
struct SceneNode;

extern MessageIdentifier kOnWillRenderObject;

// Visible renderers are scanned in jobs of at least this many.
inline constexpr int kVisibleRendererScanItemsPerJob = 500;

// The job chain that picks out of a culling's visible renderers those whose game objects asked
// for "OnWillRenderObject" and those whose renderer type has a cull callback: each category (a
// list of visible renderers) is cut into ranges of at least 500, each range keeps the indices of
// its picked items in an output of its own, and the combine step lists the picked renderers in
// category, range and item order.
struct VisibleRendererScanJob
{
    static constexpr int kMaxCategories = 5;
    static constexpr int kTypeCount = 12;
    struct Category
    {
        // Either a plain list or a scene list's visible indices.
        Renderer* const* renderers = nullptr;
        const SceneNode* nodes = nullptr;
        const int32_t* indices = nullptr;
        int count = 0;
        int startOffset = 0;
        int rangeCount = 0;
        JobRange ranges[kMaxJobRanges];
        dynamic_array<int32_t> kept[kMaxJobRanges];
        const VisibleRendererScanJob* job = nullptr;

        Renderer* RendererAt(int item) const;
    };

    VisibleRendererScanJob();
    VisibleRendererScanJob(const VisibleRendererScanJob&) = delete;
    VisibleRendererScanJob& operator=(const VisibleRendererScanJob&) = delete;

    // The categories' start offsets, and which types have cull callbacks.
    void Prepare();
    // Cuts the category into ranges and schedules their scans.
    void ScanCategory(int category);
    static void ScanRange(void* category, unsigned range);
    // Waits for every category and fills the lists (either may be null).
    void Combine(dynamic_array<Renderer*>* willRenderObject, dynamic_array<Renderer*>* typeLists);

    Category categories[kMaxCategories];
    JobFence fences[kMaxCategories];
    bool typeHasCallbacks[kTypeCount] = {};
    int categoryCount = 0;
    // Off: only the message's receivers are picked, no type.
    bool pickTypes = true;
};

// Schedules the scan over the culling's visible scene renderers (static, then dynamic); the scan
// record stays in the results until CompleteVisibleRendererScan.
void ScheduleVisibleRendererScan(CullingResults& results);
// Waits for the scan and fills the results' "OnWillRenderObject" list and the per-type lists of the
// types with cull callbacks.
void CompleteVisibleRendererScan(CullingResults& results);

// The visible renderers whose game objects asked for "OnWillRenderObject", in visible order.
void CollectWillRenderObjectRenderers(const dynamic_array<Renderer*>& visible, dynamic_array<Renderer*>& out);
// Sends "OnWillRenderObject" to each renderer's game object in list order. Renderers a receiver
// destroyed on the way are skipped.
void SendOnWillRenderObject(const dynamic_array<Renderer*>& list);
// Sends the message to the visible renderers that asked for it, then drops from the visible
// list the renderers the receivers destroyed, so nothing draws a dead renderer.
void RunWillRenderObjectCallbacks(dynamic_array<Renderer*>& visible);

// What culling the shadow casters of one shadow-casting visible light gathers.
struct ShadowCasterCullingRecord
{
    // The light's position in the active-light list.
    int lightIndex = -1;
    // Empty: grows by every caster found.
    Vector3f boundsMin = Vector3f(3.402823466e+38f, 3.402823466e+38f, 3.402823466e+38f);
    Vector3f boundsMax = Vector3f(-3.402823466e+38f, -3.402823466e+38f, -3.402823466e+38f);
    int casterCount = 0;
    int splitCount = 0;
};

// Lights from first to end that cast shadows each get a new record, holding their list position;
// the others the record index -1.
void AssignShadowCullingRecords(ActiveLightList& lights, dynamic_array<ShadowCasterCullingRecord>& records, int first, int end);
