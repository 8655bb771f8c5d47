#pragma once

#include <cstdint>

#include "Content/Manifest/services/Shop.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/text/LocalizedText.h"

// The pop-up that shows one item: its icon (sized per sprite), name, description, how many the
// player has and its price, with a confirm action; the buy option shows only for a price. While
// it exists the level's machine takes no taps. Its two static operations serve other dialogs:
// one text into every text mesh under an object, and opening the shop.
namespace ZizavEngine
{
class TextMesh;
}

namespace Cobblecart
{
class MeshSprite;

class ItemInfoDialog : public Dialog
{
    DO2RUR_CLASS(ItemInfoDialog, Dialog)
public:
    // Sent on the command channel when the dialog opens and when it closes.
    static constexpr std::int32_t kOpenedCode = 54;
    static constexpr std::int32_t kClosedCode = 55;
    static constexpr std::int32_t kEscapeKeyCode = 27;
    // The panel OpenShop asks for: the shop on its first page.
    static constexpr const char* ShopPanelName = Manifest::Shop::kDefaultPage;

    DO2RUR_FIELD(Public, plat::do2rur::Array<TextKeyVector*>*, iconSizes)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, descriptionRoot)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, countText)
    DO2RUR_FIELD(Public, MeshSprite*, icon)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, countRoot)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, priceRoot)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, nameRoot)
    DO2RUR_FIELD(Public, System::String*, SpriteName)
    DO2RUR_FIELD(Public, System::Object*, UserData)
    DO2RUR_FIELD(Public, System::String*, ItemName)
    DO2RUR_FIELD(Public, System::String*, Description)
    DO2RUR_FIELD(Public, std::int32_t, Count)
    DO2RUR_FIELD(Public, std::int32_t, Price)
    DO2RUR_FIELD(Public, ZizavEngine::Vector2, defaultIconScale)
    // Whether this dialog counts among those blocking the machine.
    DO2RUR_FIELD(Private, bool, blocksMachine)

    void Awake() override;
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    System::String* get_SpriteName() { return SpriteName; }
    void set_SpriteName(System::String* value) { SpriteName = value; }
    System::Object* get_UserData() { return UserData; }
    void set_UserData(System::Object* value) { UserData = value; }
    System::String* get_ItemName() { return ItemName; }
    void set_ItemName(System::String* value) { ItemName = value; }
    System::String* get_Description() { return Description; }
    void set_Description(System::String* value) { Description = value; }
    std::int32_t get_Count() { return Count; }
    void set_Count(std::int32_t value) { Count = value; }
    std::int32_t get_Price() { return Price; }
    void set_Price(std::int32_t value) { Price = value; }

    void Refresh();
    void Open() override;
    void Close() override;
    void OnKey(std::int32_t keyCode);
    // The confirm button's press.
    void OnConfirm();
    DO2RUR_METHOD(OnConfirm)
    static void OpenShop();
    // The text on every text mesh under the root, inactive ones too; with refresh each is
    // translated by its label, which is then switched off; with prepare each gets the dialog's
    // text formatting.
    static void SetTexts(ZizavEngine::GameObject* root, System::String* text, bool refresh, bool prepare);
    DO2RUR_END

private:
    void UpdateIcon();
    void UpdateTexts();
    static void SetMachineBlocked(bool blocked);

    // Dialogs that blocked the machine and are not gone yet: the machine takes taps again only
    // when the last of them goes, not when the first goes while another is still up.
    static std::int32_t s_BlockingDialogs;
};
}
