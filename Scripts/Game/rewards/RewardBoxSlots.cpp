/*
 * Keeps reward boxes in a row of slots while their unlock time runs, then hands them over to be
 * opened. What a slot holds is saved as a short text in GameProgress under a key built from its
 * index, so static methods can add or count boxes without a slot object. A box goes from locked to
 * unlocking to ready, and opening it empties the slot; its timer runs in ServerClock under the
 * same key. One further key names the slot being unlocked, which holds the row to one running
 * unlock. Taps ask for a dialog on the bar, and its confirmation comes back to the slot with the
 * price it showed.
 */
#include "Scripts/Game/notify/NotificationScheduler.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Game/notify/NotificationService.h"
#include "Scripts/Game/rewards/RewardBoxSlots.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Content/Manifest/services/Rewards.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/rewards/RewardBoxPickup.h"
#include "Scripts/Game/rewards/RewardBoxTable.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/text/Localization.h"

namespace Cobblecart
{
namespace Texts = Manifest::Rewards;

namespace
{

// Depth first: a child's own name is tested before its descendants, and the first match wins. The
// root itself is never tested.
ZizavEngine::Transform* SlotFindChild(ZizavEngine::Transform* root, const char* name)
{
    if (!IsAlive(root))
        return nullptr;
    for (std::int32_t i = 0; i < root->get_childCount(); ++i)
    {
        ZizavEngine::Transform* child = root->GetChild(i);
        System::String* childName = child->get_name();
        if (childName != nullptr && childName->ToUtf8() == name)
            return child;
        if (ZizavEngine::Transform* found = SlotFindChild(child, name))
            return found;
    }
    return nullptr;
}

ZizavEngine::GameObject* SlotChildObject(ZizavEngine::Transform* root, const char* name)
{
    ZizavEngine::Transform* found = SlotFindChild(root, name);
    return found != nullptr ? found->get_gameObject() : nullptr;
}

void SlotSetActive(ZizavEngine::GameObject* object, bool active)
{
    if (IsAlive(object))
        object->SetActive(active);
}

void SlotSetText(ZizavEngine::TextMesh* mesh, const std::string& text)
{
    if (IsAlive(mesh))
        mesh->set_text(System::String::New(text.c_str()));
}

void SlotSetTexts(plat::do2rur::Array<ZizavEngine::TextMesh*>* meshes, const std::string& text)
{
    for (std::int32_t i = 0; meshes != nullptr && i < meshes->Length(); ++i)
        SlotSetText((*meshes)[i], text);
}

// The text meshes of the object and all its children, hidden ones too.
plat::do2rur::Array<ZizavEngine::TextMesh*>* SlotMeshesUnder(ZizavEngine::GameObject* object)
{
    // The result is an empty array, never null, when the object is gone or has no texts;
    // RefreshTexts relies on this when it reads the length unchecked.
    plat::do2rur::Array<ZizavEngine::Component*>* found =
        IsAlive(object) ? object->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), true) : nullptr;
    const std::int32_t count = found != nullptr ? found->Length() : 0;
    auto* meshes = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*meshes)[i] = plat::do2rur::As<ZizavEngine::TextMesh>((*found)[i]);
    return meshes;
}

System::String* SlotFirstText(plat::do2rur::Array<ZizavEngine::TextMesh*>* meshes)
{
    return meshes != nullptr && meshes->Length() > 0 && IsAlive((*meshes)[0]) ? (*meshes)[0]->get_text() : nullptr;
}

ServerClock* SlotClock()
{
    return GenericSingleton<ServerClock>::GetInstance();
}

// Falls back to the key itself when the localization, the entry or its text is missing, so the
// caller has something to show.
std::string SlotLocalized(const char* key)
{
    if (Localization* localization = GenericSingleton<Localization>::GetInstance())
        if (TextEntry* entry = localization->GetEntry(System::String::New(key)); entry != nullptr && entry->text != nullptr)
            return entry->text->ToUtf8();
    return key;
}

void SlotPlayPurchase()
{
    // The purchase sound belongs to the sound library of a level; the menus have none to play.
}
}

// These words are also what is written to the save. Changing one would make Load miss older
// entries, read them as empty and delete them. Their order must follow the state constants, which
// index the array.
const char* RewardSlotStateName(std::int32_t state)
{
    static const char* const names[] = {"Empty", "Locked", "Unlocking", "Ready"};
    return state >= 0 && state <= kSlotReady ? names[state] : "Empty";
}

// ---- One slot.

void RewardBoxSlot::Ctor()
{
    // No box; SetState returns to the same value whenever the slot becomes empty.
    boxType = -1;
}

