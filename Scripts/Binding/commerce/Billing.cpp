/*
 * Gives scripts the SDK's billing service and its records, forwarding each call to a native
 * export. A record proxy either owns its native record or is a view that frees nothing; lists and
 * maps are copied, so they outlive the native containers. A request registers its callbacks as one
 * group, passes that group's handle for every callback argument, and the native director later
 * brings the handle back to a static function that finds the callback and runs it. Native failures
 * wait as a pending exception on the thread, so the order of pending checks, cleanup and callbacks
 * matters.
 */
#include "Scripts/Binding/commerce/Billing.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/commerce/BillingLists.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/MlnSdkServiceChecks.h"

#include <map>
#include <memory>

namespace MlnBinding
{
// Adds nothing to its base but its type. Lasting recognises the groups made by Initialize through
// it, so those calls must keep using this type and other requests must not.
struct Billing::Initialization : MlnSdkCallbackSet
{
    using MlnSdkCallbackSet::MlnSdkCallbackSet;
};

// Named, not anonymous: the binding's sources share one jumbo unit.
namespace billing_proxy
{
const char* const kTag = "Billing";

// Takes over text passed to a director callback. The callers do this before they dispatch, so the
// text is taken even when no callback is found for the handle.
std::string taken(char* text)
{
    return MlnSdkPInvoke::TakeText(text);
}

// The native getter is evaluated as the argument, so it has finished before the check runs. A
// failure it reported is raised here in place of returning its text.
std::string takenChecked(std::string value)
{
    MlnSdkPendingException::ThrowIfPending();
    return value;
}

// Owning copies of the elements of a view over a native vector the service or a record owns, so
// that they outlive the vector.
template<class List>
std::vector<typename List::Element> copiesOf(const List& view)
{
    std::vector<typename List::Element> copies;
    auto step = view.GetEnumerator();
    // The enumerator starts before the first element, so an empty list gives an empty vector. The
    // view has to stay alive for the whole loop.
    while (step.MoveNext())
        copies.push_back(step.Current());
    return copies;
}

// Copies a native name-to-amount map. For a map holding "coins" = 100 the size is 1, the loop runs
// once, and the result holds that one pair.
std::map<std::string, std::uint32_t> itemsOf(void* map)
{
    std::map<std::string, std::uint32_t> copy;
    const unsigned int size = MlnSdkPInvoke::Mln_ItemsDict_size(map);
    // An empty map makes no native iterator.
    if (size == 0)
        return copy;
    void* iterator = MlnSdkPInvoke::Mln_ItemsDict_create_iterator_begin(map);
    for (unsigned int i = 0; i < size; ++i)
    {
        // The key is kept in a local string, so the pointer given to the lookup below stays valid
        // during that call.
        std::string key = MlnSdkPInvoke::Mln_ItemsDict_get_next_key(map, iterator);
        copy[key] = MlnSdkPInvoke::Mln_ItemsDict_getitem(map, key.c_str());
    }
    // The iterator is destroyed before the pending check. The other way round, a raised failure
    // would leave it allocated.
    MlnSdkPInvoke::Mln_ItemsDict_destroy_iterator(map, iterator);
    MlnSdkPendingException::ThrowIfPending();
    return copy;
}

// A null address means that the record has no such price. Otherwise the result is a view, so
// destroying it leaves the native price alone.
std::optional<Billing::Price> priceView(void* address)
{
    if (address == nullptr)
        return std::nullopt;
    return Billing::Price(address, false);
}

// The field accessors make no disposed test of their own, but never pass a released record on.
void* live(void* nativePtr, const char* name)
{
    if (nativePtr == nullptr)
        throw ObjectDisposedError(name);
    return nativePtr;
}

// Makes no pending check itself: the constructor that calls it first puts the result into a proxy
// and checks afterwards.
void* newOnSession(const Session& session, Billing::Provider provider, bool migrationRequired)
{
    // The export copies the session's shared reference.
    return MlnSdkPInvoke::Mln_new_Billing_0(MlnSdkSessionAddress(&session), provider, migrationRequired ? 1 : 0);
}
}

// The price chain.

Billing::Price::Price()
    : pricePtr((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Billing_Price_0())), ownsNative(true)
{
}

// Wraps an existing record without copying it. With owns false the proxy is a view, and its
// disposal only drops the pointer.
Billing::Price::Price(void* pointer, bool owns)
    : pricePtr(pointer), ownsNative(owns)
{
}

// Delegating, so that a copy whose check raises is destroyed and frees the record it made.
Billing::Price::Price(const Price& other)
    : Price((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Billing_Price_1(GetNativePtr(&other))), true)
{
    MlnSdkPendingException::ThrowIfPending();
}

// The source loses both its pointer and its ownership, so the record has one owner. Accessors of
// the moved-from object then raise the disposed error, and its destructor frees nothing.
Billing::Price::Price(Price&& other) noexcept
    : pricePtr(other.pricePtr), priceDisposed(other.priceDisposed), ownsNative(other.ownsNative)
{
    other.pricePtr = nullptr;
    other.ownsNative = false;
}

// For a derived price this runs last. The derived destructor has by then deleted an owned record
// and cleared the ownership flag, so just the pointer is dropped here.
Billing::Price::~Price()
{
    DisposePrice();
}

void Billing::Price::Dispose()
{
    DisposePrice();
}

// The base step of the disposal chain, which may run more than once: the flag makes later calls
// return at once.
void Billing::Price::DisposePrice()
{
    if (priceDisposed)
        return;
    if (pricePtr != nullptr)
    {
        if (ownsNative)
        {
            // Ownership is cleared along with the deletion, because the levels of a derived price
            // share this one flag.
            ownsNative = false;
            MlnSdkPInvoke::Mln_delete_Billing_Price(pricePtr);
        }
        pricePtr = nullptr;
    }
    // Set even when there was nothing to free, as for a view or a moved-from object.
    priceDisposed = true;
}

// A released record raises the disposed error before any native call; a failure reported by the
// getter is raised after it.
std::string Billing::Price::CurrencyCode() const
{
    return billing_proxy::takenChecked(MlnSdkPInvoke::Mln_Billing_Price_CurrencyCode_get(billing_proxy::live(pricePtr, kProxyName)));
}

// Tests for a released record and returns the number as the native side gives it, with no pending
// check of its own.
std::int64_t Billing::Price::PriceAmountMicros() const
{
    return MlnSdkPInvoke::Mln_Billing_Price_PriceAmountMicros_get(billing_proxy::live(pricePtr, kProxyName));
}

std::string Billing::Price::ToString() const
{
    return MlnSdkPInvoke::Mln_Billing_Price_ToString(billing_proxy::live(pricePtr, kProxyName));
}

Billing::CatalogPrice::CatalogPrice()
    : CatalogPrice((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Billing_CatalogPrice_0()), true)
{
}

// Both levels refer to the same record, each through a pointer of its own type. The base gets the
// address converted by the native upcast, since a derived and a base address need not be equal.
// Ownership is held once, in the base.
Billing::CatalogPrice::CatalogPrice(void* pointer, bool owns)
    : Price(MlnSdkPInvoke::Mln_Billing_CatalogPrice_Upcast(pointer), owns), catalogPtr(pointer)
{
}

// Uses the catalog export rather than the base one, so the copy is a full catalog record. The
// pending check sits in the body, after delegation, so a failure still runs the destructor and
// frees the new record.
Billing::CatalogPrice::CatalogPrice(const CatalogPrice& other)
    : CatalogPrice((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Billing_CatalogPrice_1(GetNativePtr(&other))), true)
{
    MlnSdkPendingException::ThrowIfPending();
}

// Reading the source after it was passed to the base is valid, because the base constructor moves
// just its own fields. It also clears the shared ownership flag, so the source will not delete the
// record.
Billing::CatalogPrice::CatalogPrice(CatalogPrice&& other) noexcept
    : Price(std::move(other)), catalogPtr(other.catalogPtr), catalogDisposed(other.catalogDisposed)
{
    other.catalogPtr = nullptr;
}

// Runs before the base destructor, so an owned record is deleted through the export of its own
// type and not as a plain price.
Billing::CatalogPrice::~CatalogPrice()
{
    DisposeCatalog();
}

// The derived step has to come first. If the base step ran before it, an owned record would be
// deleted through the base pointer and export.
void Billing::CatalogPrice::Dispose()
{
    DisposeCatalog();
    DisposePrice();
}

// For an owned record this deletes it and clears the ownership flag; DisposePrice then finds a
// pointer but no ownership and just sets it to null. One record, one deletion.
void Billing::CatalogPrice::DisposeCatalog()
{
    if (catalogDisposed)
        return;
    if (catalogPtr != nullptr)
    {
        if (ownsNative)
        {
            ownsNative = false;
            MlnSdkPInvoke::Mln_delete_Billing_CatalogPrice(catalogPtr);
        }
        catalogPtr = nullptr;
    }
    catalogDisposed = true;
}

std::string Billing::CatalogPrice::CountryCode() const
{
    return billing_proxy::takenChecked(MlnSdkPInvoke::Mln_Billing_CatalogPrice_CountryCode_get(billing_proxy::live(catalogPtr, kProxyName)));
}

std::string Billing::CatalogPrice::LocalizedPrice() const
{
    return billing_proxy::takenChecked(MlnSdkPInvoke::Mln_Billing_CatalogPrice_LocalizedPrice_get(billing_proxy::live(catalogPtr, kProxyName)));
}

Billing::IntroductoryPrice::IntroductoryPrice()
    : IntroductoryPrice((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Billing_IntroductoryPrice_0()), true)
{
}

// Adds a third pointer to the same record. The upcasts run one level at a time: introductory to
// catalog here, catalog to price in the base constructor.
Billing::IntroductoryPrice::IntroductoryPrice(void* pointer, bool owns)
    : CatalogPrice(MlnSdkPInvoke::Mln_Billing_IntroductoryPrice_Upcast(pointer), owns), introductoryPtr(pointer)
{
}

Billing::IntroductoryPrice::IntroductoryPrice(const IntroductoryPrice& other)
    : IntroductoryPrice((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Billing_IntroductoryPrice_1(GetNativePtr(&other))), true)
{
    MlnSdkPendingException::ThrowIfPending();
}

// Follows the catalog price: the base moves its own part and takes the ownership, then the
// introductory pointer is taken and cleared in the source.
Billing::IntroductoryPrice::IntroductoryPrice(IntroductoryPrice&& other) noexcept
    : CatalogPrice(std::move(other)), introductoryPtr(other.introductoryPtr), introductoryDisposed(other.introductoryDisposed)
{
    other.introductoryPtr = nullptr;
}

Billing::IntroductoryPrice::~IntroductoryPrice()
{
    DisposeIntroductory();
}

// Goes from the most derived level down: introductory, catalog, price. The first level that finds
// ownership deletes the record, and the others only drop their pointers.
void Billing::IntroductoryPrice::Dispose()
{
    DisposeIntroductory();
    CatalogPrice::Dispose();
}

// Has a disposed flag of its own, because each level keeps its own pointer and must clear it even
// when another level has handled the deletion.
void Billing::IntroductoryPrice::DisposeIntroductory()
{
    if (introductoryDisposed)
        return;
    if (introductoryPtr != nullptr)
    {
        if (ownsNative)
        {
            ownsNative = false;
            MlnSdkPInvoke::Mln_delete_Billing_IntroductoryPrice(introductoryPtr);
        }
        introductoryPtr = nullptr;
    }
    introductoryDisposed = true;
}

// Returned as the plain native number; no enumeration is applied to it here.
std::int32_t Billing::IntroductoryPrice::PaymentMode() const
{
    return MlnSdkPInvoke::Mln_Billing_IntroductoryPrice_PaymentMode_get(billing_proxy::live(introductoryPtr, kProxyName));
}

// A null period becomes an empty optional. Otherwise the caller gets a view that frees nothing, so
// it should not be used once the native period is gone.
std::optional<Billing::SubscriptionPeriod> Billing::IntroductoryPrice::DiscountPeriod() const
{
    void* period = MlnSdkPInvoke::Mln_Billing_IntroductoryPrice_DiscountPeriod_get(billing_proxy::live(introductoryPtr, kProxyName));
    if (period == nullptr)
        return std::nullopt;
    return SubscriptionPeriod(period, false);
}

// SubscriptionPeriod.

Billing::SubscriptionPeriod::SubscriptionPeriod()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Billing_SubscriptionPeriod_0()), true)
{
}

