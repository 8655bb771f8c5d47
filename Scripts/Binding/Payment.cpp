/*
 * Turns script calls on Payment into native calls and brings the native answers back to
 * std::function callbacks. A request puts its callbacks in a CallbackSet, registers the set under
 * a handle and passes that handle through the native call as an opaque pointer. Later the native
 * side calls one of the static Director functions with the handle, which finds the set and runs
 * the matching callback. Ordinary sets wait in pendingCalls for their final answer, while the
 * pinned sets of an initialization outlive it. Info, Product, Voucher and SubscriptionPeriod are
 * proxies around native pointers which they may or may not own.
 */
#include "Scripts/Binding/Payment.h"

#include "Scripts/Binding/Session.h"
#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/binding/PaymentWrappers.h"

#include <map>
#include <memory>

namespace MlnBinding
{
// The callbacks of one request, answered through the handle they are registered under. A pinned
// information or external-purchase callback of an initialization is a set of its own.
struct Payment::CallbackSet
{
    // Filled in by RegisterCallbackSet; the functions that build a set leave it null.
    Payment* owner = nullptr;
    SuccessCallback success;
    ErrorCallback error;
    ProgressCallback progress;
    // Purchases answer with an Info where other requests answer with text, so they fill this pair
    // and leave success and error empty.
    PurchaseSuccessCallback purchaseSuccess;
    PurchaseErrorCallback purchaseError;
    ExternalPurchaseCallback externalPurchase;
    // An information or external-purchase callback of an initialization: no final answer frees it.
    bool pinned = false;
};

namespace
{
// The same tag goes into the table's lookups, guarded calls and final answers for this class.
const char* const kTag = "Payment";

void* asHandle(std::uintptr_t handle)
{
    return MlnSdkCallbackTable::AsHandle(handle);
}

// Returns shared ownership, so a caller holding the result can finish a callback even if the table
// drops its entry meanwhile. The handle must be one that was registered with a CallbackSet,
// because the cast itself checks nothing.
std::shared_ptr<Payment::CallbackSet> lookUp(void* handle)
{
    return std::static_pointer_cast<Payment::CallbackSet>(MlnSdkCallbackTable::Find(handle, kTag));
}

void guarded(const std::function<void()>& call)
{
    MlnSdkCallbackTable::Guarded(kTag, call);
}

// The final answer of a request frees its set, also when the callback threw.
void finalAnswer(void* handle, const std::function<void(Payment::CallbackSet&)>& invoke)
{
    // Four of the six director callbacks end here: success, error, purchase success and purchase
    // error. The predicate is how Answer learns that a set has to stay registered.
    MlnSdkPendingCalls::Answer<Payment::CallbackSet>(handle, kTag, invoke, [](const Payment::CallbackSet& set) { return set.pinned; });
}

// Owning copies of the vector's products; the vector is freed when `owned`.
std::vector<Payment::Product> productsOf(void* products, bool owned)
{
    // A null vector gives an empty list, unless an error is pending, which is then thrown at the
    // end.
    std::vector<Payment::Product> copies;
    if (products != nullptr)
    {
        const int count = _Mln_CatalogProducts_size(products);
        copies.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            // The copy owns its record; the view only reads the vector's element.
            const Payment::Product view(_Mln_CatalogProducts_getitem(products, i), false);
            copies.push_back(view);
        }
        if (owned)
            _Mln_delete_CatalogProducts(products);
    }
    // Checked only after the vector is deleted, so that throwing does not leave an owned vector
    // behind.
    MlnSdkPendingException::ThrowIfPending();
    return copies;
}

// A template because Product and Voucher are both passed to native calls this way, each through
// its own static GetNativePtr.
template<typename Proxy>
void* nativeOf(const Proxy& proxy)
{
    return Proxy::GetNativePtr(&proxy);
}

// The native entry point takes a plain pointer, so the shared_ptr itself is put on the heap and
// passed by address. Whoever calls this must delete it, as newOnSession does.
void* sessionHolder(const Session& session)
{
    return new std::shared_ptr<mln::IdentitySessionBase>(session.Identity());
}

// An error raised while the service is built is not thrown here. It stays pending until the
// Payment constructor that receives the pointer checks for it.
void* newOnSession(const Session& session, const std::string& bundleId, const std::string& providerName, bool wallet)
{
    MlnSdkPInvoke::Ensure();
    auto* holder = static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(sessionHolder(session));
    void* made = _Mln_new_Payment_2(holder, bundleId.c_str(), providerName.c_str(), wallet ? 1 : 0);
    // Drops only this extra reference, not the session's own. Whatever the service needs later it
    // must have copied out of the holder during the call above.
    delete holder;
    return made;
}

void* newLocal(const std::string& catalogJson, const std::string& providerName)
{
    MlnSdkPInvoke::Ensure();
    return _Mln_new_Payment_0(catalogJson.c_str(), providerName.c_str());
}

// An empty std::function would only fail when the answer arrives, far from the caller's mistake.
// Requests call this before they register anything, so a refusal leaves no set behind.
template<typename Callback>
void requireCallback(const Callback& callback)
{
    if (!callback)
        throw ArgumentError("A payment request needs every callback it is given", "callback");
}

// Requests without progress reports leave that field empty, and DirectorOnProgressCallback skips a
// set whose progress is empty.
Payment::CallbackSet answers(const Payment::SuccessCallback& success, const Payment::ErrorCallback& error,
    const Payment::ProgressCallback& progress = nullptr)
{
    Payment::CallbackSet set;
    set.success = success;
    set.error = error;
    set.progress = progress;
    return set;
}

// The progress field is shared with the other requests, so one director callback serves both
// kinds.
Payment::CallbackSet purchaseAnswers(const Payment::PurchaseSuccessCallback& success,
    const Payment::PurchaseErrorCallback& error, const Payment::ProgressCallback& progress)
{
    Payment::CallbackSet set;
    set.purchaseSuccess = success;
    set.purchaseError = error;
    set.progress = progress;
    return set;
}

// The director has no separate entry for information reports. They are stored as progress and
// arrive through DirectorOnProgressCallback under this set's own handle.
Payment::CallbackSet pinnedInfo(const Payment::ProgressCallback& progress)
{
    Payment::CallbackSet set;
    set.progress = progress;
    set.pinned = true;
    return set;
}

// Kept apart from the information set so that either callback can be given without the other and
// each has its own handle.
Payment::CallbackSet pinnedExternalPurchase(const Payment::ExternalPurchaseCallback& externalPurchase)
{
    Payment::CallbackSet set;
    set.externalPurchase = externalPurchase;
    set.pinned = true;
    return set;
}

// The shorter overloads pass these three do-nothing functions instead of empty ones, because
// requireCallback refuses an empty callback.
void noSuccess(const std::string&)
{
}

void noError(Payment::ErrorCode, const std::string&)
{
}

void noProgress(const Payment::Info&)
{
}
}

