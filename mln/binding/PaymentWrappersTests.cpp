#include "mln/binding/BindingRuntime.h"
#include "mln/binding/ExportTableTesting.h"
#include "mln/binding/PaymentWrappers.h"

#include "Platform/Core/queues/DispatchQueue.h"
#include "mln/payment/Purchase.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/TestSession.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

namespace
{
// What the exports reported, as the script side's callbacks receive it.
struct Reports
{
    std::vector<std::string> argument;
    std::vector<std::string> argumentNull;
    std::vector<std::string> outOfRange;
};
Reports s_Reports;

void onArgument(const char* message, const char*)
{
    s_Reports.argument.push_back(message ? message : "");
}

void onArgumentNull(const char* message, const char*)
{
    s_Reports.argumentNull.push_back(message ? message : "");
}

void onOutOfRange(const char*, const char* paramName)
{
    s_Reports.outOfRange.push_back(paramName ? paramName : "");
}

char* copyText(const char* text)
{
    return strdup(text);
}

std::string taken(char* text)
{
    std::string copy = text ? text : "<null>";
    std::free(text);
    return copy;
}

// The entry points' answers, with the handle they came with.
struct Answers
{
    std::vector<std::pair<void*, std::string>> successes;
    std::vector<std::pair<void*, int>> progress;
    std::vector<std::pair<void*, std::string>> purchases;
    std::vector<std::pair<void*, int>> purchaseErrors;
    std::vector<std::pair<void*, int>> errors;
};
Answers s_Answers;

void onSuccess(void* handle, char* text)
{
    s_Answers.successes.emplace_back(handle, taken(text));
}

void onProgress(void* handle, void* info)
{
    s_Answers.progress.emplace_back(handle, _Mln_Payment_Info_GetStatus(info));
}

void onPurchaseError(void* handle, int code, void*)
{
    s_Answers.purchaseErrors.emplace_back(handle, code);
}

void onExternalPurchase(void*, void*, char* text)
{
    std::free(text);
}

void onPurchaseSuccess(void* handle, void* info)
{
    s_Answers.purchases.emplace_back(handle, taken(_Mln_Payment_Info_GetProductId(info)));
}

void onError(void* handle, int code, char* text)
{
    std::free(text);
    s_Answers.errors.emplace_back(handle, code);
}

#define PAYMENT_GEMS                                                                      \
    "{\"productId\":\"gems\",\"storeProductId\":\"com.cobble.gems\",\"consumable\":true," \
    "\"productToken\":\"tok-gems\",\"referencePrice\":3.75,\"referenceName\":\"Gems\"}"
const char* const kGems = PAYMENT_GEMS;
const char* const kCatalog = "{\"products\":[" PAYMENT_GEMS "]}";
#undef PAYMENT_GEMS

class PaymentWrappers : public mln::testing::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        plat::DispatchQueue::Main();
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onArgument, onArgumentNull, onOutOfRange);
        SWIGRegisterStringCallback_MLNSDK(copyText);
        s_Reports = Reports();
        s_Answers = Answers();
    }
    void TearDown() override
    {
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
        SWIGRegisterStringCallback_MLNSDK(nullptr);
        CloudFixture::TearDown();
    }
    void* Handle(std::uintptr_t value) { return reinterpret_cast<void*>(value); }
    void* LocalDirector()
    {
        void* payment = _Mln_new_Payment_0(kCatalog, "Simulator");
        _Mln_Payment_director_connect(payment, onSuccess, onProgress, onPurchaseError, onExternalPurchase,
            onPurchaseSuccess, onError);
        _Mln_Payment_SetStealthMode(payment);
        return payment;
    }
};