// Runs once, from Init or SetState, whichever comes first. A missing child leaves its field null
// or its text array empty, and the code that updates the display skips it.
void RewardBoxSlot::LookUpChildren()
{
    if (initialised)
        return;
    initialised = true;
    ZizavEngine::Transform* root = IsAlive(occupiedRoot) ? occupiedRoot->get_transform() : get_transform();
    unlockingPanel = SlotChildObject(root, Texts::kSlotUnlockingPanel);
    waitingPanel = SlotChildObject(root, Texts::kSlotWaitingPanel);
    boxHolder = SlotFindChild(root, Texts::kSlotBoxHolder);
    lockedMarker = GetComponentOf<ZizavEngine::Renderer>(SlotChildObject(root, Texts::kSlotLockedMarker));
    unlockingMarker = GetComponentOf<ZizavEngine::Renderer>(SlotChildObject(root, Texts::kSlotUnlockingMarker));
    timeTexts = SlotMeshesUnder(SlotChildObject(root, Texts::kSlotTimeText));
    costTexts = SlotMeshesUnder(SlotChildObject(root, Texts::kSlotCostText));
    statusText = GetComponentOf<ZizavEngine::TextMesh>(SlotChildObject(root, Texts::kSlotStatusText));
    // The bar is taken from the slot's parent, so the slot must already be parented when this
    // first runs. Start does that before Init; later, the lookup would not be repeated.
    if (ZizavEngine::Transform* parent = get_transform()->get_parent())
        bar = GetComponentOf<RewardBoxSlotBar>(parent->get_gameObject());
}

// With newBox the given type is saved and shown as locked. Otherwise the type is only a starting
// value, which Load replaces with the saved one.
void RewardBoxSlot::Init(bool newBox, std::int32_t index, std::int32_t type)
{
    LookUpChildren();
    boxType = type;
    slotIndex = index;
    saveKey = System::String::New(RewardBoxSlotBar::SlotKey(index).c_str());
    timerKnown = false;
    if (!newBox)
    {
        Load();
        return;
    }
    RewardBoxSlotBar::SaveNewBox(index, type);
    SetState(kSlotLocked);
}

// Writes two fields, the state word and the type name. Since the text is replaced whole, this also
// drops the new-box marker that SaveNewBox adds as a third field.
void RewardBoxSlot::SaveState(std::int32_t value)
{
    GameProgress::SetString(saveKey->ToUtf8(), std::string(RewardSlotStateName(value)) + "," + RewardBoxTypeName(boxType));
}

