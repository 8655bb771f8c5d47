/*
 * Declares the layout groups around a shared base that holds the padding, the alignment, the
 * collected children and the totals of both axes. The derived classes override the measuring and
 * applying steps, and callers read the stored totals through the size getters.
 * CalculateHorizontalInput must come first because it collects the children; an axis must be
 * measured before a linear group applies it, and the horizontal layout must be applied before a
 * flexible grid measures its height. Setters that change a value mark the layout dirty and compute
 * nothing themselves.
 */
#pragma once

#include <cstdint>

#include "Scripts/Engine/layout/DrivenRectTransformTracker.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/UI/LayoutSystem.h"

namespace plat::do2rur
{
// A forward declaration is enough, since the header only names Iterator as the return type of a
// declared method.
class Iterator;
} // namespace plat::do2rur

namespace ZizavEngine
{
class RectOffset;
}

// Components that size and place the child rect transforms of their own rect transform: in a
// row, in a column, or in cells of one size. Each reports what its children need as its own
// layout sizes and sets the children in the layout pass. Axis 0 is horizontal, axis 1
// vertical; children are placed by insets from the left and the top edge.
namespace ZizavEngine::UI
{
// Acts on both sides of the layout: as ILayoutProperties it reports sizes, and as
// ILayoutGroupDriver it places children. The second interface is also what get_isRootLayoutGroup
// of a nested group looks for on its parent. The vertical measuring step and both applying steps
// are left to the derived classes.
class LayoutGroupBase : public EventSystems::UIComponentBase, public ILayoutProperties, public ILayoutGroupDriver
{
    DO2RUR_CLASS(LayoutGroupBase, EventSystems::UIComponentBase)
public:
    // Creates the padding and the child list, so it has to run before any measuring; a derived
    // Ctor calls it first.
    void Ctor();
    DO2RUR_METHOD(Ctor)

    RectOffset* get_padding() { return m_Padding; }
    DO2RUR_METHOD(get_padding)
    void set_padding(RectOffset* value);
    DO2RUR_METHOD(set_padding)
    TextAnchor get_childAlignment() { return m_ChildAlignment; }
    DO2RUR_METHOD(get_childAlignment)
    void set_childAlignment(TextAnchor value) { SetProperty(m_ChildAlignment, value); }
    DO2RUR_METHOD(set_childAlignment)
    RectTransform* get_rectTransform();
    DO2RUR_METHOD(get_rectTransform)
    using RectList = System::Collections::Generic::List<RectTransform*>;
    // Hands out the live list, not a copy; the next CalculateHorizontalInput clears and refills
    // it.
    RectList* get_rectChildren() { return m_RectChildren; }
    DO2RUR_METHOD(get_rectChildren)

    // Collects the children that take part.
    void CalculateHorizontalInput() override;
    // The size getters return what SetLayoutInputForAxis last stored and measure nothing, so they
    // are out of date between a change and the next measuring step.
    float get_minWidth() override { return m_TotalMinSize.x; }
    float get_preferredWidth() override { return m_TotalPreferredSize.x; }
    float get_flexibleWidth() override { return m_TotalFlexibleSize.x; }
    float get_minHeight() override { return m_TotalMinSize.y; }
    float get_preferredHeight() override { return m_TotalPreferredSize.y; }
    float get_flexibleHeight() override { return m_TotalFlexibleSize.y; }
    std::int32_t get_layoutPriority() override { return 0; }

    // Axis 0 reads x and any other value reads y; no range check is made.
    float GetTotalMinSize(std::int32_t axis) { return axis == 0 ? m_TotalMinSize.x : m_TotalMinSize.y; }
    float GetTotalPreferredSize(std::int32_t axis) { return axis == 0 ? m_TotalPreferredSize.x : m_TotalPreferredSize.y; }
    float GetTotalFlexibleSize(std::int32_t axis) { return axis == 0 ? m_TotalFlexibleSize.x : m_TotalFlexibleSize.y; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, std::int32_t axis);
    // 0 left or top, 0.5 centre, 1 right or bottom.
    float GetAlignmentOnAxis(std::int32_t axis);
    // Where a block of the required size (padding not included) starts on the axis.
    float GetStartOffset(std::int32_t axis, float requiredSpaceWithoutPadding);
    // This overload moves the child and keeps its size, while the one with a size drives both.
    // Both do nothing for a child that no longer tests as alive.
    void SetChildAlongAxis(RectTransform* rect, std::int32_t axis, float pos);
    void SetChildAlongAxis(RectTransform* rect, std::int32_t axis, float pos, float size);
    bool get_isRootLayoutGroup();
    DO2RUR_METHOD(get_isRootLayoutGroup)
    void SetDirty();
    DO2RUR_METHOD(SetDirty)

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnDidApplyAnimationProperties() override { SetDirty(); }
    // A child added, removed or reordered only marks the layout here; m_RectChildren keeps its old
    // contents until the children are collected again.
    virtual void OnTransformChildrenChanged() { SetDirty(); }
    DO2RUR_METHOD(OnTransformChildrenChanged)

