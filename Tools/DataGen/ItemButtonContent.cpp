/*
 * Builds two resources for the items a player holds: a shelf with one item button, and the dialog
 * that tells about an item and offers to buy it. Both stand on pictures drawn in code and share
 * one material, while the item icons and the button's frame come from the game's sprite sheet
 * through AddSheetSprite. Objects, assets, roots and resources collect in a local list that is
 * appended to the caller's content last. The dialog's parts have to exist before its fields can be
 * pointed at them, so its wiring follows the building.
 */
#include "Tools/DataGen/menus/ItemButtonContent.h"

#include <string>

#include "Content/Manifest/menus/ItemButtons.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/shop/ItemKind.h"
#include "Scripts/Game/ui/ActionRecord.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/dialogs/ItemInfoDialog.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Game/menus/InventoryItemButton.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Tools/DataGen/menus/ButtonContent.h"
#include "Tools/DataGen/art/FontContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace ItemButtonArt
{
using namespace SpriteArt;
namespace Items = Manifest::ItemButtons;

constexpr float kShelfWidth = 3.2f;
constexpr float kShelfHeight = 2.6f;
constexpr float kItemPixelsPerUnit = 80.0f;
// A sheet cell is 128 pixels of the 768-pixel reference, 10/3 units: this makes it 1.2 units.
constexpr float kSpriteScale = 0.36f;
constexpr std::uint8_t kCream[4] = {255, 246, 220, 255};
constexpr std::uint8_t kInk[4] = {52, 34, 18, 255};
constexpr float kDialogWidth = 5.6f;
constexpr float kDialogHeight = 4.4f;

// A parchment card with a wooden rim and a darker band across its top for the item's name.
Canvas DialogPicture()
{
    // 80 pixels to the unit, so 448 by 352. AttachContentPicture is given the same density, which
    // keeps the picture at 5.6 by 4.4 units; the two must change together.
    Canvas c(int(kDialogWidth * kItemPixelsPerUnit), int(kDialogHeight * kItemPixelsPerUnit), kDialogWidth, kDialogHeight);
    Style rim;
    rim.fill = VerticalGradient(Rgb(170, 112, 58), kDialogHeight, Rgb(112, 70, 34), 0.0f);
    rim.outline = Rgb(64, 38, 14);
    rim.outlineWidth = 0.05f;
    rim.shadowOffsetY = -0.08f;
    rim.shadowSoftness = 0.08f;
    rim.shadowAlpha = 0.4f;
    c.Draw(RoundedRect(kDialogWidth * 0.5f, kDialogHeight * 0.5f, kDialogWidth * 0.47f, kDialogHeight * 0.46f, 0.3f), rim);
    Style paper;
    paper.fill = VerticalGradient(Rgb(255, 248, 226), kDialogHeight, Rgb(236, 218, 178), 0.0f);
    paper.outline = Rgb(150, 110, 60);
    paper.outlineWidth = 0.02f;
    // Smaller than the rim all round, which leaves the wood showing as a frame. The order of
    // drawing matters: rim, then paper, then band.
    c.Draw(RoundedRect(kDialogWidth * 0.5f, kDialogHeight * 0.48f, kDialogWidth * 0.43f, kDialogHeight * 0.4f, 0.22f), paper);
    Style band;
    band.fill = VerticalGradient(Rgb(200, 150, 90), kDialogHeight * 0.9f, Rgb(160, 110, 60), kDialogHeight * 0.75f);
    band.outline = Rgb(110, 72, 34);
    band.outlineWidth = 0.02f;
    // Centred at 0.8 of the height, 0.3 above the middle. The name label is placed by that same
    // 0.3 of kDialogHeight, so moving the band means moving the label.
    c.Draw(RoundedRect(kDialogWidth * 0.5f, kDialogHeight * 0.8f, kDialogWidth * 0.38f, 0.28f, 0.12f), band);
    return c;
}

// A wooden shelf: a warm board with a darker rim and a plank along its foot, where the button
// stands.
Canvas ShelfPicture()
{
    Canvas c(int(kShelfWidth * kItemPixelsPerUnit), int(kShelfHeight * kItemPixelsPerUnit), kShelfWidth, kShelfHeight);
    Style board;
    board.fill = VerticalGradient(Rgb(214, 164, 102), kShelfHeight, Rgb(150, 100, 54), 0.0f);
    board.outline = Rgb(82, 50, 22);
    board.outlineWidth = 0.05f;
    board.bevelWidth = 0.08f;
    board.bevelStrength = 0.3f;
    board.shadowOffsetY = -0.05f;
    board.shadowSoftness = 0.05f;
    board.shadowAlpha = 0.35f;
    c.Draw(RoundedRect(kShelfWidth * 0.5f, kShelfHeight * 0.5f, kShelfWidth * 0.46f, kShelfHeight * 0.45f, 0.25f), board);
    Style plank;
    // The gradient runs from 0.6 to 0.3 because the plank lies only between 0.35 and 0.55; over
    // the full height of the shelf it would hardly show.
    plank.fill = VerticalGradient(Rgb(176, 118, 60), 0.6f, Rgb(112, 70, 32), 0.3f);
    plank.outline = Rgb(70, 40, 16);
    plank.outlineWidth = 0.03f;
    c.Draw(RoundedRect(kShelfWidth * 0.5f, 0.45f, kShelfWidth * 0.4f, 0.1f, 0.05f), plank);
    return c;
}

// A child drawn by the game's sprite sheet through its mesh sprite; the sheet stands in the level
// scene, so the sprite takes the sheet's material when it starts there.
Cobblecart::MeshSprite& AddSheetSprite(GameObject& parent, const char* name, const char* spriteName, const Vector3f& at, GameLevelContent& made)
{
    GameObject& child = MakeContentObject(name, &parent, at, made);
    child.GetTransform().SetLocalScale(Vector3f(kSpriteScale, kSpriteScale, 1));
    MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(child, TypeOf<MeshFilter>()));
    // No material is set on this renderer, as the sprite brings the sheet's own.
    MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(child, TypeOf<MeshRenderer>()));
    made.objects.push_back(filter);
    made.objects.push_back(renderer);
    auto& sprite = AttachContentScript<Cobblecart::MeshSprite>(child, MakeContentScript(*Cobblecart::MeshSprite::StaticClass(), made), made);
    sprite.spriteName = System::String::New(spriteName);
    // The sprite is for show only. The item button has a box of its own with a fixed size, which
    // must not follow the picture.
    sprite.fitCollider = false;
    return sprite;
}

}