void RewardBoxSlot::Load()
{
    const std::string saved = GameProgress::GetString(saveKey->ToUtf8(), std::string());
    std::vector<std::string> parts;
    // Splits at the commas: a state, a type and the marker give three parts. A missing key gives a
    // single empty part, so the block below is skipped and the state stays as it was.
    for (std::size_t start = 0;;)
    {
        const std::size_t comma = saved.find(',', start);
        parts.push_back(saved.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (parts.size() >= 2)
    {
        // The type must be read before SaveState below, which writes it back from the member.
        boxType = ParseRewardBoxType(parts[1]);
        // A word that matches no state leaves the slot empty.
        std::int32_t loaded = kSlotEmpty;
        for (std::int32_t s = kSlotEmpty; s <= kSlotReady; ++s)
            if (parts[0] == RewardSlotStateName(s))
                loaded = s;
        if (parts.size() >= 3 && parts[2] == Texts::kNewBoxMarker)
        {
            // The box arrives once: the marker goes with the first showing.
            ++arrivals;
            SaveState(loaded);
        }
        // A type that cannot be parsed empties the slot, whatever state was saved with it.
        SetState(boxType == -1 ? kSlotEmpty : loaded);
        if (state == kSlotEmpty)
        {
            // Occupancy is judged by the key's presence alone, so the key has to go for the slot
            // to count as free again.
            GameProgress::DeleteKey(saveKey->ToUtf8());
            return;
        }
    }
    // Timers can arrive after the slot has loaded. Until then the slot shows its saved state and
    // waits for the event; the flag prevents a second subscription and tells OnDestroy that there
    // is one to remove.
    ServerClock* clock = SlotClock();
    if (clock != nullptr && clock->IsLoaded())
        ResumeTimer();
    else if (!waitingForTimers)
    {
        waitingForTimers = true;
        TypedEvent<TimersLoadedEvent>::AddListener(this, &RewardBoxSlot::OnTimersLoadedThunk);
    }
}

void RewardBoxSlot::OnTimersLoadedThunk(System::Object* target, const TimersLoadedEvent&)
{
    if (auto* slot = plat::do2rur::As<RewardBoxSlot>(target))
        slot->ResumeTimer();
}

void RewardBoxSlot::OnTimerThunk(System::Object* target, std::int32_t)
{
    if (auto* slot = plat::do2rur::As<RewardBoxSlot>(target))
        slot->OnUnlockFinished();
}

// Attaches the slot to a timer that already exists under its key. Reached from Load, from the
// timers-loaded event, and from StartUnlock when the timer turns out to be there already.
void RewardBoxSlot::ResumeTimer()
{
    if (waitingForTimers)
    {
        waitingForTimers = false;
        TypedEvent<TimersLoadedEvent>::RemoveListener(this, &RewardBoxSlot::OnTimersLoadedThunk);
    }
    ServerClock* clock = SlotClock();
    timerKnown = clock != nullptr && saveKey != nullptr && clock->HasTimer(saveKey);
    // Without a timer the loaded state stands. With one, the timer wins: the slot is saved and
    // shown as unlocking even if the save said otherwise.
    if (!timerKnown)
        return;
    clock->AddTimerListener(saveKey, this, &RewardBoxSlot::OnTimerThunk);
    SaveState(kSlotUnlocking);
    SetState(kSlotUnlocking);
}

// Changes the member and everything drawn from it, but does not save; callers write or delete the
// key themselves. The children are looked up first because every step below uses them.
void RewardBoxSlot::SetState(std::int32_t value)
{
    LookUpChildren();
    state = value;
    if (state == kSlotEmpty)
        boxType = -1;
    SlotSetActive(occupiedRoot, state != kSlotEmpty);
    SlotSetActive(emptyVisual, state == kSlotEmpty);
    SlotSetActive(readyVisual, state == kSlotReady);
    SlotSetActive(unlockingPanel, state == kSlotUnlocking);
    // The waiting panel goes by a wider rule than the unlocking one: it is hidden only in the
    // ready state.
    SlotSetActive(waitingPanel, state != kSlotReady);
    if (IsAlive(lockedMarker))
        lockedMarker->set_enabled(state == kSlotLocked);
    if (IsAlive(unlockingMarker))
        unlockingMarker->set_enabled(state == kSlotUnlocking);
    if (IsAlive(boxHolder))
    {
        // Locked and ready boxes are drawn at 1.2 times the size on the holder's origin; while
        // unlocking, the box has normal size and is raised by 0.1.
        const bool big = state == kSlotLocked || state == kSlotReady;
        const float scale = big ? 1.2f : 1.0f;
        boxHolder->set_localScale(ZizavEngine::Vector3 {scale, scale, scale});
        boxHolder->set_localPosition(ZizavEngine::Vector3 {0.0f, big ? 0.0f : 0.1f, 0.0f});
        // The model is placed only into an empty holder, so going from locked to unlocking to
        // ready does not stack copies. Emptying the slot destroys it, which lets the next box
        // bring its own.
        if (boxType >= 0 && boxHolder->get_childCount() == 0 && state != kSlotEmpty)
        {
            if (ZizavEngine::GameObject* model = RewardBoxSlotBar::GetBoxModel(boxType))
                RewardBoxPrefabs::Place(model, boxHolder, ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}, ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f}, ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
        }
        else if (state == kSlotEmpty)
            for (std::int32_t i = boxHolder->get_childCount() - 1; i >= 0; --i)
                ZizavEngine::Object::Destroy(boxHolder->GetChild(i)->get_gameObject());
    }
    SlotSetText(statusText, state == kSlotUnlocking && statusTextKey != nullptr ? SlotLocalized(statusTextKey->ToUtf8().c_str()) : std::string());
    if (IsAlive(statusText) && state == kSlotUnlocking)
        Localization::FormatTextMesh(statusText, Localization::IsAsianLanguage() ? 4 : 8, false);
    // Comes last because the time and the price depend on the state and box type set above.
    RefreshTexts();
}

// A running timer gives the real remainder, held at 0 once it is past its end. A locked box
// reports its full unlock time, so its texts and dialog show the whole wait and price. Otherwise
// the answer is 0.
float RewardBoxSlot::SecondsLeft()
{
    ServerClock* clock = SlotClock();
    if (saveKey != nullptr && saveKey->ToUtf8().size() > 0 && clock != nullptr && clock->HasTimer(saveKey))
        return std::clamp(clock->GetTimerSecondsLeft(saveKey), 0.0f, FLT_MAX);
    if (state == kSlotLocked)
        return static_cast<float>(RewardBoxSlotBar::GetUnlockSeconds(boxType));
    return 0.0f;
}

// Shows at most two units and leaves out a zero one: 7260 gives 2 hours 1 minute, 7205 gives 2
// hours alone, 90 gives 1 minute 30 seconds, 120 gives 2 minutes. From one hour up the seconds are
// dropped; 0 shows as 0 seconds.
std::string RewardBoxSlot::FormatTime(std::int32_t seconds)
{
    const std::int32_t h = seconds / 3600;
    const std::int32_t m = (seconds % 3600) / 60;
    const std::int32_t s = seconds % 60;
    if (h > 0 && m > 0)
        return RewardFormat(Texts::kTimeHoursMinutes, std::to_string(h), std::to_string(m));
    if (h > 0)
        return RewardFormat(Texts::kTimeHours, std::to_string(h));
    if (m < 1)
        return RewardFormat(Texts::kTimeSeconds, std::to_string(s));
    if (s < 1)
        return RewardFormat(Texts::kTimeMinutes, std::to_string(m));
    return RewardFormat(Texts::kTimeMinutesSeconds, std::to_string(m), std::to_string(s));
}

void RewardBoxSlot::RefreshTexts()
{
    const float left = SecondsLeft();
    SlotSetTexts(timeTexts, FormatTime(static_cast<std::int32_t>(left)));
    // Update compares against this moment, so the texts are rebuilt about once a second and not
    // every frame. A state change refreshes them at once and restarts the second.
    nextRefresh = ZizavEngine::Time::get_realtimeSinceStartup() + 1.0f;
    // Priced from the time still left, so the shown cost falls while the timer runs.
    SlotSetTexts(costTexts, RewardFormat(Texts::kCostFormat, std::to_string(RewardBoxSlotBar::GetOpenNowCost(boxType, left))));
    // The new texts drawn in the current language's font.
    Localization* localization = GenericSingleton<Localization>::GetInstance();
    ZizavEngine::Font* font = IsAlive(localization) ? localization->get_CurrentFont() : nullptr;
    plat::do2rur::Array<ZizavEngine::TextMesh*>* panel = SlotMeshesUnder(unlockingPanel);
    for (std::int32_t i = 0; IsAlive(font) && i < panel->Length(); ++i)
        Localization::FormatTextMesh((*panel)[i], font);
}

System::String* RewardBoxSlot::get_TimeText()
{
    return SlotFirstText(timeTexts);
}

System::String* RewardBoxSlot::get_CostText()
{
    return SlotFirstText(costTexts);
}

void RewardBoxSlot::Update()
{
    if (ZizavEngine::Time::get_realtimeSinceStartup() >= nextRefresh)
        RefreshTexts();
}

// Both registrations name this slot as their target and must not outlive it. Only the listener is
// taken off the timer; the timer stays in the clock, and the unlock goes on without the slot
// object.
void RewardBoxSlot::OnDestroy()
{
    if (waitingForTimers)
        TypedEvent<TimersLoadedEvent>::RemoveListener(this, &RewardBoxSlot::OnTimersLoadedThunk);
    ServerClock* clock = GenericSingleton<ServerClock>::GetInstance();
    if (clock != nullptr && saveKey != nullptr && clock->HasTimer(saveKey))
        clock->RemoveTimerListener(saveKey, this, &RewardBoxSlot::OnTimerThunk);
}

void RewardBoxSlot::OnTap()
{
    ServerClock* clock = SlotClock();
    // Without a synced clock a tap does nothing, not even for a ready box.
    if (clock == nullptr || !clock->IsSynced())
        return;
    ZizavEngine::Debug::LogWarning(System::String::New((std::string("Reward slot ") + std::to_string(slotIndex) + " tapped: " + RewardSlotStateName(state)).c_str()));
    switch (state)
    {
    case kSlotReady:
        OpenBox();
        // The same kind and slot index were given when the notification was scheduled, which is
        // how this slot's own one is found.
        if (NotificationService* service = GenericSingleton<NotificationService>::GetInstance(); IsAlive(service))
            service->CancelNotification(Texts::kNotificationKind, slotIndex);
        break;
    case kSlotUnlocking:
        // Dialog modes: 0 pays to finish this slot's running unlock, 1 pays to open a locked box
        // while another slot is unlocking, 2 starts this box's timer for free.
        ShowBoxDialog(0);
        break;
    case kSlotLocked:
        ShowBoxDialog(RewardBoxSlotBar::IsUnlockRunning() ? 1 : 2);
        break;
    default:
        break;
    }
}

void RewardBoxSlot::ShowBoxDialog(std::int32_t mode)
{
    auto* callback = plat::do2rur::New<RewardSlotDialogCallback>();
    // Cleared for each dialog, so a box that then unlocks by waiting is logged with a cost of 0.
    paidCost = 0;
    const float left = SecondsLeft();
    callback->mode = mode;
    // The price is fixed here and carried by the callback. Confirming charges the amount the
    // dialog showed, even if the timer has moved on meanwhile.
    callback->cost = RewardBoxSlotBar::GetOpenNowCost(boxType, left);
    callback->slot = this;
    callback->boxType = boxType;
    if (IsAlive(bar))
        bar->ShowBoxDialog(boxType, callback->cost, left, callback, mode);
}

void RewardSlotDialogCallback::Confirm()
{
    if (auto* target = plat::do2rur::As<RewardBoxSlot>(slot))
        target->ConfirmDialog(mode, cost);
}

void RewardBoxSlot::ConfirmDialog(std::int32_t mode, std::int32_t cost)
{
    // Starting the timer costs nothing; both other modes go on to the payment.
    if (mode == 2)
    {
        StartUnlock();
        return;
    }
    // A refused payment ends here, with the box, its timer and its save untouched.
    if (!GameProgress::AddClampedToCounter(cost))
        return;
    // Set before the next calls, since OnUnlockFinished logs it and OpenBox passes it on.
    paidCost = cost;
    SlotPlayPurchase();
    // Has to precede OpenBox, which deletes the save key and resets boxType to -1; the other way
    // round, the unlock would be logged for no box.
    OnUnlockFinished();
    OpenBox();
}

void RewardBoxSlot::StartUnlock()
{
    // 1 means a timer already exists under this slot's key, so the slot joins it. -1 means another
    // unlock is running and nothing changes. 0 means the unlock was started and the save already
    // written, so only the display is left to do.
    const std::int32_t result = RewardBoxSlotBar::StartUnlockTimer(slotIndex, boxType, this, &RewardBoxSlot::OnTimerThunk);
    if (result == 1)
    {
        ResumeTimer();
        return;
    }
    if (result != 0)
        return;
    SetState(kSlotUnlocking);
    ServerClock* clock = SlotClock();
    // The notification is due at the current game time plus the seconds left: a box with two hours
    // to go is announced 7200 seconds from now.
    const std::int64_t now = clock != nullptr ? clock->GetGameTime() : 0;
    if (NotificationService* service = GenericSingleton<NotificationService>::GetInstance(); IsAlive(service))
        service->ScheduleIfEnabled(System::String::New(SlotLocalized(Texts::kNotificationTitleKey).c_str()), System::String::New(SlotLocalized(Texts::kNotificationBodyKey).c_str()),
            NotificationTime::FromWallSeconds(static_cast<double>(now + static_cast<std::int64_t>(SecondsLeft()))), Texts::kNotificationKind, slotIndex);
}

// Reached when the timer runs out and when the player pays to skip the wait.
void RewardBoxSlot::OnUnlockFinished()
{
    // A slot whose key is gone holds no box any more, so it must not be turned ready.
    if (saveKey != nullptr && GameProgress::HasKey(saveKey->ToUtf8()))
    {
        SaveState(kSlotReady);
        SetState(kSlotReady);
    }
    // Compared first because a paid opening of a locked box can happen while another slot is
    // unlocking; that slot's claim has to survive.
    if (GameProgress::GetString(Texts::kUnlockingSlotKey, std::string()) == (saveKey != nullptr ? saveKey->ToUtf8() : std::string()))
        GameProgress::DeleteKey(Texts::kUnlockingSlotKey);
    if (IsAlive(bar))
        RewardBoxSlotBar::LogBoxUnlocked(boxType, paidCost, Texts::kSourceSlot);
}

void RewardBoxSlot::OpenBox()
{
    ServerClock* clock = SlotClock();
    // A box opened early still has its timer. Left in place under this key, it would be picked up
    // by ResumeTimer for the next box in the slot.
    if (clock != nullptr && clock->HasTimer(saveKey))
        clock->RemoveTimer(saveKey);
    GameProgress::DeleteKey(saveKey->ToUtf8());
    ZizavEngine::Camera* camera = get_mainCamera();
    // The type is read before SetState clears it.
    RewardBoxPickup::OpenScreen(boxType, 1, IsAlive(camera) ? camera->get_gameObject() : get_gameObject(), nullptr, nullptr, std::to_string(paidCost), Texts::kSourceSlot, 2);
    SetState(kSlotEmpty);
    // The key was deleted above, so this count already sees the slot as free.
    if (IsAlive(bar))
        bar->UpdateFullIndicator(RewardBoxSlotBar::AreAllSlotsOccupied());
}

// ---- The bar.

void RewardBoxSlotBar::Ctor()
{
    // With these values Start centres the row on the bar at x = -3.3, -1.1, 1.1 and 3.3.
    slotCount = 4;
    slotSpacing = 2.2f;
}

bool RewardBoxSlotBar::IsAliveBar()
{
    return IsAlive(s_Live);
}

void RewardBoxSlotBar::Start()
{
    s_Live = this;
    // A bar of a menu scene takes the data set's slot that waits under the persistent flow.
    if (!IsAlive(slotPrefab))
        if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance())
            if (ZizavEngine::Transform* holder = flow->get_transform()->Find(System::String::New(Texts::kPrefabHolder)))
                if (ZizavEngine::Transform* piece = holder->Find(System::String::New(Texts::kSlotPrefab)))
                    slotPrefab = piece->get_gameObject();
    slots = plat::do2rur::NewArray<RewardBoxSlot*>(std::max(0, slotCount));
    for (std::int32_t i = 0; i < slotCount; ++i)
    {
        if (!IsAlive(slotPrefab))
            break;
        auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(slotPrefab));
        if (made == nullptr)
            continue;
        // Object names count from 1, while the save keys use the index from 0.
        made->set_name(System::String::New(RewardFormat(Texts::kSlotNameFormat, std::to_string(i + 1)).c_str()));
        made->get_transform()->SetParent(get_transform(), false);
        // The row: the slots side by side, centred on the bar.
        made->get_transform()->set_localPosition(ZizavEngine::Vector3 {(static_cast<float>(i) - 0.5f * static_cast<float>(slotCount - 1)) * slotSpacing, 0.0f, 0.0f});
        made->SetActive(true);
        if (RewardBoxSlot* slot = GetComponentOf<RewardBoxSlot>(made))
        {
            (*slots)[i] = slot;
            // Reads whatever the save holds for this index; -1 stands in until Load finds a type.
            slot->Init(false, i, -1);
        }
    }
    // The static copy lets AddBox and AreAllSlotsOccupied work without a bar. It must be set
    // before the full indicator is updated below, which counts with it.
    s_SlotCount = slotCount;
    if (IsAlive(fullIndicator))
    {
        if (RewardBoxSlot* last = GetSlot(slotCount - 1))
            fullIndicator->get_transform()->set_position(last->get_transform()->get_position());
        UpdateFullIndicator(AreAllSlotsOccupied());
    }
    if (s_PendingBox != -1)
    {
        const std::int32_t pending = s_PendingBox;
        // Cleared before the dialog is shown, so a box that found no slot is offered once and not
        // again by the next bar.
        s_PendingBox = -1;
        openDialog = ShowFullDialog(pending, this, &RewardBoxSlotBar::OnFullConfirmThunk);
    }
}

