/*
 * Carries a script's payment calls to the native service and brings the answers back. A request
 * registers its callbacks as one group and passes the group's handle through an export; the
 * service later calls a static Director function with that handle, which finds the callback by
 * type and invokes it. The callbacks for initialization progress and external purchases stand
 * under handles of their own until the next initialization or Dispose. Records cross as proxies,
 * either owning or as views that free nothing. A failure inside an export stays pending until
 * ThrowIfPending throws it.
 */
#include "Scripts/Binding/commerce/Payment.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"

#include <map>
#include <memory>

namespace MlnBinding
{
namespace
{
// The name the director entries below pass along with each dispatch.
const char* const kTag = "Payment";

// Callback handles are kept as integers here, while the exports take them as void*; this is the
// way out and OfHandle is the way back in.
void* asHandle(std::uintptr_t handle)
{
    return MlnSdkCallbackTable::AsHandle(handle);
}

// Owning copies of the vector's products; the vector is freed when `owned`.
std::vector<Payment::Product> productsOf(void* products, bool owned)
{
    // A null vector gives an empty result, but the pending check at the end still runs, so a
    // failure that returned null is thrown and not mistaken for an empty catalog.
    std::vector<Payment::Product> copies;
    if (products != nullptr)
    {
        const int count = MlnSdkPInvoke::Mln_CatalogProducts_size(products);
        copies.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            // The copy owns its record; the view only reads the vector's element.
            const Payment::Product view(MlnSdkPInvoke::Mln_CatalogProducts_getitem(products, i), false);
            copies.push_back(view);
        }
        // GetCatalog passes false and leaves the vector alone; both GetCachedCatalog overloads
        // pass true, which makes this function responsible for freeing it.
        if (owned)
            MlnSdkPInvoke::Mln_delete_CatalogProducts(products);
    }
    // Comes after the delete, so a pending failure does not skip the freeing of the vector.
    MlnSdkPendingException::ThrowIfPending();
    return copies;
}

// Adds no disposed check of its own. The requests that use it, PurchaseProduct and ConsumeVoucher,
// ask for the pending check after the export, so a failure reported about the record is thrown to
// the caller.
template<typename Proxy>
void* nativeOf(const Proxy& proxy)
{
    return Proxy::GetNativePtr(&proxy);
}

// The export copies the session's shared reference; this holder only carries it across.
template<class Export>
void* newOnSession(const Session& session, const Export& call)
{
    // The export receives the address of the local shared_ptr, not the session, so that address is
    // good only until this function returns.
    MlnSdkPInvoke::Ensure();
    std::shared_ptr<mln::IdentitySessionBase> holder = session.Identity();
    return call(&holder);
}

// Used before anything is registered: an empty callback becomes an ArgumentError on the calling
// side instead of an answer with nowhere to go.
template<typename Callback>
void requireCallback(const Callback& callback)
{
    if (!callback)
        throw ArgumentError("A payment request needs every callback it is given", "callback");
}

// Returns the same reference it was given, so the invoke steps can test and call in one
// expression, as in present(callback)(text).
template<typename Callback>
const Callback& present(const Callback& callback)
{
    if (!callback)
        throw ArgumentNullError("A payment answer has no callback to go to", "callback");
    return callback;
}

// A purchase report leaves its request waiting for the outcome.
bool answersAgain(const MlnSdkCallbackSet&)
{
    // Passed only for progress reports. With three reports and then a success, the group stays
    // registered through the three and ends with the success.
    return true;
}

// The do-nothing callbacks fill the places the short overloads leave out, because RegisterRequest
// refuses an empty callback.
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

Payment::Info::PurchaseStatus Payment::Info::GetStatus() const
{
    // The readers of this proxy check it first, so a released one throws instead of passing its
    // pointer to the export.
    CheckDisposed();
    return static_cast<PurchaseStatus>(MlnSdkPInvoke::Mln_Payment_Info_GetStatus(nativePtr));
}

std::string Payment::Info::GetTransactionId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Payment_Info_GetTransactionId(nativePtr);
}

std::string Payment::Info::GetProductId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Payment_Info_GetProductId(nativePtr);
}

std::string Payment::Info::GetReceiptId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Payment_Info_GetReceiptId(nativePtr);
}

std::string Payment::Info::GetPurchaseId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Payment_Info_GetPurchaseId(nativePtr);
}

