/*
 * Keeps renderers in three parallel arrays (node, bounds, visibility byte) in which a renderer's
 * handle is its index. Additions append and removals fill the hole with the last node, so handles
 * change and the moved renderer is told its new one. While the lock depth is above zero, both wait
 * in pending lists until ApplyPendingChanges runs unlocked. Culling results arrive through a
 * global callback and set visibility bits, which NotifyInvisibility ages once per frame.
 */
#include "Runtime/Graphics/renderer/RendererScene.h"

#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"

#include <algorithm>
#include <functional>

namespace
{
// Bit 63, the top bit of word 1; a node holds it until its mask is written anew.
constexpr uint64_t kNewNodeSceneMask = 0x8000000000000000ull;

// The scene comes back as the user data registered in the constructor, which was not const, so
// dropping const here is valid.
void NotifySceneVisibility(const void* scene, const VisibleNodeLists& visible)
{
    static_cast<RendererScene*>(const_cast<void*>(scene))->NotifyVisibility(visible);
}
}

RendererScene::RendererScene()
    : m_PendingAdds(kMemRenderer)
    , m_PendingRemovals(kMemRenderer)
    , m_Nodes(kMemRenderer)
    , m_Bounds(kMemRenderer)
    , m_Visibility(kMemRenderer)
{
    GlobalCallbacks::Get().cullingResults.Register(nullptr, &NotifySceneVisibility, this);
}

RendererScene::~RendererScene()
{
    ClearIntermediateRenderers();
    GlobalCallbacks::Get().cullingResults.Unregister(reinterpret_cast<void*>(&NotifySceneVisibility), this);
}

// The three arrays must grow together, since one handle indexes them all. The bounds stay zero
// until someone writes them.
int RendererScene::AppendNode(Renderer& renderer)
{
    SceneNode node;
    node.sceneMask = kNewNodeSceneMask;
    node.renderer = &renderer;
    node.layer = renderer.GetLayer();
    m_Nodes.push_back(node);
    m_Bounds.push_back(AABB::zero);
    m_Visibility.push_back(0);
    return GetNodeCount() - 1;
}

// The waiting handles still index the right nodes, because no node moves while the scene is
// locked.
bool RendererScene::IsPendingRemoval(const Renderer& renderer) const
{
    for (int32_t handle : m_PendingRemovals)
        if (m_Nodes[size_t(handle)].renderer == &renderer)
            return true;
    return false;
}

int RendererScene::AddRenderer(Renderer& renderer)
{
    if (!IsLocked())
        return AppendNode(renderer);
    // A renderer queued twice would get two nodes at the apply.
    for (const PendingAdd& pending : m_PendingAdds)
        if (pending.renderer == &renderer)
            return -1;
    m_PendingAdds.push_back(PendingAdd {&renderer, uint8_t(IsPendingRemoval(renderer) ? 0 : 1)});
    return -1;
}

void RendererScene::CancelPendingAdd(Renderer& renderer)
{
    for (size_t i = 0; i < m_PendingAdds.size(); ++i)
        if (m_PendingAdds[i].renderer == &renderer)
        {
            // AddRenderer refuses duplicates, so there is at most one entry to erase.
            m_PendingAdds.erase(m_PendingAdds.begin() + long(i));
            return;
        }
}

