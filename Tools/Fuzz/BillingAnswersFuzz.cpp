// The billing service's readers of the backend's answers: the virtual product catalog, the
// wallet, a consumption's answer and a validation's verdict, over any bytes.
#include "Tessel/util/JSON.h"
#include "mln/billing/BillingTransaction.h"
#include "mln/billing/CatalogService.h"
#include "mln/billing/InternalProduct.h"
#include "mln/billing/WalletService.h"
#include "mln/core/AsyncServiceBase.h"

#include <cstdint>
#include <string>

namespace
{
// Feeds each input to the catalog service as raw text, then to the wallet service as one JSON tree
// that its readers share. A std::exception counts as a refusal and is swallowed, so a bad input
// simply ends the block that was reading it.
struct NoListener : mln::billing::BillingTransactionListener
{
    void verifyTransaction(std::shared_ptr<mln::billing::BillingTransaction>) override {}
};
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The service and the wallet are made on the first input and kept for the whole run, so the
    // wallet meets later inputs in whatever state earlier ones left it. The catalog below is new
    // each time.
    static mln::core::AsyncServiceBase* service = new mln::core::AsyncServiceBase("Billing");
    static mln::billing::WalletService* wallet = new mln::billing::WalletService(nullptr, *service, false);
    const std::string body(reinterpret_cast<const char*>(data), size);
    mln::billing::CatalogService catalog(nullptr, *service);
    try
    {
        catalog.parseResponse(body);
        for (const auto& product : catalog.products())
            (void)product.toString();
    }
    catch (const std::exception&)
    {
    }
    // A block of its own, so a body the catalog refuses still reaches the wallet. If toJSON
    // throws, nothing below runs, since every step needs the tree.
    try
    {
        const util::JSON json = util::toJSON(body);
        wallet->parseWallet(json);
        for (const auto& consumable : wallet->getConsumables())
            (void)consumable.toString();
        for (const auto& subscription : wallet->getSubscriptions())
            (void)subscription.isActive();
        // Caught here so that a refused consumption answer does not skip the validation below.
        try
        {
            wallet->parseConsumeResponse(json);
        }
        catch (const std::exception&)
        {
        }
        // Declared before the transaction, so it is destroyed after this function's hold on the
        // transaction ends.
        NoListener listener;
        const mln::billing::InternalProduct product(mln::billing::VirtualProduct(), {});
        auto transaction = std::make_shared<mln::billing::BillingTransaction>(listener, mln::Billing::ITUNES, product);
        wallet->validationFinished(200, json, transaction, [](std::shared_ptr<mln::billing::BillingTransaction>, mln::billing::WalletService::TransactionStatus) {});
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
