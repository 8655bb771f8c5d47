/*
 * Builds the shop out of objects, pictures and scripts, and writes the list of products the
 * backend starts from. MakeShopBootContent is the entry for the scene: it makes the purchase
 * manager with the shop panel under it, the promotion host and the bootstrap that refers to both.
 * MakeShopPanelContent lays out the panel and fills the panel script's fields with the pages,
 * templates and dialogs it makes. Buttons hold no logic of their own here; they carry a screen, an
 * action number and at times an argument. MakeCatalogDocumentsFile stands apart and yields plain
 * text.
 */
#include "Tools/DataGen/services/ShopContent.h"

#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Promo.h"
#include "Content/Manifest/menus/SceneComponents.h"
#include "Content/Manifest/services/Shop.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/common/StartupBootstrap.h"
#include "Scripts/Game/promo/PromoHost.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Tools/DataGen/menus/BonusLabelContent.h"
#include "Tools/DataGen/services/FlowManagersContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <string>

namespace
{
namespace Shop = Manifest::Shop;
namespace Menus = Manifest::Menus;
using SpriteArt::Rgb;

// The plates are drawn and turned into sprites at this one scale, so their sizes can be given in
// world units.
constexpr float kShopPixelsPerUnit = 24.0f;
const unsigned char kShopDark[4] = {45, 35, 25, 255};
const unsigned char kShopLight[4] = {255, 252, 240, 255};
const unsigned char kShopGold[4] = {255, 215, 70, 255};

// Script fields refer to an object through its scripting wrapper, not to the native object, so
// references handed to the panel, host and bootstrap go through here.
ZizavEngine::GameObject* ShopWrap(GameObject& object)
{
    return static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&object));
}

// The cast is unchecked; it holds because the class attached is T's own.
template<class T>
T& ShopAttach(ShopAuthoring& a, GameObject& gameObject)
{
    return *static_cast<T*>(a.Attach(gameObject, *T::StaticClass()));
}
}

// Unlike the shelf's canvases this one is measured in pixels, so the radius, outline, bevel and
// shadow are pixel lengths whatever the plate's size in units. The name serves the texture and the
// sprite alike, and both are registered as assets. The sprite is returned so that one plate can be
// used on many objects, as the tab's look is.
Sprite& ShopPlate(ShopAuthoring& a, const char* name, float width, float height, SpriteArt::Colour top, SpriteArt::Colour bottom, SpriteArt::Colour edge, float radius)
{
    // Sizes are cut to whole pixels: a tab of 4.4 by 1.2 becomes 105 by 28.
    const int pixelsWide = int(width * kShopPixelsPerUnit);
    const int pixelsHigh = int(height * kShopPixelsPerUnit);
    SpriteArt::Canvas canvas(pixelsWide, pixelsHigh, float(pixelsWide), float(pixelsHigh));
    SpriteArt::Style style;
    style.fill = SpriteArt::VerticalGradient(top, float(pixelsHigh), bottom, 0.0f);
    style.outline = edge;
    style.outlineWidth = 2.5f;
    style.bevelWidth = 3.0f;
    style.bevelStrength = 0.25f;
    style.shadowOffsetX = 1.5f;
    style.shadowOffsetY = -1.5f;
    style.shadowSoftness = 2.0f;
    style.shadowAlpha = 0.35f;
    // The shape is moved up by one pixel, which leaves two pixels above it and four below, on the
    // side the shadow falls to. For a height of 28 it runs from 4 to 26.
    canvas.Draw(SpriteArt::RoundedRect(pixelsWide * 0.5f, pixelsHigh * 0.5f + 1.0f, pixelsWide * 0.5f - 3.0f, pixelsHigh * 0.5f - 3.0f, radius), style);
    Texture2D& texture = SpriteArt::MakeTexture(name, canvas);
    Sprite& sprite = SpriteArt::MakeSprite(name, texture, kShopPixelsPerUnit);
    a.Asset(texture);
    a.Asset(sprite);
    return sprite;
}

