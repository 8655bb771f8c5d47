#pragma once

#include <cstdint>
#include <string>

#include <vector>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Game/ui/GuiManager.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The shop screen: pages chosen by tabs, each holding product buttons that show their price
// (the store's localized price, or a coin cost), an unavailable or an owned label, and badges
// the remote data table marks; counters of the player's resources on the tabs; an overlay while
// a purchase runs; and the shop's timed events, whose dates come from the remote data table.
namespace Cobblecart
{
class Dialog;
class ShopContent;

// A product of a page: its item code, the second code whose price shows in its marker, whose
// manager sells it (0 the store, 1 coins) and how its price shows.
class ShopProductButton : public MenuButton
{
    DO2RUR_CLASS(ShopProductButton, MenuButton)
public:
    DO2RUR_FIELD(Public, std::int32_t, itemCode)
    DO2RUR_FIELD(Public, std::int32_t, secondItemCode)
    DO2RUR_FIELD(Public, std::int32_t, kind)
    DO2RUR_FIELD(Public, bool, textPrice)
    DO2RUR_FIELD(Public, bool, showSecond)
    DO2RUR_FIELD(Public, bool, purchasable)
    // Clears what a previous layout showed.
    void ResetLayout() { purchasable = false; }
    DO2RUR_END
};

class ShopBadgeEntry : public System::Object
{
    DO2RUR_CLASS(ShopBadgeEntry, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, kind)
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, panelBadge)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, contentBadge)
    DO2RUR_END
};

