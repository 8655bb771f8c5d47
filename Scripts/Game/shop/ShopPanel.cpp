/*
 * Drives the shop screen: paged tabs, price labels on product buttons, badges, and the path from a
 * tap to a purchase. Open prepares the panel once, activates it, subscribes to the store, spaces
 * the pages and selects one; Close reverses the visible part and runs the collected callbacks.
 * Taps enter through OnMenuButton, while numeric codes from three event sources meet in OnCode.
 * Coin items pass a confirmation dialog before Buy raises the overlay and calls PanelHost, and the
 * purchase-ended event lowers it. Flags beside the subscriptions keep repeated enabling, opening
 * and buying from adding a listener twice.
 */
#include "Scripts/Game/shop/ShopPanel.h"

#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Game/notify/NotificationService.h"

#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Shop.h"
#include "Scripts/Game/input/ScreenInput.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/shop/CloseCallbacks.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/shop/ShopContent.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace Cobblecart
{
namespace
{
namespace Shop = Manifest::Shop;

ZizavEngine::GameObject* ShopChildNamed(ZizavEngine::GameObject* parent, const char* name)
{
    if (!IsAlive(parent))
        return nullptr;
    ZizavEngine::Transform* child = parent->get_transform()->Find(System::String::New(name));
    return child != nullptr ? child->get_gameObject() : nullptr;
}

// The first descendant of the name, depth first.
ZizavEngine::Transform* ShopFindDeep(ZizavEngine::Transform* parent, System::String* name)
{
    // A null parent ends the recursion as "not found", so callers need a single null check on the
    // result.
    if (parent == nullptr)
        return nullptr;
    // Direct children are tried before any descent, so a near match wins: with children A (holding
    // an X) and X, a search for X returns the direct child, not the one inside A.
    if (ZizavEngine::Transform* direct = parent->Find(name))
        return direct;
    for (std::int32_t i = 0; i < parent->get_childCount(); ++i)
        if (ZizavEngine::Transform* found = ShopFindDeep(parent->GetChild(i), name))
            return found;
    return nullptr;
}

// Writes the text to all the TextMesh components below the holder, inactive ones included, so a
// label can be filled before it is switched on, as the second-price marker is.
void ShopSetText(ZizavEngine::GameObject* holder, const std::string& text)
{
    if (!IsAlive(holder))
        return;
    plat::do2rur::Array<ZizavEngine::Component*>* meshes = holder->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), true);
    for (std::int32_t i = 0; meshes != nullptr && i < meshes->Length(); ++i)
        if (auto* mesh = plat::do2rur::As<ZizavEngine::TextMesh>((*meshes)[i]))
            mesh->set_text(System::String::New(text.c_str()));
}

ZizavEngine::Vector3 ShopCameraPosition()
{
    if (ZizavEngine::Camera* camera = GuiManager::FindTaggedComponent())
        return camera->get_transform()->get_position();
    // Without a tagged camera the origin is used, so callers still get a usable position to offset
    // from.
    return ZizavEngine::Vector3 {0, 0, 0};
}

// The clone of the template under the anchor, by name: an existing one is reused.
ZizavEngine::GameObject* ShopCloneUnder(ZizavEngine::GameObject* prefab, ZizavEngine::Transform* anchor, const char* name, ZizavEngine::Vector3 at)
{
    if (!IsAlive(prefab) || anchor == nullptr)
        return nullptr;
    // This lookup makes repeated calls harmless: prices are refreshed and badges rebuilt many
    // times on the same anchors, and without it each pass would stack one more clone. A reused
    // clone stays where it is; `at` counts for a new one.
    if (ZizavEngine::Transform* existing = anchor->Find(System::String::New(name)))
        return existing->get_gameObject();
    auto* clone = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab, at, anchor->get_rotation()));
    if (!IsAlive(clone))
        return nullptr;
    // The name is the key the lookup above searches for, so a clone left with another name would
    // not be found on the next pass.
    clone->set_name(System::String::New(name));
    clone->get_transform()->SetParent(anchor);
    // Written after the change of parent, so the clone ends at the world position asked for.
    clone->get_transform()->set_position(at);
    return clone;
}
}

void ShopPanel::Ctor()
{
    // Page 0 is a valid index, so -1 stands for "no page yet"; SelectPage checks for it before
    // reading the current page's name.
    currentPage = -1;
    // A negative code means no confirmation waits to be shown again, which is what
    // OnCurrencyPageClosed tests.
    reopenItem = -1;
}

// One-time setup reached from both Start and Open, whichever comes first. Open can be called on an
// inactive panel whose Start has not run yet, so it can't rely on Start alone.
void ShopPanel::EnsureStarted()
{
    if (started)
        return;
    // Set before the work, so a call that comes back here during setup returns at once.
    started = true;
    if (IsAlive(startHidden))
        startHidden->SetActive(false);
    if (pages != nullptr)
    {
        currentPage = 0;
        // With -1 as the old index there is no tab to lower. The call also writes 0 under
        // kPageKey, replacing a page stored there earlier.
        HighlightTab(-1, 0);
    }
    CreateContent();
    // These two serve as templates for MakeBadge, which switches on the copies; the templates
    // themselves stay hidden.
    for (ZizavEngine::GameObject* prefab : {badgePrefabB, badgePrefabA})
        if (IsAlive(prefab))
            prefab->SetActive(false);
    if (!typedListenersAdded)
    {
        // Kept until OnDestroy rather than dropped in OnDisable: code 48 has to reach a panel that
        // code 47 has made inactive, or nothing here would show it again.
        TypedEvent<NotificationCodeEvent>::AddListener(this, &ShopPanel::OnCodeEvent);
        typedListenersAdded = true;
    }
    // Covers a setting that is already on; a later change arrives through
    // OnNotificationPermission.
    if (ListenToNotificationSetting() && NotificationService::IsEnabled())
        ScheduleEventNotifications();
}

