#include "Platform/StoreKit/LocalStore.h"
#include "Platform/StoreKit/StoreKit.h"

#include "Platform/Core/values/Json.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/UI/AlertView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace plat::storekit;

namespace
{
struct Recorder : PaymentTransactionObserver
{
    std::vector<TransactionPtr> updates;
    int restoresFinished = 0;
    std::vector<int> restoreErrors;
    std::vector<std::string> promoted;
    bool proceedPromoted = false;

    void UpdatedTransactions(PaymentQueue&, const std::vector<TransactionPtr>& transactions) override
    {
        updates.insert(updates.end(), transactions.begin(), transactions.end());
    }
    void RestoreCompletedTransactionsFailed(PaymentQueue&, const Error& error) override { restoreErrors.push_back(error.code); }
    void RestoreCompletedTransactionsFinished(PaymentQueue&) override { ++restoresFinished; }
    bool ShouldAddStorePayment(PaymentQueue&, const Payment& payment, const ProductPtr&) override
    {
        promoted.push_back(payment.productIdentifier);
        return proceedPromoted;
    }
};

struct Delegate : ProductsRequestDelegate
{
    std::optional<ProductsResponse> response;
    std::optional<Error> error;
    void DidReceiveResponse(ProductsRequest&, const ProductsResponse& answer) override { response = answer; }
    void DidFail(ProductsRequest&, const Error& failure) override { error = failure; }
};

Product MakeProduct(const std::string& id, ProductKind kind, const std::string& price = "0.99")
{
    Product product;
    product.productIdentifier = id;
    product.price = price;
    product.localizedTitle = "Title " + id;
    product.localizedDescription = "About " + id;
    product.kind = kind;
    return product;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class StoreKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/storekit-test-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        m_Folder = folder;
        plat::RunLoop::Main().Reset();
        plat::ui::AlertView::DismissAll();
        SetStoreFolder(m_Folder);
        SetProducts({MakeProduct("coins", ProductKind::kConsumable), MakeProduct("unlock", ProductKind::kNonConsumable, "4.99")});
        m_Observer = std::make_shared<Recorder>();
        PaymentQueue::Default().AddTransactionObserver(m_Observer);
    }
    void TearDown() override
    {
        ResetStore();
        SetStoreFolder("");
        plat::ui::AlertView::DismissAll();
        plat::RunLoop::Main().Reset();
        std::filesystem::remove_all(m_Folder);
    }

    static void Pump() { plat::RunLoop::Main().RunUntilIdle(); }

    // The purchase sheet on screen, answered as a person would.
    static bool AnswerSheet(bool buy)
    {
        Pump();
        for (const auto& alert : plat::ui::AlertView::Visible())
            if (alert->Title() == kPurchaseSheetTitle)
            {
                const bool tapped = alert->TapButton(buy ? 1 : 0);
                Pump();
                return tapped;
            }
        return false;
    }

    std::string m_Folder;
    std::shared_ptr<Recorder> m_Observer;
};

TEST_F(StoreKitTest, ProductsRequestAnswersKnownAndRejectedIdentifiersOnce)
{
    auto delegate = std::make_shared<Delegate>();
    auto request = std::make_shared<ProductsRequest>(std::set<std::string> {"coins", "missing"});
    request->SetDelegate(delegate);
    request->Start();
    EXPECT_FALSE(delegate->response);
    Pump();
    ASSERT_TRUE(delegate->response);
    ASSERT_EQ(1u, delegate->response->products.size());
    EXPECT_EQ("coins", *delegate->response->products[0]->productIdentifier);
    EXPECT_EQ(std::vector<std::string> {"missing"}, delegate->response->invalidProductIdentifiers);

    FailNextProductsRequest(Error {0, "offline", "offline"});
    auto failing = std::make_shared<Delegate>();
    auto second = std::make_shared<ProductsRequest>(std::set<std::string> {"coins"});
    second->SetDelegate(failing);
    second->Start();
    Pump();
    EXPECT_TRUE(failing->error);
    EXPECT_FALSE(failing->response);

    auto cancelled = std::make_shared<Delegate>();
    auto third = std::make_shared<ProductsRequest>(std::set<std::string> {"coins"});
    third->SetDelegate(cancelled);
    third->Start();
    third->Cancel();
    Pump();
    EXPECT_FALSE(cancelled->response);
    EXPECT_FALSE(cancelled->error);
}

