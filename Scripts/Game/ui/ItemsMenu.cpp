/*
 * Runs the items button and the items screen, along with small scene helpers for layout, fading,
 * text, pickups and dialogs. The button adds up item counts by looking up each catalogue object's
 * name in GameProgress, and compares the sum with a stored seen total to decide on its badge.
 * Pressing it marks the screen as visited and asks LevelFlowManager for the items scene; leaving
 * the screen stores the current sum as seen, which settles the badge. Button and screen listen for
 * events only while enabled, through static handlers that get the receiving object back as target.
 */
#include "Scripts/Game/menus/ItemsMenu.h"

#include "Content/Manifest/menus/Items.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/collectibles/Collectible.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/menus/ItemPreview.h"

#include <algorithm>
#include <string>

namespace Cobblecart
{
namespace
{
namespace ItemTexts = Manifest::Items;
constexpr std::int32_t kItemsRefreshCommand = 46;

// Gives null when there is no catalogue holder; the loops that use it treat null as an empty list.
plat::do2rur::Array<ZizavEngine::GameObject*>* ItemCatalogue()
{
    LevelCatalog* holder = CachedBehaviour::get_sceneRef4();
    return holder != nullptr ? holder->rewardCollectibles : nullptr;
}

// Searches depth first and never tests root itself. A child's whole subtree comes before its next
// sibling, so among equal names the first in that order wins. A null or destroyed root gives null.
ZizavEngine::Transform* ItemsFindDeep(ZizavEngine::Transform* root, const std::string& name)
{
    for (std::int32_t i = 0; IsAlive(root) && i < root->get_childCount(); ++i)
    {
        ZizavEngine::Transform* child = root->GetChild(i);
        if (child->get_name()->ToUtf8() == name)
            return child;
        if (ZizavEngine::Transform* found = ItemsFindDeep(child, name))
            return found;
    }
    return nullptr;
}
}

// ---- The items button.

std::int32_t ItemsMenuButton::GetSeenTotal()
{
    return GameProgress::GetInt(ItemTexts::kSeenTotalKey, 0);
}

void ItemsMenuButton::SetSeenTotal(std::int32_t total)
{
    GameProgress::SetInt(ItemTexts::kSeenTotalKey, total);
}

// Stops at the first catalogue object with a count of one or more; destroyed entries are skipped.
bool ItemsMenuButton::HasAnyItem()
{
    plat::do2rur::Array<ZizavEngine::GameObject*>* items = ItemCatalogue();
    for (std::int32_t i = 0; items != nullptr && i < items->Length(); ++i)
        if (IsAlive((*items)[i]) && GameProgress::GetItemCount((*items)[i]->get_name()->ToUtf8()) >= 1)
            return true;
    return false;
}

// Adds up the counts, not the kinds: two of one item and three of another give 5. GoBack stores
// this same sum as the seen total, so Refresh compares like with like.
std::int32_t ItemsMenuButton::GetItemTotal()
{
    std::int32_t total = 0;
    plat::do2rur::Array<ZizavEngine::GameObject*>* items = ItemCatalogue();
    for (std::int32_t i = 0; items != nullptr && i < items->Length(); ++i)
        if (IsAlive((*items)[i]))
            total += GameProgress::GetItemCount((*items)[i]->get_name()->ToUtf8());
    return total;
}

void ItemsMenuButton::OnEnable()
{
    // Done at once, because changes made while the button was disabled did not reach its listener.
    Refresh();
    TypedEvent<GameCommandEvent>::AddListener(this, &ItemsMenuButton::OnGameCommand);
}

void ItemsMenuButton::OnDisable()
{
    TypedEvent<GameCommandEvent>::RemoveListener(this, &ItemsMenuButton::OnGameCommand);
}

void ItemsMenuButton::OnGameCommand(System::Object* target, const GameCommandEvent& event)
{
    // The target arrives as a plain object, so it is cast and checked before use; other commands
    // are ignored.
    if (auto* button = plat::do2rur::As<ItemsMenuButton>(target); IsAlive(button) && event.command == kItemsRefreshCommand)
        button->Refresh();
}

void ItemsMenuButton::Refresh()
{
    const bool firstItems = GameProgress::GetBool(ItemTexts::kFirstItemsKey, false);
    const bool visited = GameProgress::GetBool(ItemTexts::kVisitedKey, false);
    // With Flag8 off the button is active only once the first-items flag is set. With Flag8 on its
    // active state is left as it is, and the badge check goes ahead whatever that flag says.
    if (!GameConfig::get_Flag8())
        get_gameObject()->SetActive(firstItems);
    if (!firstItems && !GameConfig::get_Flag8())
        return;
    // After a visit the badge needs at least one item and a changed total: 3 seen and 5 held shows
    // it, 5 and 5 does not. Before the first visit it shows even with no items.
    if (visited && (!HasAnyItem() || GetSeenTotal() == GetItemTotal()))
        return;
    ShowBadge();
}

void ItemsMenuButton::ShowBadge()
{
    // The flag keeps later refreshes from stacking a second badge. It is set only once the clone
    // exists, so a failed clone is tried again at the next refresh.
    if (!IsAlive(badgePrefab) || badgeShown)
        return;
    badge = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(badgePrefab));
    if (badge == nullptr)
        return;
    badge->SetActive(true);
    // Parented first, so that the position set next is an offset from the button and not from its
    // former place.
    badge->get_transform()->SetParent(get_transform(), false);
    badge->get_transform()->set_localPosition(ZizavEngine::Vector3 {1.3f, 1.3f, -1.0f});
    badgeShown = true;
}

