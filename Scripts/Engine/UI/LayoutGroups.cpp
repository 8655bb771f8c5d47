/*
 * Measures and places the children of row, column and grid layout groups. CalculateHorizontalInput
 * gathers the participating children into m_RectChildren, and the later steps of both axes read
 * that list, so it has to run first. The measuring steps store an axis's totals through
 * SetLayoutInputForAxis. The linear groups then compare those totals with the rect's real size to
 * share out the space, while the grid works out its cell counts again; both position children
 * through SetChildAlongAxis, which also records the driven properties in m_Tracker. Changed
 * settings go through SetDirty, which asks for a new layout.
 */
#include "Scripts/Engine/UI/LayoutGroups.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/controls/ControlHelpers.h"
#include <algorithm>
#include <climits>
#include <cmath>

#include "Scripts/Engine/gui/RectOffset.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/UI/CanvasRebuildRegistry.h"
#include "Scripts/Engine/layout/UIGenerics.h"

namespace ZizavEngine::UI
{
using Controls::Alive;
using Controls::kDrivenAnchors;
using Controls::On;
namespace
{
// Driven-property flags: anchored position x 2, y 4; anchors 256 .. 2048; size delta 4096, 8192.
constexpr std::int32_t kDrivenPositionX = 3842;
// The four anchor flags add up to 256 + 512 + 1024 + 2048 = 3840, and each mask adds its own: 3844
// is 3840 + 4, 7938 is 3840 + 2 + 4096, and the cell mask 16134 is 3840 + 2 + 4 + 4096 + 8192.
constexpr std::int32_t kDrivenPositionY = 3844;
constexpr std::int32_t kDrivenPositionSizeX = 7938;
constexpr std::int32_t kDrivenPositionSizeY = 12036;
constexpr std::int32_t kDrivenCell = 16134;

float SizeOn(RectTransform* rect, std::int32_t axis)
{
    const Rect r = rect->get_rect();
    return axis == 0 ? r.m_Width : r.m_Height;
}

float SizeDeltaOn(RectTransform* rect, std::int32_t axis)
{
    Vector2 d = rect->get_sizeDelta();
    return On(d, axis);
}

}

void LayoutGroupBase::Ctor()
{
    m_Padding = plat::do2rur::New<RectOffset>();
    m_RectChildren = plat::do2rur::New<RectList>();
}

void LayoutGroupBase::set_padding(RectOffset* value)
{
    // The null tests come first so that Equals is called only on an existing padding. Values
    // changed inside the held RectOffset do not pass through this setter, so it marks nothing
    // dirty for them.
    if ((m_Padding == nullptr && value == nullptr) || (m_Padding != nullptr && m_Padding->Equals(value)))
        return;
    m_Padding = value;
    SetDirty();
}

RectTransform* LayoutGroupBase::get_rectTransform()
{
    // Looked up on first use and again whenever the cached reference no longer tests as a live
    // object.
    if (!ZizavEngine::Object::op_Implicit(m_Rect))
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

void LayoutGroupBase::CalculateHorizontalInput()
{
    // The list is refilled in place, in the order of the transform's children, so whoever holds it
    // from get_rectChildren sees the new contents.
    m_RectChildren->Clear();
    using ComponentPool = ListRecyclePool<System::Object*>;
    auto* components = ComponentPool::Get();
    RectTransform* rect = plat::do2rur::Ref<RectTransform>(get_rectTransform()).Get();
    for (std::int32_t i = 0; i < rect->get_childCount(); ++i)
    {
        auto* child = plat::do2rur::As<RectTransform>(rect->GetChild(i));
        if (child == nullptr || !plat::do2rur::Ref<GameObject>(child->get_gameObject())->get_activeInHierarchy())
            continue;
        components->Clear();
        plat::do2rur::Ref<GameObject>(child->get_gameObject())->GetComponentsInternal(SystemTypeOfClass(Component::StaticClass()), false, false, true, false, components);
        // Left out only when every exclusion component on it says so; their enabled state is not asked.
        bool any = false;
        bool include = false;
        // Stops at the first exclusion component that does not ask for exclusion, since one is
        // enough to keep the child: answers of true and false together leave it in.
        for (std::int32_t c = 0; c < components->Count() && !include; ++c)
            if (auto* exclusion = dynamic_cast<ILayoutExclusion*>((*components)[c]))
            {
                any = true;
                include = !exclusion->get_excludeFromLayout();
            }
        if (!any || include)
            m_RectChildren->Add(child);
    }
    ComponentPool::Release(components);
    // Drops the driven properties recorded by the previous layout; the placing steps add them
    // again for the children collected now, so a child that has left the group does not stay
    // driven.
    m_Tracker.Clear();
}

void LayoutGroupBase::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, std::int32_t axis)
{
    On(m_TotalMinSize, axis) = totalMin;
    On(m_TotalPreferredSize, axis) = totalPreferred;
    On(m_TotalFlexibleSize, axis) = totalFlexible;
}

float LayoutGroupBase::GetAlignmentOnAxis(std::int32_t axis)
{
    // The alignment values form a grid of three columns and three rows, counted row by row. Value
    // 5 gives 5 % 3 = 2, so 1.0 horizontally, and 5 / 3 = 1, so 0.5 vertically: the right edge,
    // half way down.
    const auto alignment = static_cast<std::int32_t>(m_ChildAlignment);
    if (axis == 0)
        return static_cast<float>(alignment % 3) * 0.5f;
    return static_cast<float>(alignment / 3) * 0.5f;
}

float LayoutGroupBase::GetStartOffset(std::int32_t axis, float requiredSpaceWithoutPadding)
{
    RectOffset* padding = plat::do2rur::Ref<RectOffset>(m_Padding).Get();
    const float required = requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding->get_horizontal() : padding->get_vertical());
    const float available = SizeOn(get_rectTransform(), axis);
    // With a width of 200, padding of 10 on both sides and a block of 100, the surplus is 80, and
    // centre alignment starts the block at 10 + 40 = 50. The surplus is negative when the block
    // does not fit, which moves a centred or right-aligned block back past the padding.
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding->get_left() : padding->get_top()) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroupBase::SetChildAlongAxis(RectTransform* rect, std::int32_t axis, float pos)
{
    if (!ZizavEngine::Object::op_Implicit(rect))
        return;
    // The mask leaves out the size flag because this overload passes the child's own size delta
    // back as the size.
    m_Tracker.Add(this, rect, axis == 0 ? kDrivenPositionX : kDrivenPositionY);
    rect->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, SizeDeltaOn(rect, axis));
}