// With owns false this is a view of a period held elsewhere, which is how DiscountPeriod and
// GetSubscriptionPeriod use it.
Billing::SubscriptionPeriod::SubscriptionPeriod(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

Billing::SubscriptionPeriod::PeriodUnit Billing::SubscriptionPeriod::TimePeriodUnit() const
{
    return static_cast<PeriodUnit>(MlnSdkPInvoke::Mln_Billing_SubscriptionPeriod_TimePeriodUnit_get(billing_proxy::live(nativePtr, kProxyName)));
}

// Writes straight into the native record. On a view, the change is therefore made in the record it
// looks at, not in a private copy.
void Billing::SubscriptionPeriod::TimePeriodUnit(PeriodUnit unit)
{
    MlnSdkPInvoke::Mln_Billing_SubscriptionPeriod_TimePeriodUnit_set(billing_proxy::live(nativePtr, kProxyName), unit);
}

std::int32_t Billing::SubscriptionPeriod::NumberOfUnits() const
{
    return MlnSdkPInvoke::Mln_Billing_SubscriptionPeriod_NumberOfUnits_get(billing_proxy::live(nativePtr, kProxyName));
}

void Billing::SubscriptionPeriod::NumberOfUnits(std::int32_t count)
{
    MlnSdkPInvoke::Mln_Billing_SubscriptionPeriod_NumberOfUnits_set(billing_proxy::live(nativePtr, kProxyName), count);
}

// PurchaseDetails.

Billing::PurchaseDetails::PurchaseDetails()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Billing_PurchaseDetails_0()), true)
{
}

