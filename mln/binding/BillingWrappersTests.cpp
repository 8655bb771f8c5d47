#include "mln/binding/BillingWrappers.h"
#include "mln/binding/ExportTableTesting.h"

#include "mln/billing/BillingRecords.h"
#include "mln/billing/InternalProduct.h"
#include "mln/core/Application.h"

#include "mln/session/TestSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// Named, not anonymous: the test files share one jumbo unit.
namespace billing_wrappers_tests
{
std::vector<std::string> s_NullReports;
std::vector<std::string> s_Answers;

void onArgumentNull(const char* message, const char*)
{
    s_NullReports.push_back(message ? message : "<null>");
}

void onOther(const char*, const char*)
{
    s_NullReports.push_back("<other kind>");
}

char* copyText(const char* text)
{
    return strdup(text);
}

void onConsumed(void*, void* consumed)
{
    for (const auto& entry : *static_cast<std::map<std::string, uint32_t>*>(consumed))
        s_Answers.push_back("consumed " + entry.first + " " + std::to_string(entry.second));
}

void onDone(void*)
{
    s_Answers.push_back("done");
}

void onError(void*, int code, char* message)
{
    s_Answers.push_back("error " + std::to_string(code) + " " + (message ? message : "<null>"));
    std::free(message);
}

class BillingWrappers : public testing::Test
{
protected:
    void SetUp() override
    {
        s_NullReports.clear();
        s_Answers.clear();
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onOther, onArgumentNull, onOther);
        SWIGRegisterStringCallback_MLNSDK(copyText);
    }

    void TearDown() override
    {
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
        SWIGRegisterStringCallback_MLNSDK(nullptr);
    }
};

TEST_F(BillingWrappers, ConstructorsRefuseANullSession)
{
    EXPECT_EQ(nullptr, _Mln_new_Billing_0(nullptr, 2, 5));
    EXPECT_EQ(nullptr, _Mln_new_Billing_1(nullptr, 0));
    EXPECT_EQ(nullptr, _Mln_new_Billing_2(nullptr));
    EXPECT_EQ(std::vector<std::string>(3, "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >"),
        s_NullReports);
    _Mln_delete_Billing(nullptr);
}

// Once connected, the slot exports reach the script; their explicit twins only check arguments.
TEST_F(BillingWrappers, ConnectedServicesAnswerTheScriptAndExplicitSlotsOnlyCheck)
{
    std::shared_ptr<mln::IdentitySessionBase> session = std::make_shared<mln::TestSession>();
    void* billing = _Mln_new_Billing_2(&session);
    ASSERT_NE(nullptr, billing);
    int handle = 0;
    std::map<std::string, uint32_t> consumed {{"coins", 3}};
    _Mln_Billing_OnSuccessCallback(billing, &handle);
    EXPECT_TRUE(s_Answers.empty());
    _Mln_Billing_director_connect(billing, onConsumed, nullptr, onDone, nullptr, nullptr, onError);
    _Mln_Billing_OnConsumeSuccessCallback(billing, &handle, &consumed);
    _Mln_Billing_OnSuccessCallback(billing, &handle);
    _Mln_Billing_OnErrorCallback(billing, &handle, 2, "store down");
    _Mln_Billing_OnSuccessCallbackSwigExplicitBilling(billing, &handle);
    _Mln_Billing_OnErrorCallbackSwigExplicitBilling(billing, &handle, 2, nullptr);
    _Mln_Billing_OnPurchaseSuccessCallback(billing, &handle, nullptr);
    _Mln_Billing_Purchase(billing, nullptr, &handle, &handle);
    _Mln_Billing_Consume_1(billing, nullptr, 1, &handle, &handle);
    EXPECT_EQ((std::vector<std::string> {"consumed coins 3", "done", "error 2 store down"}), s_Answers);
    EXPECT_EQ((std::vector<std::string> {"null string", "mln::Billing::PurchaseInfo const & type is null",
                  "mln::Billing::Product const & type is null", "null string"}),
        s_NullReports);
    _Mln_delete_Billing(billing);
}

std::string taken(char* text)
{
    std::string value = text ? text : "<null>";
    std::free(text);
    return value;
}

