#pragma once

// The payment catalog interface (mln::CatalogService), apart from the billing service's own
// virtual product catalog (mln::billing::CatalogService).

#include "mln/payment/Payment.h"

#include <functional>
#include <string>
#include <vector>

namespace mln
{

// The payment catalog: what a payment provider sells, read under the provider's name.
class CatalogService
{
public:
    virtual ~CatalogService() = default;
    // Exactly one of the two runs later, posted on the update thread.
    virtual void fetch(const std::string& provider, const std::function<void(const std::vector<Payment::Product>&)>& onSuccess,
        const std::function<void(const std::string&)>& onError) = 0;
    virtual const std::vector<Payment::Product>& getProducts() const = 0;
    // Sends the store's data for the products back when the backend asked for it.
    virtual void updateCatalog(const std::string& provider, const std::vector<Payment::Product>& products,
        const std::vector<std::string>& notFoundIds) = 0;
    virtual bool isUpdateRequested() const = 0;
};

} // namespace mln
