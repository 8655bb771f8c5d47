/*
 * Runs the simulator provider against a hand-made catalog and checks prices, headless answers and
 * alert answers. Each test starts from a fixture that has already initialised the provider with
 * three products; Buy and Restore drive it, and reports, restored and restoreFailed collect what
 * comes back. Answers to a queued purchase need lang::event::process to run, and alerts also need
 * the main run loop, which TapOnly pumps before it looks for a button.
 */
#include "mln/billing/SimulatorBillingProvider.h"

#include "Platform/Core/queues/RunLoop.h"
#include "Platform/UI/AlertView.h"
#include "Tessel/lang/EventProcessor.h"
#include "mln/billing/BillingTransaction.h"
#include "mln/billing/InternalProduct.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Exception.h"

#include <gtest/gtest.h>

#include <optional>

namespace mln::billing
{
namespace
{
struct SimulatedReport
{
    Billing::PurchaseInfo::PurchaseStatus status;
    std::string product;
    std::string purchaseId;
    std::map<std::string, std::string> receipt;
};

struct SimulatedReports : BillingProviderListener
{
    std::vector<SimulatedReport> received;
    void onProviderPurchaseDone(const BillingProvider::ProviderPurchase& purchase) override
    {
        received.push_back({purchase.status, purchase.product.getVirtualProductName(), purchase.purchaseId, purchase.receiptData});
    }
};

// The tests' transactions are built with a listener, but they go no further than the provider's
// report, so it does nothing.
struct UnusedVerification : BillingTransactionListener
{
    void verifyTransaction(std::shared_ptr<BillingTransaction>) override {}
};

// Store name and store id differ by one character, "sim.gems" against "sim-gems", so a mix-up of
// the two shows in the price test.
VirtualProduct simulated(const std::string& name, uint64_t micros, const std::string& currency)
{
    VirtualProduct product;
    product.name = name;
    product.storeProductNames[Billing::SIMULATOR] = "sim." + name;
    product.storeProductIds[Billing::SIMULATOR] = "sim-" + name;
    product.referencePrice.priceAmountMicros = micros;
    product.referencePrice.currencyCode = currency;
    return product;
}

// The simulator provider started on a catalog the test gives; its dialogs are the shell's alerts.
class SimulatorBillingProviderTests : public ::testing::Test
{
protected:
    std::shared_ptr<core::AsyncServiceBase> service = std::make_shared<core::AsyncServiceBase>("Billing");
    std::shared_ptr<SimulatorBillingProvider> provider;
    std::shared_ptr<SimulatedReports> reports = std::make_shared<SimulatedReports>();
    UnusedVerification listener;
    std::vector<BillingProvider::Status> started;
    // An empty optional means no answer yet, which keeps it apart from a restore that succeeded
    // with no ids.
    std::optional<std::vector<std::string>> restored;
    bool restoreFailed = false;

    void SetUp() override
    {
        plat::RunLoop::Main().Reset();
        plat::ui::AlertView::DismissAll();
        // Has to be a shared_ptr: the provider hands weak_from_this to the alerts.
        provider = std::make_shared<SimulatorBillingProvider>(std::make_shared<CatalogService>(nullptr, *service));
        provider->setBillingProviderListener(reports);
        provider->initialize(service, nullptr, [this](BillingProvider::Status status, const std::string&) { started.push_back(status); });
        // Without a session the catalog fails first; the test then hands the catalog over itself.
        lang::event::process(0.0f);
        lang::event::process(0.0f);
        // Drops the status of the failed first load, so that started holds just what catalogLoaded
        // brings.
        started.clear();
        provider->catalogLoaded({simulated("free", 0, "USD"), simulated("gems", 990000, "USD"), simulated("unlock", 1000000, "EUR")});
        lang::event::process(0.0f);
    }

    void TearDown() override
    {
        // Released before the alerts are dismissed, so a late dismissal finds no provider behind
        // the forwarder.
        provider.reset();
        service->onShutdown();
        plat::ui::AlertView::DismissAll();
        lang::event::process(0.0f);
        plat::RunLoop::Main().Reset();
    }

    // Buys a product of the provider's list, or one of that name it does not sell.
    void Buy(const std::string& name)
    {
        for (const Billing::Product& product : provider->getProducts())
            if (product.getVirtualProductName() == name)
                return provider->startPurchase(std::make_shared<BillingTransaction>(listener, Billing::SIMULATOR, product));
        // No listed product matched: a product with just a name is enough, as startPurchase
        // compares nothing else.
        VirtualProduct unsold;
        unsold.name = name;
        provider->startPurchase(std::make_shared<BillingTransaction>(listener, Billing::SIMULATOR, InternalProduct(unsold, {})));
    }

    void Restore()
    {
        provider->restore([this](const std::vector<std::string>& ids) { restored = ids; }, [this] { restoreFailed = true; });
        lang::event::process(0.0f);
    }

