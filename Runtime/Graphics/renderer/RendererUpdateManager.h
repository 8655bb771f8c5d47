#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Transform/TransformHierarchy.h"

#include <cstdint>

class Renderer;
class RendererScene;
class Transform;
struct SceneNode;

// What a renderer type's jobs work with: created by the type's factories, released by it.
struct RendererUpdateJobData
{
    // The renderer's scene node (the scratch node when it is not in the scene); the scene's
    // first node for a batch.
    SceneNode* node = nullptr;
    // Written into every renderer a job brings up to date.
    int32_t stamp = 0;
    RendererScene* scene = nullptr;
    // Set for a single-renderer update: the job updates only this renderer.
    Renderer* renderer = nullptr;
};

// The start of a type's context for one pass: the scene's nodes (whose bounds the pass
// writes) and the pass's stamp, which the manager stores after the type made the context.
struct RendererDispatchContext
{
    SceneNode* sceneBounds = nullptr;
    int32_t frameStamp = -1;
};

// A type that handles a pass through a context of its own: a pre-pass; a context made before
// the changed transforms are handed out and finished after them, on the calling thread; and a
// dispatch on the change jobs that is told which job (0 to 15) it runs in.
struct RendererDispatchCallbacks
{
    void (*prePass)() = nullptr;
    RendererDispatchContext* (*prepare)(RendererScene& scene, MemLabelId label) = nullptr;
    RendererDispatchContext* (*prepareSingle)(RendererScene& scene, Renderer& renderer, MemLabelId label) = nullptr;
    void (*dispatch)(RendererDispatchContext* context, int job, const TransformRef* transforms, int count) = nullptr;
    void (*finish)(RendererDispatchContext* context, MemLabelId label) = nullptr;
};

// Keeps the renderers' world matrices and bounds in step with their transforms: each renderer
// type has a transform-change system and job callbacks; once per culling pass the changed
// transforms are processed in jobs, and one renderer can be brought up to date on demand.
class RendererUpdateManager
{
public:
    // Brings one renderer's transform info up to date (the default job calls it per renderer).
    using UpdateFunction = void (*)(Renderer& renderer);
    // Runs on a worker thread over a batch of changed transforms and their change bits.
    using JobFunction = void (*)(void* jobData, const TransformRef* refs, const uint64_t* masks, int count);
    using BatchJobDataFactory = RendererUpdateJobData* (*)(RendererScene& scene, int count);
    using SingleJobDataFactory = RendererUpdateJobData* (*)(RendererScene& scene, Renderer& renderer, int count);
    using JobDataRelease = void (*)(RendererUpdateJobData* data, int count);
    using PrepareHook = void (*)(RendererScene& scene, int32_t stamp);

    static constexpr int kTypeCount = 12;

    RendererUpdateManager();
    // Unregisters every change system an entry owns.
    ~RendererUpdateManager();
    RendererUpdateManager(const RendererUpdateManager&) = delete;
    RendererUpdateManager& operator=(const RendererUpdateManager&) = delete;

    // Types registered with the same job function, batch factory and release share the first
    // one's change system; otherwise a system named after the type is registered and owned.
    void RegisterRendererType(int type, JobFunction job, BatchJobDataFactory batch, SingleJobDataFactory single, JobDataRelease release);
    // The default callbacks around a per-renderer update function.
    void RegisterRendererType(int type, UpdateFunction update);
    // A type with a pass context of its own, on a change system of its own.
    void RegisterRendererType(int type, const RendererDispatchCallbacks& callbacks);
    // An owned system passes to another type sharing it, else it is unregistered.
    void UnregisterRendererType(int type);
    void SetPrepareHook(int type, PrepareHook hook);
    int GetSystem(int type) const { return IsValidType(type) ? m_Entries[type].system : -1; }
    bool OwnsSystem(int type) const { return IsValidType(type) && m_Entries[type].ownsSystem != 0; }
    UpdateFunction GetUpdateFunction(int type) const { return IsValidType(type) ? m_Entries[type].update : nullptr; }
    uint64_t GetChangeMask() const { return m_ChangeMask; }

    void AddRenderer(Renderer& renderer);
    void RemoveRenderer(Renderer& renderer);
    // The same for a renderer of the type whose transform is given.
    void RemoveRenderer(int type, Transform& transform);
    // Marks the renderer's transform changed for the change-mask systems interested in it.
    void DirtyTransform(Renderer& renderer);
    void PrepareAll(RendererScene& scene);
    // The per-pass update: every renderer whose transform changed since the last pass.
    void UpdateAll(RendererScene& scene);
    void UpdateAll();
    void UpdateRenderer(Renderer& renderer);

    // Advanced once per frame in which some camera draws motion vectors.
    void AdvanceStamp() { ++m_Stamp; }
    int32_t GetStamp() const { return m_Stamp; }
    int32_t GetLastStamp() const { return m_LastStamp; }

    // The default callbacks: batch and single job data over the scene, and a job that calls
    // each changed renderer's update function.
    static void DefaultJob(void* jobData, const TransformRef* refs, const uint64_t* masks, int count);
    static RendererUpdateJobData* CreateDefaultBatchJobData(RendererScene& scene, int count);
    static RendererUpdateJobData* CreateDefaultSingleJobData(RendererScene& scene, Renderer& renderer, int count);
    static void ReleaseDefaultJobData(RendererUpdateJobData* data, int count);

private:
    struct Entry
    {
        PrepareHook prepare = nullptr;
        int32_t system = -1;
        BatchJobDataFactory batch = nullptr;
        SingleJobDataFactory single = nullptr;
        JobDataRelease release = nullptr;
        JobFunction job = nullptr;
        UpdateFunction update = nullptr;
        RendererDispatchCallbacks dispatch;
        uint8_t ownsSystem = 0;
    };
    // The dispatch of a type's pass: its callbacks and context.
    struct DispatchPass
    {
        const RendererDispatchCallbacks* callbacks;
        RendererDispatchContext* context;
    };
    static void DispatchJob(void* pass, int job, const TransformRef* refs, const uint64_t* masks, int count);

    static bool IsValidType(int type) { return type >= 0 && type < kTypeCount; }

    Entry m_Entries[kTypeCount];
    uint64_t m_ChangeMask = 0;
    int32_t m_LastStamp = 0;
    int32_t m_Stamp = 0;
};

RendererUpdateManager& GetRendererUpdateManager();
// Null before start-up created it and after shut-down destroyed it.
RendererUpdateManager* GetRendererUpdateManagerPtr();
extern const char* const kRendererTypeNames[RendererUpdateManager::kTypeCount];

// Brings the renderer's transform info up to date and stamps it (job threads).
void UpdateRendererFromJob(Renderer& renderer, const RendererUpdateJobData& data);
