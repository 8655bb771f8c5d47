/*
 * Keeps the registered renderer groups in an array, whose positions are the group indices, and in
 * a linked list, which sets the refresh order. Each update refreshes the groups in list order and
 * then writes the records by index, so both must hold the same groups. Renderers come in through
 * UpdateRendererGroup, which marks a group dirty either by a known index or by searching up the
 * hierarchy. That search needs the installed lookup.
 */
#include "Runtime/Graphics/renderer/RendererGroupManager.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Transform/Transform.h"

namespace
{
RendererGroupManager* s_Manager = nullptr;
RendererGroupManager::GroupLookup s_GroupLookup = nullptr;

// Reads the low 16 bits as signed and shifts them so that unsigned comparison keeps the signed
// order: -32768 gives 0, -1 gives 0x7FFF, 0 gives 0x8000.
uint32_t BiasedHalf(uint32_t half)
{
    return static_cast<uint16_t>(static_cast<int>(static_cast<int16_t>(half)) + 0x8000);
}
}

void RendererGroupManager::Create()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = ZIZAV_NEW(RendererGroupManager, kMemManager)();
    gPlayerLoopCallbacks.entries[kPlayerLoopSlot] = &RendererGroupManager::Update;
}

void RendererGroupManager::Destroy()
{
    if (s_Manager == nullptr)
        return;
    gPlayerLoopCallbacks.entries[kPlayerLoopSlot] = nullptr;
    s_Manager->m_List.clear();
    RendererGroupManager* manager = s_Manager;
    // Cleared before the delete, so that Get answers null while the manager is being destroyed.
    s_Manager = nullptr;
    ZIZAV_DELETE(manager, kMemManager);
}

RendererGroupManager* RendererGroupManager::Get()
{
    return s_Manager;
}

void RendererGroupManager::Update()
{
    if (s_Manager != nullptr)
        s_Manager->Refresh();
}

void RendererGroupManager::SetGroupLookup(GroupLookup lookup)
{
    s_GroupLookup = lookup;
}

// The low half moves to the top, so keys compare by layer first and by order within a layer. For
// 0x00050002, layer 2 and order 5 give 0x80028005.
uint32_t RendererGroupManager::SortKeyOf(uint32_t sortValue)
{
    return (BiasedHalf(sortValue & 0xFFFF) << 16) | BiasedHalf(sortValue >> 16);
}

// Stores the address of the group and links its own node, so a group must be unregistered before
// it is destroyed.
uint32_t RendererGroupManager::Register(RendererGroup& group)
{
    group.groupIndex = static_cast<uint32_t>(m_Groups.size());
    m_Groups.push_back(&group);
    m_List.push_back(group.listNode);
    return group.groupIndex;
}

void RendererGroupManager::Unregister(RendererGroup& group)
{
    // A group that is not registered carries kNoRendererGroup and fails this test, which makes a
    // second call harmless.
    if (group.groupIndex >= m_Groups.size() || m_Groups[group.groupIndex] != &group)
        return;
    // The last group takes the freed index.
    RendererGroup* last = m_Groups.back();
    // With groups A, B and C, removing A puts C at index 0. When the group is itself the last one,
    // these lines write back its own values.
    m_Groups[group.groupIndex] = last;
    last->groupIndex = group.groupIndex;
    m_Groups.pop_back();
    group.listNode.RemoveFromList();
    group.groupIndex = kNoRendererGroup;
}

void RendererGroupManager::Refresh()
{
    if (m_Groups.empty())
    {
        // The records of groups that left would otherwise stay published.
        m_Records.clear();
        return;
    }
    // A refresh may move groups in the list: the next node is taken first.
    for (ListNode<RendererGroup>* node = m_List.begin(); node != m_List.end();)
    {
        ListNode<RendererGroup>* next = node->GetNext();
        node->GetData()->Refresh();
        node = next;
    }
    // Record i belongs to group i, so a nested group keeps its place and is merely skipped below.
    // The records come after the refreshes and pick up what those changed.
    m_Records.resize_initialized(m_Groups.size(), RendererGroupRecord {});
    for (size_t i = 0; i < m_Groups.size(); ++i)
    {
        const RendererGroup& group = *m_Groups[i];
        if (group.parentGroupIndex != kNoRendererGroup)
            continue;
        const Transform* transform = group.GetGroupTransform();
        m_Records[i] = RendererGroupRecord {transform != nullptr ? transform->GetPosition() : Vector3f::zero, Vector3f(1, 1, 1), SortKeyOf(group.sortValue)};
    }
}

void RendererGroupManager::CopyRecords(dynamic_array<RendererGroupRecord>& out) const
{
    out.clear();
    for (const RendererGroupRecord& record : m_Records)
        out.push_back(record);
}

void RendererGroupManager::MarkGroupDirty(uint32_t index)
{
    if (index == kNoRendererGroup || index >= m_Groups.size())
        return;
    RendererGroup& group = *m_Groups[index];
    group.dirty = 1;
    // A group inside a registered group moves ahead and refreshes before the one around it. Of
    // several such groups, the one marked last comes first.
    if (group.enclosingGroup != nullptr && group.enclosingGroup->groupIndex != kNoRendererGroup)
        MoveToFront(group.listNode);
}

void RendererGroupManager::MoveToFront(ListNode<RendererGroup>& node)
{
    if (m_List.first() == &node)
        return;
    node.RemoveFromList();
    m_List.push_front(node);
}

// Starts at the renderer's own game object and climbs by transform parents. Disabled, inactive or
// unregistered groups are passed over and do not end the search.
RendererGroup* FindEnclosingRendererGroup(Renderer& renderer)
{
    GameObject* gameObject = renderer.GetGameObjectPtr();
    while (gameObject != nullptr)
    {
        RendererGroup* group = s_GroupLookup != nullptr ? s_GroupLookup(*gameObject) : nullptr;
        if (group != nullptr && group->IsGroupEnabled() && group->IsGroupActive() && group->groupIndex != kNoRendererGroup)
            return group;
        Transform* transform = gameObject->QueryTransform();
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        gameObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
    return nullptr;
}

// Marks the group without assigning an index here: the renderer stays without one until the
// group's Refresh gives it one.
void Renderer::UpdateRendererGroup()
{
    RendererGroupManager* manager = RendererGroupManager::Get();
    if (manager == nullptr)
        return;
    if (m_RendererGroupIndex != kNoRendererGroup)
    {
        manager->MarkGroupDirty(m_RendererGroupIndex);
        return;
    }
    RendererGroup* group = FindEnclosingRendererGroup(*this);
    if (group == nullptr)
    {
        ClearRendererGroup();
        return;
    }
    group->dirty = 1;
    if (group->enclosingGroup != nullptr && group->enclosingGroup->groupIndex != kNoRendererGroup)
        manager->MoveToFront(group->listNode);
}

void Renderer::ClearRendererGroup()
{
    m_RendererGroupIndex = kNoRendererGroup;
}