    bool TapOnly(const std::string& button)
    {
        // Lets queued alert work finish before the visible alerts are read.
        plat::RunLoop::Main().RunUntilIdle();
        const auto shown = plat::ui::AlertView::Visible();
        // More than one alert, or one with another title, fails the tap instead of picking one.
        if (shown.size() != 1 || shown[0]->Title() != "Payment Simulator")
            return false;
        for (size_t i = 0; i < shown[0]->Buttons().size(); ++i)
            if (shown[0]->Buttons()[i] == button)
                return shown[0]->TapButton(static_cast<int>(i));
        return false;
    }
};

TEST_F(SimulatorBillingProviderTests, ProductsArePricedFromTheCatalogsReferencePrices)
{
    EXPECT_EQ((std::vector<BillingProvider::Status> {BillingProvider::STATUS_SUCCESS}), started);
    // Micros and text side by side: 990000 * 0.000001 prints as 0.99, and 1000000 as 1 with no
    // decimals.
    const struct Case
    {
        const char* localized;
        uint64_t micros;
        const char* currency;
    } cases[] = {{"0 USD", 0, "USD"}, {"0.99 USD", 990000, "USD"}, {"1 EUR", 1000000, "EUR"}};
    ASSERT_EQ(3u, provider->getProducts().size());
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(cases[i].localized, provider->getProducts()[i].getPrice().localizedPrice);
        EXPECT_EQ(cases[i].micros, provider->getProducts()[i].getPrice().priceAmountMicros);
        EXPECT_EQ(cases[i].currency, provider->getProducts()[i].getPrice().currencyCode);
    }
    EXPECT_EQ("sim.gems", provider->getProducts()[1].getStoreProductName());
    EXPECT_EQ("sim-gems", provider->getProducts()[1].getStoreProductId());
}

TEST_F(SimulatorBillingProviderTests, HeadlessAnswersComeAtOnceAsTheApproveFlagSays)
{
    EXPECT_FALSE(provider->purchasesRestoredAutomatically());
    provider->setHeadlessMode(false);
    EXPECT_TRUE(provider->purchasesRestoredAutomatically());
    Buy("gems");
    // Even headless, startPurchase just queues the question.
    EXPECT_TRUE(reports->received.empty());
    // The approve flag is read when the queued event runs, so the refused purchase has to be
    // processed before the flag changes to true.
    lang::event::process(0.0f);
    Restore();
    provider->setHeadlessMode(true);
    Buy("unlock");
    lang::event::process(0.0f);
    Restore();
    ASSERT_EQ(2u, reports->received.size());
    EXPECT_EQ(Billing::PurchaseInfo::CANCELED, reports->received[0].status);
    EXPECT_EQ(Billing::PurchaseInfo::SUCCEEDED, reports->received[1].status);
    EXPECT_EQ("unlock", reports->received[1].product);
    EXPECT_EQ("", reports->received[1].purchaseId);
    EXPECT_EQ((std::map<std::string, std::string> {{"productId", "sim.unlock"}}), reports->received[1].receipt);
    EXPECT_TRUE(restoreFailed);
    EXPECT_EQ(std::vector<std::string>(), restored);
    EXPECT_TRUE(plat::ui::AlertView::Visible().empty());

    // A product it does not sell fails at once.
    Buy("coins");
    ASSERT_EQ(3u, reports->received.size());
    EXPECT_EQ(Billing::PurchaseInfo::FAILED, reports->received[2].status);
    // The simulator does not override this call, so the base class's refusal is what is checked.
    EXPECT_THROW(provider->completePromotedPurchase("p1", true), Exception);
}

TEST_F(SimulatorBillingProviderTests, TheDialogsAnswerForTheLastPurchaseStarted)
{
    // Two purchases before any event pass: the second replaces the pending product, so "gems" is
    // never reported.
    Buy("gems");
    Buy("unlock");
    lang::event::process(0.0f);
    // Both dialogs ask through the one purchase alert; its answer is for the product started last.
    ASSERT_TRUE(TapOnly("Ok"));
    ASSERT_EQ(1u, reports->received.size());
    EXPECT_EQ("unlock", reports->received[0].product);
    EXPECT_EQ(Billing::PurchaseInfo::SUCCEEDED, reports->received[0].status);
    // TapOnly insists on a single visible alert, so whatever is left goes before the restore asks.
    plat::ui::AlertView::DismissAll();

    Restore();
    ASSERT_TRUE(TapOnly("Cancel"));
    lang::event::process(0.0f);
    EXPECT_TRUE(restoreFailed);
    // restoreFailed stays true from the refusal above; the approved restore is told by restored.
    Restore();
    ASSERT_TRUE(TapOnly("Ok"));
    lang::event::process(0.0f);
    EXPECT_EQ(std::vector<std::string>(), restored);
}
}
}
