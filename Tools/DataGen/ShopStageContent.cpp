/*
 * Builds the shop's extra content as object trees: a deals stage, two reminders and a rewarded-ad
 * dialog. Small helpers draw the sprites in code, register them as assets and attach script
 * components, and the three public functions assemble these into trees. The stage and the
 * reminders are built under the templates object and handed to the panel as prefabs, while the ad
 * dialog is built in place under the panel. The public functions set the order base of the shared
 * authoring object for their own content and put it back to 0, so their calls do not affect each
 * other's layering.
 */
#include "Tools/DataGen/services/ShopContent.h"

#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Shop.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/shop/ShopContent.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/ads/RewardedAdDialog.h"
#include "Scripts/Game/ui/ActionRecord.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/dialogs/ClosePanelButton.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <iterator>
#include <string>

namespace
{
namespace Shop = Manifest::Shop;
namespace Menus = Manifest::Menus;
using SpriteArt::Rgb;

// Dark is for text on the pale plates and cards, light for text on the coloured buttons and the
// badge.
const unsigned char kStageDark[4] = {40, 30, 60, 255};
const unsigned char kStageLight[4] = {255, 252, 240, 255};

// Script fields hold scripting wrappers rather than engine objects, so an engine GameObject has to
// pass through here before it is stored in a component. The cast is unchecked.
ZizavEngine::GameObject* StageWrap(GameObject& object)
{
    return static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&object));
}

// The class handed to Attach and the type of the cast both come from T, so they cannot disagree.
// The result is dereferenced at once, so Attach has to succeed.
template<class T>
T& StageAttach(ShopAuthoring& a, GameObject& gameObject)
{
    return *static_cast<T*>(a.Attach(gameObject, *T::StaticClass()));
}

// A touch button whose action calls the named method of the target.
Cobblecart::CallbackHolder& StageCallButton(ShopAuthoring& a, GameObject& button, System::Object* target, const char* method)
{
    auto& holder = StageAttach<Cobblecart::CallbackHolder>(a, button);
    // A null target still attaches the holder but gives it no action here; the ad dialog's watch
    // button is made that way.
    if (target != nullptr)
    {
        auto* action = plat::do2rur::New<Cobblecart::ActionRecord>();
        // The method is bound by its name as text, so the compiler does not notice when a target's
        // method is renamed. The strings passed in this file must be changed along with it.
        action->Set(static_cast<ZizavEngine::Object*>(target), System::String::New(method));
        holder.Action = action;
    }
    return holder;
}

// The texture and the sprite share one name, and both are registered as assets. Pixels per unit
// settles the size in the world: a canvas 48 pixels wide at 30 pixels a unit is 1.6 units wide.
Sprite& StageSprite(ShopAuthoring& a, const char* name, const SpriteArt::Canvas& canvas, float pixelsPerUnit)
{
    Texture2D& texture = SpriteArt::MakeTexture(name, canvas);
    Sprite& sprite = SpriteArt::MakeSprite(name, texture, pixelsPerUnit);
    a.Asset(texture);
    a.Asset(sprite);
    return sprite;
}

// Only the fill and the outline colour vary. The outline, bevel and shadow are fixed here, so a
// change alters the look of the plates, characters, badge, sun and reel together.
SpriteArt::Style StageStyle(SpriteArt::Paint fill, SpriteArt::Colour edge)
{
    SpriteArt::Style style;
    style.fill = fill;
    style.outline = edge;
    style.outlineWidth = 2.0f;
    style.bevelWidth = 3.0f;
    style.bevelStrength = 0.25f;
    style.shadowOffsetX = 1.5f;
    style.shadowOffsetY = -1.5f;
    style.shadowSoftness = 2.0f;
    style.shadowAlpha = 0.35f;
    return style;
}