// Purchases hand out their details through this constructor with owns false, so those objects are
// views.
Billing::PurchaseDetails::PurchaseDetails(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

// Defines a text getter whose name is also part of the export's name. Each one refuses a released
// record first and raises a pending failure last.
#define BILLING_DETAILS_TEXT(Member)                                                                                                               \
    std::string Billing::PurchaseDetails::Member() const                                                                                           \
    {                                                                                                                                              \
        return billing_proxy::takenChecked(MlnSdkPInvoke::Mln_Billing_PurchaseDetails_##Member##_get(billing_proxy::live(nativePtr, kProxyName))); \
    }
BILLING_DETAILS_TEXT(PurchaseId)
BILLING_DETAILS_TEXT(VirtualProductId)
BILLING_DETAILS_TEXT(StoreProductId)
BILLING_DETAILS_TEXT(StoreId)
BILLING_DETAILS_TEXT(ReceiptId)
#undef BILLING_DETAILS_TEXT

Billing::Provider Billing::PurchaseDetails::Store() const
{
    // The native number is cast without a range test, so a value the enumeration does not name
    // passes through unchanged.
    return static_cast<Provider>(MlnSdkPInvoke::Mln_Billing_PurchaseDetails_Store_get(billing_proxy::live(nativePtr, kProxyName)));
}

std::int64_t Billing::PurchaseDetails::Created() const
{
    return MlnSdkPInvoke::Mln_Billing_PurchaseDetails_Created_get(billing_proxy::live(nativePtr, kProxyName));
}

std::int64_t Billing::PurchaseDetails::Purchased() const
{
    return MlnSdkPInvoke::Mln_Billing_PurchaseDetails_Purchased_get(billing_proxy::live(nativePtr, kProxyName));
}

// Empty when the native record has no price. A price that is present is a view into these details,
// not a copy.
std::optional<Billing::Price> Billing::PurchaseDetails::Price() const
{
    return billing_proxy::priceView(MlnSdkPInvoke::Mln_Billing_PurchaseDetails_Price_get(billing_proxy::live(nativePtr, kProxyName)));
}

std::optional<Billing::Price> Billing::PurchaseDetails::UsdPrice() const
{
    return billing_proxy::priceView(MlnSdkPInvoke::Mln_Billing_PurchaseDetails_UsdPrice_get(billing_proxy::live(nativePtr, kProxyName)));
}

// Product.

Billing::Product::Product(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

// Product getters are method calls and test for disposal with CheckDisposed, where the field
// getters of the plain records rely on the null test in live.
#define BILLING_PRODUCT_TEXT(Member)                                   \
    std::string Billing::Product::Member() const                       \
    {                                                                  \
        CheckDisposed();                                               \
        return MlnSdkPInvoke::Mln_Billing_Product_##Member(nativePtr); \
    }
BILLING_PRODUCT_TEXT(GetVirtualProductName)
BILLING_PRODUCT_TEXT(GetVirtualProductId)
BILLING_PRODUCT_TEXT(GetStoreProductName)
BILLING_PRODUCT_TEXT(GetStoreProductId)
BILLING_PRODUCT_TEXT(ToString)
#undef BILLING_PRODUCT_TEXT

Billing::ProductType Billing::Product::GetProductType() const
{
    CheckDisposed();
    return static_cast<ProductType>(MlnSdkPInvoke::Mln_Billing_Product_GetProductType(nativePtr));
}

// The catalog price is a view: disposing it leaves the product's native price in place.
Billing::CatalogPrice Billing::Product::GetPrice() const
{
    CheckDisposed();
    return CatalogPrice(MlnSdkPInvoke::Mln_Billing_Product_GetPrice(nativePtr), false);
}

Billing::SubscriptionPeriod Billing::Product::GetSubscriptionPeriod() const
{
    CheckDisposed();
    return SubscriptionPeriod(MlnSdkPInvoke::Mln_Billing_Product_GetSubscriptionPeriod(nativePtr), false);
}

bool Billing::Product::IsEligibleForIntroductoryPrice() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Billing_Product_IsEligibleForIntroductoryPrice(nativePtr);
}

// Does not ask whether the product is eligible; IsEligibleForIntroductoryPrice is a separate call
// that the caller makes. The result is a view.
Billing::IntroductoryPrice Billing::Product::GetIntroductoryPrice() const
{
    CheckDisposed();
    return IntroductoryPrice(MlnSdkPInvoke::Mln_Billing_Product_GetIntroductoryPrice(nativePtr), false);
}

// The result is the script's own copy, so it can be kept after the product is disposed.
std::map<std::string, std::uint32_t> Billing::Product::GetItems() const
{
    CheckDisposed();
    return billing_proxy::itemsOf(MlnSdkPInvoke::Mln_Billing_Product_GetItems(nativePtr));
}

std::map<std::string, std::string> Billing::Product::GetProperties() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Dictionary(MlnSdkPInvoke::Mln_Billing_Product_GetProperties(nativePtr));
}

// Consumable and its items.

Billing::Consumable::Item::Item()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Billing_Consumable_Item_0()), true)
{
}

