/*
 * Opens reward boxes: rolls a box's rewards, credits them to the player's progress, lays them out
 * on a stage and lets the player tap the box open. Open queues requests in the static s_Queue and
 * starts one; GrantAndPlace credits the rewards and places their frames before the intro plays, so
 * the taps and reveals that follow are display. The stage reports its end through OnStageFinished,
 * which lets a press or the escape code reach Continue. Continue destroys the stage, then either
 * opens the next waiting request or hides the screen and raises Closed.
 */
#include "Scripts/Game/rewards/RewardBoxScreen.h"

#include <algorithm>
#include <vector>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Content/Manifest/services/Rewards.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/MusicPlayer.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/counters/SavedValueLabelB.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/rewards/OfferHelpers.h"
#include "Scripts/Game/rewards/RewardBoxTable.h"
#include "Scripts/Game/rewards/RewardItemView.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/common/HierarchyUtil.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/Camera.h"

namespace Cobblecart
{
namespace Texts = Manifest::Rewards;

namespace
{
constexpr std::int32_t kEscapeCode = 27;

ZizavEngine::Quaternion RewardIdentity()
{
    return ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f};
}

// The asset holder, or null before the level flow is there.
LevelCatalog* RewardAssetHolder()
{
    if (GenericSingleton<LevelFlowManager>::GetStoredInstance() == nullptr)
        return nullptr;
    return CachedBehaviour::get_sceneRef4();
}

// Whether the pointer went down this frame over the collider, as the GUI camera sees it.
bool PressedOver(ZizavEngine::Collider* target)
{
    const PointerRecord& pointer = GetPointerInput();
    ZizavEngine::Camera* camera = GuiManager::FindTaggedComponent();
    if (!pointer.pressed || !IsAlive(target) || !target->get_enabled() || !IsAlive(camera))
        return false;
    // The record's pixels, on the screen the camera draws.
    ZizavEngine::Vector3 at = pointer.position;
    if (pointer.screenWidth > 0.0f && pointer.screenHeight > 0.0f)
    {
        // The record carries the screen size it was measured on, which may differ from the current
        // one. A press at x 480 on a record width of 960 becomes x 960 on a screen 1920 wide. A
        // record without a size is used as it is.
        at.x *= static_cast<float>(ZizavEngine::Screen::get_width()) / pointer.screenWidth;
        at.y *= static_cast<float>(ZizavEngine::Screen::get_height()) / pointer.screenHeight;
    }
    ZizavEngine::RaycastHit hit {};
    // The collider that the ray hits has to be the target itself, so another collider in front of
    // the box takes the press away from it.
    return ZizavEngine::Physics::Raycast(camera->ScreenPointToRay(at), &hit, GuiManager::kRayLength) && hit.get_collider() == target;
}

// A null array or an index out of range gives null, which PlaceReward refuses. Callers can
// therefore pass values such as category - 1 or kind - 1 without checking them first.
ZizavEngine::GameObject* RewardPrefabAt(plat::do2rur::Array<ZizavEngine::GameObject*>* prefabs, std::int32_t index)
{
    if (prefabs == nullptr || index < 0 || index >= prefabs->Length())
        return nullptr;
    return (*prefabs)[index];
}

// The copy is switched on even when the prefab is stored inactive. A caller that wants it hidden,
// as the screen's Awake and PlaceHiddenReward do, has to switch it off afterwards.
ZizavEngine::GameObject* RewardInstantiate(ZizavEngine::GameObject* prefab, ZizavEngine::Vector3 at)
{
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab, at, RewardIdentity()));
    if (made != nullptr)
        made->SetActive(true);
    return made;
}

// The slot anchors sit anywhere below the stage (under the places they settle in).
ZizavEngine::Transform* FindStageDescendant(ZizavEngine::Transform* root, const std::string& name)
{
    for (std::int32_t i = 0; i < root->get_childCount(); ++i)
    {
        ZizavEngine::Transform* child = root->GetChild(i);
        if (child->get_name()->ToUtf8() == name)
            return child;
        // Depth first: a child's whole subtree is searched before its next sibling, so of two
        // equal names the one in the earlier branch wins. The root's own name is not compared.
        if (ZizavEngine::Transform* found = FindStageDescendant(child, name))
            return found;
    }
    return nullptr;
}

// RecordOpening raises the counter under this key and ReportBoxOpened reads it back, so both have
// to build the key here.
std::string RewardOpenedKey(std::int32_t boxType)
{
    return std::string(Texts::kOpenedPrefix) + RewardBoxTypeName(boxType) + Texts::kOpenedSuffix;
}

using GameObjectList = System::Collections::Generic::List<ZizavEngine::GameObject*>;

bool ListHas(GameObjectList* list, ZizavEngine::GameObject* wanted)
{
    for (std::int32_t i = 0; i < list->Count(); ++i)
        if ((*list)[i] == wanted)
            return true;
    return false;
}