// A rounded plate of the size in world units at 24 pixels a unit, lit from above.
Sprite& StagePlate(ShopAuthoring& a, const char* name, float width, float height, SpriteArt::Colour top, SpriteArt::Colour bottom, SpriteArt::Colour edge, float radius)
{
    // The conversion drops the fraction, so a plate can be slightly smaller than asked for: 3.4
    // units gives 81.6, hence 81 pixels, or 3.375 units. The colliders use the full size passed to
    // them.
    const int wide = int(width * 24.0f);
    const int high = int(height * 24.0f);
    SpriteArt::Canvas canvas(wide, high, float(wide), float(high));
    // The shape is inset by 3 pixels and raised by 1, which leaves 4 pixels free below and 2
    // above, as the shadow falls downwards. At 26 pixels high it spans 4 to 24. The gradient runs
    // from the bottom colour at height 0 to the top colour at full height.
    canvas.Draw(SpriteArt::RoundedRect(wide * 0.5f, high * 0.5f + 1.0f, wide * 0.5f - 3.0f, high * 0.5f - 3.0f, radius), StageStyle(SpriteArt::VerticalGradient(top, float(high), bottom, 0.0f), edge));
    return StageSprite(a, name, canvas, 24.0f);
}

// A round critter: a shaded body with a lighter belly, two feet and two eyes; the host waves
// a raised arm.
Sprite& StageCharacter(ShopAuthoring& a, const char* name, SpriteArt::Colour body, bool waving)
{
    SpriteArt::Canvas canvas(48, 56, 48.0f, 56.0f);
    const SpriteArt::Colour edge = SpriteArt::Shade(body, 0.4f);
    // Feet and arm are drawn before the body, so that the body covers their inner ends and they
    // seem to grow out from behind it.
    for (const float x : {15.0f, 33.0f})
        canvas.Draw(SpriteArt::Ellipse(x, 6.0f, 7.0f, 4.0f), StageStyle(SpriteArt::Flat(SpriteArt::Shade(body, 0.7f)), edge));
    if (waving)
        canvas.Draw(SpriteArt::Capsule(38.0f, 30.0f, 44.0f, 48.0f, 3.5f), StageStyle(SpriteArt::Flat(body), edge));
    // The gradient is centred at (18, 36), up and to the left of the body's middle at (24, 27),
    // which puts the highlight on that side.
    canvas.Draw(SpriteArt::Ellipse(24.0f, 27.0f, 18.0f, 20.0f), StageStyle(SpriteArt::RadialGradient(18.0f, 36.0f, 26.0f, SpriteArt::Mix(body, Rgb(255, 255, 255), 0.35f), SpriteArt::Shade(body, 0.75f)), edge));
    // The belly takes a plain fill instead of a style, so it has no outline, bevel or shadow and
    // blends into the body.
    canvas.Draw(SpriteArt::Ellipse(24.0f, 20.0f, 10.0f, 9.0f), SpriteArt::Flat(SpriteArt::Mix(body, Rgb(255, 245, 220), 0.6f)));
    for (const float x : {17.0f, 31.0f})
    {
        canvas.Draw(SpriteArt::Disc(x, 34.0f, 5.0f), StageStyle(SpriteArt::Flat(Rgb(255, 255, 255)), Rgb(40, 30, 30)));
        // The pupils sit one pixel right of and one below the centre of the white, so both eyes
        // look the same way.
        canvas.Draw(SpriteArt::Disc(x + 1.0f, 33.0f, 2.2f), SpriteArt::Flat(Rgb(30, 20, 20)));
    }
    return StageSprite(a, name, canvas, 30.0f);
}

// The 44 pixel canvas at 26 pixels a unit makes a badge about 1.7 units across.
Sprite& StageBadgeSprite(ShopAuthoring& a)
{
    SpriteArt::Canvas canvas(44, 44.0f);
    canvas.Draw(SpriteArt::Star(22.0f, 22.0f, 21.0f, 15.0f, 14), StageStyle(SpriteArt::RadialGradient(20.0f, 24.0f, 20.0f, Rgb(255, 140, 210), Rgb(190, 40, 130)), Rgb(90, 10, 60)));
    return StageSprite(a, "ShopDealBadge", canvas, 26.0f);
}

