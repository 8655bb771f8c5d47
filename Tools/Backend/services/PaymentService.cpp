// The payment broker and its voucher wallet, and the app-store catalog the payment client sells
// from.
//
// The catalog of a provider is the "paymentCatalog" document keyed by the provider's name:
// {"products": [product documents with "productId", "storeProductId", "consumable",
// "productToken", ...], "sendUpdate": bool}; without one the provider sells nothing. A purchase
// names its product by token; the receipt must name the product's store id. Each receipt is
// granted once: the same receipt again gets the same receipt and voucher back.
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Router.h"

namespace backend
{
namespace
{
json catalogOf(Exchange& ex, const std::string& provider)
{
    const auto document = ex.db.Get("paymentCatalog", provider);
    if (!document || !document->is_object() || !document->contains("products") || !(*document)["products"].is_array())
        return json {{"products", json::array()}};
    return *document;
}

Response catalog(Exchange& ex)
{
    if (ex.Player().empty())
        return Error(401, "unauthorized");
    json answer = catalogOf(ex, ex.Group(2));
    if (!answer.contains("sendUpdate"))
        answer["sendUpdate"] = false;
    return Answer(200, answer);
}

// The store's localized data for the catalog's products, kept for the tests.
Response catalogUpdate(Exchange& ex)
{
    if (ex.Player().empty())
        return Error(401, "unauthorized");
    const json& body = ex.Body();
    if (!body.is_object() || !body.contains("products") || !body["products"].is_array())
        return ex.Problem(400, "catalog update without products");
    ex.db.Append("paymentCatalogUpdates", json {{"provider", ex.Group(2)}, {"update", body}});
    return Answer(200, json::object());
}

json voucherAnswer(const json& voucher)
{
    return json {{"id", voucher.value("id", "")}, {"productId", voucher.value("productId", "")},
        {"consumable", voucher.value("consumable", true)}, {"subscription", voucher.value("subscription", false)},
        {"sourceType", voucher.value("sourceType", "purchase")}, {"sourceId", voucher.value("sourceId", "")}};
}

// The player's vouchers of one provider that are not consumed.
json vouchersOf(Exchange& ex, const std::string& playerId, const std::string& provider)
{
    json list = json::array();
    for (const auto& entry : ex.db.AllOf("vouchers", playerId))
    {
        if (entry.value.value("provider", "") == provider && !entry.value.value("consumed", false))
            list.push_back(voucherAnswer(entry.value));
    }
    return list;
}

Response brokerPurchase(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    const json& body = ex.Body();
    if (!body.is_object() || !body.contains("productToken") || !body["productToken"].is_string()
        || !body.contains("provider") || !body["provider"].is_string() || !body.contains("providerReceipt")
        || !body["providerReceipt"].is_object())
        return ex.Problem(400, "purchase without productToken, provider and providerReceipt");
    const std::string provider = body["provider"];
    const json& receipt = body["providerReceipt"];
    const auto failed = [](const std::string& reason) {
        return Answer(200, json {{"receipt", {{"status", "Failed"}}}, {"errorReason", reason}});
    };
    json product;
    const json catalogDocument = catalogOf(ex, provider);
    for (const json& candidate : catalogDocument["products"])
    {
        if (candidate.is_object() && candidate.value("productToken", "") == body["productToken"].get<std::string>()
            && !body["productToken"].get<std::string>().empty())
            product = candidate;
    }
    if (product.is_null())
        return failed("unknown product token");
    const std::string storeId = product.value("storeProductId", product.value("productId", ""));
    if (!receipt.contains("productId") || !receipt["productId"].is_string() || receipt["productId"] != storeId)
        return failed("the receipt is not for this product");
    const std::string transactionId
        = receipt.contains("transactionId") && receipt["transactionId"].is_string() ? receipt["transactionId"].get<std::string>() : "";
    if (transactionId.empty())
        return failed("the receipt names no transaction");
    const std::string receiptKey = provider + ":" + transactionId;
    if (const auto known = ex.db.Get("brokerReceipts", receiptKey))
    {
        if (known->value("player", "") != playerId)
            return failed("the receipt belongs to another player");
        return Answer(200, json {{"receipt", {{"status", "Purchased"}, {"receiptId", known->value("receiptId", "")}}},
                               {"voucher", {{"id", known->value("voucherId", "")}}}});
    }
    const std::string receiptId = ex.Next("receipt-");
    const std::string voucherId = ex.Next("voucher-");
    const bool subscription = product.contains("subscriptionType");
    const bool consumable = !subscription && product.value("consumable", product.value("productType", "CONSUMABLE") == "CONSUMABLE");
    ex.db.Put("brokerReceipts", receiptKey, json {{"player", playerId}, {"receiptId", receiptId}, {"voucherId", voucherId}});
    ex.db.Put("vouchers", playerId, voucherId,
        json {{"id", voucherId}, {"productId", product.value("productId", "")}, {"consumable", consumable},
            {"subscription", subscription}, {"provider", provider}, {"sourceType", "purchase"}, {"sourceId", receiptId},
            {"consumed", false}, {"consumeCount", 0}});
    return Answer(200, json {{"receipt", {{"status", "Purchased"}, {"receiptId", receiptId}}}, {"voucher", {{"id", voucherId}}}});
}

Response walletState(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    const std::string provider = ex.Query("provider");
    if (provider.empty())
        return ex.Problem(400, "wallet state without provider");
    return Answer(200, json {{"vouchers", vouchersOf(ex, playerId, provider)}});
}

// Consumes a consumable voucher once; a second consumption is refused with 406.
Response walletConsume(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    const json& body = ex.Body();
    if (!body.is_object() || !body.contains("id") || !body["id"].is_string() || !body.contains("provider")
        || !body["provider"].is_string())
        return ex.Problem(400, "consumption without id and provider");
    const std::string voucherId = body["id"];
    auto voucher = ex.db.Get("vouchers", playerId, voucherId);
    if (!voucher || voucher->value("provider", "") != body["provider"].get<std::string>())
        return Answer(404, json {{"error", "voucher not found"}});
    if (!voucher->value("consumable", false))
        return Answer(403, json {{"error", "voucher is not consumable"}});
    if (voucher->value("consumed", false))
        return Answer(406, json {{"error", "voucher already consumed"}});
    (*voucher)["consumed"] = true;
    (*voucher)["consumeCount"] = voucher->value("consumeCount", 0) + 1;
    ex.db.Put("vouchers", playerId, voucherId, *voucher);
    return Answer(200, json {{"vouchers", vouchersOf(ex, playerId, body["provider"])}});
}
}

void RegisterPaymentService(Router& router)
{
    router.Add("GET", "/apcatalog/1/apps/{app}/providers/([^/]+)/products", catalog);
    router.Add("POST", "/apcatalog/1/apps/{app}/providers/([^/]+)/products", catalogUpdate);
    router.Add("POST", "/wallet/3.0/paymentBroker/purchase", brokerPurchase);
    router.Add("GET", "/wallet/3.0/state", walletState);
    router.Add("POST", "/wallet/3.0/consume", walletConsume);
}
}
