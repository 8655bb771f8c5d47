/*
 * Turns pointer events into a touch button's activations, click sound and growth. OnNotifyArgs
 * drops events that belong to a nested button, OnPointer updates Pressed and Highlighted, notifies
 * the root as the activation flags say and then tells subscribers. Update uses the same two flags
 * to repeat and to scale, while Activate runs what the button is set up to do.
 */
#include "Scripts/Game/ui/CallbackHolder.h"

#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/ui/ActionRecord.h"
#include "Scripts/Game/ui/MethodInvocation.h"

#include <algorithm>

namespace Cobblecart
{
void CallbackHolder::Ctor()
{
    Action = plat::do2rur::New<ActionRecord>();
    Animate = true;
    PressedScale = 1.2f;
    ActivateOnRelease = true;
}

void CallbackHolder::Start()
{
    BaseScale = get_transform()->get_localScale();
    if (Invocation != nullptr)
        Invocation->Resolve();
    if (Action == nullptr)
        Action = plat::do2rur::New<ActionRecord>();
    Action->Prepare();
    OnSetUp();
    // Without this, one tap on a button that activates on press would activate it a second time on
    // release.
    if (RepeatWhileHeld || ActivateOnPress)
        ActivateOnRelease = false;
    // A sound assigned to the button wins; the shared one fills in only if NoDefaultSound is off.
    if (!IsAlive(ClickSound) && !NoDefaultSound)
        if (GuiManager* gui = GenericSingleton<GuiManager>::GetInstance(); IsAlive(gui))
            ClickSound = gui->get_ClickSound();
}

void CallbackHolder::add_PointerEvent(System::MulticastDelegate* handler)
{
    ZizavEngine::Events::CombineInto(PointerEvent, plat::do2rur::Cast<PointerEventCallback>(handler));
}

void CallbackHolder::remove_PointerEvent(System::MulticastDelegate* handler)
{
    ZizavEngine::Events::RemoveFrom(PointerEvent, plat::do2rur::Cast<PointerEventCallback>(handler));
}

void CallbackHolder::PlayClick()
{
    if (!Animate || !IsAlive(ClickSound))
        return;
    // A scene without a sound manager stays silent.
    GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance();
    if (auto* source = GetComponentOf<ZizavEngine::AudioSource>(ClickSound); source != nullptr && sounds != nullptr)
        sounds->PlaySound(source);
}

// Walks up from the object the event started on to see which button it meets first. For an icon
// inside button B inside button A, A meets B and ignores the event, while B reaches itself and
// handles it.
bool CallbackHolder::EventFromNestedButton()
{
    HierarchyNotifier* origin = HierarchyNotifier::get_EventOrigin();
    if (!IsAlive(origin) || origin == this)
        return false;
    for (ZizavEngine::Transform* node = origin->get_transform(); IsAlive(node); node = node->get_parent())
    {
        // Tested before the component lookup, or this button's own holder would count as a nested
        // one.
        if (node == get_transform())
            return false;
        if (IsAlive(GetComponentOf<CallbackHolder>(node->get_gameObject())))
            return true;
    }
    return false;
}

void CallbackHolder::OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 position)
{
    if (EventFromNestedButton())
        return;
    OnPointer(PointerEventRecord {kind, position});
}

void CallbackHolder::OnPointer(PointerEventRecord record)
{
    switch (record.kind)
    {
    case kPointerPress:
        Highlighted = true;
        Pressed = true;
        if (ActivateOnPress)
        {
            // Played before the suppression test, so a suppressed button still clicks but does not
            // activate.
            PlayClick();
            if (!SuppressActivation)
                NotifyRoot();
        }
        break;
    case kPointerClick:
        Pressed = false;
        if (ActivateOnRelease)
        {
            PlayClick();
            if (!SuppressActivation)
                NotifyRoot();
        }
        if (ActivateOnPress)
            NotifyRootSecond();
        break;
    case kPointerEnter:
        Highlighted = true;
        break;
    case kPointerExit:
        // For a button that activates on press, sliding off while held ends the press as a release
        // would.
        if (ActivateOnPress && Pressed)
            NotifyRootSecond();
        Highlighted = false;
        Pressed = false;
        break;
    case kPointerReturn:
        Pressed = true;
        // A suppressed button never activates from the pointer, on a return either.
        if (ActivateOnPress && !SuppressActivation)
            NotifyRoot();
        break;
    default:
        break;
    }
    // Comes last, so handlers find Pressed and Highlighted already updated.
    if (PointerEventCallback* handlers = PointerEvent)
        handlers->Invoke(record);
}

void CallbackHolder::Activate()
{
    // The action record and the invocation are independent; if both are set, both run, the record
    // first.
    if (Action != nullptr && Action->IsValid())
        Action->Run();
    if (Invocation != nullptr && IsAlive(Invocation->gameObject))
        Invocation->Invoke();
}

void CallbackHolder::Update()
{
    // Notifies once per frame while held; sliding off clears Pressed and stops it, and a return
    // starts it again.
    if (RepeatWhileHeld && Pressed && !SuppressActivation)
        NotifyRoot();
    // A zero base width would make the division below meaningless, so such a button is not scaled.
    if (Animate && BaseScale.x != 0.0f)
    {
        ZizavEngine::Transform* transform = get_transform();
        const bool enlarge = Pressed || Highlighted;
        // The current growth is read back from the x scale: a base of 2 now at 2.4 gives 1.2. The
        // limits keep it from passing PressedScale or falling below 1.
        float s = transform->get_localScale().x / BaseScale.x;
        const float dt = GameTime::get_CurrentTime();
        bool changed = false;
        if (enlarge && s < PressedScale)
        {
            s = std::min(s + kScaleRate * dt, PressedScale);
            changed = true;
        }
        else if (!enlarge && s > 1.0f)
        {
            s = std::max(s - kScaleRate * dt, 1.0f);
            changed = true;
        }
        // At rest the scale is not written, and the same factor on each axis keeps the button's
        // proportions.
        if (changed)
            transform->set_localScale(ZizavEngine::Vector3 {BaseScale.x * s, BaseScale.y * s, BaseScale.z * s});
    }
    OnFrame();
}
}
