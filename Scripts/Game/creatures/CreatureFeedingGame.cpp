/*
 * Runs the feeding game from the press on an item button to the reward. The press spawns a held
 * item that follows the pointer; let go over the mouth, it reaches Feed, which uses up one saved
 * item, starts the chewing, rolls a reward and changes the creature's size. Initialize has to come
 * before Setup, because it finds the creature, the mouth and the cameras that the rest relies on.
 * The busy flag is the lock between feedings: Feed sets it and Tick clears it when the size change
 * has run out. Reactions are coroutines that end by putting the creature into defaultState, which
 * the drag methods switch between resting and following.
 */
#include "Scripts/Game/creatures/CreatureFeedingGame.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Content/Manifest/menus/Feeding.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/counters/FlyToCounterSpawner.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/screens/Cooldown.h"
#include "Scripts/Game/menus/ItemsMenu.h"
#include "Scripts/Game/screens/ExperienceBar.h"
#include "Scripts/Game/shop/PanelHost.h"

namespace Cobblecart
{
namespace FeedTexts = Manifest::Feeding;

namespace
{
System::String* FeedText(const char* text)
{
    return System::String::New(text);
}

std::string FeedItemId(FeedingItem* item)
{
    // A missing item or id becomes an empty string, so callers can compare or look up the result
    // without testing for null.
    return IsAlive(item) && item->itemId != nullptr ? item->itemId->ToUtf8() : std::string();
}

ZizavEngine::Transform* FeedChild(ZizavEngine::GameObject* root, const char* name)
{
    return IsAlive(root) ? root->get_transform()->Find(FeedText(name)) : nullptr;
}

ZizavEngine::Vector3 FeedScaled(ZizavEngine::Vector3 v, float factor)
{
    return ZizavEngine::Vector3 {v.x * factor, v.y * factor, v.z * factor};
}
}

// ---- The saved item use.

// The items fed are the items used.
std::int32_t GameProgress::GetFedCount()
{
    return GetItemsUsedTotal();
}

// ---- The pieces.

const char* RewardEntry::TypeName(std::int32_t type)
{
    // A type outside the name table gives an empty text instead of reading past its end.
    return type >= 0 && type < static_cast<std::int32_t>(std::size(FeedTexts::kTypeNames)) ? FeedTexts::kTypeNames[type] : "";
}

void FeedingItemButton::OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 position)
{
    // The held flag blocks a second press while an item from this button is still being dragged.
    if (kind != kPointerPress || !IsAlive(game) || held)
        return;
    ZizavEngine::Camera* camera = GuiManager::FindTaggedComponent();
    // The press arrives in screen coordinates. Without a camera to convert it, the button's own
    // position serves as the starting point.
    const ZizavEngine::Vector3 world = IsAlive(camera) ? camera->ScreenToWorldPoint(position) : get_transform()->get_position();
    held = true;
    // The order matters: SpawnHeldItem resets the drag, the follow flag and the default state, and
    // BeginDrag then turns them on. The other way round the new drag would be cancelled at once.
    game->SpawnHeldItem(this, world);
    game->BeginDrag();
}

void FeedingItemButton::RemoveEmpty()
{
    held = false;
    // The game drops the button from its list first, because Destroy leaves the object alive until
    // the end of the frame and the layout would still give it a place.
    if (IsAlive(game))
        game->RemoveButton(this);
    ZizavEngine::Object::Destroy(get_gameObject());
}

void FeedingMouth::OnItemUsedUp(FeedingItemButton* button)
{
    if (IsAlive(button))
        button->RemoveEmpty();
}

// Compares x and y only, so the depth of the held item plays no part. The edges count as inside:
// with centre x 1 and extent 0.5, a point at 1.5 is in and one at 1.6 is out. Without an area
// nothing is inside.
bool FeedingMouth::Contains(ZizavEngine::Vector3 point)
{
    if (!IsAlive(area))
        return false;
    const ZizavEngine::Bounds bounds = area->get_bounds();
    return std::fabs(point.x - bounds.m_Center.x) <= bounds.m_Extents.x && std::fabs(point.y - bounds.m_Center.y) <= bounds.m_Extents.y;
}

void HeldItem::Start()
{
    // Set at birth, so an item that falls and meets nothing still goes away after its lifetime.
    ZizavEngine::Object::Destroy(get_gameObject(), kLifetime);
}

void HeldItem::FollowPointer()
{
    if (!IsAlive(button) || !button->get_IsHeld())
        return;
    PointerInput* pointer = GuiManager::GetPointerInput();
    ZizavEngine::Camera* camera = GuiManager::FindTaggedComponent();
    if (pointer == nullptr || !IsAlive(camera))
        return;
    ZizavEngine::Vector3 at = camera->ScreenToWorldPoint(pointer->position);
    // The pointer has no depth of its own, so the item keeps the one it was spawned with.
    at.z = get_transform()->get_position().z;
    get_transform()->set_position(at);
    // Either sign ends the drag, so a frame in which the up event was not seen still lets go once
    // the pointer is no longer held.
    if (pointer->up || !pointer->held)
        Release();
}