namespace
{
// The two badges: a red ribbon ("new") and a gold star burst ("sale").
Sprite& ShopBadgeSprite(ShopAuthoring& a, bool star)
{
    // At 26 pixels per unit the 40 pixel canvas makes a badge about 1.5 units wide.
    const int size = 40;
    SpriteArt::Canvas canvas(size, float(size));
    SpriteArt::Style style;
    style.outlineWidth = 2.0f;
    style.bevelWidth = 2.0f;
    style.bevelStrength = 0.3f;
    style.shadowOffsetY = -1.0f;
    style.shadowSoftness = 1.5f;
    style.shadowAlpha = 0.4f;
    if (star)
    {
        // The glow's centre lies two pixels above the star's own, so the light seems to come from
        // above.
        style.fill = SpriteArt::RadialGradient(20.0f, 22.0f, 18.0f, Rgb(255, 236, 120), Rgb(235, 160, 20));
        style.outline = Rgb(120, 70, 10);
        canvas.Draw(SpriteArt::Star(20.0f, 20.0f, 19.0f, 14.0f, 12), style);
    }
    else
    {
        style.fill = SpriteArt::VerticalGradient(Rgb(240, 90, 70), 32.0f, Rgb(170, 30, 25), 8.0f);
        style.outline = Rgb(90, 15, 10);
        canvas.Draw(SpriteArt::RoundedRect(20.0f, 20.0f, 18.0f, 11.0f, 6.0f), style);
    }
    const char* name = star ? "ShopSaleBadge" : "ShopNewBadge";
    Texture2D& texture = SpriteArt::MakeTexture(name, canvas);
    Sprite& sprite = SpriteArt::MakeSprite(name, texture, 26.0f);
    a.Asset(texture);
    a.Asset(sprite);
    return sprite;
}

// A coin: a gold disc with a rim and a shine.
Sprite& ShopCoinSprite(ShopAuthoring& a)
{
    // Drawn at 32 pixels per unit, so the coin's canvas is exactly one unit wide; the confirmation
    // dialog shows it at half that.
    const int size = 32;
    SpriteArt::Canvas canvas(size, float(size));
    SpriteArt::Style style;
    style.fill = SpriteArt::RadialGradient(12.0f, 20.0f, 16.0f, Rgb(255, 240, 150), Rgb(215, 150, 20));
    style.outline = Rgb(110, 70, 10);
    style.outlineWidth = 2.0f;
    style.bevelWidth = 3.0f;
    style.bevelStrength = 0.3f;
    canvas.Draw(SpriteArt::Disc(16.0f, 16.0f, 14.0f), style);
    // Cutting the smaller disc out of the larger leaves a ring two pixels wide, drawn with a flat,
    // slightly transparent colour over the coin.
    canvas.Draw(SpriteArt::Difference(SpriteArt::Disc(16.0f, 16.0f, 9.0f), SpriteArt::Disc(16.0f, 16.0f, 7.0f)), SpriteArt::Flat(Rgb(180, 120, 15, 0.8f)));
    Texture2D& texture = SpriteArt::MakeTexture("ShopCoin", canvas);
    Sprite& sprite = SpriteArt::MakeSprite("ShopCoin", texture, 32.0f);
    a.Asset(texture);
    a.Asset(sprite);
    return sprite;
}

// Store products are searched before coin items, so a code in both lists would give the store
// product's title. An unknown code gives an empty string, never null, and so an empty label.
const char* ShopTitleOf(int itemCode)
{
    for (const Shop::StoreProduct& product : Shop::kStoreProducts)
        if (product.itemCode == itemCode)
            return product.title;
    for (const Shop::CoinItem& item : Shop::kCoinItems)
        if (item.itemCode == itemCode)
            return item.title;
    return "";
}
}

// Returns the shop panel and not the manager. The store manager's prefab is made by the caller and
// only referred to here.
GameObject& MakeShopBootContent(ShopAuthoring& a, GameObject& storeManagerPrefab)
{
    // The purchase manager's prefab waits inactive; the bootstrap makes the persistent copy.
    GameObject& manager = a.Make(Shop::kPanelHostObject, Vector3f(0, 0, 0), nullptr);
    auto& host = ShopAttach<Cobblecart::PanelHost>(a, manager);
    // The one shop panel rides with the manager, so that every screen reaches it through it.
    GameObject& shop = MakeShopPanelContent(a, manager);
    host.panelObject = ShopWrap(shop);
    // Switched off after the panel has been built beneath it; the promotion host is likewise left
    // inactive.
    manager.SetActive(false);
    GameObject& startup = a.Make(Shop::kBootstrapObject, Vector3f(0, 0, 0), nullptr);
    auto& bootstrap = ShopAttach<Cobblecart::StartupBootstrap>(a, startup);
    // The promotion panel's host, persistent like the purchase manager.
    GameObject& promoHost = a.Make(Manifest::Promo::kHostObject, Vector3f(0, 0, 0), nullptr);
    ShopAttach<Cobblecart::StateToggleHost>(a, promoHost);
    promoHost.SetActive(false);
    // The length has to match the entries filled in below: manager, promotion host, store manager.
    bootstrap.prefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(3);
    (*bootstrap.prefabs)[0] = ShopWrap(manager);
    (*bootstrap.prefabs)[1] = ShopWrap(promoHost);
    (*bootstrap.prefabs)[2] = ShopWrap(storeManagerPrefab);
    // An empty array is set, not null, before the bootstrap is passed on to
    // AddNativeMessageBridgePrefab.
    bootstrap.platformPrefabs = plat::do2rur::NewArray<Cobblecart::PlatformPrefab*>(0);
    AddNativeMessageBridgePrefab(a, bootstrap);
    return shop;
}