// Puts both prefabs into the resources. The shelf and the dialog are separate roots, each entered
// under its own path, so either can be loaded alone.
void MakeItemButtonContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial)
{
    using namespace ItemButtonArt;
    GameLevelContent made;
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial("ItemShelfLook", Manifest::Shaders::kSprite, white);
    made.objects.push_back(&look);
    made.assets.push_back(&look);

    GameObject& shelf = MakeContentObject(Items::kShelfObject, nullptr, Vector3f(0, 0, 0), made);
    AttachContentPicture(shelf, Items::kShelfObject, ShelfPicture(), kItemPixelsPerUnit, look, made);
    AddContentLabel(shelf, Items::OfferLabelName, Vector3f(0, 0.95f, -0.05f), "", 0.1f, kCream, fonts, made);
    GameObject& row = MakeContentObject(Items::kRowObject, &shelf, Vector3f(0, 0.05f, -0.05f), made);
    GameObject& button = MakeContentObject(Items::kButtonObject, &row, Vector3f(0, 0, 0), made);
    BoxCollider* area = static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
    // As wide and high as a sheet cell at kSpriteScale: 10/3 units times 0.36 is 1.2. A new scale
    // calls for a new size here.
    area->SetSize(Vector3f(1.2f, 1.2f, 0.2f));
    made.objects.push_back(area);
    AddSheetSprite(button, Items::FrameChildName, Items::kFrameSprite, Vector3f(0, 0, 0), made);
    // The steps in z keep the parts of the button apart: the frame at 0, the icon at -0.02 and the
    // count at -0.04.
    AddSheetSprite(button, Items::IconChildName, Items::kIconSprite, Vector3f(0, 0, -0.02f), made);
    AddContentLabel(button, Items::CountLabelName, Vector3f(0.4f, -0.45f, -0.04f), "", 0.14f, kCream, fonts, made);
    auto& item = AttachContentScript<Cobblecart::InventoryItemButton>(button, MakeContentScript(*Cobblecart::InventoryItemButton::StaticClass(), made), made);
    item.itemKind = Cobblecart::kItemRockets;
    item.offerItemKind = Cobblecart::kItemRockets;
    // A little more than the button's own width of 1.2, so a shift by this much clears the button
    // with 0.2 to spare.
    item.shiftWidth = 1.4f;
    AttachContentScript<Cobblecart::CallbackHolder>(button, MakeContentScript(*Cobblecart::CallbackHolder::StaticClass(), made), made);
    made.resources.emplace_back(Items::kShelfPrefabPath, &shelf);

    // The item information dialog, waiting closed.
    namespace Info = Manifest::ItemInfo;
    GameObject& dialogObject = MakeContentObject(Info::kObject, nullptr, Vector3f(0, 0, 0), made);
    // Uses the shelf's material again, so the single entry made at the start serves the shelf, the
    // dialog and the confirm button.
    AttachContentPicture(dialogObject, Info::kObject, DialogPicture(), kItemPixelsPerUnit, look, made);
    auto& dialog = AttachContentScript<Cobblecart::ItemInfoDialog>(dialogObject, MakeContentScript(*Cobblecart::ItemInfoDialog::StaticClass(), made), made);
    Cobblecart::MeshSprite& icon = AddSheetSprite(dialogObject, Info::kIcon, Items::kIconSprite, Vector3f(-1.75f, -0.1f, -0.05f), made);
    GameObject& name = AddContentLabel(dialogObject, Info::kNameRoot, Vector3f(0, kDialogHeight * 0.3f, -0.05f), "", 0.16f, kCream, fonts, made);
    GameObject& description = AddContentLabel(dialogObject, Info::kDescriptionRoot, Vector3f(0.55f, 0.35f, -0.05f), "", 0.065f, kInk, fonts, made);
    GameObject& count = AddContentLabel(dialogObject, Info::kCountRoot, Vector3f(0.55f, -0.25f, -0.05f), "", 0.1f, kInk, fonts, made);
    GameObject& price = AddContentLabel(dialogObject, Info::kPriceRoot, Vector3f(0.55f, -0.8f, -0.05f), "", 0.11f, kInk, fonts, made);
    // A bare parent for the confirm button. The dialog gets this object as its optional element,
    // so switching it off hides the plate, the label and the tap area together.
    GameObject& option = MakeContentObject(Info::kOption, &dialogObject, Vector3f(0, -1.55f, -0.05f), made);
    GameObject& buy = MakeContentObject(Info::kConfirmButton, &option, Vector3f(0, 0, 0), made);
    // The plate's 1.8 by 0.7 is repeated in the tap area below. The star sits at y 0.35, half of
    // the plate's height.
    AttachContentPicture(buy, Info::kConfirmButton, ButtonPlatePicture(1.8f, 0.7f, Rgb(96, 180, 72), Star(0.28f, 0.35f, 0.16f, 0.07f, 5), 0.4f), kItemPixelsPerUnit, look, made);
    BoxCollider* buyArea = static_cast<BoxCollider*>(AddComponent(buy, TypeOf<BoxCollider>()));
    buyArea->SetSize(Vector3f(1.8f, 0.7f, 0.2f));
    made.objects.push_back(buyArea);
    AddContentLabel(buy, "Label", Vector3f(0, 0, -0.03f), Info::kConfirmText, 0.12f, kCream, fonts, made);
    auto& buyButton = AttachContentScript<Cobblecart::CallbackHolder>(buy, MakeContentScript(*Cobblecart::CallbackHolder::StaticClass(), made), made);
    auto* confirm = plat::do2rur::New<Cobblecart::ActionRecord>();
    // The handler is given as text, so the compiler cannot check it: renaming OnConfirm in the
    // dialog means changing this string too.
    confirm->Set(&dialog, System::String::New("OnConfirm"));
    buyButton.Action = confirm;
    dialog.icon = &icon;
    dialog.nameRoot = ContentWrap(name);
    dialog.descriptionRoot = ContentWrap(description);
    dialog.countRoot = ContentWrap(count);
    // The text component of the very object that countRoot holds, so the dialog can reach the
    // label both as an object and as text.
    dialog.countText = static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(count.QueryComponent<TextRenderingPrivate::TextMesh>()));
    dialog.priceRoot = ContentWrap(price);
    dialog.optionalElement = ContentWrap(option);
    auto* size = plat::do2rur::New<Cobblecart::TextKeyVector>();
    // One entry that gives a single sprite its own scale, with x and y taken from the manifest.
    // The array has to grow with each further sprite listed.
    size->key = System::String::New(Info::kSizedSprite);
    size->value = ZizavEngine::Vector2 {Info::kSizedScale[0], Info::kSizedScale[1]};
    dialog.iconSizes = plat::do2rur::NewArray<Cobblecart::TextKeyVector*>(1);
    (*dialog.iconSizes)[0] = size;
    // Switched off once everything is attached and wired, so the prefab is stored closed with its
    // references in place.
    dialogObject.SetActive(false);
    made.resources.emplace_back(Info::kPrefabPath, &dialogObject);

    // Appended to the end of each list, which leaves earlier content as it was. Both prefabs and
    // the material they share go over together.
    content.resourceObjects.insert(content.resourceObjects.end(), made.objects.begin(), made.objects.end());
    content.assets.insert(content.assets.end(), made.assets.begin(), made.assets.end());
    content.roots.insert(content.roots.end(), made.roots.begin(), made.roots.end());
    content.resources.insert(content.resources.end(), made.resources.begin(), made.resources.end());
}