class ShopPanel : public MenuScreen
{
    DO2RUR_CLASS(ShopPanel, MenuScreen)
public:
    // The buttons' actions: a tab (argument: the page index), a product (argument: its item
    // code), close.
    static constexpr std::int32_t kSelectTab = 1;
    static constexpr std::int32_t kBuyItem = 2;
    static constexpr std::int32_t kCloseShop = 3;
    // The purchase confirmation's buttons.
    static constexpr std::int32_t kConfirmPurchase = 4;
    static constexpr std::int32_t kCancelPurchase = 5;
    // The content's close button.
    static constexpr std::int32_t kCloseContent = 6;
    // A button that opens the content through the purchase manager.
    static constexpr std::int32_t kOpenContent = 7;
    // A reminder's Show me button (argument: 0 the sale reminder, 1 the week reminder): take up
    // the event and close the reminder (its Later button closes it by its close component).
    static constexpr std::int32_t kReminderAction = 8;
    // The special product dialog's buttons.
    static constexpr std::int32_t kConfirmSpecial = 10;
    static constexpr std::int32_t kCancelSpecial = 11;
    // The special dialog stands this far in front of the panel's parent.
    static constexpr float kSpecialDistance = 8.0f;
    // The confirmation's labels, by child name, and where it stands before the GUI camera.
    static constexpr const char* kConfirmTitleChild = "Title";
    static constexpr const char* kConfirmCostChild = "Cost";
    static constexpr const char* kConfirmCategoryChild = "Category";
    static constexpr float kConfirmDistance = 5.0f;
    static constexpr float kSlideSeconds = 0.15f;
    // Where the notification prompt's chance comes from when the shop opens.
    static constexpr const char* kPromptSource = "shop";

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, badgePrefabB)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, badgePrefabA)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, badgeRoot)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, tabsRoot)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, priceLabelPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, unavailableLabelPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, ownedLabelPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, cameraAnchor)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, purchaseOverlay)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, contentPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, reminderPrefabB)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, reminderPrefabA)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, startHidden)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, extraPagesObject)
    DO2RUR_FIELD(Public, ShopContent*, content)
    DO2RUR_FIELD(Public, Dialog*, specialDialog)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ShopBadgeEntry*>*, badges)
    DO2RUR_FIELD(Public, std::int32_t, badgeCount)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, pages)
    DO2RUR_FIELD(Public, std::int32_t, currentPage)
    DO2RUR_FIELD(Private, ZizavEngine::Events::ZizavAction<>*, closeCallbacks)
    DO2RUR_FIELD(Private, bool, storeListenersAdded)
    DO2RUR_FIELD(Private, bool, pendingShow)
    DO2RUR_FIELD(Private, bool, restorePending)
    DO2RUR_FIELD(Private, bool, wasActiveBeforeHide)
    DO2RUR_FIELD(Private, bool, inputListenersAdded)
    DO2RUR_FIELD(Public, bool, reminderShown)
    DO2RUR_FIELD(Private, bool, started)
    DO2RUR_FIELD(Private, bool, typedListenersAdded)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, shownReminder)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, shownDayReminder)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, confirmDialogPrefab)
    DO2RUR_FIELD(Private, Dialog*, confirmDialog)
    DO2RUR_FIELD(Private, std::int32_t, confirmItem)
    DO2RUR_FIELD(Private, System::Object*, confirmDoneTarget)
    DO2RUR_FIELD(Private, std::intptr_t, confirmDone)
    // The item whose confirmation comes back when the currency page it led to closes; -1 none.
    DO2RUR_FIELD(Private, std::int32_t, reopenItem)
    DO2RUR_FIELD(Private, bool, reopenWasActive)
    // The special product's dialog, made under the panel's parent on first use.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, specialDialogPrefab)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    void OnMenuButton(std::int32_t action, std::int32_t argument) override;
    void Open(ZizavEngine::Events::ZizavAction<>* onClose, System::String* pageName);
    void Close();
    void SelectPage(const std::string& name, bool immediate);
    void SetCurrentPage(std::int32_t index);
    void HighlightTab(std::int32_t oldIndex, std::int32_t newIndex);
    // Moves the tab's local position to the target over kSlideSeconds of unscaled time; a tab
    // that goes inactive on the way is put at the target at once.
    static plat::do2rur::Iterator SlideTo(ZizavEngine::Transform* tab, ZizavEngine::Vector3 target);
    // The notification setting changed: turned on, the shop's events are scheduled.
    void OnNotificationPermission(bool enabled);
    void LayoutPages();
    void UpdateCounters();
    void OnShow();
    void SubscribeStore();
    void CreateContent();
    ShopContent* get_Content() { return content; }

    // Products, badges and purchases.
    void RefreshProducts(std::int32_t kind, bool force);
    static std::string PriceText(std::int32_t itemCode);
    void ShowPurchaseOverlay();
    void HidePurchaseOverlay();
    void Buy(std::int32_t itemCode);
    void BuyByIndex(std::int32_t index) { Buy(index); }
    DO2RUR_METHOD(BuyByIndex)
    // Asks the player to confirm a purchase with coins; the completion runs when the dialog closes.
    using ConfirmDone = void (*)(System::Object* target);
    void ShowPurchaseConfirmation(std::int32_t itemCode, System::Object* target = nullptr, ConfirmDone done = nullptr);
    Dialog* get_ConfirmDialog() { return confirmDialog; }
    void BuildBadges();
    void SetupProductButton(ShopProductButton* button, const std::string& price, const std::string& secondPrice);
    static std::string CategoryText(std::int32_t itemCode);

    // Timed events.
    static std::int32_t EventSecondsLeft(const std::string& start, const std::string& end);
    static bool IsEventRunning(const std::string& name);
    static void ScheduleEventNotifications();
    static void ScheduleEventNotification(const std::string& name, std::int64_t start, std::int32_t index);
    void OnShopEvent(std::int32_t code);
    void LogReminderClosed(const std::string& eventName, const char* action);
    // A reminder's button: its action first when it takes up the event, then the reminder closes.
    void OnReminderButton(std::int32_t which);
    // Seconds since 1970 of a date text in one of the shop's formats; the minimum (0) for an
    // empty or unreadable text.
    static std::int64_t ParseEventDate(const std::string& text);
    static std::int64_t NowSeconds();
    // The entry's badge under its anchor below the root, made or reused; null without one.
    ZizavEngine::GameObject* MakeBadge(ZizavEngine::GameObject* root, ShopBadgeEntry* entry);
    DO2RUR_END

private:
    void EnsureStarted();
    // Adds the panel's handler to the notification setting's change once; false without the service.
    bool ListenToNotificationSetting();
    ZizavEngine::GameObject* TabsList();
    static void OnCode(System::Object* target, std::int32_t code);
    void OnScreenInput(std::int32_t code);
    static void OnCodeEvent(System::Object* target, const struct NotificationCodeEvent& event);
    static void OnProductsChanged(System::Object* target, const struct ShopProductsChangedEvent& event);
    static void OnPurchaseEnded(System::Object* target, const struct ShopPurchaseEndedEvent& event);
    static void OnBlockCode(System::Object* target, const struct KeyPressedEvent& event);
    static void OnReminderClosed(System::Object* target, Dialog* dialog);
    static void OnReminderAction(System::Object* target, Dialog* dialog);
    static void OnPurchaseConfirmed(System::Object* target, Dialog* dialog);
    static void OnSpecialConfirmed(System::Object* target, Dialog* dialog);
    void SubscribeInput();
    void OpenSpecialDialog();
    static void OnConfirmationClosed(System::Object* target, Dialog* dialog);
    void OnCurrencyPageClosed();
    // The events the two shown reminders are for: each logs its own.
    static inline std::string s_ReminderEvent;
    static inline std::string s_DayReminderEvent;
};

}
