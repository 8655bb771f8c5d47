/*
 * Turns the mouse or up to four touches into pointer records once a frame and sends the resulting
 * events to the notifiers under them. Update and the first reader of a pointer both reach
 * ProcessFrame, whose frame stamp lets one of them do the work. Each slot then goes through
 * ProcessPointer, which finds the target with HitTest, fills the record and compares it with the
 * tracker's memory of what was pressed and hovered. Open dialogs and the panel stack narrow what
 * HitTest may return, the first by ownership and the second by depth. The slot arrays are built by
 * EnsureSlots, which has to run before they are indexed.
 */
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include "Content/Manifest/menus/Menus.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/dialogs/Dialog.h"

namespace Cobblecart
{
// Frees the tracker for another finger, -1 being the id GetTracker looks for. It sends no exit
// event, so callers send that to the hovered notifier first.
void PointerTracker::Reset()
{
    primary = false;
    fingerId = -1;
    pressed = nullptr;
    hovered = nullptr;
}

void GuiManager::Awake()
{
    // A later manager removes its whole object and returns before touching anything, so the stored
    // one keeps its slots, dialogs and panels.
    if (GuiManager* kept = GenericSingleton<GuiManager>::GetStoredInstance(); kept != nullptr && kept != this)
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    GenericSingleton<GuiManager>::SetPersistentInstance(this);
    layerMask = 1 << get_gameObject()->get_layer();
    inputEnabled = true;
    // No frame has the number -1, so the first ProcessFrame call does its pass.
    processedFrame = -1;
    EnsureSlots();
    // A manager without a click of its own (one made on first use) takes the game's.
    if (!IsAlive(clickSound))
        clickSound = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(Manifest::Menus::kClickSoundResource)));
}

void GuiManager::EnsureSlots()
{
    if (pointerInputs != nullptr)
        return;
    slotFingerIds = plat::do2rur::NewArray<std::int32_t>(kSlotCount);
    trackers = plat::do2rur::NewArray<PointerTracker*>(kSlotCount);
    pointerInputs = plat::do2rur::NewArray<PointerInput*>(kSlotCount);
    // Each slot gets its objects here, so the passes index them without null checks. Free is -1
    // and not 0, because 0 is a usable id: the mouse pass records it.
    for (std::int32_t i = 0; i < kSlotCount; ++i)
    {
        (*slotFingerIds)[i] = -1;
        (*trackers)[i] = plat::do2rur::New<PointerTracker>();
        (*trackers)[i]->fingerId = -1;
        (*pointerInputs)[i] = plat::do2rur::New<PointerInput>();
        (*pointerInputs)[i]->fingerId = -1;
    }
    // Tested apart from the slots, since RegisterDialog appends without calling EnsureSlots and
    // its entries must survive.
    if (dialogs == nullptr)
        dialogs = plat::do2rur::NewArray<System::Object*>(4);
    if (panelStack == nullptr)
        panelStack = plat::do2rur::NewArray<ZizavEngine::Transform*>(4);
}

void GuiManager::CreateOnFirstUse()
{
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("GuiManager"));
    // Adding wakes it: it stores itself and survives scene loads.
    AddComponentTo<GuiManager>(holder);
}

PointerInput* GuiManager::GetPointerInputAt(std::int32_t slot)
{
    GuiManager* manager = GenericSingleton<GuiManager>::GetInstance();
    // Callers get a blank record instead of null, so they can read its fields straight away.
    if (manager == nullptr || slot < 0 || slot >= kSlotCount)
        return plat::do2rur::New<PointerInput>();
    // The pass runs before the dialog check and even while dialogs are open, as their widgets need
    // its events. A click that registers a dialog during the pass is thereby withheld from
    // gameplay in the same frame.
    manager->ProcessFrame();
    if (s_OpenDialogCount > 0)
        return plat::do2rur::New<PointerInput>();
    return (*manager->pointerInputs)[slot];
}

// Reads what the last pass left and starts none itself, so ahead of this frame's pass it still
// gives the previous frame's count.
std::int32_t GuiManager::get_ActivePointerCount()
{
    GuiManager* manager = GenericSingleton<GuiManager>::GetInstance();
    return manager != nullptr ? manager->activePointerCount : 0;
}