std::string Payment::Info::GetVoucherId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Payment_Info_GetVoucherId(nativePtr);
}

std::string Payment::Info::StatusToString(PurchaseStatus status)
{
    // A static function has no object whose constructor has already called Ensure, so it makes
    // that call itself.
    MlnSdkPInvoke::Ensure();
    return MlnSdkPInvoke::Mln_Payment_Info_StatusToString(status);
}

// SubscriptionPeriod.

Payment::SubscriptionPeriod::SubscriptionPeriod()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Payment_SubscriptionPeriod()), true)
{
}

Payment::SubscriptionPeriod::SubscriptionPeriod(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

// Tests the pointer directly because Product::GetSubscriptionPeriod can hand out a proxy around
// null. Reading such a period throws ObjectDisposedError, just as reading a released one does.
std::uint32_t Payment::SubscriptionPeriod::NumberOfUnits() const
{
    if (nativePtr == nullptr)
        throw ObjectDisposedError("SubscriptionPeriod");
    return MlnSdkPInvoke::Mln_Payment_SubscriptionPeriod_NumberOfUnits_get(nativePtr);
}

Payment::SubscriptionPeriod::PeriodUnit Payment::SubscriptionPeriod::TimePeriodUnit() const
{
    if (nativePtr == nullptr)
        throw ObjectDisposedError("SubscriptionPeriod");
    return static_cast<PeriodUnit>(MlnSdkPInvoke::Mln_Payment_SubscriptionPeriod_TimePeriodUnit_get(nativePtr));
}

// Product.

Payment::Product::Product(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

// The record is created in the body, so pointer and ownership are set before the pending check. If
// that check throws, the base proxy is already built and is destroyed with both in place.
Payment::Product::Product(const std::string& json)
{
    MlnSdkPInvoke::Ensure();
    nativePtr = MlnSdkPInvoke::Mln_new_Payment_Product_1(json.c_str());
    ownsNative = true;
    MlnSdkPendingException::ThrowIfPending();
}

// Defines one text getter per use. Member names both the method and the export: GetId becomes
// Payment::Product::GetId, calling Mln_Payment_Product_GetId. Renaming a getter therefore also
// changes the export it looks for.
#define PAYMENT_PRODUCT_TEXT(Member)                                   \
    std::string Payment::Product::Member() const                       \
    {                                                                  \
        CheckDisposed();                                               \
        return MlnSdkPInvoke::Mln_Payment_Product_##Member(nativePtr); \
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
    return static_cast<ProductType>(MlnSdkPInvoke::Mln_Payment_Product_GetProductType(nativePtr));
}

std::int32_t Payment::Product::GetReferencePrice() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Payment_Product_GetReferencePrice(nativePtr);
}

// The map is returned by value, so changing it does not alter the product.
std::map<std::string, std::string> Payment::Product::GetProviderData() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Dictionary(MlnSdkPInvoke::Mln_Payment_Product_GetProviderData(nativePtr));
}

std::map<std::string, std::string> Payment::Product::GetClientData() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Dictionary(MlnSdkPInvoke::Mln_Payment_Product_GetClientData(nativePtr));
}

Payment::SubscriptionPeriod Payment::Product::GetSubscriptionPeriod() const
{
    // Does not throw for a released product: it returns a period around null, whose getters throw
    // when read. The false means the period never frees the record it points to.
    return SubscriptionPeriod(nativePtr ? MlnSdkPInvoke::Mln_Payment_Product_GetSubscriptionPeriod(nativePtr) : nullptr, false);
}

std::string Payment::Product::TypeToString(ProductType type)
{
    MlnSdkPInvoke::Ensure();
    return MlnSdkPInvoke::Mln_Payment_Product_TypeToString(type);
}