// The panels' one way to close: a labelled button whose close component closes its dialog.
void StageCloseButton(ShopAuthoring& a, const char* name, const Vector3f& at, GameObject& parent, Sprite& look, float width, float height, Cobblecart::Dialog& dialog,
    const char* text)
{
    GameObject& button = a.Make(name, at, &parent);
    a.Picture(button, look, 1);
    a.Collider(button, width, height);
    // Closing takes two links: the button's action calls OnPressed on this component, and the
    // component holds the dialog to close. It has to be attached first because the action needs it
    // as its target.
    auto& closer = StageAttach<Cobblecart::ClosePanelButton>(a, button);
    closer.panel = &dialog;
    StageCallButton(a, button, &closer, "OnPressed");
    a.Label(Menus::kButtonLabel, text, Vector3f(0, 0, -0.1f), &button, Menus::kLabelCharacterSize, kStageLight);
}

// The two arrays run in parallel, so the name and the length at one index belong together. Both
// have a single entry here; adding an animation means growing both.
Cobblecart::SkeletonAnimation& StageSkeleton(ShopAuthoring& a, GameObject& holder, const char* animation, float seconds)
{
    auto& skeleton = StageAttach<Cobblecart::SkeletonAnimation>(a, holder);
    skeleton.animationNames = plat::do2rur::NewArray<System::String*>(1);
    skeleton.animationSeconds = plat::do2rur::NewArray<float>(1);
    (*skeleton.animationNames)[0] = System::String::New(animation);
    (*skeleton.animationSeconds)[0] = seconds;
    return skeleton;
}
}

