#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/ui/TouchWidgets.h"

// A row (or a few rows) of touch buttons between two arrows that the player scrolls sideways:
// by dragging with inertia, or by tapping an arrow, which glides half a view to that side. The
// shelf hears its buttons: a pressed one releases the others, and every notice goes on to the
// shelf's own listener.
namespace Cobblecart
{
class ItemShelf : public TouchButtonListener
{
    DO2RUR_CLASS(ItemShelf, TouchButtonListener)
public:
    static constexpr float kDragThreshold = 0.5f;
    static constexpr float kSampleWindow = 0.1f;
    static constexpr float kEndTolerance = 0.001f;
    static constexpr float kSnapDistance = 3.0f;
    static constexpr float kDecay = 0.9f;
    static constexpr float kDecayStep = 0.016666668f;
    static constexpr float kParkedX = 100000.0f;

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, leftArrow)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rightArrow)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, frame)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, cellTemplate)
    DO2RUR_FIELD(Public, std::int32_t, columns)
    DO2RUR_FIELD(Public, ZizavEngine::Vector2, cellSize)
    DO2RUR_FIELD(Public, std::int32_t, previewCellCount)
    DO2RUR_FIELD(Public, std::int32_t, maxRows)
    DO2RUR_FIELD(Public, bool, fitToScreen)
    DO2RUR_FIELD(Public, float, screenMargin)
    DO2RUR_FIELD(Public, TouchButtonListener*, listener)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::GameObject*>*, items)
    DO2RUR_FIELD(Private, bool, pressed)
    DO2RUR_FIELD(Private, bool, dragging)
    DO2RUR_FIELD(Private, bool, horizontalDrag)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, pressPosition)
    DO2RUR_FIELD(Private, float, scrollAtPress)
    DO2RUR_FIELD(Public, float, scroll)
    DO2RUR_FIELD(Private, float, scrollTarget)
    DO2RUR_FIELD(Private, float, scrollStart)
    DO2RUR_FIELD(Public, bool, gliding)
    DO2RUR_FIELD(Private, float, glideStartTime)
    DO2RUR_FIELD(Public, float, velocity)
    // (time, scroll) of the recent drag positions, oldest first.
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::Vector2>*, samples)
    DO2RUR_FIELD(Public, bool, inputEnabled)
    DO2RUR_FIELD(Public, float, arrowMargin)
    DO2RUR_FIELD(Public, float, visibleWidth)
    DO2RUR_FIELD(Public, bool, atStart)
    DO2RUR_FIELD(Public, bool, atEnd)
    DO2RUR_FIELD(Private, bool, layoutDirty)
    DO2RUR_FIELD(Public, std::int32_t, rowsUsed)
    DO2RUR_FIELD(Public, float, scale)
    DO2RUR_FIELD(Private, float, cachedWidth)
    DO2RUR_FIELD(Public, bool, leftArrowShown)
    DO2RUR_FIELD(Public, bool, rightArrowShown)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void OnDrawGizmos();
    DO2RUR_METHOD(OnDrawGizmos)

    void AddItem(TouchButton* button);
    void RemoveItem(TouchButton* button);
    void Clear();
    ZizavEngine::GameObject* FindByPayload(System::Object* payload);
    void SelectByPayload(System::Object* payload);
    void DeselectAll();
    // The arrows' actions: glide half a view back (left) or forward (right).
    void ScrollBack();
    DO2RUR_METHOD(ScrollBack)
    void ScrollForward();
    DO2RUR_METHOD(ScrollForward)
    ZizavEngine::Vector2 SetScale(float factor);
    void set_MaxRows(std::int32_t value) { maxRows = value; }
    void set_Listener(TouchButtonListener* value) { listener = value; }
    std::int32_t get_RowsUsed() { return rowsUsed; }
    void ResetArrows();
    void SetLeftArrowShown(bool on);
    void SetRightArrowShown(bool on);
    // Only a press (phase 0) is heeded, and only while the row does not fit.
    void OnInput(std::int32_t phase);
    float GetWidth();
    void Layout(bool preview);
    void UpdateArrows();

    // The button notices: a press releases every other button first.
    void ButtonPressed(TouchButton* button, System::Object* payload);
    void OnPressBegan(TouchButton* button, System::Object* payload) override { ButtonPressed(button, payload); }
    void OnPressed(TouchButton* button, System::Object* payload) override;
    void OnDragEnded(TouchButton* button, System::Object* payload) override;
    void OnDropped(TouchButton* button, System::Object* payload, float x, float y, float z) override;
    DO2RUR_END

private:
    void ArrangeFrame();
    ZizavEngine::Vector3 PointerWorld();
    // A press that landed on the shelf or on anything under it this frame.
    bool PressedOnShelf();
    void BindArrow(ZizavEngine::GameObject* arrow, const char* method);
};
}
