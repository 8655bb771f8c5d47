/*
 * Runs the shop: it maps catalogue types to store ids, takes purchases, grants what was bought and
 * shows the shop's screens. Types paid with in-game currency are settled at once in Purchase; the
 * others go to the static service, whose answers come back through the handlers connected in
 * Awake. The state field allows one store purchase or product request at a time, and the service's
 * answers or the timeout return it to ready. Outcomes leave through static events, which outlive a
 * single manager. Awake must have stored the instance and built the catalogue before the service
 * starts.
 */
#include "Scripts/Game/shop/StoreManager.h"

#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/StoreCatalogue.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/services/KeyedEntries.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/json/JsonDecoder.h"
#include "Scripts/Game/analytics/AnalyticsEvents.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/progress/GrowthMeter.h"
#include "Scripts/Game/rewards/RewardPopup.h"
#include "Scripts/Game/shop/ShopScreenView.h"
#include "Scripts/Game/shop/StoreService.h"
#include "Scripts/Game/store/ShopPanel.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/dialogs/MessageDialog.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace Cobblecart
{
namespace
{
namespace Texts = Manifest::StoreCatalogue;

// Lowers byte by byte for comparing with the catalogue's match texts; a null text becomes an empty
// one.
std::string LowerText(System::String* text)
{
    std::string lowered = text != nullptr ? text->ToUtf8() : std::string();
    // The cast to unsigned char is needed because tolower is undefined for negative char values,
    // which the bytes of non-ASCII UTF-8 text can be.
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

// Accepts a text only if all of it is one number in range: "12" gives 12, while "12a", " 12", an
// empty text and an overflowing number are refused. Check the answer before using value, since
// "12a" has already written 12 to it.
bool ParseStoreInt(const std::string& text, std::int32_t& value)
{
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end && !text.empty();
}

// Both ends belong to the range.
bool InRange(std::int32_t type, std::int32_t low, std::int32_t high)
{
    return type >= low && type <= high;
}

KeyedEntries* StoreEntries()
{
    return GenericSingleton<KeyedEntries>::GetInstance();
}

// Handed to KeyedEntries as a plain function, so it looks the manager up at each call. No manager
// gives null, but a type outside the catalogue gives an empty string.
System::String* StoreIdForType(std::int32_t type)
{
    StoreManager* store = GenericSingleton<StoreManager>::GetStoredInstance();
    return store != nullptr ? System::String::New(store->GetIdForType(type).c_str()) : nullptr;
}

// Empty when there is no flow manager or no level name, so callers can log the result without a
// check.
std::string CurrentLevelText()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
    System::String* name = flow != nullptr ? flow->GetCurrentLevelName() : nullptr;
    return name != nullptr ? name->ToUtf8() : std::string();
}

// These do nothing; they are the first handlers of the events that EnsureEvents fills, so removing
// the last real subscriber does not leave those events null.
void NoPurchase(std::int32_t) {}
void NoProducts(StoreManager*, System::String*) {}
}

// Shared by all instances but managed by the stored one, which creates it in Awake and releases it
// in OnDestroy. It stays null when Awake stops early, so code that can run without it tests it
// first.
std::unique_ptr<IStoreService> StoreManager::s_Service;

// Native containers live outside the managed object, in a table keyed by its address, and are made
// at first use. Data sits behind a unique_ptr, so a reference to it stays good when the table
// grows, until OnDestroy erases the entry.
StoreManager::Data& StoreManager::D()
{
    std::unique_ptr<Data>& data = s_Data[this];
    if (data == nullptr)
        data = std::make_unique<Data>();
    return *data;
}

void StoreManager::Ctor()
{
    D();
    EnsureEvents();
}

// Safe to repeat, since it fills only the events that are still null. The add and raise methods
// call it too, because the events are static and can be used before a manager has been
// constructed.
void StoreManager::EnsureEvents()
{
    // Raising these three never finds them empty.
    if (s_OnPurchaseSucceeded == nullptr)
        s_OnPurchaseSucceeded = PurchaseHandler::Bind<&NoPurchase>();
    if (s_OnPurchaseFailed == nullptr)
        s_OnPurchaseFailed = PurchaseHandler::Bind<&NoPurchase>();
    if (s_OnProductsLoaded == nullptr)
        s_OnProductsLoaded = ProductsHandler::Bind<&NoProducts>();
}

void StoreManager::Awake()
{
    // With Flag7 off no instance is stored and no service is made, so CanPurchase stays false.
    if (!GameConfig::get_Flag7())
        return;
    // A second manager destroys its own object and leaves before it touches the shared service or
    // adds a listener.
    if (StoreManager* other = GenericSingleton<StoreManager>::GetStoredInstance(); other != nullptr && other != this)
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    // The instance must be stored before the service starts, because the handlers below find the
    // manager only through this singleton and drop the answer when it is missing.
    GenericSingleton<StoreManager>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    BuildCatalogue();
    // A factory, when set, takes precedence; the billing service is built only if the factory is
    // absent or returns null.
    s_Service = s_ServiceFactory ? s_ServiceFactory() : nullptr;
    if (s_Service == nullptr)
    {
        // The session becomes the current billing only when none was set before, so a billing
        // chosen earlier is kept.
        if (Billing::get_Current() == nullptr)
            Billing::set_Current(Billing::get_Session());
        auto service = std::make_unique<StoreService>(Billing::get_Current());
        // Only this catalogue's products are the manager's to consume and grant.
        service->DeliveryFilter = [](const std::string& name) {
            // Type 0 is GetTypeForId's answer for an unknown id, so a delivery from outside the
            // catalogue is turned away, as is one that arrives with no manager stored.
            StoreManager* store = GenericSingleton<StoreManager>::GetStoredInstance();
            return store != nullptr && store->GetTypeForId(name) != 0;
        };
        s_Service = std::move(service);
    }
    // OnDestroy sets this back to null, so the entries do not keep asking through a manager that
    // is gone.
    KeyedEntries::SetIdForType(&StoreIdForType);
    // The service's answers reach the stored manager: no managed pointer is kept in them.
    IStoreService& service = *s_Service;
    service.AvailabilityChanged.Add([](bool available) {
        if (StoreManager* store = GenericSingleton<StoreManager>::GetStoredInstance())
            store->OnServiceReady(available);
    });
    service.ItemDelivered.Add([](const std::string& id) {
        if (StoreManager* store = GenericSingleton<StoreManager>::GetStoredInstance())
            store->GrantById(id);
    });
    service.PurchaseFailed.Add([](const std::string& message) {
        if (StoreManager* store = GenericSingleton<StoreManager>::GetStoredInstance())
            store->OnServiceFailure(message);
    });
    service.PurchaseEventC.Add([](const std::string& message) {
        if (StoreManager* store = GenericSingleton<StoreManager>::GetStoredInstance())
            store->OnServiceCancel(message);
    });
    service.RestoreCompleted.Add([] {});
    service.RestoreFailed.Add([](const std::string&) {});
    service.ProductsLoaded.Add([](const std::vector<StoreProduct>& list) {
        if (StoreManager* store = GenericSingleton<StoreManager>::GetStoredInstance())
            store->OnProductsReceived(list);
    });
    service.PurchaseEventH.Add([](const std::string& argument) {
        StoreManager* store = GenericSingleton<StoreManager>::GetStoredInstance();
        if (store == nullptr)
            return;
        store->ShowMessage(System::String::New(Texts::kNoticeMessage));
        if (s_OnStoreNoticeA != nullptr)
            s_OnStoreNoticeA->Invoke(store, System::String::New(argument.c_str()));
    });
    service.PurchaseEventI.Add([](std::int32_t, const std::string& message) {
        if (StoreManager* store = GenericSingleton<StoreManager>::GetStoredInstance())
            store->OnLoadingError(message);
    });
    service.PurchaseEventJ.Add([](bool value) {
        StoreManager* store = GenericSingleton<StoreManager>::GetStoredInstance();
        // Unlike the events filled by EnsureEvents, the two notice events can be null and need
        // this test before they are raised.
        if (store != nullptr && s_OnStoreNoticeB != nullptr)
            s_OnStoreNoticeB->Invoke(store, System::String::New(value ? "1" : "0"));
    });
    service.PurchaseCompleted.Add([](const std::string& id) {
        if (StoreManager* store = GenericSingleton<StoreManager>::GetStoredInstance())
            store->OnPurchaseCompleted(id);
    });
    // Set before Initialize, not after: the service may report availability during that call, and
    // OnServiceReady's ready state would then be overwritten. For the same reason the handlers are
    // already connected here.
    state = kStoreNotStarted;
    s_Service->Initialize();
    TypedEvent<GameCommandEvent>::AddListener(this, &StoreManager::OnGameCommand);
}

void StoreManager::OnGameCommand(System::Object* target, const GameCommandEvent& event)
{
    // The screen's busy overlay hid: a purchase that is over leaves nothing to wait for.
    auto* store = plat::do2rur::As<StoreManager>(target);
    if (store != nullptr && event.command == ShopScreenView::kOverlayHiddenCode && store->state == kStorePurchasing && !store->CanPurchase())
        store->state = kStoreReady;
}

// Only the stored manager may stop the shared service; a duplicate that is being destroyed just
// removes its own listener.
void StoreManager::Shutdown()
{
    if (s_Service != nullptr && GenericSingleton<StoreManager>::GetStoredInstance() == this)
        s_Service->Shutdown();
    TypedEvent<GameCommandEvent>::RemoveListener(this, &StoreManager::OnGameCommand);
}

// Shutdown comes first, while the service still exists and this is still the stored manager. A
// duplicate skips the block below, so the service and the id lookup go on working for the manager
// that owns them.
void StoreManager::OnDestroy()
{
    Shutdown();
    if (GenericSingleton<StoreManager>::GetStoredInstance() == this)
    {
        s_Service.reset();
        KeyedEntries::SetIdForType(nullptr);
    }
    // Last, because a call to D() after this would quietly create a new, empty entry for an object
    // that is going away.
    s_Data.erase(this);
}

// Fills both directions of the lookup, id to type and type to id, with ids of the form prefix,
// platform part, dot, suffix. It has to run before the service can deliver, since the delivery
// filter and GetTypeForId read these maps.
void StoreManager::BuildCatalogue()
{
    Data& data = D();
    const std::string platform = PlatformPart();
    auto add = [&](const Texts::Product& product) {
        const std::string id = std::string(Texts::kIdPrefix) + platform + "." + product.suffix;
        data.productTypeById[id] = product.type;
        // When two products share a type the later one supplies the id that is bought and
        // requested, while both ids still lead back to the type. Flag8 products are added last and
        // so win over the basic ones.
        data.productIdByType[product.type] = id;
    };
    for (const Texts::Product& product : Texts::kProducts)
        add(product);
    if (GameConfig::get_Flag8())
        for (const Texts::Product& product : Texts::kFlag8Products)
            add(product);
}

// The result is part of every product id, so changing a suffix or the flags read here changes the
// ids the store is asked for.
std::string StoreManager::PlatformPart()
{
    std::string part = Texts::kPlatformPart;
    if (GameConfig::get_Flag10())
        part += Texts::kPlatformSuffixHd;
    // The extra suffix needs platform 1 and a match on either text. Inside, both flags off gives
    // the plain suffix, both on gives the other one, and a single flag adds nothing more.
    if (GamePlatform::get_Current() == 1 && (LowerText(GameConfig::get_Text2()) == Texts::kText2Match || LowerText(GameConfig::get_Text1()) == Texts::kText1Match))
    {
        if (!GameConfig::get_Flag2() && !GameConfig::get_Flag10())
            part += Texts::kSuffixPlain;
        else if (GameConfig::get_Flag2() && GameConfig::get_Flag10())
            part += Texts::kSuffixBoth;
    }
    return part;
}

// Everything outside the listed store types counts as paid with currency, including 0 and unknown
// codes. For example 37 and 52 go to the store, while 43 and 51 do not. A new store type must be
// added here, or Purchase will look for a currency price.
bool StoreManager::IsPaidWithCurrency(std::int32_t type)
{
    const bool storePaid = InRange(type, 36, 40) || type == 49 || type == 50 || InRange(type, 52, 59);
    return !storePaid;
}

bool StoreManager::IsItemProduct(std::int32_t type)
{
    return ItemKindOf(type) != 0;
}

// Folds the item types into kinds 1 to 5, with 0 for a type that is no single item. The types 43
// to 47 map directly, so 45 gives 45 - 42 = 3, and the group 13 to 16 gives the same kind 3.
std::int32_t StoreManager::ItemKindOf(std::int32_t type)
{
    if (InRange(type, 43, 47))
        return type - 42;
    if (InRange(type, 3, 6))
        return 1;
    if (InRange(type, 8, 11))
        return 2;
    if (InRange(type, 13, 16))
        return 3;
    if (InRange(type, 18, 21))
        return 4;
    if (InRange(type, 31, 34))
        return 5;
    return 0;
}

bool StoreManager::IsCurrencyPack(std::int32_t type)
{
    return InRange(type, 36, 40) || InRange(type, 55, 59);
}

// Together with IsCurrencyPack this covers exactly the types that IsPaidWithCurrency answers false
// for, without overlap. Keep the three in step when a type is added.
bool StoreManager::IsPricedOffer(std::int32_t type)
{
    return type == 49 || type == 50 || InRange(type, 52, 54);
}

// Kind 0 reads the first text, so the table needs an entry for 0 as well as for kinds 1 to 5.
std::string StoreManager::GetItemKindText(std::int32_t type)
{
    return Texts::kItemKindTexts[ItemKindOf(type)];
}

// Takes hundredths and writes two decimals: 1234 gives 12.34, and 205 splits into 2 and 5, which
// the added zero turns into 2.05.
std::string StoreManager::FormatPrice(std::int32_t n)
{
    // Towards minus infinity, with a remainder of the divisor's sign.
    std::int64_t whole = n / 100;
    std::int64_t rest = n % 100;
    if (rest < 0)
    {
        rest += 100;
        --whole;
    }
    const std::string cents = (rest < 10 ? "0" : "") + std::to_string(rest);
    return std::to_string(whole) + "." + cents;
}

// Reads a JSON list of objects into amounts by item kind. Text that does not decode to a list
// gives an empty map, and a bad entry is skipped without losing the others. If a kind appears
// twice, the later amount stands.
std::map<std::int32_t, std::int32_t> StoreManager::ParseAmountTable(const std::string& text)
{
    std::map<std::int32_t, std::int32_t> result;
    auto* list = plat::do2rur::As<System::Collections::ArrayList>(JsonDecoder::Decode(System::String::New(text.c_str())));
    for (std::int32_t i = 0; list != nullptr && i < list->get_Count(); ++i)
    {
        auto* entry = plat::do2rur::As<System::Collections::Hashtable>(list->get_Item(i));
        if (entry == nullptr)
            continue;
        auto* kind = plat::do2rur::As<System::String>(entry->get_Item(System::String::New(Texts::kItemKindKey)));
        // A text or a number, as long as it reads as a whole number.
        System::Object* amountValue = entry->get_Item(System::String::New(Texts::kAmountParameter));
        System::String* amountText = amountValue != nullptr ? JsonDecoder::TextOf(amountValue) : nullptr;
        std::int32_t kindValue = 0;
        // The kind is the index of the matching text. The search starts at 1 because 0 means no
        // kind, and an unmatched text leaves kindValue at 0, which drops the entry.
        for (std::int32_t k = 1; kind != nullptr && k < static_cast<std::int32_t>(std::size(Texts::kItemKindTexts)); ++k)
            if (kind->ToUtf8() == Texts::kItemKindTexts[k])
                kindValue = k;
        std::int32_t amount = 0;
        if (kindValue != 0 && amountText != nullptr && ParseStoreInt(amountText->ToUtf8(), amount))
            result[kindValue] = amount;
    }
    return result;
}

std::int32_t StoreManager::get_ServiceStatus()
{
    return s_Service != nullptr ? s_Service->GetStatus() : 0;
}

// The state test also blocks a purchase while another one runs, while products load and before the
// service has reported in. LoadProducts uses the same test.
bool StoreManager::CanPurchase()
{
    return s_Service != nullptr && s_Service->CanMakePayments() && state == kStoreReady;
}

// A type without an entry gets the maximum, not 0.
std::int32_t StoreManager::GetExtraAmount(std::int32_t type)
{
    const auto it = D().extraAmountByType.find(type);
    return it != D().extraAmountByType.end() ? it->second : kMaxExtraAmount;
}

// 0 stands for no product throughout this class: Grant refuses it and Complete reports it as a
// failure.
std::int32_t StoreManager::GetTypeForId(const std::string& productId)
{
    if (productId.empty())
        return 0;
    const auto it = D().productTypeById.find(productId);
    return it != D().productTypeById.end() ? it->second : 0;
}

std::string StoreManager::GetIdForType(std::int32_t type)
{
    const auto it = D().productIdByType.find(type);
    return it != D().productIdByType.end() ? it->second : std::string();
}

std::int32_t StoreManager::GetTypeEntry(std::int32_t type)
{
    const auto it = D().typeEntries.find(type);
    return it != D().typeEntries.end() ? it->second : 0;
}

// Currency types take the amount of their first pair only, so a bundle with several pairs has to
// be read through GetPairsForId, as Grant does.
std::int32_t StoreManager::GetAmount(std::int32_t type)
{
    if (IsPaidWithCurrency(type))
    {
        KeyedEntries* entries = StoreEntries();
        if (entries == nullptr)
            return 0;
        const std::vector<EntryPair> pairs = entries->GetPairsForId(type);
        return pairs.empty() ? 0 : pairs.front().amount;
    }
    // An amount learned from the store's product list comes before the fixed answer of 1. A
    // currency pack has no such answer of its own, so without a type entry it stays at 0 until
    // RegisterProduct has recorded it.
    const auto it = D().storeAmountByType.find(type);
    if (it != D().storeAmountByType.end())
        return it->second;
    if (HasTypeEntry(type) || IsPricedOffer(type))
        return 1;
    return 0;
}

// The pointer leads into the stored product vector, so use it at once and do not keep it:
// LoadProducts clears that vector and OnProductsReceived replaces it. While a request is loading
// the answer is null.
const StoreProduct* StoreManager::FindProduct(std::int32_t type)
{
    StoreManager* store = GenericSingleton<StoreManager>::GetStoredInstance();
    if (store == nullptr || !store->D().hasProducts)
        return nullptr;
    const std::string id = store->GetIdForType(type);
    if (id.empty())
        return nullptr;
    for (const StoreProduct& product : store->D().products)
        if (product.productId == id)
            return &product;
    return nullptr;
}

System::String* StoreManager::get_CatalogueText()
{
    StoreManager* store = GenericSingleton<StoreManager>::GetStoredInstance();
    if (store == nullptr || !IsAlive(store->catalogueText))
        return System::String::New("");
    return store->catalogueText->get_text();
}

// Currency types are charged, granted and reported before this returns. Store types only start
// here, and the result arrives later through the service's handlers or PurchaseTimeout, so listen
// to the events for the outcome.
void StoreManager::Purchase(std::int32_t type)
{
    if (IsPaidWithCurrency(type))
    {
        KeyedEntries* entries = StoreEntries();
        const std::int32_t price = entries != nullptr ? entries->GetNumberForId(type) : -1;
        // No entries object gives -1, so a missing or zero price ends here with nothing charged
        // and no event raised.
        if (price < 1)
            return;
        // The failure names this product, not the last store purchase.
        currentType = type;
        // The price must go through before Grant runs; a false answer fails the purchase with
        // nothing granted.
        if (!GameProgress::AddClampedToCounter(price))
        {
            Fail();
            return;
        }
        if (Grant(type))
            Complete(GetIdForType(type));
        else
            Fail();
        // Sound and analytics follow the result and do not affect it; a missing scene reference or
        // sound manager only leaves the purchase silent.
        GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance();
        if (LevelCatalog* holder = get_sceneRef4(); holder != nullptr && sounds != nullptr)
            sounds->PlaySound(holder->purchaseSound);
        AnalyticsParameters* parameters = AnalyticsParameters::Make();
        for (const auto& pair : Texts::kCurrencyPairs)
            parameters->Set(pair[0], pair[1]);
        parameters->Set(Texts::kPriceKey, std::to_string(price));
        parameters->Set(Texts::kProductKey, StoreProduct::TypeName(type));
        parameters->Set(Texts::kLevelKey, CurrentLevelText());
        AnalyticsEvents::LogWithSummaryB(parameters);
        return;
    }
    if (CanPurchase())
    {
        // The type and state are set before the coroutine and the service call. The timeout loop
        // would end at once in any other state, and a service that answers inside Purchase must
        // find the state to reset, not have its ready state overwritten afterwards.
        currentType = type;
        state = kStorePurchasing;
        StartCoroutine(PurchaseTimeout());
        LogStoreEvent(Texts::kPurchaseStartEvent, type);
        s_Service->Purchase(GetIdForType(type));
        return;
    }
    // The refused product is the one that failed: the running purchase (if any) goes on.
    RaiseFailed(type);
    ShowMessage(System::String::New(Texts::kNotStartedMessage));
}

void StoreManager::OnPurchaseCompleted(const std::string& productId)
{
    Complete(productId);
}

// Shared by currency purchases and the service's completion answer. It only reports; the goods
// come from Grant, which the currency path calls beforehand.
void StoreManager::Complete(const std::string& productId)
{
    // Ready again before the event is raised, so a handler may start the next purchase from inside
    // it.
    state = kStoreReady;
    const std::int32_t type = GetTypeForId(productId);
    if (type != 0)
        RaiseSucceeded(type);
    else
        RaiseFailed(0);
    if (IsAlive(shopScreenView))
        CloseShopOverlay();
}

void StoreManager::Fail()
{
    RaiseFailed(currentType);
}

// The message appears only if a purchase was running, but the failed event is raised in either
// case, with the last type bought.
void StoreManager::OnServiceFailure(const std::string&)
{
    if (state == kStorePurchasing)
    {
        state = kStoreReady;
        ShowMessage(System::String::New(Texts::kFailedMessage));
    }
    RaiseFailed(currentType);
}

// A cancel raises the same failed event as an error but shows no message, as the player ended the
// purchase.
void StoreManager::OnServiceCancel(const std::string&)
{
    state = kStoreReady;
    RaiseFailed(currentType);
}

// Any answer from the service moves the state away from purchasing, which ends the loop at its
// next check.
plat::do2rur::Iterator StoreManager::PurchaseTimeout()
{
    // The time is measured: each step's wait ends on a frame, a little after its half second.
    const float start = ZizavEngine::Time::get_time();
    while (state == kStorePurchasing && ZizavEngine::Time::get_time() - start < kPurchaseTimeout)
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(kPurchaseTimeoutStep);
    // The state is tested again because the loop also ends when an answer has come; only a
    // purchase still waiting is reported as timed out.
    if (state == kStorePurchasing)
    {
        state = kStoreReady;
        RaiseFailed(currentType);
        ShowMessage(System::String::New(Texts::kTimedOutMessage));
    }
}

void StoreManager::OnServiceReady(bool loadProducts)
{
    state = kStoreReady;
    if (loadProducts)
        LoadProducts();
}

// Asks the service for every id in the catalogue. A call during a running request is ignored
// without an event, while a call that cannot go ahead raises the loaded event with a null holder
// and an error text.
void StoreManager::LoadProducts()
{
    if (state == kStoreLoading)
        return;
    if (!CanPurchase())
    {
        RaiseProductsLoaded(nullptr, System::String::New(Texts::kCannotLoadMessage));
        return;
    }
    // Set before the request, since a service that answers at once sets the state back to ready
    // from inside RequestProducts. The old list is dropped here too, so FindProduct does not
    // return stale products meanwhile.
    state = kStoreLoading;
    Data& data = D();
    data.products.clear();
    data.hasProducts = false;
    std::vector<std::string> ids;
    const bool marked = !ZizavEngine::Application::get_isEditor() && LowerText(GameConfig::get_Text2()) == Texts::kLoadText2Match;
    for (const auto& [type, id] : data.productIdByType)
    {
        std::string requested = id;
        if (marked && (type == 58 || (type == 56 && PlatformPart() == Texts::kLoadPlatformMatch)))
            requested += Texts::kLoadSuffix;
        ids.push_back(requested);
    }
    s_Service->RequestProducts(ids);
    // A service that answers nothing at once leaves the request loading until it does.
}

// An empty list raises the event with neither holder nor error, which lets listeners tell it from
// a failed request, where an error text is passed.
void StoreManager::OnProductsReceived(const std::vector<StoreProduct>& list)
{
    state = kStoreReady;
    if (list.empty())
    {
        RaiseProductsLoaded(nullptr, nullptr);
        return;
    }
    Data& data = D();
    // The list and its amounts are stored before any event, so handlers that call FindProduct or
    // GetAmount see the new data. The amounts event comes before the general one.
    data.products = list;
    data.hasProducts = true;
    for (const StoreProduct& product : list)
        RegisterProduct(product);
    if (s_OnStoreAmountsReady != nullptr)
        s_OnStoreAmountsReady->Invoke();
    RaiseProductsLoaded(this, nullptr);
}

// Records how much a store-paid product gives, for GetAmount to read. Products outside the
// catalogue, types with an entry and currency types are passed over, because their amounts come
// from elsewhere.
void StoreManager::RegisterProduct(const StoreProduct& product)
{
    Data& data = D();
    const auto known = data.productTypeById.find(product.productId);
    if (known == data.productTypeById.end())
        return;
    const std::int32_t type = known->second;
    if (HasTypeEntry(type) || IsPaidWithCurrency(type))
        return;
    std::int32_t amount = 0;
    const char* key = GameConfig::get_Flag8() ? Texts::kAmountKeyB : Texts::kAmountKey;
    // Without properties the iterator is a default one that must not be compared; the has_value
    // test in the next condition comes first and prevents that.
    const auto found = product.properties.has_value() ? product.properties->find(key) : std::map<std::string, std::string>::const_iterator {};
    if (product.properties.has_value() && found != product.properties->end())
    {
        // A property that is present but is no whole number drops the product and does not fall
        // back to 1. The fallback is for products of type 1 that lack the property.
        if (!ParseStoreInt(found->second, amount))
            return;
    }
    else if (product.productType == 1)
        amount = 1;
    else
        return;
    // The first record of a type keeps its amount.
    data.storeAmountByType.emplace(type, amount);
}

void StoreManager::OnLoadingError(const std::string& message)
{
    state = kStoreReady;
    RaiseProductsLoaded(nullptr, System::String::New(message.c_str()));
}

// Hands out what a type stands for: an item, currency, a bundle, a level bonus, marks or a reward
// popup. It refuses only type 0 and does not touch the state or raise purchase events, which is
// left to the caller.
bool StoreManager::Grant(std::int32_t type)
{
    if (type == 0)
        return false;
    const std::int32_t amount = GetAmount(type);
    if (const std::int32_t kind = ItemKindOf(type); kind != 0)
    {
        // Indexed by item kind to give the progress counter. Type 14 is kind 3, which adds to
        // counter 1. Slot 0 is a filler, as kind 0 does not enter this branch.
        static constexpr std::int32_t kCounterOfKind[] = {0, 4, 0, 1, 2, 3};
        GameProgress::AddToCounter(kCounterOfKind[kind], amount);
        LogItemEvent(type, amount, std::string());
    }
    else if (IsCurrencyPack(type))
    {
        GameProgress::AddToCounterF(amount);
        AnalyticsEvents::LogPlaceEvent(System::String::New(Texts::kCurrencyPlaceKind), amount);
    }
    else if (InRange(type, 24, 26) || type == 41)
    {
        if (KeyedEntries* entries = StoreEntries())
            for (const EntryPair& pair : entries->GetPairsForId(type))
            {
                static constexpr std::int32_t kCounterOfKind[] = {0, 4, 0, 1, 2, 3};
                // The kind indexes a table of six, so a pair's kind must lie between 0 and 5.
                const std::int32_t kind = static_cast<std::int32_t>(pair.kind);
                GameProgress::AddToCounter(kCounterOfKind[kind], pair.amount);
                // Adding 42 turns a kind back into an item type that ItemKindOf understands: kind
                // 3 is logged as type 45, and 45 - 42 is 3 again.
                LogItemEvent(42 + kind, pair.amount, std::string());
            }
    }
    else if (type == 27 || type == 30 || type == 28)
        AddLevelValue(type == 28 ? Texts::kLevelBonusLarge : Texts::kLevelBonus);
    else if (type == 29)
        GrantRandomMarks();
    else
        for (const Texts::Offer& offer : Texts::kOffers)
            if (offer.type == type)
            {
                KeyedEntries* entries = StoreEntries();
                // A missing entry shows nothing owed, not its -1.
                const std::int32_t number = std::max(0, entries != nullptr ? entries->GetNumber(System::String::New(offer.entry)) : 0);
                // Style 0 shows the number itself, the others as a price.
                ShowRewardPopup(offer.style, offer.mode, offer.style == 0 ? std::to_string(number) : FormatPrice(number));
            }
    LogStoreEvent(Texts::kPurchaseCompleteEvent, type);
    return true;
}

// Reads the level's value, adds the amount and writes it back, so a repeated grant adds up.
// Without a flow manager or key the value is kept under an empty key.
void StoreManager::AddLevelValue(std::int32_t amount)
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
    System::String* key = flow != nullptr ? flow->get_Field36() : nullptr;
    const std::string keyText = key != nullptr ? key->ToUtf8() : std::string();
    GameProgress::SetLevelValue(keyText, GameProgress::GetLevelValue(keyText) + amount);
}