// Wraps an item without copying it. Lists turn such items into owning copies before they are
// handed to scripts.
Billing::Consumable::Item::Item(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

std::string Billing::Consumable::Item::Name() const
{
    return billing_proxy::takenChecked(MlnSdkPInvoke::Mln_Billing_Consumable_Item_Name_get(billing_proxy::live(nativePtr, kProxyName)));
}

std::int32_t Billing::Consumable::Item::Amount() const
{
    return MlnSdkPInvoke::Mln_Billing_Consumable_Item_Amount_get(billing_proxy::live(nativePtr, kProxyName));
}

std::int32_t Billing::Consumable::Item::Used() const
{
    return MlnSdkPInvoke::Mln_Billing_Consumable_Item_Used_get(billing_proxy::live(nativePtr, kProxyName));
}

Billing::Consumable::Consumable(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

// Returns copies of the items, so the vector stays usable after the consumable is disposed.
std::vector<Billing::Consumable::Item> Billing::Consumable::GetItems() const
{
    CheckDisposed();
    // The list view is a temporary that lives until the whole expression ends, so it is still
    // there while copiesOf walks it. It does not own the native vector.
    return billing_proxy::copiesOf(ConsumableItems(MlnSdkPInvoke::Mln_Billing_Consumable_GetItems(nativePtr), false));
}

std::string Billing::Consumable::GetVirtualProductName() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Billing_Consumable_GetVirtualProductName(nativePtr);
}

std::string Billing::Consumable::GetStoreProductName() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Billing_Consumable_GetStoreProductName(nativePtr);
}

