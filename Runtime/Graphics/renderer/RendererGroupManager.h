#pragma once

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class GameObject;
class Renderer;
class Transform;

// No group: in renderers, in groups and in the search.
constexpr uint32_t kNoRendererGroup = 0xfffff;

// What the manager uses of a renderer group component: the component class derives from it,
// registers and unregisters itself, and assigns its renderers their group index in Refresh.
class RendererGroup
{
public:
    RendererGroup()
        : listNode(this)
    {
    }
    virtual ~RendererGroup() = default;
    RendererGroup(const RendererGroup&) = delete;
    RendererGroup& operator=(const RendererGroup&) = delete;

    virtual void Refresh() = 0;
    virtual bool IsGroupEnabled() const = 0;
    virtual bool IsGroupActive() const = 0;
    virtual Transform* GetGroupTransform() const = 0;

    // Two signed 16-bit sorting values: the sorting layer value low, the sorting order high.
    uint32_t sortValue = 0;
    uint8_t dirty = 0;
    uint32_t parentGroupIndex = kNoRendererGroup;
    uint32_t groupIndex = kNoRendererGroup;
    ListNode<RendererGroup> listNode;
    RendererGroup* enclosingGroup = nullptr;
};

// The place a top-level group takes in the sorting of the render queue.
struct RendererGroupRecord
{
    Vector3f position;
    Vector3f size;
    uint32_t sortKey;
};

// The registered renderer groups, refreshed once a frame, with one record per group index for
// the cameras' culling.
class RendererGroupManager
{
public:
    static constexpr int kPlayerLoopSlot = 91;

    // The global instance, refreshed from its player-loop slot.
    static void Create();
    static void Destroy();
    static RendererGroupManager* Get();
    static void Update();

    // The group component of a game object, null when it has none; the group component class
    // installs it.
    using GroupLookup = RendererGroup* (*)(GameObject& gameObject);
    static void SetGroupLookup(GroupLookup lookup);

    // A group's index is its place in the group list.
    uint32_t Register(RendererGroup& group);
    void Unregister(RendererGroup& group);
    RendererGroup* GetGroup(uint32_t index) const { return index < m_Groups.size() ? m_Groups[index] : nullptr; }
    size_t GetGroupCount() const { return m_Groups.size(); }
    void CopyRecords(dynamic_array<RendererGroupRecord>& out) const;
    void MarkGroupDirty(uint32_t index);
    void MoveToFront(ListNode<RendererGroup>& node);
    const List<RendererGroup>& GetRefreshList() const { return m_List; }
    void Refresh();

    static uint32_t SortKeyOf(uint32_t sortValue);

private:
    dynamic_array<RendererGroup*> m_Groups;
    dynamic_array<RendererGroupRecord> m_Records;
    List<RendererGroup> m_List;
};

// The nearest enabled, active and registered group on the renderer's game object or above it.
RendererGroup* FindEnclosingRendererGroup(Renderer& renderer);