void ItemsMenuButton::OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 position)
{
    // The base class handles every notification first; only a click goes on to open the screen.
    MenuButton::OnNotifyArgs(kind, position);
    if (kind == kPointerClick)
        OnPressed();
}

void ItemsMenuButton::OnPressed()
{
    // Saved before the scene changes, so that the next Refresh judges the badge by the totals
    // alone.
    GameProgress::SetBool(ItemTexts::kVisitedKey, true);
    ++screenRequests;
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance())
        flow->ShowScreen3(System::String::New(ItemTexts::kItemsScene));
}

// ---- The items screen.

void ItemsScreen::OnEnable()
{
    InputBlocker::add_OnBlockChanged(this, &ItemsScreen::OnKeyThunk);
}

void ItemsScreen::OnDisable()
{
    InputBlocker::remove_OnBlockChanged(this, &ItemsScreen::OnKeyThunk);
}

void ItemsScreen::OnKeyThunk(System::Object* target, const KeyPressedEvent& event)
{
    if (auto* screen = plat::do2rur::As<ItemsScreen>(target); IsAlive(screen))
        screen->OnKeyCode(event.keyCode);
}

void ItemsScreen::OnKeyCode(std::int32_t code)
{
    if (code == 27)
        GoBack();
}

void ItemsScreen::OnMenuButton(std::int32_t action, std::int32_t)
{
    // Details go to the first preview panel found; the false argument leaves out inactive ones,
    // and with none found the press does nothing.
    if (action == kBack)
        GoBack();
    else if (action == kDetails)
        if (auto* panels = get_gameObject()->GetComponentsInChildren(TypeOfClass<ItemPreviewPanel>(), false); panels != nullptr && panels->Length() > 0)
            plat::do2rur::As<ItemPreviewPanel>((*panels)[0])->OpenDetails();
}

void ItemsScreen::GoBack()
{
    // Stored before any scene is requested, and even without a flow manager, so that items already
    // shown here stop counting as new.
    ItemsMenuButton::SetSeenTotal(ItemsMenuButton::GetItemTotal());
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
    if (flow == nullptr)
        return;
    System::String* back = flow->get_ReturnSceneName();
    // The named scene is used only if the previous state was one of these two and a name was kept;
    // any other case falls back to ShowScreen2.
    if ((flow->get_PreviousState() == kFlowScene || flow->get_PreviousState() == kFlowPlaying) && back != nullptr && !back->ToUtf8().empty())
        flow->ShowScreen3(back);
    else
        flow->ShowScreen2();
}

void ItemsScreen::ReleasePause()
{
    if (GameTime::get_IsPaused())
        GameTime::SetPaused(false);
}

void ItemsScreen::OpenIntro()
{
    if (IsAlive(introPanel))
        introPanel->SetActive(true);
}

void ItemsScreen::ReleasePauseAndReport()
{
    ReleasePause();
    ReportVisit();
}