TEST_F(PaymentWrappers, NullArgumentsAreReportedInArgumentOrderAndNothingIsMade)
{
    EXPECT_EQ(nullptr, _Mln_new_Payment_2(nullptr, nullptr, nullptr, 1));
    EXPECT_EQ(nullptr, _Mln_new_Payment_0("{}", nullptr));
    // A holder without a session: the service's refusal comes back as a report, not a throw.
    std::shared_ptr<mln::IdentitySessionBase> none;
    EXPECT_EQ(nullptr, _Mln_new_Payment_3(&none, "bundle", "Simulator"));
    EXPECT_EQ((std::vector<std::string> {"Payment: Identity is null."}), s_Reports.argument);
    EXPECT_EQ(nullptr, _Mln_new_Payment_0(nullptr, nullptr));
    EXPECT_EQ(nullptr, _Mln_new_Payment_Info(nullptr));
    EXPECT_EQ(nullptr, _Mln_new_Payment_Product_0(nullptr));
    EXPECT_EQ(nullptr, _Mln_new_Payment_Voucher_2("v", nullptr, 1, 0, nullptr, 0, "s"));
    EXPECT_EQ((std::vector<std::string> {"Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >",
                  "null string", "null string", "mln::Payment::Info const & type is null",
                  "mln::Payment::Product const & type is null", "null string"}),
        s_Reports.argumentNull);
    // A setter without its record stores nothing and reports nothing; deletes take null.
    _Mln_Payment_SubscriptionPeriod_NumberOfUnits_set(nullptr, 3);
    _Mln_delete_Payment(nullptr);
    _Mln_delete_Payment_Voucher(nullptr);
    EXPECT_EQ(6u, s_Reports.argumentNull.size());
}