TEST_F(StoreKitTest, BoughtPurchaseIsSignedIntoTheReceiptUntilFinished)
{
    Payment payment = Payment::WithProduct(MakeProduct("coins", ProductKind::kConsumable));
    payment.applicationUsername = "hashed";
    PaymentQueue::Default().AddPayment(payment);
    ASSERT_TRUE(AnswerSheet(true));
    ASSERT_EQ(2u, m_Observer->updates.size());
    EXPECT_EQ(TransactionState::kPurchasing, m_Observer->updates[0]->transactionState);
    const TransactionPtr bought = m_Observer->updates[1];
    EXPECT_EQ(TransactionState::kPurchased, bought->transactionState);
    ASSERT_TRUE(bought->transactionIdentifier);
    EXPECT_TRUE(bought->transactionDate);
    EXPECT_EQ("hashed", bought->payment.applicationUsername.value_or(""));

    const auto receipt = nlohmann::json::parse(ReadFile(AppStoreReceiptPath()));
    const std::string payload = receipt["payload"];
    EXPECT_EQ(SignReceiptPayload(kDefaultReceiptKey, payload), receipt["signature"]);
    EXPECT_NE(SignReceiptPayload("another key", payload), receipt["signature"]);
    const auto inApp = nlohmann::json::parse(payload)["in_app"];
    ASSERT_EQ(1u, inApp.size());
    EXPECT_EQ(*bought->transactionIdentifier, inApp[0]["transaction_id"]);

    ASSERT_EQ(1u, PaymentQueue::Default().Transactions().size());
    PaymentQueue::Default().FinishTransaction(bought);
    EXPECT_TRUE(PaymentQueue::Default().Transactions().empty());
    EXPECT_TRUE(nlohmann::json::parse(nlohmann::json::parse(ReadFile(AppStoreReceiptPath()))["payload"].get<std::string>())["in_app"].empty());
}

TEST_F(StoreKitTest, ReceiptKeyComesFromTheSettings)
{
    std::ofstream(m_Folder + "/settings.json") << R"({"receiptKey": "from-settings"})";
    EXPECT_EQ("from-settings", ReceiptKey());
    SetReceiptKey("override");
    EXPECT_EQ("override", ReceiptKey());
    SetReceiptKey("");
    std::filesystem::remove(m_Folder + "/settings.json");
    EXPECT_EQ(kDefaultReceiptKey, ReceiptKey());
}

TEST_F(StoreKitTest, PaymentsThatCannotGoThroughFail)
{
    struct Case
    {
        const char* name;
        std::function<void()> act;
        int code;
    } cases[] = {
        {"cancelled on the sheet", [] {
             PaymentQueue::Default().AddPayment(Payment::WithProduct(MakeProduct("coins", ProductKind::kConsumable)));
             AnswerSheet(false);
         },
            2},
        {"unknown product", [] {
             PaymentQueue::Default().AddPayment(Payment::WithProduct(MakeProduct("nothing", ProductKind::kConsumable)));
             Pump();
         },
            5},
        {"payments not allowed", [] {
             SetCanMakePayments(false);
             PaymentQueue::Default().AddPayment(Payment::WithProduct(MakeProduct("coins", ProductKind::kConsumable)));
             Pump();
             SetCanMakePayments(true);
         },
            4},
    };
    for (const Case& c : cases)
    {
        m_Observer->updates.clear();
        c.act();
        ASSERT_FALSE(m_Observer->updates.empty()) << c.name;
        const TransactionPtr last = m_Observer->updates.back();
        EXPECT_EQ(TransactionState::kFailed, last->transactionState) << c.name;
        ASSERT_TRUE(last->error) << c.name;
        EXPECT_EQ(c.code, last->error->code) << c.name;
        EXPECT_TRUE(last->transactionIdentifier) << c.name;
        PaymentQueue::Default().FinishTransaction(last);
    }
    EXPECT_TRUE(PaymentQueue::Default().Transactions().empty());
}

TEST_F(StoreKitTest, AskToBuyWaitsForTheParent)
{
    Payment payment = Payment::WithProduct(MakeProduct("unlock", ProductKind::kNonConsumable));
    payment.simulatesAskToBuyInSandbox = true;
    PaymentQueue::Default().AddPayment(payment);
    ASSERT_TRUE(AnswerSheet(true));
    ASSERT_EQ(TransactionState::kDeferred, m_Observer->updates.back()->transactionState);
    const auto deferredId = m_Observer->updates.back()->transactionIdentifier;
    EXPECT_FALSE(AnswerAskToBuy("coins", true));
    EXPECT_TRUE(AnswerAskToBuy("unlock", true));
    Pump();
    EXPECT_EQ(TransactionState::kPurchased, m_Observer->updates.back()->transactionState);
    EXPECT_EQ(deferredId, m_Observer->updates.back()->transactionIdentifier);
}

