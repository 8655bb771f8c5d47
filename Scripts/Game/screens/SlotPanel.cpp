/*
 * Runs a strip of slots that survives scene loads and turns shown and active requests into changes
 * on its elements. A request enters through SetSlotState, which writes it to the saved state of a
 * held slot or passes it to SlotEntry::Apply to move, switch and notify the element. ArrangeSlots
 * places the strip at the camera and packs the two groups, once as the panel wakes and again after
 * scene loads. Awake must have built the arrays before a hold can take effect. The binder turns a
 * channel change into a request for one flag and reads the other flag back from the panel.
 */
#include "Scripts/Game/screens/SlotPanel.h"

#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Content/Manifest/menus/SlotPanel.h"
#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ConditionRegistry.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"

namespace Cobblecart
{
namespace
{
// Measures against the fixed count that sizes held and savedStates. The slots array has its own
// length, which EntryAt checks separately.
bool ValidSlot(std::int32_t index)
{
    return index >= 0 && index < SlotPanel::kSlotCount;
}

// Moves a by scale times b: from (2, 3, 0) along (0, 1, 0) with scale 5 it gives (2, 8, 0).
ZizavEngine::Vector3 Plus(ZizavEngine::Vector3 a, ZizavEngine::Vector3 b, float scale)
{
    return ZizavEngine::Vector3 {a.x + b.x * scale, a.y + b.y * scale, a.z + b.z * scale};
}
}

// ---- The panel.

SlotPanel* SlotPanel::get_StoredInstance()
{
    // OnDestroy leaves s_Instance set, so this liveness test is what makes a destroyed panel read
    // as null.
    return IsAlive(s_Instance) ? s_Instance : nullptr;
}

SlotPanel* SlotPanel::get_Instance()
{
    if (!IsAlive(s_Instance))
    {
        // Without the level flow there is no catalogue to make one from.
        if (GenericSingleton<LevelFlowManager>::GetInstance() != nullptr)
        {
            LevelCatalog* catalog = get_sceneRef4();
            // The prefab waits inactive: its copy wakes, and stores itself, once switched on.
            if (IsAlive(catalog) && IsAlive(catalog->slotPanelPrefab))
                if (ZizavEngine::GameObject* copy = ZizavEngine::Object::Instantiate(catalog->slotPanelPrefab); IsAlive(copy))
                    copy->SetActive(true);
        }
    }
    // Read back from the static, which Awake fills while SetActive runs. It stays null when the
    // flow, the catalogue or the prefab was absent.
    return get_StoredInstance();
}

void SlotPanel::Awake()
{
    // A second panel stops here with held still null, so holds on it do nothing, and it never
    // subscribes to scene loads.
    if (IsAlive(s_Instance))
    {
        // Switched off first, so that its elements never wake: a counter of the copy would take
        // the counters' instance and leave it dead once the copy is gone.
        get_gameObject()->SetActive(false);
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    // Stored before the slots are reset below: Apply sends messages, and a receiver asking for the
    // instance must find this panel instead of starting to make another.
    s_Instance = this;
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    leftGroup = get_transform()->Find(System::String::New(Manifest::SlotPanel::kLeftGroup));
    rightGroup = get_transform()->Find(System::String::New(Manifest::SlotPanel::kRightGroup));
    held = plat::do2rur::NewArray<bool>(kSlotCount);
    // An object is needed for each index up front, because holding and the held branches write
    // into it without testing for null.
    savedStates = plat::do2rur::NewArray<SlotState*>(kSlotCount);
    // No slot is held yet, so the getters read the elements and this captures the flags they were
    // set up with.
    for (std::int32_t i = 0; i < kSlotCount; ++i)
        (*savedStates)[i] = plat::do2rur::New<SlotState>(GetSlotShown(i), GetSlotActive(i));
    // Must follow the capture above, or the saved states would record this tucked and active
    // starting state instead.
    for (std::int32_t i = 0; i < kSlotCount; ++i)
        SetSlotState(i, false, true);
    // The panel outlives its scene, so Awake does not run again for the next one. This event is
    // what moves the strip to the new scene's camera.
    ZizavEngine::SceneManagement::SceneManager::add_sceneLoaded(
        ZizavEngine::SceneManagement::SceneManager::SceneLoadedAction::Bind<&SlotPanel::OnSceneLoaded>(this));
    // Made on first use within a scene, it would otherwise wait off screen until the next load.
    ArrangeSlots();
}

void SlotPanel::OnDestroy()
{
    // A duplicate returned from Awake before subscribing, so it has nothing to remove.
    if (s_Instance != this)
        return;
    ZizavEngine::SceneManagement::SceneManager::remove_sceneLoaded(
        ZizavEngine::SceneManagement::SceneManager::SceneLoadedAction::Bind<&SlotPanel::OnSceneLoaded>(this));
}

void SlotPanel::OnSceneLoaded(ZizavEngine::SceneManagement::Scene, ZizavEngine::SceneManagement::LoadSceneMode)
{
    ArrangeSlots();
}

SlotEntry* SlotPanel::EntryAt(std::int32_t index)
{
    // Bounded by the array itself, which may be shorter than kSlotCount. The getters report a
    // missing or destroyed element as not shown and not active.
    if (slots == nullptr || index < 0 || index >= slots->Length())
        return nullptr;
    SlotEntry* entry = (*slots)[index];
    return IsAlive(entry) ? entry : nullptr;
}

bool SlotPanel::IsHeld(std::int32_t index)
{
    // An index outside the range counts as not held, so SetSlotState goes on to EntryAt, which
    // does the final bounds check.
    return held != nullptr && ValidSlot(index) && (*held)[index];
}

SlotState* SlotPanel::GetSavedState(std::int32_t index)
{
    // Hands out the stored object itself, so writing to it changes what a release will apply. It
    // exists for slots that are not held too, with the values from Awake or the last hold.
    return savedStates != nullptr && ValidSlot(index) ? (*savedStates)[index] : nullptr;
}

bool SlotPanel::GetSlotShown(std::int32_t index)
{
    // A held slot answers with the state it will take on release, not the one on screen. The
    // binder needs this to change one flag without losing a request made for the other during the
    // hold.
    if (IsHeld(index))
        return (*savedStates)[index]->get_Shown();
    SlotEntry* entry = EntryAt(index);
    return entry != nullptr && entry->get_Shown();
}

bool SlotPanel::GetSlotActive(std::int32_t index)
{
    if (IsHeld(index))
        return (*savedStates)[index]->get_Active();
    SlotEntry* entry = EntryAt(index);
    return entry != nullptr && entry->get_Active();
}

void SlotPanel::SetSlotState(std::int32_t index, bool shown, bool active)
{
    if (IsHeld(index))
    {
        (*savedStates)[index]->set_Shown(shown);
        (*savedStates)[index]->set_Active(active);
        return;
    }
    // An index without a living element is ignored silently.
    if (SlotEntry* entry = EntryAt(index))
        entry->Apply(shown, active);
}

// Forces a state onto the element and freezes it there. With keepCurrent the release brings back
// what was there before: a shown, active slot held with false, false is tucked and inactive, then
// returns to shown and active. Without it the release applies the forced state again. Requests
// made in between replace either one. Holds do not nest: a second one is ignored and a single
// release ends the first.
void SlotPanel::HoldSlotState(std::int32_t index, bool shown, bool active, bool keepCurrent)
{
    if (!ValidSlot(index) || held == nullptr || IsHeld(index))
        return;
    SlotState* saved = (*savedStates)[index];
    // Read before the forced state is applied, since the getters would otherwise return the forced
    // values.
    const bool savedShown = keepCurrent ? GetSlotShown(index) : shown;
    const bool savedActive = keepCurrent ? GetSlotActive(index) : active;
    saved->set_Shown(savedShown);
    saved->set_Active(savedActive);
    // Applied while the slot still counts as not held. Were the flag set first, this call would
    // overwrite the saved state and leave the element unchanged.
    SetSlotState(index, shown, active);
    (*held)[index] = true;
}

void SlotPanel::ReleaseSlotState(std::int32_t index)
{
    if (!IsHeld(index))
        return;
    (*held)[index] = false;
    // The flag is cleared first so that this call reaches the element instead of writing the saved
    // state onto itself.
    SetSlotState(index, (*savedStates)[index]->get_Shown(), (*savedStates)[index]->get_Active());
}

void SlotPanel::ArrangeSlots()
{
    if (ZizavEngine::Camera* camera = get_taggedCamera())
    {
        ZizavEngine::Transform* view = camera->get_transform();
        // The orthographic size is half the view's height, so this is the middle of the top edge:
        // a camera at y 2 with size 5 gives y 7. The next step adds one unit along z to keep the
        // strip off the camera's own depth. Without a camera the strip stays where it was.
        ZizavEngine::Vector3 at = Plus(view->get_position(), ZizavEngine::Vector3 {0.0f, 1.0f, 0.0f}, camera->get_orthographicSize());
        get_transform()->set_position(Plus(at, ZizavEngine::Vector3 {0.0f, 0.0f, 1.0f}, 1.0f));
    }
    if (IsAlive(leftGroup))
    {
        // sum is the right edge of the elements placed so far. Two elements with left extent 1 and
        // right extent 2 land at x 1 and 4, and sum ends at 6.
        float sum = 0.0f;
        for (std::int32_t i = 0; i < leftGroup->get_childCount(); ++i)
        {
            ZizavEngine::Transform* child = leftGroup->GetChild(i);
            SlotEntry* entry = GetComponentOf<SlotEntry>(child->get_gameObject());
            // Inactive elements take no room and their neighbours close up. Tucked ones keep their
            // place, because tucking changes y alone.
            if (!child->get_gameObject()->get_activeInHierarchy() || !IsAlive(entry))
                continue;
            sum += entry->get_LeftExtent();
            entry->SetLocalX(sum);
            sum += entry->get_RightExtent();
        }
    }
    if (IsAlive(rightGroup))
    {
        float sum = 0.0f;
        // Runs from the last child back, so that the last one sits at the group's origin side and
        // the others extend left. With left extent 1 and right extent 2 they land at x -2 and -5.
        for (std::int32_t i = rightGroup->get_childCount() - 1; i >= 0; --i)
        {
            ZizavEngine::Transform* child = rightGroup->GetChild(i);
            SlotEntry* entry = GetComponentOf<SlotEntry>(child->get_gameObject());
            if (!child->get_gameObject()->get_activeInHierarchy() || !IsAlive(entry))
                continue;
            sum -= entry->get_RightExtent();
            entry->SetLocalX(sum);
            sum -= entry->get_LeftExtent();
        }
    }
}

// ---- One element.

void SlotEntry::Apply(bool shownValue, bool activeValue)
{
    // Both flags are stored before the messages go out, so a receiver that asks for them gets the
    // new values.
    active = activeValue;
    shown = shownValue;
    ZizavEngine::Transform* transform = get_transform();
    const ZizavEngine::Vector3 local = transform->get_localPosition();
    // Tucking lifts the element 3 units. Its x is kept because ArrangeSlots owns it.
    transform->set_localPosition(ZizavEngine::Vector3 {local.x, shownValue ? 0.0f : 3.0f, 0.0f});
    if (IsAlive(target))
        target->SetActive(activeValue);
    if (ZizavEngine::Collider* collider = get_collider(); IsAlive(collider))
        collider->set_enabled(activeValue);
    // No receiver is required.
    constexpr std::int32_t kDontRequireReceiver = 1;
    // One message per flag goes out on each call, even when the flag has not changed, so receivers
    // must cope with repeats.
    get_gameObject()->SendMessage(System::String::New(shownValue ? Manifest::SlotPanel::kShownMessage : Manifest::SlotPanel::kTuckedMessage), get_gameObject(),
        kDontRequireReceiver);
    get_gameObject()->SendMessage(System::String::New(activeValue ? Manifest::SlotPanel::kActiveMessage : Manifest::SlotPanel::kInactiveMessage), get_gameObject(),
        kDontRequireReceiver);
}

void SlotEntry::SetLocalX(float x)
{
    ZizavEngine::Transform* transform = get_transform();
    const ZizavEngine::Vector3 local = transform->get_localPosition();
    // Keeps y, so that packing the strip does not bring a tucked element back into view.
    transform->set_localPosition(ZizavEngine::Vector3 {x, local.y, local.z});
}

void SlotEntry::OnDrawGizmos()
{
    ZizavEngine::Gizmos::set_color(ZizavEngine::Color {1.0f, 1.0f, 1.0f, 1.0f});
    ZizavEngine::Transform* transform = get_transform();
    // The pivot need not be the middle: with left extent 1 and right extent 3 the box is 4 wide
    // and its centre lies 1 to the right of the pivot.
    const ZizavEngine::Vector3 center = Plus(transform->get_position(), ZizavEngine::Vector3 {1.0f, 0.0f, 0.0f}, 0.5f * (rightExtent - leftExtent));
    ZizavEngine::Gizmos::DrawWireCube(center, ZizavEngine::Vector3 {leftExtent + rightExtent, 2.0f, 0.0f});
}

// ---- The binder.

void SlotStateBinder::Start()
{
    // Handlers are attached before the channels are registered, so a change raised by the
    // registration itself would still reach the panel.
    if (shownChannel != nullptr)
        shownChannel->add_Changed(ConditionChannel::Changed::Bind<&SlotStateBinder::OnShownChanged>(this));
    if (activeChannel != nullptr)
        activeChannel->add_Changed(ConditionChannel::Changed::Bind<&SlotStateBinder::OnActiveChanged>(this));
    ConditionRegistry* registry = GenericSingleton<ConditionRegistry>::GetInstance();
    SlotPanel* panel = SlotPanel::get_Instance();
    if (registry == nullptr)
        return;
    // The slot's present state is handed over as the channel's value, or false when there is no
    // panel.
    registry->Register(shownChannel, panel != nullptr && panel->GetSlotShown(slotIndex));
    registry->Register(activeChannel, panel != nullptr && panel->GetSlotActive(slotIndex));
}

void SlotStateBinder::OnDestroy()
{
    // Checked first so that tearing a scene down does not create a registry just to unregister
    // from it.
    if (!GenericSingleton<ConditionRegistry>::IsInstantiated())
        return;
    ConditionRegistry* registry = GenericSingleton<ConditionRegistry>::GetStoredInstance();
    registry->Unregister(shownChannel);
    registry->Unregister(activeChannel);
}

void SlotStateBinder::OnShownChanged(bool value)
{
    // SetSlotState takes both flags, so the other one is read back unchanged. If the slot is
    // active and this channel turns false, the request is false, true.
    if (SlotPanel* panel = SlotPanel::get_Instance())
        panel->SetSlotState(slotIndex, value, panel->GetSlotActive(slotIndex));
}

void SlotStateBinder::OnActiveChanged(bool value)
{
    if (SlotPanel* panel = SlotPanel::get_Instance())
        panel->SetSlotState(slotIndex, panel->GetSlotShown(slotIndex), value);
}

void SlotStateBinder::Remember(ConditionChannel* channel, bool state)
{
    // Goes to the registry and leaves the panel alone, so the slot does not change through this
    // call.
    if (ConditionRegistry* registry = GenericSingleton<ConditionRegistry>::GetInstance())
        registry->SetRemembered(channel, state);
}

void SlotStateBinder::MarkShownOff()
{
    Remember(shownChannel, false);
}

void SlotStateBinder::MarkShownOn()
{
    Remember(shownChannel, true);
}

void SlotStateBinder::MarkActiveOn()
{
    Remember(activeChannel, true);
}

void SlotStateBinder::MarkActiveOff()
{
    Remember(activeChannel, false);
}
}