// A part of the category among those a box can grant, a new one where ten tries find it.
ZizavEngine::GameObject* PickRewardPart(LevelCatalog* holder, std::int32_t category, GameObjectList* drawnParts)
{
    auto* pool = plat::do2rur::New<GameObjectList>();
    if (holder != nullptr && holder->rewardParts != nullptr)
        for (std::int32_t p = 0; p < holder->rewardParts->Length(); ++p)
        {
            // A part without an entry in the category array counts as category 1, so a category
            // array shorter than the parts array is tolerated.
            const std::int32_t partCategory = holder->rewardPartCategories != nullptr && p < holder->rewardPartCategories->Length() ? (*holder->rewardPartCategories)[p] : 1;
            if (partCategory == category && IsAlive((*holder->rewardParts)[p]))
                pool->Add((*holder->rewardParts)[p]);
        }
    ZizavEngine::GameObject* part = nullptr;
    for (std::int32_t attempt = 0; attempt < 10 && pool->Count() > 0; ++attempt)
    {
        // The upper bound of Draw is exclusive, as the result indexes the pool directly. When ten
        // draws in a row hit parts already drawn, the last one stands: a pool of one part gives
        // that part again on the second call. Null comes back only for an empty pool.
        part = (*pool)[RewardBoxTable::Draw(0, pool->Count())];
        if (!ListHas(drawnParts, part))
            break;
    }
    return part;
}

// The opened box's analytics event, and the running totals of every box type.
void ReportBoxOpened(const RewardBoxOpenRequest* request, const std::string& boxName, std::int32_t currencyATotal,
    std::int32_t collectibleTotal, std::int32_t duplicates, const std::int32_t (&partCounts)[4])
{
    AnalyticsReporter* reporter = GameConfig::get_AnalyticsEnabled() ? AnalyticsReporter::GetEnabled() : nullptr;
    if (reporter == nullptr)
        return;
    AnalyticsParameters* values = AnalyticsParameters::Make();
    values->Set("boxType", boxName);
    values->Set("label", request != nullptr ? request->secondArgument : std::string());
    values->Set("source", request != nullptr ? request->sourceObject : std::string());
    values->Set("sourceKind", std::to_string(request != nullptr ? request->sourceKind : 0));
    values->Set("currencyA", std::to_string(currencyATotal));
    values->Set("collectibles", std::to_string(collectibleTotal));
    values->Set("parts1", std::to_string(partCounts[1]));
    values->Set("parts2", std::to_string(partCounts[2]));
    values->Set("parts3", std::to_string(partCounts[3]));
    values->Set("duplicates", std::to_string(duplicates));
    reporter->LogEvent(Texts::kOpenedEvent, values);
    AnalyticsParameters* totals = AnalyticsParameters::Make();
    static const std::int32_t readings[] = {0, 1, 2, 0, 1, 2, 2};
    static const char* const names[] = {"opened1", "opened2", "opened3", "opened4", "opened5", "opened6", "opened7"};
    std::int32_t sum = 0;
    for (std::int32_t r = 0; r < 7; ++r)
    {
        // RecordOpening has already raised the counter when something was placed, so the total
        // sent includes the box just opened.
        const std::int32_t value = GameProgress::GetInt(RewardOpenedKey(readings[r]), 0);
        sum += value;
        totals->Set(names[r], std::to_string(value));
    }
    totals->Set("openedTotal", std::to_string(sum));
    totals->Set("duplicatesTotal", std::to_string(GameProgress::GetInt(Texts::kDuplicateCountKey, 0)));
    totals->Set("partsTotal", std::to_string(GameProgress::GetInt(Texts::kPartCountKey, 0)));
    reporter->LogEvent(Texts::kOpenedTotalsEvent, totals);
}
}

// Run through a pointer into s_Queue, so the flag lands on the queued request itself and Continue
// later drops it. The count of unopened boxes of this type goes down by one and stops at 0, which
// also covers a box that was never counted as unopened.
void RewardBoxOpenRequest::MarkOpened()
{
    opened = true;
    const std::string key = RewardFormat(Texts::kUnopenedFormat, RewardBoxTypeName(boxType));
    GameProgress::SetInt(key, std::max(0, GameProgress::GetInt(key, 0) - 1));
}

// ---- The stage.

void RewardBoxStage::Ctor()
{
    slotCount = 8;
    // -1 stands for nothing placed. PlaceReward raises it with each registered frame, so after
    // three rewards it is 2.
    placedIndex = -1;
    openingSeconds = 1.0f;
}

void RewardBoxStage::Awake()
{
    // Names are numbered from 1 and stored from 0: the anchor named with 1 lands in slot 0. An
    // anchor that is not found stays null, and PlaceReward then refuses that slot.
    slotAnchors = plat::do2rur::NewArray<ZizavEngine::Transform*>(std::max(0, slotCount));
    for (std::int32_t i = 1; i <= slotCount; ++i)
        (*slotAnchors)[i - 1] = FindStageDescendant(get_transform(), RewardFormat(Texts::kStageSlotFormat, std::to_string(i)));
}

// Has to run before the rewards are placed, because it resets placedIndex, which PlaceReward then
// counts up. The collider is switched on again since OnTap turns it off when the box opens.
void RewardBoxStage::Setup(std::int32_t type)
{
    tapCount = 0;
    placedIndex = -1;
    ready = false;
    opening = false;
    boxType = type;
    if (auto* collider = get_collider())
        collider->set_enabled(true);
}

void RewardBoxStage::PlayIntro()
{
    currentAnimation = introAnimation;
    // The intro is done once it has shown a frame.
    introPending = true;
}

