/*
 * Declares the widgets as script classes, with macros that register their fields and some of their
 * methods with the runtime. Both widgets override OnNotifyArgs to take pointer notices and do
 * their per-frame movement in Update. A button reports to a single listener, passing itself and
 * its payload, and can also hold a method found by component and method name. A scroller holds its
 * positions in its parent's space and limits them by axis and range.
 */
#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/ui/GuiManager.h"

// Scene buttons and scrollers driven by the game's pointer: a button that grows while held,
// highlights, drags a visual under the finger and calls a method bound by name; and a scroller
// that drags its content along one axis with smoothing inside a movable range.
namespace ZizavEngine
{
// Only pointers to it are used here, so the declaration is enough.
class Camera;
}

namespace Cobblecart
{
class TouchButton;

// Hears a touch button: a press (operations 1, then 0), the end of a drag (2) and a drop (3).
class TouchButtonListener : public CachedBehaviour
{
    DO2RUR_CLASS(TouchButtonListener, CachedBehaviour)
public:
    // Sent second, after the button has taken its pressed look. The bodies are empty rather than
    // pure, so a listener overrides just the calls it needs.
    virtual void OnPressBegan(TouchButton* button, System::Object* payload) { (void)button, (void)payload; }
    // Sent first, before the look changes.
    virtual void OnPressed(TouchButton* button, System::Object* payload) { (void)button, (void)payload; }
    // Sent by StopDragVisual when a drag is ended from code; a pointer release sends OnDropped
    // instead.
    virtual void OnDragEnded(TouchButton* button, System::Object* payload) { (void)button, (void)payload; }
    // The point is in world space, one unit less in depth than the button.
    virtual void OnDropped(TouchButton* button, System::Object* payload, float x, float y, float z) { (void)button, (void)payload, (void)x, (void)y, (void)z; }
    DO2RUR_END
};

// Payloads of the game's typed notifications.
struct PositionNotice
{
    std::int32_t kind;
    float x, y, z;
};
struct KindNotice
{
    std::int32_t kind;
};

// The payload goes out with each listener call, while the tag is merely stored for callers. Held
// drives the scale and dragging drives the visual; a click clears the first but not the second.
class TouchButton : public HierarchyNotifier
{
    DO2RUR_CLASS(TouchButton, HierarchyNotifier)
public:
    // Upper limit of the growth, measured against a rest scale of 1.
    static constexpr float kHeldScale = 1.2f;
    // Scale units per second: the way from 1 to 1.2 takes 0.2 / 7, about 0.03 seconds, or two
    // frames at 60 a second.
    static constexpr float kScaleRate = 7.0f;

    DO2RUR_FIELD(Public, TouchButtonListener*, listener)
    DO2RUR_FIELD(Public, System::Object*, tag)
    DO2RUR_FIELD(Public, System::Object*, payload)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, dragVisualPrefab)
    DO2RUR_FIELD(Public, float, dragVisualScale)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, targetObject)
    DO2RUR_FIELD(Public, System::String*, componentName)
    DO2RUR_FIELD(Public, System::String*, methodName)
    DO2RUR_FIELD(Public, ZizavEngine::Object*, argument)
    DO2RUR_FIELD(Public, bool, scaleWhileHeld)
    DO2RUR_FIELD(Public, ZizavEngine::Object*, boundComponent)
    // The resolved method: metadata, kept by its address as the method invocation keeps its own.
    DO2RUR_FIELD(Private, std::intptr_t, boundMethod)
    DO2RUR_FIELD(Public, bool, passArgument)
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::Object*>*, argumentList)
    DO2RUR_FIELD(Public, bool, held)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, dragVisual)
    DO2RUR_FIELD(Public, bool, dragging)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, highlight)

    void Ctor()
    {
        // Keeps the drag visual at the prefab's own scale; zero would flatten it to nothing.
        dragVisualScale = 1.0f;
        scaleWhileHeld = true;
    }
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 position) override;

    // Replaces the previous listener. Null is allowed, as each call tests for it.
    void set_Listener(TouchButtonListener* value) { listener = value; }
    System::Object* get_Tag() { return tag; }
    void set_Tag(System::Object* value) { tag = value; }
    System::Object* get_Payload() { return payload; }
    void set_Payload(System::Object* value) { payload = value; }
    ZizavEngine::GameObject* get_DragVisualPrefab() { return dragVisualPrefab; }
    // Read once, in Start, as is the scale below; a later change does not affect a visual already
    // made.
    void set_DragVisualPrefab(ZizavEngine::GameObject* value) { dragVisualPrefab = value; }
    float get_DragVisualScale() { return dragVisualScale; }
    void set_DragVisualScale(float value) { dragVisualScale = value; }
    bool get_IsDragging() { return dragging; }
    void set_TargetObject(ZizavEngine::GameObject* value);
    void set_ComponentName(System::String* value);
    void set_MethodName(System::String* value);
    void set_Argument(ZizavEngine::Object* value);
    // Tells whether the last lookup found a method. The component may be gone since then, which
    // InvokeBinding tests for itself.
    bool get_HasBinding() { return boundMethod != 0; }

    void ResolveBinding();
    void InvokeBinding();
    // Shows the pressed look without starting a drag; EndPress takes it off.
    void ShowHighlight();
    void EndPress();
    void StopDragVisual();
    // Called at the end of every update; nothing here.
    virtual void OnFrame() {}
    DO2RUR_END

private:
    void SetPressedLook(bool pressed);
};

class DragScroller : public HierarchyNotifier
{
    DO2RUR_CLASS(DragScroller, HierarchyNotifier)
public:
    // Also the value of a zeroed axis field. It turns off both the axis lock and the clamping.
    static constexpr std::int32_t kAxisFree = 0;
    static constexpr std::int32_t kAxisX = 1;
    static constexpr std::int32_t kAxisY = 2;

    // Content position minus touch position, taken at the press. Like the home, target, minimum
    // and maximum positions, it is in the parent's space.
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, dragOffset)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, velocity)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, homePosition)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, targetPosition)
    DO2RUR_FIELD(Public, bool, dragging)
    DO2RUR_FIELD(Public, ZizavEngine::Camera*, dragCamera)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Vector3>*, snapPoints)
    DO2RUR_FIELD(Public, std::int32_t, snapPointCount)
    DO2RUR_FIELD(Public, std::int32_t, axis)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, minPosition)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, maxPosition)

    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 position) override;
    // Takes the same kinds as the notices, with the point in screen coordinates.
    void OnInput(std::int32_t phase, float x, float y, float z);
    void ResetPosition();
    DO2RUR_METHOD(ResetPosition)
    void Reset() { ResetPosition(); }
    void AddSnapPoint(float x, float y, float z);
    DO2RUR_METHOD(AddSnapPoint)
    ZizavEngine::Vector3 ScreenToLocal(ZizavEngine::Vector3 screen);
    ZizavEngine::Vector3 ConstrainAxis(float x, float y, float z);
    // Clamps the scrolling axis, then locks the other one through ConstrainAxis.
    ZizavEngine::Vector3 ClampToBounds(float x, float y, float z);
    DO2RUR_END
};
}
