// The payment service's player wallet: store purchases validated and granted, restores,
// preparation and eligibility, consumption of consumable items and the wallet's migration.
//
// What a product grants comes from the "products" documents (key: the virtual product id):
// {"type": "CONSUMABLE" | "NON_CONSUMABLE" | "SUBSCRIPTION", "items": [{"name", "amount"}]};
// without one, from the product's "catalog" document (its type and "ITEM" properties); without
// either it is a consumable of one item named after it.
//
// App Store receipts are the local store kit's: Base64 of {"payload", "signature"}, the
// signature the HMAC-SHA256 of the payload text under the receipt key (Settings::receiptKey).
// A purchase is granted only for a transaction the signed payload lists, of the product the
// catalog names for the App Store.
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Router.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <memory>
#include <optional>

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

// The product's catalog document, when the catalog has one.
std::optional<json> catalogEntry(Exchange& ex, const std::string& productId)
{
    auto entry = ex.db.Get("catalog", productId);
    if (entry && entry->is_object())
        return entry;
    return std::nullopt;
}

// The store product name the catalog gives a product at a store ("itunesStoreProduct"...).
std::string catalogStoreName(const json& entry, const char* storeMember)
{
    if (!entry.contains(storeMember) || !entry[storeMember].is_object())
        return std::string();
    const json& store = entry[storeMember];
    return store.contains("name") && store["name"].is_string() ? store["name"].get<std::string>() : std::string();
}

// What buying the product grants: {"type", "items"}.
json grantOf(Exchange& ex, const std::string& productId)
{
    if (auto product = ex.db.Get("products", productId))
        return *product;
    if (auto entry = catalogEntry(ex, productId))
    {
        json items = json::array();
        for (const json& property : entry->value("properties", json::array()))
        {
            if (!property.is_object() || property.value("type", "") != "ITEM" || !property.contains("value") || !property["value"].is_string())
                continue;
            const std::string value = property["value"].get<std::string>();
            const long long amount = std::all_of(value.begin(), value.end(), ::isdigit) && !value.empty() && value.size() < 10 ? std::stoll(value) : 0;
            items.push_back(json {{"name", property.value("name", "")}, {"amount", amount}});
        }
        return json {{"type", entry->value("type", "CONSUMABLE")}, {"items", items}};
    }
    return json {{"type", "CONSUMABLE"}, {"items", json::array({json {{"name", productId}, {"amount", 1}}})}};
}

// A subscription's length from its catalogue entry's "subscription_period_sec" property, in
// milliseconds; else the store's default (the simulator's clients take 180 s, as here).
long long catalogPeriod(const std::optional<json>& entry, const std::string& store)
{
    if (entry)
        for (const json& property : entry->value("properties", json::array()))
        {
            if (!property.is_object() || property.value("name", json()) != "subscription_period_sec" || !property.contains("value") ||
                !property["value"].is_string())
                continue;
            const std::string value = property["value"].get<std::string>();
            if (!value.empty() && value.size() < 10 && std::all_of(value.begin(), value.end(), ::isdigit))
                return std::stoll(value) * 1000;
        }
    return store == "simulator" ? 180LL * 1000 : 30LL * 24 * 3600 * 1000;
}

