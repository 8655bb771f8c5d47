/*
 * Turns pointer notices into the behaviour of buttons and scrollers. A button's notify handler
 * sets the held and dragging flags and tells the listener; its Update then reads those flags to
 * move the drag visual, end the drag on release and ease the scale. Its bound method is looked up
 * again after each change to the binding and called by InvokeBinding. A scroller converts screen
 * points to its parent's space and keeps a target position, which its Update eases toward within
 * the bounds.
 */
#include "Scripts/Game/ui/TouchWidgets.h"

#include "Content/Manifest/menus/Menus.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/math/MatrixMath.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <algorithm>
#include <string>

namespace Cobblecart
{
namespace
{
constexpr const char* kTouchHighlightChild = "Highlight";

// Gives null for a missing object, which TouchEnable ignores, so a button without a highlight
// needs no special case.
ZizavEngine::Renderer* TouchRendererOf(ZizavEngine::GameObject* object)
{
    return IsAlive(object) ? GetComponentOf<ZizavEngine::Renderer>(object) : nullptr;
}

void TouchEnable(ZizavEngine::Renderer* renderer, bool on)
{
    if (IsAlive(renderer))
        renderer->set_enabled(on);
}
}

void TouchButton::ResolveBinding()
{
    // Cleared first, so each early return below leaves the button without a binding rather than
    // with the previous method.
    boundMethod = 0;
    if (!IsAlive(targetObject) || componentName == nullptr || methodName == nullptr || componentName->ToUtf8().empty() || methodName->ToUtf8().empty())
        return;
    boundComponent = targetObject->GetComponentByName(componentName);
    if (!IsAlive(boundComponent))
        return;
    Do2rurClass* klass = do2rur_object_get_class(reinterpret_cast<Do2rurObject*>(boundComponent));
    // The count of -1 accepts any number of parameters, which is why the count is read separately
    // below.
    Do2rurMethod* method = do2rur_class_get_method_from_name(klass, methodName->ToUtf8().c_str(), -1);
    if (method == nullptr)
        return;
    boundMethod = reinterpret_cast<std::intptr_t>(method);
    if (do2rur_method_get_param_count(method) >= 1)
    {
        Do2rurClass* first = do2rur_type_get_class_or_element_class(do2rur_method_get_param(method, 0));
        // Class identity is compared: the first parameter has to be declared as the engine's
        // Object itself for the argument to be passed.
        passArgument = first == reinterpret_cast<Do2rurClass*>(ZizavEngine::Object::StaticClass());
        argumentList = plat::do2rur::NewArray<System::Object*>(1);
        (*argumentList)[0] = argument;
    }
}

void TouchButton::InvokeBinding()
{
    // The target and the component may have been destroyed since the lookup, so both are tested
    // before the stored address is used.
    Do2rurMethod* method = IsAlive(targetObject) && IsAlive(boundComponent) ? reinterpret_cast<Do2rurMethod*>(boundMethod) : nullptr;
    if (method == nullptr)
        return;
    if (passArgument && argumentList != nullptr)
    {
        void* params[1] = {(*argumentList)[0]};
        do2rur_runtime_invoke(method, boundComponent, params, nullptr);
    }
    else
        do2rur_runtime_invoke(method, boundComponent, nullptr, nullptr);
}

// Each setter resolves at once, so target, component name and method name can be set in any order;
// the lookup succeeds with the last of them.
void TouchButton::set_TargetObject(ZizavEngine::GameObject* value)
{
    targetObject = value;
    ResolveBinding();
}

void TouchButton::set_ComponentName(System::String* value)
{
    componentName = value;
    ResolveBinding();
}

void TouchButton::set_MethodName(System::String* value)
{
    methodName = value;
    ResolveBinding();
}

void TouchButton::set_Argument(ZizavEngine::Object* value)
{
    // The argument list holds its own reference to the argument, so the binding is rebuilt to pick
    // up the new one.
    argument = value;
    ResolveBinding();
}

void TouchButton::Awake()
{
    ResolveBinding();
    // A highlight assigned beforehand is kept when there is no such child.
    if (ZizavEngine::Transform* child = get_transform()->Find(System::String::New(kTouchHighlightChild)); IsAlive(child))
        highlight = child->get_gameObject();
    TouchEnable(TouchRendererOf(highlight), false);
}

void TouchButton::Start()
{
    if (!IsAlive(dragVisualPrefab))
        return;
    dragVisual = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(dragVisualPrefab));
    ZizavEngine::Transform* visual = dragVisual->get_transform();
    // Parented first, because the scale and position that follow are relative to the button.
    visual->set_parent(get_transform());
    visual->set_localScale(ZizavEngine::Vector3 {dragVisualScale, dragVisualScale, 1.0f});
    visual->set_localPosition(ZizavEngine::Vector3 {0, 0, 0});
    dragVisual->SetActive(false);
}

