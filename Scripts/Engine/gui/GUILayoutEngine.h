#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/math/MathTypes.h"

namespace ZizavEngine
{
class GUIStyle;
class GUIContent;
class RectOffset;

// What a layout call asks of its control's size. Sizes carry a float, the stretch weights and
// the spacing an int; reading the other kind is an invalid cast.
class GUILayoutHint : public System::Object
{
    DO2RUR_CLASS(GUILayoutHint, System::Object)
public:
    enum GUILayoutHintKind : std::int32_t
    {
        FixedWidth = 0,
        FixedHeight = 1,
        MinWidth = 2,
        MaxWidth = 3,
        MinHeight = 4,
        MaxHeight = 5,
        StretchWidth = 6,
        StretchHeight = 7,
        Spacing = 13,
    };

    void Ctor(std::int32_t kind, float value);
    DO2RUR_METHOD_AS(Ctor, void (GUILayoutHint::*)(std::int32_t, float))
    void Ctor(std::int32_t kind, std::int32_t value);
    DO2RUR_METHOD_AS(Ctor, void (GUILayoutHint::*)(std::int32_t, std::int32_t))
    float FloatValue();
    std::int32_t IntValue();
    void SetIntValue(std::int32_t value);

    DO2RUR_FIELD(Public, std::int32_t, kind)
    DO2RUR_FIELD(Private, float, m_FloatValue)
    DO2RUR_FIELD(Private, std::int32_t, m_IntValue)
    DO2RUR_FIELD(Private, bool, m_IsInt)
    DO2RUR_END
};

using GUILayoutHintList = plat::do2rur::Array<GUILayoutHint*>;

// One node of an automatic layout: its size range, stretch weights, the style it is measured
// with, and the rectangle the placing passes gave it.
class GUILayoutItem : public System::Object
{
    DO2RUR_CLASS(GUILayoutItem, System::Object)
public:
    void Ctor(float widthMin, float widthMax, float heightMin, float heightMax, GUIStyle* style);
    DO2RUR_METHOD_AS(Ctor, void (GUILayoutItem::*)(float, float, float, float, GUIStyle*))
    void Ctor(float widthMin, float widthMax, float heightMin, float heightMax, GUIStyle* style, GUILayoutHintList* hints);
    DO2RUR_METHOD_AS(Ctor, void (GUILayoutItem::*)(float, float, float, float, GUIStyle*, GUILayoutHintList*))

    GUIStyle* get_itemStyle() { return itemStyle; }
    // Stores the style, then applies it.
    void set_itemStyle(GUIStyle* style);

    virtual RectOffset* GetMargin();
    virtual void MeasureWidth() {}
    virtual void MeasureHeight() {}
    virtual void PlaceHorizontal(float x, float width);
    virtual void PlaceVertical(float y, float height);
    virtual void ApplyStyle(GUIStyle* style);
    virtual void ApplyHints(GUILayoutHintList* hints);
    System::String* ToString() override;

    // Whether the item is a space (carries the spacer style).
    bool IsSpace();

    DO2RUR_FIELD(Public, float, widthMin)
    DO2RUR_FIELD(Public, float, widthMax)
    DO2RUR_FIELD(Public, float, heightMin)
    DO2RUR_FIELD(Public, float, heightMax)
    DO2RUR_FIELD(Public, Rect, placedRect)
    DO2RUR_FIELD(Public, std::int32_t, widthStretch)
    DO2RUR_FIELD(Public, std::int32_t, heightStretch)
    DO2RUR_FIELD(Private, GUIStyle*, itemStyle)
    DO2RUR_END

    static inline std::int32_t indentDepth = 0;

protected:
    void Init(float widthMinValue, float widthMaxValue, float heightMinValue, float heightMaxValue);
};

// A row or a column of layout nodes.
class GUILayoutContainer : public GUILayoutItem
{
    DO2RUR_CLASS(GUILayoutContainer, GUILayoutItem)
public:
    void Ctor();
    DO2RUR_METHOD_AS(Ctor, void (GUILayoutContainer::*)())

    RectOffset* GetMargin() override { return ownMargin; }
    void MeasureWidth() override;
    void MeasureHeight() override;
    void PlaceHorizontal(float x, float width) override;
    void PlaceVertical(float y, float height) override;
    void ApplyStyle(GUIStyle* style) override;
    void ApplyHints(GUILayoutHintList* hints) override;
    System::String* ToString() override;

