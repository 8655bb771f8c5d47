#pragma once

#include "mln/core/ErasedCall.h"
#include "mln/billing/Billing.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace util
{
class JSON;
}

namespace mln
{
namespace core
{
class AsyncServiceBase;
}

namespace billing
{
// One entry of the backend's virtual product catalog.
class VirtualProduct
{
public:
    VirtualProduct() = default;
    // Reads a product object of the catalog; throws for a malformed property or store product.
    explicit VirtualProduct(const util::JSON& json);
    VirtualProduct(const VirtualProduct&) = default;
    VirtualProduct& operator=(const VirtualProduct&) = default;
    virtual ~VirtualProduct() = default;

    std::string storeProductName(Billing::Provider store) const;
    std::string storeProductId(Billing::Provider store) const;
    std::string toString() const;

    std::string name;
    Billing::ProductType type = Billing::CONSUMABLE;
    Billing::Price referencePrice;
    std::string id;
    std::map<Billing::Provider, std::string> storeProductNames;
    std::map<Billing::Provider, std::string> storeProductIds;
    std::map<std::string, unsigned int> items;
    std::map<std::string, std::string> properties;
};

// Reads {"virtualProducts": [...]}; throws for a malformed document.
std::vector<VirtualProduct> parseCatalog(util::JSON& json);

// The billing service's virtual product catalog ("catalog2" "player/catalog").
class CatalogService
{
public:
    using SuccessCallback = core::ErasedCall<const std::vector<VirtualProduct>&>;
    using ErrorCallback = core::ErasedCall<Billing::ErrorCode, const std::string&>;

    CatalogService(std::shared_ptr<IdentitySessionBase> session, core::AsyncServiceBase& service);
    virtual ~CatalogService() = default;

    // Exactly one callback runs later on the main thread, unless it is empty.
    void fetch(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    // Replaces the products; throws for a malformed body, which then changes nothing.
    void parseResponse(const std::string& body);
    const std::vector<VirtualProduct>& products() const { return m_products; }

private:
    std::shared_ptr<IdentitySessionBase> m_session;
    core::AsyncServiceBase* m_service;
    std::vector<VirtualProduct> m_products;
};
}
}