void HeldItem::Release()
{
    // Cleared before Feed can run: Feed ends the drag itself for a button that is still held, and
    // here EndDrag is already called below.
    button->set_IsHeld(false);
    FeedingMouth* mouth = IsAlive(game) ? game->get_Mouth() : nullptr;
    if (IsAlive(game))
        game->EndDrag();
    if (IsAlive(mouth) && mouth->Contains(get_transform()->get_position()))
    {
        Deliver();
        return;
    }
    // Let go elsewhere, it falls.
    if (auto* body = GetComponentOf<ZizavEngine::Rigidbody>(get_gameObject()))
    {
        body->set_isKinematic(false);
        body->set_useGravity(true);
    }
}

void HeldItem::Deliver()
{
    // One item at a time: while an earlier feeding is in progress nothing is used up.
    if (!IsAlive(game) || game->get_Busy())
        return;
    game->Feed(button);
    // The object lives on for 0.02 s, and with its collider off it can't strike the creature in
    // that time and set off a flinch.
    if (auto* collider = GetComponentOf<ZizavEngine::Collider>(get_gameObject()))
        collider->set_enabled(false);
    ZizavEngine::Object::Destroy(get_gameObject(), 0.02f);
}

void HeldItem::OnCollision(ZizavEngine::Collision* collision)
{
    ZizavEngine::Collider* other = collision != nullptr ? collision->get_collider() : nullptr;
    if (!IsAlive(other) || !other->get_gameObject()->CompareTag(FeedText(FeedTexts::kCreatureTag)))
        return;
    const ZizavEngine::Vector3 v = collision->get_relativeVelocity();
    // Speed is the length of the relative velocity over all three axes. A slow touch, or one while
    // the creature is busy, brings no flinch, but the item is destroyed either way.
    if (std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) > kHitSpeed && IsAlive(game) && !game->get_Busy())
        game->OnHit();
    ZizavEngine::Object::Destroy(get_gameObject());
}

// ---- The game.

void CreatureFeedingGame::Ctor()
{
    startSize = 3.0f;
    growthFactor = 1.1f;
    growthOffset = 0.0f;
    maximumSize = 6.0f;
    growDuration = 0.5f;
    // A negative progress means no size change is running; Tick advances it only from 0 up.
    growProgress = -1.0f;
    growStartScale = ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f};
    platformRewardChance = 0.25f;
    totalWeight = 100.0f;
    idleDelay = 5.0f;
    idleIntervalMinimum = 5.0f;
    idleIntervalMaximum = 10.0f;
    idleEnabled = true;
    currentSoundKind = -1;
    idleStates = plat::do2rur::NewArray<std::int32_t>(4);
    // Fills in the states 11, 12, 13 and 14, from which IdleAction picks.
    for (std::int32_t i = 0; i < 4; ++i)
        (*idleStates)[i] = 11 + i;
}

void CreatureFeedingGame::Initialize()
{
    // The platform's chance is put in first, so that a value from the data table further down can
    // still replace it.
    if (GamePlatform::get_Flag())
        rewardChance = platformRewardChance;
    if (ZizavEngine::Transform* holder = FeedChild(mouthRoot, FeedTexts::kMouthChild))
        mouth = GetComponentOf<FeedingMouth>(holder->get_gameObject());
    if (IsAlive(mouth))
        mouth->Register(this);
    if (GenericSingleton<GuiManager>::GetStoredInstance() != nullptr)
        guiCamera = GuiManager::FindTaggedComponent();
    ZizavEngine::GameObject* eye = ZizavEngine::GameObject::FindGameObjectWithTag(FeedText(FeedTexts::kCameraTag));
    sceneCamera = IsAlive(eye) ? GetComponentOf<ZizavEngine::Camera>(eye) : nullptr;
    character = plat::do2rur::As<CreatureAnimator>(ZizavEngine::Object::FindObjectOfType(TypeOfClass<CreatureAnimator>()));
    if (ZizavEngine::GameObject* body = ZizavEngine::GameObject::FindGameObjectWithTag(FeedText(FeedTexts::kCreatureTag)))
        if (auto* collider = GetComponentOf<ZizavEngine::Collider>(body))
            collider->set_enabled(true);
    // The size of the last visit, or the start size when none was saved. It is applied to the
    // creature's parent, the same transform that Feed reads and Tick scales.
    size = GameProgress::GetFloat(FeedTexts::kSizeKey, startSize);
    if (IsAlive(character) && IsAlive(character->get_transform()->get_parent()))
        character->get_transform()->get_parent()->set_localScale(ZizavEngine::Vector3 {size, size, size});
    // The table holds a percentage: 25 becomes a chance of 0.25. A value below 1 is ignored and
    // the chance set before stays.
    const float chance = GameDataTable::GetValueAs<float>(FeedTexts::kTable, FeedTexts::kChanceKey);
    if (chance >= 1.0f)
        rewardChance = chance / 100.0f;
    plat::do2rur::Array<RewardEntry*>* table = ActiveTable();
    // Summed anew from the active table after tuning, because PickReward draws a number up to this
    // total and walks the same weights. A change to a weight has to be followed by this sum, or
    // the odds shift.
    totalWeight = 0.0f;
    for (std::int32_t i = 0; table != nullptr && i < table->Length(); ++i)
        if (RewardEntry* entry = (*table)[i])
        {
            const float tuned = GameDataTable::GetValueAs<float>(FeedTexts::kWeightTable, RewardEntry::TypeName(entry->type));
            // A tuned weight below 1 leaves the entry's own weight in place, so the table can't be
            // used to switch a reward off with 0.
            if (tuned >= 1.0f)
                entry->weight = tuned;
            totalWeight += entry->weight;
        }
}