// Returns false when no live service is stored yet. OnEnable tries again for a started panel, so a
// service created later is still picked up.
bool ShopPanel::ListenToNotificationSetting()
{
    NotificationService* service = GenericSingleton<NotificationService>::GetStoredInstance();
    if (!IsAlive(service))
        return false;
    auto* handler = NotificationService::EnabledHandler::Bind<&ShopPanel::OnNotificationPermission>(this);
    // Removing the handler before combining it keeps a single entry however often this runs;
    // otherwise each enable would add another call per change.
    service->onEnabledChanged = NotificationService::EnabledHandler::Combine(NotificationService::EnabledHandler::Remove(service->onEnabledChanged, handler), handler);
    return true;
}

void ShopPanel::OnNotificationPermission(bool enabled)
{
    if (enabled)
        ScheduleEventNotifications();
}

void ShopPanel::Start()
{
    EnsureStarted();
}

void ShopPanel::OnEnable()
{
    // OnShow sets pendingShow, so an enable before the first showing leaves the store alone. Later
    // enables must subscribe again, because OnDisable dropped the listener.
    if (pendingShow)
        SubscribeStore();
    SubscribeInput();
    InputBlocker::add_OnBlockChanged(this, &ShopPanel::OnBlockCode);
    InputBlocker::Register(this);
    // A panel started before the notification service came hears the setting once shown.
    if (started)
        ListenToNotificationSetting();
    // Restores the index and the extra object's visibility, but moves neither tabs nor pages; that
    // is HighlightTab's work.
    SetCurrentPage(GameProgress::GetInt(Shop::kPageKey, 0));
    BuildBadges();
}

// Called on enable and again from Buy, since a purchase can be confirmed from a dialog while the
// panel is inactive. Without the purchase-ended listener the overlay would not be lowered when the
// purchase finishes.
void ShopPanel::SubscribeInput()
{
    if (inputListenersAdded)
        return;
    TypedEvent<ShopPurchaseEndedEvent>::AddListener(this, &ShopPanel::OnPurchaseEnded);
    ScreenInput::add_OnInput(ScreenInput::InputEventHandler::Bind<&ShopPanel::OnScreenInput>(this));
    inputListenersAdded = true;
}

void ShopPanel::OnDisable()
{
    // The flags mirror what was really added, so a disable before the first showing removes no
    // store listener.
    if (storeListenersAdded)
    {
        TypedEvent<ShopProductsChangedEvent>::RemoveListener(this, &ShopPanel::OnProductsChanged);
        storeListenersAdded = false;
    }
    if (inputListenersAdded)
    {
        TypedEvent<ShopPurchaseEndedEvent>::RemoveListener(this, &ShopPanel::OnPurchaseEnded);
        // A freshly bound handler is enough for removal, as it is matched by its target and method
        // rather than by being the same object.
        ScreenInput::remove_OnInput(ScreenInput::InputEventHandler::Bind<&ShopPanel::OnScreenInput>(this));
        inputListenersAdded = false;
    }
    InputBlocker::remove_OnBlockChanged(this, &ShopPanel::OnBlockCode);
    InputBlocker::Unregister(this);
    // Leaving the hierarchy stops the tabs' slides: each takes its place, only the chosen one raised.
    if (ZizavEngine::GameObject* list = TabsList(); IsAlive(list))
        for (std::int32_t i = 0; i < list->get_transform()->get_childCount(); ++i)
        {
            ZizavEngine::Transform* tab = list->get_transform()->GetChild(i);
            ZizavEngine::Vector3 at = tab->get_localPosition();
            at.y = i == currentPage ? Shop::kRaisedTabY : 0.0f;
            tab->set_localPosition(at);
        }
}

void ShopPanel::OnDestroy()
{
    if (typedListenersAdded)
    {
        TypedEvent<NotificationCodeEvent>::RemoveListener(this, &ShopPanel::OnCodeEvent);
        typedListenersAdded = false;
    }
    // The service can outlive this panel, so its delegate must not keep a handler bound to a
    // destroyed one.
    if (NotificationService* service = GenericSingleton<NotificationService>::GetStoredInstance(); IsAlive(service))
        service->onEnabledChanged = NotificationService::EnabledHandler::Remove(service->onEnabledChanged,
            NotificationService::EnabledHandler::Bind<&ShopPanel::OnNotificationPermission>(this));
    // The overlay and the special dialog are parented beside the panel, not under it, so
    // destroying the panel would not take them along.
    if (IsAlive(purchaseOverlay))
        ZizavEngine::Object::Destroy(purchaseOverlay);
    if (IsAlive(specialDialog))
        ZizavEngine::Object::Destroy(specialDialog->get_gameObject());
    specialDialog = nullptr;
    // The content hangs under the persistent purchase manager: it goes with its panel, or every
    // visit to the panel's scene would leave one more behind.
    if (IsAlive(content))
        ZizavEngine::Object::Destroy(content->get_gameObject());
    content = nullptr;
}

void ShopPanel::CreateContent()
{
    // One content per panel: a live one is kept, and a panel without a prefab goes on with none,
    // which is why later uses check content first.
    if (IsAlive(content) || !IsAlive(contentPrefab))
        return;
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(contentPrefab));
    if (!IsAlive(made))
        return;
    if (PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance())
        made->get_transform()->SetParent(host->get_transform());
    // A local offset under the host. Open puts the host 10 units beyond the camera in z, so with
    // an unrotated, unscaled host the content lies at 10 - 6 = 4 units from it.
    made->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, -6.0f});
    made->set_name(contentPrefab->get_name());
    content = GetComponentOf<ShopContent>(made);
    if (content != nullptr)
        content->Attach(this);
    // Created hidden; Open reveals it through Show when the content's own page name is asked for.
    made->SetActive(false);
}

void ShopPanel::OnCodeEvent(System::Object* target, const NotificationCodeEvent& event)
{
    OnCode(target, event.code);
}

