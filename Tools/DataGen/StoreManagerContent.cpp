#include "Tools/DataGen/StoreManagerContent.h"

#include "Content/Manifest/Menus.h"
#include "Content/Manifest/StoreCatalogue.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/TextRenderingModule.h"
#include "Scripts/Game/screens/SmallUtilities.h"
#include "Scripts/Game/shop/ShopScreenView.h"
#include "Scripts/Game/shop/StoreManager.h"
#include "Scripts/Game/store/ShopPanel.h"
#include "Scripts/Game/ui/ActionRecord.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/MessageDialog.h"
#include "Scripts/Game/ui/SimplePopup.h"
#include "Tools/DataGen/ShopContent.h"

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
}

GameObject& MakeStoreManagerContent(ShopAuthoring& a, GameObject& parent)
{
    namespace Texts = Manifest::StoreCatalogue;
    GameObject& root = a.Make(Texts::kManagerObject, Vector3f(0, 0, 0), &parent);
    auto& store = StoreAttach<Cobblecart::StoreManager>(a, root);
    // The shop pop-up's prefab rides with the manager, so that every copy of the manager holds
    // its own: the copy's screens are made from it at start.
    GameObject& panel = a.Make(Texts::kShopPanelObject, Vector3f(0, 0, 0), &root);
    StoreAttach<Cobblecart::Store::ShopPanel>(a, panel);
    GameObject& popup = a.Make(Texts::kShopPopupChild, Vector3f(0, 0, 0), &panel);
    StoreAttach<Cobblecart::SimplePopup>(a, popup);
    a.Label(Texts::kShopPanelTitle, Texts::kShopPanelTitleText, Vector3f(0, 1.5f, -0.1f), &popup, Manifest::Menus::kLabelCharacterSize, kStoreLight);
    GameObject& waiting = a.Make(Texts::kShopWaitingChild, Vector3f(0, 0, -0.2f), &popup);
    a.Label(Texts::kShopWaitingLabel, Texts::kShopWaitingText, Vector3f(0, 0, 0), &waiting, Manifest::Menus::kLabelCharacterSize, kStoreLight);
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