void ItemsScreen::ReportVisit()
{
    // Without an enabled reporter nothing is built or sent. The item total goes out as text, such
    // as "5".
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    if (reporter == nullptr)
        return;
    AnalyticsParameters* values = AnalyticsParameters::Make();
    values->Set(ItemTexts::kUsedParameter, std::to_string(ItemsMenuButton::GetItemTotal()));
    reporter->LogEvent(ItemTexts::kVisitEvent, values);
}

void ItemsScreen::HandOverToPanelHost()
{
    // The screen goes inactive before the host takes over, and the host receives OnEnableAgain as
    // its callback to this screen.
    get_gameObject()->SetActive(false);
    if (PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance())
        host->ForwardToPanel(ZizavEngine::Events::ZizavAction<>::Bind<&ItemsScreen::OnEnableAgain>(this), System::String::New(""));
}

// ---- Small menu pieces.

void ChildLayout::Layout()
{
    if (items == nullptr)
        return;
    // Counted before placing, because the centred directions need the number of active items to
    // find their first position.
    std::int32_t active = 0;
    for (std::int32_t i = 0; i < items->Length(); ++i)
        if (IsAlive((*items)[i]) && (*items)[i]->get_activeSelf())
            ++active;
    ZizavEngine::Vector3 step {0.0f, 0.0f, 0.0f};
    // Directions 0 to 3 start at the origin and run right, left, down and up; 4 is a centred row
    // and 5 a centred column. Any other value leaves the step at zero, so all items land on the
    // origin.
    switch (direction)
    {
    case 0:
    case 4: step.x = spacing; break;
    case 1: step.x = -spacing; break;
    case 2:
    case 5: step.y = -spacing; break;
    case 3: step.y = spacing; break;
    default: break;
    }
    ZizavEngine::Vector3 at {0.0f, 0.0f, 0.0f};
    // Starts half the total length away from the centre. Spacing 2 with three active items gives y
    // = 2, 0, -2 here, and x = -2, 0, 2 for direction 4.
    if (direction == 5)
        at.y = spacing * static_cast<float>(active - 1) * 0.5f;
    if (direction == 4)
        at.x = spacing * static_cast<float>(1 - active) * 0.5f;
    for (std::int32_t i = 0; i < items->Length(); ++i)
    {
        ZizavEngine::GameObject* item = (*items)[i];
        // Inactive items are passed over without advancing the position, so they leave no gap.
        if (!IsAlive(item) || !item->get_activeSelf())
            continue;
        item->get_transform()->set_localPosition(at);
        at = at + step;
    }
}

// Drops every slot that holds the item, keeps the order of the rest, then destroys it. The others
// stay where they are until Layout runs again.
void ChildLayout::RemoveItem(ZizavEngine::GameObject* item)
{
    if (items == nullptr)
        return;
    std::int32_t kept = 0;
    // Sized for the case where nothing matches, since the final length is known only after the
    // pass.
    plat::do2rur::Array<ZizavEngine::GameObject*>* left = plat::do2rur::NewArray<ZizavEngine::GameObject*>(items->Length());
    for (std::int32_t i = 0; i < items->Length(); ++i)
        if ((*items)[i] != item)
            (*left)[kept++] = (*items)[i];
    items = plat::do2rur::NewArray<ZizavEngine::GameObject*>(kept);
    for (std::int32_t i = 0; i < kept; ++i)
        (*items)[i] = (*left)[i];
    if (IsAlive(item))
        ZizavEngine::Object::Destroy(item);
}

void FadePopup::Start()
{
    label = GetComponentOf<ZizavEngine::TextMesh>(get_gameObject());
    active = false;
    // Kept in world space, because Update may move the popup away and puts it back here at the
    // end.
    homePosition = get_transform()->get_position();
    // With no text to fade the popup switches itself off; the label stays null, so OnEnable will
    // not arm it either.
    if (label == nullptr)
    {
        get_gameObject()->SetActive(false);
        return;
    }
    Arm();
}

void FadePopup::OnEnable()
{
    // Before its first start there is no label yet: the start arms it.
    if (!active && IsAlive(label))
        Arm();
}

// Needs a label, which both callers check first. Of the 1.2 seconds about 0.2 are fully opaque and
// the last second is the fade, since alpha follows the time left once that drops below 1.
void FadePopup::Arm()
{
    timeLeft = 1.2f;
    ZizavEngine::Color colour = label->get_color();
    colour.a = 1.0f;
    label->set_color(colour);
    active = true;
}