// Info.

Payment::Info::Info(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

// The native number is cast without a range check, so PurchaseStatus must keep the same values as
// the native enumeration. The same holds for the other enum getters.
Payment::Info::PurchaseStatus Payment::Info::GetStatus() const
{
    CheckDisposed();
    return static_cast<PurchaseStatus>(_Mln_Payment_Info_GetStatus(nativePtr));
}

// TakeText turns the returned char pointer into a std::string, so callers never handle native
// text. The other text getters follow the same pattern.
std::string Payment::Info::GetTransactionId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_Payment_Info_GetTransactionId(nativePtr));
}

std::string Payment::Info::GetProductId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_Payment_Info_GetProductId(nativePtr));
}

std::string Payment::Info::GetReceiptId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_Payment_Info_GetReceiptId(nativePtr));
}

std::string Payment::Info::GetPurchaseId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_Payment_Info_GetPurchaseId(nativePtr));
}

std::string Payment::Info::GetVoucherId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_Payment_Info_GetVoucherId(nativePtr));
}

// Static, so no Info has to exist first; that is why it calls Ensure itself where the instance
// getters only check for disposal.
std::string Payment::Info::StatusToString(PurchaseStatus status)
{
    MlnSdkPInvoke::Ensure();
    return MlnSdkPInvoke::TakeText(_Mln_Payment_Info_StatusToString(status));
}

// SubscriptionPeriod.

Payment::SubscriptionPeriod::SubscriptionPeriod()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), _Mln_new_Payment_SubscriptionPeriod()), true)
{
}