// Taps count from here on: OnTap ignores them until ready is set.
void RewardBoxStage::OnIntroComplete()
{
    introPending = false;
    currentAnimation = idleAnimation;
    ready = true;
}

// Each tap plays the next tap animation, and the tap after the last of them opens the box. With
// two tap animations the first two taps play them and the third opens. Without opening animations
// that tap ends the stage at once.
void RewardBoxStage::OnTap(bool ignored)
{
    if (ignored || !ready)
        return;
    const std::int32_t taps = tapAnimations != nullptr ? tapAnimations->Length() : 0;
    if (tapCount < taps)
    {
        currentAnimation = (*tapAnimations)[tapCount];
        ++tapCount;
        return;
    }
    const std::int32_t openings = openingAnimations != nullptr ? openingAnimations->Length() : 0;
    if (openings > 0)
    {
        // The opening animation is chosen by the number of rewards placed: four rewards leave
        // placedIndex at 3 and play the fourth animation. An index outside the array falls back to
        // the first.
        if (placedIndex < 0 || placedIndex >= openings)
            placedIndex = 0;
        currentAnimation = (*openingAnimations)[placedIndex];
        opening = true;
        openingLeft = openingSeconds;
        // Together with the disabled collider this keeps further presses from starting the opening
        // a second time while it runs.
        ready = false;
        if (auto* collider = get_collider())
            collider->set_enabled(false);
        InvokeReveal();
        return;
    }
    ready = false;
    if (IsAlive(finishedTarget))
        finishedTarget->OnStageFinished();
}

void RewardBoxStage::Update()
{
    if (introPending)
    {
        OnIntroComplete();
        return;
    }
    // A press on the box is its tap.
    if (ready && PressedOver(get_collider()))
        OnTap(false);
    if (!opening)
        return;
    // Unscaled time, so the opening still runs out when the time scale is 0.
    openingLeft -= ZizavEngine::Time::get_unscaledDeltaTime();
    if (openingLeft <= 0.0f)
        OnOpeningEnd();
}

// The target hears of the end before the conversions start, so the player may already go on while
// duplicates are still turning into currency.
void RewardBoxStage::OnOpeningEnd()
{
    opening = false;
    if (IsAlive(finishedTarget))
        finishedTarget->OnStageFinished();
    StartCoroutine(ConversionRevealRoutine());
}

void RewardBoxScreen::FlyGemsThunk(System::Object*, RewardItemView* view)
{
    if (!IsAlive(view))
        return;
    // The number of flying objects is held between 1 and 50, while the full amount is passed on
    // beside it: a reward of 250 sends 50 flyers, one of 0 still sends one.
    const std::int32_t count = std::clamp(view->get_RevealAmount(), 1, 50);
    CounterFlights::Fly(CounterFlights::kGems, view->get_gameObject(), count, view->get_RevealAmount());
    // Currency A flies from the revealed frame into the second value label.
    if (SavedValueLabelB* counter = SavedValueLabelB::get_Instance(); IsAlive(counter))
        counter->SpawnFlyers(view->get_gameObject(), count, 0.0f, 0.0f);
}

void RewardBoxScreen::FlyCoinsThunk(System::Object*, RewardItemView* view)
{
    if (!IsAlive(view))
        return;
    const std::int32_t count = std::clamp(view->get_RevealAmount(), 1, 50);
    CounterFlights::Fly(CounterFlights::kCoins, view->get_gameObject(), count, view->get_RevealAmount());
    // Currency B flies from the revealed frame into the coin counter.
    if (SavedValueLabelA* counter = SavedValueLabelA::get_Instance(); IsAlive(counter))
        counter->SpawnFlyers(view->get_gameObject(), count, 0.0f, 0.0f);
}

void RewardBoxStage::AddRevealView(RewardItemView* view)
{
    revealViews = Append(revealViews, revealViewCount, view);
}

// Closes the gap and keeps the order: removing B from A, B, C leaves A, C and a null, with the
// count at 2. A view that is not in the list changes nothing.
void RewardBoxStage::RemoveRevealView(RewardItemView* view)
{
    for (std::int32_t i = revealViewCount - 1; i >= 0; --i)
        if ((*revealViews)[i] == view)
        {
            for (std::int32_t j = i + 1; j < revealViewCount; ++j)
                (*revealViews)[j - 1] = (*revealViews)[j];
            (*revealViews)[--revealViewCount] = nullptr;
            return;
        }
}

void RewardBoxStage::InvokeReveal()
{
    // Each view removes itself as it starts its opening.
    plat::do2rur::Array<RewardItemView*>* waiting = plat::do2rur::NewArray<RewardItemView*>(revealViewCount);
    // Walking the live list instead would skip views, because a removal shifts the later ones down
    // under the index. The copy can hold a view destroyed in the meantime, hence the check before
    // OnReveal.
    const std::int32_t n = revealViewCount;
    for (std::int32_t i = 0; i < n; ++i)
        (*waiting)[i] = (*revealViews)[i];
    for (std::int32_t i = 0; i < n; ++i)
        if (IsAlive((*waiting)[i]))
            (*waiting)[i]->OnReveal();
}

void RewardBoxStage::ShowSlotChildren(std::int32_t slot)
{
    ZizavEngine::Transform* anchor = GetSlotAnchor(slot);
    if (!IsAlive(anchor))
        return;
    // Switches on the direct children of the anchor, which includes the currency frame that
    // PlaceHiddenReward left inactive in the same slot.
    for (std::int32_t child = anchor->get_childCount() - 1; child >= 0; --child)
        anchor->GetChild(child)->get_gameObject()->SetActive(true);
}