// A wallet consumable built in place, as the wallet's reader does.
class HeldConsumable : public mln::Billing::Consumable
{
public:
    HeldConsumable()
    {
        m_impl->items = {{"coins", 5, 2}};
        m_impl->virtualProductName = "coin_pack";
        m_impl->storeProductName = "store.coins";
        m_impl->purchaseDetails.receiptId = "r-1";
    }
};

TEST_F(BillingWrappers, CopyConstructorsRefuseANullSourceWithTheirRecordsText)
{
    struct Case
    {
        void* (*copy)(void*);
        const char* message;
    };
    const Case cases[] = {
        {_Mln_new_Billing_Price_1, "mln::Billing::Price const & type is null"},
        {_Mln_new_Billing_CatalogPrice_1, "mln::Billing::CatalogPrice const & type is null"},
        {_Mln_new_Billing_IntroductoryPrice_1, "mln::Billing::IntroductoryPrice const & type is null"},
        {_Mln_new_Billing_SubscriptionPeriod_1, "mln::Billing::SubscriptionPeriod const & type is null"},
        {_Mln_new_Billing_PurchaseDetails_1, "mln::Billing::PurchaseDetails const & type is null"},
        {_Mln_new_Billing_Product, "mln::Billing::Product const & type is null"},
        {_Mln_new_Billing_Consumable, "mln::Billing::Consumable const & type is null"},
        {_Mln_new_Billing_Consumable_Item_1, "mln::Billing::Consumable::Item const & type is null"},
        {_Mln_new_Billing_NonConsumable, "mln::Billing::NonConsumable const & type is null"},
        {_Mln_new_Billing_Subscription, "mln::Billing::Subscription const & type is null"},
        {_Mln_new_Billing_Subscription_Period_1, "mln::Billing::Subscription::Period const & type is null"},
        {_Mln_new_Billing_PurchaseInfo_0, "mln::Billing::PurchaseInfo const & type is null"},
    };
    for (const Case& c : cases)
    {
        s_NullReports.clear();
        EXPECT_EQ(nullptr, c.copy(nullptr)) << c.message;
        EXPECT_EQ(std::vector<std::string> {c.message}, s_NullReports);
    }
}

TEST_F(BillingWrappers, PriceTextHasTwoDecimalsAndTheCurrency)
{
    struct Case
    {
        unsigned long long micros;
        const char* text;
    };
    const Case cases[] = {{990000, "0.99 EUR"}, {0, "0.00 EUR"}, {1234567, "1.23 EUR"}};
    for (const Case& c : cases)
    {
        mln::Billing::Price price;
        price.currencyCode = "EUR";
        price.priceAmountMicros = c.micros;
        void* copy = _Mln_new_Billing_Price_1(&price);
        EXPECT_EQ(c.text, taken(_Mln_Billing_Price_ToString(copy)));
        EXPECT_EQ(static_cast<long long>(c.micros), _Mln_Billing_Price_PriceAmountMicros_get(copy));
        _Mln_delete_Billing_Price(copy);
    }
}

// The derived prices are their bases at the same address, and the embedded period is no copy.
TEST_F(BillingWrappers, PriceChainSharesOneAddress)
{
    void* introductory = _Mln_new_Billing_IntroductoryPrice_0();
    void* catalog = _Mln_Billing_IntroductoryPrice_Upcast(introductory);
    EXPECT_EQ(introductory, catalog);
    EXPECT_EQ(catalog, _Mln_Billing_CatalogPrice_Upcast(catalog));
    EXPECT_EQ("N/A", taken(_Mln_Billing_CatalogPrice_LocalizedPrice_get(catalog)));
    EXPECT_EQ("", taken(_Mln_Billing_Price_CurrencyCode_get(_Mln_Billing_CatalogPrice_Upcast(catalog))));
    auto* native = static_cast<mln::Billing::IntroductoryPrice*>(introductory);
    EXPECT_EQ(&native->discountPeriod, _Mln_Billing_IntroductoryPrice_DiscountPeriod_get(introductory));
    void* period = _Mln_Billing_IntroductoryPrice_DiscountPeriod_get(introductory);
    _Mln_Billing_SubscriptionPeriod_NumberOfUnits_set(period, -7);
    _Mln_Billing_SubscriptionPeriod_TimePeriodUnit_set(period, 42);
    _Mln_Billing_SubscriptionPeriod_NumberOfUnits_set(nullptr, 1);
    _Mln_Billing_SubscriptionPeriod_TimePeriodUnit_set(nullptr, 1);
    EXPECT_EQ(-7, native->discountPeriod.numberOfUnits);
    EXPECT_EQ(42, _Mln_Billing_SubscriptionPeriod_TimePeriodUnit_get(period));
    _Mln_delete_Billing_IntroductoryPrice(introductory);
    _Mln_delete_Billing_CatalogPrice(nullptr);
}