Payment::SubscriptionPeriod::SubscriptionPeriod(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

// A period can hold a null pointer from the start, when GetSubscriptionPeriod is called on a
// product without a native object. The error then appears here, at the first read, and not when
// the period is fetched.
std::uint32_t Payment::SubscriptionPeriod::NumberOfUnits() const
{
    if (nativePtr == nullptr)
        throw ObjectDisposedError("MlnBinding.Payment.SubscriptionPeriod");
    return _Mln_Payment_SubscriptionPeriod_NumberOfUnits_get(nativePtr);
}

Payment::SubscriptionPeriod::PeriodUnit Payment::SubscriptionPeriod::TimePeriodUnit() const
{
    if (nativePtr == nullptr)
        throw ObjectDisposedError("MlnBinding.Payment.SubscriptionPeriod");
    return static_cast<PeriodUnit>(_Mln_Payment_SubscriptionPeriod_TimePeriodUnit_get(nativePtr));
}

// Product.

Payment::Product::Product(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

// An error the native constructor leaves pending is thrown from here, so the caller gets an
// exception instead of a product that fails at some later call.
Payment::Product::Product(const std::string& json)
{
    MlnSdkPInvoke::Ensure();
    nativePtr = _Mln_new_Payment_Product_1(json.c_str());
    ownsNative = true;
    MlnSdkPendingException::ThrowIfPending();
}

// Builds one text getter per name. PAYMENT_PRODUCT_TEXT(GetId), for example, defines
// Product::GetId, which calls _Mln_Payment_Product_GetId; the name is pasted into both places, so
// the member and the native function must be spelled alike.
#define PAYMENT_PRODUCT_TEXT(Member)                                              \
    std::string Payment::Product::Member() const                                  \
    {                                                                             \
        CheckDisposed();                                                          \
        return MlnSdkPInvoke::TakeText(_Mln_Payment_Product_##Member(nativePtr)); \
    }
PAYMENT_PRODUCT_TEXT(GetId)
PAYMENT_PRODUCT_TEXT(GetProviderId)
PAYMENT_PRODUCT_TEXT(GetToken)
PAYMENT_PRODUCT_TEXT(GetName)
PAYMENT_PRODUCT_TEXT(GetReferenceName)
PAYMENT_PRODUCT_TEXT(GetPrice)
PAYMENT_PRODUCT_TEXT(GetUnformattedPrice)
PAYMENT_PRODUCT_TEXT(GetCurrencyCode)
PAYMENT_PRODUCT_TEXT(GetCountryCode)
PAYMENT_PRODUCT_TEXT(GetDescription)
PAYMENT_PRODUCT_TEXT(GetProviderDataString)
PAYMENT_PRODUCT_TEXT(GetClientDataString)
PAYMENT_PRODUCT_TEXT(ToJson)
#undef PAYMENT_PRODUCT_TEXT

Payment::Product::ProductType Payment::Product::GetProductType() const
{
    CheckDisposed();
    return static_cast<ProductType>(_Mln_Payment_Product_GetProductType(nativePtr));
}

std::int32_t Payment::Product::GetReferencePrice() const
{
    CheckDisposed();
    return _Mln_Payment_Product_GetReferencePrice(nativePtr);
}

// Dictionary turns the returned native object into a std::map, so changing the result does not
// change the product. Use GetProviderDataString for the same entry point family's text form.
std::map<std::string, std::string> Payment::Product::GetProviderData() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Dictionary(_Mln_Payment_Product_GetProviderData(nativePtr));
}

std::map<std::string, std::string> Payment::Product::GetClientData() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Dictionary(_Mln_Payment_Product_GetClientData(nativePtr));
}

// The only Product getter that does not call CheckDisposed. Without a native object it returns a
// period around null, which throws when read. The period never owns its pointer, so dropping it
// frees nothing.
Payment::SubscriptionPeriod Payment::Product::GetSubscriptionPeriod() const
{
    return SubscriptionPeriod(nativePtr ? _Mln_Payment_Product_GetSubscriptionPeriod(nativePtr) : nullptr, false);
}

std::string Payment::Product::TypeToString(ProductType type)
{
    MlnSdkPInvoke::Ensure();
    return MlnSdkPInvoke::TakeText(_Mln_Payment_Product_TypeToString(type));
}

// The native suffix falls as the arguments grow: three texts go to _3, four to _2, five to _1 and
// six to _0. Pick the suffix by the argument list when changing an overload, since the number is
// not the argument count.
void Payment::Product::SetProviderInfo(const std::string& name, const std::string& price, const std::string& description)
{
    CheckDisposed();
    _Mln_Payment_Product_SetProviderInfo_3(nativePtr, name.c_str(), price.c_str(), description.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

void Payment::Product::SetProviderInfo(const std::string& name, const std::string& price, const std::string& description,
    const std::string& unformattedPrice)
{
    CheckDisposed();
    _Mln_Payment_Product_SetProviderInfo_2(nativePtr, name.c_str(), price.c_str(), description.c_str(), unformattedPrice.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

void Payment::Product::SetProviderInfo(const std::string& name, const std::string& price, const std::string& description,
    const std::string& unformattedPrice, const std::string& currencyCode)
{
    CheckDisposed();
    _Mln_Payment_Product_SetProviderInfo_1(nativePtr, name.c_str(), price.c_str(), description.c_str(),
        unformattedPrice.c_str(), currencyCode.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

void Payment::Product::SetProviderInfo(const std::string& name, const std::string& price, const std::string& description,
    const std::string& unformattedPrice, const std::string& currencyCode, const std::string& countryCode)
{
    CheckDisposed();
    _Mln_Payment_Product_SetProviderInfo_0(nativePtr, name.c_str(), price.c_str(), description.c_str(),
        unformattedPrice.c_str(), currencyCode.c_str(), countryCode.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

// Voucher.

Payment::Voucher::Voucher(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

// Without an expiration time the call goes to native constructor _2, and the overload below uses
// _1. Flags cross the boundary as 1 or 0.
Payment::Voucher::Voucher(const std::string& id, const std::string& productId, bool consumable, bool autorenewable,
    const std::string& clientData, SourceType sourceType, const std::string& sourceId)
{
    MlnSdkPInvoke::Ensure();
    nativePtr = _Mln_new_Payment_Voucher_2(id.c_str(), productId.c_str(), consumable ? 1 : 0, autorenewable ? 1 : 0,
        clientData.c_str(), sourceType, sourceId.c_str());
    ownsNative = true;
    // Thrown after both proxy fields are set, as in the JSON constructor of Product.
    MlnSdkPendingException::ThrowIfPending();
}

Payment::Voucher::Voucher(const std::string& id, const std::string& productId, bool consumable, bool autorenewable,
    const std::string& clientData, SourceType sourceType, const std::string& sourceId, std::uint64_t expirationTime)
{
    MlnSdkPInvoke::Ensure();
    nativePtr = _Mln_new_Payment_Voucher_1(id.c_str(), productId.c_str(), consumable ? 1 : 0, autorenewable ? 1 : 0,
        clientData.c_str(), sourceType, sourceId.c_str(), expirationTime);
    ownsNative = true;
    MlnSdkPendingException::ThrowIfPending();
}

// The native side answers with an int, and anything other than 0 counts as true.
bool Payment::Voucher::IsConsumable() const
{
    CheckDisposed();
    return _Mln_Payment_Voucher_IsConsumable(nativePtr) != 0;
}

bool Payment::Voucher::IsAutorenewable() const
{
    CheckDisposed();
    return _Mln_Payment_Voucher_IsAutorenewable(nativePtr) != 0;
}

std::string Payment::Voucher::GetId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_Payment_Voucher_GetId(nativePtr));
}

std::string Payment::Voucher::GetProductId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_Payment_Voucher_GetProductId(nativePtr));
}

std::map<std::string, std::string> Payment::Voucher::GetClientData() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Dictionary(_Mln_Payment_Voucher_GetClientData(nativePtr));
}

std::string Payment::Voucher::GetClientDataString() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_Payment_Voucher_GetClientDataString(nativePtr));
}

Payment::Voucher::SourceType Payment::Voucher::GetSourceType() const
{
    CheckDisposed();
    return static_cast<SourceType>(_Mln_Payment_Voucher_GetSourceType(nativePtr));
}

std::string Payment::Voucher::GetSourceId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_Payment_Voucher_GetSourceId(nativePtr));
}

std::uint64_t Payment::Voucher::GetExpirationTime() const
{
    CheckDisposed();
    return _Mln_Payment_Voucher_GetExpirationTime(nativePtr);
}

std::string Payment::Voucher::TypeToString(SourceType type)
{
    MlnSdkPInvoke::Ensure();
    return MlnSdkPInvoke::TakeText(_Mln_Payment_Voucher_TypeToString(type));
}

// The service.

Payment::Payment(void* pointer)
    : nativePtr(pointer)
{
    // A construction error must surface before the director is connected, because the pointer
    // cannot be relied on when one is pending.
    MlnSdkPendingException::ThrowIfPending();
    ConnectDirector();
}

// The public constructors build the native object in their initializer and delegate to the
// constructor above, which does the error check and connects the director in one place.
Payment::Payment(const std::string& catalogJson)
    : Payment(newLocal(catalogJson, ""))
{
}

Payment::Payment(const std::string& catalogJson, const std::string& providerName)
    : Payment(newLocal(catalogJson, providerName))
{
}

// Both shorter session constructors ask for the wallet; only the four-argument one lets the caller
// leave it out.
Payment::Payment(const Session& session, const std::string& bundleId)
    : Payment(newOnSession(session, bundleId, "", true))
{
}

Payment::Payment(const Session& session, const std::string& bundleId, const std::string& providerName)
    : Payment(newOnSession(session, bundleId, providerName, true))
{
}

Payment::Payment(const Session& session, const std::string& bundleId, const std::string& providerName, bool wallet)
    : Payment(newOnSession(session, bundleId, providerName, wallet))
{
}

Payment::~Payment()
{
    Dispose();
}

// The order of these pointers is the native function's parameter order, not the order of the
// definitions below. The progress and purchase-success functions share a signature, so swapping
// them would still compile and would send purchase results to the wrong callback.
void Payment::ConnectDirector()
{
    _Mln_Payment_director_connect(nativePtr, &DirectorOnSuccessCallback, &DirectorOnProgressCallback,
        &DirectorOnPurchaseErrorCallback, &DirectorOnExternalPurchaseCallback, &DirectorOnPurchaseSuccessCallback,
        &DirectorOnErrorCallback);
}

// The destructor and scripts may both call this; once isDisposed is set, a further call returns at
// once.
void Payment::Dispose()
{
    if (isDisposed)
        return;
    // No answer comes once the service is gone; then its callbacks can be forgotten.
    if (nativePtr != nullptr && ownsNative)
        _Mln_delete_Payment(nativePtr);
    nativePtr = nullptr;
    pendingCalls.RemoveAll(isDisposed);
    // The pinned sets are not in pendingCalls, so RemoveAll does not reach them and they need
    // their own release.
    FreeInitializationHandles();
}

void Payment::CheckDisposed() const
{
    if (isDisposed)
        throw ObjectDisposedError("MlnBinding.Payment");
}

// Takes the set by value and moves it into shared ownership. The returned handle is the only thing
// the native side ever sees of it.
std::uintptr_t Payment::RegisterCallbackSet(CallbackSet set)
{
    set.owner = this;
    // A pinned set lives until the next initialization or the end of the proxy, not with a request.
    if (set.pinned)
        return MlnSdkCallbackTable::Register(std::make_shared<CallbackSet>(std::move(set)));
    // Only these sets are counted by PendingCallbackCount and dropped by RemoveAll.
    return pendingCalls.Add(std::make_shared<CallbackSet>(std::move(set)));
}

void Payment::UnregisterCallbackSet(std::uintptr_t handle)
{
    pendingCalls.Remove(handle);
}

// Any code but Accepted means no answer will follow, so nothing else would free the set. For
// example, a second restore started while one is running registers a second set, gets Busy, and
// the count falls back from 2 to 1.
Payment::ErrorCode Payment::Finish(std::uintptr_t handle, int code)
{
    if (code != Accepted)
        UnregisterCallbackSet(handle);
    return static_cast<ErrorCode>(code);
}

// The common path of the requests other than the two initializations. The set is registered before
// the native call, so an answer that comes while the call is still running already finds it. The
// call runs before this returns, which is why callers may capture their arguments by reference.
template<typename NativeCall>
Payment::ErrorCode Payment::Request(CallbackSet set, const NativeCall& call, bool throwPending)
{
    const std::uintptr_t handle = RegisterCallbackSet(std::move(set));
    const int code = call(asHandle(handle));
    if (throwPending)
        MlnSdkPendingException::ThrowIfPending();
    return Finish(handle, code);
}

// A field is 0 while no set is registered under it. Resetting both to 0 keeps a later call from
// erasing a handle that is no longer theirs.
void Payment::FreeInitializationHandles()
{
    MlnSdkCallbackTable::Erase(infoCallbackHandle);
    MlnSdkCallbackTable::Erase(externalPurchaseHandle);
    infoCallbackHandle = 0;
    externalPurchaseHandle = 0;
}

// Counts ordinary requests still waiting. An initialized service with a pinned information
// callback can therefore report 0.
size_t Payment::PendingCallbackCount() const
{
    return pendingCalls.Count();
}

bool Payment::IsSupported()
{
    return _Mln_Payment_IsSupported() != 0;
}

void Payment::PreInitProvider()
{
    _Mln_Payment_PreInitProvider();
}

std::vector<std::string> Payment::GetProviders()
{
    MlnSdkPInvoke::Ensure();
    void* list = _Mln_Payment_GetProviders();
    std::vector<std::string> names = MlnSdkPInvoke::Texts(list);
    // This list belongs to the caller, and the texts were copied out of it above, so it can go
    // now.
    _Mln_delete_StringList(list);
    return names;
}

// Static, so the device's cached products can be read without a service. The native vector is
// handed over here and productsOf deletes it, unlike in GetCatalog.
std::vector<Payment::Product> Payment::GetCachedCatalog(const std::string& catalogName)
{
    MlnSdkPInvoke::Ensure();
    return productsOf(_Mln_Payment_GetCachedCatalog_1(catalogName.c_str()), true);
}

std::vector<Payment::Product> Payment::GetCachedCatalog(const std::string& catalogName, const std::string& providerName)
{
    MlnSdkPInvoke::Ensure();
    return productsOf(_Mln_Payment_GetCachedCatalog_0(catalogName.c_str(), providerName.c_str()), true);
}

// Success and error are required, while onInfo may be empty. Two kinds of set are registered: one
// that ends with the answer, and a pinned one for information that can arrive long afterwards.
Payment::ErrorCode Payment::Initialize(const SuccessCallback& onSuccess, const ErrorCallback& onError,
    const ProgressCallback& onInfo)
{
    CheckDisposed();
    requireCallback(onSuccess);
    requireCallback(onError);
    const std::uintptr_t handle = RegisterCallbackSet(answers(onSuccess, onError));
    // Each field holds one handle, so the sets of an earlier initialization are erased before the
    // fields are overwritten; afterwards nothing here would know their handles.
    FreeInitializationHandles();
    if (onInfo)
        infoCallbackHandle = RegisterCallbackSet(pinnedInfo(onInfo));
    // The success and error slots get the same handle. Which callback runs is decided by the
    // director function the native side calls, not by the handle. Without onInfo the third slot
    // carries handle 0.
    const int code = _Mln_Payment_Initialize(nativePtr, asHandle(handle), asHandle(handle), asHandle(infoCallbackHandle));
    // Finish only knows the request's own set, so a refused initialization must release its pinned
    // ones here.
    if (code != Accepted)
        FreeInitializationHandles();
    return Finish(handle, code);
}

// Works like Initialize with one more pinned callback, for purchases started outside the app. The
// script answers such a purchase through CompleteExternalPurchase.
Payment::ErrorCode Payment::InitializeWithExternalPurchaseCallback(const SuccessCallback& onSuccess,
    const ErrorCallback& onError, const ProgressCallback& onInfo, const ExternalPurchaseCallback& onExternalPurchase)
{
    CheckDisposed();
    requireCallback(onSuccess);
    requireCallback(onError);
    const std::uintptr_t handle = RegisterCallbackSet(answers(onSuccess, onError));
    FreeInitializationHandles();
    if (onInfo)
        infoCallbackHandle = RegisterCallbackSet(pinnedInfo(onInfo));
    // Both optional callbacks are tested separately, so up to three sets can be registered for one
    // call.
    if (onExternalPurchase)
        externalPurchaseHandle = RegisterCallbackSet(pinnedExternalPurchase(onExternalPurchase));
    const int code = _Mln_Payment_InitializeWithExternalPurchaseCallback(nativePtr, asHandle(handle), asHandle(handle),
        asHandle(infoCallbackHandle), asHandle(externalPurchaseHandle));
    if (code != Accepted)
        FreeInitializationHandles();
    return Finish(handle, code);
}

bool Payment::IsInitialized() const
{
    CheckDisposed();
    return _Mln_Payment_IsInitialized(nativePtr) != 0;
}

bool Payment::IsEnabled() const
{
    CheckDisposed();
    return _Mln_Payment_IsEnabled(nativePtr) != 0;
}

// A set of bits, to be tested with a mask such as kWallet.
std::int32_t Payment::GetCapabilities() const
{
    CheckDisposed();
    return _Mln_Payment_GetCapabilities(nativePtr);
}

std::string Payment::GetProviderName() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_Payment_GetProviderName(nativePtr));
}

