#include "Tools/DataGen/services/StoreManagerContent.h"

#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Shop.h"
#include "Content/Manifest/services/StoreCatalogue.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/screens/SmallUtilities.h"
#include "Scripts/Game/shop/ShopScreenView.h"
#include "Scripts/Game/shop/StoreManager.h"
#include "Scripts/Game/store/ShopPanel.h"
#include "Scripts/Game/ui/ActionRecord.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/dialogs/MessageDialog.h"
#include "Scripts/Game/dialogs/SimplePopup.h"
#include "Tools/DataGen/services/ShopContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
const unsigned char kStoreLight[4] = {255, 252, 240, 255};

ZizavEngine::GameObject* StoreWrap(GameObject& object)
{
    return static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&object));
}

template<class T>
T& StoreAttach(ShopAuthoring& a, GameObject& gameObject)
{
    return *static_cast<T*>(a.Attach(gameObject, *T::StaticClass()));
}

// The shop screen the manager opens for its callers (the growth meter's shop button): it shows
// the game's shop panel, which closes it, and its busy overlay waits hidden.
GameObject& MakeShopScreen(ShopAuthoring& a, GameObject& root)
{
    namespace Texts = Manifest::StoreCatalogue;
    GameObject& screen = a.Make(Texts::kShopScreenObject, Vector3f(0, 0, 0), &root);
    auto& view = StoreAttach<Cobblecart::ShopScreenView>(a, screen);
    GameObject& busy = a.Make(Texts::kShopScreenBusyChild, Vector3f(0, 0, -0.3f), &screen);
    a.Label(Texts::kShopWaitingLabel, Texts::kShopWaitingText, Vector3f(0, 0, 0), &busy, Manifest::Menus::kLabelCharacterSize, kStoreLight);
    busy.SetActive(false);
    view.busyOverlay = StoreWrap(busy);
    screen.SetActive(false);
    return screen;
}

// A drawn button of the pop-up that calls the method of the target when pressed.
GameObject& ShopPopupButton(ShopAuthoring& a, GameObject& parent, const char* name, const char* text, const Vector3f& at, float width, float height, Sprite& look, ZizavEngine::Object& target,
    const char* method, float labelY = 0.0f)
{
    GameObject& button = a.Make(name, at, &parent);
    a.Picture(button, look, 2);
    a.Collider(button, width, height);
    auto& press = StoreAttach<Cobblecart::CallbackHolder>(a, button);
    if (press.Action == nullptr)
        press.Ctor();
    press.Action->Set(&target, System::String::New(method));
    a.Label(Manifest::Menus::kButtonLabel, text, Vector3f(0, labelY, -0.1f), &button, Manifest::Menus::kLabelCharacterSize * 0.7f, kStoreLight);
    return button;
}

// The store's own shop pop-up: its plate, which takes the taps over it, the title, the three
// item packs' buy buttons, the waiting line below them and the close button.
void MakeShopPopup(ShopAuthoring& a, GameObject& panel, Cobblecart::Store::ShopPanel& shop)
{
    namespace Texts = Manifest::StoreCatalogue;
    using SpriteArt::Rgb;
    GameObject& popup = a.Make(Texts::kShopPopupChild, Vector3f(0, 0, 0), &panel);
    StoreAttach<Cobblecart::SimplePopup>(a, popup);
    GameObject& plate = a.Make(Texts::kShopPanelPlate, Vector3f(0, 0, 0.3f), &popup);
    a.Picture(plate, ShopPlate(a, "StoreShopPlate", 9.6f, 6.4f, Rgb(90, 120, 170), Rgb(50, 70, 120), Rgb(20, 30, 60), 12.0f), 0);
    a.Collider(plate, 9.6f, 6.4f);
    a.Label(Texts::kShopPanelTitle, Texts::kShopPanelTitleText, Vector3f(0, 2.3f, -0.1f), &popup, Manifest::Menus::kLabelCharacterSize, kStoreLight);
    Sprite& pack = ShopPlate(a, "StoreShopPack", 2.8f, 1.6f, Rgb(120, 200, 110), Rgb(50, 140, 60), Rgb(20, 60, 25), 8.0f);
    // Each pack's name over its price line, which the panel writes from the catalogue.
    for (int i = 0; i < 3; ++i)
    {
        GameObject& button = ShopPopupButton(a, popup, Texts::kShopPanelPackButtons[i], Texts::kShopPanelPackTexts[i], Vector3f(-3.0f + 3.0f * float(i), 0.5f, -0.05f), 2.8f, 1.6f,
            pack, shop, Texts::kShopPanelPackMethods[i], 0.3f);
        a.Label(Manifest::Shop::kPriceLabel, "", Vector3f(0, -0.35f, -0.1f), &button, Manifest::Menus::kLabelCharacterSize * 0.55f, kStoreLight);
    }
    GameObject& waiting = a.Make(Texts::kShopWaitingChild, Vector3f(0, -1.0f, -0.2f), &popup);
    a.Label(Texts::kShopWaitingLabel, Texts::kShopWaitingText, Vector3f(0, 0, 0), &waiting, Manifest::Menus::kLabelCharacterSize * 0.7f, kStoreLight);
    Sprite& close = ShopPlate(a, "StoreShopClose", 3.0f, 1.1f, Rgb(120, 190, 230), Rgb(50, 120, 180), Rgb(20, 50, 90), 8.0f);
    ShopPopupButton(a, popup, Texts::kShopPanelCloseButton, Texts::kShopPanelCloseText, Vector3f(0, -2.2f, -0.05f), 3.0f, 1.1f, close, shop, "Close");
}
}

GameObject& MakeStoreManagerContent(ShopAuthoring& a, GameObject& parent)
{
    namespace Texts = Manifest::StoreCatalogue;
    GameObject& root = a.Make(Texts::kManagerObject, Vector3f(0, 0, 0), &parent);
    auto& store = StoreAttach<Cobblecart::StoreManager>(a, root);
    // The shop pop-up's prefab rides with the manager, so that every copy of the manager holds
    // its own: the copy's screens are made from it at start.
    GameObject& panel = a.Make(Texts::kShopPanelObject, Vector3f(0, 0, 0), &root);
    auto& shop = StoreAttach<Cobblecart::Store::ShopPanel>(a, panel);
    // Over the screen it opens on, whatever that draws.
    a.SetOrderBase(100);
    MakeShopPopup(a, panel, shop);
    a.SetOrderBase(0);
    panel.SetActive(false);
    store.shopPanelPrefab = StoreWrap(panel);
    // The message dialog that tells the player a purchase did not start, failed or timed out.
    GameObject& message = a.Make(Texts::kMessageDialogObject, Vector3f(0, 0, 0), &root);
    auto& dialog = StoreAttach<Cobblecart::MessageDialog>(a, message);
    GameObject& body = a.Label(Texts::kMessageText, "", Vector3f(0, 0, -0.1f), &message, Manifest::Menus::kLabelCharacterSize, kStoreLight);
    dialog.bodyText = static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(body.QueryComponent<TextRenderingPrivate::TextMesh>()));
    message.SetActive(false);
    store.messageDialogPrefab = StoreWrap(message);
    store.shopScreenPrefab = StoreWrap(MakeShopScreen(a, root));
    root.SetActive(false);
    return root;
}