void RewardBoxSlotBar::OnDestroy()
{
    // Another bar may have registered itself in the meantime; only the bar still on record removes
    // itself.
    if (s_Live == this)
        s_Live = nullptr;
}

// Takes the lowest free slot. Only the save is written; a slot object picks the box up when its
// Init loads that key.
void RewardBoxSlotBar::AddBox(std::int32_t type)
{
    std::int32_t free = -1;
    for (std::int32_t i = 0; i < s_SlotCount && free < 0; ++i)
        if (!IsSlotOccupied(i))
            free = i;
    if (free < 0)
    {
        // With every slot taken, the box is remembered for the next bar's Start, which offers it
        // for payment. There is room for one such box, and it is not counted as received.
        s_PendingBox = type;
        return;
    }
    SaveNewBox(free, type);
    // Counted in the save whether or not analytics is on, so the reported number stays continuous.
    const std::int32_t received = GameProgress::GetInt(Texts::kReceivedCountKey, 0) + 1;
    GameProgress::SetInt(Texts::kReceivedCountKey, received);
    if (AnalyticsReporter* reporter = GameConfig::get_AnalyticsEnabled() ? AnalyticsReporter::GetEnabled() : nullptr)
    {
        AnalyticsParameters* values = AnalyticsParameters::Make();
        values->Set("boxType", RewardBoxTypeName(type));
        values->Set("received", std::to_string(received));
        reporter->LogEvent(Texts::kReceivedEvent, values);
    }
    if (RewardBoxSlotBar* live = get_Live())
        live->UpdateFullIndicator(AreAllSlotsOccupied());
}

