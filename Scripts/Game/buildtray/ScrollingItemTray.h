#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/BaseBehaviour.h"

// The build screen's horizontal tray of part buttons: the items laid out in rows of fixed cells,
// scrolled by a drag with inertia or paged by the arrows with a short eased move; each arrow shows
// only while items lie beyond its side. A mainly upward drag from an item releases the tray's
// press, so the owner takes the item instead.
namespace Cobblecart
{
class PartCounter;
class TrayItem;

// The owner of a tray: hears which item was selected.
class ITrayListener
{
public:
    virtual void OnItemSelected(TrayItem* item) = 0;

protected:
    // Script classes are trivially destroyed: never deleted through this base.
    ~ITrayListener() = default;
};

// One drag sample: when, and the tray's offset then.
class ScrollSample : public System::Object
{
    DO2RUR_CLASS(ScrollSample, System::Object)
public:
    void Ctor(float sampleTime, float sampleOffset)
    {
        time = sampleTime;
        offset = sampleOffset;
    }
    DO2RUR_FIELD(Public, float, time)
    DO2RUR_FIELD(Public, float, offset)
    DO2RUR_END
};

// The component on a tray's item object: the part entry it stands for and its tray.
class TrayItem : public BaseBehaviour
{
    DO2RUR_CLASS(TrayItem, BaseBehaviour)
public:
    PartCounter* get_Entry() { return entry; }
    virtual void SetTray(System::Object* owner) { tray = owner; }
    virtual void Select() { selected = true; }
    virtual void Deselect() { selected = false; }
    bool get_Selected() { return selected; }
    DO2RUR_FIELD(Public, PartCounter*, entry)
    DO2RUR_FIELD(Private, System::Object*, tray)
    DO2RUR_FIELD(Private, bool, selected)
    DO2RUR_END
};

class ScrollingItemTray : public BaseBehaviour
{
    DO2RUR_CLASS(ScrollingItemTray, BaseBehaviour)
public:
    using ItemList = System::Collections::Generic::List<ZizavEngine::GameObject*>;
    using SampleQueue = System::Collections::Generic::Queue<ScrollSample*>;

    // The name of each arrow's child whose collider gives the arrow's size.
    static constexpr const char* kArrowBoundsName = "ArrowBounds";

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)

    void SetListener(ITrayListener* owner, ZizavEngine::Object* ownerObject);
    ZizavEngine::Object* get_Listener() { return listenerObject; }
    void AddItem(TrayItem* item);
    void RemoveItem(TrayItem* item);
    // Destroys every item (no layout).
    void Clear();
    ZizavEngine::GameObject* FindItemObject(PartCounter* entry);
    void SelectItem(PartCounter* entry);
    void SelectComponent(TrayItem* item, PartCounter* entry);
    void DeselectAll();
    void SetItemScale(float scale);
    void SetMultiRowCount(std::int32_t count) { multiRowCount = count; }
    std::int32_t GetRows() { return rows; }
    void PageLeft();
    void PageRight();
    void ResetArrows();
    // Only pointer 0 is tracked.
    void OnPointerDown(std::int32_t id);

    float GetVisibleWidth();
    void Layout(bool preview);
    void PositionArrows();
    void UpdateArrows();
    void SetLeftArrowShown(bool on);
    void SetRightArrowShown(bool on);

    std::int32_t GetItemCount();
    ZizavEngine::GameObject* GetItem(std::int32_t index);

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, leftArrow)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rightArrow)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, background)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, slotPrototype)
    DO2RUR_FIELD(Public, std::int32_t, columns)
    DO2RUR_FIELD(Public, ZizavEngine::Vector2, cellSize)
    DO2RUR_FIELD(Public, std::int32_t, previewCount)
    DO2RUR_FIELD(Public, std::int32_t, multiRowCount)
    DO2RUR_FIELD(Public, bool, fitToScreen)
    DO2RUR_FIELD(Public, float, leftMargin)
    DO2RUR_FIELD(Public, float, rightMargin)
    DO2RUR_FIELD(Private, ZizavEngine::Object*, listenerObject)
    DO2RUR_FIELD(Private, ItemList*, items)
    DO2RUR_FIELD(Public, bool, pointerHeld)
    DO2RUR_FIELD(Public, bool, dragStarted)
    DO2RUR_FIELD(Public, bool, horizontalDrag)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, pressPoint)
    DO2RUR_FIELD(Private, float, offsetAtPress)
    DO2RUR_FIELD(Public, float, scrollOffset)
    DO2RUR_FIELD(Public, float, targetOffset)
    DO2RUR_FIELD(Private, float, startOffset)
    DO2RUR_FIELD(Public, bool, animating)
    DO2RUR_FIELD(Private, float, animationStart)
    DO2RUR_FIELD(Public, float, velocity)
    DO2RUR_FIELD(Private, SampleQueue*, samples)
    DO2RUR_FIELD(Public, bool, scrollable)
    DO2RUR_FIELD(Public, float, arrowWidth)
    DO2RUR_FIELD(Public, float, viewWidth)
    DO2RUR_FIELD(Public, bool, atStart)
    DO2RUR_FIELD(Public, bool, atEnd)
    DO2RUR_FIELD(Public, bool, layoutPending)
    DO2RUR_FIELD(Public, std::int32_t, rows)
    DO2RUR_FIELD(Public, float, itemScale)
    DO2RUR_FIELD(Private, float, cachedWidth)
    DO2RUR_FIELD(Public, bool, leftArrowShown)
    DO2RUR_FIELD(Public, bool, rightArrowShown)
    DO2RUR_END

private:
    ITrayListener* listener = nullptr;
    // The items without those destroyed since.
    void DropDestroyed();
    // The pointer's point in the world the tray stands in.
    static ZizavEngine::Vector3 PointerWorldPoint();
    static ZizavEngine::GameObject* MeasuredChild(ZizavEngine::GameObject* arrow);
    static void SetShown(ZizavEngine::GameObject* arrow, bool on);
    // A page animation toward the start (-1) or the end (1).
    void StartPage(float direction);
    void TrackPress();
    void Animate();
    void Coast();
};
}