void CreatureFeedingGame::Setup()
{
    BuildItemButtons();
    if (IsAlive(character))
        character->SetState(kStateDefault);
    TypedEvent<CreatureStateEvent>::AddListener(this, &CreatureFeedingGame::OnCharacterState);
}

void CreatureFeedingGame::Teardown()
{
    TypedEvent<CreatureStateEvent>::RemoveListener(this, &CreatureFeedingGame::OnCharacterState);
}

void CreatureFeedingGame::OnCharacterState(System::Object* target, const CreatureStateEvent& event)
{
    // A flinch is news enough: the idling waits again from it.
    auto* game = plat::do2rur::As<CreatureFeedingGame>(target);
    // Events about another creature, or about a state other than the flinch, leave the idle timer
    // alone.
    if (IsAlive(game) && event.creature == game->character && event.state == kStateHit)
        game->idleTimer = 0.0f;
}

// Rebuilds the row from the saved stock: the old buttons are destroyed and one is made for each
// item type with at least one left.
void CreatureFeedingGame::BuildItemButtons()
{
    for (std::int32_t i = 0; i < buttonCount; ++i)
        if (IsAlive((*buttons)[i]))
            ZizavEngine::Object::Destroy((*buttons)[i]->get_gameObject());
    buttonCount = 0;
    remainingItems = 0;
    plat::do2rur::Array<FeedingItem*>* items = IsAlive(itemSource) ? itemSource->items : nullptr;
    for (std::int32_t i = 0; items != nullptr && i < items->Length(); ++i)
    {
        FeedingItem* item = (*items)[i];
        const std::int32_t count = GameProgress::GetItemCount(FeedItemId(item));
        // Counted before the skip below, so the total covers the stock of the whole item list.
        // Tick shows the hint when it reaches 0.
        remainingItems += count;
        if (count < 1 || !IsAlive(itemButtonPrefab))
            continue;
        auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(itemButtonPrefab));
        made->SetActive(true);
        if (IsAlive(buttonRow))
            made->get_transform()->SetParent(buttonRow, false);
        auto* button = GetComponentOf<FeedingItemButton>(made);
        if (button == nullptr)
            continue;
        button->item = item;
        button->game = this;
        if (IsAlive(item->iconPrefab))
        {
            auto* icon = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(item->iconPrefab));
            icon->SetActive(true);
            icon->get_transform()->SetParent(made->get_transform(), false);
            icon->get_transform()->set_localScale(ZizavEngine::Vector3 {1.75f, 1.75f, 1.0f});
            icon->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, -0.1f});
            // Inactive children are included, so a part of the icon that is switched on later is
            // also drawn above renderers of order 0.
            plat::do2rur::Array<ZizavEngine::Component*>* renderers = icon->GetComponentsInChildren(TypeOfClass<ZizavEngine::Renderer>(), true);
            for (std::int32_t r = 0; r < renderers->Length(); ++r)
                plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[r])->set_sortingOrder(1);
            button->icon = icon;
        }
        button->iconScale = 1.75f;
        SetChildCount(made, count);
        buttons = Append(buttons, buttonCount, button);
    }
    // Placed once after the loop, when the number of buttons is known.
    LayoutButtons();
}

void CreatureFeedingGame::LayoutButtons()
{
    // The row's layout places the live buttons, in their order.
    ChildLayout* layout = IsAlive(buttonRow) ? GetComponentOf<ChildLayout>(buttonRow->get_gameObject()) : nullptr;
    if (layout == nullptr)
        return;
    std::int32_t live = 0;
    for (std::int32_t i = 0; i < buttonCount; ++i)
        if (IsAlive((*buttons)[i]))
            ++live;
    // The array is sized by a first pass over the live buttons, so the layout gets no empty slots.
    layout->items = plat::do2rur::NewArray<ZizavEngine::GameObject*>(live);
    std::int32_t index = 0;
    for (std::int32_t i = 0; i < buttonCount; ++i)
        if (FeedingItemButton* button = (*buttons)[i]; IsAlive(button))
            (*layout->items)[index++] = button->get_gameObject();
    layout->Layout();
}