bool RewardBoxSlotBar::IsDialogOpen()
{
    return IsAlive(openDialog);
}

std::string RewardBoxSlotBar::SlotKey(std::int32_t index)
{
    return RewardFormat(Texts::kSlotKeyFormat, std::to_string(index));
}

// Any value under the key counts as a box, which is why emptied slots delete their key and never
// store the empty state.
bool RewardBoxSlotBar::IsSlotOccupied(std::int32_t index)
{
    return GameProgress::HasKey(SlotKey(index));
}

bool RewardBoxSlotBar::AreAllSlotsOccupied()
{
    for (std::int32_t i = 0; i < s_SlotCount; ++i)
        if (!IsSlotOccupied(i))
            return false;
    return true;
}

void RewardBoxSlotBar::UpdateFullIndicator(bool full)
{
    if (IsAlive(fullIndicator))
        fullIndicator->SetActive(full);
}

// StartUnlockTimer writes this key and OnUnlockFinished deletes it; between the two no other
// unlock can start.
bool RewardBoxSlotBar::IsUnlockRunning()
{
    return GameProgress::HasKey(Texts::kUnlockingSlotKey);
}

// The marker in the third field tells Load to count the arrival once; the next SaveState drops it.
void RewardBoxSlotBar::SaveNewBox(std::int32_t index, std::int32_t type)
{
    GameProgress::SetString(SlotKey(index), std::string(RewardSlotStateName(kSlotLocked)) + "," + RewardBoxTypeName(type) + "," + Texts::kNewBoxMarker);
}