void StoreManager::MarkEntry(const std::string& name, std::int32_t value)
{
    GameProgress::SetEntryMark(name, value, kStorageLocal);
    AnalyticsEvents::LogPlaceEventWithKind(System::String::New(Texts::kMarkPlaceKind), System::String::New(name.c_str()), value);
}

// Sets one fixed mark with value 2, then draws random part prefabs and marks each by its name with
// value 1. Draws are independent, so the same part can come up twice and fewer different parts get
// marked.
void StoreManager::GrantRandomMarks()
{
    MarkEntry(Texts::kFixedMarkEntry, 2);
    LevelCatalog* holder = get_sceneRef4();
    plat::do2rur::Array<ZizavEngine::GameObject*>* objects = holder != nullptr ? holder->partPrefabs : nullptr;
    const std::int32_t count = objects != nullptr ? objects->Length() : 0;
    // The count test keeps a missing or empty prefab list from being drawn from or indexed.
    for (std::int32_t i = 0; i < Texts::kRandomMarkCount && count > 0; ++i)
    {
        ZizavEngine::GameObject* picked = (*objects)[ZizavEngine::Random::RandomRangeInt(0, count)];
        if (IsAlive(picked))
            MarkEntry(picked->get_name()->ToUtf8(), 1);
    }
    // Once after all marks, so the display shows them together.
    LevelFlowManager::RefreshLevelDisplay();
}