ZizavEngine::Camera* GuiManager::FindTaggedComponent()
{
    // Looked up on each call instead of cached, so no reference to a camera from an unloaded scene
    // is kept.
    ZizavEngine::GameObject* tagged = ZizavEngine::GameObject::FindGameObjectWithTag(System::String::New(Manifest::Menus::kGuiCameraTag));
    return IsAlive(tagged) ? GetComponentOf<ZizavEngine::Camera>(tagged) : nullptr;
}

void GuiManager::RegisterDialog(System::Object* dialog)
{
    ++s_OpenDialogCount;
    dialogs = Append(dialogs, dialogCount, dialog);
}

std::int32_t GuiManager::OpenDialogsOtherThan(System::Object* dialog)
{
    GuiManager* manager = GenericSingleton<GuiManager>::GetStoredInstance();
    // Without a live manager there is no list to compare with, so the plain count is returned, the
    // given dialog included if it registered.
    if (!IsAlive(manager))
        return s_OpenDialogCount;
    std::int32_t others = 0;
    for (std::int32_t i = 0; i < manager->dialogCount; ++i)
        if ((*manager->dialogs)[i] != dialog)
            ++others;
    return others;
}

void GuiManager::UnregisterDialog(System::Object* dialog)
{
    --s_OpenDialogCount;
    for (std::int32_t i = 0; i < dialogCount; ++i)
        if ((*dialogs)[i] == dialog)
        {
            // Moves later entries down and clears the freed end, so the first dialogCount entries
            // stay packed and no stale reference is kept. One match is removed per call.
            for (std::int32_t j = i + 1; j < dialogCount; ++j)
                (*dialogs)[j - 1] = (*dialogs)[j];
            (*dialogs)[--dialogCount] = nullptr;
            return;
        }
}

void GuiManager::Send(HierarchyNotifier* target, std::int32_t kind, ZizavEngine::Vector3 position)
{
    // Trackers hold notifiers across frames, and one may be destroyed meanwhile; callers rely on
    // this test.
    if (IsAlive(target))
        target->NotifyRootWithArgs(kind, position.x, position.y, position.z);
}

// Dropping the pressed notifier is what prevents the click: the later release finds nothing to
// match. The slots keep their finger ids, so a finger still down claims a tracker again in the
// next pass.
void GuiManager::CancelPointers()
{
    EnsureSlots();
    const ZizavEngine::Vector3 mouse = ::Cobblecart::GetPointerInput().position;
    for (std::int32_t i = 0; i < kSlotCount; ++i)
    {
        PointerTracker* tracker = (*trackers)[i];
        if (tracker->hovered != nullptr)
        {
            Send(tracker->hovered, kPointerExit, mouse);
            tracker->hovered = nullptr;
        }
        tracker->primary = false;
        tracker->fingerId = -1;
        tracker->pressed = nullptr;
    }
}

void GuiManager::Update()
{
    ProcessFrame();
}

void GuiManager::ProcessFrame()
{
    EnsureSlots();
    // Returns before the frame is stamped, so input switched back on within a frame can still get
    // that frame's pass.
    if (!inputEnabled)
        return;
    const std::int32_t frame = ZizavEngine::Time::get_frameCount();
    if (frame == processedFrame)
        return;
    // Stamped before the work, because a handler called during the pass may read the pointer and
    // come back here; it would otherwise start the pass again.
    processedFrame = frame;
    // Fingers when the engine has them (and once more after the last one lifted, so the slots
    // let go); otherwise the mouse, or the pointer a test scripts.
    if (UsesEngineInput() && (ZizavEngine::Input::get_touchCount() > 0 || AnySlotOwnsFinger()))
        ProcessTouches();
    else
        ProcessMouse();
    // Runs last because it needs slot 0's finished record. ProcessPointer clears doubleTap in each
    // pass, so the flag lasts one frame.
    DetectDoubleTap();
}

bool GuiManager::AnySlotOwnsFinger()
{
    for (std::int32_t i = 0; i < kSlotCount; ++i)
        if ((*slotFingerIds)[i] != -1)
            return true;
    return false;
}

