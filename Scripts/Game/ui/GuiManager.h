#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// The game's in-world GUI: screens are scene objects with colliders and a notifier; once a
// frame the GUI manager turns the pointer into up to four pointer records, casts a ray from the
// GUI camera through each and hands press, click, enter, exit, return and drag events to the
// notifier hit. Gameplay reads the pointer here too, and gets an empty record while any dialog
// is open.
namespace ZizavEngine
{
class Camera;
}

namespace Cobblecart
{
class HierarchyNotifier;

// The pointer event kinds.
inline constexpr std::int32_t kPointerPress = 0;
inline constexpr std::int32_t kPointerClick = 1;
inline constexpr std::int32_t kPointerEnter = 2;
inline constexpr std::int32_t kPointerExit = 3;
inline constexpr std::int32_t kPointerReturn = 4;
inline constexpr std::int32_t kPointerDrag = 5;

// One slot's pointer as the game reads it.
class PointerInput : public System::Object
{
    DO2RUR_CLASS(PointerInput, System::Object)
public:
    DO2RUR_FIELD(Public, bool, active)
    DO2RUR_FIELD(Public, bool, down)
    DO2RUR_FIELD(Public, bool, up)
    DO2RUR_FIELD(Public, bool, held)
    DO2RUR_FIELD(Public, bool, secondaryDown)
    DO2RUR_FIELD(Public, bool, secondaryUp)
    DO2RUR_FIELD(Public, bool, secondaryHeld)
    DO2RUR_FIELD(Public, bool, doubleTap)
    DO2RUR_FIELD(Public, bool, overTarget)
    DO2RUR_FIELD(Public, bool, pressedOnTarget)
    DO2RUR_FIELD(Public, std::int32_t, fingerId)
    DO2RUR_FIELD(Public, HierarchyNotifier*, target)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, position)
    DO2RUR_END
};

// Which notifier one finger pressed and hovers.
class PointerTracker : public System::Object
{
    DO2RUR_CLASS(PointerTracker, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, fingerId)
    DO2RUR_FIELD(Public, bool, primary)
    DO2RUR_FIELD(Public, HierarchyNotifier*, pressed)
    DO2RUR_FIELD(Public, HierarchyNotifier*, hovered)
    void Reset();
    DO2RUR_END
};

class GuiManager : public CachedBehaviour
{
    DO2RUR_CLASS(GuiManager, CachedBehaviour)
public:
    static constexpr std::int32_t kSlotCount = 4;
    static constexpr float kDoubleTapSeconds = 0.4f;
    static constexpr float kDoubleTapDistanceSquared = 10000.0f;
    static constexpr float kRayLength = 100.0f;

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, clickSound)
    DO2RUR_FIELD(Private, std::int32_t, layerMask)
    DO2RUR_FIELD(Private, bool, inputEnabled)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, slotFingerIds)
    DO2RUR_FIELD(Private, plat::do2rur::Array<PointerTracker*>*, trackers)
    DO2RUR_FIELD(Private, plat::do2rur::Array<PointerInput*>*, pointerInputs)
    DO2RUR_FIELD(Private, std::int32_t, activePointerCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<System::Object*>*, dialogs)
    DO2RUR_FIELD(Private, std::int32_t, dialogCount)
    DO2RUR_FIELD(Private, bool, tapPending)
    DO2RUR_FIELD(Private, float, lastTapTime)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, lastTapPosition)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Transform*>*, panelStack)
    DO2RUR_FIELD(Private, std::int32_t, panelCount)
    DO2RUR_FIELD(Private, float, hitDepthLimit)
    // The frame whose pointer was last processed: one pass a frame whoever asks first.
    DO2RUR_FIELD(Private, std::int32_t, processedFrame)

    void Awake();
    DO2RUR_METHOD(Awake)
    void Update();
    DO2RUR_METHOD(Update)

    // GenericSingleton's creation routine: the manager, made on first use on a persistent object
    // of its own.
    static void CreateOnFirstUse();
    static PointerInput* GetPointerInput() { return GetPointerInputAt(0); }
    static PointerInput* GetPointerInputAt(std::int32_t slot);
    static std::int32_t get_PointerInputCount() { return kSlotCount; }
    static std::int32_t get_ActivePointerCount();
    static ZizavEngine::Camera* FindTaggedComponent();
    static std::int32_t get_OpenDialogCount() { return s_OpenDialogCount; }
    // The open dialogs but the one given, as registered (a dialog opening registers as it is
    // enabled, after it reads as open).
    static std::int32_t OpenDialogsOtherThan(System::Object* dialog);

    void RegisterDialog(System::Object* dialog);
    void UnregisterDialog(System::Object* dialog);
    // A page drag moved past its threshold: the buttons under the pointers let go.
    void CancelPointers();
    float get_FrontDepth();
    void PushPanel(ZizavEngine::Transform* panel);
    void PopPanel(ZizavEngine::Transform* panel);
    float get_HitDepthLimit() { return hitDepthLimit; }
    ZizavEngine::GameObject* get_ClickSound() { return clickSound; }
    void set_ClickSound(ZizavEngine::GameObject* value) { clickSound = value; }
    bool get_InputEnabled() { return inputEnabled; }
    void set_InputEnabled(bool value) { inputEnabled = value; }
    // Runs this frame's pass unless it ran already.
    void ProcessFrame();
    // The notifier under the screen point, or null; while dialogs are open, only one of theirs.
    HierarchyNotifier* HitTest(float x, float y);
    // Whether the widget belongs to a shown open dialog, or no dialog is shown.
    bool IsOnOpenDialog(ZizavEngine::Transform* widget);
    // The furthest extent of a panel's content toward -z.
    static float PanelDepth(ZizavEngine::Transform* panel);
    DO2RUR_END