void MakeShopStageContent(ShopAuthoring& a, Cobblecart::ShopPanel& panel, GameObject& panelRoot, GameObject& templates)
{
    // The panel's button that opens the stage, beside its title.
    Sprite& buttonLook = StagePlate(a, "ShopStageButton", 3.4f, 1.1f, Rgb(250, 150, 210), Rgb(190, 60, 140), Rgb(90, 20, 60), 8.0f);
    GameObject& open = a.Make(Shop::kContentButton, Vector3f(5.3f, 4.8f, -0.05f), &panelRoot);
    a.Picture(open, buttonLook, 1);
    a.Collider(open, 3.4f, 1.1f);
    auto& press = StageAttach<Cobblecart::MenuButton>(a, open);
    // The press is routed by an action constant and the panel it goes to, not by a method name as
    // with StageCallButton.
    press.screen = &panel;
    press.action = Cobblecart::ShopPanel::kOpenContent;
    // The label's text is the same constant that names the stage object below, so changing it
    // affects both.
    a.Label(Menus::kButtonLabel, Shop::kContentObject, Vector3f(0, 0, -0.1f), &open, Menus::kLabelCharacterSize, kStageLight);

    // The stage itself waits inactive outside the panel, which makes its content from it.
    a.SetOrderBase(40);
    GameObject& stage = a.Make(Shop::kContentObject, Vector3f(0, 0, 0), &templates);
    auto& content = StageAttach<Cobblecart::ShopContent>(a, stage);
    GameObject& plate = a.Make("Plate", Vector3f(0, 0, 0.3f), &stage);
    a.Picture(plate, StagePlate(a, "ShopStagePlate", 14.0f, 10.4f, Rgb(255, 236, 248), Rgb(225, 180, 220), Rgb(100, 50, 90), 14.0f), 0);
    a.Label(Menus::kTitle, Shop::kContentTitle, Vector3f(0, 4.3f, -0.1f), &stage, Menus::kTitleCharacterSize * 0.7f, kStageDark);
    // Label returns the object it made, and its wrapper is kept so that the content script can
    // reach the hint.
    content.hiddenOnOpenA = StageWrap(a.Label(Shop::kContentHint, Shop::kContentHintText, Vector3f(0, 3.3f, -0.1f), &stage, Menus::kLabelCharacterSize, kStageDark));

    Sprite& card = StagePlate(a, "ShopStageCard", 4.25f, 4.0f, Rgb(255, 250, 235), Rgb(232, 215, 180), Rgb(120, 95, 60), 10.0f);
    constexpr int kDealCount = int(std::size(Shop::kContentDeals));
    for (int i = 0; i < kDealCount; ++i)
    {
        const Shop::ContentDeal& deal = Shop::kContentDeals[i];
        const std::string name = "Deal" + std::to_string(deal.itemCode);
        // Centres the row on the stage whatever the number of deals. With three, the cards stand
        // at -4.45, 0 and 4.45; being 4.25 wide, they leave gaps of 0.2. Three span 13.15 of the
        // 14 unit plate, while four would need 17.6 and run past its edges.
        GameObject& product = a.Make(name.c_str(), Vector3f(4.45f * (float(i) - 0.5f * float(kDealCount - 1)), 1.1f, -0.05f), &stage);
        a.Picture(product, card, 1);
        a.Collider(product, 4.25f, 4.0f);
        auto& button = StageAttach<Cobblecart::ShopProductButton>(a, product);
        button.itemCode = deal.itemCode;
        button.secondItemCode = deal.secondItemCode;
        // A second item code of zero means the deal has no second price, and then no marker is
        // made for the card either.
        button.showSecond = deal.secondItemCode != 0;
        button.textPrice = true;
        // The title comes from the store product with the same item code. A code with no match
        // leaves the card without a title, and since the loop does not stop at the first match, a
        // code listed twice would put two labels on top of each other.
        for (const Shop::StoreProduct& sold : Shop::kStoreProducts)
            if (sold.itemCode == deal.itemCode)
                a.Label(Menus::kButtonLabel, sold.title, Vector3f(0, 1.3f, -0.1f), &product, Menus::kLabelCharacterSize * 0.85f, kStageDark);
        // An empty object that only marks a place on the card, found by its name.
        a.Make(Shop::kPriceAnchor, Vector3f(0, -0.9f, -0.1f), &product);
        // The second price shows in the card's marker, under its title.
        if (button.showSecond)
        {
            // Made with empty text and switched off, so it stays hidden until it is activated.
            GameObject& marker = a.Label(Shop::kMarkerChild, "", Vector3f(0, 0.3f, -0.1f), &product, Menus::kLabelCharacterSize * 0.8f, kStageDark);
            marker.SetActive(false);
        }
        // The anchor's name is the prefix followed by the card's own name, so item code 7 ends in
        // Deal7. Deals need distinct item codes to keep these names apart. It sits near the card's
        // top right corner.
        a.Make((std::string(Shop::kBadgeAnchorPrefix) + name).c_str(), Vector3f(1.6f, 1.7f, -0.2f), &product);
    }
    // The badge overlaps the cards, so it is authored at a higher order base; the base then
    // returns to 40 for the characters.
    a.SetOrderBase(44);
    GameObject& badge = a.Make(Shop::kContentBadge, Vector3f(5.6f, 4.2f, -0.3f), &stage);
    a.Picture(badge, StageBadgeSprite(a), 2);
    a.Label(Menus::kButtonLabel, Shop::kContentBadgeText, Vector3f(0, 0, -0.1f), &badge, Menus::kLabelCharacterSize * 0.6f, kStageLight);
    content.badge = StageWrap(badge);
    a.SetOrderBase(40);

    // The four idle characters along the floor, and the waving host at the side.
    const SpriteArt::Colour colours[4] = {Rgb(120, 200, 90), Rgb(90, 160, 230), Rgb(240, 170, 60), Rgb(200, 110, 220)};
    // The colours and lengths hold four entries but the loop below runs to kCharacterCount.
    // Raising that count needs more entries here, and in the names and idle animations, or the
    // loop reads past their ends.
    const float lengths[4] = {0.6f, 0.8f, 0.5f, 0.9f};
    content.characters = plat::do2rur::NewArray<Cobblecart::SkeletonAnimation*>(Cobblecart::ShopContent::kCharacterCount);
    for (int i = 0; i < Cobblecart::ShopContent::kCharacterCount; ++i)
    {
        // Spaced 3 units apart and centred: x is -4.5, -1.5, 1.5 and 4.5.
        GameObject& character = a.Make(Shop::kContentCharacterNames[i], Vector3f(-4.5f + 3.0f * float(i), -2.9f, -0.1f), &stage);
        a.Picture(character, StageCharacter(a, (std::string("ShopStage") + Shop::kContentCharacterNames[i]).c_str(), colours[i], false), 2);
        (*content.characters)[i] = &StageSkeleton(a, character, Cobblecart::ShopContent::kIdleAnimations[i], lengths[i]);
    }
    GameObject& host = a.Make(Shop::kContentHost, Vector3f(6.0f, -1.0f, -0.1f), &stage);
    a.Picture(host, StageCharacter(a, "ShopStageHost", Rgb(250, 110, 90), true), 2);
    content.loopCharacter = &StageSkeleton(a, host, Cobblecart::ShopContent::kLoopAnimation, 1.2f);

    GameObject& close = a.Make(Shop::kContentCloseButton, Vector3f(0, -4.4f, -0.05f), &stage);
    a.Picture(close, buttonLook, 1);
    a.Collider(close, 3.4f, 1.1f);
    auto& back = StageAttach<Cobblecart::MenuButton>(a, close);
    // The stage closes through the panel that opened it, with another action constant, whereas the
    // dialogs below use a ClosePanelButton.
    back.screen = &panel;
    back.action = Cobblecart::ShopPanel::kCloseContent;
    a.Label(Menus::kButtonLabel, Shop::kCloseText, Vector3f(0, 0, -0.1f), &close, Menus::kLabelCharacterSize, kStageLight);
    stage.SetActive(false);
    panel.contentPrefab = StageWrap(stage);
    a.SetOrderBase(0);
}

