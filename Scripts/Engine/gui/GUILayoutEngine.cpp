/*
 * Lays out nested rows and columns of controls by passing over a tree of items. Widths go first:
 * MeasureWidth gathers size ranges from the children up, then PlaceHorizontal hands real widths
 * down. Heights follow with MeasureHeight and PlaceVertical, and must come second because wrapped
 * text derives its height from the width it was placed at. The measuring passes leave totals,
 * stretch sums and outer margins in the container, and the placing passes read them back. A zero
 * maximum on a container means that no limit was given.
 */
#include "Scripts/Engine/gui/GUILayoutEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/gui/GUILayoutUtility.h"
#include "Scripts/Engine/gui/RectOffset.h"
#include "Scripts/Engine/ScriptText.h"

namespace ZizavEngine
{
namespace
{
// Raises the runtime's null reference error at the point of use and otherwise hands the pointer
// back, so a check can sit inside a longer expression.
template<class T>
T* LayoutNotNull(T* pointer)
{
    if (pointer == nullptr)
        plat::do2rur::RaiseNullReference();
    return pointer;
}

// The lower bound is tested first, so if low exceeds high, a value under low still gives low.
float LayoutClamp(float v, float low, float high)
{
    if (v < low)
        return low;
    return v > high ? high : v;
}

// The factor is clamped to 0..1, so the result stays between a and b. With a = 40, b = 80 and t =
// 0.5 it gives 60.
float LayoutLerp(float a, float b, float t)
{
    return a + (b - a) * LayoutClamp(t, 0.0f, 1.0f);
}

// Goes through the virtual GetMargin, so a container answers with its own margin and a plain item
// with the margin of its style.
RectOffset* LayoutMarginOf(GUILayoutItem* item)
{
    RectOffset* margin = LayoutNotNull(item)->GetMargin();
    if (margin == nullptr)
        plat::do2rur::RaiseNullReference();
    return margin;
}

RectOffset* LayoutPaddingOf(GUIStyle* style)
{
    RectOffset* padding = LayoutNotNull(style)->get_padding();
    if (padding == nullptr)
        plat::do2rur::RaiseNullReference();
    return padding;
}

// Two spaces of nesting state are never mixed up because the depth is shared by all items; a
// negative depth counts as zero, which keeps the string length valid.
std::string LayoutIndentation()
{
    return std::string(static_cast<std::size_t>(std::max(0, GUILayoutItem::indentDepth)), ' ');
}

}

// With the default floating-point rounding mode 2.5 becomes 2 and 3.5 becomes 4, so ties do not
// drift in one direction.
float RoundHalfEven(float value)
{
    return static_cast<float>(std::nearbyint(static_cast<double>(value)));
}

// The overload chosen decides which getter works later. The kind is not checked against it here,
// so a mismatch only shows as an invalid cast when the hint is applied.
void GUILayoutHint::Ctor(std::int32_t kindValue, float value)
{
    kind = kindValue;
    m_FloatValue = value;
    m_IsInt = false;
}

void GUILayoutHint::Ctor(std::int32_t kindValue, std::int32_t value)
{
    kind = kindValue;
    m_IntValue = value;
    m_IsInt = true;
}

float GUILayoutHint::FloatValue()
{
    if (m_IsInt)
        plat::do2rur::RaiseInvalidCast();
    return m_FloatValue;
}

std::int32_t GUILayoutHint::IntValue()
{
    if (!m_IsInt)
        plat::do2rur::RaiseInvalidCast();
    return m_IntValue;
}

// Also switches a hint built with a float over to an int, after which FloatValue raises an invalid
// cast.
void GUILayoutHint::SetIntValue(std::int32_t value)
{
    m_IntValue = value;
    m_IsInt = true;
}

void GUILayoutItem::Init(float widthMinValue, float widthMaxValue, float heightMinValue, float heightMaxValue)
{
    widthMin = widthMinValue;
    widthMax = widthMaxValue;
    heightMin = heightMinValue;
    heightMax = heightMaxValue;
    placedRect = Rect {0.0f, 0.0f, 0.0f, 0.0f};
}

// A null style falls back to the shared none style here, whereas the overload with hints passes it
// on and ApplyStyle raises a null reference.
void GUILayoutItem::Ctor(float widthMinValue, float widthMaxValue, float heightMinValue, float heightMaxValue, GUIStyle* style)
{
    Init(widthMinValue, widthMaxValue, heightMinValue, heightMaxValue);
    set_itemStyle(style != nullptr ? style : GUIStyle::get_none());
}

// The style goes first because it sets the stretch weights, which the hints may then override.
void GUILayoutItem::Ctor(float widthMinValue, float widthMaxValue, float heightMinValue, float heightMaxValue, GUIStyle* style, GUILayoutHintList* hints)
{
    Init(widthMinValue, widthMaxValue, heightMinValue, heightMaxValue);
    set_itemStyle(style);
    ApplyHints(hints);
}

// ApplyStyle is virtual, so setting a style on a container also refreshes the margin it keeps for
// itself.
void GUILayoutItem::set_itemStyle(GUIStyle* style)
{
    itemStyle = style;
    ApplyStyle(style);
}

RectOffset* GUILayoutItem::GetMargin()
{
    return LayoutNotNull(itemStyle)->get_margin();
}

// Compares by identity with the shared spacer style, so another style with equal values does not
// make an item a space.
bool GUILayoutItem::IsSpace()
{
    return itemStyle != nullptr && itemStyle == GUILayoutUtility::GetSpacerStyle();
}

void GUILayoutItem::PlaceHorizontal(float x, float width)
{
    placedRect.m_XMin = x;
    placedRect.m_Width = width;
}

void GUILayoutItem::PlaceVertical(float y, float height)
{
    placedRect.m_YMin = y;
    placedRect.m_Height = height;
}

// A fixed size in the style rules out stretching on that axis. The weights are overwritten, so a
// style set after the hints discards any stretch they asked for.
void GUILayoutItem::ApplyStyle(GUIStyle* style)
{
    GUIStyle* s = LayoutNotNull(style);
    widthStretch = s->get_fixedWidth() == 0.0f && s->get_stretchWidth() ? 1 : 0;
    heightStretch = s->get_fixedHeight() == 0.0f && s->get_stretchHeight() ? 1 : 0;
    itemStyle = style;
}

// Hints act in array order and later ones win. MinWidth 100 followed by MaxWidth 50 ends at
// 50..50, while the reverse order ends at 100..100. A null array changes nothing, but a null entry
// raises a null reference.
void GUILayoutItem::ApplyHints(GUILayoutHintList* hints)
{
    if (hints == nullptr)
        return;
    for (std::int32_t i = 0; i < hints->Length(); ++i)
    {
        GUILayoutHint* hint = LayoutNotNull((*hints)[i]);
        switch (hint->kind)
        {
        case GUILayoutHint::FixedWidth:
            widthMin = widthMax = hint->FloatValue();
            // A fixed size stops stretching, though a StretchWidth hint later in the array can
            // turn it on again.
            widthStretch = 0;
            break;
        case GUILayoutHint::FixedHeight:
            heightMin = heightMax = hint->FloatValue();
            heightStretch = 0;
            break;
        case GUILayoutHint::MinWidth:
            widthMin = hint->FloatValue();
            // An unset maximum of zero is lifted too, so MinWidth 50 alone gives 50..50. A
            // container then treats that 50 as a given maximum.
            if (widthMax < widthMin)
                widthMax = widthMin;
            break;
        case GUILayoutHint::MaxWidth:
            widthMax = hint->FloatValue();
            if (widthMax < widthMin)
                widthMin = widthMax;
            widthStretch = 0;
            break;
        case GUILayoutHint::MinHeight:
            heightMin = hint->FloatValue();
            if (heightMax < heightMin)
                heightMax = heightMin;
            break;
        case GUILayoutHint::MaxHeight:
            heightMax = hint->FloatValue();
            if (heightMax < heightMin)
                heightMin = heightMax;
            heightStretch = 0;
            break;
        case GUILayoutHint::StretchWidth:
            widthStretch = hint->IntValue();
            break;
        case GUILayoutHint::StretchHeight:
            heightStretch = hint->IntValue();
            break;
        default:
            break;
        }
    }
    // Catches reversed ranges that no hint has touched, such as 80..50 from the constructor, which
    // becomes 80..80. Zero is left alone because it stands for no maximum.
    if (widthMax != 0.0f && widthMax < widthMin)
        widthMax = widthMin;
    if (heightMax != 0.0f && heightMax < heightMin)
        heightMax = heightMin;
}

System::String* GUILayoutItem::ToString()
{
    char sizes[192];
    // Horizontal and vertical extents are printed as start and end, not as start and size. A plus
    // sign marks an axis with a nonzero stretch weight.
    std::snprintf(sizes, sizeof(sizes), " %s (%g, %g, %g, %g) w %g..%g%s h %g..%g%s", do2rur_class_get_name(reinterpret_cast<Do2rurClass*>(do2rurClass)),
        static_cast<double>(placedRect.m_XMin), static_cast<double>(placedRect.m_XMin + placedRect.m_Width), static_cast<double>(placedRect.m_YMin),
        static_cast<double>(placedRect.m_YMin + placedRect.m_Height), static_cast<double>(widthMin), static_cast<double>(widthMax), widthStretch != 0 ? "+" : "",
        static_cast<double>(heightMin), static_cast<double>(heightMax), heightStretch != 0 ? "+" : "");
    const std::string header = itemStyle != nullptr ? Utf8(itemStyle->get_name()) : std::string("NULL");
    return System::String::New((LayoutIndentation() + header + sizes).c_str());
}

// Shared by the container constructors. Sizes start at zero so that the measuring passes can tell
// that no limits were given.
void GUILayoutContainer::InitContainer()
{
    Init(0.0f, 0.0f, 0.0f, 0.0f);
    items = plat::do2rur::New<System::Collections::Generic::List<GUILayoutItem*>>();
    vertical = true;
    windowId = -1;
    // These starting sums and content sizes stay in place only while the container is empty, since
    // measuring returns early without children and otherwise recomputes them.
    stretchSumX = stretchSumY = 100;
    contentMinWidth = contentMaxWidth = contentMinHeight = contentMaxHeight = 100.0f;
    // The margin must exist before the style is set, because set_itemStyle reaches the container's
    // ApplyStyle, which writes into it. It is a view of the four margin fields, so those must stay
    // adjacent and in order.
    ownMargin = plat::do2rur::New<RectOffset>(static_cast<System::Object*>(this), OffsetView(&m_OwnMarginLeft));
    set_itemStyle(GUIStyle::get_none());
}

void GUILayoutContainer::Ctor()
{
    InitContainer();
}

// The style's margin is copied rather than referenced, because measuring may later overwrite the
// container's margin and must not alter a style that other items use.
void GUILayoutContainer::ApplyStyle(GUIStyle* style)
{
    GUILayoutItem::ApplyStyle(style);
    RectOffset* margin = LayoutNotNull(style)->get_margin();
    RectOffset* own = LayoutNotNull(ownMargin);
    own->set_left(margin->get_left());
    own->set_right(margin->get_right());
    own->set_top(margin->get_top());
    own->set_bottom(margin->get_bottom());
}

// The base class applies the sizes and stretch weights first. This pass then notes which axes
// carry a size hint, which measuring consults when it chooses between passing margins up and
// adding padding, and picks up the spacing.
void GUILayoutContainer::ApplyHints(GUILayoutHintList* hints)
{
    if (hints == nullptr)
        return;
    GUILayoutItem::ApplyHints(hints);
    for (std::int32_t i = 0; i < hints->Length(); ++i)
    {
        GUILayoutHint* hint = LayoutNotNull((*hints)[i]);
        switch (hint->kind)
        {
        case GUILayoutHint::FixedWidth:
        case GUILayoutHint::MinWidth:
        case GUILayoutHint::MaxWidth:
            widthHinted = true;
            break;
        case GUILayoutHint::FixedHeight:
        case GUILayoutHint::MinHeight:
        case GUILayoutHint::MaxHeight:
            heightHinted = true;
            break;
        case GUILayoutHint::Spacing:
            // Spacing must have been built as an int; a float hint raises an invalid cast here.
            gap = static_cast<float>(hint->IntValue());
            break;
        default:
            break;
        }
    }
}

void GUILayoutContainer::AddItem(GUILayoutItem* item)
{
    items->Add(item);
}

// Items come back in the order they were added. A failed call leaves readIndex where it was, so
// further calls fail too until the index is rewound or an item is added.
GUILayoutItem* GUILayoutContainer::NextItem()
{
    if (readIndex < items->Count())
        return (*items)[readIndex++];
    char message[192];
    std::snprintf(message, sizeof(message), "Getting control %d's position in a group with only %d controls when doing %s", static_cast<int>(readIndex),
        static_cast<int>(items->Count()), Event::TypeName(Event::CurrentRawType()));
    plat::do2rur::Throw(plat::do2rur::New<System::ArgumentException>(System::String::New(message)));
}

// Measures the children first, then combines their ranges along or across the row or column, adds
// padding and settles the container's own range. PlaceHorizontal depends on the content totals and
// stretch sum left here.
void GUILayoutContainer::MeasureWidth()
{
    GUIStyle* style = LayoutNotNull(get_itemStyle());
    RectOffset* padding = LayoutPaddingOf(style);
    const std::int32_t count = items->Count();
    // An empty container is exactly as wide as its padding.
    if (count == 0)
    {
        widthMin = widthMax = static_cast<float>(padding->get_horizontal());
        return;
    }
    contentMinWidth = contentMaxWidth = 0.0f;
    stretchSumX = 0;
    float outerLeft = 0.0f, outerRight = 0.0f;
    bool first = true;
    if (!vertical)
    {
        float lastRight = 0.0f;
        for (std::int32_t i = 0; i < count; ++i)
        {
            GUILayoutItem* child = LayoutNotNull((*items)[i]);
            child->MeasureWidth();
            RectOffset* m = LayoutMarginOf(child);
            if (i == 0)
                outerLeft = static_cast<float>(m->get_left());
            // A space adds its bare size without margin or gap. It also leaves lastRight alone, so
            // the margins on either side of it still collapse with each other.
            if (child->IsSpace())
            {
                contentMinWidth += child->widthMin;
                contentMaxWidth += child->widthMax;
            }
            else
            {
                // Neighbouring margins overlap instead of adding up. Items 50 and 30 wide with a
                // right margin of 4 facing a left margin of 6 take 50 + 6 + 30 = 86. The first
                // item's left margin is left to the outer margin.
                const float collapsed = first ? 0.0f : std::max(lastRight, static_cast<float>(m->get_left()));
                contentMinWidth += child->widthMin + gap + collapsed;
                contentMaxWidth += child->widthMax + gap + collapsed;
                lastRight = static_cast<float>(m->get_right());
                first = false;
            }
            stretchSumX += child->widthStretch;
        }
        // One gap was added per item, but gaps belong only between items. With a gap of 5 the pair
        // above sums to 96 and comes down to 91.
        contentMinWidth -= gap;
        contentMaxWidth -= gap;
        outerRight = lastRight;
    }
    else
    {
        for (std::int32_t i = 0; i < count; ++i)
        {
            GUILayoutItem* child = LayoutNotNull((*items)[i]);
            child->MeasureWidth();
            RectOffset* m = LayoutMarginOf(child);
            if (!child->IsSpace())
            {
                // The smallest margins on each side count as the column's outer margins, and any
                // larger margin stays part of the content. Children 100 wide with margins 4/4 and
                // 80 wide with margins 20/20 need 108 and 120, so the content is 120 - 8 = 112.
                const auto left = static_cast<float>(m->get_left()), right = static_cast<float>(m->get_right());
                outerLeft = first ? left : std::min(left, outerLeft);
                outerRight = first ? right : std::min(right, outerRight);
                const auto horizontal = static_cast<float>(m->get_horizontal());
                contentMinWidth = std::max(child->widthMin + horizontal, contentMinWidth);
                contentMaxWidth = std::max(child->widthMax + horizontal, contentMaxWidth);
                first = false;
            }
            stretchSumX += child->widthStretch;
        }
        contentMinWidth -= outerLeft + outerRight;
        contentMaxWidth -= outerLeft + outerRight;
    }
    float leftPadding = 0.0f, rightPadding = 0.0f;
    if (style == GUIStyle::get_none() && !heightHinted)
    {
        // The outer margins become the container's own and no padding is added, so the parent can
        // collapse them with the margins of the neighbours.
        ownMargin->set_left(static_cast<std::int32_t>(outerLeft));
        ownMargin->set_right(static_cast<std::int32_t>(outerRight));
    }
    else
    {
        // Padding and outer margin overlap too: padding 6 with an outer margin of 4 leaves 6 on
        // that side.
        leftPadding = std::max(static_cast<float>(padding->get_left()), outerLeft);
        rightPadding = std::max(static_cast<float>(padding->get_right()), outerRight);
    }
    widthMin = std::max(widthMin, contentMinWidth + leftPadding + rightPadding);
    // Without a given maximum the container takes its maximum from the content and inherits the
    // children's stretch weights, so one stretching child makes its parents stretch. A given
    // maximum switches stretching off.
    if (widthMax == 0.0f)
    {
        widthStretch += stretchSumX + (style->get_stretchWidth() ? 1 : 0);
        widthMax = contentMaxWidth + leftPadding + rightPadding;
    }
    else
        widthStretch = 0;
    widthMax = std::max(widthMax, widthMin);
    // A fixed width in the style comes last and overrides both hints and content.
    if (style->get_fixedWidth() != 0.0f)
    {
        widthMin = widthMax = style->get_fixedWidth();
        widthStretch = 0;
    }
}

// The vertical counterpart of MeasureWidth, with the column now as the summing case. It has to run
// after PlaceHorizontal, since wrapped text below it reads its placed width.
void GUILayoutContainer::MeasureHeight()
{
    GUIStyle* style = LayoutNotNull(get_itemStyle());
    RectOffset* padding = LayoutPaddingOf(style);
    const std::int32_t count = items->Count();
    if (count == 0)
    {
        heightMin = heightMax = static_cast<float>(padding->get_vertical());
        return;
    }
    contentMinHeight = contentMaxHeight = 0.0f;
    stretchSumY = 0;
    float outerTop = 0.0f, outerBottom = 0.0f;
    bool first = true;
    if (vertical)
    {
        float lastBottom = 0.0f;
        for (std::int32_t i = 0; i < count; ++i)
        {
            GUILayoutItem* child = LayoutNotNull((*items)[i]);
            child->MeasureHeight();
            RectOffset* m = LayoutMarginOf(child);
            if (i == 0)
                outerTop = static_cast<float>(m->get_top());
            if (child->IsSpace())
            {
                contentMinHeight += child->heightMin;
                contentMaxHeight += child->heightMax;
            }
            else
            {
                // Same collapsing as in a row: a bottom margin of 8 above a top margin of 3 leaves
                // 8 between the two items.
                const float collapsed = first ? 0.0f : std::max(lastBottom, static_cast<float>(m->get_top()));
                contentMinHeight += child->heightMin + gap + collapsed;
                contentMaxHeight += child->heightMax + gap + collapsed;
                lastBottom = static_cast<float>(m->get_bottom());
                first = false;
            }
            stretchSumY += child->heightStretch;
        }
        contentMinHeight -= gap;
        contentMaxHeight -= gap;
        outerBottom = lastBottom;
    }
    else
    {
        for (std::int32_t i = 0; i < count; ++i)
        {
            GUILayoutItem* child = LayoutNotNull((*items)[i]);
            child->MeasureHeight();
            RectOffset* m = LayoutMarginOf(child);
            if (!child->IsSpace())
            {
                // A row is as tall as its tallest child, and the smallest top and bottom margins
                // become its outer ones.
                const auto top = static_cast<float>(m->get_top()), bottom = static_cast<float>(m->get_bottom());
                outerTop = first ? top : std::min(top, outerTop);
                outerBottom = first ? bottom : std::min(bottom, outerBottom);
                contentMinHeight = std::max(child->heightMin, contentMinHeight);
                contentMaxHeight = std::max(child->heightMax, contentMaxHeight);
                first = false;
            }
            stretchSumY += child->heightStretch;
        }
    }
    float topPadding = 0.0f, bottomPadding = 0.0f;
    if (style == GUIStyle::get_none() && !widthHinted)
    {
        ownMargin->set_top(static_cast<std::int32_t>(outerTop));
        ownMargin->set_bottom(static_cast<std::int32_t>(outerBottom));
    }
    else
    {
        topPadding = std::max(static_cast<float>(padding->get_top()), outerTop);
        bottomPadding = std::max(static_cast<float>(padding->get_bottom()), outerBottom);
    }
    heightMin = std::max(heightMin, contentMinHeight + topPadding + bottomPadding);
    // As with the width, a maximum of zero lets the content set the limit and the children pass
    // their stretch weights up.
    if (heightMax == 0.0f)
    {
        heightStretch += stretchSumY + (style->get_stretchHeight() ? 1 : 0);
        heightMax = contentMaxHeight + topPadding + bottomPadding;
    }
    else
        heightStretch = 0;
    heightMax = std::max(heightMax, heightMin);
    if (style->get_fixedHeight() != 0.0f)
    {
        heightMin = heightMax = style->get_fixedHeight();
        heightStretch = 0;
    }
}

// Records the container's own rectangle, then divides the width among the children. A row shares
// it out, while a column offers each child the full width less its insets. MeasureWidth must have
// run before.
void GUILayoutContainer::PlaceHorizontal(float x, float width)
{
    GUILayoutItem::PlaceHorizontal(x, width);
    GUIStyle* style = LayoutNotNull(get_itemStyle());
    RectOffset* pad = LayoutPaddingOf(style);
    const std::int32_t count = items->Count();
    // With local coordinates the children are placed from zero instead of from the container's own
    // position.
    float cx = localCoordinates ? 0.0f : x;
    float w = width;
    if (!vertical)
    {
        if (style != GUIStyle::get_none())
        {
            float left = static_cast<float>(pad->get_left()), right = static_cast<float>(pad->get_right());
            // Only a container with children has a first and last margin to compare with the
            // padding, so the lookup is skipped when empty.
            if (count > 0)
            {
                left = std::max(left, static_cast<float>(LayoutMarginOf((*items)[0])->get_left()));
                right = std::max(right, static_cast<float>(LayoutMarginOf((*items)[count - 1])->get_right()));
            }
            cx += left;
            w -= right + left;
        }
        w -= gap * static_cast<float>(count - 1);
        float t = 0.0f;
        // Finds how far the row sits between its minimum and maximum. Content of 100..200 in a
        // width of 150 gives 0.5, so a child of 40..80 gets 60. Equal limits would divide by zero,
        // and t can then stay 0. Below the minimum the children keep their minimum widths and
        // overflow.
        if (contentMinWidth != contentMaxWidth)
            t = LayoutClamp((w - contentMinWidth) / (contentMaxWidth - contentMinWidth), 0.0f, 1.0f);
        float extra = 0.0f;
        // Width beyond the maximum goes to stretching children by weight. With 60 left over and a
        // stretch sum of 3, a child of weight 2 grows by 40. Without stretching children the
        // surplus stays unused.
        if (w > contentMaxWidth && stretchSumX > 0)
            extra = (w - contentMaxWidth) / static_cast<float>(stretchSumX);
        bool first = true;
        float lastRight = 0.0f;
        for (std::int32_t i = 0; i < count; ++i)
        {
            GUILayoutItem* child = LayoutNotNull((*items)[i]);
            const float childWidth = LayoutLerp(child->widthMin, child->widthMax, t) + extra * static_cast<float>(child->widthStretch);
            if (!child->IsSpace())
            {
                RectOffset* m = LayoutMarginOf(child);
                // The first item adds no left margin, because the outer margin is already covered
                // by the padding or by the container's own margin.
                cx += std::max(first ? 0.0f : static_cast<float>(m->get_left()), lastRight);
                lastRight = static_cast<float>(m->get_right());
                first = false;
            }
            // Only the values handed to the child are rounded, while cx keeps its fraction, so
            // errors do not build up. Three children 33.4 wide without gaps or margins start at 0,
            // 33 and 67.
            child->PlaceHorizontal(RoundHalfEven(cx), RoundHalfEven(childWidth));
            cx += childWidth + gap;
        }
    }
    else if (style == GUIStyle::get_none())
    {
        RectOffset* own = LayoutMarginOf(this);
        const auto ownLeft = static_cast<float>(own->get_left()), ownHorizontal = static_cast<float>(own->get_horizontal());
        for (std::int32_t i = 0; i < count; ++i)
        {
            GUILayoutItem* child = LayoutNotNull((*items)[i]);
            RectOffset* m = LayoutMarginOf(child);
            // The container's own margin lies outside its rectangle, so it is added back before
            // the child's margin is taken off. With a width of 100, own margins 4/4 and child
            // margins 10/10, the child may take 88 and starts 6 to the right of cx.
            float childWidth = w + ownHorizontal - static_cast<float>(m->get_horizontal());
            // A child that does not stretch is held to its measured range, while a stretching one
            // takes the whole width even beyond its maximum.
            if (child->widthStretch == 0)
                childWidth = LayoutClamp(childWidth, child->widthMin, child->widthMax);
            child->PlaceHorizontal(cx - ownLeft + static_cast<float>(m->get_left()), childWidth);
        }
    }
    else
    {
        for (std::int32_t i = 0; i < count; ++i)
        {
            GUILayoutItem* child = LayoutNotNull((*items)[i]);
            RectOffset* m = LayoutMarginOf(child);
            // Each side is inset by the larger of margin and padding, matching the overlap used
            // when measuring.
            const float left = std::max(static_cast<float>(m->get_left()), static_cast<float>(pad->get_left()));
            const float right = std::max(static_cast<float>(m->get_right()), static_cast<float>(pad->get_right()));
            float childWidth = w - right - left;
            if (child->widthStretch == 0)
                childWidth = LayoutClamp(childWidth, child->widthMin, child->widthMax);
            child->PlaceHorizontal(cx + left, childWidth);
        }
    }
}

// The vertical counterpart of PlaceHorizontal, with the column sharing out the height. It relies
// on the totals from MeasureHeight.
void GUILayoutContainer::PlaceVertical(float y, float height)
{
    GUILayoutItem::PlaceVertical(y, height);
    const std::int32_t count = items->Count();
    // The rectangle is already recorded at this point, and without children there is nothing to
    // distribute.
    if (count == 0)
        return;
    GUIStyle* style = LayoutNotNull(get_itemStyle());
    RectOffset* pad = LayoutPaddingOf(style);
    float cy = localCoordinates ? 0.0f : y;
    float h = height;
    if (vertical)
    {
        if (style != GUIStyle::get_none())
        {
            const float top = std::max(static_cast<float>(pad->get_top()), static_cast<float>(LayoutMarginOf((*items)[0])->get_top()));
            const float bottom = std::max(static_cast<float>(pad->get_bottom()), static_cast<float>(LayoutMarginOf((*items)[count - 1])->get_bottom()));
            cy += top;
            h -= bottom + top;
        }
        h -= gap * static_cast<float>(count - 1);
        float t = 0.0f;
        // Collapsed margins and gaps are in both totals, so their difference is exactly the room
        // by which the children can grow.
        if (contentMinHeight != contentMaxHeight)
            t = LayoutClamp((h - contentMinHeight) / (contentMaxHeight - contentMinHeight), 0.0f, 1.0f);
        float extra = 0.0f;
        if (h > contentMaxHeight && stretchSumY > 0)
            extra = (h - contentMaxHeight) / static_cast<float>(stretchSumY);
        bool first = true;
        float lastBottom = 0.0f;
        for (std::int32_t i = 0; i < count; ++i)
        {
            GUILayoutItem* child = LayoutNotNull((*items)[i]);
            const float childHeight = LayoutLerp(child->heightMin, child->heightMax, t) + extra * static_cast<float>(child->heightStretch);
            if (!child->IsSpace())
            {
                RectOffset* m = LayoutMarginOf(child);
                cy += std::max(first ? 0.0f : static_cast<float>(m->get_top()), lastBottom);
                lastBottom = static_cast<float>(m->get_bottom());
                first = false;
            }
            // As in a row, the running position stays unrounded and only the child's rectangle is
            // snapped to whole numbers.
            child->PlaceVertical(RoundHalfEven(cy), RoundHalfEven(childHeight));
            cy += childHeight + gap;
        }
    }
    else if (style == GUIStyle::get_none())
    {
        RectOffset* own = LayoutMarginOf(this);
        const auto ownTop = static_cast<float>(own->get_top()), ownVertical = static_cast<float>(own->get_vertical());
        for (std::int32_t i = 0; i < count; ++i)
        {
            GUILayoutItem* child = LayoutNotNull((*items)[i]);
            RectOffset* m = LayoutMarginOf(child);
            // A child with larger vertical margins than the container's own is inset by the
            // difference, as in a plain column's widths.
            float childHeight = h + ownVertical - static_cast<float>(m->get_vertical());
            if (child->heightStretch == 0)
                childHeight = LayoutClamp(childHeight, child->heightMin, child->heightMax);
            child->PlaceVertical(cy - ownTop + static_cast<float>(m->get_top()), childHeight);
        }
    }
    else
    {
        for (std::int32_t i = 0; i < count; ++i)
        {
            GUILayoutItem* child = LayoutNotNull((*items)[i]);
            RectOffset* m = LayoutMarginOf(child);
            const float top = std::max(static_cast<float>(m->get_top()), static_cast<float>(pad->get_top()));
            const float bottom = std::max(static_cast<float>(m->get_bottom()), static_cast<float>(pad->get_bottom()));
            float childHeight = h - bottom - top;
            if (child->heightStretch == 0)
                childHeight = LayoutClamp(childHeight, child->heightMin, child->heightMax);
            child->PlaceVertical(cy + top, childHeight);
        }
    }
}

System::String* GUILayoutContainer::ToString()
{
    char label[64];
    std::snprintf(label, sizeof(label), " content height %g {\n", static_cast<double>(contentMinHeight));
    std::string text = Utf8(GUILayoutItem::ToString()) + label;
    // The depth is shared by nested calls, so each level of children indents four further. It is
    // restored before the closing brace so that the brace lines up with the header.
    indentDepth += 4;
    for (std::int32_t i = 0; i < items->Count(); ++i)
        text += Utf8(LayoutNotNull((*items)[i])->ToString()) + "\n";
    indentDepth -= 4;
    text += LayoutIndentation() + "}";
    return System::String::New(text.c_str());
}

// The hints are applied after the base constructor so that they override the style's stretch
// weights.
void GUIWrappedTextItem::Ctor(GUIStyle* style, GUIContent* contentValue, GUILayoutHintList* hints)
{
    GUILayoutItem::Ctor(0.0f, 0.0f, 0.0f, 0.0f, style);
    content = GUIContent::Copy(LayoutNotNull(contentValue));
    ApplyHints(hints);
    // Kept apart because MeasureHeight overwrites heightMin and heightMax. Without these copies a
    // second measurement would mistake the earlier result for a hint and never follow a new width.
    hintMinHeight = heightMin;
    hintMaxHeight = heightMax;
}

// Fills in only the limits that are still zero, so hinted widths stand and the text is not
// measured when both are known.
void GUIWrappedTextItem::MeasureWidth()
{
    if (widthMin != 0.0f && widthMax != 0.0f)
        return;
    float minWidth = 0.0f, maxWidth = 0.0f;
    LayoutNotNull(get_itemStyle())->CalcMinMaxWidth(content, &minWidth, &maxWidth);
    if (widthMin == 0.0f)
        widthMin = minWidth;
    if (widthMax == 0.0f)
        widthMax = maxWidth;
}

void GUIWrappedTextItem::MeasureHeight()
{
    if (hintMinHeight != 0.0f && hintMaxHeight != 0.0f)
        return;
    // The placed width is zero until PlaceHorizontal has run, so measuring earlier would wrap the
    // text at no width. Only limits without a hint use the result.
    const float h = LayoutNotNull(get_itemStyle())->CalcHeight(content, placedRect.m_Width);
    heightMin = hintMinHeight != 0.0f ? hintMinHeight : h;
    heightMax = hintMaxHeight != 0.0f ? hintMaxHeight : h;
}

void GUIScrollContainer::Ctor()
{
    InitContainer();
    horizontalScrollAllowed = true;
    verticalScrollAllowed = true;
}

// Measures the content's natural width and keeps it for placing, then reports a smaller minimum to
// the parent so that wide content does not force the surroundings apart.
void GUIScrollContainer::MeasureWidth()
{
    const float hintedMin = widthMin, hintedMax = widthMax;
    // The container's own limits are cleared so that the base class reports what the content
    // needs; they are put back below.
    if (horizontalScrollAllowed)
        widthMin = widthMax = 0.0f;
    GUILayoutContainer::MeasureWidth();
    measuredMinWidth = widthMin;
    measuredMaxWidth = widthMax;
    if (!horizontalScrollAllowed)
        return;
    // Content 200 wide without a hint reports a minimum of 32, and content 20 wide keeps 20. A
    // hinted minimum replaces either.
    if (widthMin > 32.0f || hintedMin != 0.0f)
        widthMin = hintedMin != 0.0f ? hintedMin : 32.0f;
    if (hintedMax != 0.0f)
    {
        widthMax = hintedMax;
        widthStretch = 0;
    }
}

// Decides whether the horizontal bar is shown, which MeasureHeight and PlaceVertical read later,
// so this must run before them.
void GUIScrollContainer::PlaceHorizontal(float x, float width)
{
    float avail = width;
    // Room for the vertical bar and its left margin comes off first. The bar's style must be set
    // by then, or a null reference is raised.
    if (verticalBarShown)
    {
        GUIStyle* bar = LayoutNotNull(verticalBarStyle);
        avail -= bar->get_fixedWidth() + static_cast<float>(bar->get_margin()->get_left());
    }
    if (!horizontalScrollAllowed)
        horizontalBarShown = false;
    else if (avail < measuredMinWidth)
    {
        horizontalBarShown = true;
        widthMin = measuredMinWidth;
        widthMax = measuredMaxWidth;
        // Content that does not fit is laid out at its minimum width and scrolls. The base call
        // records that width as the container's own, so the real width is written back afterwards.
        GUILayoutContainer::PlaceHorizontal(x, measuredMinWidth);
        placedRect.m_Width = width;
        viewWidth = measuredMinWidth;
        return;
    }
    else
    {
        horizontalBarShown = false;
        widthMin = measuredMinWidth;
        widthMax = measuredMaxWidth;
    }
    GUILayoutContainer::PlaceHorizontal(x, avail);
    placedRect.m_Width = width;
    viewWidth = avail;
}

// Works like the width pass, but the horizontal bar's height is added to the reported range after
// the content heights are saved, so the measured values describe the content alone.
void GUIScrollContainer::MeasureHeight()
{
    const float hintedMin = heightMin, hintedMax = heightMax;
    if (verticalScrollAllowed)
        heightMin = heightMax = 0.0f;
    GUILayoutContainer::MeasureHeight();
    measuredMinHeight = heightMin;
    measuredMaxHeight = heightMax;
    if (horizontalBarShown)
    {
        GUIStyle* bar = LayoutNotNull(horizontalBarStyle);
        const float barHeight = bar->get_fixedHeight() + static_cast<float>(bar->get_margin()->get_top());
        heightMin += barHeight;
        heightMax += barHeight;
    }
    if (!verticalScrollAllowed)
        return;
    if (heightMin > 32.0f || hintedMin != 0.0f)
        heightMin = hintedMin != 0.0f ? hintedMin : 32.0f;
    if (hintedMax != 0.0f)
    {
        heightMax = hintedMax;
        heightStretch = 0;
    }
}

// Places the content in the room left by the horizontal bar, or at its full measured minimum
// height when that room is too small.
void GUIScrollContainer::PlaceVertical(float y, float height)
{
    float avail = height;
    if (horizontalBarShown)
    {
        GUIStyle* bar = LayoutNotNull(horizontalBarStyle);
        avail -= bar->get_fixedHeight() + static_cast<float>(bar->get_margin()->get_top());
    }
    if (verticalScrollAllowed && avail < measuredMinHeight)
    {
        // With neither bar shown so far, the content was laid out over the full width. It is
        // placed again narrower to leave room for the vertical bar, and measured again because
        // wrapped text may now be taller. A width of 200 with a bar of 15 and a margin of 1 leaves
        // 184, but never less than the content's minimum.
        if (!horizontalBarShown && !verticalBarShown)
        {
            GUIStyle* bar = LayoutNotNull(verticalBarStyle);
            viewWidth = placedRect.m_Width - bar->get_fixedWidth() - static_cast<float>(bar->get_margin()->get_left());
            if (viewWidth < measuredMinWidth)
                viewWidth = measuredMinWidth;
            const float keptWidth = placedRect.m_Width;
            PlaceHorizontal(placedRect.m_XMin, viewWidth);
            MeasureHeight();
            // The second placement recorded the narrower width as the container's own, while its
            // rectangle still has to span the bar.
            placedRect.m_Width = keptWidth;
        }
        // The content's range stands in while the children are placed, and the range reported to
        // the parent is then restored.
        const float keptMin = heightMin, keptMax = heightMax;
        heightMin = measuredMinHeight;
        heightMax = measuredMaxHeight;
        GUILayoutContainer::PlaceVertical(y, measuredMinHeight);
        heightMin = keptMin;
        heightMax = keptMax;
        // The rectangle keeps the visible height, and viewHeight holds the taller scrolled
        // content.
        placedRect.m_Height = height;
        viewHeight = measuredMinHeight;
        return;
    }
    if (verticalScrollAllowed)
    {
        heightMin = measuredMinHeight;
        heightMax = measuredMaxHeight;
    }
    GUILayoutContainer::PlaceVertical(y, avail);
    placedRect.m_Height = height;
    viewHeight = avail;
}
}

// Each class declared with DO2RUR_CLASS in the header has a matching entry here with its module,
// namespace and class name.
DO2RUR_DEFINE(ZizavEngine::GUILayoutHint, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUILayoutHint")
DO2RUR_DEFINE(ZizavEngine::GUILayoutItem, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUILayoutItem")
DO2RUR_DEFINE(ZizavEngine::GUILayoutContainer, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUILayoutContainer")
DO2RUR_DEFINE(ZizavEngine::GUIWrappedTextItem, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUIWrappedTextItem")
DO2RUR_DEFINE(ZizavEngine::GUIScrollContainer, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUIScrollContainer")