void LayoutGroupBase::SetChildAlongAxis(RectTransform* rect, std::int32_t axis, float pos, float size)
{
    if (!ZizavEngine::Object::op_Implicit(rect))
        return;
    m_Tracker.Add(this, rect, axis == 0 ? kDrivenPositionSizeX : kDrivenPositionSizeY);
    rect->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

bool LayoutGroupBase::get_isRootLayoutGroup()
{
    Transform* parent = get_transform()->get_parent();
    if (parent == nullptr)
        return true;
    // Looks only at the direct parent, and counts a driver there whether or not it is enabled.
    auto* components = parent->GetComponents(SystemTypeOfClass(Component::StaticClass()));
    for (std::int32_t c = 0; components != nullptr && c < components->Length(); ++c)
        if (dynamic_cast<ILayoutGroupDriver*>(static_cast<System::Object*>((*components)[c])) != nullptr)
            return false;
    return true;
}

void LayoutGroupBase::SetDirty()
{
    if (!IsActive())
        return;
    // While a layout pass is running the request is put off through a coroutine instead of being
    // made in the middle of that pass.
    if (!CanvasRebuildRegistry::IsLayoutPassRunning())
        LayoutRebuildPass::MarkLayoutForRebuild(get_rectTransform());
    else
        StartCoroutine(DelayedSetDirty(get_rectTransform()));
}

plat::do2rur::Iterator LayoutGroupBase::DelayedSetDirty(RectTransform* rectTransform)
{
    // Yields once before marking, so the mark is made when the coroutine is resumed and not inside
    // the SetDirty call that started it.
    co_yield nullptr;
    LayoutRebuildPass::MarkLayoutForRebuild(rectTransform);
}

void LayoutGroupBase::OnEnable()
{
    UIComponentBase::OnEnable();
    SetDirty();
}

void LayoutGroupBase::OnDisable()
{
    m_Tracker.Clear();
    // Marks the rect directly because SetDirty returns without doing anything once IsActive is
    // false.
    LayoutRebuildPass::MarkLayoutForRebuild(get_rectTransform());
    UIComponentBase::OnDisable();
}

void LayoutGroupBase::OnRectTransformDimensionsChange()
{
    UIComponentBase::OnRectTransformDimensionsChange();
    // A group whose parent is itself a layout driver does not ask for a rebuild here, as its size
    // is then a result of the parent's layout.
    if (get_isRootLayoutGroup())
        SetDirty();
}

void LinearLayoutGroup::Ctor()
{
    // The base must run first: it creates the padding and the child list that the other methods
    // dereference.
    LayoutGroupBase::Ctor();
    m_ExpandChildWidth = m_ExpandChildHeight = true;
    m_ControlChildWidth = m_ControlChildHeight = true;
}

void LinearLayoutGroup::GetChildSizes(RectTransform* child, std::int32_t axis, bool controlSize, bool childForceExpand, float& min, float& preferred, float& flexible)
{
    // A child whose size is not controlled counts with its present size as both minimum and
    // preferred, so it neither shrinks nor grows.
    if (!controlSize)
    {
        min = preferred = SizeDeltaOn(child, axis);
        flexible = 0;
    }
    else
    {
        min = LayoutQuery::GetMinSize(child, axis);
        preferred = LayoutQuery::GetPreferredSize(child, axis);
        flexible = LayoutQuery::GetFlexibleSize(child, axis);
    }
    // Expansion also applies to children whose size is not controlled: they get a larger slot and
    // are aligned inside it. A child already reporting more than 1 keeps its larger share.
    if (childForceExpand)
        flexible = std::max(flexible, 1.0f);
}

LinearLayoutGroup::AxisSettings LinearLayoutGroup::SettingsAlongAxis(std::int32_t axis, bool isVertical)
{
    RectOffset* padding = plat::do2rur::Ref<RectOffset>(m_Padding).Get();
    // The last value is true when the axis runs across the group: for a row (isVertical false)
    // axis 0 gives false and axis 1 gives true, and for a column it is the other way round.
    return AxisSettings {static_cast<float>(axis == 0 ? padding->get_horizontal() : padding->get_vertical()),
        axis == 0 ? m_ControlChildWidth : m_ControlChildHeight, axis == 0 ? m_ExpandChildWidth : m_ExpandChildHeight, isVertical != (axis == 1)};
}

void LinearLayoutGroup::ComputeAlongAxis(std::int32_t axis, bool isVertical)
{
    const auto [combinedPadding, controlSize, childForceExpand, alongOtherAxis] = SettingsAlongAxis(axis, isVertical);
    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0;
    for (std::int32_t i = 0; i < ChildCount(); ++i)
    {
        float min = 0, preferred = 0, flexible = 0;
        GetChildSizes(ChildAt(i), axis, controlSize, childForceExpand, min, preferred, flexible);
        // Across the group the largest child decides, along it the sizes add up. With padding 20,
        // spacing 5 and minimums 30 and 40, the minimum across is 40 + 20 = 60, and along it is 20
        // + 35 + 45 - 5 = 95.
        if (alongOtherAxis)
        {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        }
        else
        {
            totalMin += min + m_Spacing;
            totalPreferred += preferred + m_Spacing;
            totalFlexible += flexible;
        }
    }
    // The loop added a spacing after every child, the last included, so one is taken off again.
    // Without children nothing was added and the totals stay at the padding.
    if (!alongOtherAxis && ChildCount() > 0)
    {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    // Keeps preferred at or above minimum, which the interpolation in PlaceChildrenAlongAxis
    // relies on.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void LinearLayoutGroup::PlaceChildrenAlongAxis(std::int32_t axis, bool isVertical)
{
    RectOffset* padding = plat::do2rur::Ref<RectOffset>(m_Padding).Get();
    const float size = SizeOn(get_rectTransform(), axis);
    const float alignmentOnAxis = GetAlignmentOnAxis(axis);
    const auto [combinedPadding, controlSize, childForceExpand, alongOtherAxis] = SettingsAlongAxis(axis, isVertical);
    if (alongOtherAxis)
    {
        const float innerSize = size - combinedPadding;
        for (std::int32_t i = 0; i < ChildCount(); ++i)
        {
            RectTransform* child = ChildAt(i);
            float min = 0, preferred = 0, flexible = 0;
            GetChildSizes(child, axis, controlSize, childForceExpand, min, preferred, flexible);
            // With size 100, padding 20, minimum 10 and preferred 50, a child without flexible
            // size gets 50 and one with it gets the inner 80. A minimum above the inner size wins,
            // and the child then reaches past the padding.
            const float requiredSpace = Mathf::Clamp(innerSize, min, flexible > 0 ? size : preferred);
            const float startOffset = GetStartOffset(axis, requiredSpace);
            // An uncontrolled child keeps its size and is shifted within its slot: a child of 50
            // in a slot of 80 moves by 15 when centred.
            if (controlSize)
                SetChildAlongAxis(child, axis, startOffset, requiredSpace);
            else
                SetChildAlongAxis(child, axis, startOffset + (requiredSpace - SizeDeltaOn(child, axis)) * alignmentOnAxis);
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding->get_left() : padding->get_top());
    // Alignment matters only if space is left over and no child is flexible; otherwise the
    // children start at the padding and flexible ones take up the surplus.
    if (GetTotalFlexibleSize(axis) == 0 && GetTotalPreferredSize(axis) < size)
        pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - combinedPadding);
    float minMaxLerp = 0;
    // Tells how far the children grow from minimum to preferred. For size 150 between totals of
    // 100 and 200 it is 0.5, so a child with 30 and 70 gets 50. Equal totals are skipped to avoid
    // dividing by zero, and below the total minimum the clamp holds children at their minimum.
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    float itemFlexibleMultiplier = 0;
    // Gives the surplus per unit of flexible size: size 300, preferred 200 and a flexible total of
    // 4 make 25, so a child with flexible 2 gets 50 on top.
    if (size > GetTotalPreferredSize(axis) && GetTotalFlexibleSize(axis) > 0)
        itemFlexibleMultiplier = (size - GetTotalPreferredSize(axis)) / GetTotalFlexibleSize(axis);
    for (std::int32_t i = 0; i < ChildCount(); ++i)
    {
        RectTransform* child = ChildAt(i);
        float min = 0, preferred = 0, flexible = 0;
        GetChildSizes(child, axis, controlSize, childForceExpand, min, preferred, flexible);
        float childSize = min + (preferred - min) * minMaxLerp;
        childSize += flexible * itemFlexibleMultiplier;
        if (controlSize)
            SetChildAlongAxis(child, axis, pos, childSize);
        else
            SetChildAlongAxis(child, axis, pos + (childSize - SizeDeltaOn(child, axis)) * alignmentOnAxis);
        // Advances by the slot, not by the child's own size, so an uncontrolled child that is
        // smaller than its slot does not pull the next one closer.
        pos += childSize + m_Spacing;
    }
}

void GridLayoutGroup::Ctor()
{
    LayoutGroupBase::Ctor();
    m_CellSize = Vector2 {100, 100};
    m_ConstraintCount = 2;
}

void GridLayoutGroup::set_cellSize(Vector2 value)
{
    // Both components are compared exactly, so assigning the same size again asks for no rebuild.
    if (m_CellSize.x == value.x && m_CellSize.y == value.y)
        return;
    m_CellSize = value;
    SetDirty();
}

void GridLayoutGroup::set_spacing(Vector2 value)
{
    if (m_Spacing.x == value.x && m_Spacing.y == value.y)
        return;
    m_Spacing = value;
    SetDirty();
}

void GridLayoutGroup::CalculateHorizontalInput()
{
    LayoutGroupBase::CalculateHorizontalInput();
    const std::int32_t n = ChildCount();
    std::int32_t minColumns = 0;
    std::int32_t preferredColumns = 0;
    // For a fixed row count, 7 children in 3 rows give 2.333 - 0.001, rounded up to 3 columns. The
    // 0.001 keeps a quotient that lands just above a whole number from adding a column. Without a
    // constraint one column is the minimum and a roughly square grid is preferred: 10 children ask
    // for 4 columns.
    if (m_Constraint == GridConstraint::FixedColumnCount)
        minColumns = preferredColumns = m_ConstraintCount;
    else if (m_Constraint == GridConstraint::FixedRowCount)
        minColumns = preferredColumns = Mathf::CeilToInt(static_cast<float>(n) / static_cast<float>(m_ConstraintCount) - 0.001f);
    else
    {
        minColumns = 1;
        preferredColumns = Mathf::CeilToInt(std::sqrt(static_cast<float>(n)));
    }
    const float pad = static_cast<float>(plat::do2rur::Ref<RectOffset>(m_Padding)->get_horizontal());
    // There is one gap fewer than there are columns, hence the final subtraction: padding 20,
    // cells of 100, spacing 10 and 3 columns make 20 + 330 - 10 = 340.
    SetLayoutInputForAxis(pad + (m_CellSize.x + m_Spacing.x) * static_cast<float>(minColumns) - m_Spacing.x,
        pad + (m_CellSize.x + m_Spacing.x) * static_cast<float>(preferredColumns) - m_Spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateVerticalInput()
{
    const std::int32_t n = ChildCount();
    RectOffset* padding = plat::do2rur::Ref<RectOffset>(m_Padding).Get();
    std::int32_t minRows = 0;
    if (m_Constraint == GridConstraint::FixedColumnCount)
        minRows = Mathf::CeilToInt(static_cast<float>(n) / static_cast<float>(m_ConstraintCount) - 0.001f);
    else if (m_Constraint == GridConstraint::FixedRowCount)
        minRows = m_ConstraintCount;
    else
    {
        // Reads the width the rect has now, so the horizontal layout must already be applied. One
        // spacing is added because the last column needs none: width 340 with padding 20, cells of
        // 100 and spacing 10 gives 330.001 / 110, so 3 columns, and 10 children need 4 rows.
        const float width = get_rectTransform()->get_rect().m_Width;
        const std::int32_t cellCountX = std::max(1, Mathf::FloorToInt((width - static_cast<float>(padding->get_horizontal()) + m_Spacing.x + 0.001f) / (m_CellSize.x + m_Spacing.x)));
        minRows = Mathf::CeilToInt(static_cast<float>(n) / static_cast<float>(cellCountX));
    }
    const float minSpace = static_cast<float>(padding->get_vertical()) + (m_CellSize.y + m_Spacing.y) * static_cast<float>(minRows) - m_Spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(std::int32_t axis)
{
    const std::int32_t n = ChildCount();
    // The horizontal step fixes only anchors and cell sizes. Positions on both axes wait for the
    // vertical step, because the cell counts can depend on the rect's height as well as its width.
    if (axis == 0)
    {
        for (std::int32_t i = 0; i < n; ++i)
        {
            RectTransform* rect = ChildAt(i);
            m_Tracker.Add(this, rect, kDrivenCell);
            rect->set_anchorMin(Vector2 {0, 1});
            rect->set_anchorMax(Vector2 {0, 1});
            rect->set_sizeDelta(m_CellSize);
        }
        return;
    }
    RectOffset* padding = plat::do2rur::Ref<RectOffset>(m_Padding).Get();
    const Rect own = get_rectTransform()->get_rect();
    const float width = own.m_Width;
    const float height = own.m_Height;
    std::int32_t cellCountX = 1;
    std::int32_t cellCountY = 1;
    if (m_Constraint == GridConstraint::FixedColumnCount)
    {
        cellCountX = m_ConstraintCount;
        cellCountY = Mathf::CeilToInt(static_cast<float>(n) / static_cast<float>(cellCountX) - 0.001f);
    }
    else if (m_Constraint == GridConstraint::FixedRowCount)
    {
        cellCountY = m_ConstraintCount;
        cellCountX = Mathf::CeilToInt(static_cast<float>(n) / static_cast<float>(cellCountY) - 0.001f);
    }
    else
    {
        // Cells that take no room would make the division below meaningless, so the count is
        // unlimited here and is clamped to the number of children further down.
        if (m_CellSize.x + m_Spacing.x <= 0)
            cellCountX = INT_MAX;
        else
            cellCountX = std::max(1, Mathf::FloorToInt((width - static_cast<float>(padding->get_horizontal()) + m_Spacing.x + 0.001f) / (m_CellSize.x + m_Spacing.x)));
        if (m_CellSize.y + m_Spacing.y <= 0)
            cellCountY = INT_MAX;
        else
            cellCountY = std::max(1, Mathf::FloorToInt((height - static_cast<float>(padding->get_vertical()) + m_Spacing.y + 0.001f) / (m_CellSize.y + m_Spacing.y)));
    }
    // Splits the corner value into two flags, 1 for right and 1 for lower: LowerLeft, 2, gives 0
    // and 1.
    const std::int32_t cornerX = static_cast<std::int32_t>(m_StartCorner) % 2;
    const std::int32_t cornerY = static_cast<std::int32_t>(m_StartCorner) / 2;
    // A fixed count far above the number of children rounds the other axis's count down to none:
    // the cells still fill one line, and the position arithmetic below never divides by zero.
    std::int32_t cellsPerMainAxis = 0, actualCellCountX = 0, actualCellCountY = 0;
    // The actual counts cover only the lines in use, so the block is aligned by what it holds: 3
    // children with 5 fixed columns count as 3 columns. They do not limit the children; those
    // beyond the rows or columns that fit still get a position outside the block.
    if (m_StartAxis == GridAxis::Horizontal)
    {
        cellsPerMainAxis = std::max(1, cellCountX);
        actualCellCountX = Mathf::Clamp(cellCountX, 1, n);
        actualCellCountY = Mathf::Clamp(cellCountY, 1, Mathf::CeilToInt(static_cast<float>(n) / static_cast<float>(cellsPerMainAxis)));
    }
    else
    {
        cellsPerMainAxis = std::max(1, cellCountY);
        actualCellCountY = Mathf::Clamp(cellCountY, 1, n);
        actualCellCountX = Mathf::Clamp(cellCountX, 1, Mathf::CeilToInt(static_cast<float>(n) / static_cast<float>(cellsPerMainAxis)));
    }
    const Vector2 requiredSpace {static_cast<float>(actualCellCountX - 1) * m_Spacing.x + static_cast<float>(actualCellCountX) * m_CellSize.x,
        static_cast<float>(actualCellCountY - 1) * m_Spacing.y + static_cast<float>(actualCellCountY) * m_CellSize.y};
    const Vector2 startOffset {GetStartOffset(0, requiredSpace.x), GetStartOffset(1, requiredSpace.y)};
    for (std::int32_t i = 0; i < n; ++i)
    {
        std::int32_t positionX = 0, positionY = 0;
        if (m_StartAxis == GridAxis::Horizontal)
        {
            positionX = i % cellsPerMainAxis;
            positionY = i / cellsPerMainAxis;
        }
        else
        {
            positionX = i / cellsPerMainAxis;
            positionY = i % cellsPerMainAxis;
        }
        // Mirrors the index within the used cells. In a horizontal fill with 3 columns, child 3
        // has column 3 % 3 = 0 and row 1; from a right corner its column becomes 3 - 1 - 0 = 2.
        if (cornerX == 1)
            positionX = actualCellCountX - 1 - positionX;
        if (cornerY == 1)
            positionY = actualCellCountY - 1 - positionY;
        SetChildAlongAxis(ChildAt(i), 0, startOffset.x + (m_CellSize.x + m_Spacing.x) * static_cast<float>(positionX), m_CellSize.x);
        SetChildAlongAxis(ChildAt(i), 1, startOffset.y + (m_CellSize.y + m_Spacing.y) * static_cast<float>(positionY), m_CellSize.y);
    }
}
}
