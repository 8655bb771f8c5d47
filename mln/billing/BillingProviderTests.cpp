#include "mln/billing/BillingProvider.h"

#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/RecordingLogListener.h"
#include "mln/billing/InternalProduct.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Exception.h"

#include <gtest/gtest.h>

#include <optional>

namespace mln::billing
{
namespace
{
// A provider that only does what the base leaves to it: it counts the catalog it is started with.
class NamedProvider : public BillingProvider
{
public:
    NamedProvider(const std::string& name, std::shared_ptr<CatalogService> catalog = nullptr)
        : BillingProvider(std::move(catalog)), name(name) {}
    std::string getName() const override { return name; }
    Billing::Provider getProviderType() override { return getProvider(); }
    void startPurchase(std::shared_ptr<BillingTransaction>) override {}
    void finishPurchase(std::shared_ptr<BillingTransaction>) override {}
    void initializeProvider() override { started.push_back(virtualProducts().size()); }
    size_t catalogSize() const { return virtualProducts().size(); }

    std::string name;
    std::vector<size_t> started;
};

VirtualProduct sold(const std::string& name, std::map<Billing::Provider, std::string> storeNames)
{
    VirtualProduct product;
    product.name = name;
    product.storeProductNames = std::move(storeNames);
    return product;
}

bool hasLine(lang::testing::RecordingLogListener& log, const std::string& text)
{
    for (const std::string& line : log.messages())
        if (line == text)
            return true;
    return false;
}

TEST(BillingProviderBase, TheStoreKindFollowsTheNameAndSellsOnlyWhatHasANameInThatStore)
{
    const std::vector<VirtualProduct> catalog {sold("gems", {{Billing::ITUNES, "com.gems"}}), sold("vip", {{Billing::GOOGLE_PLAY, "vip"}}),
        sold("unlock", {{Billing::ITUNES, "com.unlock"}, {Billing::SIMULATOR, "sim.unlock"}}), sold("coins", {{Billing::ITUNES, ""}})};
    const struct Case
    {
        const char* name;
        Billing::Provider kind;
        size_t sold;
    } cases[] = {
        {"iOSStore", Billing::ITUNES, 2},
        {"GooglePlay", Billing::GOOGLE_PLAY, 1},
        {"Simulator", Billing::SIMULATOR, 1},
        {"iosstore", Billing::SIMULATOR, 1},
    };
    for (const Case& c : cases)
    {
        NamedProvider provider(c.name);
        EXPECT_EQ(c.kind, provider.getProvider()) << c.name;
        provider.catalogLoaded(catalog);
        EXPECT_EQ((std::vector<size_t> {c.sold}), provider.started) << c.name;
    }
    NamedProvider none("Simulator");
    none.catalogLoaded({sold("gems", {{Billing::ITUNES, "com.gems"}})});
    EXPECT_EQ((std::vector<size_t> {0}), none.started);
}

TEST(BillingProviderBase, StartUpResultsReachOnlyALivingServiceAndOnlyASetCallback)
{
    lang::testing::RecordingLogListener log;
    auto service = std::make_shared<core::AsyncServiceBase>("Billing");
    auto catalog = std::make_shared<CatalogService>(nullptr, *service);
    NamedProvider provider("iOSStore", catalog);

    // Without a callback: logged, and the catalog stays.
    provider.catalogLoaded({sold("gems", {{Billing::ITUNES, "com.gems"}})});
    provider.initializationDone(BillingProvider::STATUS_SUCCESS, "");
    EXPECT_TRUE(hasLine(log, "iOSStore callback not set"));
    EXPECT_EQ(1u, provider.catalogSize());

    // A catalog that cannot load ends the start-up with its message.
    std::vector<std::pair<BillingProvider::Status, std::string>> results;
    provider.initialize(service, nullptr, [&](BillingProvider::Status status, const std::string& message) { results.emplace_back(status, message); });
    lang::event::process(0.0f);
    lang::event::process(0.0f);
    EXPECT_EQ((std::vector<std::pair<BillingProvider::Status, std::string>> {{BillingProvider::STATUS_CATALOG_ERROR, "Session is not available"}}),
        results);
    EXPECT_EQ(0u, provider.catalogSize());

    // Once the service is gone nothing is reported, but the catalog is let go all the same.
    provider.catalogLoaded({sold("gems", {{Billing::ITUNES, "com.gems"}})});
    service.reset();
    provider.initializationDone(BillingProvider::STATUS_SUCCESS, "");
    lang::event::process(0.0f);
    EXPECT_EQ(1u, results.size());
    EXPECT_EQ(0u, provider.catalogSize());
}

// What the store reported, as the listener saw it during the call.
struct Heard : BillingProviderListener
{
    struct Entry
    {
        Billing::PurchaseInfo::PurchaseStatus status;
        std::string product;
        std::string purchaseId;
        std::map<std::string, std::string> receiptData;
    };
    std::vector<Entry> entries;
    void onProviderPurchaseDone(const BillingProvider::ProviderPurchase& purchase) override
    {
        entries.push_back({purchase.status, purchase.product.getVirtualProductName(), purchase.purchaseId, purchase.receiptData});
    }
};

TEST(BillingProviderBase, StoreReportsReachTheListenerAtOnceAndAreLostWithoutOne)
{
    lang::testing::RecordingLogListener log;
    NamedProvider provider("Simulator");
    auto heard = std::make_shared<Heard>();
    provider.setBillingProviderListener(heard);
    VirtualProduct gems;
    gems.name = "gems";
    const InternalProduct product(gems, {});
    provider.purchaseDone(product, Billing::PurchaseInfo::SUCCEEDED, "p1", {{"receipt", "UkVD"}});
    provider.purchaseFailed(product, Billing::PurchaseInfo::CANCELED);
    ASSERT_EQ(2u, heard->entries.size());
    EXPECT_EQ(Billing::PurchaseInfo::SUCCEEDED, heard->entries[0].status);
    EXPECT_EQ("gems", heard->entries[0].product);
    EXPECT_EQ("p1", heard->entries[0].purchaseId);
    EXPECT_EQ((std::map<std::string, std::string> {{"receipt", "UkVD"}}), heard->entries[0].receiptData);
    EXPECT_EQ(Billing::PurchaseInfo::CANCELED, heard->entries[1].status);
    EXPECT_EQ("", heard->entries[1].purchaseId);
    EXPECT_TRUE(heard->entries[1].receiptData.empty());

    // The provider holds its listener weakly: once it is gone the report is only logged.
    heard.reset();
    provider.purchaseDone(product, Billing::PurchaseInfo::SUCCEEDED, "p2", {});
    EXPECT_TRUE(hasLine(log, "Simulator purchase listener not set"));
}

TEST(BillingProviderBase, TheOptionalOperationsOfTheBaseRefuseWithTheProvidersName)
{
    NamedProvider provider("Simulator");
    const auto refusal = [](const std::function<void()>& call) -> std::string {
        try
        {
            call();
        }
        catch (const Exception& e)
        {
            return e.what();
        }
        return "";
    };
    bool restored = false;
    EXPECT_EQ("Restore not supported for Simulator", refusal([&] { provider.restore([&](const std::vector<std::string>&) { restored = true; }, [] {}); }));
    EXPECT_EQ("Restore not supported for Simulator", refusal([&] { provider.purchasesRestoredAutomatically(); }));
    EXPECT_EQ("completePromotedPurchase not supported for Simulator", refusal([&] { provider.completePromotedPurchase("p1", true); }));
    EXPECT_TRUE(provider.isEnabled());
    EXPECT_FALSE(provider.usesDeveloperPayload());

    // The refused restore kept its callbacks: a later result of the store still reaches them.
    auto service = std::make_shared<core::AsyncServiceBase>("Billing");
    auto catalog = std::make_shared<CatalogService>(nullptr, *service);
    NamedProvider started("Simulator", catalog);
    started.initialize(service, nullptr, {});
    EXPECT_EQ("Restore not supported for Simulator", refusal([&] { started.restore([&](const std::vector<std::string>&) { restored = true; }, [] {}); }));
    started.restoreDone({});
    lang::event::process(0.0f);
    EXPECT_TRUE(restored);
}
}
}