void GuiManager::ProcessMouse()
{
    // The game's pointer record (the mouse, or a test's pointer) in slot 0; the other slots keep
    // what they had.
    const PointerRecord& record = ::Cobblecart::GetPointerInput();
    ZizavEngine::Vector3 at = record.position;
    // The record's pixels, on the screen the camera draws.
    if (record.screenWidth > 0.0f && record.screenHeight > 0.0f)
    {
        // With a record 800 wide and a screen 1600 wide, x = 200 becomes 400. A record without a
        // size is used unscaled.
        at.x *= static_cast<float>(ZizavEngine::Screen::get_width()) / record.screenWidth;
        at.y *= static_cast<float>(ZizavEngine::Screen::get_height()) / record.screenHeight;
    }
    PointerTracker* tracker = (*trackers)[0];
    // Set in each pass, because the Reset on release clears it.
    tracker->primary = true;
    PointerInput* input = (*pointerInputs)[0];
    ProcessPointer(input, tracker, true, record.pressed, record.released, record.held, at, 0);
    input->secondaryDown = record.secondaryPressed;
    input->secondaryUp = record.secondaryReleased;
    input->secondaryHeld = record.secondaryHeld;
    // The release frame still counts as one pointer; with 0, DetectDoubleTap would return before
    // seeing the release.
    activePointerCount = record.held ? 1 : (record.released ? 1 : 0);
}

void GuiManager::ProcessTouches()
{
    activePointerCount = 0;
    const std::int32_t count = ZizavEngine::Input::get_touchCount();
    for (std::int32_t slot = 0; slot < kSlotCount; ++slot)
    {
        PointerInput* input = (*pointerInputs)[slot];
        // Slots follow finger ids, not touch indices, which shift as fingers lift. With fingers 5
        // and 7 in slots 0 and 1, once 5 is gone slot 0 empties and 7 stays in slot 1, although it
        // is now touch 0.
        const std::int32_t index = FindTouchForSlot(slot, count);
        if (index < 0)
        {
            // A finger gone without its release lets its tracker go, or it would hold it for good.
            if ((*slotFingerIds)[slot] != -1)
                ReleaseTracker((*slotFingerIds)[slot]);
            (*slotFingerIds)[slot] = -1;
            // The null tracker makes ProcessPointer stop after filling the record, so an empty
            // slot sends no events.
            ProcessPointer(input, nullptr, false, false, false, false, ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}, -1);
            continue;
        }
        const ZizavEngine::Touch touch = ZizavEngine::Input::GetTouch(index);
        const std::int32_t finger = touch.get_fingerId();
        (*slotFingerIds)[slot] = finger;
        const ZizavEngine::TouchPhase phase = touch.get_phase();
        const bool ended = phase == ZizavEngine::TouchPhase::Ended || phase == ZizavEngine::TouchPhase::Canceled;
        PointerTracker* tracker = GetTracker(finger);
        // Only a primary tracker reaches notifiers that refuse secondary pointers, so that right
        // goes with slot 0.
        if (slot == 0)
            tracker->primary = true;
        const ZizavEngine::Vector2 at = touch.get_position();
        ProcessPointer(input, tracker, true, phase == ZizavEngine::TouchPhase::Began, ended, !ended, ZizavEngine::Vector3 {at.x, at.y, 0.0f}, finger);
        ++activePointerCount;
    }
}

std::int32_t GuiManager::FindTouchForSlot(std::int32_t slot, std::int32_t touchCount)
{
    const std::int32_t owned = (*slotFingerIds)[slot];
    for (std::int32_t i = 0; i < touchCount; ++i)
    {
        const std::int32_t finger = ZizavEngine::Input::GetTouch(i).get_fingerId();
        if (owned != -1)
        {
            if (finger == owned)
                return i;
            // An owned slot never switches to another finger within a pass. If its own is gone it
            // reports -1, and the slot can take a new finger from the next pass on.
            continue;
        }
        // A free slot takes a finger no other slot holds, so one finger never fills two slots.
        bool taken = false;
        for (std::int32_t other = 0; other < kSlotCount && !taken; ++other)
            taken = other != slot && (*slotFingerIds)[other] == finger;
        if (!taken)
            return i;
    }
    return -1;
}

// Ends a lost finger's hover with an exit and its press without a click. After a normal release
// the tracker was already reset, so nothing matches and no second exit goes out.
void GuiManager::ReleaseTracker(std::int32_t fingerId)
{
    for (std::int32_t i = 0; i < kSlotCount; ++i)
    {
        PointerTracker* tracker = (*trackers)[i];
        if (tracker->fingerId != fingerId)
            continue;
        if (tracker->hovered != nullptr)
            Send(tracker->hovered, kPointerExit, ::Cobblecart::GetPointerInput().position);
        tracker->Reset();
    }
}