// The export's suffix counts the arguments left out of the six-argument form: three given calls
// _3, four _2, five _1 and all six _0. Omitted values are not replaced by empty strings here; a
// different export is called.
void Payment::Product::SetProviderInfo(const std::string& name, const std::string& price, const std::string& description)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Payment_Product_SetProviderInfo_3(nativePtr, name.c_str(), price.c_str(), description.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

void Payment::Product::SetProviderInfo(const std::string& name, const std::string& price, const std::string& description,
    const std::string& unformattedPrice)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Payment_Product_SetProviderInfo_2(nativePtr, name.c_str(), price.c_str(), description.c_str(), unformattedPrice.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

void Payment::Product::SetProviderInfo(const std::string& name, const std::string& price, const std::string& description,
    const std::string& unformattedPrice, const std::string& currencyCode)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Payment_Product_SetProviderInfo_1(nativePtr, name.c_str(), price.c_str(), description.c_str(),
        unformattedPrice.c_str(), currencyCode.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

void Payment::Product::SetProviderInfo(const std::string& name, const std::string& price, const std::string& description,
    const std::string& unformattedPrice, const std::string& currencyCode, const std::string& countryCode)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Payment_Product_SetProviderInfo_0(nativePtr, name.c_str(), price.c_str(), description.c_str(),
        unformattedPrice.c_str(), currencyCode.c_str(), countryCode.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

// Voucher.

Payment::Voucher::Voucher(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

// The flags cross as 1 or 0. This form calls export _2, which takes no expiration time; the
// overload below adds one and calls _1.
Payment::Voucher::Voucher(const std::string& id, const std::string& productId, bool consumable, bool autorenewable,
    const std::string& clientData, SourceType sourceType, const std::string& sourceId)
{
    MlnSdkPInvoke::Ensure();
    nativePtr = MlnSdkPInvoke::Mln_new_Payment_Voucher_2(id.c_str(), productId.c_str(), consumable ? 1 : 0, autorenewable ? 1 : 0,
        clientData.c_str(), sourceType, sourceId.c_str());
    ownsNative = true;
    MlnSdkPendingException::ThrowIfPending();
}

Payment::Voucher::Voucher(const std::string& id, const std::string& productId, bool consumable, bool autorenewable,
    const std::string& clientData, SourceType sourceType, const std::string& sourceId, std::uint64_t expirationTime)
{
    MlnSdkPInvoke::Ensure();
    nativePtr = MlnSdkPInvoke::Mln_new_Payment_Voucher_1(id.c_str(), productId.c_str(), consumable ? 1 : 0, autorenewable ? 1 : 0,
        clientData.c_str(), sourceType, sourceId.c_str(), expirationTime);
    ownsNative = true;
    MlnSdkPendingException::ThrowIfPending();
}

bool Payment::Voucher::IsConsumable() const
{
    CheckDisposed();
    // The export answers with a number, and anything other than 0 counts as true.
    return MlnSdkPInvoke::Mln_Payment_Voucher_IsConsumable(nativePtr) != 0;
}

bool Payment::Voucher::IsAutorenewable() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Payment_Voucher_IsAutorenewable(nativePtr) != 0;
}

std::string Payment::Voucher::GetId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Payment_Voucher_GetId(nativePtr);
}

std::string Payment::Voucher::GetProductId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Payment_Voucher_GetProductId(nativePtr);
}

std::map<std::string, std::string> Payment::Voucher::GetClientData() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Dictionary(MlnSdkPInvoke::Mln_Payment_Voucher_GetClientData(nativePtr));
}

std::string Payment::Voucher::GetClientDataString() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Payment_Voucher_GetClientDataString(nativePtr);
}

Payment::Voucher::SourceType Payment::Voucher::GetSourceType() const
{
    CheckDisposed();
    return static_cast<SourceType>(MlnSdkPInvoke::Mln_Payment_Voucher_GetSourceType(nativePtr));
}

std::string Payment::Voucher::GetSourceId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Payment_Voucher_GetSourceId(nativePtr);
}

std::uint64_t Payment::Voucher::GetExpirationTime() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Payment_Voucher_GetExpirationTime(nativePtr);
}

std::string Payment::Voucher::TypeToString(SourceType type)
{
    MlnSdkPInvoke::Ensure();
    return MlnSdkPInvoke::Mln_Payment_Voucher_TypeToString(type);
}

// The service.

Payment::Payment(void* pointer, bool owns)
    : MlnSdkDirectorProxy(pointer, owns)
{
    // The other constructors delegate to this one, so the service is connected before their own
    // bodies run.
    ConnectDirector();
}

// Each adopts its service before the pending check: a service whose construction reported a
// failure is still released with the proxy.
Payment::Payment(const std::string& catalogJson)
    : Payment((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Payment_1(catalogJson.c_str())), true)
{
    // The delegated constructor has finished by now, so C++ treats the object as built. If this
    // throws, ~Payment still runs and releases the service.
    MlnSdkPendingException::ThrowIfPending();
}