// The details are a view of the purchase's native record, so take out what is needed while that
// record exists.
Billing::PurchaseDetails Billing::Consumable::GetPurchaseDetails() const
{
    CheckDisposed();
    return PurchaseDetails(MlnSdkPInvoke::Mln_Billing_Consumable_GetPurchaseDetails(nativePtr), false);
}

std::string Billing::Consumable::ToString() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Billing_Consumable_ToString(nativePtr);
}

// NonConsumable.

Billing::NonConsumable::NonConsumable(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

std::string Billing::NonConsumable::GetVirtualProductName() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Billing_NonConsumable_GetVirtualProductName(nativePtr);
}

std::string Billing::NonConsumable::GetStoreProductName() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Billing_NonConsumable_GetStoreProductName(nativePtr);
}

// As for a consumable, the details are a view and their disposal frees nothing.
Billing::PurchaseDetails Billing::NonConsumable::GetPurchaseDetails() const
{
    CheckDisposed();
    return PurchaseDetails(MlnSdkPInvoke::Mln_Billing_NonConsumable_GetPurchaseDetails(nativePtr), false);
}

std::string Billing::NonConsumable::ToString() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Billing_NonConsumable_ToString(nativePtr);
}

// Subscription and its periods.

Billing::Subscription::Period::Period()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Billing_Subscription_Period_0()), true)
{
}

// Used for periods that already exist natively; the owns flag decides whether disposal deletes
// them.
Billing::Subscription::Period::Period(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

std::int64_t Billing::Subscription::Period::Start() const
{
    return MlnSdkPInvoke::Mln_Billing_Subscription_Period_Start_get(billing_proxy::live(nativePtr, kProxyName));
}

std::int64_t Billing::Subscription::Period::End() const
{
    return MlnSdkPInvoke::Mln_Billing_Subscription_Period_End_get(billing_proxy::live(nativePtr, kProxyName));
}

// A period without a price gives an empty optional, so callers test before they read. A price that
// is present is a view.
std::optional<Billing::Price> Billing::Subscription::Period::Price() const
{
    return billing_proxy::priceView(MlnSdkPInvoke::Mln_Billing_Subscription_Period_Price_get(billing_proxy::live(nativePtr, kProxyName)));
}

std::optional<Billing::Price> Billing::Subscription::Period::UsdPrice() const
{
    return billing_proxy::priceView(MlnSdkPInvoke::Mln_Billing_Subscription_Period_UsdPrice_get(billing_proxy::live(nativePtr, kProxyName)));
}

Billing::Subscription::Subscription(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

std::string Billing::Subscription::GetVirtualProductName() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Billing_Subscription_GetVirtualProductName(nativePtr);
}

std::string Billing::Subscription::GetStoreProductName() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Billing_Subscription_GetStoreProductName(nativePtr);
}

// Each period is copied out of the native vector, so the result does not change or vanish with the
// subscription.
std::vector<Billing::Subscription::Period> Billing::Subscription::GetSubscriptionPeriods() const
{
    CheckDisposed();
    return billing_proxy::copiesOf(SubscriptionPeriods(MlnSdkPInvoke::Mln_Billing_Subscription_GetSubscriptionPeriods(nativePtr), false));
}

// Tests with live instead of CheckDisposed, but a released subscription still raises the disposed
// error before the native call.
bool Billing::Subscription::IsActive() const
{
    return MlnSdkPInvoke::Mln_Billing_Subscription_IsActive(billing_proxy::live(nativePtr, kProxyName));
}

std::string Billing::Subscription::ToString() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Billing_Subscription_ToString(nativePtr);
}

// PurchaseInfo.