// The style and mode are recorded in the progress before the popup is shown.
void StoreManager::ShowRewardPopup(std::int32_t style, std::int32_t mode, const std::string& text)
{
    GameProgress::SetLastRewardPopup(style, mode);
    GrowthMeter::SetSwitchB(true);
    RewardPopup::Show(style, mode, GuiManager::FindTaggedComponent(), System::String::New(Texts::kRewardPopupTitle), System::String::New(text.c_str()));
}

// Nothing is logged for an amount below 1, so a store product whose amount is not yet known leaves
// no event. The status is added only when a level is present.
void StoreManager::LogStoreEvent(const char* eventName, std::int32_t type)
{
    if (!GameConfig::get_AnalyticsEnabled())
        return;
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    const std::int32_t amount = GetAmount(type);
    if (reporter == nullptr || amount < 1)
        return;
    AnalyticsParameters* parameters = AnalyticsParameters::Make();
    parameters->Set(Texts::kLevelKey, CurrentLevelText());
    System::String* config = GameConfig::get_Text2();
    parameters->Set(Texts::kConfigKey, config != nullptr ? config->ToUtf8() : std::string());
    parameters->Set(Texts::kAmountParameter, std::to_string(amount));
    parameters->Set(Texts::kProductKey, StoreProduct::TypeName(type));
    if (LevelManager* level = get_sceneRef3())
        parameters->Set(Texts::kStatusKey, std::to_string(level->get_GameState()));
    reporter->LogEvent(eventName, parameters);
}