Payment::Payment(const std::string& catalogJson, const std::string& providerName)
    : Payment((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Payment_0(catalogJson.c_str(), providerName.c_str())), true)
{
    MlnSdkPendingException::ThrowIfPending();
}

Payment::Payment(const Session& session, const std::string& bundleId)
    : Payment(newOnSession(session, [&](void* holder) { return MlnSdkPInvoke::Mln_new_Payment_4(holder, bundleId.c_str()); }), true)
{
    // newOnSession has returned by this point, so the service no longer has the temporary holder
    // to rely on, only what the export copied from it.
    MlnSdkPendingException::ThrowIfPending();
}

Payment::Payment(const Session& session, const std::string& bundleId, const std::string& providerName)
    : Payment(newOnSession(session, [&](void* holder) { return MlnSdkPInvoke::Mln_new_Payment_3(holder, bundleId.c_str(), providerName.c_str()); }),
          true)
{
    MlnSdkPendingException::ThrowIfPending();
}

Payment::Payment(const Session& session, const std::string& bundleId, const std::string& providerName, bool wallet)
    : Payment(newOnSession(session,
                  [&](void* holder) { return MlnSdkPInvoke::Mln_new_Payment_2(holder, bundleId.c_str(), providerName.c_str(), wallet ? 1 : 0); }),
          true)
{
    MlnSdkPendingException::ThrowIfPending();
}

Payment::~Payment()
{
    // After an explicit Dispose this call finds isDisposed set and returns early.
    Dispose();
}

// The argument order is the contract with the native side: success, progress, purchase error,
// external purchase, purchase success, error. Progress and purchase success share one signature,
// so swapping those two would still compile and send answers to the wrong callback type.
void Payment::ConnectDirector()
{
    directorDelegate0 = &DirectorOnSuccessCallback;
    directorDelegate1 = &DirectorOnProgressCallback;
    directorDelegate2 = &DirectorOnPurchaseErrorCallback;
    directorDelegate3 = &DirectorOnExternalPurchaseCallback;
    directorDelegate4 = &DirectorOnPurchaseSuccessCallback;
    directorDelegate5 = &DirectorOnErrorCallback;
    MlnSdkPInvoke::Mln_Payment_director_connect(nativePtr, directorDelegate0, directorDelegate1, directorDelegate2, directorDelegate3,
        directorDelegate4, directorDelegate5);
}

void Payment::Dispose()
{
    // The mutex is recursive, so a thread that already holds it in Initialize can dispose the
    // service without blocking on itself.
    std::lock_guard<std::recursive_mutex> guard(monitor);
    if (isDisposed)
        return;
    // No answer comes once the service is gone; then its callbacks can be forgotten.
    MlnSdkDirectorProxy::Dispose();
    FreeInitializationHandles();
}

// The fold tests the callbacks from left to right before Register runs, so a missing one throws
// with nothing registered. The whole group then shares a single handle.
template<class... Callbacks>
std::uintptr_t Payment::RegisterRequest(const Callbacks&... callbacks)
{
    (requireCallback(callbacks), ...);
    return MlnSdkCallbackTable::OfHandle(Register(callbacks...));
}

// An accepted request keeps its group registered for the answer to find. With a refusal code the
// group is removed at once, and the caller learns of the refusal only from the returned code.
Payment::ErrorCode Payment::Finish(std::uintptr_t handle, int code)
{
    if (code != Accepted)
        UnregisterCallbackSet(handle);
    return static_cast<ErrorCode>(code);
}

// The common path of the requests that are not initializations. The group is registered before the
// export is called, so the handle is already in the table when the service first sees it. The
// wrapped call receives that handle and may pass it for several callbacks.
template<typename NativeCall, class... Callbacks>
Payment::ErrorCode Payment::Request(const NativeCall& call, bool throwPending, const Callbacks&... callbacks)
{
    CheckDisposed();
    const std::uintptr_t handle = RegisterRequest(callbacks...);
    const int code = call(asHandle(handle));
    if (throwPending)
        MlnSdkPendingException::ThrowIfPending();
    return Finish(handle, code);
}