// The wallet entry a purchase adds; subscriptions gather their periods in one entry. A period
// comes from the store's receipt (`receipt`: its "start" and, when it says, "end" in
// milliseconds), else from the catalogue: never from the client's request.
void grant(Exchange& ex, const std::string& playerId, const std::string& store, const json& body, const std::string& purchaseId,
    const json& receipt = json::object())
{
    const std::string productId = body.value("productId", "");
    const json product = grantOf(ex, productId);
    const std::string type = product.value("type", "CONSUMABLE");
    const long long now = NowMillis();
    const auto entry = catalogEntry(ex, productId);
    const std::string productName = entry && entry->contains("name") && (*entry)["name"].is_string() ? (*entry)["name"].get<std::string>() : productId;
    const char* storeMember = store == "itunes" ? "itunesStoreProduct" : store == "googleplay" ? "googlePlayStoreProduct"
                                                                                               : "simulatorStoreProduct";
    std::string storeName = entry ? catalogStoreName(*entry, storeMember) : std::string();
    if (storeName.empty())
        storeName = body.value("storeProductId", "");
    json details = {{"id", purchaseId}, {"productId", productId}, {"productName", productName},
        {"storeProductId", body.value("storeProductId", "")}, {"storeProductName", storeName},
        {"store", storeText(store)}, {"created", now}, {"purchased", now}};
    if (body.contains("price") && body["price"].is_object())
        details["price"] = body["price"];
    if (type == "SUBSCRIPTION")
    {
        auto existing = ex.db.Get("wallet", playerId, "subscription:" + productId);
        json record = existing ? (*existing)["record"] : details;
        if (!record.contains("periods"))
            record["periods"] = json::array();
        const long long start = receipt.contains("start") && receipt["start"].is_number_integer() ? receipt["start"].get<long long>() : now;
        const long long end = receipt.contains("end") && receipt["end"].is_number_integer() ? receipt["end"].get<long long>()
                                                                                            : start + catalogPeriod(entry, store);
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

// The signed payload's "in_app" entries of an App Store receipt, or nothing when the receipt is
// not Base64 of a document the receipt key signed.
std::optional<json> verifiedReceipt(const Settings& settings, const std::string& base64)
{
    if (base64.size() < 4 || base64.size() > (1 << 22))
        return std::nullopt;
    const json receipt = ParseJson(Base64UrlDecode(base64));
    if (!receipt.is_object() || !receipt.contains("payload") || !receipt["payload"].is_string() || !receipt.contains("signature") || !receipt["signature"].is_string())
        return std::nullopt;
    const std::string payload = receipt["payload"].get<std::string>();
    const std::string expected = LowerHex(Hmac(EVP_sha256(), settings.receiptKey, payload));
    const std::string given = receipt["signature"].get<std::string>();
    if (!SameSecret(given, expected))
        return std::nullopt;
    const json parsed = ParseJson(payload);
    if (!parsed.is_object() || !parsed.contains("in_app") || !parsed["in_app"].is_array())
        return std::nullopt;
    return parsed["in_app"];
}

// The receipt's entry whose `key` is `value`.
std::optional<json> receiptEntry(const json& inApp, const char* key, const std::string& value)
{
    for (const json& entry : inApp)
        if (entry.is_object() && entry.contains(key) && entry[key].is_string() && entry[key].get<std::string>() == value)
            return entry;
    return std::nullopt;
}

std::string text(const json& body, const char* key)
{
    return body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
}

// A receipt entry's times in milliseconds (numbers, or decimal texts as stores write them) as a
// period's {"start"[, "end"]}.
json receiptPeriod(const json& entry, const char* startKey, const char* endKey)
{
    const auto millis = [&](const char* key) -> std::optional<long long> {
        if (!entry.contains(key))
            return std::nullopt;
        const json& value = entry[key];
        if (value.is_number_integer())
            return value.get<long long>();
        const std::string digits = value.is_string() ? value.get<std::string>() : std::string();
        if (digits.empty() || digits.size() > 15 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
            return std::nullopt;
        return std::stoll(digits);
    };
    json period = json::object();
    if (const auto start = millis(startKey))
        period["start"] = *start;
    if (const auto end = millis(endKey))
        period["end"] = *end;
    return period;
}

// A Google Play purchase: "receiptData" the purchase record the store signed, "signature" its
// Base64 SHA1withRSA signature under the app's licence key (--google-play-key-file). No local
// store kit signs Google Play purchases, so without a key nothing proves one. The record must
// name the product the catalogue gives for Google Play, as purchased.
std::optional<json> verifiedPlayPurchase(Exchange& ex, const json& body, std::string& reason)
{
    const std::string data = text(body, "receiptData"), signature = text(body, "signature");
    if (data.empty() || signature.empty())
        return reason = "the store's receipt is missing", std::nullopt;
    if (ex.settings.googlePlayKey.empty())
        return reason = "no Google Play key is set: Google Play receipts cannot be checked", std::nullopt;
    std::unique_ptr<BIO, decltype(&BIO_free)> pem(BIO_new_mem_buf(ex.settings.googlePlayKey.data(), static_cast<int>(ex.settings.googlePlayKey.size())), BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(pem ? PEM_read_bio_PUBKEY(pem.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
    std::string standard = signature;
    for (char& c : standard)
        c = c == '+' ? '-' : c == '/' ? '_'
                                      : c;
    const std::string raw = Base64UrlDecode(standard);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!key || raw.empty() || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1 ||
        EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size(), reinterpret_cast<const unsigned char*>(data.data()),
            data.size()) != 1)
        return reason = "the receipt is not signed by the store", std::nullopt;
    const json record = ParseJson(data);
    if (!record.is_object() || text(record, "productId").empty() || (text(record, "orderId").empty() && text(record, "purchaseToken").empty()))
        return reason = "the receipt is not a purchase record", std::nullopt;
    if (record.contains("purchaseState") && record["purchaseState"] != 0)
        return reason = "the receipt's purchase is not completed", std::nullopt;
    const auto catalog = catalogEntry(ex, text(body, "productId"));
    const std::string storeName = catalog ? catalogStoreName(*catalog, "googlePlayStoreProduct") : std::string();
    if (storeName.empty())
        return reason = "the catalogue names no Google Play product for it", std::nullopt;
    if (text(record, "productId") != storeName)
        return reason = "the receipt's purchase is of another product", std::nullopt;
    return record;
}

// A purchase: the store's proof must be there, hold and be unused; granted once.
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
    json period = json::object();
    if (store == "itunes")
    {
        const std::string transactionId = text(body, "transactionId");
        const auto inApp = transactionId.empty() ? std::nullopt : verifiedReceipt(ex.settings, text(body, "receipt-data"));
        if (!inApp)
            return Answer(200, json {{"status", "VALIDATION_FAILED"}, {"errorReason", "the store's receipt is missing or not signed by the store"}});
        const auto entry = receiptEntry(*inApp, "transaction_id", transactionId);
        if (!entry)
            return Answer(200, json {{"status", "VALIDATION_FAILED"}, {"errorReason", "the receipt does not list the transaction"}});
        // Only the catalogue says which store product a product is: without its word the
        // receipt proves nothing about this product.
        const auto catalog = catalogEntry(ex, body["productId"].get<std::string>());
        if (!catalog)
            return Answer(200, json {{"status", "VALIDATION_FAILED"}, {"errorReason", "the catalogue has no such product"}});
        const std::string storeName = catalogStoreName(*catalog, "itunesStoreProduct");
        if (storeName.empty())
            return Answer(200, json {{"status", "VALIDATION_FAILED"}, {"errorReason", "the catalogue names no App Store product for it"}});
        if (entry->value("product_id", json()) != storeName)
            return Answer(200, json {{"status", "VALIDATION_FAILED"}, {"errorReason", "the receipt's transaction is of another product"}});
        receipt = "itunes:" + transactionId;
        period = receiptPeriod(*entry, "purchase_date_ms", "expires_date_ms");
    }
    else if (store == "googleplay")
    {
        std::string reason;
        const auto purchased = verifiedPlayPurchase(ex, body, reason);
        if (!purchased)
            return Answer(200, json {{"status", "VALIDATION_FAILED"}, {"errorReason", reason}});
        receipt = "googleplay:" + purchased->value("orderId", purchased->value("purchaseToken", ""));
        period = receiptPeriod(*purchased, "purchaseTime", "expiryTimeMillis");
    }
    else
        receipt = "simulator:" + ex.Next("purchase-");
    if (ex.db.Get("receipts", receipt))
        return Answer(200, json {{"status", "RECEIPT_USED"}, {"errorReason", "the receipt was used before"}, {"wallet", wallet(ex, playerId)}});
    const std::string purchaseId = ex.Next("purchase-");
    ex.db.Put("receipts", receipt, json {{"player", playerId}, {"purchaseId", purchaseId}});
    grant(ex, playerId, store, body, purchaseId, period);
    return Answer(200, json {{"status", "OK"}, {"wallet", wallet(ex, playerId)}});
}

// A restore: an App Store restore names the original purchase, which the signed receipt must
// list; a non-consumable or subscription not yet in this player's wallet is granted then.
Response restore(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    const json& body = ex.Body();
    if (!body.is_object())
        return ex.Problem(400, "restore without a JSON body");
    if (ex.Group(2) != "itunes")
        return Answer(200, json {{"status", "OK"}, {"wallet", wallet(ex, playerId)}});
    const auto inApp = verifiedReceipt(ex.settings, text(body, "receipt-data"));
    if (!inApp)
        return Answer(200, json {{"status", "VALIDATION_FAILED"}, {"errorReason", "the store's receipt is missing or not signed by the store"}});
    const std::string storeName = text(body, "storeProductName");
    const std::string original = text(body, "originalTransactionId");
    const auto entry = original.empty() ? receiptEntry(*inApp, "product_id", storeName) : receiptEntry(*inApp, "original_transaction_id", original);
    if (!entry || entry->value("product_id", "") != storeName)
        return Answer(200, json {{"status", "VALIDATION_FAILED"}, {"errorReason", "the receipt does not list the restored purchase"}});
    const std::string receipt = "itunes:" + entry->value("original_transaction_id", "");
    if (auto used = ex.db.Get("receipts", receipt))
    {
        if (used->value("player", "") != playerId)
            return Answer(200, json {{"status", "RECEIPT_USED"}, {"errorReason", "the purchase belongs to another player"}, {"wallet", wallet(ex, playerId)}});
        return Answer(200, json {{"status", "OK"}, {"wallet", wallet(ex, playerId)}});
    }
    std::string productId;
    for (const auto& document : ex.db.All("catalog"))
        if (document.value.is_object() && catalogStoreName(document.value, "itunesStoreProduct") == storeName)
            productId = document.key;
    const std::string type = productId.empty() ? std::string() : grantOf(ex, productId).value("type", "CONSUMABLE");
    if (type != "NON_CONSUMABLE" && type != "SUBSCRIPTION")
        return Answer(200, json {{"status", "VALIDATION_FAILED"}, {"errorReason", "only non-consumables and subscriptions are restored"}});
    const std::string purchaseId = ex.Next("purchase-");
    ex.db.Put("receipts", receipt, json {{"player", playerId}, {"purchaseId", purchaseId}});
    grant(ex, playerId, "itunes", json {{"productId", productId}, {"storeProductId", storeName}}, purchaseId,
        receiptPeriod(*entry, "purchase_date_ms", "expires_date_ms"));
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
                const long long left = item.value("amount", 0LL) - item.value("used", 0LL);
                if (left > 0)
                    consumed.push_back(json {{"item", item.value("name", "")}, {"amount", left}});
                item["used"] = item.value("amount", 0LL);
            }
            ex.db.Put("wallet", playerId, entry.key2, entry.value);
            return Answer(200, json {{"consumedItems", consumed}, {"wallet", wallet(ex, playerId)}});
        }
        return insufficient();
    }
    const std::string name = body.value("item", "");
    // Counts up to the clients' unsigned 32 bits, and sums of many purchases, need 64 bits.
    long long wanted = body.contains("count") && body["count"].is_number_integer() ? body["count"].get<long long>() : 0;
    if (name.empty() || wanted <= 0)
        return ex.Problem(400, "consumption without item and count");
    long long available = 0;
    for (auto& entry : consumables)
    {
        for (const json& item : entry.value["record"]["items"])
            available += item.value("name", "") == name ? item.value("amount", 0LL) - item.value("used", 0LL) : 0;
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
            const long long take = std::min(wanted, item.value("amount", 0LL) - item.value("used", 0LL));
            item["used"] = item.value("used", 0LL) + take;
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