void CreatureFeedingGame::RemoveButton(FeedingItemButton* button)
{
    for (std::int32_t i = 0; i < buttonCount; ++i)
        if ((*buttons)[i] == button)
        {
            // Closes the gap and keeps the order: removing B from A, B, C leaves A, C and an empty
            // last slot, with a count of 2. A button that isn't in the list changes nothing but is
            // still followed by a new layout.
            for (std::int32_t j = i + 1; j < buttonCount; ++j)
                (*buttons)[j - 1] = (*buttons)[j];
            (*buttons)[--buttonCount] = nullptr;
            break;
        }
    LayoutButtons();
}

ZizavEngine::Vector3 CreatureFeedingGame::PointerWorld()
{
    // Without a pointer or camera the result is the origin, which Tick then sends as the point to
    // look at.
    PointerInput* pointer = GuiManager::GetPointerInput();
    if (pointer == nullptr || !IsAlive(guiCamera))
        return ZizavEngine::Vector3 {};
    return guiCamera->ScreenToWorldPoint(pointer->position);
}

void CreatureFeedingGame::SpawnHeldItem(FeedingItemButton* button, ZizavEngine::Vector3 worldPosition)
{
    // Everything a former drag may have left behind is put back first, even if no item is spawned
    // in the end.
    idleEnabled = true;
    idleTimer = 0.0f;
    if (IsAlive(character))
        character->set_Follow(false);
    dragging = false;
    defaultState = kStateDefault;
    if (!IsAlive(guiCamera) || !IsAlive(sceneCamera) || !IsAlive(heldItemPrefab) || !IsAlive(button))
        return;
    // The button lives in the interface camera's world and the item in the scene camera's, so the
    // position goes through screen coordinates, which both share.
    const ZizavEngine::Vector3 screen = guiCamera->WorldToScreenPoint(worldPosition);
    ZizavEngine::Vector3 world = sceneCamera->ScreenToWorldPoint(screen);
    // Takes the creature's depth, so that the falling item can meet the creature's collider.
    world.z = IsAlive(character) ? character->get_transform()->get_position().z : world.z;
    const ZizavEngine::Rect pixels = guiCamera->get_pixelRect();
    // A point outside the interface camera's pixels gets no item. With a left edge of 100 and a
    // width of 800, x from 100 to 900 is accepted.
    if (screen.x < pixels.m_XMin || screen.y < pixels.m_YMin || screen.x > pixels.m_XMin + pixels.m_Width || screen.y > pixels.m_YMin + pixels.m_Height)
        return;
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(heldItemPrefab, world, ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f}));
    made->SetActive(true);
    if (auto* held = GetComponentOf<HeldItem>(made))
    {
        held->button = button;
        held->game = this;
    }
    if (IsAlive(button->item) && IsAlive(button->item->heldVisual))
    {
        auto* visual = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(button->item->heldVisual));
        visual->SetActive(true);
        // Parented without keeping the world pose, since the local position and scale set below
        // are meant relative to the held item.
        visual->get_transform()->SetParent(made->get_transform(), false);
        visual->set_layer(0);
        visual->get_transform()->set_localPosition(ZizavEngine::Vector3 {});
        visual->get_transform()->set_localScale(ZizavEngine::Vector3 {2.5f, 2.5f, 1.0f});
    }
    heldItem = made;
}

void CreatureFeedingGame::BeginDrag()
{
    idleEnabled = false;
    if (IsAlive(character))
    {
        character->set_Follow(true);
        // A busy creature is in a reaction that must play out. It takes up following afterwards,
        // because the reaction ends by setting defaultState, which is changed below.
        if (!busy)
            character->SetState(kStateFollow);
    }
    defaultState = kStateFollow;
    TypedEvent<CreatureDragEvent>::Send(CreatureDragEvent {1});
    // The first sound comes after 1.5 s of looking; Tick then waits 7 s between later ones.
    lookSoundTimer = 1.5f;
    dragging = true;
    if (IsAlive(mouth))
        mouth->SetOpen(true);
}

void CreatureFeedingGame::EndDrag()
{
    // The timer is also reset below, since SetIdleEnabled leaves it alone when idling was already
    // on.
    SetIdleEnabled(true);
    idleTimer = 0.0f;
    if (IsAlive(character))
        character->set_Follow(false);
    if (IsAlive(mouth))
        mouth->SetOpen(false);
    // The running reaction owns the creature's state, so only the default it will return to is
    // changed here.
    if (busy)
    {
        dragging = false;
        defaultState = kStateDefault;
        return;
    }
    if (IsAlive(character))
        character->SetState(kStateDefault);
    dragging = false;
    defaultState = kStateDefault;
}