void MakeShopReminderContent(ShopAuthoring& a, Cobblecart::ShopPanel& panel, GameObject& templates)
{
    // Each waits inactive; the panel makes a copy in front of the camera when its event runs.
    a.SetOrderBase(60);
    // Both reminders share this button look and the sun; only their plates are drawn separately.
    Sprite& buttonLook = StagePlate(a, "ShopReminderButton", 3.0f, 1.0f, Rgb(120, 200, 120), Rgb(50, 140, 60), Rgb(20, 70, 25), 8.0f);
    SpriteArt::Canvas sunCanvas(48, 48.0f);
    sunCanvas.Draw(SpriteArt::Star(24.0f, 24.0f, 23.0f, 17.0f, 16), StageStyle(SpriteArt::RadialGradient(22.0f, 27.0f, 22.0f, Rgb(255, 245, 150), Rgb(245, 160, 30)), Rgb(130, 70, 10)));
    Sprite& sun = StageSprite(a, "ShopReminderSun", sunCanvas, 26.0f);
    const struct
    {
        const char* name;
        const char* title;
        const char* text;
        SpriteArt::Colour top;
        SpriteArt::Colour bottom;
        // A reference to the panel's own field, so storing into an entry writes straight to the
        // panel.
        ZizavEngine::GameObject*& prefab;
        // Used twice: as the suffix of the plate's asset name, which keeps the two apart, and as
        // the argument the panel receives on a press. Note the pairing in the rows below: 0 goes
        // with reminderPrefabB and 1 with reminderPrefabA.
        int which;
    } reminders[] = {
        {Shop::kSaleReminderObject, Shop::kSaleReminderTitle, Shop::kReminderTextKeys[0], Rgb(255, 244, 200), Rgb(250, 200, 110), panel.reminderPrefabB, 0},
        {Shop::kWeekReminderObject, Shop::kWeekReminderTitle, Shop::kWeekReminderText, Rgb(215, 240, 255), Rgb(130, 190, 240), panel.reminderPrefabA, 1},
    };
    for (const auto& entry : reminders)
    {
        GameObject& reminder = a.Make(entry.name, Vector3f(0, 0, 0), &templates);
        auto& dialog = StageAttach<Cobblecart::Dialog>(a, reminder);
        GameObject& plate = a.Make("Plate", Vector3f(0, 0, 0.2f), &reminder);
        a.Picture(plate, StagePlate(a, (std::string("ShopReminderPlate") + std::to_string(entry.which)).c_str(), 9.0f, 5.6f, entry.top, entry.bottom, Rgb(90, 60, 30), 12.0f), 0);
        GameObject& icon = a.Make("Sun", Vector3f(-3.3f, 1.8f, -0.1f), &reminder);
        a.Picture(icon, sun, 1);
        a.Label(Menus::kTitle, entry.title, Vector3f(0.4f, 1.8f, -0.1f), &reminder, Menus::kLabelCharacterSize * 1.2f, kStageDark);
        a.Label(Shop::kReminderTextChild, entry.text, Vector3f(0, 0.4f, -0.1f), &reminder, Menus::kLabelCharacterSize * 0.8f, kStageDark);
        // Show me takes up the event through the panel; Later closes the reminder through its
        // close component.
        GameObject& go = a.Make(Shop::kReminderActionButton, Vector3f(-1.8f, -1.6f, -0.2f), &reminder);
        a.Picture(go, buttonLook, 1);
        a.Collider(go, 3.0f, 1.0f);
        auto& press = StageAttach<Cobblecart::MenuButton>(a, go);
        press.screen = &panel;
        press.action = Cobblecart::ShopPanel::kReminderAction;
        press.argument = entry.which;
        a.Label(Menus::kButtonLabel, Shop::kReminderActionText, Vector3f(0, 0, -0.1f), &go, Menus::kLabelCharacterSize, kStageLight);
        StageCloseButton(a, Shop::kReminderCloseButton, Vector3f(1.8f, -1.6f, -0.2f), reminder, buttonLook, 3.0f, 1.0f, dialog, Shop::kReminderCloseText);
        reminder.SetActive(false);
        // This is allowed although the entry is const, because the constness covers the reference
        // itself and not the field it refers to.
        entry.prefab = StageWrap(reminder);
    }
    a.SetOrderBase(0);
}