// Zeroing the members keeps a later call from naming entries that are already gone. Zero is also
// what is passed on when no external purchase callback stands.
void Payment::FreeInitializationHandles()
{
    MlnSdkCallbackTable::Erase(infoCallbackHandle);
    MlnSdkCallbackTable::Erase(externalPurchaseHandle);
    infoCallbackHandle = 0;
    externalPurchaseHandle = 0;
}

bool Payment::IsSupported()
{
    return MlnSdkPInvoke::Mln_Payment_IsSupported() != 0;
}

void Payment::PreInitProvider()
{
    MlnSdkPInvoke::Mln_Payment_PreInitProvider();
}

std::vector<std::string> Payment::GetProviders()
{
    MlnSdkPInvoke::Ensure();
    void* list = MlnSdkPInvoke::Mln_Payment_GetProviders();
    // The names are copied into std::string objects here, before the native list is deleted on the
    // next line.
    std::vector<std::string> names = MlnSdkPInvoke::Texts(list);
    MlnSdkPInvoke::Mln_delete_StringList(list);
    return names;
}

std::vector<Payment::Product> Payment::GetCachedCatalog(const std::string& catalogName)
{
    MlnSdkPInvoke::Ensure();
    // Needs no service object. The true hands the returned vector to productsOf, which frees it
    // once the products are copied.
    return productsOf(MlnSdkPInvoke::Mln_Payment_GetCachedCatalog_1(catalogName.c_str()), true);
}

std::vector<Payment::Product> Payment::GetCachedCatalog(const std::string& catalogName, const std::string& providerName)
{
    MlnSdkPInvoke::Ensure();
    return productsOf(MlnSdkPInvoke::Mln_Payment_GetCachedCatalog_0(catalogName.c_str(), providerName.c_str()), true);
}

Payment::ErrorCode Payment::Initialize(const SuccessCallback& onSuccess, const ErrorCallback& onError,
    const ProgressCallback& onInfo)
{
    // The standing handles change and go under the proxy's own lock.
    std::lock_guard<std::recursive_mutex> guard(monitor);
    CheckDisposed();
    // Comes before the old standing handles are freed, so an initialization refused for a missing
    // callback leaves the earlier ones in place.
    const std::uintptr_t handle = RegisterRequest(onSuccess, onError);
    FreeInitializationHandles();
    Stand(onInfo, infoCallbackHandle);
    // The same handle goes in twice because the group holds both callbacks; the director entry
    // that comes back picks one by its type. Progress has its own handle, since it outlives this
    // request's answer.
    const int code = MlnSdkPInvoke::Mln_Payment_Initialize(nativePtr, asHandle(handle), asHandle(handle), asHandle(infoCallbackHandle));
    // A refused initialization gets no standing callbacks, so they are taken out again before
    // Finish removes the request's group.
    if (code != Accepted)
        FreeInitializationHandles();
    return Finish(handle, code);
}

// Takes the same steps as Initialize and adds a second standing callback. After plain Initialize
// the external purchase handle stays 0, because only this form sets it.
Payment::ErrorCode Payment::InitializeWithExternalPurchaseCallback(const SuccessCallback& onSuccess,
    const ErrorCallback& onError, const ProgressCallback& onInfo, const ExternalPurchaseCallback& onExternalPurchase)
{
    std::lock_guard<std::recursive_mutex> guard(monitor);
    CheckDisposed();
    const std::uintptr_t handle = RegisterRequest(onSuccess, onError);
    FreeInitializationHandles();
    Stand(onInfo, infoCallbackHandle);
    Stand(onExternalPurchase, externalPurchaseHandle);
    const int code = MlnSdkPInvoke::Mln_Payment_InitializeWithExternalPurchaseCallback(nativePtr, asHandle(handle), asHandle(handle),
        asHandle(infoCallbackHandle), asHandle(externalPurchaseHandle));
    if (code != Accepted)
        FreeInitializationHandles();
    return Finish(handle, code);
}

bool Payment::IsInitialized() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Payment_IsInitialized(nativePtr) != 0;
}

bool Payment::IsEnabled() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Payment_IsEnabled(nativePtr) != 0;
}

std::int32_t Payment::GetCapabilities() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Payment_GetCapabilities(nativePtr);
}

std::string Payment::GetProviderName() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Payment_GetProviderName(nativePtr);
}