// A positive value from the data table wins. Otherwise the hours go by type: type 3 gives 2 hours,
// or 7200 seconds, and a type outside 0 to 6 gets 72 hours, or 259200 seconds.
std::int32_t RewardBoxSlotBar::GetUnlockSeconds(std::int32_t type)
{
    const std::string key = Texts::kUnlockSecondsPrefix + RewardBoxTypeName(type);
    if (GameDataTable::HasValue(Texts::kSlotTable, key))
    {
        const std::int32_t value = GameDataTable::GetValueAs<std::int32_t>(Texts::kSlotTable, key);
        if (value > 0)
            return value;
    }
    static const float hours[] = {8.0f, 24.0f, 48.0f, 2.0f, 4.0f, 16.0f, 28.0f};
    const float h = type >= 0 && type < 7 ? hours[type] : 72.0f;
    return static_cast<std::int32_t>(std::floor(h * 3600.0f));
}

// The rate is charged per hour left, 15 if the table has none of at least 1. At that rate 8 hours
// cost 120, and 10 minutes come to 2.5, cut to 2. The result stays within 2 and 9999, so even no
// time left costs 2.
std::int32_t RewardBoxSlotBar::GetOpenNowCost(std::int32_t type, float secondsLeft)
{
    std::int32_t rate = GameDataTable::GetValueAs<std::int32_t>(Texts::kSlotTable, Texts::kOpenNowRatePrefix + RewardBoxTypeName(type));
    if (rate < 1)
        rate = 15;
    return static_cast<std::int32_t>(std::clamp(secondsLeft / 3600.0f * static_cast<float>(rate), 2.0f, 9999.0f));
}

