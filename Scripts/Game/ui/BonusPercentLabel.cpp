/*
 * Fills the "{0}" in a shop offer's texts with the percentage by which the offer beats a reference
 * product in amount per unit of price. Start collects the texts with their formats and listens for
 * product changes; each change runs Refresh, which computes the bonus, formats it and rewrites the
 * texts. Zero stands for "not known" all the way through: a missing amount, price or store gives a
 * bonus of 0.
 */
#include "Scripts/Game/ui/BonusPercentLabel.h"

#include <charconv>
#include <cmath>
#include <string>

#include "Content/Manifest/services/Shop.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/shop/Billing.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/shop/StoreService.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Game/common/GenericSingleton.h"

namespace Cobblecart
{
namespace
{
constexpr const char* kPlaceholder = "{0}";

// What the store grants for a product of the catalogue; 0 for none.
float GrantedAmountOf(std::int32_t productId)
{
    for (const Manifest::Shop::StoreProduct& entry : Manifest::Shop::kStoreProducts)
        if (entry.itemCode == productId)
            return static_cast<float>(entry.coins);
    return 0.0f;
}

// The store's price as a plain decimal text ("4.99"); empty when the store gave none.
std::string DecimalPriceOf(const BillingProduct& product)
{
    if (product.priceMicros <= 0)
        return std::string();
    // Micros are millionths of the currency unit, so 10000 of them make a cent, and adding 5000
    // rounds to the nearest one. 4990000 becomes 499 cents and then "4.99".
    const std::int64_t cents = (product.priceMicros + 5000) / 10000;
    std::string text = std::to_string(cents / 100) + ".";
    const std::int64_t rest = cents % 100;
    // The leading zero keeps 405 cents from reading "4.5" instead of "4.05".
    text += (rest < 10 ? "0" : "") + std::to_string(rest);
    return text;
}
}

void BonusPercentLabel::Start()
{
    texts = nullptr;
    plat::do2rur::Array<ZizavEngine::Component*>* found = get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::TextMesh>(), true);
    const std::int32_t n = found != nullptr ? found->Length() : 0;
    texts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(n);
    formats = plat::do2rur::NewArray<System::String*>(n);
    // Both arrays share one index, so formats[i] always belongs to texts[i]. A dead mesh keeps its
    // slot with a null format.
    for (std::int32_t i = 0; i < n; ++i)
    {
        auto* mesh = plat::do2rur::As<ZizavEngine::TextMesh>((*found)[i]);
        (*texts)[i] = mesh;
        (*formats)[i] = IsAlive(mesh) ? mesh->get_text() : nullptr;
    }
    // The flag keeps a repeated Start from adding the listener twice, and tells OnDestroy whether
    // there is one to remove.
    if (!listening)
    {
        listening = true;
        TypedEvent<ShopProductsChangedEvent>::AddListener(this, &BonusPercentLabel::OnProductsChanged);
    }
    Refresh();
}

void BonusPercentLabel::OnDestroy()
{
    if (listening)
        TypedEvent<ShopProductsChangedEvent>::RemoveListener(this, &BonusPercentLabel::OnProductsChanged);
    listening = false;
}

// The listener is static and gets its label as a plain object, so it checks type and life before
// refreshing.
void BonusPercentLabel::OnProductsChanged(System::Object* target, const ShopProductsChangedEvent&)
{
    if (auto* label = plat::do2rur::As<BonusPercentLabel>(target); IsAlive(label))
        label->Refresh();
}

void BonusPercentLabel::Refresh()
{
    const std::string bonus = FormatBonus(ComputeBonus());
    for (std::int32_t i = 0; texts != nullptr && i < texts->Length(); ++i)
    {
        ZizavEngine::TextMesh* mesh = (*texts)[i];
        if (!IsAlive(mesh))
            continue;
        // Each refresh starts from the text's own format: a refreshed text no longer holds the
        // placeholder, so a later bonus would otherwise never show.
        if (formats != nullptr && (*formats)[i] != nullptr)
            mesh->set_text((*formats)[i]);
        // The localized text is refreshed after the format is restored and before the text is read
        // back, so the search below works on whatever the mesh holds by then.
        if (auto* label = GetComponentOf<LocalizedText>(mesh->get_gameObject()))
        {
            TextMeshHelper::RefreshText(label, nullptr);
            label->set_enabled(false);
        }
        std::string text = mesh->get_text() != nullptr ? mesh->get_text()->ToUtf8() : std::string();
        // The search goes on behind the inserted bonus, so inserted text is never scanned again
        // and a text with several placeholders gets all of them filled.
        for (std::size_t at = text.find(kPlaceholder); at != std::string::npos; at = text.find(kPlaceholder, at + bonus.size()))
            text.replace(at, std::char_traits<char>::length(kPlaceholder), bonus);
        mesh->set_text(System::String::New(text.c_str()));
    }
}

// Compares amount per price. An offer of 1200 for 10 against a reference of 500 for 5 gives 120 /
// 100 - 1 = 0.2, shown as "+20%".
float BonusPercentLabel::ComputeBonus()
{
    if (!IsAlive(offer))
        return 0.0f;
    const std::int32_t productId = offer->showSecond ? offer->secondItemCode : offer->itemCode;
    const float a = GrantedAmountOf(productId);
    const float b = GrantedAmountOf(referenceProductId);
    const float pa = GetPriceValue(productId);
    const float pb = GetPriceValue(referenceProductId);
    // Amounts and prices are both divisors here, directly or through the ratio, so one unknown
    // value ends the calculation with 0.
    if (a == 0.0f || b == 0.0f || pa == 0.0f || pb == 0.0f)
        return 0.0f;
    return (a / pa) / (b / pb) - 1.0f;
}

// Returns 0 whenever the host, its product list, its store, the product's name or the product
// itself is not there yet.
float BonusPercentLabel::GetPriceValue(std::int32_t productId)
{
    PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance();
    if (!IsAlive(host) || !host->get_IsReady() || !host->get_HasProductList() || host->get_Store() == nullptr)
        return 0.0f;
    const std::string key = PanelHost::ProductNameOf(productId);
    if (key.empty())
        return 0.0f;
    const BillingProduct* product = host->get_Store()->FindProduct(key);
    if (product == nullptr)
        return 0.0f;
    const std::string decimal = DecimalPriceOf(*product);
    // The decimal text made from micros comes first; the store's localized text is used only when
    // no positive micros were given.
    return ParsePrice(!decimal.empty() ? decimal : product->localizedPrice);
}

float BonusPercentLabel::ParsePrice(const std::string& text)
{
    std::string plain;
    for (char c : text)
        if (c != ',')
            plain += c;
    const std::size_t first = plain.find_first_not_of(" \t");
    const std::size_t last = plain.find_last_not_of(" \t");
    if (first == std::string::npos)
        return 0.0f;
    plain = plain.substr(first, last - first + 1);
    if (!plain.empty() && plain[0] == '+')
        plain.erase(0, 1);
    float value = 0.0f;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::fixed);
    // The whole text has to be a number: "1,234.50" passes as 1234.5 once its comma is dropped,
    // while a currency sign or trailing letters give 0.
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value))
        return 0.0f;
    return value;
}

std::string BonusPercentLabel::FormatBonus(float bonus)
{
    return "+" + std::to_string(static_cast<long>(std::lround(bonus * 100.0f))) + "%";
}
}