// With both callbacks doing nothing, the caller learns only from the returned code whether the
// request was accepted, not how it ended.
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
    // The lambda reads nativePtr only when Request calls it, which is after the disposed check.
    return Request([&](void* handle) { return MlnSdkPInvoke::Mln_Payment_FetchCatalog_0(nativePtr, handle, handle); }, false, onSuccess, onError);
}

std::vector<Payment::Product> Payment::GetCatalog() const
{
    CheckDisposed();
    // The false leaves the service's vector in place; the caller gets copies that do not change
    // when the catalog does.
    return productsOf(MlnSdkPInvoke::Mln_Payment_GetCatalog(nativePtr), false);
}

// One handle serves success, error and progress. Progress reports leave the group registered, and
// the final answer ends it.
Payment::ErrorCode Payment::PurchaseProduct(const Product& product, const PurchaseSuccessCallback& onSuccess,
    const PurchaseErrorCallback& onError, const ProgressCallback& onProgress)
{
    return Request([&](void* handle) { return MlnSdkPInvoke::Mln_Payment_PurchaseProduct_0(nativePtr, nativeOf(product), handle, handle, handle); },
        true, onSuccess, onError, onProgress);
}

// transactionId goes to the export by reference, so the export can write it during the call. The
// lambda's reference to it stays good because Request runs the lambda before returning.
Payment::ErrorCode Payment::PurchaseProduct(const Product& product, const PurchaseSuccessCallback& onSuccess,
    const PurchaseErrorCallback& onError, std::string& transactionId, const ProgressCallback& onProgress)
{
    return Request(
        [&](void* handle) {
            return MlnSdkPInvoke::Mln_Payment_PurchaseProduct_2(nativePtr, nativeOf(product), handle, handle, transactionId, handle);
        },
        true, onSuccess, onError, onProgress);
}

// The short overloads all end in the form with three callbacks, so registration and the native
// call happen in one place.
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

Payment::ErrorCode Payment::RestorePurchases(const SuccessCallback& onSuccess, const ErrorCallback& onError,
    const ProgressCallback& onProgress)
{
    return Request([&](void* handle) { return MlnSdkPInvoke::Mln_Payment_RestorePurchases_0(nativePtr, handle, handle, handle); }, false, onSuccess,
        onError, onProgress);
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
    return Request([&](void* handle) { return MlnSdkPInvoke::Mln_Payment_FetchWallet_0(nativePtr, handle, handle); }, false, onSuccess, onError);
}

// Copies each voucher out through a temporary view. The native vector is only read and is not
// deleted here, unlike the one GetProviders receives.
std::vector<Payment::Voucher> Payment::GetVouchers() const
{
    CheckDisposed();
    void* vouchers = MlnSdkPInvoke::Mln_Payment_GetVouchers(nativePtr);
    std::vector<Voucher> copies;
    const int count = MlnSdkPInvoke::Mln_WalletVouchers_size(vouchers);
    copies.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const Voucher view(MlnSdkPInvoke::Mln_WalletVouchers_getitem(vouchers, i), false);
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

Payment::ErrorCode Payment::ConsumeVoucher(const Voucher& voucher, const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    // The true throws a failure the export reported, for instance about the voucher, in place of
    // returning a code.
    return Request([&](void* handle) { return MlnSdkPInvoke::Mln_Payment_ConsumeVoucher_0(nativePtr, nativeOf(voucher), handle, handle); }, true,
        onSuccess, onError);
}

void Payment::SetStealthMode()
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Payment_SetStealthMode(nativePtr);
}

// Registers no callbacks and returns nothing, so a failure can reach the caller only through the
// pending check.
void Payment::CompleteExternalPurchase(const std::string& productId, bool proceed)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Payment_CompleteExternalPurchase(nativePtr, productId.c_str(), proceed ? 1 : 0);
    MlnSdkPendingException::ThrowIfPending();
}

// The invoke steps.

void Payment::OnSuccessCallback(const SuccessCallback& callback, const std::string& text)
{
    // The invoke steps start with this check: a failure already pending on the thread is thrown
    // here, and the script's callback is not called for this answer.
    MlnSdkPendingException::ThrowIfPending();
    present(callback)(text);
}