void MakeShopRewardedAdContent(ShopAuthoring& a, GameObject& panelRoot)
{
    a.SetOrderBase(50);
    // Unlike the stage and reminders this is no template: it lives under the panel and is shown
    // and hidden in place. The z of -2 brings it in front of the panel's other content.
    GameObject& dialogObject = a.Make(Shop::kRewardedAdObject, Vector3f(0, 0, -2.0f), &panelRoot);
    auto& dialog = StageAttach<Cobblecart::RewardedAdDialog>(a, dialogObject);
    GameObject& plate = a.Make("Plate", Vector3f(0, 0, 0.2f), &dialogObject);
    a.Picture(plate, StagePlate(a, "ShopFreeCoinsPlate", 9.0f, 6.4f, Rgb(235, 250, 220), Rgb(170, 220, 140), Rgb(50, 90, 30), 12.0f), 0);
    a.Label(Menus::kTitle, Shop::kRewardedAdTitle, Vector3f(0, 2.3f, -0.1f), &dialogObject, Menus::kLabelCharacterSize * 1.1f, kStageDark);
    // A film reel beside the amount.
    SpriteArt::Canvas reelCanvas(44, 44.0f);
    // A disc of radius 20 with four round holes cut out. The holes have radius 5 and lie 10 from
    // the centre, so they reach from 5 to 15 and leave both the hub and the rim whole. Union joins
    // two shapes at a time, hence the nesting.
    reelCanvas.Draw(SpriteArt::Difference(SpriteArt::Disc(22.0f, 22.0f, 20.0f), SpriteArt::Union(SpriteArt::Union(SpriteArt::Disc(22.0f, 32.0f, 5.0f), SpriteArt::Disc(22.0f, 12.0f, 5.0f)), SpriteArt::Union(SpriteArt::Disc(12.0f, 22.0f, 5.0f), SpriteArt::Disc(32.0f, 22.0f, 5.0f)))),
        StageStyle(SpriteArt::RadialGradient(18.0f, 28.0f, 22.0f, Rgb(120, 130, 150), Rgb(40, 45, 60)), Rgb(15, 15, 25)));
    GameObject& reel = a.Make("Reel", Vector3f(-1.6f, 1.0f, -0.1f), &dialogObject);
    a.Picture(reel, StageSprite(a, "ShopFreeCoinsReel", reelCanvas, 26.0f), 1);
    GameObject& amount = a.Label(Shop::kRewardedAdAmount, "", Vector3f(0.6f, 1.0f, -0.1f), &dialogObject, Menus::kLabelCharacterSize * 1.3f, kStageDark);
    // The field wants the text component and not its object, so the component is looked up on the
    // object Label returned and then wrapped.
    dialog.amountLabel = static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(amount.QueryComponent<TextRenderingPrivate::TextMesh>()));

    // The checking, unavailable and ready views occupy nearly the same spot, so showing more than
    // one would overlap them. They start inactive, and the dialog gets a reference to each to
    // switch between them.
    GameObject& checking = a.Make(Shop::kRewardedAdChecking, Vector3f(0, -0.3f, -0.1f), &dialogObject);
    a.Label(Menus::kButtonLabel, Shop::kRewardedAdCheckingText, Vector3f(0, 0, 0), &checking, Menus::kLabelCharacterSize * 0.9f, kStageDark);
    GameObject& unavailable = a.Make(Shop::kRewardedAdUnavailable, Vector3f(0, -0.3f, -0.1f), &dialogObject);
    a.Label(Menus::kButtonLabel, Shop::kRewardedAdUnavailableText, Vector3f(0, 0, 0), &unavailable, Menus::kLabelCharacterSize * 0.8f, kStageDark);
    GameObject& ready = a.Make(Shop::kRewardedAdReady, Vector3f(0, -0.6f, -0.1f), &dialogObject);
    Sprite& watchLook = StagePlate(a, "ShopFreeCoinsWatch", 3.4f, 1.2f, Rgb(255, 200, 80), Rgb(220, 130, 20), Rgb(110, 60, 10), 8.0f);
    GameObject& watch = a.Make(Shop::kRewardedAdWatch, Vector3f(0, 0, -0.05f), &ready);
    a.Picture(watch, watchLook, 1);
    a.Collider(watch, 3.4f, 1.2f);
    // No target is given, so the button has no action from here; the dialog receives the button
    // itself through watchButton below.
    StageCallButton(a, watch, nullptr, "");
    a.Label(Menus::kButtonLabel, Shop::kRewardedAdWatchText, Vector3f(0, 0, -0.1f), &watch, Menus::kLabelCharacterSize, kStageLight);
    checking.SetActive(false);
    unavailable.SetActive(false);
    ready.SetActive(false);
    dialog.checkingView = StageWrap(checking);
    dialog.unavailableView = StageWrap(unavailable);
    dialog.readyView = StageWrap(ready);
    dialog.watchButton = StageWrap(watch);
    dialog.rewardAmount = -1;

    Sprite& buttonLook = StagePlate(a, "ShopFreeCoinsButton", 3.4f, 1.1f, Rgb(120, 200, 120), Rgb(50, 140, 60), Rgb(20, 70, 25), 8.0f);
    // The ad dialog is passed as a plain Dialog, so it closes by the same route as the reminders.
    StageCloseButton(a, Shop::kRewardedAdClose, Vector3f(0, -2.4f, -0.1f), dialogObject, buttonLook, 3.4f, 1.1f, dialog, Shop::kRewardedAdCloseText);
    dialogObject.SetActive(false);
    a.SetOrderBase(0);

    // The panel's button that opens it, opposite the deals' button.
    GameObject& open = a.Make(Shop::kFreeCoinsButton, Vector3f(-5.3f, 4.8f, -0.05f), &panelRoot);
    a.Picture(open, buttonLook, 1);
    a.Collider(open, 3.4f, 1.1f);
    // The action needs the dialog component, so this button comes after it. It hangs from the
    // panel and not from the dialog, which is inactive and would hide it.
    StageCallButton(a, open, &dialog, "Open");
    a.Label(Menus::kButtonLabel, Shop::kFreeCoinsText, Vector3f(0, 0, -0.1f), &open, Menus::kLabelCharacterSize * 0.9f, kStageLight);
}