// Starts the request and ignores its outcome; only the returned code tells whether it was
// accepted.
Payment::ErrorCode Payment::FetchCatalog()
{
    return FetchCatalog(&noSuccess, &noError);
}

Payment::ErrorCode Payment::FetchCatalog(const SuccessCallback& onSuccess)
{
    return FetchCatalog(onSuccess, &noError);
}

Payment::ErrorCode Payment::FetchCatalog(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    CheckDisposed();
    requireCallback(onSuccess);
    requireCallback(onError);
    // The handle is passed once for each callback slot, so one set answers for both success and
    // error.
    return Request(answers(onSuccess, onError), [&](void* handle) { return _Mln_Payment_FetchCatalog_0(nativePtr, handle, handle); });
}

// The vector stays with the service, so productsOf copies from it and does not delete it. The
// returned products are the caller's own and do not follow a later fetch.
std::vector<Payment::Product> Payment::GetCatalog() const
{
    CheckDisposed();
    return productsOf(_Mln_Payment_GetCatalog(nativePtr), false);
}

// All three callbacks are required, progress included, as no overload here fills in a default.
// Progress can be reported more than once, and the set is released only by the purchase success or
// error.
Payment::ErrorCode Payment::PurchaseProduct(const Product& product, const PurchaseSuccessCallback& onSuccess,
    const PurchaseErrorCallback& onError, const ProgressCallback& onProgress)
{
    CheckDisposed();
    requireCallback(onSuccess);
    requireCallback(onError);
    requireCallback(onProgress);
    return Request(
        purchaseAnswers(onSuccess, onError, onProgress), [&](void* handle) { return _Mln_Payment_PurchaseProduct_0(nativePtr, nativeOf(product), handle, handle, handle); }, true);
}