ZizavEngine::GameObject* RewardBoxSlotBar::GetBoxModel(std::int32_t type)
{
    if (GenericSingleton<LevelFlowManager>::GetStoredInstance() == nullptr || type < 0)
        return nullptr;
    LevelCatalog* holder = get_sceneRef4();
    // The type indexes the model array directly, so one beyond its end gets no model.
    if (holder == nullptr || holder->rewardBoxModels == nullptr || type >= holder->rewardBoxModels->Length())
        return nullptr;
    return (*holder->rewardBoxModels)[type];
}

std::int32_t RewardBoxSlotBar::StartUnlockTimer(std::int32_t index, std::int32_t type, System::Object* target, void (*handler)(System::Object*, std::int32_t))
{
    if (IsUnlockRunning())
        return -1;
    const std::string key = SlotKey(index);
    GameProgress::SetString(key, std::string(RewardSlotStateName(kSlotUnlocking)) + "," + RewardBoxTypeName(type));
    ServerClock* clock = GenericSingleton<ServerClock>::GetInstance();
    System::String* name = System::String::New(key.c_str());
    if (clock != nullptr && clock->HasTimer(name))
        return 1;
    // The timer is given its end as a moment of game time, not as a duration.
    if (clock != nullptr)
        clock->AddTimer(name, clock->GetGameTime() + GetUnlockSeconds(type), target, handler);
    // Claims the single unlock for this slot.
    GameProgress::SetString(Texts::kUnlockingSlotKey, key);
    if (RewardBoxSlotBar* live = get_Live())
        live->UpdateFullIndicator(AreAllSlotsOccupied());
    return 0;
}