// Reads the time left as opacity: 1.1 gives 1, 0.4 gives 0.4, and an idle popup gives 0.
float FadePopup::get_Alpha()
{
    return active ? std::max(0.0f, std::min(1.0f, timeLeft)) : 0.0f;
}

void FadePopup::Update()
{
    if (!active)
        return;
    const float dt = ZizavEngine::Time::get_deltaTime();
    timeLeft -= dt;
    if (IsAlive(label))
    {
        ZizavEngine::Color colour = label->get_color();
        colour.a = std::max(0.0f, timeLeft);
        label->set_color(colour);
    }
    if (timeLeft <= 0.0f)
    {
        // Cleared before the next showing, because OnEnable arms only an idle popup. Going home
        // now lets that showing rise from the same place.
        active = false;
        get_transform()->set_position(homePosition);
        get_gameObject()->SetActive(false);
        return;
    }
    // Scaled by the frame time, so the popup climbs half a unit per second at any frame rate,
    // about 0.6 units in a full run.
    if (rise)
        get_transform()->set_position(get_transform()->get_position() + ZizavEngine::Vector3 {0.0f, 0.5f * dt, 0.0f});
}

// Runs after the frame's Update calls, so a world rotation picked up there, from a turning parent
// for instance, is undone.
void ResetRotation::LateUpdate()
{
    get_transform()->set_rotation(ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
}

// Null or destroyed objects compare as empty names, so they sort ahead of named ones and equal to
// each other. The order goes by bytes, not by language: "Zed" comes before "apple".
std::int32_t NameComparer::Compare(ZizavEngine::Object* a, ZizavEngine::Object* b)
{
    const std::string left = IsAlive(a) ? a->get_name()->ToUtf8() : std::string();
    const std::string right = IsAlive(b) ? b->get_name()->ToUtf8() : std::string();
    return left.compare(right) < 0 ? -1 : left == right ? 0
                                                        : 1;
}

void TextTokenFiller::FillToken(ZizavEngine::GameObject* target)
{
    auto* mesh = GetComponentOf<ZizavEngine::TextMesh>(target);
    if (mesh == nullptr || mesh->get_text() == nullptr)
        return;
    std::string text = mesh->get_text()->ToUtf8();
    const std::string token = ItemTexts::kToken;
    if (text.find(token) == std::string::npos)
        return;
    ZizavEngine::Transform* source = ItemsFindDeep(get_transform(), ItemTexts::kTokenChild);
    auto* sourceMesh = IsAlive(source) ? GetComponentOf<ZizavEngine::TextMesh>(source->get_gameObject()) : nullptr;
    // A missing child, mesh or text gives an empty value, which simply removes the token.
    const std::string value = sourceMesh != nullptr && sourceMesh->get_text() != nullptr ? sourceMesh->get_text()->ToUtf8() : std::string();
    // The search resumes behind the inserted value. Starting again at the same place would never
    // end if the value itself held the token.
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
    mesh->set_text(System::String::New(text.c_str()));
}

void CollectorTrigger::Start()
{
    ownCollider = GetComponentOf<ZizavEngine::Collider>(get_gameObject());
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
    // In this flow state the collider is switched off, so that it sets off no collection.
    if (IsAlive(flow) && flow->get_IsState4() && IsAlive(ownCollider))
        ownCollider->set_enabled(false);
}

// The item is looked up on the very object that owns the touching collider, not on its parents.
void CollectorTrigger::OnTriggerEnter(ZizavEngine::Collider* other)
{
    // The item ignores a second collection itself.
    if (IntermediateBehaviour* item = IsAlive(other) ? GetComponentOf<IntermediateBehaviour>(other->get_gameObject()) : nullptr; IsAlive(item))
        item->Collect();
}

void DialogSpawner::Open()
{
    if (!IsAlive(dialogPrefab))
        return;
    // The clone is kept and opened again by later calls; a new one is made only when there is none
    // or it has been destroyed.
    if (!IsAlive(dialogInstance))
    {
        auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(dialogPrefab, ZizavEngine::Vector3 {0.0f, -1.0f, -15.0f}, ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f}));
        dialogInstance = made != nullptr ? GetComponentOf<Dialog>(made) : nullptr;
    }
    if (IsAlive(dialogInstance))
        dialogInstance->Open();
}
}