TEST_F(BillingWrappers, PurchaseInfoChecksTheProductBeforeItsTexts)
{
    mln::billing::VirtualProduct virtualProduct;
    virtualProduct.name = "gems";
    virtualProduct.items = {{"gem", 10}};
    const mln::billing::InternalProduct product(virtualProduct, {{"localizedPrice", "1,99 €"}});
    struct Case
    {
        void* product;
        const char* transactionId;
        const char* purchaseId;
        const char* report;
    };
    void* const given = const_cast<mln::billing::InternalProduct*>(&product);
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "mln::Billing::Product const & type is null"},
        {given, nullptr, "p", "null string"},
        {given, "t", nullptr, "null string"},
    };
    for (const Case& c : cases)
    {
        s_NullReports.clear();
        EXPECT_EQ(nullptr, _Mln_new_Billing_PurchaseInfo_2(0, c.product, c.transactionId, c.purchaseId));
        EXPECT_EQ(std::vector<std::string> {c.report}, s_NullReports);
    }
    s_NullReports.clear();
    EXPECT_EQ(nullptr, _Mln_new_Billing_PurchaseInfo_1(0, nullptr));
    EXPECT_EQ(std::vector<std::string> {"mln::Billing::Product const & type is null"}, s_NullReports);

    void* info = _Mln_new_Billing_PurchaseInfo_2(3, given, "t-1", "p-1");
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(3, _Mln_Billing_PurchaseInfo_GetStatus(info));
    EXPECT_EQ("t-1", taken(_Mln_Billing_PurchaseInfo_GetTransactionId(info)));
    EXPECT_EQ("p-1", taken(_Mln_Billing_PurchaseInfo_GetPurchaseId(info)));
    // The info holds its own copy of the product.
    void* held = _Mln_Billing_PurchaseInfo_GetProduct(info);
    EXPECT_NE(given, held);
    EXPECT_EQ("gems", taken(_Mln_Billing_Product_GetVirtualProductName(held)));
    EXPECT_EQ("1,99 €",
        taken(_Mln_Billing_CatalogPrice_LocalizedPrice_get(_Mln_Billing_Product_GetPrice(held))));
    using Items = std::map<std::string, unsigned int>;
    EXPECT_EQ((Items {{"gem", 10}}), *static_cast<Items*>(_Mln_Billing_Product_GetItems(held)));
    void* copy = _Mln_new_Billing_PurchaseInfo_0(info);
    _Mln_delete_Billing_PurchaseInfo(info);
    EXPECT_EQ("gems", taken(_Mln_Billing_Product_GetVirtualProductName(_Mln_Billing_PurchaseInfo_GetProduct(copy))));
    using Receipt = std::map<std::string, std::string>;
    EXPECT_TRUE(static_cast<Receipt*>(_Mln_Billing_PurchaseInfo_GetReceiptData(copy))->empty());
    _Mln_delete_Billing_PurchaseInfo(copy);
}