// Also returns the id of the started transaction, so a script can tell this purchase from others
// before the answer comes.
Payment::ErrorCode Payment::PurchaseProduct(const Product& product, const PurchaseSuccessCallback& onSuccess,
    const PurchaseErrorCallback& onError, std::string& transactionId, const ProgressCallback& onProgress)
{
    CheckDisposed();
    requireCallback(onSuccess);
    requireCallback(onError);
    requireCallback(onProgress);
    return Request(
        purchaseAnswers(onSuccess, onError, onProgress),
        [&](void* handle) {
            // Starts as null so that TakeText gets a defined value even if the native call never
            // writes an id.
            char* started = nullptr;
            const int code = _Mln_Payment_PurchaseProduct_2(nativePtr, nativeOf(product), handle, handle, &started, handle);
            // Written before the return code is looked at, so transactionId is replaced for a
            // refused purchase as well.
            transactionId = MlnSdkPInvoke::TakeText(started);
            return code;
        },
        true);
}

Payment::ErrorCode Payment::RestorePurchases()
{
    return RestorePurchases(&noSuccess, &noError, &noProgress);
}

Payment::ErrorCode Payment::RestorePurchases(const SuccessCallback& onSuccess)
{
    return RestorePurchases(onSuccess, &noError, &noProgress);
}