// The common switch for notification codes, screen input and input-blocker codes, so the three
// sources share one number space. The target arrives untyped and may already be destroyed, hence
// the cast and the live check.
void ShopPanel::OnCode(System::Object* target, std::int32_t code)
{
    ShopPanel* panel = plat::do2rur::As<ShopPanel>(target);
    if (!IsAlive(panel))
        return;
    switch (code)
    {
    case 1: panel->OnShopEvent(code); break;
    case 5: panel->UpdateCounters(); break;
    case 27:
        // While the overlay is up a purchase is running, so this code must not close the shop
        // beneath it.
        if (!IsAlive(panel->purchaseOverlay) || !panel->purchaseOverlay->get_activeSelf())
            panel->Close();
        break;
    case 47:
        // Codes 47 and 48 work as a pair: hide, then restore. The earlier visibility is recorded
        // first, so a panel that was already hidden is not brought up by 48.
        panel->wasActiveBeforeHide = panel->get_gameObject()->get_activeInHierarchy();
        panel->get_gameObject()->SetActive(false);
        break;
    case 48:
        if (panel->wasActiveBeforeHide)
            panel->get_gameObject()->SetActive(true);
        // Cleared after use, so another 48 with no 47 before it changes nothing.
        panel->wasActiveBeforeHide = false;
        break;
    default: break;
    }
}

void ShopPanel::OnScreenInput(std::int32_t code)
{
    OnCode(this, code);
}

void ShopPanel::OnBlockCode(System::Object* target, const KeyPressedEvent& event)
{
    OnCode(target, event.keyCode);
}

void ShopPanel::OnProductsChanged(System::Object* target, const ShopProductsChangedEvent& event)
{
    ShopPanel* panel = plat::do2rur::As<ShopPanel>(target);
    if (!IsAlive(panel))
        return;
    panel->restorePending = false;
    panel->UpdateCounters();
    // An inactive panel skips the label work, because SubscribeStore refreshes all its buttons by
    // force when it is shown again.
    if (panel->get_gameObject()->get_activeInHierarchy())
        panel->RefreshProducts(event.kind, false);
}

void ShopPanel::OnPurchaseEnded(System::Object* target, const ShopPurchaseEndedEvent&)
{
    ShopPanel* panel = plat::do2rur::As<ShopPanel>(target);
    if (!IsAlive(panel))
        return;
    // The event's content is not read: whatever way the purchase ended, the overlay goes and the
    // counters are read anew.
    panel->HidePurchaseOverlay();
    panel->UpdateCounters();
}

// Dispatches the shop's buttons. The meaning of the argument depends on the action: a page index
// for kSelectTab, an item code for kBuyItem, and unused by the close and dialog actions.
void ShopPanel::OnMenuButton(std::int32_t action, std::int32_t argument)
{
    switch (action)
    {
    case kSelectTab:
        // The index is turned into a page name because SelectPage searches by name. An index out
        // of range or a destroyed page is ignored.
        if (pages != nullptr && argument >= 0 && argument < pages->Length() && IsAlive((*pages)[argument]))
            SelectPage(Utf8((*pages)[argument]->get_name()), false);
        break;
    case kBuyItem:
        // What costs coins is confirmed first; the store asks for itself, and what has no
        // price yet is asked for again.
        if (PanelHost::IsSilentInput(argument) && !PriceText(argument).empty())
            ShowPurchaseConfirmation(argument);
        else
            Buy(argument);
        break;
    case kCloseShop: Close(); break;
    case kCloseContent:
        if (IsAlive(content))
            content->Close();
        break;
    case kReminderAction: OnReminderButton(argument); break;
    case kOpenContent:
        if (IsAlive(contentPrefab))
        {
            // If the host manages this very panel, the request goes through the host; a panel the
            // host does not hold opens itself directly.
            if (PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance(); IsAlive(host) && GetComponentOf<ShopPanel>(host->panelObject) == this)
                host->ForwardToPanel(nullptr, contentPrefab->get_name());
            else
                Open(nullptr, contentPrefab->get_name());
        }
        break;
    case kConfirmPurchase:
        // Closing the confirmation clears this pointer in OnConfirmationClosed, so a second tap on
        // its buttons finds no dialog and does nothing.
        if (IsAlive(confirmDialog))
            confirmDialog->RaiseConfirm();
        break;
    case kCancelPurchase:
        if (IsAlive(confirmDialog))
            confirmDialog->Close();
        break;
    case kConfirmSpecial:
        if (IsAlive(specialDialog))
            specialDialog->RaiseConfirm();
        break;
    case kCancelSpecial:
        if (IsAlive(specialDialog))
            specialDialog->Close();
        break;
    default: break;
    }
}

// Shows the shop at the named page, or the content on its own if that is the page named. Callers
// may open it while it is already showing: the page changes and their callback joins the others.
void ShopPanel::Open(ZizavEngine::Events::ZizavAction<>* onClose, System::String* pageName)
{
    EnsureStarted();
    // Under this setting the shop is closed instead of shown, which also lowers the overlay and
    // runs the callbacks gathered so far.
    if (GameConfig::get_Text2IsFixedValue())
    {
        Close();
        return;
    }
    if (PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance())
    {
        // The host is moved in front of the camera at each opening, since the camera may have
        // moved since the last one and the content hangs under the host.
        ZizavEngine::Vector3 at = ShopCameraPosition();
        at.z += 10.0f;
        host->get_transform()->set_position(at);
    }
    const std::string page = Utf8(pageName);
    // Hidden content asked for by name is shown without activating the panel. The callback is
    // handed to the content here and does not join closeCallbacks, so it belongs to the content's
    // closing.
    if (IsAlive(contentPrefab) && page == Utf8(contentPrefab->get_name()) && IsAlive(content) && !content->get_gameObject()->get_activeSelf())
    {
        content->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, -6.0f});
        content->Show(onClose);
        SetCurrentPage(0);
        return;
    }
    // Combined rather than replaced, so that two openings before one Close both get their
    // callback.
    if (onClose != nullptr)
        closeCallbacks = ZizavEngine::Events::ZizavAction<>::Combine(closeCallbacks, onClose);
    if (!get_gameObject()->get_activeSelf())
    {
        // Sent on a real change from hidden to shown, and before activation; Close sends 20 under
        // the matching condition, so the two codes stay paired.
        TypedEvent<NotificationCodeEvent>::Send(NotificationCodeEvent {19});
        get_gameObject()->SetActive(true);
    }
    OnShow();
    // Must come before SelectPage: HighlightTab reads the chosen page's x to shift the holder, and
    // a stale x would bring the wrong part into view.
    LayoutPages();
    // An empty name means the default page, which SelectPage resolves from the page currently
    // chosen.
    SelectPage(page.empty() ? std::string(Shop::kDefaultPage) : page, true);
    // Each opening is one of the notification prompt's chances; the service decides whether it shows.
    if (NotificationService* service = GenericSingleton<NotificationService>::GetStoredInstance(); IsAlive(service))
        service->ShowPrompt(System::String::New(kPromptSource), false);
}

