#pragma once

#include "mln/billing/PaymentCatalogService.h"

#include <memory>

namespace mln
{
class IdentitySessionBase;
namespace core
{
class AsyncServiceBase;
}

// The app-store catalog of the backend: products per provider, and the store's localized data
// sent back when the backend asks for it.
class ApCatalog : public CatalogService
{
public:
    class Impl;
    // Throws mln::Exception "Catalog: Identity is null." without a session.
    ApCatalog(std::shared_ptr<IdentitySessionBase> session, const std::string& bundleId, core::AsyncServiceBase& service);
    ~ApCatalog() override;
    ApCatalog(const ApCatalog&) = delete;
    ApCatalog& operator=(const ApCatalog&) = delete;

    void fetch(const std::string& provider, const std::function<void(const std::vector<Payment::Product>&)>& onSuccess,
        const std::function<void(const std::string&)>& onError) override;
    const std::vector<Payment::Product>& getProducts() const override;
    void updateCatalog(const std::string& provider, const std::vector<Payment::Product>& products,
        const std::vector<std::string>& notFoundIds) override;
    bool isUpdateRequested() const override;

private:
    Impl* m_impl;
};

} // namespace mln