Payment::ErrorCode Payment::RestorePurchases(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    return RestorePurchases(onSuccess, onError, &noProgress);
}

// Restored items are reported through onProgress and the end through onSuccess or onError, all
// under one handle.
Payment::ErrorCode Payment::RestorePurchases(const SuccessCallback& onSuccess, const ErrorCallback& onError,
    const ProgressCallback& onProgress)
{
    CheckDisposed();
    requireCallback(onSuccess);
    requireCallback(onError);
    requireCallback(onProgress);
    return Request(answers(onSuccess, onError, onProgress), [&](void* handle) { return _Mln_Payment_RestorePurchases_0(nativePtr, handle, handle, handle); });
}

Payment::ErrorCode Payment::FetchWallet()
{
    return FetchWallet(&noSuccess, &noError);
}

Payment::ErrorCode Payment::FetchWallet(const SuccessCallback& onSuccess)
{
    return FetchWallet(onSuccess, &noError);
}

Payment::ErrorCode Payment::FetchWallet(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    CheckDisposed();
    requireCallback(onSuccess);
    requireCallback(onError);
    return Request(answers(onSuccess, onError), [&](void* handle) { return _Mln_Payment_FetchWallet_0(nativePtr, handle, handle); });
}

// Reads what the service already holds and starts no request; FetchWallet is the call that asks
// for the wallet.
std::vector<Payment::Voucher> Payment::GetVouchers() const
{
    CheckDisposed();
    void* vouchers = _Mln_Payment_GetVouchers(nativePtr);
    std::vector<Voucher> copies;
    const int count = _Mln_WalletVouchers_size(vouchers);
    copies.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        // As with products, the view borrows the element and the pushed copy is what the caller
        // keeps. The native vector is not deleted here.
        const Voucher view(_Mln_WalletVouchers_getitem(vouchers, i), false);
        copies.push_back(view);
    }
    MlnSdkPendingException::ThrowIfPending();
    return copies;
}