Billing::PurchaseInfo::PurchaseInfo(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

// The library must be set up before the export is called, so the proxy starts without a record and
// adopts the new one in the body.
Billing::PurchaseInfo::PurchaseInfo(PurchaseStatus status, const Product& product)
{
    MlnSdkPInvoke::Ensure();
    Adopt(MlnSdkPInvoke::Mln_new_Billing_PurchaseInfo_1(status, Product::GetNativePtr(&product)));
}

// Does the same as the shorter constructor, with the two identifiers passed on to the native
// record as well.
Billing::PurchaseInfo::PurchaseInfo(PurchaseStatus status, const Product& product, MlnSdkText transactionId,
    MlnSdkText purchaseId)
{
    MlnSdkPInvoke::Ensure();
    Adopt(MlnSdkPInvoke::Mln_new_Billing_PurchaseInfo_2(status, Product::GetNativePtr(&product), transactionId, purchaseId));
}

Billing::PurchaseInfo::PurchaseStatus Billing::PurchaseInfo::GetStatus() const
{
    CheckDisposed();
    return static_cast<PurchaseStatus>(MlnSdkPInvoke::Mln_Billing_PurchaseInfo_GetStatus(nativePtr));
}

std::string Billing::PurchaseInfo::GetTransactionId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Billing_PurchaseInfo_GetTransactionId(nativePtr);
}

std::string Billing::PurchaseInfo::GetPurchaseId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Billing_PurchaseInfo_GetPurchaseId(nativePtr);
}

std::map<std::string, std::string> Billing::PurchaseInfo::GetReceiptData() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Dictionary(MlnSdkPInvoke::Mln_Billing_PurchaseInfo_GetReceiptData(nativePtr));
}

// The product is a view of the one inside the purchase info. During a callback the info is itself
// a view, so neither should be kept for later.
Billing::Product Billing::PurchaseInfo::GetProduct() const
{
    CheckDisposed();
    return Product(MlnSdkPInvoke::Mln_Billing_PurchaseInfo_GetProduct(nativePtr), false);
}

// The service.

Billing::Billing(void* pointer, bool owns)
    : MlnSdkDirectorProxy(pointer, owns)
{
    // Connects for an adopted pointer whether or not the proxy owns it, so events reach the static
    // functions in both cases.
    ConnectDirector();
}

// The service is adopted before the pending check: one whose construction reported a failure is
// still released with the proxy.
Billing::Billing(const Session& session, Provider provider, bool migrationRequired)
    : Billing(billing_proxy::newOnSession(session, provider, migrationRequired), true)
{
    MlnSdkPendingException::ThrowIfPending();
    ConnectDirector();
}

// Leaves the migration flag off, which the native constructor receives as 0.
Billing::Billing(const Session& session, Provider provider)
    : Billing(session, provider, false)
{
}

Billing::Billing(const Session& session)
    : Billing(session, Default, false)
{
}

// The six slots are matched by position alone. The consume and purchase success functions have the
// same parameter list, so swapping those two could compile and send an item map to code that
// expects a purchase info. Keep this order in step with the native connect call.
void Billing::ConnectDirector()
{
    directorDelegate0 = &DirectorOnConsumeSuccessCallback;
    directorDelegate1 = &DirectorOnPurchaseSuccessCallback;
    directorDelegate2 = &DirectorOnSuccessCallback;
    directorDelegate3 = &DirectorOnPurchaseErrorCallback;
    directorDelegate4 = &DirectorOnPromotedPurchaseCallback;
    directorDelegate5 = &DirectorOnErrorCallback;
    MlnSdkPInvoke::Mln_Billing_director_connect(nativePtr, directorDelegate0, directorDelegate1, directorDelegate2, directorDelegate3,
        directorDelegate4, directorDelegate5);
}

// The callbacks are checked before the group is registered, so a refused call leaves no handle
// behind and never reaches the native side. The returned handle stands for the whole group, which
// is why callers pass the same one for each callback argument.
template<class... Callbacks>
void* Billing::RegisterRequest(std::shared_ptr<MlnSdkCallbackSet> group, const Callbacks&... callbacks)
{
    MlnSdkRequireCallbacks(callbacks...);
    return RegisterGroup(std::move(group), callbacks...);
}

// An export that reported a failure returned before it took the request's handle: no answer will
// free it, so it goes now, and the failure is raised.
void Billing::Refused(void* handle)
{
    // With nothing pending the request was accepted, and the group stays registered for its
    // answer.
    if (!MlnSdkPendingException::Pending())
        return;
    // The group must be unregistered first, because the next line leaves the method by raising.
    UnregisterCallbackSet(MlnSdkCallbackTable::OfHandle(handle));
    MlnSdkPendingException::ThrowIfPending();
}

// Handed to Dispatch by each director function. It is true for a group made by Initialize and
// false for those of a purchase, a restore or a consume.
bool Billing::Lasting(const MlnSdkCallbackSet& group)
{
    return dynamic_cast<const Initialization*>(&group) != nullptr;
}

// Passes no service pointer and makes no disposed test, so the answer does not depend on a live
// proxy.
bool Billing::IsSupported()
{
    return MlnSdkPInvoke::Mln_Billing_IsSupported();
}