TEST_F(PaymentWrappers, EnumerationTextsFallBackForUnknownValues)
{
    struct Case
    {
        char* (*text)(int);
        int value;
        const char* expected;
    };
    const Case cases[] = {
        {_Mln_Payment_Info_StatusToString, 0, "PURCHASE_SUCCEEDED"},
        {_Mln_Payment_Info_StatusToString, 7, "PURCHASE_REFUNDED"},
        {_Mln_Payment_Info_StatusToString, 8, "PURCHASE_UNDEFINED"},
        {_Mln_Payment_Info_StatusToString, -1, "PURCHASE_UNDEFINED"},
        {_Mln_Payment_Product_TypeToString, 0, "CONSUMABLE"},
        {_Mln_Payment_Product_TypeToString, 1, "NONCONSUMABLE"},
        {_Mln_Payment_Product_TypeToString, 2, "AUTORENEWABLE"},
        {_Mln_Payment_Product_TypeToString, 5, "CONSUMABLE"},
        {_Mln_Payment_Voucher_TypeToString, 3, "codes"},
        {_Mln_Payment_Voucher_TypeToString, 4, "other"},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(entry.expected, taken(entry.text(entry.value))) << entry.value;
}

TEST_F(PaymentWrappers, RecordsReadAndWriteTheirFields)
{
    void* product = _Mln_new_Payment_Product_1(kGems);
    ASSERT_NE(nullptr, product);
    EXPECT_EQ("gems", taken(_Mln_Payment_Product_GetId(product)));
    // The 32-bit price drops the fraction.
    EXPECT_EQ(3, _Mln_Payment_Product_GetReferencePrice(product));
    _Mln_Payment_Product_SetProviderInfo_0(product, "Gems", "$1", "Shiny", "1.00", "USD", "US");
    _Mln_Payment_Product_SetProviderInfo_3(product, "Gems2", "$2", "Shinier");
    EXPECT_EQ("Gems2", taken(_Mln_Payment_Product_GetName(product)));
    EXPECT_EQ("$2", taken(_Mln_Payment_Product_GetPrice(product)));
    EXPECT_EQ("", taken(_Mln_Payment_Product_GetUnformattedPrice(product)));
    EXPECT_EQ("", taken(_Mln_Payment_Product_GetCurrencyCode(product)));
    EXPECT_EQ("", taken(_Mln_Payment_Product_GetCountryCode(product)));
    // A null text sets nothing.
    _Mln_Payment_Product_SetProviderInfo_0(product, "Other", "$3", "x", "3", nullptr, "US");
    EXPECT_EQ("Gems2", taken(_Mln_Payment_Product_GetName(product)));
    _Mln_Payment_Product_SetSubscriptionInfo(product, 2, 6);
    void* period = _Mln_Payment_Product_GetSubscriptionPeriod(product);
    EXPECT_EQ(6u, _Mln_Payment_SubscriptionPeriod_NumberOfUnits_get(period));
    EXPECT_EQ(2, _Mln_Payment_SubscriptionPeriod_TimePeriodUnit_get(period));
    _Mln_delete_Payment_Product(product);

    void* voucher = _Mln_new_Payment_Voucher_1("v1", "gems", 1, 0, "{\"level\":\"3\"}", 9, "src", 1234567890123ULL);
    ASSERT_NE(nullptr, voucher);
    void* copy = _Mln_new_Payment_Voucher_0(voucher);
    _Mln_delete_Payment_Voucher(voucher);
    EXPECT_EQ("v1", taken(_Mln_Payment_Voucher_GetId(copy)));
    EXPECT_EQ(1u, _Mln_Payment_Voucher_IsConsumable(copy));
    EXPECT_EQ(0u, _Mln_Payment_Voucher_IsAutorenewable(copy));
    EXPECT_EQ(1234567890123ULL, _Mln_Payment_Voucher_GetExpirationTime(copy));
    void* data = _Mln_Payment_Voucher_GetClientData(copy);
    ASSERT_EQ(1u, _Mln_StringDict_size(data));
    void* cell = _Mln_StringDict_create_iterator_begin(data);
    EXPECT_EQ("level", taken(_Mln_StringDict_get_next_key(data, cell)));
    _Mln_StringDict_destroy_iterator(data, cell);
    EXPECT_EQ("3", taken(_Mln_StringDict_getitem(data, "level")));
    EXPECT_EQ("<null>", taken(_Mln_StringDict_getitem(data, "absent")));
    EXPECT_EQ((std::vector<std::string> {"key not found"}), s_Reports.outOfRange);
    _Mln_delete_Payment_Voucher(copy);

    void* fresh = _Mln_new_Payment_SubscriptionPeriod();
    EXPECT_EQ(0u, _Mln_Payment_SubscriptionPeriod_NumberOfUnits_get(fresh));
    _Mln_Payment_SubscriptionPeriod_NumberOfUnits_set(fresh, 4);
    _Mln_Payment_SubscriptionPeriod_TimePeriodUnit_set(fresh, 3);
    EXPECT_EQ(4u, _Mln_Payment_SubscriptionPeriod_NumberOfUnits_get(fresh));
    EXPECT_EQ(3, _Mln_Payment_SubscriptionPeriod_TimePeriodUnit_get(fresh));
    _Mln_delete_Payment_SubscriptionPeriod(fresh);
}

TEST_F(PaymentWrappers, AnswersReachTheConnectedEntryPointsWithTheirHandles)
{
    void* payment = LocalDirector();
    EXPECT_EQ(0, _Mln_Payment_Initialize(payment, Handle(11), Handle(11), Handle(12)));
    ASSERT_TRUE(PumpUntil([] { return !s_Answers.successes.empty() || !s_Answers.errors.empty(); }));
    ASSERT_EQ(1u, s_Answers.successes.size());
    EXPECT_EQ(std::make_pair(Handle(11), std::string("Simulator")), s_Answers.successes[0]);

    void* catalog = _Mln_Payment_GetCatalog(payment);
    ASSERT_EQ(1, _Mln_CatalogProducts_size(catalog));
    EXPECT_EQ(nullptr, _Mln_CatalogProducts_getitem(catalog, 1));
    EXPECT_EQ((std::vector<std::string> {"index"}), s_Reports.outOfRange);

    // A null product is refused before the service sees it, with the code of an accepted request.
    EXPECT_EQ(0, _Mln_Payment_PurchaseProduct_0(payment, nullptr, Handle(20), Handle(20), Handle(20)));
    EXPECT_EQ((std::vector<std::string> {"mln::Payment::Product const & type is null"}), s_Reports.argumentNull);

    char* started = nullptr;
    EXPECT_EQ(0, _Mln_Payment_PurchaseProduct_2(payment, _Mln_CatalogProducts_getitem(catalog, 0), Handle(21),
                     Handle(21), &started, Handle(21)));
    EXPECT_NE("", taken(started));
    ASSERT_TRUE(PumpUntil([] { return !s_Answers.purchases.empty() || !s_Answers.purchaseErrors.empty(); }));
    ASSERT_EQ(1u, s_Answers.purchases.size());
    EXPECT_EQ(std::make_pair(Handle(21), std::string("gems")), s_Answers.purchases[0]);
    for (const auto& report : s_Answers.progress)
        EXPECT_EQ(Handle(21), report.first);

    // A refused purchase leaves the slot empty and answers nothing.
    void* ghost = _Mln_new_Payment_Product_1("{\"productId\":\"ghost\",\"consumable\":true}");
    started = strdup("kept");
    char* before = started;
    EXPECT_EQ(6, _Mln_Payment_PurchaseProduct_3(payment, ghost, Handle(22), Handle(22), &started));
    std::free(before);
    EXPECT_EQ("", taken(started));
    _Mln_delete_Payment_Product(ghost);

    // The hook exports reach the director's entry points; the explicit ones the empty base.
    _Mln_Payment_OnSuccessCallback(payment, Handle(30), "direct");
    _Mln_Payment_OnSuccessCallbackSwigExplicitPayment(payment, Handle(31), "base");
    _Mln_Payment_OnErrorCallback(payment, Handle(32), 6, nullptr);
    ASSERT_EQ(2u, s_Answers.successes.size());
    EXPECT_EQ(std::make_pair(Handle(30), std::string("direct")), s_Answers.successes[1]);
    EXPECT_TRUE(s_Answers.errors.empty());
    _Mln_delete_Payment(payment);
}

// A provider that takes no answer for purchases started in the store refuses one: the refusal is
// reported for the script to raise, and nothing is thrown through the export.
TEST_F(PaymentWrappers, AnAnswerToAnExternalPurchaseTheProviderCannotTakeIsReportedNotThrown)
{
    void* payment = LocalDirector();
    EXPECT_EQ(0, _Mln_Payment_Initialize(payment, Handle(50), Handle(50), Handle(50)));
    ASSERT_TRUE(PumpUntil([] { return !s_Answers.successes.empty() || !s_Answers.errors.empty(); }));
    EXPECT_NO_THROW(_Mln_Payment_CompleteExternalPurchase(payment, "external-1", 1));
    EXPECT_EQ((std::vector<std::string> {"completeExternalPurchase not supported for Simulator"}), s_Reports.argument);
    EXPECT_TRUE(s_Reports.argumentNull.empty());
    _Mln_delete_Payment(payment);
}

// Texts the SDK reads as JSON and refuses by throwing: each refusal is reported for the script to
// raise, nothing is made and nothing is thrown through the export.
TEST_F(PaymentWrappers, MalformedCatalogsAndVoucherDataAreReportedNotThrown)
{
    struct Case
    {
        const char* what;
        std::function<void*()> make;
        void (*free)(void*);
    };
    const std::vector<Case> cases = {
        {"a catalog without its product list", [] { return _Mln_new_Payment_0("{}", "Simulator"); }, _Mln_delete_Payment},
        {"a catalog whose products are no list", [] { return _Mln_new_Payment_1("{\"products\":{}}"); },
            _Mln_delete_Payment},
        {"client data that is no JSON", [] { return _Mln_new_Payment_Voucher_1("v", "gems", 1, 0, "not json", 0, "s", 1); },
            _Mln_delete_Payment_Voucher},
        {"client data that is no JSON, no expiry", [] { return _Mln_new_Payment_Voucher_2("v", "gems", 1, 0, "{", 0, "s"); },
            _Mln_delete_Payment_Voucher},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        s_Reports = Reports();
        void* made = nullptr;
        EXPECT_NO_THROW(made = entry.make());
        EXPECT_EQ(nullptr, made);
        entry.free(made);
        EXPECT_EQ(1u, s_Reports.argument.size());
        EXPECT_TRUE(s_Reports.argumentNull.empty());
    }
}

TEST_F(PaymentWrappers, APlainServiceTakesNoEntryPoints)
{
    auto* plain = new mln::Payment(kCatalog, "Simulator");
    _Mln_Payment_director_connect(plain, onSuccess, onProgress, onPurchaseError, onExternalPurchase, onPurchaseSuccess,
        onError);
    _Mln_Payment_OnSuccessCallback(plain, Handle(40), "ignored");
    EXPECT_TRUE(s_Answers.successes.empty());
    _Mln_delete_Payment(plain);
    // A request refused at once answers nobody: a local service has no wallet.
    void* payment = LocalDirector();
    EXPECT_EQ(2, _Mln_Payment_FetchWallet_0(payment, Handle(41), Handle(41)));
    PumpFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(s_Answers.successes.empty() && s_Answers.errors.empty());
    _Mln_delete_Payment(payment);
}
}

