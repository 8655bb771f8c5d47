#include "mln/billing/ApCatalog.h"

#include "Tessel/lang/Optional.h"
#include "Tessel/net/HttpTypes.h"
#include "Tessel/util/JSON.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Exception.h"
#include "mln/core/Logging.h"
#include "mln/core/WebRequest.h"

namespace mln
{
namespace
{
const char* const apCatalogTag = "Payment/ApCatalog";
}

class ApCatalog::Impl
{
public:
    Impl(std::shared_ptr<IdentitySessionBase> session, const std::string& bundleId, core::AsyncServiceBase& service)
        : m_session(std::move(session)), m_bundleId(bundleId), m_service(&service)
    {
    }

    void fetch(const std::string& provider, const std::function<void(const std::vector<Payment::Product>&)>& onSuccess,
        const std::function<void(const std::string&)>& onError);
    void updateCatalog(const std::string& provider, const std::vector<Payment::Product>& products,
        const std::vector<std::string>& notFoundIds);
    void parseResponse(const std::string& body);
    static std::vector<Payment::Product> parseCatalog(util::JSON& document);

    std::shared_ptr<IdentitySessionBase> m_session;
    std::string m_bundleId;
    std::vector<Payment::Product> m_products;
    bool m_updateRequested = false;
    core::AsyncServiceBase* m_service;
};

void ApCatalog::Impl::fetch(const std::string& provider,
    const std::function<void(const std::vector<Payment::Product>&)>& onSuccess,
    const std::function<void(const std::string&)>& onError)
{
    QuarnRequest request(m_session, "apcatalog", "1", "providers/" + provider + "/products");
    if (!m_bundleId.empty())
        request.addQueryParam({"bundleId", m_bundleId});
    logInternalTag(4, apCatalogTag, "catalog request");
    Impl* impl = this;
    m_service->httpGet(
        m_session, request,
        [impl, onSuccess, onError](net::HttpResponse response) {
            logInternalTag(4, apCatalogTag, "catalog request CompletionCallback");
            impl->m_service->postEvent([impl, response, onSuccess, onError] {
                try
                {
                    impl->parseResponse(response.body);
                    if (onSuccess)
                        impl->m_service->postEvent([impl, onSuccess] { onSuccess(impl->m_products); });
                }
                catch (const std::exception& e)
                {
                    if (onError)
                    {
                        const std::string text = std::string("Failed to fetch catalog: ") + e.what();
                        impl->m_service->postEvent([onError, text] { onError(text); });
                    }
                }
            });
        },
        [impl, onError](net::HttpError error) {
            logInternalTag(4, apCatalogTag, "catalog request FailureCallback");
            if (onError)
            {
                const std::string text = "Failed to fetch catalog: " + error.message;
                impl->m_service->postEvent([onError, text] { onError(text); });
            }
        });
}

void ApCatalog::Impl::parseResponse(const std::string& body)
{
    util::JSON document = util::toJSON(body);
    if (document.getType() == util::JSON::TYPE_OBJECT)
    {
        auto update = document.tryGetJSON("sendUpdate");
        if (update && update->getType() == util::JSON::TYPE_BOOL)
            m_updateRequested = update->asBool();
    }
    m_products = parseCatalog(document);
}

std::vector<Payment::Product> ApCatalog::Impl::parseCatalog(util::JSON& document)
{
    const util::JSON* list = &document;
    auto found = document.getType() == util::JSON::TYPE_OBJECT ? document.tryGetJSON("products") : lang::optional<const util::JSON&>();
    if (found && found->getType() == util::JSON::TYPE_ARRAY)
        list = &*found;
    else
        document.checkType(util::JSON::TYPE_ARRAY);
    std::vector<Payment::Product> products;
    for (const util::JSON& element : list->asArray())
        products.emplace_back(element.toString(false));
    return products;
}

void ApCatalog::Impl::updateCatalog(const std::string& provider, const std::vector<Payment::Product>& products,
    const std::vector<std::string>& notFoundIds)
{
    if (products.empty())
        return;
    const Payment::Product& first = products.front();
    const bool currencyMode = !first.getCurrencyCode().empty() && !first.getUnformattedPrice().empty();
    const bool countryMode = !currencyMode && !first.getCountryCode().empty() && !first.getPrice().empty();
    if (!currencyMode && !countryMode)
        return;
    if (!m_updateRequested)
        return;
    try
    {
        QuarnRequest request(m_session, "apcatalog", "1", "providers/" + provider + "/products");
        util::JSON body(util::JSON::TYPE_OBJECT);
        if (!m_bundleId.empty())
            body["bundleId"] = m_bundleId;
        if (currencyMode)
            body["currencyCode"] = first.getCurrencyCode();
        else
            body["countryCode"] = first.getCountryCode();
        util::JSON list(util::JSON::TYPE_ARRAY);
        for (const Payment::Product& product : products)
        {
            util::JSON entry(util::JSON::TYPE_OBJECT);
            entry["storeProductId"] = product.getProviderId();
            entry["storeProductName"] = product.getName();
            entry["storeProductDescription"] = product.getDescription();
            entry["consumable"] = product.getProductType() == Payment::Product::CONSUMABLE;
            entry["storeProductPrice"] = currencyMode ? product.getUnformattedPrice() : product.getPrice();
            list.asArray().push_back(entry);
        }
        body["products"] = list;
        util::JSON missing(util::JSON::TYPE_ARRAY);
        for (const std::string& id : notFoundIds)
            missing.asArray().push_back(util::JSON(id));
        body["notFoundStoreProductIds"] = missing;
        request.setJsonBody(body);
        m_service->httpPost(
            m_session, request, [](net::HttpResponse) { logInternalTag(4, apCatalogTag, "update request CompletionCallback"); },
            [](net::HttpError) { logInternalTag(4, apCatalogTag, "update request FailureCallback"); });
    }
    catch (const std::exception& e)
    {
        logInternalTag(4, apCatalogTag, "Failed to send cataog update to server: %s", e.what());
    }
}

ApCatalog::ApCatalog(std::shared_ptr<IdentitySessionBase> session, const std::string& bundleId,
    core::AsyncServiceBase& service)
    : m_impl(nullptr)
{
    if (!session)
        throw Exception("Catalog: Identity is null.");
    m_impl = new Impl(std::move(session), bundleId, service);
}

ApCatalog::~ApCatalog()
{
    delete m_impl;
}

void ApCatalog::fetch(const std::string& provider,
    const std::function<void(const std::vector<Payment::Product>&)>& onSuccess,
    const std::function<void(const std::string&)>& onError)
{
    m_impl->fetch(provider, onSuccess, onError);
}

const std::vector<Payment::Product>& ApCatalog::getProducts() const
{
    return m_impl->m_products;
}

void ApCatalog::updateCatalog(const std::string& provider, const std::vector<Payment::Product>& products,
    const std::vector<std::string>& notFoundIds)
{
    m_impl->updateCatalog(provider, products, notFoundIds);
}

bool ApCatalog::isUpdateRequested() const
{
    return m_impl->m_updateRequested;
}

} // namespace mln