void ShopPanel::Close()
{
    // The overlay stands beside the panel: a purchase that does not end (its validation waits for
    // the network) would leave it over every screen after the shop.
    HidePurchaseOverlay();
    if (get_gameObject()->get_activeSelf())
    {
        TypedEvent<NotificationCodeEvent>::Send(NotificationCodeEvent {20});
        get_gameObject()->SetActive(false);
    }
    // The list is detached before it runs, so a callback that opens the shop again can register a
    // new one without it being wiped, and a nested Close finds nothing to run twice. The callbacks
    // run even if the panel was already inactive.
    ZizavEngine::Events::ZizavAction<>* callbacks = closeCallbacks;
    closeCallbacks = nullptr;
    InvokeLiveCallbacks(callbacks);
}

void ShopPanel::LayoutPages()
{
    if (pages == nullptr)
        return;
    // Fallback half height for when no tagged camera is found.
    float size = Manifest::Menus::kViewHalfHeight;
    if (ZizavEngine::Camera* camera = GuiManager::FindTaggedComponent())
        size = camera->get_orthographicSize();
    const float height = static_cast<float>(ZizavEngine::Screen::get_height());
    // A zero screen height would divide by zero, so a 4:3 shape is assumed then.
    const float aspect = height > 0.0f ? static_cast<float>(ZizavEngine::Screen::get_width()) / height : 4.0f / 3.0f;
    for (std::int32_t i = 0; i < pages->Length(); ++i)
        if (ZizavEngine::GameObject* page = (*pages)[i]; IsAlive(page))
        {
            ZizavEngine::Vector3 at = page->get_transform()->get_localPosition();
            // Pages stand one view width apart. With an orthographic size of 5 on a 1600 by 900
            // screen the width is 5 * 2 * 1.778 = 17.78, so page 0 is at 0 and page 2 at about
            // 35.56.
            at.x = size * 2.0f * aspect * static_cast<float>(i);
            page->get_transform()->set_localPosition(at);
            // Pages are active together; those not chosen simply lie outside the view.
            page->SetActive(true);
        }
}

// Finds the page by name and hands its index to HighlightTab. A name that matches no page leaves
// the current choice as it is.
void ShopPanel::SelectPage(const std::string& name, bool)
{
    if (pages == nullptr)
        return;
    const bool wantsDefault = name == Shop::kDefaultPage;
    bool onResource = false;
    if (currentPage >= 0 && currentPage < pages->Length() && IsAlive((*pages)[currentPage]))
    {
        const std::string shown = Utf8((*pages)[currentPage]->get_name());
        // Notes whether the current page is one of the resource pages, which decides what the
        // default name means below.
        for (const Shop::Resource& resource : Shop::kResources)
            onResource = onResource || shown == resource.name;
    }
    // The default name keeps a resource page that is already chosen and otherwise leads to the
    // first resource. Reading pages at currentPage is valid in the middle case, because onResource
    // can be true only after the index and the page were checked.
    const std::string wanted = wantsDefault && !onResource ? std::string(Shop::kResources[0].name) : wantsDefault ? Utf8((*pages)[currentPage]->get_name())
                                                                                                                  : name;
    for (std::int32_t i = 0; i < pages->Length(); ++i)
        if (IsAlive((*pages)[i]) && Utf8((*pages)[i]->get_name()) == wanted)
        {
            HighlightTab(currentPage, i);
            return;
        }
}

ZizavEngine::GameObject* ShopPanel::TabsList()
{
    return ShopChildNamed(tabsRoot, Shop::kTabsList);
}

// Lowers the old tab, raises the new one, moves the page holder and stores the choice. Tabs and
// pages are matched by index, so the children of the tab list must keep the order of the pages
// array.
void ShopPanel::HighlightTab(std::int32_t oldIndex, std::int32_t newIndex)
{
    // The chosen tab stands raised; the page shown is the chosen one, the camera looks at it.
    if (ZizavEngine::GameObject* list = TabsList())
    {
        ZizavEngine::Transform* tabs = list->get_transform();
        // Lowering comes before raising, so if both indices name the same tab and it is placed
        // directly, it ends raised. An index of -1 falls out at the range check.
        for (const auto& [index, y] : {std::pair {oldIndex, 0.0f}, std::pair {newIndex, Shop::kRaisedTabY}})
            if (index >= 0 && index < tabs->get_childCount())
            {
                ZizavEngine::Transform* tab = tabs->GetChild(index);
                ZizavEngine::Vector3 at = tab->get_localPosition();
                at.y = y;
                // A panel out of the hierarchy runs no coroutine: its tabs take their places at once.
                if (get_gameObject()->get_activeInHierarchy() && tab->get_gameObject()->get_activeInHierarchy())
                    StartCoroutine(SlideTo(tab, at));
                else
                    tab->set_localPosition(at);
            }
    }
    // The pages stand one screen apart; their holder moves the chosen one into view.
    if (pages != nullptr && newIndex >= 0 && newIndex < pages->Length() && IsAlive((*pages)[newIndex]))
        if (ZizavEngine::Transform* holder = (*pages)[newIndex]->get_transform()->get_parent())
        {
            ZizavEngine::Vector3 at = holder->get_localPosition();
            // Shifting the holder by the negative of the page's x puts that page at the centre: a
            // page at 35.56 needs a holder at -35.56.
            at.x = -(*pages)[newIndex]->get_transform()->get_localPosition().x;
            holder->set_localPosition(at);
        }
    SetCurrentPage(newIndex);
    // The stored index is what OnEnable reads back.
    if (newIndex >= 0)
        GameProgress::SetInt(Shop::kPageKey, newIndex);
}