plat::do2rur::Iterator RewardBoxStage::ConversionRevealRoutine()
{
    // Frames without a view show their hidden currency at once; a converted view first plays
    // out its appear animation and its conversion.
    for (std::int32_t slot = 0; slot < placedValueCount; ++slot)
    {
        // Value 0 marks an ordinary reward with nothing to convert. Index and slot agree because a
        // failed placement neither adds a value nor moves the caller's slot on.
        if ((*placedValues)[slot] == 0)
            continue;
        RewardItemView* view = GetComponentOf<RewardItemView>(GetPlacedFrame(slot));
        if (IsAlive(view))
        {
            // A view revealed but not yet appearing would show its conversion first.
            while (IsAlive(view) && (view->get_AppearPending() || view->get_Busy()))
                co_yield nullptr;
            // The view can be destroyed during a wait, so it is checked again after the yields
            // before it is used.
            if (!IsAlive(view))
                continue;
            view->ShowConversion();
            // Slots are worked through one after the other, so two duplicates take at least four
            // seconds of game time before the second currency frame shows.
            float left = 2.0f;
            while (left > 0.0f)
            {
                co_yield nullptr;
                left -= GameTime::get_DeltaTime();
            }
            if (IsAlive(view) && view->get_Particles() != nullptr && IsAlive(view->get_Particles()))
                view->get_Particles()->Stop(true, 1);
        }
        ShowSlotChildren(slot);
    }
}

// Null for a slot outside the array as well as for an anchor that Awake did not find; callers
// check the result with IsAlive.
ZizavEngine::Transform* RewardBoxStage::GetSlotAnchor(std::int32_t slot)
{
    if (slotAnchors == nullptr || slot < 0 || slot >= slotAnchors->Length())
        return nullptr;
    return (*slotAnchors)[slot];
}

// Builds a frame with its text and icon under the slot's anchor. With registerView the frame also
// enters the lists that the conversion reads and counts towards the opening animation; without it
// the frame is only an object in the slot.
ZizavEngine::GameObject* RewardBoxStage::PlaceReward(std::int32_t slot, ZizavEngine::GameObject* iconPrefab, const std::string& text, std::int32_t frameIndex, std::int32_t value, bool registerView)
{
    ZizavEngine::Transform* anchor = GetSlotAnchor(slot);
    ZizavEngine::GameObject* framePrefab = RewardPrefabAt(framePrefabs, frameIndex);
    // These refusals come before anything is registered, so a null result leaves the lists
    // untouched and the caller can reuse the slot for the next reward.
    if (!IsAlive(anchor) || !IsAlive(iconPrefab) || !IsAlive(framePrefab))
        return nullptr;
    ZizavEngine::GameObject* frame = RewardInstantiate(framePrefab, anchor->get_position());
    if (frame == nullptr)
        return nullptr;
    ZizavEngine::Transform* frameTransform = frame->get_transform();
    frameTransform->SetParent(anchor, false);
    // The local position is set after the parent, as it is measured from the anchor. The scale is
    // taken from the prefab again, so the frame keeps its own size under the anchor.
    frameTransform->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f});
    frameTransform->set_localScale(framePrefab->get_transform()->get_localScale());
    RewardItemView* view = GetComponentOf<RewardItemView>(frame);
    if (registerView && IsAlive(view))
    {
        // A value other than 0 means that the reward was a duplicate and will turn into currency.
        view->set_Converted(value != 0);
        view->SetOwner(this);
        views = Append(views, viewCount, view);
    }
    if (registerView)
    {
        // Both lists grow together, even for a frame without a view, so one index serves for the
        // value, the frame and the slot.
        placedValues = AppendValue(placedValues, placedValueCount, value);
        placedFrames = Append(placedFrames, placedFrameCount, frame);
    }
    if (ZizavEngine::Transform* textChild = frameTransform->Find(System::String::New(Texts::kFrameTextChild)))
    {
        if (text.empty())
            textChild->get_gameObject()->SetActive(false);
        else if (auto* mesh = GetComponentOf<ZizavEngine::TextMesh>(textChild->get_gameObject()))
            mesh->set_text(System::String::New(text.c_str()));
    }
    ZizavEngine::GameObject* icon = RewardInstantiate(iconPrefab, frameTransform->get_position());
    if (icon != nullptr)
    {
        // The icon hangs on the view's own anchor where there is one, so it moves with that part
        // of the frame, and otherwise on the frame itself.
        ZizavEngine::Transform* iconParent = IsAlive(view) && IsAlive(view->get_IconAnchor()) ? view->get_IconAnchor() : frameTransform;
        icon->get_transform()->SetParent(iconParent, false);
        icon->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, -0.5f});
        icon->get_transform()->set_localScale(ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f});
        // Drawn over its frame, which draws over the screen it opened on.
        if (auto* plate = GetComponentOf<ZizavEngine::Renderer>(frame); IsAlive(plate))
            HierarchyUtil::SetSortingOrderRecursive(icon, plate->get_sortingOrder() + 1, true);
    }
    if (registerView)
        ++placedIndex;
    return frame;
}

