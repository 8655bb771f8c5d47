// The payment service's player wallet: store purchases validated and granted, restores,
// preparation and eligibility, consumption of consumable items and the wallet's migration.
//
// What a product grants comes from the "products" documents (key: the virtual product id):
// {"type": "CONSUMABLE" | "NON_CONSUMABLE" | "SUBSCRIPTION", "items": [{"name", "amount"}]}; a
// product without one is a consumable of one item named after it.
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Router.h"

#include <algorithm>

namespace backend
{
namespace
{
const char* storeText(const std::string& store)
{
    if (store == "itunes")
        return "ITUNES";
    if (store == "googleplay")
        return "GOOGLEPLAY";
    return "SIMULATOR";
}

// The wallet as the clients read it: "consumables" (items with amount and used),
// "nonconsumables" and "subscriptions" (periods, "state" "AVAILABLE" while one lasts).
json wallet(Exchange& ex, const std::string& playerId)
{
    json consumables = json::array();
    json nonConsumables = json::array();
    json subscriptions = json::array();
    const long long now = NowMillis();
    for (const auto& entry : ex.db.AllOf("wallet", playerId))
    {
        const std::string type = entry.value.value("type", "");
        json record = entry.value["record"];
        if (type == "CONSUMABLE")
            consumables.push_back(record);
        else if (type == "NON_CONSUMABLE")
            nonConsumables.push_back(record);
        else
        {
            bool active = false;
            for (const json& period : record.value("periods", json::array()))
                active = active || (period["period"].value("start", 0LL) <= now && now < period["period"].value("end", 0LL));
            record["state"] = active ? "AVAILABLE" : "EXPIRED";
            subscriptions.push_back(record);
        }
    }
    return json {{"consumables", consumables}, {"nonconsumables", nonConsumables}, {"subscriptions", subscriptions}};
}

Response fetch(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    return Answer(200, wallet(ex, playerId));
}

// The wallet entry a purchase adds; subscriptions gather their periods in one entry.
void grant(Exchange& ex, const std::string& playerId, const std::string& store, const json& body, const std::string& purchaseId)
{
    const std::string productId = body.value("productId", "");
    const json product = ex.db.Get("products", productId).value_or(json {{"type", "CONSUMABLE"}, {"items", json::array({json {{"name", productId}, {"amount", 1}}})}});
    const std::string type = product.value("type", "CONSUMABLE");
    const long long now = NowMillis();
    json details = {{"id", purchaseId}, {"productId", productId}, {"productName", productId},
        {"storeProductId", body.value("storeProductId", "")}, {"storeProductName", body.value("storeProductId", "")},
        {"store", storeText(store)}, {"created", now}, {"purchased", now}};
    if (body.contains("price") && body["price"].is_object())
        details["price"] = body["price"];
    if (type == "SUBSCRIPTION")
    {
        auto existing = ex.db.Get("wallet", playerId, "subscription:" + productId);
        json record = existing ? (*existing)["record"] : details;
        if (!record.contains("periods"))
            record["periods"] = json::array();
        const long long start = body.value("subscriptionPeriodStart", now);
        const long long end = body.value("subscriptionPeriodEnd", now + 30LL * 24 * 3600 * 1000);
        record["periods"].push_back(json {{"period", {{"start", start}, {"end", end}}}});
        ex.db.Put("wallet", playerId, "subscription:" + productId, json {{"type", type}, {"record", record}});
        return;
    }
    if (type == "NON_CONSUMABLE")
    {
        ex.db.Put("wallet", playerId, "nonconsumable:" + productId, json {{"type", type}, {"record", details}});
        return;
    }
    json items = json::array();
    for (const json& item : product.value("items", json::array()))
        items.push_back(json {{"name", item.value("name", "")}, {"amount", item.value("amount", 0)}, {"used", 0}});
    details["items"] = items;
    ex.db.Put("wallet", playerId, "consumable:" + purchaseId, json {{"type", type}, {"record", details}});
}

// A purchase: the store's proof must be there and unused; granted once.
Response purchase(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    const std::string store = ex.Group(2);
    const json& body = ex.Body();
    if (!body.is_object() || !body.contains("productId") || !body["productId"].is_string() || !body.contains("storeProductId"))
        return ex.Problem(400, "purchase without productId and storeProductId");
    std::string receipt;
    if (store == "itunes")
        receipt = body.value("transactionId", "").empty() || body.value("receipt-data", "").empty() ? std::string() : "itunes:" + body.value("transactionId", "");
    else if (store == "googleplay")
        receipt = body.value("receiptData", "").empty() || body.value("signature", "").empty() ? std::string() : "googleplay:" + SecretDigest(body.value("receiptData", ""));
    else
        receipt = "simulator:" + ex.Next("purchase-");
    if (receipt.empty())
        return Answer(200, json {{"status", "VALIDATION_FAILED"}, {"errorReason", "the store's receipt is missing"}});
    if (ex.db.Get("receipts", receipt))
        return Answer(200, json {{"status", "RECEIPT_USED"}, {"errorReason", "the receipt was used before"}, {"wallet", wallet(ex, playerId)}});
    const std::string purchaseId = ex.Next("purchase-");
    ex.db.Put("receipts", receipt, json {{"player", playerId}, {"purchaseId", purchaseId}});
    grant(ex, playerId, store, body, purchaseId);
    return Answer(200, json {{"status", "OK"}, {"wallet", wallet(ex, playerId)}});
}

Response restore(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    if (!ex.Body().is_object())
        return ex.Problem(400, "restore without a JSON body");
    return Answer(200, json {{"status", "OK"}, {"wallet", wallet(ex, playerId)}});
}

Response prepare(Exchange& ex)
{
    if (ex.Player().empty())
        return Error(401, "unauthorized");
    if (!ex.Body().is_object() || !ex.Body().contains("productId"))
        return ex.Problem(400, "preparation without productId");
    return Answer(200, json {{"developerPayload", RandomToken(12)}});
}

Response introductory(Exchange& ex)
{
    if (ex.Player().empty())
        return Error(401, "unauthorized");
    if (!ex.Body().is_object() || !ex.Body().contains("receipt"))
        return ex.Problem(400, "eligibility without receipt");
    return Answer(200, json {{"storeProductNames", json::array()}});
}

// Consumes by item name (from the oldest purchases on) or a whole purchase by its id.
Response consume(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    const json& body = ex.Body();
    if (!body.is_object())
        return ex.Problem(400, "consumption without a JSON body");
    std::vector<Database::Document> consumables;
    for (auto& entry : ex.db.AllOf("wallet", playerId))
    {
        if (entry.value.value("type", "") == "CONSUMABLE")
            consumables.push_back(std::move(entry));
    }
    json consumed = json::array();
    const auto insufficient = [&] {
        return Answer(400, json {{"status", "INSUFFICIENT_ITEMS"}, {"errorReason", "Not enough items"}});
    };
    if (body.contains("purchaseId"))
    {
        for (auto& entry : consumables)
        {
            json& record = entry.value["record"];
            if (record.value("id", "") != body.value("purchaseId", ""))
                continue;
            for (json& item : record["items"])
            {
                const int left = item.value("amount", 0) - item.value("used", 0);
                if (left > 0)
                    consumed.push_back(json {{"item", item.value("name", "")}, {"amount", left}});
                item["used"] = item.value("amount", 0);
            }
            ex.db.Put("wallet", playerId, entry.key2, entry.value);
            return Answer(200, json {{"consumedItems", consumed}, {"wallet", wallet(ex, playerId)}});
        }
        return insufficient();
    }
    const std::string name = body.value("item", "");
    int wanted = body.contains("count") && body["count"].is_number_integer() ? body["count"].get<int>() : 0;
    if (name.empty() || wanted <= 0)
        return ex.Problem(400, "consumption without item and count");
    int available = 0;
    for (auto& entry : consumables)
    {
        for (const json& item : entry.value["record"]["items"])
            available += item.value("name", "") == name ? item.value("amount", 0) - item.value("used", 0) : 0;
    }
    if (available < wanted)
        return insufficient();
    consumed.push_back(json {{"item", name}, {"amount", wanted}});
    for (auto& entry : consumables)
    {
        for (json& item : entry.value["record"]["items"])
        {
            if (wanted == 0 || item.value("name", "") != name)
                continue;
            const int take = std::min(wanted, item.value("amount", 0) - item.value("used", 0));
            item["used"] = item.value("used", 0) + take;
            wanted -= take;
        }
        ex.db.Put("wallet", playerId, entry.key2, entry.value);
    }
    return Answer(200, json {{"consumedItems", consumed}, {"wallet", wallet(ex, playerId)}});
}

Response migrateWallet(Exchange& ex)
{
    if (ex.Player().empty())
        return Error(401, "unauthorized");
    return Answer(200, json::object());
}
}

void RegisterWalletService(Router& router)
{
    router.Add("GET", "/payment/1/apps/{app}/player/wallet", fetch);
    router.Add("POST", "/payment/1/apps/{app}/player/wallet/consume", consume);
    router.Add("POST", "/payment/1/apps/{app}/player/wallet/migrate", migrateWallet);
    router.Add("POST", "/payment/1/apps/{app}/stores/(itunes|googleplay|simulator)/purchase", purchase);
    router.Add("POST", "/payment/1/apps/{app}/stores/(itunes|googleplay|simulator)/restore", restore);
    router.Add("POST", "/payment/1/apps/{app}/stores/(itunes|googleplay)/prepare", prepare);
    router.Add("POST", "/payment/1/apps/{app}/stores/itunes/introductory", introductory);
}
}