// Moves a tab to its target over kSlideSeconds, one step per frame. Unscaled time keeps it moving
// while the game's time scale is zero.
plat::do2rur::Iterator ShopPanel::SlideTo(ZizavEngine::Transform* tab, ZizavEngine::Vector3 target)
{
    const ZizavEngine::Vector3 start = tab->get_localPosition();
    for (float elapsed = 0.0f; elapsed < kSlideSeconds;)
    {
        co_yield nullptr;
        // The tab may be destroyed between frames, and then there is nothing left to place.
        if (!IsAlive(tab))
            co_return;
        // A tab hidden mid-slide skips the remaining steps and still gets its final position
        // below.
        if (!tab->get_gameObject()->get_activeInHierarchy())
            break;
        elapsed += ZizavEngine::Time::get_unscaledDeltaTime();
        // Capped at 1, so a long frame can't overshoot: with half the time gone, a slide from 0 to
        // 10 stands at 5.
        const float u = std::min(elapsed / kSlideSeconds, 1.0f);
        tab->set_localPosition(ZizavEngine::Vector3 {ZizavEngine::Mathf::Lerp(start.x, target.x, u), ZizavEngine::Mathf::Lerp(start.y, target.y, u),
            ZizavEngine::Mathf::Lerp(start.z, target.z, u)});
    }
    tab->set_localPosition(target);
}

void ShopPanel::SetCurrentPage(std::int32_t index)
{
    // The extra object belongs to pages 6 and 7 on platform value 0; on other pages or platforms
    // it is switched off. Change pages through this method, or it would stay in its old state.
    if (IsAlive(extraPagesObject))
        extraPagesObject->SetActive(GamePlatform::get_Current() == 0 && (index == 6 || index == 7));
    currentPage = index;
}

void ShopPanel::UpdateCounters()
{
    ZizavEngine::GameObject* list = TabsList();
    if (list == nullptr)
        return;
    ZizavEngine::Transform* tabs = list->get_transform();
    for (std::int32_t i = tabs->get_childCount() - 1; i >= 0; --i)
    {
        ZizavEngine::Transform* tab = tabs->GetChild(i);
        ZizavEngine::GameObject* counter = ShopChildNamed(tab->get_gameObject(), Shop::kCounterLabel);
        const std::string name = Utf8(tab->get_gameObject()->get_name());
        // Tabs are paired with resources by object name, so renaming a tab stops its counter. The
        // coin balance has its own getter; the other resources go through GetCounter.
        for (const Shop::Resource& resource : Shop::kResources)
            if (counter != nullptr && name == resource.name)
                ShopSetText(counter, std::to_string(resource.counter == Shop::kCoinBalance ? GameProgress::GetCurrencyB() : GameProgress::GetCounter(resource.counter)));
    }
}

void ShopPanel::OnShow()
{
    // From now on a plain enable also subscribes to the store, as when the panel is restored by
    // code 48.
    pendingShow = true;
    LayoutPages();
    if (IsAlive(cameraAnchor))
    {
        ZizavEngine::Vector3 at = ShopCameraPosition();
        at.z += 5.0f;
        cameraAnchor->get_transform()->set_position(at);
    }
    SubscribeStore();
}

void ShopPanel::SubscribeStore()
{
    if (!storeListenersAdded)
    {
        TypedEvent<ShopProductsChangedEvent>::AddListener(this, &ShopPanel::OnProductsChanged);
        storeListenersAdded = true;
    }
    PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance();
    // Asks for products if there is no list and no request is under way, so reopening during a
    // load does not start a second one.
    if (host != nullptr && !host->get_HasProductList() && host->get_RequestState() != PanelHost::kRequestLoading)
        host->LoadProducts();
    // Forced, so buttons of all kinds are set up even without a host, and changes missed while the
    // panel was hidden are caught up.
    RefreshProducts(0, true);
    UpdateCounters();
}

// Returns the price as text, with an empty string meaning that no price is known. Callers depend
// on that: the button shows its unavailable label, and Buy requests the products again instead of
// purchasing.
std::string ShopPanel::PriceText(std::int32_t itemCode)
{
    if (PanelHost::IsSilentInput(itemCode))
    {
        const std::int32_t cost = PanelHost::CostOf(itemCode);
        // INT_MAX and negative costs count as no price; a cost of 0 is valid and gets formatted.
        if (cost == INT_MAX || cost < 0)
            return std::string();
        char text[32];
        std::snprintf(text, sizeof text, Shop::kCoinPriceFormat, cost);
        return text;
    }
    PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance();
    return host != nullptr ? host->LocalizedPriceOf(itemCode) : std::string();
}

// Sets up the product buttons again. With force the kind is ignored; without it, buttons of the
// given kind alone are touched, and a missing host ends the call.
void ShopPanel::RefreshProducts(std::int32_t kind, bool force)
{
    if (!force && GenericSingleton<PanelHost>::GetStoredInstance() == nullptr)
        return;
    if (IsAlive(content))
        content->Attach(nullptr);
    // Inactive buttons are included, so one that appears later already carries its label.
    plat::do2rur::Array<ZizavEngine::Component*>* buttons = get_gameObject()->GetComponentsInChildren(TypeOfClass<ShopProductButton>(), true);
    for (std::int32_t i = 0; buttons != nullptr && i < buttons->Length(); ++i)
    {
        auto* button = plat::do2rur::As<ShopProductButton>((*buttons)[i]);
        if (!IsAlive(button) || (!force && button->kind != kind))
            continue;
        const std::string price = PriceText(button->itemCode);
        const std::string second = button->showSecond ? PriceText(button->secondItemCode) : std::string();
        SetupProductButton(button, price, second);
    }
}