// A dialog's Yes and No buttons on the tabs' look, each telling the panel its action.
void AddShopYesNo(ShopAuthoring& a, Cobblecart::ShopPanel& panel, GameObject& dialog, Sprite& look, std::int32_t yes, std::int32_t no)
{
    // Serves both dialogs, which differ only in the two action numbers passed in.
    const struct
    {
        const char* name;
        const char* text;
        float x;
        std::int32_t action;
    } buttons[] = {{"Yes", Shop::kConfirmYes, -1.8f, yes}, {"No", Shop::kConfirmNo, 1.8f, no}};
    for (const auto& entry : buttons)
    {
        GameObject& button = a.Make(entry.name, Vector3f(entry.x, -1.7f, -0.7f), &dialog);
        a.Picture(button, look, 1);
        a.Collider(button, 3.2f, 1.0f);
        // The tab's sprite is about 4.4 units wide, so at 0.75 it takes about 3.3. The buttons
        // stand 3.6 apart and therefore do not touch. The label is a child and shrinks along with
        // its button.
        button.GetTransform().SetLocalScale(Vector3f(0.75f, 0.85f, 1.0f));
        auto& press = ShopAttach<Cobblecart::MenuButton>(a, button);
        press.screen = &panel;
        press.action = entry.action;
        a.Label(Menus::kButtonLabel, entry.text, Vector3f(0, 0, -0.1f), &button, Menus::kLabelCharacterSize, kShopLight);
    }
}

// The pages and their product cards, each card with its price and badge anchors.
void AddShopPages(ShopAuthoring& a, Cobblecart::ShopPanel& panel, GameObject& root, Sprite& coin)
{
    // The pages hang under one object, which the panel also takes as the root for its badges.
    GameObject& pagesObject = a.Make(Shop::kPagesObject, Vector3f(0, -0.4f, -0.05f), &root);
    panel.badgeRoot = ShopWrap(pagesObject);
    panel.pages = plat::do2rur::NewArray<ZizavEngine::GameObject*>(2);
    // One card sprite is made ahead of the loops and shared by the six products.
    Sprite& card = ShopPlate(a, "ShopCard", 4.2f, 4.8f, Rgb(255, 250, 235), Rgb(232, 215, 180), Rgb(120, 95, 60), 10.0f);
    for (int page = 0; page < 2; ++page)
    {
        GameObject& pageObject = a.Make(Shop::kPageNames[page], Vector3f(0, 0, 0), &pagesObject);
        (*panel.pages)[page] = ShopWrap(pageObject);
        for (int slot = 0; slot < 3; ++slot)
        {
            const int code = Shop::kPageItems[page][slot];
            const std::string name = "Product" + std::to_string(code);
            // Slots 0, 1 and 2 stand at -4.6, 0 and 4.6. Cards 4.2 wide leave a gap of 0.4 between
            // them and reach 6.7 to either side, inside the 15 wide plate.
            GameObject& product = a.Make(name.c_str(), Vector3f(-4.6f + 4.6f * float(slot), 0, 0), &pageObject);
            a.Picture(product, card, 1);
            a.Collider(product, 4.2f, 4.8f);
            auto& button = ShopAttach<Cobblecart::ShopProductButton>(a, product);
            button.screen = &panel;
            button.action = Cobblecart::ShopPanel::kBuyItem;
            // The code is given twice: argument goes with the action, as in the other buttons, and
            // itemCode tells the product button which product it stands for.
            button.argument = code;
            button.itemCode = code;
            button.kind = Cobblecart::PanelHost::IsSilentInput(code) ? 1 : 0;
            button.textPrice = true;
            a.Label(Menus::kButtonLabel, ShopTitleOf(code), Vector3f(0, 1.6f, -0.1f), &product, Menus::kLabelCharacterSize * 0.85f, kShopDark);
            GameObject& icon = a.Make("Icon", Vector3f(0, 0.2f, -0.1f), &product);
            a.Picture(icon, coin, 2);
            // The price anchor has the same name on every card and is told apart by its parent.
            // The badge anchor below carries the product's name, "BadgeAnchor" and "Product7" for
            // instance making one name, so it is unique across the pages.
            a.Make(Shop::kPriceAnchor, Vector3f(0, -1.5f, -0.1f), &product);
            a.Make((std::string(Shop::kBadgeAnchorPrefix) + name).c_str(), Vector3f(1.5f, 2.1f, -0.2f), &product);
            if (code == Manifest::BonusLabel::kOfferCode)
                AddShopBonusLabel(a, product, button);
        }
    }
}