// Named, not anonymous: the test files share one jumbo unit.
namespace payment_exports_tests
{
using namespace mln::binding::testing;

const char* const kSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
const char* const kInfo = "mln::Payment::Info const & type is null";
const char* const kProduct = "mln::Payment::Product const & type is null";
const char* const kVoucher = "mln::Payment::Voucher const & type is null";

// The payment service's exports and those of its records, in declaration order.
const std::vector<ExportRow> kPaymentExports = {
    MLN_EXPORT_ROW(_Mln_new_Payment_0, text(), text()),
    MLN_EXPORT_ROW(_Mln_new_Payment_1, text()),
    MLN_EXPORT_ROW(_Mln_new_Payment_2, checked(kSession, "session"), text(), text(), value()),
    MLN_EXPORT_ROW(_Mln_new_Payment_3, checked(kSession, "session"), text(), text()),
    MLN_EXPORT_ROW(_Mln_new_Payment_4, checked(kSession, "session"), text()),
    MLN_EXPORT_ROW(_Mln_delete_Payment, self("Payment")),
    MLN_EXPORT_ROW(_Mln_Payment_IsSupported),
    MLN_EXPORT_ROW(_Mln_Payment_PreInitProvider),
    MLN_EXPORT_ROW(_Mln_Payment_GetProviders),
    MLN_EXPORT_ROW(_Mln_Payment_Initialize, self("Payment"), handle(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Payment_InitializeWithExternalPurchaseCallback, self("Payment"), handle(), handle(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Payment_IsInitialized, self("Payment")),
    MLN_EXPORT_ROW(_Mln_Payment_IsEnabled, self("Payment")),
    MLN_EXPORT_ROW(_Mln_Payment_GetCapabilities, self("Payment")),
    MLN_EXPORT_ROW(_Mln_Payment_GetProviderName, self("Payment")),
    MLN_EXPORT_ROW(_Mln_Payment_FetchCatalog_0, self("Payment"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Payment_FetchCatalog_1, self("Payment"), handle()),
    MLN_EXPORT_ROW(_Mln_Payment_FetchCatalog_2, self("Payment")),
    MLN_EXPORT_ROW(_Mln_Payment_GetCachedCatalog_0, text(), text()),
    MLN_EXPORT_ROW(_Mln_Payment_GetCachedCatalog_1, text()),
    MLN_EXPORT_ROW(_Mln_Payment_GetCatalog, self("Payment")),
    MLN_EXPORT_ROW(_Mln_Payment_PurchaseProduct_0, self("Payment"), checked(kProduct, "product"), handle(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Payment_PurchaseProduct_1, self("Payment"), checked(kProduct, "product"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Payment_PurchaseProduct_2, self("Payment"), checked(kProduct, "product"), handle(), handle(), value(), handle()),
    MLN_EXPORT_ROW(_Mln_Payment_PurchaseProduct_3, self("Payment"), checked(kProduct, "product"), handle(), handle(), value()),
    MLN_EXPORT_ROW(_Mln_Payment_RestorePurchases_0, self("Payment"), handle(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Payment_RestorePurchases_1, self("Payment"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Payment_RestorePurchases_2, self("Payment"), handle()),
    MLN_EXPORT_ROW(_Mln_Payment_RestorePurchases_3, self("Payment")),
    MLN_EXPORT_ROW(_Mln_Payment_FetchWallet_0, self("Payment"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Payment_FetchWallet_1, self("Payment"), handle()),
    MLN_EXPORT_ROW(_Mln_Payment_FetchWallet_2, self("Payment")),
    MLN_EXPORT_ROW(_Mln_Payment_GetVouchers, self("Payment")),
    MLN_EXPORT_ROW(_Mln_Payment_ConsumeVoucher_0, self("Payment"), checked(kVoucher, "voucher"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Payment_ConsumeVoucher_1, self("Payment"), checked(kVoucher, "voucher"), handle()),
    MLN_EXPORT_ROW(_Mln_Payment_ConsumeVoucher_2, self("Payment"), checked(kVoucher, "voucher")),
    MLN_EXPORT_ROW(_Mln_Payment_SetStealthMode, self("Payment")),
    MLN_EXPORT_ROW(_Mln_Payment_CompleteExternalPurchase, self("Payment"), text(), value()),
    MLN_EXPORT_ROW(_Mln_Payment_director_connect, self("Payment"), value(), value(), value(), value(), value(), value()),
    MLN_EXPORT_ROW(_Mln_Payment_OnSuccessCallback, self("Payment"), handle(), text()),
    MLN_EXPORT_ROW(_Mln_Payment_OnSuccessCallbackSwigExplicitPayment, self("Payment"), handle(), text()),
    MLN_EXPORT_ROW(_Mln_Payment_OnProgressCallback, self("Payment"), handle(), checked(kInfo, "info")),
    MLN_EXPORT_ROW(_Mln_Payment_OnProgressCallbackSwigExplicitPayment, self("Payment"), handle(), checked(kInfo, "info")),
    MLN_EXPORT_ROW(_Mln_Payment_OnPurchaseErrorCallback, self("Payment"), handle(), value(), checked(kInfo, "info")),
    MLN_EXPORT_ROW(_Mln_Payment_OnPurchaseErrorCallbackSwigExplicitPayment, self("Payment"), handle(), value(), checked(kInfo, "info")),
    MLN_EXPORT_ROW(_Mln_Payment_OnExternalPurchaseCallback, self("Payment"), handle(), checked(kProduct, "product"), text()),
    MLN_EXPORT_ROW(_Mln_Payment_OnExternalPurchaseCallbackSwigExplicitPayment, self("Payment"), handle(), checked(kProduct, "product"), text()),
    MLN_EXPORT_ROW(_Mln_Payment_OnPurchaseSuccessCallback, self("Payment"), handle(), checked(kInfo, "info")),
    MLN_EXPORT_ROW(_Mln_Payment_OnPurchaseSuccessCallbackSwigExplicitPayment, self("Payment"), handle(), checked(kInfo, "info")),
    MLN_EXPORT_ROW(_Mln_Payment_OnErrorCallback, self("Payment"), handle(), value(), text()),
    MLN_EXPORT_ROW(_Mln_Payment_OnErrorCallbackSwigExplicitPayment, self("Payment"), handle(), value(), text()),
    MLN_EXPORT_ROW(_Mln_new_Payment_Info, checked(kInfo, "info")),
    MLN_EXPORT_ROW(_Mln_delete_Payment_Info, self("Info")),
    MLN_EXPORT_ROW(_Mln_Payment_Info_GetStatus, self("Info")),
    MLN_EXPORT_ROW(_Mln_Payment_Info_GetTransactionId, self("Info")),
    MLN_EXPORT_ROW(_Mln_Payment_Info_GetProductId, self("Info")),
    MLN_EXPORT_ROW(_Mln_Payment_Info_GetReceiptId, self("Info")),
    MLN_EXPORT_ROW(_Mln_Payment_Info_GetPurchaseId, self("Info")),
    MLN_EXPORT_ROW(_Mln_Payment_Info_GetVoucherId, self("Info")),
    MLN_EXPORT_ROW(_Mln_Payment_Info_StatusToString, value()),
    MLN_EXPORT_ROW(_Mln_new_Payment_SubscriptionPeriod),
    MLN_EXPORT_ROW(_Mln_delete_Payment_SubscriptionPeriod, self("SubscriptionPeriod")),
    MLN_EXPORT_ROW(_Mln_Payment_SubscriptionPeriod_NumberOfUnits_set, self("SubscriptionPeriod"), value()),
    MLN_EXPORT_ROW(_Mln_Payment_SubscriptionPeriod_NumberOfUnits_get, self("SubscriptionPeriod")),
    MLN_EXPORT_ROW(_Mln_Payment_SubscriptionPeriod_TimePeriodUnit_set, self("SubscriptionPeriod"), value()),
    MLN_EXPORT_ROW(_Mln_Payment_SubscriptionPeriod_TimePeriodUnit_get, self("SubscriptionPeriod")),
    MLN_EXPORT_ROW(_Mln_new_Payment_Product_0, checked(kProduct, "product")),
    MLN_EXPORT_ROW(_Mln_new_Payment_Product_1, text()),
    MLN_EXPORT_ROW(_Mln_delete_Payment_Product, self("Product")),
    MLN_EXPORT_ROW(_Mln_Payment_Product_GetId, self("Product")),
    MLN_EXPORT_ROW(_Mln_Payment_Product_GetProviderId, self("Product")),
    MLN_EXPORT_ROW(_Mln_Payment_Product_GetProductType, self("Product")),
    MLN_EXPORT_ROW(_Mln_Payment_Product_GetToken, self("Product")),
    MLN_EXPORT_ROW(_Mln_Payment_Product_GetName, self("Product")),
    MLN_EXPORT_ROW(_Mln_Payment_Product_GetReferenceName, self("Product")),
    MLN_EXPORT_ROW(_Mln_Payment_Product_GetPrice, self("Product")),
    MLN_EXPORT_ROW(_Mln_Payment_Product_GetUnformattedPrice, self("Product")),
    MLN_EXPORT_ROW(_Mln_Payment_Product_GetCurrencyCode, self("Product")),
    MLN_EXPORT_ROW(_Mln_Payment_Product_GetCountryCode, self("Product")),
    MLN_EXPORT_ROW(_Mln_Payment_Product_GetReferencePrice, self("Product")),
    MLN_EXPORT_ROW(_Mln_Payment_Product_GetDescription, self("Product")),
    MLN_EXPORT_ROW(_Mln_Payment_Product_GetProviderData, self("Product")),
    MLN_EXPORT_ROW(_Mln_Payment_Product_GetProviderDataString, self("Product")),
    MLN_EXPORT_ROW(_Mln_Payment_Product_GetClientData, self("Product")),
    MLN_EXPORT_ROW(_Mln_Payment_Product_GetClientDataString, self("Product")),
    MLN_EXPORT_ROW(_Mln_Payment_Product_GetSubscriptionPeriod, self("Product")),
    MLN_EXPORT_ROW(_Mln_Payment_Product_ToJson, self("Product")),
    MLN_EXPORT_ROW(_Mln_Payment_Product_TypeToString, value()),
    MLN_EXPORT_ROW(_Mln_Payment_Product_SetProviderInfo_0, self("Product"), text(), text(), text(), text(), text(), text()),
    MLN_EXPORT_ROW(_Mln_Payment_Product_SetProviderInfo_1, self("Product"), text(), text(), text(), text(), text()),
    MLN_EXPORT_ROW(_Mln_Payment_Product_SetProviderInfo_2, self("Product"), text(), text(), text(), text()),
    MLN_EXPORT_ROW(_Mln_Payment_Product_SetProviderInfo_3, self("Product"), text(), text(), text()),
    MLN_EXPORT_ROW(_Mln_Payment_Product_SetSubscriptionInfo, self("Product"), value(), value()),
    MLN_EXPORT_ROW(_Mln_new_Payment_Voucher_0, checked(kVoucher, "voucher")),
    MLN_EXPORT_ROW(_Mln_new_Payment_Voucher_1, text(), text(), value(), value(), text(), value(), text(), value()),
    MLN_EXPORT_ROW(_Mln_new_Payment_Voucher_2, text(), text(), value(), value(), text(), value(), text()),
    MLN_EXPORT_ROW(_Mln_delete_Payment_Voucher, self("Voucher")),
    MLN_EXPORT_ROW(_Mln_Payment_Voucher_IsConsumable, self("Voucher")),
    MLN_EXPORT_ROW(_Mln_Payment_Voucher_IsAutorenewable, self("Voucher")),
    MLN_EXPORT_ROW(_Mln_Payment_Voucher_GetId, self("Voucher")),
    MLN_EXPORT_ROW(_Mln_Payment_Voucher_GetProductId, self("Voucher")),
    MLN_EXPORT_ROW(_Mln_Payment_Voucher_GetClientData, self("Voucher")),
    MLN_EXPORT_ROW(_Mln_Payment_Voucher_GetClientDataString, self("Voucher")),
    MLN_EXPORT_ROW(_Mln_Payment_Voucher_GetSourceType, self("Voucher")),
    MLN_EXPORT_ROW(_Mln_Payment_Voucher_GetSourceId, self("Voucher")),
    MLN_EXPORT_ROW(_Mln_Payment_Voucher_GetExpirationTime, self("Voucher")),
    MLN_EXPORT_ROW(_Mln_Payment_Voucher_TypeToString, value()),
};

class PaymentExportTable : public ExportTableTest
{
protected:
    void TearDown() override
    {
        _Mln_delete_Payment(m_Payment);
        ExportTableTest::TearDown();
    }

    void* Object(const std::string& provider) override
    {
        if (provider == "session")
            return &m_Session;
        if (provider == "Payment")
        {
            if (m_Payment == nullptr)
                m_Payment = _Mln_new_Payment_0("{\"products\":[]}", "Simulator");
            return m_Payment;
        }
        if (provider == "Product" || provider == "product")
            return &m_Product;
        if (provider == "Voucher" || provider == "voucher")
            return &m_Voucher;
        if (provider == "info")
            return &m_Info;
        ADD_FAILURE() << "no live " << provider << " in this table's fixture";
        return nullptr;
    }

private:
    std::shared_ptr<mln::IdentitySessionBase> m_Session = std::make_shared<mln::TestSession>();
    void* m_Payment = nullptr;
    mln::Payment::Product m_Product {"{\"id\":\"gems\"}"};
    mln::Payment::Voucher m_Voucher {"v", "gems", true, false, "{}", mln::Payment::Voucher::SourceType::PURCHASE, "s"};
    mln::Payment::Info m_Info {mln::payment::Purchase {mln::Payment::Info::PurchaseStatus::PURCHASE_SUCCEEDED, "gems"}};
};

TEST_P(PaymentExportTable, ChecksItsArgumentsInOrderAndReportsTheFirstNullOnce)
{
    CheckRow();
}

INSTANTIATE_TEST_SUITE_P(Payment, PaymentExportTable, testing::ValuesIn(kPaymentExports), ExportTableTest::Name);
}