void ShopPanel::SetupProductButton(ShopProductButton* button, const std::string& price, const std::string& secondPrice)
{
    // A button with neither a first nor a second item has no price to show and just returns to its
    // own layout.
    if (button->itemCode == 0 && !button->showSecond)
    {
        button->ResetLayout();
        return;
    }
    ZizavEngine::Transform* anchor = ShopFindDeep(button->get_transform(), System::String::New(Shop::kPriceAnchor));
    if (anchor == nullptr)
        return;
    ZizavEngine::GameObject* marker = ShopChildNamed(button->get_gameObject(), Shop::kMarkerChild);
    if (IsAlive(marker))
        marker->SetActive(false);
    // The anchor's world position is the base for all three labels. For a coin item its local x is
    // taken off: an anchor at world x 12 and local x 2 gives 10, the middle of an unscaled,
    // unrotated button.
    ZizavEngine::Vector3 at = anchor->get_position();
    // A coin cost stands where the button's middle is, across from the anchor.
    if (PanelHost::IsSilentInput(button->itemCode))
        at.x -= anchor->get_localPosition().x;
    ZizavEngine::GameObject* priceLabel = ShopCloneUnder(priceLabelPrefab, anchor, Shop::kPriceLabel, at);
    ZizavEngine::GameObject* unavailable = ShopCloneUnder(unavailableLabelPrefab, anchor, Shop::kUnavailableLabel, at);
    ZizavEngine::GameObject* owned = ShopCloneUnder(ownedLabelPrefab, anchor, Shop::kOwnedLabel, at);
    ZizavEngine::Renderer* own = GetComponentOf<ZizavEngine::Renderer>(button->get_gameObject());
    for (ZizavEngine::GameObject* clone : {priceLabel, unavailable, owned})
    {
        if (!IsAlive(clone))
            continue;
        // The labels draw in the button's own sorting layer, and over the button: a card drawn
        // late in its layer would hide a label of the templates' order.
        plat::do2rur::Array<ZizavEngine::Component*>* renderers = IsAlive(own) ? clone->GetComponentsInChildren(TypeOfClass<ZizavEngine::Renderer>(), true) : nullptr;
        for (std::int32_t i = 0; renderers != nullptr && i < renderers->Length(); ++i)
            if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i]))
            {
                renderer->set_sortingLayerID(own->get_sortingLayerID());
                // The order is raised where needed and not lowered: for a button at 7, a label
                // part at 3 moves to 8, while one at 9 keeps its place.
                if (renderer->get_sortingOrder() <= own->get_sortingOrder())
                    renderer->set_sortingOrder(own->get_sortingOrder() + 1);
            }
        // All three labels start hidden and the state below picks which to show, so a button that
        // has changed state doesn't keep its old label.
        clone->SetActive(false);
    }
    const bool isOwned = PanelHost::IsOwned(button->itemCode);
    PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance();
    // During a load prices are not settled yet, so the labels stay hidden until the next refresh
    // and purchasable keeps its value.
    if (host != nullptr && host->get_RequestState() == PanelHost::kRequestLoading)
        return;
    // Ownership is tested before price, so an owned item shows its owned label even if the store
    // still gives a price.
    if (isOwned)
    {
        button->purchasable = false;
        if (IsAlive(owned))
            owned->SetActive(true);
        // An owned item takes no more taps.
        if (auto* collider = GetComponentOf<ZizavEngine::Collider>(button->get_gameObject()))
            ZizavEngine::Object::Destroy(collider);
        return;
    }
    // One of the two prices is enough to keep the button purchasable.
    if (price.empty() && secondPrice.empty())
    {
        button->purchasable = false;
        if (IsAlive(unavailable))
            unavailable->SetActive(true);
        return;
    }
    button->purchasable = true;
    if (IsAlive(priceLabel))
    {
        priceLabel->SetActive(true);
        ShopSetText(priceLabel, price);
    }
    // The marker was hidden above, so it appears only for a button with a second item whose price
    // is known.
    if (button->showSecond && !secondPrice.empty() && IsAlive(marker))
    {
        ShopSetText(marker, secondPrice);
        marker->SetActive(true);
    }
}

void ShopPanel::ShowPurchaseOverlay()
{
    if (!IsAlive(purchaseOverlay))
        return;
    // Beside the panel, so that it shows while the content hides the panel.
    purchaseOverlay->get_transform()->SetParent(get_transform()->get_parent());
    purchaseOverlay->SetActive(true);
    // Code 58 tells listeners that the overlay is up; HidePurchaseOverlay answers with 59.
    TypedEvent<NotificationCodeEvent>::Send(NotificationCodeEvent {58});
}

void ShopPanel::HidePurchaseOverlay()
{
    // Both Close and the end of a purchase come here. The check on the active state makes the
    // second call silent, so 59 is not sent for an overlay that is already down.
    if (!IsAlive(purchaseOverlay) || !purchaseOverlay->get_activeSelf())
        return;
    purchaseOverlay->SetActive(false);
    TypedEvent<NotificationCodeEvent>::Send(NotificationCodeEvent {59});
}

// Starts the purchase of a defined item. The coin confirmation lies before this method, so a
// direct call skips it.
void ShopPanel::Buy(std::int32_t itemCode)
{
    SubscribeInput();
    if (!PanelHost::IsDefinedItem(itemCode))
        return;
    // The special item is offered in a dialog of its own, whose confirm handler calls the host
    // directly; coming back through here would just open the dialog again.
    if (itemCode == Shop::kSpecialItemCode)
    {
        OpenSpecialDialog();
        return;
    }
    PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance();
    if (host == nullptr)
        return;
    if (PriceText(itemCode).empty())
    {
        // With no price there is nothing to sell yet: the list is requested again and the tap ends
        // here without an overlay.
        host->LoadProducts();
        RefreshProducts(0, false);
        return;
    }
    // Raised before the host is called, so a purchase that ends within that call still finds an
    // overlay to lower.
    ShowPurchaseOverlay();
    host->Buy(itemCode);
}