// Builds from back to front and steers the drawing order through the order base: 0 for the panel,
// 4 for the badges, 20 for the overlay, 30 for the confirmation and 50 for the special dialog. The
// base is a setting kept in the authoring object, so it has to go back to 0 before ordinary parts
// are made, or they would land in a dialog's layer.
GameObject& MakeShopPanelContent(ShopAuthoring& a, GameObject& manager)
{
    GameObject& root = a.Make(Menus::kShopPanel, Vector3f(0, 0, 0), &manager);
    auto& panel = ShopAttach<Cobblecart::ShopPanel>(a, root);
    // Matches neither page index, 0 or 1, so the panel starts with no page counted as current.
    panel.currentPage = -1;
    GameObject& plate = a.Make("Plate", Vector3f(0, 0, 0.3f), &root);
    a.Picture(plate, ShopPlate(a, "ShopPlate", 15.0f, 11.2f, Rgb(250, 238, 206), Rgb(222, 196, 150), Rgb(105, 80, 50), 14.0f), 0);
    // The plate takes the taps over it, so that nothing behind the open shop answers them.
    a.Collider(plate, 15.0f, 11.2f);
    a.Label(Menus::kTitle, Menus::kShopText, Vector3f(0, 4.8f, -0.1f), &root, Menus::kTitleCharacterSize * 0.8f, kShopDark);

    // The tabs, one per page, each with its resource counter.
    GameObject& tabsRoot = a.Make("TabBar", Vector3f(0, 3.3f, -0.05f), &root);
    GameObject& tabs = a.Make(Shop::kTabsList, Vector3f(0, 0, 0), &tabsRoot);
    // This look is also used by the dialogs' buttons and the close button, so a change here shows
    // in all of them.
    Sprite& tabLook = ShopPlate(a, "ShopTab", 4.4f, 1.2f, Rgb(120, 190, 230), Rgb(50, 120, 180), Rgb(20, 50, 90), 8.0f);
    Sprite& coin = ShopCoinSprite(a);
    for (int i = 0; i < 2; ++i)
    {
        // Index i picks the tab's name, its place at -2.6 or 2.6, and the argument sent with the
        // press. AddShopPages fills the pages array by the same index and names, so tab and page
        // have to stay in the same order.
        GameObject& tab = a.Make(Shop::kPageNames[i], Vector3f(-2.6f + 5.2f * float(i), 0, 0), &tabs);
        a.Picture(tab, tabLook, 1);
        a.Collider(tab, 4.4f, 1.2f);
        auto& press = ShopAttach<Cobblecart::MenuButton>(a, tab);
        press.screen = &panel;
        press.action = Cobblecart::ShopPanel::kSelectTab;
        press.argument = i;
        a.Label(Menus::kButtonLabel, Shop::kPageNames[i], Vector3f(-0.6f, 0, -0.1f), &tab, Menus::kLabelCharacterSize, kShopLight);
        a.Label(Shop::kCounterLabel, "0", Vector3f(1.4f, 0, -0.1f), &tab, Menus::kLabelCharacterSize * 0.9f, kShopGold);
    }
    panel.tabsRoot = ShopWrap(tabsRoot);

    // The label templates cloned into every product's price anchor.
    GameObject& templates = a.Make("Templates", Vector3f(0, 0, 0), &root);
    // The price text is left empty, while the other two templates carry their fixed words.
    panel.priceLabelPrefab = ShopWrap(a.Label("PriceTemplate", "", Vector3f(0, 0, -0.2f), &templates, Menus::kLabelCharacterSize, kShopDark));
    panel.unavailableLabelPrefab = ShopWrap(a.Label("UnavailableTemplate", Shop::kUnavailableText, Vector3f(0, 0, -0.2f), &templates, Menus::kLabelCharacterSize, kShopDark));
    panel.ownedLabelPrefab = ShopWrap(a.Label("OwnedTemplate", Shop::kOwnedText, Vector3f(0, 0, -0.2f), &templates, Menus::kLabelCharacterSize, kShopDark));
    // The badges stand over the cards.
    a.SetOrderBase(4);
    // The plain round passes false and fills badgePrefabA with the ribbon; the second fills
    // badgePrefabB with the star. The choice in brackets names the field that is assigned to.
    for (const bool sale : {false, true})
    {
        GameObject& badge = a.Make(sale ? "SaleBadgeTemplate" : "NewBadgeTemplate", Vector3f(0, 0, 0), &templates);
        a.Picture(badge, ShopBadgeSprite(a, sale), 2);
        a.Label(Menus::kButtonLabel, sale ? Shop::kBadgeTextB : Shop::kBadgeTextA, Vector3f(0, 0, -0.1f), &badge, Menus::kLabelCharacterSize * 0.7f, kShopLight);
        (sale ? panel.badgePrefabB : panel.badgePrefabA) = ShopWrap(badge);
    }
    a.SetOrderBase(0);
    // Only the parent is switched off: the templates stay out of sight but keep their own active
    // state.
    templates.SetActive(false);

    // Comes after the base is back at 0, so the cards lie below the badges, and after the coin's
    // sprite, which every card shares.
    AddShopPages(a, panel, root, coin);

    // The overlay while a purchase runs, in front of everything.
    a.SetOrderBase(20);
    GameObject& overlay = a.Make(Shop::kOverlayObject, Vector3f(0, 0, -1.0f), &root);
    a.Picture(overlay, ShopPlate(a, "ShopOverlay", 6.0f, 2.4f, Rgb(60, 60, 70), Rgb(30, 30, 40), Rgb(10, 10, 15), 10.0f), 0);
    a.Label(Menus::kButtonLabel, Shop::kOverlayText, Vector3f(0, 0, -0.1f), &overlay, Menus::kLabelCharacterSize, kShopLight);
    // Made hidden; the panel holds the reference through which it can be shown.
    overlay.SetActive(false);
    panel.purchaseOverlay = ShopWrap(overlay);
    a.SetOrderBase(0);

    // The purchase confirmation, made in front of the camera when a coin item is pressed.
    a.SetOrderBase(30);
    // The dialog's parts lie at depths of -0.5 to -0.7, with the plate at the back, then texts and
    // icon, then the buttons.
    GameObject& confirm = a.Make(Shop::kConfirmObject, Vector3f(0, 0, 0), &root);
    ShopAttach<Cobblecart::Dialog>(a, confirm);
    GameObject& confirmPlate = a.Make("Plate", Vector3f(0, 0, -0.5f), &confirm);
    a.Picture(confirmPlate, ShopPlate(a, "ShopConfirmPlate", 8.0f, 5.0f, Rgb(255, 250, 235), Rgb(230, 210, 170), Rgb(105, 80, 50), 12.0f), 0);
    a.Label("Question", Shop::kConfirmQuestion, Vector3f(0, 1.7f, -0.6f), &confirm, Menus::kLabelCharacterSize, kShopDark);
    // Title, category and cost are left empty and are named by ShopPanel's own constants. Those
    // names tie the labels to the panel's code, so they should not be replaced by literals here.
    a.Label(Cobblecart::ShopPanel::kConfirmTitleChild, "", Vector3f(0, 0.9f, -0.6f), &confirm, Menus::kLabelCharacterSize * 1.1f, kShopDark);
    a.Label(Cobblecart::ShopPanel::kConfirmCategoryChild, "", Vector3f(0, 0.2f, -0.6f), &confirm, Menus::kLabelCharacterSize * 0.8f, kShopDark);
    GameObject& costIcon = a.Make("CoinIcon", Vector3f(-1.0f, -0.6f, -0.6f), &confirm);
    a.Picture(costIcon, coin, 2);
    costIcon.GetTransform().SetLocalScale(Vector3f(0.5f, 0.5f, 1.0f));
    a.Label(Cobblecart::ShopPanel::kConfirmCostChild, "", Vector3f(0.3f, -0.6f, -0.6f), &confirm, Menus::kLabelCharacterSize, kShopGold);
    // The buttons report to the panel, not to the dialog, even though they are the dialog's
    // children.
    AddShopYesNo(a, panel, confirm, tabLook, Cobblecart::ShopPanel::kConfirmPurchase, Cobblecart::ShopPanel::kCancelPurchase);
    confirm.SetActive(false);
    panel.confirmDialogPrefab = ShopWrap(confirm);

    // The special product's own dialog: what it brings, its price, and buy or not; over the
    // deals stage, whose card opens it.
    a.SetOrderBase(50);
    // Laid out like the confirmation, with the same plate size and buttons, but with its own
    // colours, labels and pair of actions. The text and the price are left empty under names from
    // the shop's manifest.
    GameObject& special = a.Make(Shop::kSpecialObject, Vector3f(0, 0, 0), &root);
    ShopAttach<Cobblecart::Dialog>(a, special);
    GameObject& specialPlate = a.Make("Plate", Vector3f(0, 0, -0.5f), &special);
    a.Picture(specialPlate, ShopPlate(a, "ShopSpecialPlate", 8.0f, 5.0f, Rgb(236, 250, 255), Rgb(170, 210, 235), Rgb(40, 80, 120), 12.0f), 0);
    a.Label(Menus::kTitle, Shop::kSpecialTitle, Vector3f(0, 1.7f, -0.6f), &special, Menus::kLabelCharacterSize * 1.1f, kShopDark);
    a.Label(Shop::kSpecialTextChild, "", Vector3f(0, 0.7f, -0.6f), &special, Menus::kLabelCharacterSize * 0.9f, kShopDark);
    a.Label(Shop::kSpecialPriceChild, "", Vector3f(0, -0.3f, -0.6f), &special, Menus::kLabelCharacterSize, kShopGold);
    AddShopYesNo(a, panel, special, tabLook, Cobblecart::ShopPanel::kConfirmSpecial, Cobblecart::ShopPanel::kCancelSpecial);
    special.SetActive(false);
    panel.specialDialogPrefab = ShopWrap(special);
    a.SetOrderBase(0);

    GameObject& close = a.Make(Menus::kCloseButton, Vector3f(0, -4.6f, -0.05f), &root);
    a.Picture(close, tabLook, 1);
    a.Collider(close, 4.4f, 1.2f);
    auto& press = ShopAttach<Cobblecart::MenuButton>(a, close);
    press.screen = &panel;
    press.action = Cobblecart::ShopPanel::kCloseShop;
    a.Label(Menus::kButtonLabel, Shop::kCloseText, Vector3f(0, 0, -0.1f), &close, Menus::kLabelCharacterSize, kShopLight);
    // The remaining parts come from other builders, called with the order base back at 0. The
    // reminder is given the manager and not the root, while the stage is given both.
    MakeShopStageContent(a, panel, root, manager);
    MakeShopReminderContent(a, panel, manager);
    MakeShopRewardedAdContent(a, root);
    // The panel is returned inactive, so opening the shop means switching this object on.
    root.SetActive(false);
    return root;
}

