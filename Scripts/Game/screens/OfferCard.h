#pragma once

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/ZizavAction.h"

#include <cstdint>
#include <string>

namespace ZizavEngine
{
class BoxCollider;
class GameObject;
}

// A card in a scene that offers something for coins: it owns a confirmation dialog made from
// its prefab, shows the price there, lays itself out from its frame's collider and its content's
// pixel size, and when the offer is taken stores the price under the scene's key and points the
// dialog's confirm button back at itself. Its owner sizes it, sets the price and listens to its
// two events.
namespace Cobblecart
{
class Dialog;
class MeshSprite;

class OfferCard : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(OfferCard, ZizavEngine::NuboBehaviour)
public:
    using OfferEvent = ZizavEngine::Events::ZizavAction<>;
    static constexpr const char* kBodyChild = "Body";
    // The dialog's two price texts: the price and its shadow.
    static constexpr const char* kPriceChild = "Price";
    static constexpr const char* kPriceShadowChild = "PriceShadow";
    static constexpr const char* kPriceFormat = "{0}";
    static constexpr const char* kPriceKeySuffix = "_offer_price";
    // The dialog's button whose press takes the offer, and the card's method it calls.
    static constexpr const char* kConfirmChild = "ConfirmButton";
    static constexpr const char* kConfirmMethod = "RaisePrimary";
    static constexpr float kBodyDepth = -5.1f;
    static constexpr float kDialogDepth = -95.0f;

    DO2RUR_FIELD(Private, OfferEvent*, onPrimary)
    DO2RUR_FIELD(Private, OfferEvent*, onSecondary)
    DO2RUR_FIELD(Public, Dialog*, dialogPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::BoxCollider*, frame)
    DO2RUR_FIELD(Public, MeshSprite*, content)
    DO2RUR_FIELD(Public, float, layoutOffset)
    DO2RUR_FIELD(Private, Dialog*, dialog)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, body)
    DO2RUR_FIELD(Private, std::int32_t, price)

    void Awake();
    DO2RUR_METHOD(Awake)

    void add_OnPrimary(OfferEvent* handler) { onPrimary = OfferEvent::Combine(onPrimary, handler); }
    void remove_OnPrimary(OfferEvent* handler) { onPrimary = OfferEvent::Remove(onPrimary, handler); }
    void add_OnSecondary(OfferEvent* handler) { onSecondary = OfferEvent::Combine(onSecondary, handler); }
    void remove_OnSecondary(OfferEvent* handler) { onSecondary = OfferEvent::Remove(onSecondary, handler); }

    Dialog* get_Dialog() { return dialog; }
    ZizavEngine::GameObject* get_Body() { return body; }
    std::int32_t get_Price() { return price; }
    void set_Price(std::int32_t value) { price = value; }

    void SetScale(ZizavEngine::Vector2 scale);
    ZizavEngine::Vector2 GetFrameSize();
    ZizavEngine::Vector2 GetColliderSize();
    ZizavEngine::Vector2 GetContentSize();
    void Layout();
    DO2RUR_METHOD(Layout)
    // The same layout, for callers that reach it by its second name.
    void Relayout() { Layout(); }
    DO2RUR_METHOD(Relayout)
    void ShowPrice(std::int32_t amount);
    void RaisePrimary();
    DO2RUR_METHOD(RaisePrimary)
    void RaiseSecondary();
    DO2RUR_METHOD(RaiseSecondary)
    void Take();
    DO2RUR_METHOD(Take)
    void PlayBodyAnimation();
    DO2RUR_METHOD(PlayBodyAnimation)

    // The key the price of an offer taken in this scene is stored under.
    static std::string PriceKey(const std::string& sceneName) { return sceneName + kPriceKeySuffix; }
    static std::string FormatPrice(std::int32_t amount);
    DO2RUR_END
};

// The dialog's confirm action: it holds the price shown when the dialog was set up.
class OfferPriceConfirm : public System::Object
{
    DO2RUR_CLASS(OfferPriceConfirm, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, amount)
    // How many times the dialog confirmed this price.
    DO2RUR_FIELD(Public, std::int32_t, confirmations)
    static void OnConfirm(System::Object* target, Dialog* dialog);
    DO2RUR_END
};
}