    void AddItem(GUILayoutItem* item);
    // The child at the read index, which then advances; an argument error past the last one.
    GUILayoutItem* NextItem();
    void RewindReadIndex() { readIndex = 0; }
    std::int32_t ItemCount() { return items->Count(); }
    GUILayoutItem* ItemAt(std::int32_t index) { return (*items)[index]; }

    DO2RUR_FIELD(Public, System::Collections::Generic::List<GUILayoutItem*>*, items)
    DO2RUR_FIELD(Public, bool, vertical)
    DO2RUR_FIELD(Public, bool, localCoordinates)
    DO2RUR_FIELD(Public, float, gap)
    DO2RUR_FIELD(Public, bool, windowFlag)
    DO2RUR_FIELD(Public, std::int32_t, windowId)
    DO2RUR_FIELD(Public, std::int32_t, readIndex)
    DO2RUR_FIELD(Public, std::int32_t, stretchSumX)
    DO2RUR_FIELD(Public, std::int32_t, stretchSumY)
    DO2RUR_FIELD(Public, bool, heightHinted)
    DO2RUR_FIELD(Public, bool, widthHinted)
    DO2RUR_FIELD(Public, float, contentMinWidth)
    DO2RUR_FIELD(Public, float, contentMaxWidth)
    DO2RUR_FIELD(Public, float, contentMinHeight)
    DO2RUR_FIELD(Public, float, contentMaxHeight)
    DO2RUR_FIELD(Public, RectOffset*, ownMargin)
    // The values ownMargin views: left, right, top, bottom.
    DO2RUR_FIELD(Private, std::int32_t, m_OwnMarginLeft)
    DO2RUR_FIELD(Private, std::int32_t, m_OwnMarginRight)
    DO2RUR_FIELD(Private, std::int32_t, m_OwnMarginTop)
    DO2RUR_FIELD(Private, std::int32_t, m_OwnMarginBottom)
    DO2RUR_END

protected:
    void InitContainer();
};

// Word-wrapped text: its height follows the width it is placed at.
class GUIWrappedTextItem : public GUILayoutItem
{
    DO2RUR_CLASS(GUIWrappedTextItem, GUILayoutItem)
public:
    void Ctor(GUIStyle* style, GUIContent* content, GUILayoutHintList* hints);
    DO2RUR_METHOD_AS(Ctor, void (GUIWrappedTextItem::*)(GUIStyle*, GUIContent*, GUILayoutHintList*))
    void MeasureWidth() override;
    void MeasureHeight() override;

    DO2RUR_FIELD(Public, GUIContent*, content)
    DO2RUR_FIELD(Public, float, hintMinHeight)
    DO2RUR_FIELD(Public, float, hintMaxHeight)
    DO2RUR_END
};

// The container of a scroll area: it asks its parent for little room, and gives its content the
// room it gets or, when that is too small, the content's own minimum (the scrolled view).
class GUIScrollContainer : public GUILayoutContainer
{
    DO2RUR_CLASS(GUIScrollContainer, GUILayoutContainer)
public:
    void Ctor();
    DO2RUR_METHOD_AS(Ctor, void (GUIScrollContainer::*)())
    void MeasureWidth() override;
    void MeasureHeight() override;
    void PlaceHorizontal(float x, float width) override;
    void PlaceVertical(float y, float height) override;

    DO2RUR_FIELD(Public, float, measuredMinWidth)
    DO2RUR_FIELD(Public, float, measuredMaxWidth)
    DO2RUR_FIELD(Public, float, measuredMinHeight)
    DO2RUR_FIELD(Public, float, measuredMaxHeight)
    DO2RUR_FIELD(Public, float, viewWidth)
    DO2RUR_FIELD(Public, float, viewHeight)
    DO2RUR_FIELD(Public, bool, horizontalScrollAllowed)
    DO2RUR_FIELD(Public, bool, verticalScrollAllowed)
    DO2RUR_FIELD(Public, bool, horizontalBarShown)
    DO2RUR_FIELD(Public, bool, verticalBarShown)
    DO2RUR_FIELD(Public, GUIStyle*, horizontalBarStyle)
    DO2RUR_FIELD(Public, GUIStyle*, verticalBarStyle)
    DO2RUR_END
};

// A view of four offsets (left, right, top, bottom) inside a script object.
System::IntPtr OffsetView(std::int32_t* first);

// Nearest whole number, halves to the even neighbour, on the value widened to double.
float RoundHalfEven(float value);
}
