#include "mln/billing/Catalog.h"

#include "Tessel/lang/Optional.h"
#include "Tessel/util/JSON.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Logging.h"

namespace mln
{

class Catalog::Impl
{
public:
    Impl(const std::string& text, core::AsyncServiceBase& service)
        : m_products(parseCatalog(text)), m_service(&service)
    {
    }
    static std::vector<Payment::Product> parseCatalog(const std::string& text);

    std::vector<Payment::Product> m_products;
    core::AsyncServiceBase* m_service;
};

std::vector<Payment::Product> Catalog::Impl::parseCatalog(const std::string& text)
{
    std::vector<Payment::Product> products;
    try
    {
        const util::JSON document = util::toJSON(text);
        const util::JSON* list = &document;
        auto found = document.getType() == util::JSON::TYPE_OBJECT ? document.tryGetJSON("products") : lang::optional<const util::JSON&>();
        if (found && found->getType() == util::JSON::TYPE_ARRAY)
            list = &*found;
        else
            document.checkType(util::JSON::TYPE_ARRAY);
        for (const util::JSON& element : list->asArray())
            products.emplace_back(element.toString(false));
    }
    catch (const util::JSON::ParseError& e)
    {
        logInternalTag(4, "Payment/Catalog", "Exception in %s : %s", "parseCatalog", e.what());
    }
    return products;
}

Catalog::Catalog(const std::string& catalogJson, core::AsyncServiceBase& service)
    : m_impl(new Impl(catalogJson, service))
{
}

Catalog::~Catalog()
{
    delete m_impl;
}

void Catalog::fetch(const std::string&, const std::function<void(const std::vector<Payment::Product>&)>& onSuccess,
    const std::function<void(const std::string&)>&)
{
    if (!onSuccess)
        return;
    Impl* impl = m_impl;
    m_impl->m_service->postEvent([impl, onSuccess] { onSuccess(impl->m_products); });
}

const std::vector<Payment::Product>& Catalog::getProducts() const
{
    return m_impl->m_products;
}

void Catalog::updateCatalog(const std::string&, const std::vector<Payment::Product>&, const std::vector<std::string>&)
{
}

bool Catalog::isUpdateRequested() const
{
    return false;
}

} // namespace mln