// Puts a second, inactive frame into a slot that already holds a registered one. It uses frame 0
// and stays out of the lists, so it neither shifts the slot indices nor changes the opening
// animation.
void RewardBoxStage::PlaceHiddenReward(std::int32_t slot, ZizavEngine::GameObject* iconPrefab, const std::string& text)
{
    if (slot < 0 || slot >= placedFrameCount)
        return;
    if (ZizavEngine::GameObject* frame = PlaceReward(slot, iconPrefab, text, 0, 0, false))
        frame->SetActive(false);
}

// Shows the converted slots' hidden frames in one go, without the waits and the conversion
// animation of ConversionRevealRoutine.
void RewardBoxStage::RevealConversions()
{
    for (std::int32_t i = 0; i < placedValueCount; ++i)
    {
        if ((*placedValues)[i] == 0)
            continue;
        ZizavEngine::Transform* anchor = GetSlotAnchor(i);
        if (!IsAlive(anchor))
            continue;
        for (std::int32_t child = anchor->get_childCount() - 1; child >= 0; --child)
            anchor->GetChild(child)->get_gameObject()->SetActive(true);
    }
}

// ---- The screen.

RewardBoxScreen* RewardBoxScreen::get_Instance()
{
    // A destroyed screen counts as absent and is built anew from the prefab. The result is null
    // while the level flow or the prefab is not there, so callers have to allow for that.
    if (IsAlive(s_Instance))
        return s_Instance;
    LevelCatalog* holder = RewardAssetHolder();
    if (holder == nullptr || !IsAlive(holder->rewardBoxScreenPrefab))
        return nullptr;
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(holder->rewardBoxScreenPrefab, ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}, RewardIdentity()));
    s_Instance = GetComponentOf<RewardBoxScreen>(made);
    return s_Instance;
}

void RewardBoxScreen::Awake()
{
    s_Instance = this;
    if (IsAlive(stagePrefab) && !IsAlive(stageInstance))
    {
        // Built ahead of the first box and parked 1000 units up, out of the way. RewardInstantiate
        // activates it, so it is switched off again until Open needs it.
        stageInstance = RewardInstantiate(stagePrefab, ZizavEngine::Vector3 {0.0f, 1000.0f, 0.0f});
        if (stageInstance != nullptr)
            stageInstance->SetActive(false);
    }
}

void RewardBoxScreen::add_Closed(System::Object* target, RewardClosedHandler handler)
{
    closed.Add(target, handler);
}

void RewardBoxScreen::remove_Closed(System::Object* target, RewardClosedHandler handler)
{
    closed.Remove(target, handler);
}

void RewardBoxScreen::RaiseClosed()
{
    closed.Send();
}

RewardBoxStage* RewardBoxScreen::get_Stage()
{
    return IsAlive(stageInstance) ? GetComponentOf<RewardBoxStage>(stageInstance) : nullptr;
}

// With fromQueue the request at the front of s_Queue is opened and the other arguments are not
// read. Otherwise count requests are queued, and one is opened at once only if the queue was empty
// before; the rest wait for Continue.
void RewardBoxScreen::Open(std::int32_t boxType, const std::string& secondArgument, std::int32_t count, const std::string& sourceObject, std::int32_t sourceKind, bool fromQueue, std::int32_t experiencePoints)
{
    if (!IsAlive(stagePrefab))
        return;
    if (!IsAlive(stageInstance))
        stageInstance = RewardInstantiate(stagePrefab, ZizavEngine::Vector3 {0.0f, 1000.0f, 0.0f});
    else
        stageInstance->SetActive(true);
    // Keeps the world position, so a stage parked 1000 units up stays there under the screen until
    // Update moves it into view.
    stageInstance->get_transform()->SetParent(get_transform(), true);

    RewardBoxOpenRequest* request = nullptr;
    if (fromQueue)
    {
        if (s_Queue.empty())
            return;
        request = &s_Queue.front();
    }
    else
    {
        // Read before the new requests are added; afterwards the queue would look busy even for
        // the first box.
        const bool waiting = !s_Queue.empty();
        for (std::int32_t i = 0; i < count; ++i)
            s_Queue.push_back(RewardBoxOpenRequest {boxType, secondArgument, sourceObject, sourceKind, false, experiencePoints});
        if (waiting)
            return;
        if (s_Queue.empty())
            return;
        // The new requests are identical, so it does not matter which goes first. With a count of
        // 3 the third opens now, Continue then takes the first and the second from the front, and
        // drops the third when it gets there because it is marked as shown.
        request = &s_Queue.back();
    }
    if (IsAlive(firstHint))
        firstHint->SetActive(false);
    if (IsAlive(secondHint))
        secondHint->SetActive(false);
    canContinue = false;
    hintStep = 0;
    // Set before granting, so Continue does not pick this request again even if its box places
    // nothing.
    request->shown = true;
    GrantAndPlace(request, request->boxType);
}