Payment::ErrorCode Payment::ConsumeVoucher(const Voucher& voucher)
{
    return ConsumeVoucher(voucher, &noSuccess, &noError);
}

Payment::ErrorCode Payment::ConsumeVoucher(const Voucher& voucher, const SuccessCallback& onSuccess)
{
    return ConsumeVoucher(voucher, onSuccess, &noError);
}

// The returned code only says that the request was accepted. Whether the voucher was consumed is
// known from the callback, for example an error when it had been consumed before.
Payment::ErrorCode Payment::ConsumeVoucher(const Voucher& voucher, const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    CheckDisposed();
    requireCallback(onSuccess);
    requireCallback(onError);
    return Request(
        answers(onSuccess, onError), [&](void* handle) { return _Mln_Payment_ConsumeVoucher_0(nativePtr, nativeOf(voucher), handle, handle); }, true);
}

void Payment::SetStealthMode()
{
    CheckDisposed();
    _Mln_Payment_SetStealthMode(nativePtr);
}

// Answers an external purchase with the id that came as text to the external-purchase callback;
// false for proceed turns it down.
void Payment::CompleteExternalPurchase(const std::string& productId, bool proceed)
{
    CheckDisposed();
    _Mln_Payment_CompleteExternalPurchase(nativePtr, productId.c_str(), proceed ? 1 : 0);
    MlnSdkPendingException::ThrowIfPending();
}