void RendererScene::RemoveRenderer(int handle)
{
    if (!IsValidHandle(handle))
    {
        LogString("Invalid SceneHandle", 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    if (!IsLocked())
    {
        RemoveUnlocked(handle);
        return;
    }
    SceneNode& node = m_Nodes[size_t(handle)];
    node.flags |= SceneNode::kRemovedWhileLocked;
    // Otherwise a renderer queued again during the lock would return at the apply.
    if (node.renderer != nullptr)
        CancelPendingAdd(*node.renderer);
    // A handle listed twice would, the second time, remove whichever node had moved into its
    // place.
    if (std::find(m_PendingRemovals.begin(), m_PendingRemovals.end(), handle) == m_PendingRemovals.end())
        m_PendingRemovals.push_back(handle);
}

// With five nodes, removing handle 1 copies node 4 into slot 1, tells its renderer the new handle
// 1 and pops the end.
void RendererScene::RemoveUnlocked(int handle)
{
    if (handle < GetStaticCount())
    {
        m_Nodes[size_t(handle)].renderer = nullptr;
        m_Visibility[size_t(handle)] = 0;
        return;
    }
    const int last = GetNodeCount() - 1;
    if (handle != last)
    {
        m_Nodes[size_t(handle)] = m_Nodes[size_t(last)];
        m_Bounds[size_t(handle)] = m_Bounds[size_t(last)];
        m_Visibility[size_t(handle)] = m_Visibility[size_t(last)];
        if (Renderer* moved = m_Nodes[size_t(handle)].renderer)
            moved->SetSceneHandle(handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Visibility.pop_back();
}

void RendererScene::SetLocked(bool locked)
{
    // A depth, not a flag: a notification inside a camera render goes 1, 2, 1 and leaves the scene
    // locked. Calls must be paired.
    m_LockDepth += locked ? 1 : -1;
}

void RendererScene::ApplyPendingChanges()
{
    if (IsLocked() || (m_PendingAdds.empty() && m_PendingRemovals.empty()))
        return;
    // Swapping the lists out first lets the calls below queue new changes without touching what is
    // being iterated.
    dynamic_array<PendingAdd> adds(kMemTempAlloc);
    adds.swap(m_PendingAdds);
    dynamic_array<int32_t> removals(kMemTempAlloc);
    removals.swap(m_PendingRemovals);
    for (const PendingAdd& pending : adds)
        if (pending.beforeRemovals != 0)
            pending.renderer->InsertIntoScene();
    // Highest first: of four nodes, removing 1 before 3 would move node 3 into slot 1 and leave
    // handle 3 out of range.
    std::sort(removals.begin(), removals.end(), std::greater<int32_t>());
    for (int32_t handle : removals)
        RemoveUnlocked(handle);
    // These renderers still had an old node waiting for removal, so they join again once it is
    // gone.
    for (const PendingAdd& pending : adds)
        if (pending.beforeRemovals == 0)
            pending.renderer->InsertIntoScene();
}

void RendererScene::PrepareForCulling()
{
    ApplyPendingChanges();
}

void RendererScene::NotifyVisibility(const VisibleNodeLists& visible)
{
    const int staticCount = GetStaticCount();
    for (int32_t index : visible.lists[kDynamicSceneNodes])
        m_Visibility[size_t(staticCount + index)] |= kVisibleNow;
    for (int32_t index : visible.lists[kStaticSceneNodes])
        m_Visibility[size_t(index)] |= kVisibleNow;
    SetLocked(true);
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        // Callbacks only defer changes, so the arrays stay as they are.
        if (m_Visibility[i] != kVisibleNow || (m_Nodes[i].flags & SceneNode::kRemovedWhileLocked) != 0 || m_Nodes[i].renderer == nullptr)
            continue;
        // With this bit the byte is 5, not 1, so a second camera in the frame doesn't notify
        // again.
        m_Visibility[i] |= kBecameVisibleSent;
        m_Nodes[i].renderer->OnBecameVisible();
    }
    SetLocked(false);
}

void RendererScene::NotifyInvisibility()
{
    SetLocked(true);
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        const uint8_t byte = m_Visibility[i];
        // Now becomes last frame and the other bits drop: 5 or 3 gives 2, and 2 gives 0. A byte of
        // exactly 2 means seen last frame but not in this one.
        m_Visibility[i] = uint8_t((byte & kVisibleNow) << 1);
        if (byte != kVisibleLastFrame || (m_Nodes[i].flags & SceneNode::kRemovedWhileLocked) != 0 || m_Nodes[i].renderer == nullptr)
            continue;
        m_Nodes[i].renderer->OnBecameInvisible();
    }
    SetLocked(false);
    ApplyPendingChanges();
}

void RendererScene::NotifyRenderersOfStamp(int32_t stamp)
{
    for (SceneNode& node : m_Nodes)
    {
        if (node.renderer == nullptr || (node.flags & SceneNode::kRemovedWhileLocked) != 0)
            continue;
        RendererTransformInfo& info = node.renderer->GetTransformInfoWritable();
        if (info.stamp == stamp)
            info.previousWorldMatrix = info.worldMatrix;
    }
}

void RendererScene::ForEachRendererOfType(int type, void (*function)(Renderer&))
{
    // The loop takes no lock itself, so the function must not add or remove nodes unless the
    // caller holds one.
    for (SceneNode& node : m_Nodes)
        if (node.renderer != nullptr && (node.flags & SceneNode::kRemovedWhileLocked) == 0 && node.renderer->GetRendererType() == type)
            function(*node.renderer);
}

RendererScene& GetGlobalIntermediateRenderers()
{
    // Created on first use and not deleted, so it outlives static objects destroyed at exit.
    static RendererScene* scene = new RendererScene();
    return *scene;
}