void CreatureFeedingGame::SetIdleEnabled(bool value)
{
    if (value == idleEnabled)
        return;
    idleEnabled = value;
    if (value)
        idleTimer = 0.0f;
}

// Takes one item through the whole feeding. The stock is used up before the counts are read, so
// the label and the test for the last item see what is left.
void CreatureFeedingGame::Feed(FeedingItemButton* button)
{
    if (busy || !IsAlive(button))
        return;
    // Taken before anything else, so a second delivery is turned away until the size change
    // started by this one has ended in Tick.
    busy = true;
    const std::string id = FeedItemId(button->item);
    GameProgress::ConsumeItems(id, 1);
    LogFeedEvent();
    const std::int32_t count = GameProgress::GetItemCount(id);
    SetChildCount(button->get_gameObject(), count);
    ReportFedAchievement();
    remainingItems -= 1;
    StartCoroutine(FeedReaction(1.0f));
    // Fetched before the button may be destroyed below, as GiveReward still needs the item.
    FeedingItem* item = button->item;
    if (count < 1)
    {
        // A held item whose button is gone no longer follows the pointer and would never release,
        // so the drag has to be ended here.
        if (button->get_IsHeld())
            EndDrag();
        if (IsAlive(mouth))
            mouth->OnItemUsedUp(button);
    }
    const std::int32_t reward = GiveReward(item);
    lastReward = reward;
    // With the constructor's values 3 grows to 3.3, then 3.63, and reaches about 5.85 after seven
    // feedings. The eighth would give 6.43, above the maximum of 6.
    size = growthOffset + growthFactor * size;
    // A reward or outgrowing the maximum sends the size back to the start. A size reset without a
    // reward passes 0 on, which DelayedSpit answers by spitting something out.
    if (reward != 0 || size > maximumSize)
    {
        size = startSize;
        StartCoroutine(RewardReaction(1.0f, growDuration, reward));
    }
    else
    {
        if (GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance(); sounds != nullptr && IsAlive(growSound))
            sounds->PlaySound(growSound);
        // Plain growth starts at once, alongside the chewing; the shrinking after a reward waits
        // for RewardReaction to start it.
        growProgress = 0.0f;
    }
    GameProgress::SetFloat(FeedTexts::kSizeKey, size);
    // The scale as it stands now, not the saved size, is where Tick begins, so the change starts
    // without a jump.
    if (IsAlive(character) && IsAlive(character->get_transform()->get_parent()))
        growStartScale = character->get_transform()->get_parent()->get_localScale();
}

void CreatureFeedingGame::Tick()
{
    if (IsAlive(hint))
        hint->SetActive(GameConfig::get_Flag8() && remainingItems == 0);
    ZizavEngine::Transform* body = IsAlive(character) ? character->get_transform()->get_parent() : nullptr;
    const float delta = ZizavEngine::Time::get_deltaTime();
    if (growProgress >= 0.0f)
    {
        // Progress runs from 0 to 1 over growDuration, which must stay above zero. After 0.25 s of
        // 0.5 it is 0.5, and a creature going from 3 to 3.3 is at 3.15.
        growProgress += delta / growDuration;
        if (growProgress > 1.0f)
        {
            growProgress = -1.0f;
            // The end of the size change releases the lock that Feed took, so each path through
            // Feed has to start this progress sooner or later.
            busy = false;
        }
        else if (IsAlive(body))
        {
            const float t = growProgress;
            const ZizavEngine::Vector3 a = growStartScale;
            body->set_localScale(ZizavEngine::Vector3 {a.x + (size - a.x) * t, a.y + (size - a.y) * t, a.z + (size - a.z) * t});
        }
    }
    if (idleEnabled)
    {
        idleTimer += delta;
        if (idleTimer >= idleDelay)
        {
            // Held at the limit while waiting between idle actions. Setting it to 0 elsewhere asks
            // for the whole delay again, while intervalTimer keeps what it had gathered.
            idleTimer = idleDelay;
            intervalTimer += delta;
            if (intervalTimer > nextInterval)
            {
                intervalTimer = 0.0f;
                nextInterval = ZizavEngine::Random::Range(idleIntervalMinimum, idleIntervalMaximum);
                StartCoroutine(IdleAction());
            }
        }
    }
    if (dragging)
    {
        TypedEvent<CreatureFollowEvent>::Send(CreatureFollowEvent {1, PointerWorld()});
        // A creature found resting in the middle of a drag is sent back to following; other states
        // are left to finish.
        if (IsAlive(character) && character->get_State() == kStateDefault)
            character->SetState(kStateFollow);
        if (IsAlive(character) && character->get_State() == kStateFollow)
        {
            lookSoundTimer -= delta;
            if (lookSoundTimer <= 0.0f)
            {
                PlaySound(kStateFollow);
                lookSoundTimer = 7.0f;
            }
        }
    }
    else if (IsAlive(heldItem))
        TypedEvent<CreatureFollowEvent>::Send(CreatureFollowEvent {1, heldItem->get_transform()->get_position()});
}

