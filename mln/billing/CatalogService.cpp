#include "mln/billing/CatalogService.h"

#include "Tessel/net/HttpTypes.h"
#include "Tessel/util/JSON.h"
#include "mln/billing/BillingUtils.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Logging.h"
#include "mln/core/WebRequest.h"

#include <sstream>
#include <stdexcept>

namespace mln::billing
{
namespace
{
const char* const kCatalogTag = "Billing/CatalogService";

void readStoreProduct(VirtualProduct& product, const util::JSON& store, Billing::Provider provider, bool readPrice)
{
    for (const auto& [key, value] : store.asObject())
    {
        if (key == "name")
        {
            value.checkType(util::JSON::TYPE_STRING);
            product.storeProductNames[provider] = value.asString();
        }
        else if (key == "id")
        {
            value.checkType(util::JSON::TYPE_STRING);
            product.storeProductIds[provider] = value.asString();
        }
        else if (key == "storeProduct" && readPrice && value.getType() == util::JSON::TYPE_OBJECT)
        {
            if (const util::JSON* price = utils::member(value, "defaultPrice", util::JSON::TYPE_OBJECT))
                product.referencePrice = utils::jsonToPrice(*price);
        }
    }
}

unsigned int parseAmount(const std::string& text)
{
    const unsigned long amount = std::stoul(text, nullptr, 10);
    if (amount > 0xffffffffUL)
        throw std::out_of_range("item amount out of range: " + text);
    return static_cast<unsigned int>(amount);
}
}

VirtualProduct::VirtualProduct(const util::JSON& json)
{
    if (const util::JSON* text = utils::member(json, "name", util::JSON::TYPE_STRING))
        name = text->asString();
    if (const util::JSON* text = utils::member(json, "id", util::JSON::TYPE_STRING))
        id = text->asString();
    const util::JSON* typeText = utils::member(json, "type", util::JSON::TYPE_STRING);
    const std::string typeName = typeText ? typeText->asString() : "empty";
    if (typeName == "CONSUMABLE")
        type = Billing::CONSUMABLE;
    else if (typeName == "NON_CONSUMABLE")
        type = Billing::NON_CONSUMABLE;
    else if (typeName == "SUBSCRIPTION")
        type = Billing::SUBSCRIPTION;
    else
        logInternalTag(2, "Billing/VirtualProduct", "Unknown type of %s product: %s", name.c_str(), typeName.c_str());
    if (const util::JSON* list = utils::member(json, "properties", util::JSON::TYPE_ARRAY))
    {
        for (const util::JSON& property : list->asArray())
        {
            const std::string& kind = property.getString("type");
            if (kind == "CUSTOM")
                properties.emplace(property.getString("name"), property.getString("value"));
            else if (kind == "ITEM")
            {
                const std::string& itemName = property.getString("name");
                items.emplace(itemName, parseAmount(property.getString("value")));
            }
            else
                logInternalTag(2, "Billing/VirtualProduct", "Product uses unknown type of properties: %s", kind.c_str());
        }
    }
    if (const util::JSON* store = utils::member(json, "simulatorStoreProduct", util::JSON::TYPE_OBJECT))
        readStoreProduct(*this, *store, Billing::SIMULATOR, true);
    if (const util::JSON* store = utils::member(json, "itunesStoreProduct", util::JSON::TYPE_OBJECT))
        readStoreProduct(*this, *store, Billing::ITUNES, false);
    if (const util::JSON* store = utils::member(json, "googlePlayStoreProduct", util::JSON::TYPE_OBJECT))
        readStoreProduct(*this, *store, Billing::GOOGLE_PLAY, false);
}

std::string VirtualProduct::storeProductName(Billing::Provider store) const
{
    auto it = storeProductNames.find(store);
    return it == storeProductNames.end() ? std::string() : it->second;
}

std::string VirtualProduct::storeProductId(Billing::Provider store) const
{
    auto it = storeProductIds.find(store);
    return it == storeProductIds.end() ? std::string() : it->second;
}

std::string VirtualProduct::toString() const
{
    std::ostringstream text;
    text << "[VirtualProduct]: name: " << name << "; type: " << utils::productTypeToString(type) << "; ";
    text << "reference price (in micro units): " << referencePrice.priceAmountMicros << " " << referencePrice.currencyCode << "; ";
    for (const auto& [store, storeName] : storeProductNames)
        text << utils::storeToString(store) << " store id: " << storeName << "; ";
    if (!items.empty())
    {
        text << " Item properties: {";
        for (const auto& [itemName, amount] : items)
            text << itemName << ": " << amount << "; ";
        text << "}";
    }
    if (!properties.empty())
    {
        text << " Custom properties: {";
        for (const auto& [key, value] : properties)
            text << key << ": " << value << "; ";
        text << "}";
    }
    return text.str();
}

std::vector<VirtualProduct> parseCatalog(util::JSON& json)
{
    util::JSON& list = json.get("virtualProducts");
    list.checkType(util::JSON::TYPE_ARRAY);
    std::vector<VirtualProduct> products;
    for (const util::JSON& element : list.asArray())
    {
        VirtualProduct product(element);
        logInternalTag(4, kCatalogTag, "Add %s", product.toString().c_str());
        products.push_back(product);
    }
    return products;
}

CatalogService::CatalogService(std::shared_ptr<IdentitySessionBase> session, core::AsyncServiceBase& service)
    : m_session(std::move(session)), m_service(&service)
{
}

void CatalogService::parseResponse(const std::string& body)
{
    util::JSON json = util::toJSON(body);
    m_products = parseCatalog(json);
}

void CatalogService::fetch(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    if (!m_session)
    {
        if (onError)
        {
            logInternalTag(4, kCatalogTag, "Session is not available");
            m_service->postEvent([onError] { onError(Billing::ERROR_SERVICE, "Session is not available"); });
        }
        return;
    }
    QuarnRequest request(m_session, "catalog2", "1", "player/catalog");
    m_service->httpGet(
        m_session, request,
        [this, onSuccess, onError](net::HttpResponse response) {
            std::string failure;
            try
            {
                if (response.status != 200)
                {
                    logInternalTag(4, kCatalogTag, "HTTP error: (%d)", response.status);
                    failure = "HTTP error: " + response.body;
                }
                else
                {
                    parseResponse(response.body);
                    if (onSuccess)
                        m_service->postEvent([this, onSuccess] { onSuccess(m_products); });
                    return;
                }
            }
            catch (const std::exception& e)
            {
                failure = e.what();
            }
            logInternalTag(4, kCatalogTag, "Failed to parce catalog: %s", failure.c_str());
            if (onError)
                m_service->postEvent([onError, failure] { onError(Billing::ERROR_SERVICE, failure); });
        },
        [this, onError](net::HttpError error) {
            logInternalTag(4, kCatalogTag, "Failed to fetch catalog: %s", error.message.c_str());
            if (onError)
            {
                const std::string message = "Failed to fetch catalog: " + error.message;
                m_service->postEvent([onError, message] { onError(Billing::ERROR_NETWORK, message); });
            }
        });
}
}