// The working state of one box, handed by reference through the Grant methods and read by
// RecordOpening at the end. A Grant method moves slot on only after PlaceReward succeeded, so the
// placed frames fill the slots without gaps.
struct RewardBoxScreen::Grant
{
    RewardBoxStage* stage = nullptr;
    LevelCatalog* holder = nullptr;
    std::string boxName;
    GameObjectList* drawnParts = nullptr;
    // The next free place on the stage, which is also the count of placed rewards.
    std::int32_t slot = 0;
    // Holds currency A from both sources, the plain reward and the payout for duplicate parts.
    std::int32_t currencyATotal = 0;
    std::int32_t collectibleTotal = 0;
    std::int32_t duplicates = 0;
    // Indexed by category 1 to 3; entry 0 stays unused.
    std::int32_t partCounts[4] = {};
};

namespace
{
// A random reward not granted yet, walking on from a drawn one that was; -1 when all were.
std::int32_t DrawUngranted(std::vector<bool>& used)
{
    const std::int32_t n = static_cast<std::int32_t>(used.size());
    std::int32_t index = RewardBoxTable::Draw(0, n);
    std::int32_t steps = 0;
    while (used[static_cast<std::size_t>(index)] && steps < n)
    {
        // Steps to the next index and wraps at the end: with three rewards, 0 and 2 used and 2
        // drawn, it goes to 0 and then to 1.
        index = (index + 1) % n;
        ++steps;
    }
    if (used[static_cast<std::size_t>(index)])
        return -1;
    used[static_cast<std::size_t>(index)] = true;
    return index;
}
}

// Credits the rewards while the stage is still out of view; nothing in the later taps changes what
// the player gets. The stage has to be set up first, since Setup resets the count that the
// placements raise. The request points into s_Queue, so it must not be removed while this runs.
void RewardBoxScreen::GrantAndPlace(RewardBoxOpenRequest* request, std::int32_t boxType)
{
    const std::optional<std::vector<Reward>> rolled = RewardBoxTable::RollRewards(boxType);
    if (!rolled)
        return;
    RewardBoxStage* stage = get_Stage();
    if (stage == nullptr)
        plat::do2rur::RaiseNullReference();
    stage->set_ExperiencePoints(request->experiencePoints);
    stage->Setup(boxType);
    stage->set_FinishedTarget(this);
    // Counts down in Update: one frame later the intro starts, and the frame after that the stage
    // moves into view.
    introStep = 2;

    Grant grant;
    grant.stage = stage;
    grant.holder = RewardAssetHolder();
    grant.boxName = RewardBoxTypeName(boxType);
    grant.drawnParts = plat::do2rur::New<GameObjectList>();
    const std::vector<Reward>& rewards = *rolled;
    std::vector<bool> used(rewards.size(), false);
    for (std::size_t i = 0; i < rewards.size(); ++i)
    {
        // One call per reward, and each call marks one as used, so the whole roll is granted once
        // in a random order.
        const std::int32_t index = DrawUngranted(used);
        if (index < 0)
            continue;
        const Reward reward = rewards[static_cast<std::size_t>(index)];
        switch (reward.Kind)
        {
        case kRewardPart:
            GrantPart(grant, reward.Value);
            break;
        case kRewardPowerUp:
            GrantPowerUp(grant, reward.Value);
            break;
        case kRewardCollectible:
            GrantCollectible(grant, reward.Value, reward.IsSpecialCollectible());
            break;
        case kRewardCurrencyA:
            GrantCurrencyA(grant, reward.Value);
            break;
        case kRewardCurrencyB:
            GrantCurrencyB(grant, reward.Value);
            break;
        default:
            break;
        }
    }
    RecordOpening(request, boxType, grant);
}

// A part of the category not drawn yet in this box; one already owned pays its duplicate
// value in currency A, shown hidden under the part.
void RewardBoxScreen::GrantPart(Grant& grant, std::int32_t category)
{
    ZizavEngine::GameObject* part = PickRewardPart(grant.holder, category, grant.drawnParts);
    if (part == nullptr)
        return;
    grant.drawnParts->Add(part);
    const std::string partName = part->get_name()->ToUtf8();
    // Asked before the flag is set below; the other way round a new part would count as a
    // duplicate.
    const bool duplicate = ObjectNameFlags::IsSet(part);
    std::int32_t amount = 0;
    if (duplicate)
    {
        // The payout is looked up by the part's name, so renaming a part asset also needs its
        // table key renamed.
        amount = GameDataTable::GetValueAs<std::int32_t>(Texts::kDuplicateTable, Texts::kDuplicateKeyPrefix + partName);
        GameProgress::AddToCounterAndNotify(amount);
        LogResourceEvent(Texts::kCurrencyAKeyName, Texts::kSourceBox, amount);
        grant.currencyATotal += amount;
        ++grant.duplicates;
    }
    else
        ObjectNameFlags::Set(part, grant.boxName + Texts::kUnlockLabelSuffix);
    if (category >= 1 && category <= 3)
        ++grant.partCounts[category];
    ZizavEngine::GameObject* icon = RewardPrefabAt(partIcons, category - 1);
    // The category picks both the frame and, one lower, the icon: category 2 uses frame 2 and icon
    // 1. The value 1 is only a mark for a duplicate; the amount paid appears in the hidden frame.
    if (grant.stage->PlaceReward(grant.slot, icon, std::string(), category, duplicate ? 1 : 0, true) != nullptr)
    {
        // A new part gets a hidden frame too, with the text 0. It stays hidden, because the slot's
        // value of 0 makes the conversion skip it.
        grant.stage->PlaceHiddenReward(grant.slot, RewardPrefabAt(currencyAIcons, 0), std::to_string(amount));
        ++grant.slot;
    }
}