plat::do2rur::Array<RewardEntry*>* CreatureFeedingGame::ActiveTable()
{
    if (GameConfig::get_Flag8())
        return rewardTableFlag;
    if (GameConfig::get_Text2IsFixedValue())
        return rewardTableFixed;
    return rewardTable;
}

// Weighted draw: the random number falls into one entry's stretch of the running sum. With weights
// 10, 30 and 60 a draw of 35 passes 10 and stops at 40, the second entry. Null means no table, no
// entries or a draw beyond the sum, and GiveReward treats it as no reward.
RewardEntry* CreatureFeedingGame::PickReward()
{
    const float r = ZizavEngine::Random::get_value() * totalWeight;
    plat::do2rur::Array<RewardEntry*>* table = ActiveTable();
    float sum = 0.0f;
    for (std::int32_t i = 0; table != nullptr && i < table->Length(); ++i)
        if (RewardEntry* entry = (*table)[i])
        {
            sum += entry->weight;
            if (r <= sum)
                return entry;
        }
    return nullptr;
}

ZizavEngine::Vector3 CreatureFeedingGame::HudScaled(ZizavEngine::Vector3 position)
{
    // From the scene camera's view to the heads-up camera's.
    if (!IsAlive(sceneCamera) || !IsAlive(guiCamera) || sceneCamera->get_orthographicSize() == 0.0f)
        return position;
    // Scales about the world origin and adds no camera offset: sizes 10 and 5 double a position.
    // The test above keeps a scene size of 0 from dividing.
    return FeedScaled(position, guiCamera->get_orthographicSize() / sceneCamera->get_orthographicSize());
}