// The road back: the director calls these with the handle a request was given.

void Payment::DirectorOnSuccessCallback(void* handle, char* text)
{
    // Taken before the lookup, so the native text is dealt with even when no set is found for the
    // handle.
    const std::string taken = MlnSdkPInvoke::TakeText(text);
    finalAnswer(handle, [&](CallbackSet& set) { set.success(taken); });
}

// Serves both the progress of a request and the information reports of an initialization. It is no
// final answer, so the set stays registered for further reports.
void Payment::DirectorOnProgressCallback(void* handle, void* info)
{
    // Holding the set here keeps the running callback alive, even if that callback disposes the
    // service or starts a new initialization.
    std::shared_ptr<CallbackSet> set = lookUp(handle);
    if (!set || !set->progress)
        return;
    guarded([&] {
        // The view borrows the native record and the script is given a copy, so it can store the
        // Info and read it after this call.
        const Info view(info, false);
        const Info copy(view);
        set->progress(copy);
    });
}

// A failed purchase still carries an Info, which holds its status and product, next to the error
// code.
void Payment::DirectorOnPurchaseErrorCallback(void* handle, int code, void* info)
{
    finalAnswer(handle, [&](CallbackSet& set) {
        const Info view(info, false);
        const Info copy(view);
        set.purchaseError(static_cast<ErrorCode>(code), copy);
    });
}

void Payment::DirectorOnExternalPurchaseCallback(void* handle, void* product, char* text)
{
    const std::string taken = MlnSdkPInvoke::TakeText(text);
    std::shared_ptr<CallbackSet> set = lookUp(handle);
    if (!set || !set->externalPurchase)
        return;
    // Unlike an Info, the product is passed as a borrowed view. A script that needs it later must
    // copy the product or its id inside the callback.
    guarded([&] { set->externalPurchase(Product(product, false), taken); });
}

// Has the same parameters as the progress callback but ends the request, so it goes through
// finalAnswer and the set is released.
void Payment::DirectorOnPurchaseSuccessCallback(void* handle, void* info)
{
    finalAnswer(handle, [&](CallbackSet& set) {
        const Info view(info, false);
        const Info copy(view);
        set.purchaseSuccess(copy);
    });
}

// Carries the errors of requests that answer with text; purchase errors have their own function
// because they bring an Info.
void Payment::DirectorOnErrorCallback(void* handle, int code, char* text)
{
    const std::string taken = MlnSdkPInvoke::TakeText(text);
    finalAnswer(handle, [&](CallbackSet& set) { set.error(static_cast<ErrorCode>(code), taken); });
}
}