PointerTracker* GuiManager::GetTracker(std::int32_t fingerId)
{
    // The search for the finger's own tracker must finish before a free one is claimed. With ids
    // -1 and 7 in the first two trackers, finger 7 would otherwise take the first and lose its
    // press.
    for (std::int32_t i = 0; i < kSlotCount; ++i)
        if ((*trackers)[i]->fingerId == fingerId)
            return (*trackers)[i];
    for (std::int32_t i = 0; i < kSlotCount; ++i)
        if ((*trackers)[i]->fingerId == -1)
        {
            (*trackers)[i]->fingerId = fingerId;
            return (*trackers)[i];
        }
    // More fingers than trackers: this one's routing lasts the frame.
    PointerTracker* spare = plat::do2rur::New<PointerTracker>();
    spare->fingerId = -1;
    return spare;
}

// The record is filled before any event goes out, so a handler reading it sees this frame's
// values. The tracker carries what must outlast the frame: the pressed notifier decides clicks and
// drags, the hovered one enters and exits.
void GuiManager::ProcessPointer(PointerInput* record, PointerTracker* tracker, bool active, bool down, bool up, bool held, ZizavEngine::Vector3 position, std::int32_t fingerId)
{
    HierarchyNotifier* target = HitTest(position.x, position.y);
    // A second finger over a target that takes only the first reaches nothing, in its record too.
    if (target != nullptr && tracker != nullptr && !tracker->primary && !target->AcceptsSecondaryPointer())
        target = nullptr;
    record->active = active;
    record->down = down;
    record->up = up;
    record->held = held;
    record->position = position;
    record->fingerId = fingerId;
    record->overTarget = target != nullptr;
    record->target = target;
    record->doubleTap = false;
    // Stays set while a held pointer slides off the target, so a reader can tell a drag that began
    // on a widget.
    if (IsAlive(target) && down)
        record->pressedOnTarget = true;
    else if (!active || up)
        record->pressedOnTarget = false;
    if (tracker == nullptr)
        return;
    if (down)
    {
        tracker->pressed = IsAlive(target) ? target : nullptr;
        if (tracker->pressed != nullptr)
            Send(target, kPointerPress, position);
    }
    // The press held until this frame: a release over another target is no entering of it.
    HierarchyNotifier* pressedBefore = tracker->pressed;
    if (up)
    {
        // The release must be over the notifier that took the press; sliding to another button and
        // lifting there clicks neither.
        if (IsAlive(target) && target == tracker->pressed)
            Send(target, kPointerClick, position);
        tracker->pressed = nullptr;
    }
    if (active)
    {
        // During a press only the pressed notifier can be entered. Press A and slide to B: A gets
        // an exit below and B gets nothing. Slide back and A gets an enter, then a return. A press
        // that began over nothing restricts no one.
        if (target != nullptr && target != tracker->hovered && (pressedBefore == nullptr || pressedBefore == target))
        {
            if (tracker->hovered != nullptr)
                Send(tracker->hovered, kPointerExit, position);
            tracker->hovered = target;
            Send(target, kPointerEnter, position);
            if (target == tracker->pressed && !down)
                Send(target, kPointerReturn, position);
        }
        if (tracker->hovered != nullptr && tracker->hovered != target)
        {
            Send(tracker->hovered, kPointerExit, position);
            tracker->hovered = nullptr;
        }
    }
    // Has to follow the hover step, which could otherwise fill the tracker again after its reset.
    // A mouse still over the target enters it anew in the next pass.
    if (up)
    {
        if (tracker->hovered != nullptr)
            Send(tracker->hovered, kPointerExit, ::Cobblecart::GetPointerInput().position);
        tracker->Reset();
    }
    // Sent in each pass while the press lasts, the first included, even if the pointer is still or
    // has left the widget. A release has cleared pressed by now.
    if (tracker->pressed != nullptr)
        Send(tracker->pressed, kPointerDrag, position);
}