// Types that are no single item are ignored. An empty detail is replaced by the default text, and
// the level name is sent only while the flow is in the playing state.
void StoreManager::LogItemEvent(std::int32_t type, std::int32_t amount, const std::string& detail)
{
    if (!IsItemProduct(type))
        return;
    AnalyticsParameters* parameters = AnalyticsParameters::Make();
    parameters->Set(Texts::kItemKindKey, GetItemKindText(type));
    parameters->Set(Texts::kItemLabelKey, Texts::kItemLabel);
    parameters->Set(Texts::kItemAmountKey, AnalyticsEvents::Formatted(amount));
    parameters->Set(Texts::kItemDetailKey, detail.empty() ? std::string(Texts::kItemDetailDefault) : detail);
    parameters->Set(Texts::kProductKey, StoreProduct::TypeName(type));
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
    parameters->Set(Texts::kLevelKey, flow != nullptr && flow->get_State() == kFlowPlaying ? CurrentLevelText() : std::string(Texts::kOutsideLevel));
    AnalyticsEvents::LogWithSummary(parameters);
}

// Builds fresh, inactive copies of the three screens under this object and can be called again,
// since old copies are destroyed first. Only the stored manager does this.
void StoreManager::CreateScreens()
{
    if (GenericSingleton<StoreManager>::GetStoredInstance() != this)
        return;
    // The two arrays run in step: the copy of prefabs[i] goes to the field behind instances[i], so
    // keep their order and length the same.
    ZizavEngine::GameObject* const prefabs[] = {shopPanelPrefab, messageDialogPrefab, shopScreenPrefab};
    ZizavEngine::GameObject** const instances[] = {&shopPanel, &messageDialog, &shopScreen};
    for (std::size_t i = 0; i < std::size(prefabs); ++i)
    {
        if (IsAlive(*instances[i]))
            ZizavEngine::Object::Destroy(*instances[i]);
        *instances[i] = nullptr;
        if (!IsAlive(prefabs[i]))
            continue;
        auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefabs[i]));
        copy->get_transform()->SetParent(get_transform());
        copy->SetActive(false);
        *instances[i] = copy;
    }
    // Cleared because it belonged to the destroyed screen; it stays null if the new screen is
    // missing.
    shopScreenView = nullptr;
    if (IsAlive(shopScreen))
    {
        shopScreen->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f});
        shopScreenView = GetComponentOf<ShopScreenView>(shopScreen);
    }
}