TEST_F(BillingWrappers, WalletRecordsAreReadInPlace)
{
    const HeldConsumable held;
    void* consumable = _Mln_new_Billing_Consumable(const_cast<HeldConsumable*>(&held));
    ASSERT_NE(nullptr, consumable);
    EXPECT_EQ("[Consumable:] name: coin_pack store product name: store.coins",
        taken(_Mln_Billing_Consumable_ToString(consumable)));
    EXPECT_EQ("r-1", taken(_Mln_Billing_PurchaseDetails_ReceiptId_get(_Mln_Billing_Consumable_GetPurchaseDetails(consumable))));
    auto* items = static_cast<std::vector<mln::Billing::Consumable::Item>*>(_Mln_Billing_Consumable_GetItems(consumable));
    ASSERT_EQ(1u, items->size());
    void* item = _Mln_new_Billing_Consumable_Item_1(&items->front());
    _Mln_delete_Billing_Consumable(consumable);
    EXPECT_EQ("coins", taken(_Mln_Billing_Consumable_Item_Name_get(item)));
    EXPECT_EQ(5, _Mln_Billing_Consumable_Item_Amount_get(item));
    EXPECT_EQ(2, _Mln_Billing_Consumable_Item_Used_get(item));
    _Mln_delete_Billing_Consumable_Item(item);

    void* period = _Mln_new_Billing_Subscription_Period_0();
    auto* native = static_cast<mln::Billing::Subscription::Period*>(period);
    EXPECT_EQ(&native->price, _Mln_Billing_Subscription_Period_Price_get(period));
    EXPECT_EQ(&native->usdPrice, _Mln_Billing_Subscription_Period_UsdPrice_get(period));
    EXPECT_EQ(0, _Mln_Billing_Subscription_Period_Start_get(period));
    _Mln_delete_Billing_Subscription_Period(period);
}

void onErrorWithHandle(void* handle, int code, char* message)
{
    s_Answers.push_back(std::to_string(*static_cast<int*>(handle)) + " error " + std::to_string(code));
    std::free(message);
}

void onPurchaseErrorWithHandle(void* handle, int code, void* info)
{
    s_Answers.push_back(std::to_string(*static_cast<int*>(handle)) + " purchase error " + std::to_string(code) + " " +
                        std::to_string(static_cast<mln::Billing::PurchaseInfo*>(info)->getStatus()));
}

// Each handle is bound to its own kind of answer: a store this platform lacks makes every request
// fail, each through the hook of its error handle.
TEST_F(BillingWrappers, EachRequestAnswersThroughTheHandleOfItsKind)
{
    std::shared_ptr<mln::IdentitySessionBase> session = std::make_shared<mln::TestSession>();
    void* billing = _Mln_new_Billing_1(&session, mln::Billing::GOOGLE_PLAY);
    ASSERT_NE(nullptr, billing);
    _Mln_Billing_director_connect(billing, onConsumed, nullptr, onDone, onPurchaseErrorWithHandle, nullptr,
        onErrorWithHandle);
    int handles[] = {0, 1, 2, 3};
    mln::billing::VirtualProduct virtualProduct;
    const mln::billing::InternalProduct product(virtualProduct, {});
    _Mln_Billing_Initialize_1(billing, &handles[0], &handles[1], &handles[0]);
    _Mln_Billing_RestorePurchases(billing, &handles[0], &handles[2]);
    _Mln_Billing_Consume_1(billing, "gem", 1, &handles[0], &handles[3]);
    _Mln_Billing_Purchase(billing, const_cast<mln::billing::InternalProduct*>(&product), &handles[0], &handles[1]);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (s_Answers.size() < 4 && std::chrono::steady_clock::now() < end)
    {
        mln::Application::update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::sort(s_Answers.begin(), s_Answers.end());
    EXPECT_EQ((std::vector<std::string> {"1 error 8", "1 purchase error 8 1", "2 error 8", "3 error 8"}), s_Answers);
    EXPECT_TRUE(s_NullReports.empty());
    _Mln_delete_Billing(billing);
}
}