void Payment::OnProgressCallback(const ProgressCallback& callback, const Info& info)
{
    MlnSdkPendingException::ThrowIfPending();
    present(callback);
    // The view from the director is good only during the call, so the callback is given a copy
    // with its own record. The callback is tested first, so no copy is made when there is nothing
    // to call.
    const Info copy(info);
    callback(copy);
}

void Payment::OnPurchaseErrorCallback(const PurchaseErrorCallback& callback, ErrorCode code, const Info& info)
{
    MlnSdkPendingException::ThrowIfPending();
    present(callback);
    const Info copy(info);
    callback(code, copy);
}

// Unlike Info, the product is passed on as the director's view, so a handler that wants to keep it
// must copy it before returning.
void Payment::OnExternalPurchaseCallback(const ExternalPurchaseCallback& callback, const Product& product, const std::string& text)
{
    MlnSdkPendingException::ThrowIfPending();
    present(callback)(product, text);
}

void Payment::OnPurchaseSuccessCallback(const PurchaseSuccessCallback& callback, const Info& info)
{
    MlnSdkPendingException::ThrowIfPending();
    present(callback);
    const Info copy(info);
    callback(copy);
}

void Payment::OnErrorCallback(const ErrorCallback& callback, ErrorCode code, const std::string& text)
{
    MlnSdkPendingException::ThrowIfPending();
    present(callback)(code, text);
}

// The road back: the director calls these with the handle a request or an initialization was
// given. The records it hands are views, valid only during the call.

void Payment::DirectorOnSuccessCallback(void* handle, char* text)
{
    // Taken before the dispatch, so the native text is dealt with even if the handle no longer
    // finds a callback.
    const std::string taken = MlnSdkPInvoke::TakeText(text);
    Dispatch<SuccessCallback>(handle, kTag, [&](const SuccessCallback& callback) { OnSuccessCallback(callback, taken); });
}

void Payment::DirectorOnProgressCallback(void* handle, void* info)
{
    // A request's group answers any number of reports before its outcome; otherwise the handle is
    // the initialization's standing callback.
    const auto deliver = [info](const ProgressCallback& callback) { OnProgressCallback(callback, Info(info, false)); };
    // A handle from PurchaseProduct or RestorePurchases names a group and takes the first branch;
    // infoCallbackHandle names a single callback and takes the second, which leaves it standing.
    if (MlnSdkCallbackTable::IsOf(handle, typeid(MlnSdkCallbackSet)))
        Dispatch<ProgressCallback>(handle, kTag, deliver, &answersAgain);
    else
        DispatchStanding<ProgressCallback>(handle, kTag, deliver);
}

void Payment::DirectorOnPurchaseErrorCallback(void* handle, int code, void* info)
{
    // Without answersAgain, this outcome ends the request and no further answer reaches its group.
    Dispatch<PurchaseErrorCallback>(handle, kTag, [&](const PurchaseErrorCallback& callback) {
        OnPurchaseErrorCallback(callback, static_cast<ErrorCode>(code), Info(info, false));
    });
}

void Payment::DirectorOnExternalPurchaseCallback(void* handle, void* product, char* text)
{
    const std::string taken = MlnSdkPInvoke::TakeText(text);
    // Several external purchases can arrive under one handle, so it stands until
    // FreeInitializationHandles erases it.
    DispatchStanding<ExternalPurchaseCallback>(handle, kTag,
        [&](const ExternalPurchaseCallback& callback) { OnExternalPurchaseCallback(callback, Product(product, false), taken); });
}

void Payment::DirectorOnPurchaseSuccessCallback(void* handle, void* info)
{
    // The Info is built as a view inside the lambda, so it is made only when a callback of this
    // type is found.
    Dispatch<PurchaseSuccessCallback>(
        handle, kTag, [&](const PurchaseSuccessCallback& callback) { OnPurchaseSuccessCallback(callback, Info(info, false)); });
}

void Payment::DirectorOnErrorCallback(void* handle, int code, char* text)
{
    const std::string taken = MlnSdkPInvoke::TakeText(text);
    // The native side sends the code as a plain int; it is cast to ErrorCode without a range
    // check, so an unlisted value reaches the script as it came.
    Dispatch<ErrorCallback>(handle, kTag, [&](const ErrorCallback& callback) { OnErrorCallback(callback, static_cast<ErrorCode>(code), taken); });
}
}