// Returns the reward's type, or 0 for none. Types below 2 leave early without picture, counters or
// experience, and types from 2 up go through all of the steps below.
std::int32_t CreatureFeedingGame::GiveReward(FeedingItem* item)
{
    const std::int32_t fed = GameProgress::GetFedCount();
    const float x = ZizavEngine::Random::get_value();
    RewardEntry* entry = nullptr;
    const bool named = FeedItemId(item) == FeedTexts::kRewardItem;
    // While fewer than two items count as fed, chance is left out: the first entry of type 2 in
    // the plain reward table is given, whichever table is active.
    if (fed < 2)
    {
        for (std::int32_t i = 0; rewardTable != nullptr && i < rewardTable->Length() && entry == nullptr; ++i)
            if ((*rewardTable)[i] != nullptr && (*rewardTable)[i]->type == 2)
                entry = (*rewardTable)[i];
    }
    else if (x < rewardChance)
        entry = PickReward();
    else if (named)
        entry = PickReward();
    else
        return 0;
    // For the special item a draw of type 1 is exchanged for the second entry of the plain table,
    // whichever table it came from.
    if (named && entry != nullptr && entry->type == 1 && rewardTable != nullptr && rewardTable->Length() > 1)
        entry = (*rewardTable)[1];
    if (entry == nullptr)
        return 0;
    const std::int32_t type = entry->type;
    if (type < 2)
        return type;

    ZizavEngine::GameObject* visual = nullptr;
    if (ZizavEngine::Transform* spot = FeedChild(rewardAnchor, FeedTexts::kRewardChild))
    {
        // The picture of an earlier reward is cleared, so a new one doesn't appear on top of it.
        for (std::int32_t i = spot->get_childCount() - 1; i >= 0; --i)
            ZizavEngine::Object::Destroy(spot->GetChild(i)->get_gameObject());
        if (IsAlive(entry->prefab))
        {
            visual = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(entry->prefab, spot->get_position(), spot->get_rotation()));
            visual->SetActive(true);
            visual->get_transform()->SetParent(spot, true);
            visual->get_transform()->set_localScale(ZizavEngine::Vector3 {entry->scale, entry->scale, entry->scale});
        }
    }
    std::int32_t amount = 0;
    // Maps a type to its counter: 2 to 0, 3 to 1, 4 to 2, 5 to 4 and 7 to 3. Type 6 has none and
    // misses the branch for 8 and 9 too, so its amount stays 0.
    const std::int32_t letters[8] = {-1, -1, 0, 1, 2, 4, -1, 3};
    if (type <= 7 && letters[type] >= 0)
    {
        GameProgress::AddToCounter(letters[type], 1);
        AnalyticsReporter::LogSceneEvent(FeedTexts::kGainEvent, std::to_string(FeedTexts::kItemCodes[type]) + ":1:" + FeedTexts::kSource);
        const std::int32_t low = GameDataTable::GetValueAs<std::int32_t>(FeedTexts::kTable, FeedTexts::kCoinsMinKey);
        const std::int32_t high = GameDataTable::GetValueAs<std::int32_t>(FeedTexts::kTable, FeedTexts::kCoinsMaxKey);
        // The upper bound is exclusive, so 1 is added to let the highest value be drawn: limits of
        // 10 and 20 give 10 to 20.
        amount = ZizavEngine::Random::Range(low, high + 1);
        if (amount >= 1)
        {
            if (Cooldown::get_IsActive())
                amount *= 2;
            GameProgress::AddToCounterF(amount);
            AnalyticsReporter::LogSceneEvent(FeedTexts::kSource, std::to_string(amount));
        }
    }
    else if (type == 8 || type == 9)
    {
        const std::int32_t low = GameDataTable::GetValueAs<std::int32_t>(FeedTexts::kTable, FeedTexts::kGemsMinKey);
        const std::int32_t high = GameDataTable::GetValueAs<std::int32_t>(FeedTexts::kTable, FeedTexts::kGemsMaxKey);
        amount = ZizavEngine::Random::Range(low, high + 1);
        if (amount >= 1)
        {
            GameProgress::AddToCounterAndNotify(amount);
            AnalyticsReporter::LogSceneEvent(FeedTexts::kAmountEvent, std::to_string(amount));
        }
    }
    ZizavEngine::GameObject* hud = ZizavEngine::GameObject::FindGameObjectWithTag(FeedText(FeedTexts::kHudTag));
    if (amount >= 1 && IsAlive(visual) && IsAlive(hud))
    {
        // Taken off its spot because it moves to the counter display, from where the burst is
        // spawned.
        visual->get_transform()->SetParent(nullptr, true);
        visual->get_transform()->set_position(HudScaled(hud->get_transform()->get_position()));
        if (auto* spawner = GetComponentOf<FlyToCounterSpawner>(visual))
        {
            spawner->ConfigureBurst(amount, 10.0f, false);
            spawner->SpawnBurst();
        }
    }
    // With the constructor's duration the picture is destroyed after 1.5 s, or 2.3 s for types 8
    // and 9: the wait given here plus the last second in DelayedFollowUp.
    if (IsAlive(visual))
        StartCoroutine(DelayedFollowUp(type == 8 || type == 9 ? 1.3f : growDuration, visual));
    ExperienceBar* bar = ExperienceBar::get_Instance();
    ExperienceMeter* meter = GenericSingleton<ExperienceMeter>::GetStoredInstance();
    // Experience is added only when both the bar and the meter exist; without the bar the reward
    // gives none.
    if (bar != nullptr && meter != nullptr)
    {
        bar->HoldTarget();
        const std::int32_t gained = meter->AddExperience(ExperienceSource::CreatureFed);
        const ZizavEngine::Vector3 from = IsAlive(hud) ? HudScaled(hud->get_transform()->get_position()) : ZizavEngine::Vector3 {};
        bar->FlyToBar(from, gained, 1.3f, 10.0f, nullptr);
    }
    if (AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetInstance())
        reporter->ReportProgress(FeedText(FeedTexts::kRewardAchievement), 100.0);
    return type;
}

void CreatureFeedingGame::PlaySound(std::int32_t kind)
{
    if (IsAlive(currentSound) && currentSound->get_isPlaying())
    {
        // The same kind isn't started twice over itself. The looking sound is cut off by another
        // kind, while other sounds play on under the new one.
        if (currentSoundKind == kind)
            return;
        if (currentSoundKind == kStateFollow)
            currentSound->Stop();
    }
    currentSoundKind = kind;
    currentSound = nullptr;
    for (std::int32_t i = 0; soundSets != nullptr && i < soundSets->Length(); ++i)
    {
        FeedingSoundSet* set = (*soundSets)[i];
        if (set == nullptr || set->kind != kind || set->clips == nullptr || set->clips->Length() == 0)
            continue;
        // The first filled set of this kind decides, and one of its clips is drawn at random. If
        // no set matches, currentSound stays null and the next call is free to play.
        if (GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance())
            currentSound = sounds->PlaySound((*set->clips)[ZizavEngine::Random::Range(0, set->clips->Length())]);
        return;
    }
}

plat::do2rur::Iterator CreatureFeedingGame::FeedReaction(float speed)
{
    PlaySound(kStateChew);
    if (IsAlive(character))
    {
        co_yield StartCoroutine(character->StateRoutine(kStateChew, speed));
        // Read after the wait, not before, so a drag begun or ended during the chewing decides
        // which state follows.
        character->SetState(defaultState);
    }
}