namespace
{
// Offsets the tagged camera object's position along world z, so an anchor at z 5 and a distance of
// 3 give z 8. Without an anchor the distance is counted from the origin.
ZizavEngine::Vector3 AnchorPosition(float distance)
{
    ZizavEngine::GameObject* anchor = ZizavEngine::GameObject::FindGameObjectWithTag(System::String::New(Manifest::Menus::kGuiCameraTag));
    ZizavEngine::Vector3 at = IsAlive(anchor) ? anchor->get_transform()->get_position() : ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f};
    at.z += distance;
    return at;
}
}

// The panel is moved before it is activated, so it does not appear at its old place. A disabled
// manager does not activate it.
void StoreManager::ShowShopPanel()
{
    if (!IsAlive(shopPanel))
        return;
    shopPanel->get_transform()->set_position(AnchorPosition(kPanelDistance));
    if (get_enabled())
        shopPanel->SetActive(true);
    if (Store::ShopPanel* panel = GetComponentOf<Store::ShopPanel>(shopPanel))
        panel->Open();
}

// Without a live panel this returns early, and onDone is neither registered nor called.
void StoreManager::ShowShopPanel(Store::ShopPanel::DoneHandler* onDone)
{
    if (!IsAlive(shopPanel))
        return;
    shopPanel->get_transform()->set_position(AnchorPosition(kPanelDistance));
    if (get_enabled())
        shopPanel->SetActive(true);
    if (Store::ShopPanel* panel = GetComponentOf<Store::ShopPanel>(shopPanel))
        panel->add_OnDone(onDone);
}