TEST_F(StoreKitTest, AnOwnedNonConsumableIsGivenAgainAsItsFirstPurchase)
{
    for (int i = 0; i < 2; ++i)
    {
        PaymentQueue::Default().AddPayment(Payment::WithProduct(MakeProduct("unlock", ProductKind::kNonConsumable)));
        ASSERT_TRUE(AnswerSheet(true));
    }
    const TransactionPtr first = m_Observer->updates[1];
    const TransactionPtr again = m_Observer->updates[3];
    EXPECT_FALSE(first->originalTransaction);
    ASSERT_TRUE(again->originalTransaction);
    EXPECT_EQ(first->transactionIdentifier, again->originalTransaction->transactionIdentifier);
    EXPECT_NE(first->transactionIdentifier, again->transactionIdentifier);
    const auto payload = nlohmann::json::parse(ReadFile(AppStoreReceiptPath()))["payload"].get<std::string>();
    EXPECT_EQ(1u, nlohmann::json::parse(payload)["in_app"].size());
}

TEST_F(StoreKitTest, OpenTransactionsSurviveARestartAndReachTheNextObserver)
{
    PaymentQueue::Default().AddPayment(Payment::WithProduct(MakeProduct("unlock", ProductKind::kNonConsumable)));
    ASSERT_TRUE(AnswerSheet(true));
    const auto boughtId = m_Observer->updates.back()->transactionIdentifier;
    // A second purchase whose sheet is still up when the app is ended.
    PaymentQueue::Default().AddPayment(Payment::WithProduct(MakeProduct("coins", ProductKind::kConsumable)));
    Pump();
    plat::ui::AlertView::DismissAll();

    ReloadStore();
    auto next = std::make_shared<Recorder>();
    PaymentQueue::Default().AddTransactionObserver(next);
    Pump();
    ASSERT_EQ(2u, next->updates.size());
    EXPECT_EQ(boughtId, next->updates[0]->transactionIdentifier);
    EXPECT_EQ(TransactionState::kPurchased, next->updates[0]->transactionState);
    EXPECT_EQ(TransactionState::kFailed, next->updates[1]->transactionState);
    EXPECT_NE(boughtId, next->updates[1]->transactionIdentifier);
    EXPECT_EQ(2u, Products().size());
}

TEST_F(StoreKitTest, RestoreReplaysNonConsumablesWithTheirOriginals)
{
    PaymentQueue::Default().AddPayment(Payment::WithProduct(MakeProduct("unlock", ProductKind::kNonConsumable)));
    ASSERT_TRUE(AnswerSheet(true));
    PaymentQueue::Default().AddPayment(Payment::WithProduct(MakeProduct("coins", ProductKind::kConsumable)));
    ASSERT_TRUE(AnswerSheet(true));
    for (const auto& open : PaymentQueue::Default().Transactions())
        PaymentQueue::Default().FinishTransaction(open);
    const auto originalId = m_Observer->updates[1]->transactionIdentifier;
    m_Observer->updates.clear();

    PaymentQueue::Default().RestoreCompletedTransactions();
    Pump();
    ASSERT_EQ(1u, m_Observer->updates.size());
    EXPECT_EQ(TransactionState::kRestored, m_Observer->updates[0]->transactionState);
    ASSERT_TRUE(m_Observer->updates[0]->originalTransaction);
    EXPECT_EQ(originalId, m_Observer->updates[0]->originalTransaction->transactionIdentifier);
    EXPECT_NE(originalId, m_Observer->updates[0]->transactionIdentifier);
    EXPECT_EQ(1, m_Observer->restoresFinished);

    FailNextRestore(Error {7, "offline", "offline"});
    PaymentQueue::Default().RestoreCompletedTransactions();
    Pump();
    EXPECT_EQ(std::vector<int> {7}, m_Observer->restoreErrors);
    EXPECT_EQ(1, m_Observer->restoresFinished);
}

TEST_F(StoreKitTest, PromotedPurchasesAskTheObserverOrWaitForOne)
{
    m_Observer->proceedPromoted = true;
    PromoteProduct("unlock");
    Pump();
    EXPECT_EQ(std::vector<std::string> {"unlock"}, m_Observer->promoted);
    ASSERT_TRUE(AnswerSheet(true));
    EXPECT_EQ(TransactionState::kPurchased, m_Observer->updates.back()->transactionState);

    // Promoted while the app starts: kept until an observer listens.
    ReloadStore();
    PromoteProduct("coins");
    auto next = std::make_shared<Recorder>();
    PaymentQueue::Default().AddTransactionObserver(next);
    Pump();
    EXPECT_EQ(std::vector<std::string> {"coins"}, next->promoted);
    EXPECT_TRUE(plat::ui::AlertView::Visible().empty());
}

TEST(StoreKitPrices, FormatsAsTheLocaleWritesCurrency)
{
    EXPECT_EQ("$0.99", FormatPrice("0.99", "en_US"));
    EXPECT_EQ("USD", CurrencyCode("en_US"));
    EXPECT_EQ("EUR", CurrencyCode("de_DE"));
    EXPECT_EQ("DE", CountryCode("de_DE"));
    EXPECT_EQ("", CountryCode("de"));
    EXPECT_NE(std::string::npos, FormatPrice("1234.5", "de_DE").find("1.234,50"));
}
}