void ShopPanel::OpenSpecialDialog()
{
    // The dialog is kept after its first use and reopened as it is; its texts are filled when it
    // is made, not at each opening.
    if (IsAlive(specialDialog))
    {
        specialDialog->Open();
        return;
    }
    specialDialog = nullptr;
    if (!IsAlive(specialDialogPrefab))
        return;
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(specialDialogPrefab));
    if (!IsAlive(made))
        return;
    // Placed beside the panel so that it can show while the panel is inactive; OnDestroy therefore
    // has to destroy it separately.
    made->get_transform()->SetParent(get_transform()->get_parent());
    made->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, -kSpecialDistance});
    made->set_name(specialDialogPrefab->get_name());
    made->SetActive(true);
    specialDialog = GetComponentOf<Dialog>(made);
    if (specialDialog == nullptr)
        return;
    const std::int32_t amount = PanelHost::AmountOf(Shop::kSpecialItemCode);
    std::string offer = Shop::kSpecialTextFormat;
    // Replaces the first "{0}" with the amount: for 500, "{0} pieces" becomes "500 pieces". A text
    // without the mark is shown unchanged.
    if (const std::size_t at = offer.find("{0}"); at != std::string::npos)
        offer.replace(at, 3, std::to_string(amount));
    ShopSetText(ShopChildNamed(made, Shop::kSpecialTextChild), offer);
    ShopSetText(ShopChildNamed(made, Shop::kSpecialPriceChild), PriceText(Shop::kSpecialItemCode));
    specialDialog->SetConfirmAction(this, &ShopPanel::OnSpecialConfirmed);
    specialDialog->Open();
}

void ShopPanel::OnSpecialConfirmed(System::Object* target, Dialog* dialog)
{
    auto* panel = plat::do2rur::As<ShopPanel>(target);
    if (!IsAlive(panel))
        return;
    // Repeats Buy's order, overlay first and then the host, because Buy itself would lead back to
    // this dialog.
    panel->ShowPurchaseOverlay();
    if (PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance())
        host->Buy(Shop::kSpecialItemCode);
    if (IsAlive(dialog))
        dialog->Close();
}

// Shows the coin confirmation for an item, building the dialog if none is alive. The optional done
// callback runs with its target when the dialog closes, whether the purchase was confirmed or
// cancelled.
void ShopPanel::ShowPurchaseConfirmation(std::int32_t itemCode, System::Object* target, ConfirmDone done)
{
    if (!PanelHost::IsDefinedItem(itemCode))
        return;
    if (!IsAlive(confirmDialog))
    {
        confirmDialog = nullptr;
        if (!IsAlive(confirmDialogPrefab))
            return;
        auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(confirmDialogPrefab));
        if (!IsAlive(made))
            return;
        made->SetActive(true);
        ZizavEngine::Camera* camera = CachedBehaviour::get_taggedCamera();
        const ZizavEngine::Vector3 eye = camera != nullptr ? camera->get_transform()->get_position() : ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f};
        made->get_transform()->set_position(ZizavEngine::Vector3 {eye.x, eye.y, eye.z + kConfirmDistance});
        confirmDialog = GetComponentOf<Dialog>(made);
        if (confirmDialog == nullptr)
            return;
        // Closed before the close listener is attached further down; with the listener in place,
        // this call would reach OnConfirmationClosed and destroy the new dialog.
        confirmDialog->Close();
    }
    confirmItem = itemCode;
    confirmDoneTarget = target;
    // The function pointer is kept as an integer and cast back to the same type in
    // OnConfirmationClosed; 0 means no callback.
    confirmDone = reinterpret_cast<std::intptr_t>(done);
    auto fill = [this](const char* child, const std::string& text) {
        // A dialog without the named child, or a child without a TextMesh, just goes without that
        // text.
        if (ZizavEngine::Transform* found = confirmDialog->get_transform()->Find(System::String::New(child)))
            if (auto* label = GetComponentOf<ZizavEngine::TextMesh>(found->get_gameObject()))
                label->set_text(System::String::New(text.c_str()));
    };
    // Stays empty for an item that is not in the coin list.
    std::string title;
    for (const Shop::CoinItem& item : Shop::kCoinItems)
        if (item.itemCode == itemCode)
            title = item.title;
    fill(kConfirmTitleChild, title);
    fill(kConfirmCostChild, PriceText(itemCode));
    fill(kConfirmCategoryChild, CategoryText(itemCode));
    confirmDialog->Open();
    confirmDialog->SetConfirmAction(this, &ShopPanel::OnPurchaseConfirmed);
    // Removed before it is added, so a dialog that is still alive and shown again doesn't run the
    // close handler twice.
    confirmDialog->remove_OnClose(this, &ShopPanel::OnConfirmationClosed);
    confirmDialog->add_OnClose(this, &ShopPanel::OnConfirmationClosed);
}

void ShopPanel::OnPurchaseConfirmed(System::Object* target, Dialog* dialog)
{
    auto* panel = plat::do2rur::As<ShopPanel>(target);
    if (!IsAlive(panel))
        return;
    const std::int32_t cost = PanelHost::CostOf(panel->confirmItem);
    // A balance equal to the cost is enough: with 100 coins an item at 100 is bought, with 80 the
    // player is sent to the currency page. No coins are taken here; that is left to the purchase
    // itself.
    if (cost != INT_MAX && cost >= 0 && GameProgress::GetCurrencyB() >= cost)
    {
        panel->Buy(panel->confirmItem);
        if (IsAlive(dialog))
            dialog->Close();
        return;
    }
    // Not enough coins: to the page that sells them, and the confirmation again once it closes.
    panel->reopenItem = panel->confirmItem;
    // Read before the panel may be hidden below, so OnCurrencyPageClosed knows whether to bring it
    // back.
    panel->reopenWasActive = panel->get_gameObject()->get_activeSelf();
    PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance();
    if (IsAlive(host) && IsAlive(host->panelObject))
    {
        // The item and the visibility are stored before this call, so they are ready even if the
        // callback comes at once.
        host->ForwardToPanel(ZizavEngine::Events::ZizavAction<>::Bind<&ShopPanel::OnCurrencyPageClosed>(panel), System::String::New(Shop::kCurrencyPage));
        // The currency page may be this panel's own: it stays open for it.
        if (panel->reopenWasActive && host->panelObject != panel->get_gameObject())
            panel->get_gameObject()->SetActive(false);
    }
    else
        panel->SelectPage(Shop::kCurrencyPage, false);
    // Closing leads to OnConfirmationClosed, which destroys this dialog; the later return builds a
    // new one.
    if (IsAlive(dialog))
        dialog->Close();
}