void Billing::PreInitProvider()
{
    MlnSdkPInvoke::Mln_Billing_PreInitProvider();
}

// One handle goes out four times. The callbacks in the group are told apart by type: each director
// function asks Dispatch for the callback type it serves.
void Billing::Initialize(const SuccessCallback& onInitialized, const ErrorCallback& onError,
    const PurchaseSuccessCallback& onPurchase, const PromotedPurchaseCallback& onPromotedPurchase)
{
    void* handle = RegisterRequest(std::make_shared<Initialization>(this), onInitialized, onError, onPurchase, onPromotedPurchase);
    MlnSdkPInvoke::Mln_Billing_Initialize_0(nativePtr, handle, handle, handle, handle);
}

// The form without a promoted purchase callback. It uses its own export and registers a group of
// three, still of the type that Lasting recognises.
void Billing::Initialize(const SuccessCallback& onInitialized, const ErrorCallback& onError,
    const PurchaseSuccessCallback& onPurchase)
{
    void* handle = RegisterRequest(std::make_shared<Initialization>(this), onInitialized, onError, onPurchase);
    MlnSdkPInvoke::Mln_Billing_Initialize_1(nativePtr, handle, handle, handle);
}

bool Billing::IsInitialized() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Billing_IsInitialized(nativePtr);
}

bool Billing::IsEnabled() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Billing_IsEnabled(nativePtr);
}

bool Billing::PurchasesRestoredAutomatically()
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Billing_PurchasesRestoredAutomatically(nativePtr);
}

// Copies each product, so the script may keep the vector after the service changes its list or is
// disposed.
std::vector<Billing::Product> Billing::GetProducts() const
{
    CheckDisposed();
    return billing_proxy::copiesOf(AvailableProducts(MlnSdkPInvoke::Mln_Billing_GetProducts(nativePtr), false));
}

void Billing::Purchase(const Product& product, const PurchaseSuccessCallback& onSuccess, const PurchaseErrorCallback& onError)
{
    void* handle = RegisterRequest(std::make_shared<MlnSdkCallbackSet>(this), onSuccess, onError);
    MlnSdkPInvoke::Mln_Billing_Purchase(nativePtr, Product::GetNativePtr(&product), handle, handle);
    // Comes after the native call, since only then is it known whether the request was taken. A
    // refused purchase raises here and its callbacks are never run.
    Refused(handle);
}

// Both callbacks share a plain group, so Lasting answers false for it, unlike for the groups of
// Initialize.
void Billing::RestorePurchases(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    void* handle = RegisterRequest(std::make_shared<MlnSdkCallbackSet>(this), onSuccess, onError);
    MlnSdkPInvoke::Mln_Billing_RestorePurchases(nativePtr, handle, handle);
}

std::vector<Billing::Subscription> Billing::GetSubscriptions() const
{
    CheckDisposed();
    return billing_proxy::copiesOf(PurchasedSubscriptions(MlnSdkPInvoke::Mln_Billing_GetSubscriptions(nativePtr), false));
}

std::vector<Billing::Consumable> Billing::GetConsumables() const
{
    CheckDisposed();
    return billing_proxy::copiesOf(PurchasedConsumables(MlnSdkPInvoke::Mln_Billing_GetConsumables(nativePtr), false));
}

std::vector<Billing::NonConsumable> Billing::GetNonConsumables() const
{
    CheckDisposed();
    return billing_proxy::copiesOf(PurchasedNonConsumables(MlnSdkPInvoke::Mln_Billing_GetNonConsumables(nativePtr), false));
}

// Consumes a purchase the script got from the service. The success callback receives a map of item
// names and amounts rather than the consumable.
void Billing::Consume(const Consumable& consumable, const ConsumeSuccessCallback& onSuccess, const ErrorCallback& onError)
{
    void* handle = RegisterRequest(std::make_shared<MlnSdkCallbackSet>(this), onSuccess, onError);
    MlnSdkPInvoke::Mln_Billing_Consume_0(nativePtr, Consumable::GetNativePtr(&consumable), handle, handle);
    Refused(handle);
}

// Works from a name and an amount instead of a purchase record. The name and the amount go to the
// native side untested, and a failure it reports is raised by Refused.
void Billing::Consume(MlnSdkText name, std::uint32_t amount, const ConsumeSuccessCallback& onSuccess,
    const ErrorCallback& onError)
{
    void* handle = RegisterRequest(std::make_shared<MlnSdkCallbackSet>(this), onSuccess, onError);
    MlnSdkPInvoke::Mln_Billing_Consume_1(nativePtr, name, amount, handle, handle);
    Refused(handle);
}

// The export takes a number, so the flag is sent as 1 or 0. The overload without an argument calls
// a different export and does not pass a default from here.
void Billing::SetHeadlessMode(bool headless)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Billing_SetHeadlessMode_0(nativePtr, headless ? 1 : 0);
}

void Billing::SetHeadlessMode()
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Billing_SetHeadlessMode_1(nativePtr);
}