    DO2RUR_FIELD(Protected, RectOffset*, m_Padding)
    DO2RUR_FIELD(Protected, TextAnchor, m_ChildAlignment)
    DO2RUR_FIELD(Private | NotSerialized, RectTransform*, m_Rect)
    DO2RUR_FIELD(Protected | NotSerialized, DrivenRectTransformTracker, m_Tracker)
    DO2RUR_FIELD(Private | NotSerialized, Vector2, m_TotalMinSize)
    DO2RUR_FIELD(Private | NotSerialized, Vector2, m_TotalPreferredSize)
    DO2RUR_FIELD(Private | NotSerialized, Vector2, m_TotalFlexibleSize)
    DO2RUR_FIELD(Protected | NotSerialized, RectList*, m_RectChildren)
    DO2RUR_END

protected:
    // Stores a changed value and dirties the layout; an equal one changes nothing.
    template<class T>
    void SetProperty(T& currentValue, T newValue)
    {
        // Without this test, assigning an unchanged value would trigger a rebuild each time.
        if (currentValue == newValue)
            return;
        currentValue = newValue;
        SetDirty();
    }
    // Counts the collected children, which leaves out inactive and excluded ones, so an index here
    // is not an index into the transform's children.
    std::int32_t ChildCount() { return m_RectChildren->Count(); }
    RectTransform* ChildAt(std::int32_t i) { return (*m_RectChildren)[i]; }

private:
    plat::do2rur::Iterator DelayedSetDirty(RectTransform* rectTransform);
};

// One row or one column, sharing the space by the children's minimum, preferred and flexible
// sizes.
class LinearLayoutGroup : public LayoutGroupBase
{
    DO2RUR_CLASS(LinearLayoutGroup, LayoutGroupBase)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)
    float get_spacing() { return m_Spacing; }
    DO2RUR_METHOD(get_spacing)
    void set_spacing(float value) { SetProperty(m_Spacing, value); }
    DO2RUR_METHOD(set_spacing)
    bool get_expandChildWidth() { return m_ExpandChildWidth; }
    DO2RUR_METHOD(get_expandChildWidth)
    void set_expandChildWidth(bool value) { SetProperty(m_ExpandChildWidth, value); }
    DO2RUR_METHOD(set_expandChildWidth)
    bool get_expandChildHeight() { return m_ExpandChildHeight; }
    DO2RUR_METHOD(get_expandChildHeight)
    void set_expandChildHeight(bool value) { SetProperty(m_ExpandChildHeight, value); }
    DO2RUR_METHOD(set_expandChildHeight)
    bool get_controlChildWidth() { return m_ControlChildWidth; }
    DO2RUR_METHOD(get_controlChildWidth)
    void set_controlChildWidth(bool value) { SetProperty(m_ControlChildWidth, value); }
    DO2RUR_METHOD(set_controlChildWidth)
    bool get_controlChildHeight() { return m_ControlChildHeight; }
    DO2RUR_METHOD(get_controlChildHeight)
    void set_controlChildHeight(bool value) { SetProperty(m_ControlChildHeight, value); }
    DO2RUR_METHOD(set_controlChildHeight)

    void ComputeAlongAxis(std::int32_t axis, bool isVertical);
    // Uses the totals that ComputeAlongAxis stored for the same axis, so both must be called with
    // the same isVertical value.
    void PlaceChildrenAlongAxis(std::int32_t axis, bool isVertical);
    // Writes all three results on both paths, so their earlier values do not matter.
    void GetChildSizes(RectTransform* child, std::int32_t axis, bool controlSize, bool childForceExpand, float& min, float& preferred, float& flexible);
    // What one axis of the layout takes from the group's settings: the padding across it,
    // whether the children's sizes are driven and expanded, and whether the children stand
    // side by side across it rather than one after another along it.
    struct AxisSettings
    {
        // The order of these members matters: SettingsAlongAxis fills them by position and its
        // callers unpack them by position, so exchanging two of the flags would still compile but
        // swap their meaning.
        float combinedPadding;
        bool controlSize, childForceExpand, alongOtherAxis;
    };
    AxisSettings SettingsAlongAxis(std::int32_t axis, bool isVertical);

    // Applied between neighbours along the group's own direction only; the other axis ignores it.
    DO2RUR_FIELD(Protected, float, m_Spacing)
    DO2RUR_FIELD(Protected, bool, m_ExpandChildWidth)
    DO2RUR_FIELD(Protected, bool, m_ExpandChildHeight)
    DO2RUR_FIELD(Protected, bool, m_ControlChildWidth)
    DO2RUR_FIELD(Protected, bool, m_ControlChildHeight)
    DO2RUR_END
};