void RewardBoxScreen::GrantPowerUp(Grant& grant, std::int32_t kind)
{
    // The box's power-up kinds 1 to 5 in the order of the progress counters.
    static const std::int32_t letters[] = {1, 0, 2, 4, 3};
    // Kind 2 raises counter 0 and kind 4 raises counter 4. A kind outside 1 to 5 raises none, as
    // it would index past the table.
    if (kind >= 1 && kind <= 5)
        GameProgress::AddToCounter(letters[kind - 1], 1);
    if (grant.stage->PlaceReward(grant.slot, RewardPrefabAt(powerUpIcons, kind - 1), std::string(), 0, 0, true) != nullptr)
        ++grant.slot;
}

// The special collectible is the holder's last item, granted once; the others are drawn
// from the rest.
void RewardBoxScreen::GrantCollectible(Grant& grant, std::int32_t quantity, bool special)
{
    plat::do2rur::Array<ZizavEngine::GameObject*>* items = grant.holder != nullptr ? grant.holder->rewardCollectibles : nullptr;
    const std::int32_t itemCount = items != nullptr ? items->Length() : 0;
    if (itemCount == 0)
        return;
    ZizavEngine::GameObject* item = nullptr;
    if (special)
    {
        // With five items the special one is index 4 and the others are drawn from 0 to 3. If the
        // holder has a single item, an ordinary collectible finds nothing to draw and grants
        // nothing.
        item = (*items)[itemCount - 1];
        quantity = 1;
    }
    else if (itemCount > 1)
        item = (*items)[RewardBoxTable::Draw(0, itemCount - 1)];
    if (!IsAlive(item))
        return;
    GameProgress::AddItems(item->get_name()->ToUtf8(), quantity);
    grant.collectibleTotal += quantity;
    // The special collectible has its own icon and an empty text, which makes PlaceReward hide the
    // text child.
    if (grant.stage->PlaceReward(grant.slot, RewardPrefabAt(collectibleIcons, special ? 1 : 0), special ? std::string() : std::to_string(quantity), 0, 0, true) != nullptr)
        ++grant.slot;
}

void RewardBoxScreen::GrantCurrencyA(Grant& grant, std::int32_t amount)
{
    GameProgress::AddToCounterAndNotify(amount);
    LogResourceEvent(Texts::kCurrencyAKeyName, Texts::kSourceBox, amount);
    grant.currencyATotal += amount;
    if (ZizavEngine::GameObject* placed = grant.stage->PlaceReward(grant.slot, RewardPrefabAt(currencyAIcons, 0), std::to_string(amount), 0, 0, true))
    {
        // The counter is credited above; the callback serves the flight towards the label when the
        // frame is revealed.
        if (RewardItemView* view = GetComponentOf<RewardItemView>(placed))
            view->SetRevealCallback(this, &RewardBoxScreen::FlyGemsThunk, amount);
        ++grant.slot;
    }
}

// Credits and places like currency A, but adds nothing to the Grant totals and sends no resource
// event.
void RewardBoxScreen::GrantCurrencyB(Grant& grant, std::int32_t amount)
{
    GameProgress::AddToCounterF(amount);
    if (ZizavEngine::GameObject* placed = grant.stage->PlaceReward(grant.slot, RewardPrefabAt(currencyBIcons, 0), std::to_string(amount), 0, 0, true))
    {
        if (RewardItemView* view = GetComponentOf<RewardItemView>(placed))
            view->SetRevealCallback(this, &RewardBoxScreen::FlyCoinsThunk, amount);
        ++grant.slot;
    }
}

// The request is spent only when something was placed; the counters, the last-opening
// figures and the analytics follow every opening.
void RewardBoxScreen::RecordOpening(RewardBoxOpenRequest* request, std::int32_t boxType, const Grant& grant)
{
    if (request != nullptr && grant.slot > 0)
    {
        request->MarkOpened();
        // Raised before ReportBoxOpened runs below, which reads the stored counters for its
        // totals.
        GameProgress::SetInt(RewardOpenedKey(boxType), GameProgress::GetInt(RewardOpenedKey(boxType), 0) + 1);
    }
    TypedEvent<RewardBoxOpenedEvent>::Send(RewardBoxOpenedEvent {boxType});
    const std::int32_t partTotal = grant.partCounts[1] + grant.partCounts[2] + grant.partCounts[3];
    GameProgress::SetInt(Texts::kDuplicateCountKey, GameProgress::GetInt(Texts::kDuplicateCountKey, 0) + grant.duplicates);
    GameProgress::SetInt(Texts::kPartCountKey, GameProgress::GetInt(Texts::kPartCountKey, 0) + partTotal);
    // Duplicates are included: a reward of 100 and a duplicate paying 20 leave 120 here.
    s_LastCurrencyA = grant.currencyATotal;
    s_LastDuplicates = grant.duplicates;
    s_LastRewardCount = grant.slot;
    ReportBoxOpened(request, grant.boxName, grant.currencyATotal, grant.collectibleTotal, grant.duplicates, grant.partCounts);
    for (std::int32_t category = 1; category <= 3; ++category)
        if (grant.partCounts[category] > 0)
            LogResourceEvent(PartCategoryName(category), Texts::kSourceBox, grant.partCounts[category]);
}