void RewardBoxSlotBar::ShowBoxDialog(std::int32_t type, std::int32_t cost, float seconds, RewardSlotDialogCallback* callback, std::int32_t mode)
{
    if (GameConfig::get_Text2IsFixedValue() || !IsAlive(boxDialogPrefab))
        return;
    // An open dialog is reused. The confirm handler is added only when one is created, as adding
    // it on each showing would confirm several times.
    if (!IsAlive(openDialog))
    {
        auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(boxDialogPrefab));
        openDialog = GetComponentOf<Dialog>(made);
        if (openDialog == nullptr)
            return;
        openDialog->add_OnConfirm(this, &RewardBoxSlotBar::OnDialogConfirmThunk);
    }
    // Replaced on each call, so confirming acts for the slot tapped last.
    dialogCallback = callback;
    openDialog->get_gameObject()->SetActive(true);
    openDialog->Open();
    // The dialog's text: the cost, the time it saves, the box.
    openDialog->SetText(System::String::New((RewardBoxTypeName(type) + ": " + std::to_string(cost) + " / " + RewardBoxSlot::FormatTime(static_cast<std::int32_t>(seconds)) + " #" + std::to_string(mode)).c_str()));
}

void RewardBoxSlotBar::OnDialogConfirmThunk(System::Object* target, Dialog*)
{
    auto* bar = plat::do2rur::As<RewardBoxSlotBar>(target);
    if (bar == nullptr || bar->dialogCallback == nullptr)
        return;
    RewardSlotDialogCallback* callback = bar->dialogCallback;
    // Taken off the bar before it runs, so a second confirmation of the same dialog finds nothing
    // to do.
    bar->dialogCallback = nullptr;
    callback->Confirm();
}

// Offers a box for which no slot was free. It never had a timer, so the price covers the full
// unlock time. Null when the flow, the prefab or its Dialog is missing.
Dialog* RewardBoxSlotBar::ShowFullDialog(std::int32_t type, System::Object* target, void (*handler)(System::Object*, Dialog*))
{
    if (GenericSingleton<LevelFlowManager>::GetStoredInstance() == nullptr)
        return nullptr;
    LevelCatalog* holder = get_sceneRef4();
    if (holder == nullptr || !IsAlive(holder->rewardFullDialogPrefab))
        return nullptr;
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(holder->rewardFullDialogPrefab));
    Dialog* dialog = GetComponentOf<Dialog>(made);
    if (dialog == nullptr)
        return nullptr;
    const std::int32_t seconds = GetUnlockSeconds(type);
    // Kept in statics because the confirm handler receives only the target and the dialog.
    s_FullDialogType = type;
    s_FullDialogCost = GetOpenNowCost(type, static_cast<float>(seconds));
    made->SetActive(true);
    dialog->Open();
    dialog->add_OnConfirm(target, handler);
    dialog->SetText(System::String::New((RewardBoxTypeName(type) + ": " + std::to_string(s_FullDialogCost) + " / " + RewardBoxSlot::FormatTime(seconds)).c_str()));
    return dialog;
}

void RewardBoxSlotBar::OnFullConfirmThunk(System::Object* target, Dialog*)
{
    if (auto* bar = plat::do2rur::As<RewardBoxSlotBar>(target))
        bar->ConfirmFullDialog(s_FullDialogType, s_FullDialogCost);
}

// The box is opened straight away without ever taking a slot, so no key or timer needs clearing. A
// refused payment opens and logs nothing.
void RewardBoxSlotBar::ConfirmFullDialog(std::int32_t type, std::int32_t cost)
{
    if (!GameProgress::AddClampedToCounter(cost))
        return;
    SlotPlayPurchase();
    ZizavEngine::Camera* camera = get_taggedCamera();
    RewardBoxPickup::OpenScreen(type, 1, IsAlive(camera) ? camera->get_gameObject() : get_gameObject(), nullptr, nullptr, std::to_string(cost), Texts::kSourceFullDialog, 2);
    LogBoxUnlocked(type, cost, Texts::kSourceFullDialog);
}

void RewardBoxSlotBar::LogBoxUnlocked(std::int32_t type, std::int32_t cost, const std::string& source)
{
    // The count is saved before analytics is checked, so it also covers unlocks made while
    // reporting is off.
    const std::int32_t unlocked = GameProgress::GetInt(Texts::kUnlockedCountKey, 0) + 1;
    GameProgress::SetInt(Texts::kUnlockedCountKey, unlocked);
    if (AnalyticsReporter* reporter = GameConfig::get_AnalyticsEnabled() ? AnalyticsReporter::GetEnabled() : nullptr)
    {
        AnalyticsParameters* values = AnalyticsParameters::Make();
        values->Set("boxType", RewardBoxTypeName(type));
        values->Set("unlocked", std::to_string(unlocked));
        values->Set("cost", std::to_string(cost));
        values->Set("source", source);
        reporter->LogEvent(Texts::kUnlockedEvent, values);
    }
}
}