private:
    void EnsureSlots();
    bool AnySlotOwnsFinger();
    void ProcessMouse();
    void ProcessTouches();
    // The index among this frame's touches of the slot's finger, or -1.
    std::int32_t FindTouchForSlot(std::int32_t slot, std::int32_t touchCount);
    PointerTracker* GetTracker(std::int32_t fingerId);
    void ReleaseTracker(std::int32_t fingerId);
    void ProcessPointer(PointerInput* record, PointerTracker* tracker, bool active, bool down, bool up, bool held, ZizavEngine::Vector3 position, std::int32_t fingerId);
    void DetectDoubleTap();
    void PlaceGuiCamera();
    static void Send(HierarchyNotifier* target, std::int32_t kind, ZizavEngine::Vector3 position);

    static inline std::int32_t s_OpenDialogCount = 0;
};

// An in-world GUI element: it hears the pointer events of its collider, and so do the notifiers
// of the objects enclosing it, outermost first.
class HierarchyNotifier : public CachedBehaviour
{
    DO2RUR_CLASS(HierarchyNotifier, CachedBehaviour)
public:
    // Hands the event to this notifier and to those of its direct parents, as far up as each
    // parent carries one, outermost first.
    void NotifyRootWithArgs(std::int32_t kind, float x, float y, float z);
    // Run OnNotify (or OnNotifySecond) on this notifier and on those of its direct parents, as
    // far up as each parent carries one, outermost first.
    void NotifyRoot();
    void NotifyRootSecond();
    virtual void OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 position) { (void)kind, (void)position; }
    virtual void OnNotify() {}
    virtual void OnNotifySecond() {}
    // The notifier a pointer event being handed up was sent to, or null between events.
    static HierarchyNotifier* get_EventOrigin() { return s_EventOrigin; }
    // Pointers other than the first reach only notifiers that accept them.
    virtual bool AcceptsSecondaryPointer() { return false; }
    DO2RUR_END

private:
    // This notifier, then those of its parents upwards while each parent carries one.
    plat::do2rur::Array<HierarchyNotifier*>* DirectChain(std::int32_t& count);
    // Static data is a root of the collector.
    static inline HierarchyNotifier* s_EventOrigin = nullptr;
};

// A screen of the game's front: its buttons report to it by action and argument.
class MenuScreen : public CachedBehaviour
{
    DO2RUR_CLASS(MenuScreen, CachedBehaviour)
public:
    virtual void OnMenuButton(std::int32_t action, std::int32_t argument) { (void)action, (void)argument; }
    DO2RUR_END
};

// A button of a screen: a click on it hands its action and argument to its screen.
class MenuButton : public HierarchyNotifier
{
    DO2RUR_CLASS(MenuButton, HierarchyNotifier)
public:
    DO2RUR_FIELD(Public, MenuScreen*, screen)
    DO2RUR_FIELD(Public, std::int32_t, action)
    DO2RUR_FIELD(Public, std::int32_t, argument)
    DO2RUR_FIELD(Public, std::int32_t, clickCount)
    void OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 position) override;
    DO2RUR_END
};
}