namespace billing_export_table
{
using namespace mln::binding::testing;

const char* const kSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
const char* const kProduct = "mln::Billing::Product const & type is null";
const char* const kInfo = "mln::Billing::PurchaseInfo const & type is null";

// Every export of the store service and its records, with what each does with its arguments.
const std::vector<ExportRow> kBillingExports = {
    MLN_EXPORT_ROW(_Mln_new_Billing_0, checked(kSession, "session"), value(), value()),
    MLN_EXPORT_ROW(_Mln_new_Billing_1, checked(kSession, "session"), value()),
    MLN_EXPORT_ROW(_Mln_new_Billing_2, checked(kSession, "session")),
    MLN_EXPORT_ROW(_Mln_delete_Billing, self("billing")),
    MLN_EXPORT_ROW(_Mln_Billing_IsSupported),
    MLN_EXPORT_ROW(_Mln_Billing_PreInitProvider),
    MLN_EXPORT_ROW(_Mln_Billing_Initialize_0, self("billing"), handle(), handle(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Billing_Initialize_1, self("billing"), handle(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Billing_IsInitialized, self("billing")),
    MLN_EXPORT_ROW(_Mln_Billing_IsEnabled, self("billing")),
    MLN_EXPORT_ROW(_Mln_Billing_PurchasesRestoredAutomatically, self("billing")),
    MLN_EXPORT_ROW(_Mln_Billing_GetProducts, self("billing")),
    MLN_EXPORT_ROW(_Mln_Billing_GetSubscriptions, self("billing")),
    MLN_EXPORT_ROW(_Mln_Billing_GetConsumables, self("billing")),
    MLN_EXPORT_ROW(_Mln_Billing_GetNonConsumables, self("billing")),
    MLN_EXPORT_ROW(_Mln_Billing_Purchase, self("billing"), checked(kProduct, "product"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Billing_RestorePurchases, self("billing"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Billing_Consume_0, self("billing"),
        checked("mln::Billing::Consumable const & type is null", "consumable"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Billing_Consume_1, self("billing"), text(), value(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Billing_SetHeadlessMode_0, self("billing"), value()),
    MLN_EXPORT_ROW(_Mln_Billing_SetHeadlessMode_1, self("billing")),
    MLN_EXPORT_ROW(_Mln_Billing_CompletePromotedPurchase, self("billing"), text(), value()),
    MLN_EXPORT_ROW(_Mln_Billing_director_connect, self("billing"), value(), value(), value(), value(), value(), value()),
    MLN_EXPORT_ROW(_Mln_Billing_OnConsumeSuccessCallback, self("billing"), handle(),
        checked("std::map< std::string,uint32_t,std::less< std::string > > const & type is null", "items")),
    MLN_EXPORT_ROW(_Mln_Billing_OnConsumeSuccessCallbackSwigExplicitBilling, self("billing"), handle(),
        checked("std::map< std::string,uint32_t,std::less< std::string > > const & type is null", "items")),
    MLN_EXPORT_ROW(_Mln_Billing_OnPurchaseSuccessCallback, self("billing"), handle(), checked(kInfo, "info")),
    MLN_EXPORT_ROW(_Mln_Billing_OnPurchaseSuccessCallbackSwigExplicitBilling, self("billing"), handle(),
        checked(kInfo, "info")),
    MLN_EXPORT_ROW(_Mln_Billing_OnSuccessCallback, self("billing"), handle()),
    MLN_EXPORT_ROW(_Mln_Billing_OnSuccessCallbackSwigExplicitBilling, self("billing"), handle()),
    MLN_EXPORT_ROW(_Mln_Billing_OnPurchaseErrorCallback, self("billing"), handle(), value(), checked(kInfo, "info")),
    MLN_EXPORT_ROW(_Mln_Billing_OnPurchaseErrorCallbackSwigExplicitBilling, self("billing"), handle(), value(),
        checked(kInfo, "info")),
    MLN_EXPORT_ROW(_Mln_Billing_OnPromotedPurchaseCallback, self("billing"), handle(), checked(kProduct, "product"),
        text()),
    MLN_EXPORT_ROW(_Mln_Billing_OnPromotedPurchaseCallbackSwigExplicitBilling, self("billing"), handle(),
        checked(kProduct, "product"), text()),
    MLN_EXPORT_ROW(_Mln_Billing_OnErrorCallback, self("billing"), handle(), value(), text()),
    MLN_EXPORT_ROW(_Mln_Billing_OnErrorCallbackSwigExplicitBilling, self("billing"), handle(), value(), text()),

    MLN_EXPORT_ROW(_Mln_new_Billing_Price_0),
    MLN_EXPORT_ROW(_Mln_new_Billing_Price_1, checked("mln::Billing::Price const & type is null", "price")),
    MLN_EXPORT_ROW(_Mln_delete_Billing_Price, self("price")),
    MLN_EXPORT_ROW(_Mln_Billing_Price_CurrencyCode_get, self("price")),
    MLN_EXPORT_ROW(_Mln_Billing_Price_PriceAmountMicros_get, self("price")),
    MLN_EXPORT_ROW(_Mln_Billing_Price_ToString, self("price")),

    MLN_EXPORT_ROW(_Mln_new_Billing_CatalogPrice_0),
    MLN_EXPORT_ROW(_Mln_new_Billing_CatalogPrice_1,
        checked("mln::Billing::CatalogPrice const & type is null", "catalog price")),
    MLN_EXPORT_ROW(_Mln_delete_Billing_CatalogPrice, self("catalog price")),
    MLN_EXPORT_ROW(_Mln_Billing_CatalogPrice_CountryCode_get, self("catalog price")),
    MLN_EXPORT_ROW(_Mln_Billing_CatalogPrice_LocalizedPrice_get, self("catalog price")),
    MLN_EXPORT_ROW(_Mln_Billing_CatalogPrice_Upcast, self("catalog price")),

    MLN_EXPORT_ROW(_Mln_new_Billing_IntroductoryPrice_0),
    MLN_EXPORT_ROW(_Mln_new_Billing_IntroductoryPrice_1,
        checked("mln::Billing::IntroductoryPrice const & type is null", "introductory price")),
    MLN_EXPORT_ROW(_Mln_delete_Billing_IntroductoryPrice, self("introductory price")),
    MLN_EXPORT_ROW(_Mln_Billing_IntroductoryPrice_PaymentMode_get, self("introductory price")),
    MLN_EXPORT_ROW(_Mln_Billing_IntroductoryPrice_DiscountPeriod_get, self("introductory price")),
    MLN_EXPORT_ROW(_Mln_Billing_IntroductoryPrice_Upcast, self("introductory price")),

    MLN_EXPORT_ROW(_Mln_new_Billing_SubscriptionPeriod_0),
    MLN_EXPORT_ROW(_Mln_new_Billing_SubscriptionPeriod_1,
        checked("mln::Billing::SubscriptionPeriod const & type is null", "subscription period")),
    MLN_EXPORT_ROW(_Mln_delete_Billing_SubscriptionPeriod, self("subscription period")),
    MLN_EXPORT_ROW(_Mln_Billing_SubscriptionPeriod_TimePeriodUnit_set, self("subscription period"), value()),
    MLN_EXPORT_ROW(_Mln_Billing_SubscriptionPeriod_TimePeriodUnit_get, self("subscription period")),
    MLN_EXPORT_ROW(_Mln_Billing_SubscriptionPeriod_NumberOfUnits_set, self("subscription period"), value()),
    MLN_EXPORT_ROW(_Mln_Billing_SubscriptionPeriod_NumberOfUnits_get, self("subscription period")),

    MLN_EXPORT_ROW(_Mln_new_Billing_PurchaseDetails_0),
    MLN_EXPORT_ROW(_Mln_new_Billing_PurchaseDetails_1,
        checked("mln::Billing::PurchaseDetails const & type is null", "purchase details")),
    MLN_EXPORT_ROW(_Mln_delete_Billing_PurchaseDetails, self("purchase details")),
    MLN_EXPORT_ROW(_Mln_Billing_PurchaseDetails_PurchaseId_get, self("purchase details")),
    MLN_EXPORT_ROW(_Mln_Billing_PurchaseDetails_VirtualProductId_get, self("purchase details")),
    MLN_EXPORT_ROW(_Mln_Billing_PurchaseDetails_StoreProductId_get, self("purchase details")),
    MLN_EXPORT_ROW(_Mln_Billing_PurchaseDetails_StoreId_get, self("purchase details")),
    MLN_EXPORT_ROW(_Mln_Billing_PurchaseDetails_ReceiptId_get, self("purchase details")),
    MLN_EXPORT_ROW(_Mln_Billing_PurchaseDetails_Store_get, self("purchase details")),
    MLN_EXPORT_ROW(_Mln_Billing_PurchaseDetails_Created_get, self("purchase details")),
    MLN_EXPORT_ROW(_Mln_Billing_PurchaseDetails_Purchased_get, self("purchase details")),
    MLN_EXPORT_ROW(_Mln_Billing_PurchaseDetails_Price_get, self("purchase details")),
    MLN_EXPORT_ROW(_Mln_Billing_PurchaseDetails_UsdPrice_get, self("purchase details")),

    MLN_EXPORT_ROW(_Mln_new_Billing_Product, checked(kProduct, "product")),
    MLN_EXPORT_ROW(_Mln_delete_Billing_Product, self("product")),
    MLN_EXPORT_ROW(_Mln_Billing_Product_GetVirtualProductName, self("product")),
    MLN_EXPORT_ROW(_Mln_Billing_Product_GetVirtualProductId, self("product")),
    MLN_EXPORT_ROW(_Mln_Billing_Product_GetStoreProductName, self("product")),
    MLN_EXPORT_ROW(_Mln_Billing_Product_GetStoreProductId, self("product")),
    MLN_EXPORT_ROW(_Mln_Billing_Product_GetProductType, self("product")),
    MLN_EXPORT_ROW(_Mln_Billing_Product_GetPrice, self("product")),
    MLN_EXPORT_ROW(_Mln_Billing_Product_GetSubscriptionPeriod, self("product")),
    MLN_EXPORT_ROW(_Mln_Billing_Product_IsEligibleForIntroductoryPrice, self("product")),
    MLN_EXPORT_ROW(_Mln_Billing_Product_GetIntroductoryPrice, self("product")),
    MLN_EXPORT_ROW(_Mln_Billing_Product_GetItems, self("product")),
    MLN_EXPORT_ROW(_Mln_Billing_Product_GetProperties, self("product")),
    MLN_EXPORT_ROW(_Mln_Billing_Product_ToString, self("product")),

    MLN_EXPORT_ROW(_Mln_new_Billing_Consumable, checked("mln::Billing::Consumable const & type is null", "consumable")),
    MLN_EXPORT_ROW(_Mln_delete_Billing_Consumable, self("consumable")),
    MLN_EXPORT_ROW(_Mln_Billing_Consumable_GetItems, self("consumable")),
    MLN_EXPORT_ROW(_Mln_Billing_Consumable_GetVirtualProductName, self("consumable")),
    MLN_EXPORT_ROW(_Mln_Billing_Consumable_GetStoreProductName, self("consumable")),
    MLN_EXPORT_ROW(_Mln_Billing_Consumable_GetPurchaseDetails, self("consumable")),
    MLN_EXPORT_ROW(_Mln_Billing_Consumable_ToString, self("consumable")),

    MLN_EXPORT_ROW(_Mln_new_Billing_Consumable_Item_0),
    MLN_EXPORT_ROW(_Mln_new_Billing_Consumable_Item_1,
        checked("mln::Billing::Consumable::Item const & type is null", "item")),
    MLN_EXPORT_ROW(_Mln_delete_Billing_Consumable_Item, self("item")),
    MLN_EXPORT_ROW(_Mln_Billing_Consumable_Item_Name_get, self("item")),
    MLN_EXPORT_ROW(_Mln_Billing_Consumable_Item_Amount_get, self("item")),
    MLN_EXPORT_ROW(_Mln_Billing_Consumable_Item_Used_get, self("item")),

    MLN_EXPORT_ROW(_Mln_new_Billing_NonConsumable,
        checked("mln::Billing::NonConsumable const & type is null", "non-consumable")),
    MLN_EXPORT_ROW(_Mln_delete_Billing_NonConsumable, self("non-consumable")),
    MLN_EXPORT_ROW(_Mln_Billing_NonConsumable_GetVirtualProductName, self("non-consumable")),
    MLN_EXPORT_ROW(_Mln_Billing_NonConsumable_GetStoreProductName, self("non-consumable")),
    MLN_EXPORT_ROW(_Mln_Billing_NonConsumable_GetPurchaseDetails, self("non-consumable")),
    MLN_EXPORT_ROW(_Mln_Billing_NonConsumable_ToString, self("non-consumable")),

    MLN_EXPORT_ROW(_Mln_new_Billing_Subscription,
        checked("mln::Billing::Subscription const & type is null", "subscription")),
    MLN_EXPORT_ROW(_Mln_delete_Billing_Subscription, self("subscription")),
    MLN_EXPORT_ROW(_Mln_Billing_Subscription_GetVirtualProductName, self("subscription")),
    MLN_EXPORT_ROW(_Mln_Billing_Subscription_GetStoreProductName, self("subscription")),
    MLN_EXPORT_ROW(_Mln_Billing_Subscription_GetSubscriptionPeriods, self("subscription")),
    MLN_EXPORT_ROW(_Mln_Billing_Subscription_IsActive, self("subscription")),
    MLN_EXPORT_ROW(_Mln_Billing_Subscription_ToString, self("subscription")),

    MLN_EXPORT_ROW(_Mln_new_Billing_Subscription_Period_0),
    MLN_EXPORT_ROW(_Mln_new_Billing_Subscription_Period_1,
        checked("mln::Billing::Subscription::Period const & type is null", "period")),
    MLN_EXPORT_ROW(_Mln_delete_Billing_Subscription_Period, self("period")),
    MLN_EXPORT_ROW(_Mln_Billing_Subscription_Period_Start_get, self("period")),
    MLN_EXPORT_ROW(_Mln_Billing_Subscription_Period_End_get, self("period")),
    MLN_EXPORT_ROW(_Mln_Billing_Subscription_Period_Price_get, self("period")),
    MLN_EXPORT_ROW(_Mln_Billing_Subscription_Period_UsdPrice_get, self("period")),

    MLN_EXPORT_ROW(_Mln_new_Billing_PurchaseInfo_0, checked(kInfo, "info")),
    MLN_EXPORT_ROW(_Mln_new_Billing_PurchaseInfo_1, value(), checked(kProduct, "product")),
    MLN_EXPORT_ROW(_Mln_new_Billing_PurchaseInfo_2, value(), checked(kProduct, "product"), text(), text()),
    MLN_EXPORT_ROW(_Mln_delete_Billing_PurchaseInfo, self("info")),
    MLN_EXPORT_ROW(_Mln_Billing_PurchaseInfo_GetStatus, self("info")),
    MLN_EXPORT_ROW(_Mln_Billing_PurchaseInfo_GetTransactionId, self("info")),
    MLN_EXPORT_ROW(_Mln_Billing_PurchaseInfo_GetPurchaseId, self("info")),
    MLN_EXPORT_ROW(_Mln_Billing_PurchaseInfo_GetReceiptData, self("info")),
    MLN_EXPORT_ROW(_Mln_Billing_PurchaseInfo_GetProduct, self("info")),
};

class BillingExportTable : public ExportTableTest
{
protected:
    void TearDown() override
    {
        _Mln_delete_Billing(m_Billing);
        ExportTableTest::TearDown();
    }

    void* Object(const std::string& provider) override
    {
        if (provider == "session")
            return &m_Session;
        if (provider == "billing")
        {
            if (m_Billing == nullptr)
                m_Billing = _Mln_new_Billing_2(&m_Session);
            return m_Billing;
        }
        if (provider == "product")
            return &m_Product;
        ADD_FAILURE() << "no live " << provider << " in this table's fixture";
        return nullptr;
    }

private:
    std::shared_ptr<mln::IdentitySessionBase> m_Session = std::make_shared<mln::TestSession>();
    void* m_Billing = nullptr;
    mln::billing::InternalProduct m_Product {mln::billing::VirtualProduct {}, {}};
};

TEST_P(BillingExportTable, ChecksItsArgumentsInOrderAndReportsTheFirstNullOnce)
{
    CheckRow();
}

INSTANTIATE_TEST_SUITE_P(Billing, BillingExportTable, testing::ValuesIn(kBillingExports), ExportTableTest::Name);
}