// Passes isVertical as false throughout, so widths are added up along axis 0 and the tallest child
// decides axis 1.
class HorizontalLayoutGroup : public LinearLayoutGroup
{
    DO2RUR_CLASS(HorizontalLayoutGroup, LinearLayoutGroup)
public:
    void CalculateHorizontalInput() override
    {
        // The base call collects the children that ComputeAlongAxis loops over; without it the
        // totals would come from the previous list.
        LayoutGroupBase::CalculateHorizontalInput();
        ComputeAlongAxis(0, false);
    }
    // Collects nothing itself and relies on the list from the horizontal step.
    void CalculateVerticalInput() override { ComputeAlongAxis(1, false); }
    void ApplyHorizontalLayout() override { PlaceChildrenAlongAxis(0, false); }
    void ApplyVerticalLayout() override { PlaceChildrenAlongAxis(1, false); }
    DO2RUR_END
};

// The counterpart with isVertical true: the widest child decides axis 0 and heights are added up
// along axis 1.
class VerticalLayoutGroup : public LinearLayoutGroup
{
    DO2RUR_CLASS(VerticalLayoutGroup, LinearLayoutGroup)
public:
    void CalculateHorizontalInput() override
    {
        LayoutGroupBase::CalculateHorizontalInput();
        ComputeAlongAxis(0, true);
    }
    void CalculateVerticalInput() override { ComputeAlongAxis(1, true); }
    void ApplyHorizontalLayout() override { PlaceChildrenAlongAxis(0, true); }
    void ApplyVerticalLayout() override { PlaceChildrenAlongAxis(1, true); }
    DO2RUR_END
};

// The numbers carry meaning: SetCellsAlongAxis takes value % 2 as the right-hand flag and value /
// 2 as the lower flag, so they must not be renumbered.
enum class GridCorner : std::int32_t
{
    UpperLeft = 0,
    UpperRight = 1,
    LowerLeft = 2,
    LowerRight = 3,
};

// The axis along which successive children advance before a new line starts: Horizontal fills row
// by row.
enum class GridAxis : std::int32_t
{
    Horizontal = 0,
    Vertical = 1,
};

// Chooses which count is taken from m_ConstraintCount. Flexible ignores that field and derives the
// counts from the rect and cell sizes.
enum class GridConstraint : std::int32_t
{
    Flexible = 0,
    FixedColumnCount = 1,
    FixedRowCount = 2,
};

// Cells of one fixed size, filled row by row or column by column from a corner.
class GridLayoutGroup : public LayoutGroupBase
{
    DO2RUR_CLASS(GridLayoutGroup, LayoutGroupBase)
public:
    // Starts with cells of 100 by 100 and a constraint count of 2, which has no effect while the
    // constraint is Flexible.
    void Ctor();
    DO2RUR_METHOD(Ctor)
    GridCorner get_startCorner() { return m_StartCorner; }
    DO2RUR_METHOD(get_startCorner)
    void set_startCorner(GridCorner value) { SetProperty(m_StartCorner, value); }
    DO2RUR_METHOD(set_startCorner)
    GridAxis get_startAxis() { return m_StartAxis; }
    DO2RUR_METHOD(get_startAxis)
    void set_startAxis(GridAxis value) { SetProperty(m_StartAxis, value); }
    DO2RUR_METHOD(set_startAxis)
    Vector2 get_cellSize() { return m_CellSize; }
    DO2RUR_METHOD(get_cellSize)
    void set_cellSize(Vector2 value);
    DO2RUR_METHOD(set_cellSize)
    Vector2 get_spacing() { return m_Spacing; }
    DO2RUR_METHOD(get_spacing)
    void set_spacing(Vector2 value);
    DO2RUR_METHOD(set_spacing)
    GridConstraint get_constraint() { return m_Constraint; }
    DO2RUR_METHOD(get_constraint)
    void set_constraint(GridConstraint value) { SetProperty(m_Constraint, value); }
    DO2RUR_METHOD(set_constraint)
    std::int32_t get_constraintCount() { return m_ConstraintCount; }
    // The count serves as a divisor when the other axis's lines are worked out, which is why its
    // setter raises anything below 1.
    DO2RUR_METHOD(get_constraintCount)
    // At least 1.
    void set_constraintCount(std::int32_t value) { SetProperty(m_ConstraintCount, value < 1 ? 1 : value); }
    DO2RUR_METHOD(set_constraintCount)

    void CalculateHorizontalInput() override;
    // Minimum and preferred height are the same here, since the number of rows is already settled
    // by the constraint or by the current width.
    void CalculateVerticalInput() override;
    void ApplyHorizontalLayout() override { SetCellsAlongAxis(0); }
    // Places the cells on both axes; the horizontal step before it only sets their size and
    // anchors.
    void ApplyVerticalLayout() override { SetCellsAlongAxis(1); }

    DO2RUR_FIELD(Protected, GridCorner, m_StartCorner)
    DO2RUR_FIELD(Protected, GridAxis, m_StartAxis)
    DO2RUR_FIELD(Protected, Vector2, m_CellSize)
    DO2RUR_FIELD(Protected, Vector2, m_Spacing)
    DO2RUR_FIELD(Protected, GridConstraint, m_Constraint)
    DO2RUR_FIELD(Protected, std::int32_t, m_ConstraintCount)
    DO2RUR_END

private:
    // Axis 0 prepares the cells and any other value positions them, so the two calls are not
    // symmetrical and have to come in that order.
    void SetCellsAlongAxis(std::int32_t axis);
};
}
