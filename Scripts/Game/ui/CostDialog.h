#pragma once

#include "Scripts/Game/dialogs/Dialog.h"

// The dialog that asks the player to spend coins on an item: the price and the item's name, a
// row of icons for what the item holds, two pages, and a tap hint on its confirm button until
// the player confirmed once (for good: the flag is saved). Confirming without enough coins
// opens the shop and keeps the dialog; the choice is reported to analytics.
namespace ZizavEngine
{
class Transform;
}

namespace Cobblecart
{
class GestureHints;
class SkeletonAnimation;

class CostDialog : public Dialog
{
    DO2RUR_CLASS(CostDialog, Dialog)
public:
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, titleText)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, priceRoot)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, nameRoot)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, iconRoot)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, iconPrefabs)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, pages)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, singlePageObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, confirmButton)
    DO2RUR_FIELD(Public, SkeletonAnimation*, character)
    DO2RUR_FIELD(Public, GestureHints*, hint)
    DO2RUR_FIELD(Public, std::int32_t, itemKind)
    DO2RUR_FIELD(Private, std::int32_t, price)

    void Ctor() { itemKind = -1; }
    DO2RUR_METHOD(Ctor)
    void Awake() override;
    DO2RUR_METHOD(Awake)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)

    std::int32_t get_Price() { return price; }
    void set_Price(std::int32_t value) { price = value; }
    // The third argument is not read.
    void Setup(std::int32_t priceValue, std::int32_t item, System::Object* unused, std::int32_t kind);
    void BuildIcons(std::int32_t kind);
    void ShowPage(std::int32_t index);
    DO2RUR_METHOD(ShowPage)
    void Confirm();
    DO2RUR_METHOD(Confirm)
    void Cancel();
    DO2RUR_METHOD(Cancel)
    void ConfirmOnce();
    DO2RUR_METHOD(ConfirmOnce)
    void CloseAndDestroy();

    static bool get_ConfirmedOnce();
    static void set_ConfirmedOnce(bool value);
    DO2RUR_END

private:
    void LogChoice(const char* action);
};
}
