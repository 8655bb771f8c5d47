#pragma once

#include "mln/billing/PaymentCatalogService.h"

namespace mln
{
namespace core
{
class AsyncServiceBase;
}

// The local payment catalog, read once from the text the app hands over.
class Catalog : public CatalogService
{
public:
    class Impl;
    // Throws util::JSON::BadType for a document that is neither an array nor holds "products".
    Catalog(const std::string& catalogJson, core::AsyncServiceBase& service);
    ~Catalog() override;
    Catalog(const Catalog&) = delete;
    Catalog& operator=(const Catalog&) = delete;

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