plat::do2rur::Iterator CreatureFeedingGame::RewardReaction(float speed, float delay, std::int32_t reward)
{
    (void)delay;
    PlaySound(kStateChew);
    if (IsAlive(character))
        co_yield StartCoroutine(character->StateRoutine(kStateChew, speed));
    // Not waited for, so the spit appears 0.2 s into the follow-up state instead of holding it
    // back.
    StartCoroutine(DelayedSpit(0.2f, reward));
    PlaySound(kStateFollowUp);
    if (IsAlive(character))
    {
        co_yield StartCoroutine(character->StateRoutine(kStateFollowUp, speed));
        character->SetState(defaultState);
    }
    // The size went back to the start: the creature shrinks to it, and only then takes the next
    // item (without this the delivery would never end).
    growProgress = 0.0f;
}

plat::do2rur::Iterator CreatureFeedingGame::DelayedSpit(float seconds, std::int32_t reward)
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(seconds);
    // Only feedings without a picture spit something out; types from 2 up have already shown
    // theirs in GiveReward.
    if ((reward == 0 || reward == 1) && spitPrefabs != nullptr && spitPrefabs->Length() > 0)
    {
        ZizavEngine::GameObject* prefab = (*spitPrefabs)[ZizavEngine::Random::Range(0, spitPrefabs->Length())];
        ZizavEngine::GameObject* hud = ZizavEngine::GameObject::FindGameObjectWithTag(FeedText(FeedTexts::kHudTag));
        if (IsAlive(prefab) && IsAlive(hud))
        {
            const ZizavEngine::Vector3 at = hud->get_transform()->get_position();
            auto* spit = plat::do2rur::As<ZizavEngine::GameObject>(
                ZizavEngine::Object::Instantiate(prefab, ZizavEngine::Vector3 {at.x, at.y, -2.0f}, ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f}));
            spit->SetActive(true);
        }
    }
}

plat::do2rur::Iterator CreatureFeedingGame::DelayedFollowUp(float seconds, ZizavEngine::GameObject* visual)
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(seconds);
    // The picture has shown its reward: it goes.
    if (IsAlive(visual))
        ZizavEngine::Object::Destroy(visual, 1.0f);
}

plat::do2rur::Iterator CreatureFeedingGame::HitReaction(float speed)
{
    PlaySound(kStateHit);
    if (IsAlive(character))
    {
        co_yield StartCoroutine(character->StateRoutine(kStateHit, speed));
        character->SetState(defaultState);
    }
}

plat::do2rur::Iterator CreatureFeedingGame::IdleAction()
{
    if (idleStates == nullptr || idleStates->Length() == 0 || !IsAlive(character))
        co_return;
    const std::int32_t state = (*idleStates)[ZizavEngine::Random::Range(0, idleStates->Length())];
    PlaySound(state);
    // The creature was checked at the top, and this waits for the idle animation before handing
    // back to the default state, which is following if a drag has begun.
    co_yield StartCoroutine(character->IdleRoutine(state));
    character->SetState(defaultState);
}

void CreatureFeedingGame::SetChildCount(ZizavEngine::GameObject* object, std::int32_t n)
{
    ZizavEngine::Transform* label = FeedChild(object, FeedTexts::kCountChild);
    // An object without the label child, or a label without text, is left as it is.
    if (auto* text = label != nullptr ? GetComponentOf<ZizavEngine::TextMesh>(label->get_gameObject()) : nullptr)
        text->set_text(System::String::New(std::to_string(n).c_str()));
}

std::string CreatureFeedingGame::GetFedCountText()
{
    return std::to_string(GameProgress::GetFedCount());
}

bool CreatureFeedingGame::HasFedAtLeast(std::int32_t n)
{
    return GameProgress::GetFedCount() >= n;
}

void CreatureFeedingGame::ReportFedAchievement()
{
    if (AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetInstance())
    {
        // Multiplied by 100.0 first, so the division is done in floating point: half the threshold
        // gives 50, and going past it stays at 100.
        const double progress = std::min(100.0, 100.0 * GameProgress::GetFedCount() / FeedTexts::kFedAchievementThreshold);
        reporter->TryReportProgress(FeedText(FeedTexts::kFedAchievement), progress, [](std::int32_t) { return true; });
    }
}

void CreatureFeedingGame::LogFeedEvent()
{
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    // Nothing is logged unless the panel host exists and analytics is enabled, and the parameters
    // are built only after that.
    if (GenericSingleton<PanelHost>::GetStoredInstance() == nullptr || reporter == nullptr)
        return;
    AnalyticsParameters* values = AnalyticsParameters::Make();
    for (std::size_t i = 0; i < std::size(FeedTexts::kFeedEventEntries); ++i)
        values->Set(FeedTexts::kFeedEventEntries[i][0], FeedTexts::kFeedEventEntries[i][1]);
    reporter->LogEvent(FeedTexts::kFeedEvent, values);
}
}