void TouchButton::SetPressedLook(bool pressed)
{
    // The two renderers swap: the highlight stands in for the button's own picture while pressed.
    TouchEnable(TouchRendererOf(highlight), pressed);
    TouchEnable(TouchRendererOf(get_gameObject()), !pressed);
}

void TouchButton::ShowHighlight()
{
    SetPressedLook(true);
}

// Puts back the normal look. Neither a click nor a drop does so, so a press stays highlighted
// until this is called.
void TouchButton::EndPress()
{
    StopDragVisual();
    SetPressedLook(false);
}

void TouchButton::StopDragVisual()
{
    // Lets EndPress run with no drag going on, and means the listener hears of the end once per
    // drag. A drop clears the flag itself, so it is not reported here as well.
    if (!dragging)
        return;
    dragging = false;
    if (IsAlive(dragVisual))
    {
        dragVisual->SetActive(false);
        dragVisual->get_transform()->set_localPosition(ZizavEngine::Vector3 {0, 0, 0});
    }
    if (IsAlive(listener))
        listener->OnDragEnded(this, payload);
}

void TouchButton::OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3)
{
    switch (kind)
    {
    case kPointerPress:
        dragging = true;
        held = true;
        if (IsAlive(dragVisual))
            dragVisual->SetActive(true);
        if (IsAlive(listener))
            listener->OnPressed(this, payload);
        SetPressedLook(true);
        // Tested again, since OnPressed may have changed or destroyed the listener. This second
        // call comes when the pressed look is already on.
        if (IsAlive(listener))
            listener->OnPressBegan(this, payload);
        break;
    case kPointerClick:
        // The enclosing notifiers hear the release from the GUI manager itself.
        held = false;
        // Plays only through a sound manager that already exists; a click does not bring one into
        // being.
        if (GuiManager* gui = GenericSingleton<GuiManager>::GetInstance(); IsAlive(gui) && IsAlive(gui->get_ClickSound()) && GenericSingleton<GameSoundManager>::IsInstantiated())
            if (auto* sound = GetComponentOf<ZizavEngine::AudioSource>(gui->get_ClickSound()))
                GenericSingleton<GameSoundManager>::GetInstance()->PlaySound(sound);
        break;
    case kPointerEnter:
        // Entering counts as holding, so the button also grows under a pointer that has not
        // pressed it.
        held = true;
        break;
    case kPointerExit:
        held = false;
        break;
    default:
        break;
    }
}

void TouchButton::Update()
{
    if (dragging)
    {
        // This frame's pointer, whichever of the two updates runs first.
        if (GuiManager* gui = GenericSingleton<GuiManager>::GetInstance(); IsAlive(gui))
            gui->ProcessFrame();
        PointerInput* pointer = GuiManager::GetPointerInput();
        ZizavEngine::Camera* camera = GuiManager::FindTaggedComponent();
        // Without a camera or pointer the drag stays open, and its release is not handled on that
        // frame.
        if (IsAlive(camera) && pointer != nullptr)
        {
            const ZizavEngine::Vector3 world = camera->ScreenToWorldPoint(ZizavEngine::Vector3 {pointer->position.x, pointer->position.y, 0.0f});
            // One unit less in depth than the button, so a button at z 5 puts the visual at z 4.
            const ZizavEngine::Vector3 drop {world.x, world.y, get_transform()->get_position().z - 1.0f};
            if (IsAlive(dragVisual))
                dragVisual->get_transform()->set_position(drop);
            if (pointer->up)
            {
                if (IsAlive(dragVisual))
                {
                    dragVisual->SetActive(false);
                    dragVisual->get_transform()->set_localPosition(ZizavEngine::Vector3 {0, 0, 0});
                }
                // Cleared before the listener is told, so a call to EndPress from OnDropped
                // reports no second end.
                dragging = false;
                if (IsAlive(listener))
                    listener->OnDropped(this, payload, drop.x, drop.y, drop.z);
            }
        }
    }
    if (scaleWhileHeld)
    {
        ZizavEngine::Transform* transform = get_transform();
        // The x scale drives both axes and rest is 1. A button at 1.5 that is not held shrinks to
        // 1, while one at 0.8 stays there until held.
        float s = transform->get_localScale().x;
        const float dt = ZizavEngine::Time::get_deltaTime();
        if (held && s < kHeldScale)
            s = std::min(s + dt * kScaleRate, kHeldScale);
        else if (!held && s > 1.0f)
            s = std::max(s - dt * kScaleRate, 1.0f);
        transform->set_localScale(ZizavEngine::Vector3 {s, s, 1.0f});
    }
    OnFrame();
}

void DragScroller::Start()
{
    if (ZizavEngine::GameObject* holder = ZizavEngine::GameObject::Find(System::String::New(Manifest::Menus::kCamera)); IsAlive(holder))
        dragCamera = GetComponentOf<ZizavEngine::Camera>(holder);
    const ZizavEngine::Vector3 here = get_transform()->get_localPosition();
    // All four start equal, so a scroller bound to one axis cannot move until a range is set. Set
    // the range after Start, which overwrites it.
    homePosition = targetPosition = minPosition = maxPosition = here;
}