void ShopPanel::OnCurrencyPageClosed()
{
    const std::int32_t item = reopenItem;
    if (item < 0)
        return;
    // Cleared before the dialog is shown, so a second call of this callback finds nothing pending.
    reopenItem = -1;
    if (reopenWasActive && !get_gameObject()->get_activeSelf())
        get_gameObject()->SetActive(true);
    // The caller's callback has already run when the first confirmation closed, so none is passed
    // this time.
    ShowPurchaseConfirmation(item, nullptr, nullptr);
}

void ShopPanel::OnConfirmationClosed(System::Object* target, Dialog* dialog)
{
    auto* panel = plat::do2rur::As<ShopPanel>(target);
    if (!IsAlive(panel))
        return;
    if (auto done = reinterpret_cast<ConfirmDone>(panel->confirmDone))
    {
        // Both fields are cleared before the call, so a close nested inside the callback can't run
        // it again.
        panel->confirmDone = 0;
        System::Object* doneTarget = panel->confirmDoneTarget;
        panel->confirmDoneTarget = nullptr;
        done(doneTarget);
    }
    if (IsAlive(dialog))
    {
        // Each confirmation is used once: the listener is detached, the object destroyed and the
        // pointer cleared, which makes the next request build a fresh dialog.
        dialog->remove_OnClose(panel, &ShopPanel::OnConfirmationClosed);
        ZizavEngine::Object::Destroy(dialog->get_gameObject());
    }
    panel->confirmDialog = nullptr;
}

// Maps an item code to its category text by a range plus one extra code. Code 10 lies in 8 to 12,
// so it is category 2 and reads entry 1; code 45 is the extra of category 3; code 23 fits none and
// gives an empty string.
std::string ShopPanel::CategoryText(std::int32_t code)
{
    const auto in = [code](int from, int to, int extra) { return (code >= from && code <= to) || code == extra; };
    int category = 0;
    if (in(3, 7, 43))
        category = 1;
    else if (in(8, 12, 44))
        category = 2;
    else if (in(13, 17, 45))
        category = 3;
    else if (in(18, 22, 46))
        category = 4;
    else if (in(24, 26, 41))
        category = 5;
    else if (in(31, 35, 47))
        category = 6;
    else if (code == 48 || code == 51)
        category = 7;
    return category == 0 ? std::string() : std::string(Shop::kCategoryTexts[category - 1]);
}

void ShopPanel::BuildBadges()
{
    // The list is rebuilt on each enable, while badge objects already under their anchors are
    // found by name and used again.
    badges = nullptr;
    badgeCount = 0;
    const auto table = GameDataTable::GetTableMap(Shop::kBadgeTable);
    for (const auto& [key, value] : table)
    {
        std::vector<std::string> parts;
        std::size_t from = 0;
        // Splits the key at slashes and keeps empty parts: "x/a/b" gives x, a and b.
        for (std::size_t slash; (slash = key.find('/', from)) != std::string::npos; from = slash + 1)
            parts.push_back(key.substr(from, slash - from));
        parts.push_back(key.substr(from));
        if (parts.size() < 2 || parts[0] != Shop::kBadgeWord)
            continue;
        std::string name = parts[1];
        // Further parts are joined to the name with the separator, so a longer key still names a
        // single anchor.
        for (std::size_t i = 2; i < parts.size(); ++i)
            name += std::string(Shop::kBadgeSeparator) + parts[i];
        char* end = nullptr;
        // The whole value must be a decimal number from 0 to kLastBadgeKind: "1" passes this
        // parse, while "1x" and an empty value are skipped.
        const long kind = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || end == nullptr || *end != '\0' || kind < 0 || kind > Shop::kLastBadgeKind)
            continue;
        auto* entry = plat::do2rur::New<ShopBadgeEntry>();
        entry->kind = static_cast<std::int32_t>(kind);
        entry->name = System::String::New(name.c_str());
        badges = Append(badges, badgeCount, entry);
    }
    for (std::int32_t i = 0; i < badgeCount; ++i)
    {
        (*badges)[i]->panelBadge = MakeBadge(badgeRoot, (*badges)[i]);
        if (IsAlive(content))
            (*badges)[i]->contentBadge = content->CreateBadge((*badges)[i]);
    }
}

// Puts a badge on the anchor named after the entry, or returns null if the kind is 0, the anchor
// is missing or something between it and the root is inactive. The panel calls it with its own
// badge root.
ZizavEngine::GameObject* ShopPanel::MakeBadge(ZizavEngine::GameObject* root, ShopBadgeEntry* entry)
{
    if (!IsAlive(root) || entry->kind == 0)
        return nullptr;
    const std::string anchorName = std::string(Shop::kBadgeAnchorPrefix) + Utf8(entry->name);
    ZizavEngine::Transform* anchor = ShopFindDeep(root->get_transform(), System::String::New(anchorName.c_str()));
    if (anchor == nullptr)
        return nullptr;
    // Active as far as the root: the content's anchors count while the content waits hidden.
    for (ZizavEngine::Transform* at = anchor; at != nullptr && at != root->get_transform(); at = at->get_parent())
        if (!at->get_gameObject()->get_activeSelf())
            return nullptr;
    // Kind 1 takes the first template and higher kinds the second. The two clone names differ, so
    // a change of kind doesn't pick up the other kind's clone.
    ZizavEngine::GameObject* prefab = entry->kind == 1 ? badgePrefabA : badgePrefabB;
    const char* name = entry->kind == 1 ? Shop::kBadgeNameA : Shop::kBadgeNameB;
    ZizavEngine::Vector3 at = anchor->get_position();
    // One unit nearer to the camera, which looks along positive z here, so the badge is in front
    // of what it marks.
    at.z -= 1.0f;
    ZizavEngine::GameObject* badge = ShopCloneUnder(prefab, anchor, name, at);
    if (IsAlive(badge))
        badge->SetActive(true);
    return badge;
}
}