// Unlike the shop panel, the dialog is activated even when this component is disabled. Without a
// dialog the message is dropped, so callers must not rely on it to report a result.
void StoreManager::ShowMessage(System::String* text)
{
    if (!IsAlive(messageDialog))
        return;
    messageDialog->get_transform()->set_position(AnchorPosition(kMessageDistance));
    messageDialog->SetActive(true);
    if (MessageDialog* dialog = GetComponentOf<MessageDialog>(messageDialog))
    {
        dialog->SetText(text);
        dialog->Open();
    }
}

void StoreManager::OpenShop(System::String* page, System::String* source)
{
    if (ShopScreenView* view = get_ShopView())
        view->Open(page, source);
}

void StoreManager::OpenShop(System::String* page, System::String* source, System::Object* target, RunnerCallback onClosed)
{
    if (ShopScreenView* view = get_ShopView())
        view->Open(page, source, target, onClosed);
    else if (onClosed != nullptr)
        // No shop to show: the opener is not left waiting for a close that never comes.
        onClosed(target);
}

// Counts the parents too: an active screen under an inactive parent is not open.
bool StoreManager::IsShopOpen()
{
    return IsAlive(shopScreen) && shopScreen->get_activeInHierarchy();
}

void StoreManager::CloseShopOverlay()
{
    if (ShopScreenView* view = get_ShopView())
        view->HideBusyOverlay();
}