ZizavEngine::Vector3 DragScroller::ScreenToLocal(ZizavEngine::Vector3 screen)
{
    // The touch's world point, taken into the content's parent space at the content's depth.
    const ZizavEngine::Vector3 local = get_transform()->get_localPosition();
    // With no camera the screen point is taken as a world point.
    ZizavEngine::Vector3 world = IsAlive(dragCamera) ? dragCamera->ScreenToWorldPoint(ZizavEngine::Vector3 {screen.x, screen.y, 0.0f}) : screen;
    ZizavEngine::Transform* parent = get_transform()->get_parent();
    // The parent's inverse matrix removes its position, rotation and scale: under an unrotated,
    // unscaled parent at x 10, world x 12 becomes 2.
    if (IsAlive(parent))
        world = ZizavEngine::Matrix4x4Math::MultiplyPoint(ZizavEngine::Matrix4x4Math::Inverse(parent->get_localToWorldMatrix()), ZizavEngine::Vector3 {world.x, world.y, parent->get_position().z});
    return ZizavEngine::Vector3 {world.x, world.y, local.z};
}

// Holds the locked axis at the content's present position; a free scroller passes the point
// through.
ZizavEngine::Vector3 DragScroller::ConstrainAxis(float x, float y, float z)
{
    const ZizavEngine::Vector3 local = get_transform()->get_localPosition();
    if (axis == kAxisY)
        x = local.x;
    else if (axis == kAxisX)
        y = local.y;
    return ZizavEngine::Vector3 {x, y, z};
}

ZizavEngine::Vector3 DragScroller::ClampToBounds(float x, float y, float z)
{
    // The bounds may be given in either order: with min 3 and max -2, a y of 5 becomes 3. A free
    // scroller is not bounded.
    if (axis == kAxisY)
        y = std::clamp(y, std::min(minPosition.y, maxPosition.y), std::max(minPosition.y, maxPosition.y));
    else if (axis == kAxisX)
        x = std::clamp(x, std::min(minPosition.x, maxPosition.x), std::max(minPosition.x, maxPosition.x));
    return ConstrainAxis(x, y, z);
}

void DragScroller::OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 position)
{
    OnInput(kind, position.x, position.y, position.z);
}

void DragScroller::OnInput(std::int32_t phase, float x, float y, float z)
{
    const ZizavEngine::Vector3 touch = ScreenToLocal(ZizavEngine::Vector3 {x, y, z});
    const ZizavEngine::Vector3 constrained = ConstrainAxis(touch.x, touch.y, touch.z);
    const ZizavEngine::Vector3 local = get_transform()->get_localPosition();
    if (phase == kPointerPress)
    {
        dragging = true;
        velocity = ZizavEngine::Vector3 {0, 0, 0};
        // Keeps the content from jumping to the finger. With content at y 2 and a touch at y 5 the
        // offset is -3, so moving the finger to 6 gives a target of 3.
        dragOffset = local - constrained;
    }
    else if (phase == kPointerDrag && dragging)
        targetPosition = constrained + dragOffset;
    else if (phase == kPointerClick)
    {
        dragging = false;
        // The target becomes the present position, so the content stops here instead of gliding on
        // to the last drag point.
        targetPosition = ClampToBounds(local.x, local.y, local.z);
    }
}

void DragScroller::Update()
{
    ZizavEngine::Transform* transform = get_transform();
    // A release away from the content sends it no release: the pointer's own ends the drag.
    if (dragging && GetPointerInput().released)
    {
        const ZizavEngine::Vector3 local = transform->get_localPosition();
        dragging = false;
        targetPosition = ClampToBounds(local.x, local.y, local.z);
    }
    // The smoothing time follows the frame time: at 60 frames a second it is about 0.058 seconds.
    // The velocity field carries the motion from one frame to the next.
    const ZizavEngine::Vector3 eased = ZizavEngine::Vector3Math::SmoothDamp(transform->get_localPosition(), targetPosition, velocity, ZizavEngine::Time::get_smoothDeltaTime() * 3.5f);
    // Drag targets are not clamped when set, so the range is enforced here.
    transform->set_localPosition(ClampToBounds(eased.x, eased.y, eased.z));
}

void DragScroller::ResetPosition()
{
    get_transform()->set_localPosition(homePosition);
    // The range collapses to the home position; set it again before scrolling along an axis.
    minPosition = maxPosition = homePosition;
    targetPosition = ZizavEngine::Vector3 {0, 0, 0};
}

void DragScroller::AddSnapPoint(float x, float y, float z)
{
    snapPoints = AppendValue(snapPoints, snapPointCount, ZizavEngine::Vector3 {x, y, z});
}
}
