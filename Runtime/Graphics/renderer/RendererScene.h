#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/CameraIntermediateRendererMap.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Renderer;

// What culling reads of one scene renderer; its bounds sit at the same index in the scene's
// bounds array.
struct SceneNode
{
    enum FlagBits : uint32_t
    {
        kLODGroupMask = 0x0FFFFFFF,
        // Removed while the scene was locked: never culled, gone at the next apply.
        kRemovedWhileLocked = 0x20000000,
        // The shadow-casting mode in the two top bits; 3 (shadows only) keeps it out of views.
        kShadowModeShift = 30,
        kShadowsOnly = 0xC0000000,
    };

    // Word 0 in the low half, word 1 in the high half.
    uint64_t sceneMask = 0;
    Renderer* renderer = nullptr;
    uint32_t layer = 0;
    int32_t occlusionIndex = -1;
    uint16_t lodDataIndex = 0;
    uint16_t occludee = 1;
    uint8_t lodMask = 0;
    uint32_t flags = 0;

    int GetShadowMode() const { return int(flags >> kShadowModeShift); }
    void SetShadowMode(int mode) { flags = (flags & ~uint32_t(kShadowsOnly)) | ((uint32_t(mode) & 3u) << kShadowModeShift); }
};

// The renderer lists a camera culls, each giving one list of visible indices.
enum SceneNodeList
{
    kStaticSceneNodes,
    kDynamicSceneNodes,
    // The intermediate renderers queued for every camera, then those of the culled camera.
    kGlobalIntermediateNodes,
    kCameraIntermediateNodes,
    kSceneNodeListCount,
};

// The visible indices of one culling, per list; static and dynamic scene indices count from
// the first node of their part.
struct VisibleNodeLists
{
    dynamic_array<int32_t> lists[kSceneNodeListCount];

    void Clear()
    {
        for (dynamic_array<int32_t>& list : lists)
            list.clear();
    }
};

// The one registry through which every camera culls renderers: the scene renderers' nodes with
// their world bounds and visibility, and the frame's intermediate renderers. While locked
// (cameras iterating, notifications running) additions and removals wait in pending lists so
// that the arrays never change under an iteration. Main thread.
class RendererScene
{
public:
    // Visibility byte bits per scene node.
    enum VisibilityBits : uint8_t
    {
        kVisibleNow = 1,
        kVisibleLastFrame = 2,
        kBecameVisibleSent = 4,
    };

    RendererScene();
    ~RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // The new node's handle; -1 while locked (the renderer is inserted when the scene applies
    // its pending changes).
    int AddRenderer(Renderer& renderer);
    void RemoveRenderer(int handle);
    void CancelPendingAdd(Renderer& renderer);
    void SetLocked(bool locked);
    bool IsLocked() const { return m_LockDepth > 0; }
    // Pending additions and removals take place; nothing happens while the scene is locked.
    void ApplyPendingChanges();
    void PrepareForCulling();

    int GetNodeCount() const { return int(m_Nodes.size()); }
    bool IsValidHandle(int handle) const { return handle >= 0 && handle < GetNodeCount(); }
    // No occlusion data is ever loaded here, so no node is static.
    int GetStaticCount() const { return 0; }
    int GetDynamicCount() const { return GetNodeCount() - GetStaticCount(); }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    const SceneNode* GetFirstDynamicNode() const { return m_Nodes.data() + GetStaticCount(); }
    const AABB* GetBoundsArray() const { return m_Bounds.data(); }
    const AABB* GetFirstDynamicBounds() const { return m_Bounds.data() + GetStaticCount(); }
    SceneNode& GetNode(int handle) { return m_Nodes[size_t(handle)]; }
    const SceneNode& GetNode(int handle) const { return m_Nodes[size_t(handle)]; }
    AABB& GetBounds(int handle) { return m_Bounds[size_t(handle)]; }
    uint8_t GetVisibility(int handle) const { return m_Visibility[size_t(handle)]; }
    size_t GetPendingAddCount() const { return m_PendingAdds.size(); }

    // Marks the culled visible nodes and tells the renderers seen for the first time.
    void NotifyVisibility(const VisibleNodeLists& visible);
    // Once per frame: tells the renderers seen last frame and not in this one, then this
    // frame's visibility becomes last frame's.
    void NotifyInvisibility();

    // The renderers last brought up to date at the stamp did not move since: their previous
    // world matrix becomes their current one.
    void NotifyRenderersOfStamp(int32_t stamp);

    // Calls the function with every scene renderer of the type.
    void ForEachRendererOfType(int type, void (*function)(Renderer&));

    // The intermediate renderers every camera draws this frame.
    IntermediateRendererList& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    // Destroys the intermediate renderers from `first` on.
    void ClearIntermediateRenderers(size_t first = 0) { m_IntermediateRenderers.ClearFrom(first); }

private:
    struct PendingAdd
    {
        Renderer* renderer;
        // 0 while the renderer's previous node waits in the pending removals.
        uint8_t beforeRemovals;
    };

    int AppendNode(Renderer& renderer);
    void RemoveUnlocked(int handle);
    bool IsPendingRemoval(const Renderer& renderer) const;

    IntermediateRendererList m_IntermediateRenderers;
    dynamic_array<PendingAdd> m_PendingAdds;
    dynamic_array<int32_t> m_PendingRemovals;
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
    dynamic_array<uint8_t> m_Visibility;
    int m_LockDepth = 0;
};

RendererScene& GetGlobalIntermediateRenderers();

// Keeps the scene locked for a scope (a camera render); leaving it applies what waited once
// nothing else holds the scene.
class RendererSceneLock
{
public:
    explicit RendererSceneLock(RendererScene& scene)
        : m_Scene(scene)
    {
        m_Scene.SetLocked(true);
    }
    ~RendererSceneLock()
    {
        m_Scene.SetLocked(false);
        m_Scene.ApplyPendingChanges();
    }
    RendererSceneLock(const RendererSceneLock&) = delete;
    RendererSceneLock& operator=(const RendererSceneLock&) = delete;

private:
    RendererScene& m_Scene;
};