void GuiManager::DetectDoubleTap()
{
    // Frames without a pointer keep the pending tap, since the gap between two taps consists of
    // them.
    if (activePointerCount == 0)
        return;
    PointerInput* r = (*pointerInputs)[0];
    // A second pointer or the secondary button breaks the sequence, so a gesture with them never
    // completes a double tap.
    if (activePointerCount >= 2 || r->secondaryHeld)
    {
        tapPending = false;
        return;
    }
    const float now = ZizavEngine::Time::get_time();
    if (tapPending && r->up)
    {
        const float dx = r->position.x - lastTapPosition.x;
        const float dy = r->position.y - lastTapPosition.y;
        const float dz = r->position.z - lastTapPosition.z;
        // The limit is a squared distance, 100 units. Releases 0.3 s apart that differ by 60 and
        // 70 give 3600 + 4900 = 8500 and count; 80 and 70 give 11300 and do not, and the second
        // release then becomes the first of a new pair.
        if (now - lastTapTime < kDoubleTapSeconds && dx * dx + dy * dy + dz * dz < kDoubleTapDistanceSquared)
        {
            tapPending = false;
            r->doubleTap = true;
            return;
        }
    }
    else if (!r->up)
        return;
    tapPending = true;
    lastTapTime = now;
    lastTapPosition = r->position;
}

HierarchyNotifier* GuiManager::HitTest(float x, float y)
{
    ZizavEngine::Camera* camera = FindTaggedComponent();
    // Without the GUI camera nothing can be hit.
    if (camera == nullptr)
        return nullptr;
    const std::int32_t layer = camera->get_gameObject()->get_layer();
    // Follows the camera's layer on each call: layer 5 gives the mask 32. A layer outside 0 to 31
    // gives 0, which hits nothing and avoids an invalid shift.
    layerMask = (layer >= 0 && layer < 32) ? (1 << layer) : 0;
    ZizavEngine::RaycastHit hit {};
    const ZizavEngine::Ray ray = camera->ScreenPointToRay(ZizavEngine::Vector3 {x, y, 0.0f});
    if (!ZizavEngine::Physics::Raycast(ray, &hit, kRayLength, layerMask))
        return nullptr;
    ZizavEngine::Collider* collider = hit.get_collider();
    if (!IsAlive(collider))
        return nullptr;
    // Only the collider the ray reported is examined, so one without a notifier covers the widgets
    // behind it.
    HierarchyNotifier* notifier = GetComponentOf<HierarchyNotifier>(collider->get_gameObject());
    if (notifier == nullptr)
        return nullptr;
    // Panels stack toward -z, so a larger z lies further back, behind the front panel.
    if (notifier->get_transform()->get_position().z > hitDepthLimit)
        return nullptr;
    // Open dialogs take the clicks over them: only their own widgets answer.
    if (!IsOnOpenDialog(notifier->get_transform()))
        return nullptr;
    return notifier;
}

bool GuiManager::IsOnOpenDialog(ZizavEngine::Transform* widget)
{
    bool anyShown = false;
    for (std::int32_t i = dialogCount - 1; i >= 0; --i)
    {
        auto* component = plat::do2rur::As<ZizavEngine::Component>((*dialogs)[i]);
        if (!IsAlive(component) || !component->get_gameObject()->get_activeInHierarchy())
            continue;
        // A dialog hidden for what shows over it gives the clicks up to that.
        if (auto* dialog = plat::do2rur::As<Dialog>(component); dialog != nullptr && dialog->get_IsHidden())
            continue;
        // The search continues past a shown dialog that does not own the widget, as another shown
        // one may.
        anyShown = true;
        if (widget->IsChildOf(component->get_transform()))
            return true;
    }
    return !anyShown;
}

float GuiManager::PanelDepth(ZizavEngine::Transform* panel)
{
    return PanelShortcuts::GetPanelDepth(panel);
}

float GuiManager::get_FrontDepth()
{
    if (panelCount == 0)
        return 0.0f;
    ZizavEngine::Transform* top = (*panelStack)[panelCount - 1];
    // The next free depth: past the top panel's content, with a gap of 2. A top panel at 0 with
    // depth 3 gives -5.
    return top->get_position().z - PanelDepth(top) - 2.0f;
}