void RewardBoxScreen::LogResourceEvent(const std::string& name, const std::string& source, std::int32_t amount)
{
    AnalyticsReporter* reporter = GameConfig::get_AnalyticsEnabled() ? AnalyticsReporter::GetEnabled() : nullptr;
    if (reporter == nullptr)
        return;
    AnalyticsParameters* values = AnalyticsParameters::Make();
    values->Set("name", name);
    values->Set("place", std::string("rewardBoxScreen"));
    values->Set("amount", std::to_string(amount));
    values->Set("source", source);
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
    const std::int32_t state = flow != nullptr ? flow->get_State() : 0;
    values->Set("state", std::to_string(state));
    // The level name is read only in state 4. Any other state, or a missing name, is reported as
    // menu.
    System::String* level = state == 4 && flow != nullptr ? flow->GetCurrentLevelName() : nullptr;
    values->Set("level", level != nullptr ? level->ToUtf8() : std::string("menu"));
    reporter->LogEvent("resource", values);
}

void RewardBoxScreen::Update()
{
    if (introStep > 0)
    {
        --introStep;
        RewardBoxStage* stage = get_Stage();
        if (introStep == 1 && stage != nullptr)
            stage->PlayIntro();
        if (introStep == 0 && IsAlive(stageInstance))
            stageInstance->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, -1.0f});
    }
    // The second hint follows one Update after the stage has finished. That frame takes no press,
    // so the press that ended the stage cannot close the screen as well.
    if (hintStep == 1)
    {
        hintStep = 0;
        if (IsAlive(secondHint))
            secondHint->SetActive(true);
    }
    // The hints ask for a tap: once they show, a press anywhere goes on as the back command does.
    else if (canContinue && GetPointerInput().pressed)
        Continue();
}

void RewardBoxScreen::OnStageFinished()
{
    if (IsAlive(firstHint))
        firstHint->SetActive(true);
    queuedAnimation = closingAnimation;
    canContinue = true;
    hintStep = 1;
}

void RewardBoxScreen::PauseLevel()
{
    if (LevelManager* level = LevelManager::Current())
    {
        // Remembered so that Continue resumes a level only if this screen paused one.
        levelPaused = true;
        level->SetGameState(GameState::PausedForReward);
    }
}

// Destroys the old stage first, so that Open builds a new one with empty lists for the next box.
void RewardBoxScreen::Continue()
{
    if (IsAlive(stageInstance))
        ZizavEngine::Object::Destroy(stageInstance);
    stageInstance = nullptr;
    while (!s_Queue.empty())
    {
        const RewardBoxOpenRequest head = s_Queue.front();
        // The shown flag matters for a box that placed nothing: it was not marked as opened, and
        // without this test it would open again on each Continue.
        if (!head.opened && !head.shown)
        {
            // The request stays at the front while its box is open, and the next Continue removes
            // it. Until then s_Queue is not empty, which makes a new Open call wait its turn.
            Open(head.boxType, head.secondArgument, 1, head.sourceObject, head.sourceKind, true, head.experiencePoints);
            return;
        }
        s_Queue.pop_front();
    }
    if (levelPaused)
        if (LevelManager* level = LevelManager::Current())
            level->SetGameState(GameState::ResumeRunning);
    levelPaused = false;
    // The screen is hidden before the Closed handlers run, so they find the queue empty and the
    // level already resumed.
    get_gameObject()->SetActive(false);
    RaiseClosed();
}

// Bound to canContinue like a press, so the key cannot skip a box that has not finished opening.
void RewardBoxScreen::OnInputCode(std::int32_t code)
{
    if (code == kEscapeCode && canContinue)
        Continue();
}

// The handler is registered with a plain object as its target, so the cast finds the screen again
// and ignores a target of another type.
void RewardBoxScreen::OnKeyThunk(System::Object* target, const KeyPressedEvent& event)
{
    if (auto* screen = plat::do2rur::As<RewardBoxScreen>(target))
        screen->OnInputCode(event.keyCode);
}

void RewardBoxScreen::OnEnable()
{
    if (IsAlive(firstHint))
        firstHint->SetActive(false);
    if (IsAlive(secondHint))
        secondHint->SetActive(false);
    // Open over the screen it came from, it takes the pointer from the buttons behind.
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetStoredInstance(); IsAlive(gui))
        gui->RegisterDialog(this);
    InputBlocker::Register(this);
    // Key events arrive through this subscription. OnDisable has to remove it with the same target
    // and function, or the hidden screen would go on receiving keys.
    InputBlocker::add_OnBlockChanged(this, &RewardBoxScreen::OnKeyThunk);
    TypedEvent<MusicScreenEvent>::Send(MusicScreenEvent {Texts::kScreenShownCode});
    s_Showing = true;
}

// Undoes the registrations of OnEnable one by one, so showing the screen again does not register
// it twice.
void RewardBoxScreen::OnDisable()
{
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetStoredInstance(); IsAlive(gui))
        gui->UnregisterDialog(this);
    InputBlocker::Unregister(this);
    InputBlocker::remove_OnBlockChanged(this, &RewardBoxScreen::OnKeyThunk);
    TypedEvent<MusicScreenEvent>::Send(MusicScreenEvent {Texts::kScreenHiddenCode});
    s_Showing = false;
}
}
