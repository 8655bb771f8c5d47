#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// The label on a shop offer that shows how much more the offer gives per unit of money than a
// reference product: the bonus goes into each of its texts' "{0}". Prices and amounts come
// from the store; before its products are known the bonus is 0.
namespace ZizavEngine
{
class TextMesh;
}

namespace Cobblecart
{
class ShopProductButton;
struct ShopProductsChangedEvent;

class BonusPercentLabel : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(BonusPercentLabel, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kDefaultReferenceProduct = 36;

    DO2RUR_FIELD(Public, ShopProductButton*, offer)
    DO2RUR_FIELD(Public, std::int32_t, referenceProductId)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::TextMesh*>*, texts)
    // Each text's own text as the start found it: the format every refresh starts from.
    DO2RUR_FIELD(Private, plat::do2rur::Array<System::String*>*, formats)
    DO2RUR_FIELD(Private, bool, listening)

    void Ctor() { referenceProductId = kDefaultReferenceProduct; }
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    void Refresh();
    DO2RUR_METHOD(Refresh)
    float ComputeBonus();
    static float GetPriceValue(std::int32_t productId);
    // A price text as a number: thousands separators allowed; 0 when it is not a number.
    static float ParsePrice(const std::string& text);
    // The bonus as the label shows it.
    static std::string FormatBonus(float bonus);
    plat::do2rur::Array<ZizavEngine::TextMesh*>* get_Texts() { return texts; }
    DO2RUR_END

private:
    static void OnProductsChanged(System::Object* target, const ShopProductsChangedEvent& event);
};
}
