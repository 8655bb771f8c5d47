// The payment broker and its voucher wallet, and the app-store catalog the payment client sells
// from.
//
// The catalog of a provider is the "paymentCatalog" document keyed by the provider's name:
// {"products": [product documents with "productId", "storeProductId", "consumable",
// "productToken", ...], "sendUpdate": bool}; without one the provider sells nothing. A purchase
// names its product by token; the receipt must name the product's store id. Each receipt is
// granted once: the same receipt again gets the same receipt and voucher back. An App Store
// receipt ("iOSStore") is the store kit's signed receipt file; each of its purchases (by original
// transaction, so a restore grants nothing new) is granted once.
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Router.h"

#include <openssl/evp.h>

namespace backend
{
namespace
{
// Sells catalog products against provider receipts and keeps the vouchers that result. A purchase
// finds its product by token in the provider's catalog, checks the receipt, then writes a
// "brokerReceipts" entry, which lets a repeated receipt be recognized, and a "vouchers" entry,
// which the wallet state lists and a consumption marks. The handlers share state only through the
// database, and each one resolves the signed-in player before it looks at the request.
json paymentCatalogOf(Exchange& ex, const std::string& provider)
{
    const auto document = ex.db.Get("paymentCatalog", provider);
    // Callers loop over "products" without checking it, so a missing or misshapen document is
    // replaced by an empty list here.
    if (!document || !document->is_object() || !document->contains("products") || !(*document)["products"].is_array())
        return json {{"products", json::array()}};
    return *document;
}

Response paymentCatalog(Exchange& ex)
{
    if (ex.Player().empty())
        return Error(401, "unauthorized");
    json answer = paymentCatalogOf(ex, ex.Group(2));
    // The stored document may leave the flag out; the answer carries it either way.
    if (!answer.contains("sendUpdate"))
        answer["sendUpdate"] = false;
    return Answer(200, answer);
}

// The store's localized data for the catalog's products, kept for the tests.
Response paymentCatalogUpdate(Exchange& ex)
{
    if (ex.Player().empty())
        return Error(401, "unauthorized");
    const json& body = ex.Body();
    if (!body.is_object() || !body.contains("products") || !body["products"].is_array())
        return ex.Problem(400, "catalog update without products");
    // The update goes to a collection of its own, so it does not change what paymentCatalog
    // answers.
    ex.db.Append("paymentCatalogUpdates", json {{"provider", ex.Group(2)}, {"update", body}});
    return Answer(200, json::object());
}

// Leaves out the stored provider, "consumed" and "consumeCount". Members the voucher lacks get
// defaults, so each answer has the same shape.
json paymentVoucherAnswer(const json& voucher)
{
    return json {{"id", voucher.value("id", "")}, {"productId", voucher.value("productId", "")},
        {"consumable", voucher.value("consumable", true)}, {"subscription", voucher.value("subscription", false)},
        {"sourceType", voucher.value("sourceType", "purchase")}, {"sourceId", voucher.value("sourceId", "")}};
}

// The player's vouchers of one provider that are not consumed.
json paymentVouchersOf(Exchange& ex, const std::string& playerId, const std::string& provider)
{
    json list = json::array();
    for (const auto& entry : ex.db.AllOf("vouchers", playerId))
    {
        // A voucher without a "consumed" member counts as not consumed.
        if (entry.value.value("provider", "") == provider && !entry.value.value("consumed", false))
            list.push_back(paymentVoucherAnswer(entry.value));
    }
    return list;
}

// The purchases of the product in a signed store kit receipt (Base64 of {"payload", "signature"}),
// oldest first; none when the receipt is missing, damaged or not signed with the store's key.
std::vector<json> paymentSignedStorePurchases(Exchange& ex, const json& receipt, const std::string& storeId)
{
    std::vector<json> purchases;
    if (!receipt.contains("receipt-data") || !receipt["receipt-data"].is_string())
        return purchases;
    std::string text = receipt["receipt-data"];
    // The decoder takes the URL-safe alphabet while the receipt comes in the standard one, so
    // "a+b/" becomes "a-b_" first.
    for (char& c : text)
        c = c == '+' ? '-' : c == '/' ? '_'
                                      : c;
    const json file = ParseJson(Base64UrlDecode(text));
    if (!file.is_object() || !file.contains("payload") || !file["payload"].is_string() || !file.contains("signature") || !file["signature"].is_string())
        return purchases;
    const std::string payload = file["payload"];
    // The signature covers the payload's exact text, so it is checked on the string as received
    // and the payload is parsed only afterwards. JSON written out again could differ in spacing or
    // member order and would no longer match.
    if (!SameSecret(file["signature"].get<std::string>(), LowerHex(Hmac(EVP_sha256(), ex.settings.receiptKey, payload))))
        return purchases;
    const json contents = ParseJson(payload);
    if (!contents.is_object() || !contents.contains("in_app") || !contents["in_app"].is_array())
        return purchases;
    for (const json& entry : contents["in_app"])
    {
        // An entry without a transaction id could not be told apart from others when granted, so
        // it is skipped. The result follows the order of "in_app", and the purchase handler takes
        // the first entry not granted yet, so that order decides which one is granted.
        if (entry.is_object() && entry.value("product_id", "") == storeId && !entry.value("transaction_id", "").empty())
            purchases.push_back(entry);
    }
    return purchases;
}

// Finds the product, checks the receipt against its store id, looks the receipt up by key and
// grants only when the key is new. The key joins provider and transaction, so equal transaction
// ids of two providers stay apart: original transaction "100" of the App Store gives
// "iOSStore:100".
Response paymentBrokerPurchase(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    const json& body = ex.Body();
    if (!body.is_object() || !body.contains("productToken") || !body["productToken"].is_string() || !body.contains("provider") || !body["provider"].is_string() || !body.contains("providerReceipt") || !body["providerReceipt"].is_object())
        return ex.Problem(400, "purchase without productToken, provider and providerReceipt");
    const std::string provider = body["provider"];
    const json& receipt = body["providerReceipt"];
    // A refused purchase is still a 200, with the status "Failed" and a reason; HTTP errors are
    // kept for a missing sign-in and malformed bodies.
    const auto failed = [](const std::string& reason) {
        return Answer(200, json {{"receipt", {{"status", "Failed"}}}, {"errorReason", reason}});
    };
    json product;
    const json catalogDocument = paymentCatalogOf(ex, provider);
    for (const json& candidate : catalogDocument["products"])
    {
        // An empty token must match nothing, since a product without "productToken" also reads as
        // "". The loop does not stop at a match, so of several products with one token the last
        // wins.
        if (candidate.is_object() && candidate.value("productToken", "") == body["productToken"].get<std::string>() && !body["productToken"].get<std::string>().empty())
            product = candidate;
    }
    if (product.is_null())
        return failed("unknown product token");
    // A product without its own store id is expected in receipts under its "productId".
    const std::string storeId = product.value("storeProductId", product.value("productId", ""));
    const auto granted = [&](const json& known) {
        return Answer(200, json {{"receipt", {{"status", "Purchased"}, {"receiptId", known.value("receiptId", "")}}},
                               {"voucher", {{"id", known.value("voucherId", "")}}}});
    };
    std::string receiptKey;
    if (provider == "iOSStore")
    {
        const std::vector<json> purchases = paymentSignedStorePurchases(ex, receipt, storeId);
        if (purchases.empty())
            return failed("the receipt is not signed by the store or holds no purchase of this product");
        // The oldest purchase not granted yet; when all were, the answer of the latest again.
        std::optional<json> latest;
        // With purchases A and B where only A is granted, A sets the latest answer and B becomes
        // the key to grant. With both granted to this player the key stays empty and B's answer is
        // repeated. One call grants at most one purchase, so a receipt with two new ones takes two
        // calls.
        for (const json& entry : purchases)
        {
            const std::string key = provider + ":" + entry.value("original_transaction_id", entry.value("transaction_id", ""));
            const auto known = ex.db.Get("brokerReceipts", key);
            if (!known)
            {
                receiptKey = key;
                break;
            }
            // Another player's purchase is passed over rather than refused at once, because a
            // later entry may still be free.
            if (known->value("player", "") == playerId)
                latest = *known;
        }
        if (receiptKey.empty())
            return latest ? granted(*latest) : failed("the receipt belongs to another player");
    }
    else
    {
        if (!receipt.contains("productId") || !receipt["productId"].is_string() || receipt["productId"] != storeId)
            return failed("the receipt is not for this product");
        const std::string transactionId = receipt.contains("transactionId") && receipt["transactionId"].is_string() ? receipt["transactionId"].get<std::string>() : "";
        // Without this check the key would be the bare provider prefix, shared by all such
        // receipts.
        if (transactionId.empty())
            return failed("the receipt names no transaction");
        receiptKey = provider + ":" + transactionId;
        if (const auto known = ex.db.Get("brokerReceipts", receiptKey))
        {
            if (known->value("player", "") != playerId)
                return failed("the receipt belongs to another player");
            return granted(*known);
        }
    }
    // Ids are drawn only after the last possible refusal, so failed and repeated purchases use
    // none up.
    const std::string receiptId = ex.Next("receipt-");
    const std::string voucherId = ex.Next("voucher-");
    const bool subscription = product.contains("subscriptionType");
    // A subscription is never consumable. Otherwise "consumable" decides, then "productType"; a
    // product with neither counts as consumable.
    const bool consumable = !subscription && product.value("consumable", product.value("productType", "CONSUMABLE") == "CONSUMABLE");
    // Both ids are kept so that a repeat can be answered from this entry alone, without reading
    // the voucher.
    ex.db.Put("brokerReceipts", receiptKey, json {{"player", playerId}, {"receiptId", receiptId}, {"voucherId", voucherId}});
    ex.db.Put("vouchers", playerId, voucherId,
        json {{"id", voucherId}, {"productId", product.value("productId", "")}, {"consumable", consumable},
            {"subscription", subscription}, {"provider", provider}, {"sourceType", "purchase"}, {"sourceId", receiptId},
            {"consumed", false}, {"consumeCount", 0}});
    return Answer(200, json {{"receipt", {{"status", "Purchased"}, {"receiptId", receiptId}}}, {"voucher", {{"id", voucherId}}}});
}

Response paymentWalletState(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    const std::string provider = ex.Query("provider");
    if (provider.empty())
        return ex.Problem(400, "wallet state without provider");
    return Answer(200, json {{"vouchers", paymentVouchersOf(ex, playerId, provider)}});
}

// Consumes a consumable voucher once; a second consumption is refused with 406.
Response paymentWalletConsume(Exchange& ex)
{
    const std::string playerId = ex.Player();
    if (playerId.empty())
        return Error(401, "unauthorized");
    const json& body = ex.Body();
    if (!body.is_object() || !body.contains("id") || !body["id"].is_string() || !body.contains("provider") || !body["provider"].is_string())
        return ex.Problem(400, "consumption without id and provider");
    const std::string voucherId = body["id"];
    // The lookup is under the caller's own id, so another player's voucher is simply not found.
    auto voucher = ex.db.Get("vouchers", playerId, voucherId);
    if (!voucher || voucher->value("provider", "") != body["provider"].get<std::string>())
        return Answer(404, json {{"error", "voucher not found"}});
    if (!voucher->value("consumable", false))
        return Answer(403, json {{"error", "voucher is not consumable"}});
    if (voucher->value("consumed", false))
        return Answer(406, json {{"error", "voucher already consumed"}});
    (*voucher)["consumed"] = true;
    (*voucher)["consumeCount"] = voucher->value("consumeCount", 0) + 1;
    // The voucher is marked and kept, not erased; otherwise a second consumption would get 404
    // instead of 406.
    ex.db.Put("vouchers", playerId, voucherId, *voucher);
    // Listed after the write, so the voucher just consumed is already gone from the answer.
    return Answer(200, json {{"vouchers", paymentVouchersOf(ex, playerId, body["provider"])}});
}
}

void RegisterPaymentService(Router& router)
{
    // The app placeholder takes the first group, which is why the handlers read the provider from
    // group 2.
    router.Add("GET", "/apcatalog/1/apps/{app}/providers/([^/]+)/products", paymentCatalog);
    router.Add("POST", "/apcatalog/1/apps/{app}/providers/([^/]+)/products", paymentCatalogUpdate);
    router.Add("POST", "/wallet/3.0/paymentBroker/purchase", paymentBrokerPurchase);
    router.Add("GET", "/wallet/3.0/state", paymentWalletState);
    router.Add("POST", "/wallet/3.0/consume", paymentWalletConsume);
}
}