// Appends the documents file that MakeServiceDocuments later looks up by the same path, so this
// has to run first. That function looks for the newline and bracket written at the end here, and a
// change of the ending would break it. The JSON is joined by hand without escaping, so product
// names must hold no quotes, backslashes or control characters.
void MakeCatalogDocumentsFile(std::vector<std::pair<std::string, std::string>>& files)
{
    // Each virtual product holds one item of its own name and is sold as its store product.
    std::string text = "[\n";
    bool first = true;
    for (const Shop::StoreProduct& product : Shop::kStoreProducts)
    {
        const std::string name = product.virtualName, store = product.storeName;
        // The comma goes in front of every entry but the first, so none trails after the last. A
        // permanent product named "a" and sold as "b" gets "a" as key, name, id and item, the type
        // NON_CONSUMABLE, and "b" as name and id of its store product.
        text += std::string(first ? "" : ",\n") + "  {\"collection\": \"catalog\", \"key\": \"" + name + "\", \"value\": {\"name\": \"" + name +
                "\", \"id\": \"" + name + "\", \"type\": \"" + (product.permanent ? "NON_CONSUMABLE" : "CONSUMABLE") +
                "\", \"properties\": [{\"type\": \"ITEM\", \"name\": \"" + name + "\", \"value\": \"1\"}], \"itunesStoreProduct\": {\"name\": \"" + store +
                "\", \"id\": \"" + store + "\"}}}";
        first = false;
    }
    files.emplace_back(Shop::kCatalogDocumentsFile, text + "\n]\n");
}