// Looks the component up again if the kept one is gone but the screen still lives. Use this and
// not the field, and expect null when there is no screen.
ShopScreenView* StoreManager::get_ShopView()
{
    if (!IsAlive(shopScreenView) && IsAlive(shopScreen))
        shopScreenView = GetComponentOf<ShopScreenView>(shopScreen);
    return IsAlive(shopScreenView) ? shopScreenView : nullptr;
}

// Moves along world z and ignores the camera's rotation, so it is in front only for a camera that
// looks down that axis.
void StoreManager::PlaceInFrontOfCamera(ZizavEngine::Component* component)
{
    ZizavEngine::Camera* camera = GuiManager::FindTaggedComponent();
    if (!IsAlive(component) || !IsAlive(camera))
        return;
    ZizavEngine::Vector3 at = camera->get_transform()->get_position();
    at.z += kCameraDistance;
    component->get_transform()->set_position(at);
}

// EnsureEvents runs first so that the do-nothing handler is already in the event when the new one
// is combined with it.
void StoreManager::add_OnPurchaseSucceeded(PurchaseHandler* handler)
{
    EnsureEvents();
    ZizavEngine::Events::CombineInto(s_OnPurchaseSucceeded, handler);
}

void StoreManager::remove_OnPurchaseSucceeded(PurchaseHandler* handler)
{
    ZizavEngine::Events::RemoveFrom(s_OnPurchaseSucceeded, handler);
}