void GuiManager::PushPanel(ZizavEngine::Transform* panel)
{
    EnsureSlots();
    if (!IsAlive(panel))
        return;
    // Read before the append; afterwards the new panel would be measured against itself.
    const float z = get_FrontDepth();
    const ZizavEngine::Vector3 at = panel->get_position();
    panel->set_position(ZizavEngine::Vector3 {at.x, at.y, z});
    // A panel placed at -5 sets the limit to -4, so content of the panel below, reaching from 0 to
    // -3, no longer answers.
    hitDepthLimit = z + 1.0f;
    panelStack = Append(panelStack, panelCount, panel);
    PlaceGuiCamera();
}

void GuiManager::PopPanel(ZizavEngine::Transform* panel)
{
    for (std::int32_t i = 0; i < panelCount; ++i)
        if ((*panelStack)[i] == panel)
        {
            // The panel may come from the middle of the stack; those above it keep their depth.
            for (std::int32_t j = i + 1; j < panelCount; ++j)
                (*panelStack)[j - 1] = (*panelStack)[j];
            (*panelStack)[--panelCount] = nullptr;
            break;
        }
    if (panelCount > 0)
        hitDepthLimit = (*panelStack)[panelCount - 1]->get_position().z + 1.0f;
    // The stack is already updated here, so the camera is placed by the panel now on top.
    PlaceGuiCamera();
}

void GuiManager::PlaceGuiCamera()
{
    ZizavEngine::Camera* camera = FindTaggedComponent();
    if (camera == nullptr)
        return;
    ZizavEngine::Transform* eye = camera->get_transform();
    const ZizavEngine::Vector3 at = eye->get_position();
    eye->set_position(ZizavEngine::Vector3 {at.x, at.y, get_FrontDepth()});
}

void HierarchyNotifier::NotifyRootWithArgs(std::int32_t kind, float x, float y, float z)
{
    // The enclosing notifiers as far up as each parent carries one, called outermost first.
    std::int32_t count = 0;
    plat::do2rur::Array<HierarchyNotifier*>* chain = DirectChain(count);
    // A handler may send an event of its own, so the previous origin is kept and put back instead
    // of null. The catch does the same, or an exception would leave a finished event's notifier as
    // the origin.
    HierarchyNotifier* outer = s_EventOrigin;
    s_EventOrigin = this;
    try
    {
        for (std::int32_t i = count - 1; i >= 0; --i)
            (*chain)[i]->OnNotifyArgs(kind, ZizavEngine::Vector3 {x, y, z});
    }
    catch (...)
    {
        s_EventOrigin = outer;
        throw;
    }
    s_EventOrigin = outer;
}

plat::do2rur::Array<HierarchyNotifier*>* HierarchyNotifier::DirectChain(std::int32_t& count)
{
    plat::do2rur::Array<HierarchyNotifier*>* chain = nullptr;
    count = 0;
    // This notifier takes index 0 and its parents follow, so callers walk the chain backwards to
    // reach the outermost first.
    chain = Append(chain, count, this);
    for (ZizavEngine::Transform* node = get_transform()->get_parent(); IsAlive(node); node = node->get_parent())
    {
        HierarchyNotifier* notifier = GetComponentOf<HierarchyNotifier>(node->get_gameObject());
        // The first parent without a notifier ends the chain: for a button in a plain group in a
        // panel, the panel hears nothing even if it carries one.
        if (!IsAlive(notifier))
            break;
        chain = Append(chain, count, notifier);
    }
    return chain;
}

void HierarchyNotifier::NotifyRoot()
{
    std::int32_t count = 0;
    plat::do2rur::Array<HierarchyNotifier*>* chain = DirectChain(count);
    for (std::int32_t i = count - 1; i >= 0; --i)
        (*chain)[i]->OnNotify();
}

void HierarchyNotifier::NotifyRootSecond()
{
    std::int32_t count = 0;
    plat::do2rur::Array<HierarchyNotifier*>* chain = DirectChain(count);
    for (std::int32_t i = count - 1; i >= 0; --i)
        (*chain)[i]->OnNotifySecond();
}

void MenuButton::OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3)
{
    if (kind != kPointerClick)
        return;
    // Events also reach enclosing notifiers, so a click on a notifier directly inside this button
    // counts as its own. The count rises even without a screen.
    ++clickCount;
    if (IsAlive(screen))
        screen->OnMenuButton(action, argument);
}
}