void Billing::CompletePromotedPurchase(MlnSdkText id, bool proceed)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Billing_CompletePromotedPurchase(nativePtr, id, proceed ? 1 : 0);
    // This call has no callbacks to answer through, so a failure it reports is raised to the
    // caller directly.
    MlnSdkPendingException::ThrowIfPending();
}

// The road back: the director calls these with the handle a call was given. The records handed
// on are views of the SDK's, valid during the callback.

void Billing::OnConsumeSuccessCallback(const ConsumeSuccessCallback& callback, const std::map<std::string, std::uint32_t>& items)
{
    // The item map was built for this call, and reading it may have left a failure. Raising that
    // first keeps the script from being handed incomplete items.
    MlnSdkPendingException::ThrowIfPending();
    MlnSdkRequireDelivered(callback);
    callback(items);
}

void Billing::OnPurchaseSuccessCallback(const PurchaseSuccessCallback& callback, const PurchaseInfo& info)
{
    MlnSdkPendingException::ThrowIfPending();
    MlnSdkRequireDelivered(callback);
    callback(info);
}

// Brings no record or text along, so there is no conversion that could have failed and just the
// callback is tested.
void Billing::OnSuccessCallback(const SuccessCallback& callback)
{
    MlnSdkRequireDelivered(callback);
    callback();
}

void Billing::OnPurchaseErrorCallback(const PurchaseErrorCallback& callback, ErrorCode code, const PurchaseInfo& info)
{
    MlnSdkPendingException::ThrowIfPending();
    // The callback is tested before it is called, as calling an empty std::function would raise
    // std::bad_function_call instead of the binding's own error.
    MlnSdkRequireDelivered(callback);
    callback(code, info);
}

void Billing::OnPromotedPurchaseCallback(const PromotedPurchaseCallback& callback, const Product& product, const std::string& id)
{
    MlnSdkPendingException::ThrowIfPending();
    MlnSdkRequireDelivered(callback);
    callback(product, id);
}

void Billing::OnErrorCallback(const ErrorCallback& callback, ErrorCode code, const std::string& message)
{
    MlnSdkPendingException::ThrowIfPending();
    MlnSdkRequireDelivered(callback);
    callback(code, message);
}

// The native map is read inside the lambda, so it is copied only if Dispatch runs the callback,
// and a failure while reading it arises within Dispatch.
void Billing::DirectorOnConsumeSuccessCallback(void* handle, void* items)
{
    Dispatch<ConsumeSuccessCallback>(
        handle, billing_proxy::kTag,
        [items](const ConsumeSuccessCallback& callback) { OnConsumeSuccessCallback(callback, billing_proxy::itemsOf(items)); }, &Lasting);
}

// The purchase info is a temporary view that lives until the callback returns. A script that needs
// its data later has to copy the values out.
void Billing::DirectorOnPurchaseSuccessCallback(void* handle, void* info)
{
    Dispatch<PurchaseSuccessCallback>(
        handle, billing_proxy::kTag,
        [info](const PurchaseSuccessCallback& callback) { OnPurchaseSuccessCallback(callback, PurchaseInfo(info, false)); }, &Lasting);
}

void Billing::DirectorOnSuccessCallback(void* handle)
{
    Dispatch<SuccessCallback>(
        handle, billing_proxy::kTag, [](const SuccessCallback& callback) { OnSuccessCallback(callback); }, &Lasting);
}

// The code is cast without a range test, so a number the enumeration does not name still reaches
// the script.
void Billing::DirectorOnPurchaseErrorCallback(void* handle, int code, void* info)
{
    Dispatch<PurchaseErrorCallback>(
        handle, billing_proxy::kTag,
        [code, info](const PurchaseErrorCallback& callback) {
            OnPurchaseErrorCallback(callback, static_cast<ErrorCode>(code), PurchaseInfo(info, false));
        },
        &Lasting);
}

void Billing::DirectorOnPromotedPurchaseCallback(void* handle, void* product, char* id)
{
    // The text is taken before dispatch, whether or not a callback is found. The lambda holds a
    // reference to this local, so it has to run before the method returns.
    const std::string identifier = billing_proxy::taken(id);
    Dispatch<PromotedPurchaseCallback>(
        handle, billing_proxy::kTag,
        [product, &identifier](const PromotedPurchaseCallback& callback) {
            OnPromotedPurchaseCallback(callback, Product(product, false), identifier);
        },
        &Lasting);
}

void Billing::DirectorOnErrorCallback(void* handle, int code, char* message)
{
    // Taken up front for the same reason as the promoted purchase identifier. Error callbacks of
    // an initialization, a restore and a consume all arrive here, told apart by the handle alone.
    const std::string text = billing_proxy::taken(message);
    Dispatch<ErrorCallback>(
        handle, billing_proxy::kTag,
        [code, &text](const ErrorCallback& callback) { OnErrorCallback(callback, static_cast<ErrorCode>(code), text); }, &Lasting);
}
}