void StoreManager::add_OnPurchaseFailed(PurchaseHandler* handler)
{
    EnsureEvents();
    ZizavEngine::Events::CombineInto(s_OnPurchaseFailed, handler);
}

void StoreManager::remove_OnPurchaseFailed(PurchaseHandler* handler)
{
    ZizavEngine::Events::RemoveFrom(s_OnPurchaseFailed, handler);
}

void StoreManager::add_OnProductsLoaded(ProductsHandler* handler)
{
    EnsureEvents();
    ZizavEngine::Events::CombineInto(s_OnProductsLoaded, handler);
}

void StoreManager::remove_OnProductsLoaded(ProductsHandler* handler)
{
    ZizavEngine::Events::RemoveFrom(s_OnProductsLoaded, handler);
}

// This event has no do-nothing handler, so it is null without subscribers and whoever raises it
// must test for that.
void StoreManager::add_OnStoreNoticeA(NoticeHandler* handler)
{
    ZizavEngine::Events::CombineInto(s_OnStoreNoticeA, handler);
}

void StoreManager::remove_OnStoreNoticeA(NoticeHandler* handler)
{
    ZizavEngine::Events::RemoveFrom(s_OnStoreNoticeA, handler);
}

void StoreManager::add_OnStoreNoticeB(NoticeHandler* handler)
{
    ZizavEngine::Events::CombineInto(s_OnStoreNoticeB, handler);
}

void StoreManager::remove_OnStoreNoticeB(NoticeHandler* handler)
{
    ZizavEngine::Events::RemoveFrom(s_OnStoreNoticeB, handler);
}

// Raised without arguments once new store amounts are recorded; handlers fetch what they need
// through GetAmount.
void StoreManager::add_OnStoreAmountsReady(AmountsHandler* handler)
{
    ZizavEngine::Events::CombineInto(s_OnStoreAmountsReady, handler);
}

void StoreManager::remove_OnStoreAmountsReady(AmountsHandler* handler)
{
    ZizavEngine::Events::RemoveFrom(s_OnStoreAmountsReady, handler);
}

// The raise methods make sure of the handlers themselves, so they can invoke without a null test.
void StoreManager::RaiseSucceeded(std::int32_t type)
{
    EnsureEvents();
    s_OnPurchaseSucceeded->Invoke(type);
}

void StoreManager::RaiseFailed(std::int32_t type)
{
    EnsureEvents();
    s_OnPurchaseFailed->Invoke(type);
}

// A holder means the products are ready to read. A null holder means they are not, with the error
// text giving the reason if there is one.
void StoreManager::RaiseProductsLoaded(StoreManager* holder, System::String* error)
{
    EnsureEvents();
    s_OnProductsLoaded->Invoke(holder, error);
}
}
