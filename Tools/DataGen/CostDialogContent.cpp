/*
 * Builds the cost dialog, the connect offer and the offer badge as children of the level's camera.
 * The pictures are drawn in code, attached to new objects with one shared material, and the
 * objects are then stored in the fields of the script on each root. Children come before the field
 * that refers to them, and the roots are switched off last. Nothing is made when the content has
 * no camera root, so the camera has to be added before this runs.
 */
#include "Tools/DataGen/menus/CostDialogContent.h"

#include "Content/Manifest/menus/CostDialogs.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelOverlay.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/tutorial/GestureHints.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/dialogs/ConnectOfferDialog.h"
#include "Scripts/Game/dialogs/CostDialog.h"
#include "Scripts/Game/menus/OfferBadge.h"
#include "Tools/DataGen/menus/ButtonContent.h"
#include "Tools/DataGen/art/FontContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
namespace Cost = Manifest::CostDialog;
namespace Connect = Manifest::ConnectOffer;
using namespace SpriteArt;

// Used for the canvas size and again when the picture is attached; both need the same value for
// the picture to keep its size in units.
constexpr float kCostPixelsPerUnit = 100.0f;
// Just before the level overlay's depth, as the level's other dialogs.
constexpr float kCostDepthBeforeOverlay = 0.5f;
// Red, green, blue and alpha. The shadow's alpha of 210 lets a little of the plate show through.
constexpr unsigned char kCostLight[4] = {255, 250, 230, 255};
constexpr unsigned char kCostShadow[4] = {50, 36, 24, 210};
constexpr unsigned char kCostDark[4] = {40, 26, 12, 255};

// A plate with a bevelled rim and a lighter inset band, in the colours given.
Canvas CostPlatePicture(float width, float height, Colour top, Colour bottom, Colour rim, Colour bandTop, Colour bandBottom)
{
    // Serves both dialogs, in browns for the cost and in blues for the connect offer, so a change
    // of shape here alters both.
    Canvas c(int(width * kCostPixelsPerUnit), int(height * kCostPixelsPerUnit), width, height);
    Style plate;
    plate.fill = VerticalGradient(top, height, bottom, 0.0f);
    plate.outline = rim;
    plate.outlineWidth = 0.07f;
    plate.bevelWidth = 0.14f;
    plate.bevelStrength = 0.35f;
    c.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.05f, height * 0.5f - 0.05f, 0.4f), plate);
    Style band;
    band.fill = VerticalGradient(bandTop, height, bandBottom, 0.0f);
    band.outline = rim;
    band.outlineWidth = 0.035f;
    // The band's centre lies 0.05 of the height above the plate's middle. The connect offer places
    // its label by the same factor, so the two have to move together.
    c.Draw(RoundedRect(width * 0.5f, height * 0.55f, width * 0.36f, height * 0.16f, 0.16f), band);
    return c;
}

// The four content icons: a gear (a part) or a lightning bolt (a boost), small or big.
Canvas CostIconPicture(int category, bool big)
{
    // Category 0 gives the gear and any other value the bolt.
    const float size = Cost::kIconSize;
    Canvas c(int(size * kCostPixelsPerUnit), int(size * kCostPixelsPerUnit), size, size);
    const float m = size * 0.5f;
    // Just the drawing shrinks, not the canvas, so small and big icons have pictures of equal size
    // and the small one has a wider margin.
    const float scale = big ? 1.0f : 0.7f;
    Style style;
    style.outlineWidth = 0.035f;
    style.bevelWidth = 0.05f;
    style.bevelStrength = 0.35f;
    if (category == 0)
    {
        style.fill = RadialGradient(m * 0.8f, m * 1.2f, m, Rgb(220, 226, 236), Rgb(120, 128, 144));
        style.outline = Rgb(50, 54, 64);
        // Eight blunt teeth between 0.68 and 0.9 of the half size, with the centre hole cut out of
        // the shape so that the plate shows through it.
        c.Draw(Difference(Star(m, m, m * 0.9f * scale, m * 0.68f * scale, 8), Disc(m, m, m * 0.26f * scale)), style);
    }
    else
    {
        style.fill = VerticalGradient(Rgb(255, 240, 120), size, Rgb(236, 150, 20), 0.0f);
        style.outline = Rgb(110, 60, 10);
        const float s = scale;
        // These offsets are in units and do not follow m as the gear's radii do. Another icon size
        // would move the bolt's centre but leave the bolt as large as before.
        c.Draw(Polygon({{m + 0.1f * s, m + 0.42f * s}, {m - 0.22f * s, m - 0.02f * s}, {m - 0.02f * s, m - 0.02f * s}, {m - 0.12f * s, m - 0.42f * s},
                   {m + 0.22f * s, m + 0.06f * s}, {m + 0.02f * s, m + 0.06f * s}}),
            style);
    }
    return c;
}

// A page dot: a small shaded disc.
Canvas CostPagePicture(Colour light, Colour dark)
{
    const float size = 0.3f;
    Canvas c(int(size * kCostPixelsPerUnit), int(size * kCostPixelsPerUnit), size, size);
    Style dot;
    dot.fill = RadialGradient(size * 0.4f, size * 0.6f, size * 0.5f, light, dark);
    dot.outline = Rgb(40, 30, 20);
    dot.outlineWidth = 0.02f;
    c.Draw(Disc(size * 0.5f, size * 0.5f, size * 0.4f), dot);
    return c;
}

// The shopkeeper: a round face under a striped cap, with eyes and a smile.
Canvas CostShopkeeperPicture()
{
    const float size = 1.4f;
    Canvas c(int(size * kCostPixelsPerUnit), int(size * kCostPixelsPerUnit), size, size);
    const float m = size * 0.5f;
    Style face;
    face.fill = RadialGradient(m * 0.8f, m * 1.1f, m, Rgb(255, 220, 180), Rgb(220, 160, 110));
    face.outline = Rgb(100, 60, 30);
    face.outlineWidth = 0.04f;
    face.bevelWidth = 0.06f;
    face.bevelStrength = 0.3f;
    c.Draw(Disc(m, m * 0.9f, m * 0.62f), face);
    Style cap;
    cap.fill = VerticalGradient(Rgb(230, 70, 60), size, Rgb(150, 30, 26), 0.0f);
    cap.outline = Rgb(80, 16, 14);
    cap.outlineWidth = 0.04f;
    // Drawn after the face, whose top at 1.52 of m it covers from 1.3 upward.
    c.Draw(Polygon({{m * 0.36f, m * 1.3f}, {m * 1.64f, m * 1.3f}, {m * 1.4f, m * 1.85f}, {m * 0.6f, m * 1.85f}}), cap);
    Style eye;
    eye.fill = Flat(Rgb(40, 26, 12));
    c.Draw(Union(Disc(m * 0.75f, m * 1.0f, m * 0.08f), Disc(m * 1.25f, m * 1.0f, m * 0.08f)), eye);
    // Taking away a disc of the same size set 0.12 of m higher leaves a crescent along the bottom,
    // which is the smile.
    c.Draw(Difference(Disc(m, m * 0.72f, m * 0.26f), Disc(m, m * 0.84f, m * 0.26f)), eye);
    return c;
}

// A red burst with a white exclamation mark.
Canvas ConnectBadgePicture()
{
    const float size = 0.9f;
    Canvas c(int(size * kCostPixelsPerUnit), int(size * kCostPixelsPerUnit), size, size);
    const float m = size * 0.5f;
    Style burst;
    burst.fill = RadialGradient(m * 0.8f, m * 1.2f, m, Rgb(255, 120, 100), Rgb(200, 30, 30));
    burst.outline = Rgb(90, 10, 10);
    burst.outlineWidth = 0.03f;
    burst.bevelWidth = 0.04f;
    burst.bevelStrength = 0.3f;
    c.Draw(Star(m, m, m * 0.95f, m * 0.72f, 12), burst);
    Style mark;
    mark.fill = Flat(Rgb(255, 255, 255));
    // The bar ends at 0.75 of m and the dot starts at 0.66, so a gap of 0.09 keeps them apart.
    c.Draw(Union(Capsule(m, m * 1.45f, m, m * 0.85f, m * 0.1f), Disc(m, m * 0.55f, m * 0.11f)), mark);
    return c;
}

// Gives the script-side wrapper of the holder's text component. Call it after the label has been
// added, as the lookup needs that component to be there.
ZizavEngine::TextMesh* CostTextOf(GameObject& holder)
{
    return static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(holder.QueryComponent<TextRenderingPrivate::TextMesh>()));
}

// Lays out the plate with its title, price, name, icons, page dots, confirm button and shopkeeper,
// filling the dialog script's fields along the way. The root is made first because the other parts
// hang from it, and it is hidden last.
void MakeCostDialog(GameObject& camera, Material& look, const FontContent& fonts, GameLevelContent& content)
{
    const float width = Cost::kPlateSize[0], height = Cost::kPlateSize[1];
    // As a child of the camera it keeps its place in the view. The parts have small negative
    // depths of their own, which puts them in front of the plate.
    GameObject& root = MakeContentObject(Cost::kObject, &camera, Vector3f(Cost::kAt[0], Cost::kAt[1], Manifest::LevelOverlay::kLocalDepth - kCostDepthBeforeOverlay), content);
    AttachContentPicture(root, Cost::kObject,
        CostPlatePicture(width, height, Rgb(196, 142, 86), Rgb(132, 84, 44), Rgb(70, 42, 20), Rgb(236, 206, 150), Rgb(210, 170, 110)), kCostPixelsPerUnit, look, content);

    GameObject& title = AddContentLabel(root, Cost::kTitle, Vector3f(0, height * 0.5f - 0.45f, -0.06f), Cost::kTitleText, 0.16f, kCostLight, fonts, content);
    // An empty holder for two labels, so the script can handle the number and its shadow through
    // one reference. The shadow sits 0.04 to the right and below, and 0.01 behind.
    GameObject& price = MakeContentObject(Cost::kPriceRoot, &root, Vector3f(0.9f, 0.45f, -0.06f), content);
    AddContentLabel(price, Cost::kPriceShadow, Vector3f(0.04f, -0.04f, 0.01f), "0", 0.2f, kCostShadow, fonts, content);
    AddContentLabel(price, Cost::kPriceText, Vector3f(0, 0, 0), "0", 0.2f, kCostLight, fonts, content);
    GameObject& name = MakeContentObject(Cost::kNameRoot, &root, Vector3f(0.9f, -0.05f, -0.06f), content);
    AddContentLabel(name, Cost::kNameText, Vector3f(0, 0, 0), "", 0.14f, kCostDark, fonts, content);
    // Holds nothing yet. The icon prefabs made below share its position but are children of the
    // root, so they do not count among its children.
    GameObject& icons = MakeContentObject(Cost::kIconRoot, &root, Vector3f(0, -0.75f, -0.07f), content);

    auto& dialog = AttachContentScript<Cobblecart::CostDialog>(root, MakeContentScript(*Cobblecart::CostDialog::StaticClass(), content), content);
    dialog.itemKind = -1;
    dialog.titleText = CostTextOf(title);
    dialog.priceRoot = ContentWrap(price);
    dialog.nameRoot = ContentWrap(name);
    dialog.iconRoot = static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&icons.GetTransform()));
    dialog.iconPrefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(4);
    for (int i = 0; i < 4; ++i)
    {
        // Dividing i by 2 picks the category and the remainder the size: 0 is the small gear, 1
        // the big gear, 2 the small bolt and 3 the big bolt. The names in kIconPrefabs have to
        // follow this order.
        GameObject& icon = MakeContentObject(Cost::kIconPrefabs[i], &root, Vector3f(0, -0.75f, -0.07f), content);
        AttachContentPicture(icon, Cost::kIconPrefabs[i], CostIconPicture(i / 2, i % 2 == 1), kCostPixelsPerUnit, look, content);
        icon.SetActive(false);
        (*dialog.iconPrefabs)[i] = ContentWrap(icon);
    }
    dialog.pages = plat::do2rur::NewArray<ZizavEngine::GameObject*>(3);
    for (int i = 0; i < 3; ++i)
    {
        // The dots stand at x = -0.4, 0 and 0.4, and 0.3 above the plate's lower edge.
        GameObject& page = MakeContentObject(Cost::kPages[i], &root, Vector3f(-0.4f + 0.4f * i, -height * 0.5f + 0.3f, -0.06f), content);
        AttachContentPicture(page, Cost::kPages[i], CostPagePicture(Rgb(255, 236, 160), Rgb(200, 140, 40)), kCostPixelsPerUnit, look, content);
        // The first dot alone starts lit, standing for the first page.
        page.SetActive(i == 0);
        (*dialog.pages)[i] = ContentWrap(page);
    }
    GameObject& single = AddContentLabel(root, Cost::kSinglePage, Vector3f(0, -height * 0.5f + 0.7f, -0.06f), "Tap for more", 0.1f, kCostDark, fonts, content);
    dialog.singlePageObject = ContentWrap(single);

    const float bw = 2.0f, bh = 0.9f;
    // Both strokes end at (0.27 * bw, 0.3 * bh), so they join without a gap. The mark stays within
    // the left 0.4 of the button.
    const Shape tick = Union(Capsule(bw * 0.2f, bh * 0.5f, bw * 0.27f, bh * 0.3f, bh * 0.06f), Capsule(bw * 0.27f, bh * 0.3f, bw * 0.38f, bh * 0.72f, bh * 0.06f));
    GameObject& confirm = MakeContentObject(Cost::kConfirmButton, &root, Vector3f(0.9f, -height * 0.5f + 0.7f, -0.05f), content);
    AttachContentPicture(confirm, Cost::kConfirmButton, ButtonPlatePicture(bw, bh, Rgb(84, 176, 92), tick, 0.35f), kCostPixelsPerUnit, look, content);
    BoxCollider* box = static_cast<BoxCollider*>(AddComponent(confirm, TypeOf<BoxCollider>()));
    box->SetSize(Vector3f(bw, bh, 0.2f));
    // Added directly and not through a content helper, so it must be registered here.
    content.objects.push_back(box);
    AttachContentScript<Cobblecart::CallbackHolder>(confirm, MakeContentScript(*Cobblecart::CallbackHolder::StaticClass(), content), content);
    // The caption starts empty and is shifted 0.2 to the right to make room for the tick.
    AddContentLabel(confirm, Cost::kConfirmName, Vector3f(0.2f, 0, -0.03f), "", 0.12f, kCostLight, fonts, content);
    // Has its own inactive flag, so showing the dialog does not bring up the button; it has to be
    // activated separately.
    confirm.SetActive(false);
    dialog.confirmButton = ContentWrap(confirm);

    GameObject& keeper = MakeContentObject(Cost::kCharacter, &root, Vector3f(-1.6f, 0.1f, -0.06f), content);
    AttachContentPicture(keeper, Cost::kCharacter, CostShopkeeperPicture(), kCostPixelsPerUnit, look, content);
    auto& skeleton = AttachContentScript<Cobblecart::SkeletonAnimation>(keeper, MakeContentScript(*Cobblecart::SkeletonAnimation::StaticClass(), content), content);
    skeleton.timeScale = 1.0f;
    // Names and durations are matched by index, so the two arrays must keep the same length. The
    // single animation lasts 1.2 seconds.
    skeleton.animationNames = plat::do2rur::NewArray<System::String*>(1);
    skeleton.animationSeconds = plat::do2rur::NewArray<float>(1);
    (*skeleton.animationNames)[0] = System::String::New(Cost::kCharacterAnimation);
    (*skeleton.animationSeconds)[0] = 1.2f;
    dialog.character = &skeleton;
    // Hides the whole dialog. The parts keep their own flags, so activating the root brings back
    // the first dot but not the icon prefabs or the confirm button.
    root.SetActive(false);
}

// A gift box: a red box with a golden ribbon and bow on a round blue plate.
Canvas OfferGiftPicture(float size)
{
    Canvas c(int(size * kCostPixelsPerUnit), int(size * kCostPixelsPerUnit), size, size);
    // The shapes scale with size through m, while outline and bevel widths are fixed in units.
    const float m = size * 0.5f;
    Style plate;
    plate.fill = RadialGradient(m * 0.8f, m * 1.2f, m, Rgb(120, 180, 240), Rgb(40, 80, 160));
    plate.outline = Rgb(20, 36, 74);
    plate.outlineWidth = 0.05f;
    plate.bevelWidth = 0.08f;
    plate.bevelStrength = 0.35f;
    c.Draw(Disc(m, m, m * 0.94f), plate);
    Style box;
    box.fill = VerticalGradient(Rgb(240, 90, 80), size, Rgb(160, 30, 30), 0.0f);
    box.outline = Rgb(80, 14, 14);
    box.outlineWidth = 0.03f;
    c.Draw(RoundedRect(m, m * 0.82f, m * 0.5f, m * 0.4f, m * 0.06f), box);
    Style ribbon;
    ribbon.fill = VerticalGradient(Rgb(255, 230, 120), size, Rgb(210, 150, 30), 0.0f);
    ribbon.outline = Rgb(110, 70, 10);
    ribbon.outlineWidth = 0.02f;
    // The bow's discs reach down to 1.18 of m and the box up to 1.22, so they touch. Joining the
    // parts first draws the outline around the whole ribbon and not between its pieces.
    c.Draw(Union(RoundedRect(m, m * 0.82f, m * 0.1f, m * 0.4f, m * 0.02f), Union(Disc(m * 0.82f, m * 1.32f, m * 0.14f), Disc(m * 1.18f, m * 1.32f, m * 0.14f))), ribbon);
    return c;
}

// The unseen marker: a small golden star.
Canvas OfferMarkerPicture()
{
    const float size = 0.6f;
    Canvas c(int(size * kCostPixelsPerUnit), int(size * kCostPixelsPerUnit), size, size);
    Style star;
    star.fill = RadialGradient(size * 0.5f, size * 0.55f, size * 0.5f, Rgb(255, 250, 170), Rgb(240, 170, 30));
    star.outline = Rgb(120, 70, 10);
    star.outlineWidth = 0.025f;
    c.Draw(Star(size * 0.5f, size * 0.5f, size * 0.46f, size * 0.2f, 5), star);
    return c;
}

// Makes the gift badge and the star that its script receives as a prefab.
void MakeOfferBadge(GameObject& camera, Material& look, GameLevelContent& content)
{
    namespace B = Manifest::OfferBadge;
    GameObject& badge = MakeContentObject(B::kObject, &camera, Vector3f(B::kAt[0], B::kAt[1], Manifest::LevelOverlay::kLocalDepth - kCostDepthBeforeOverlay), content);
    AttachContentPicture(badge, B::kObject, OfferGiftPicture(B::kSize), kCostPixelsPerUnit, look, content);
    // A child of the camera and not of the badge, with a neutral position, and inactive so that
    // the source itself does not show.
    GameObject& marker = MakeContentObject(B::kMarkerPrefab, &camera, Vector3f(0, 0, 0), content);
    AttachContentPicture(marker, B::kMarkerPrefab, OfferMarkerPicture(), kCostPixelsPerUnit, look, content);
    marker.SetActive(false);
    auto& script = AttachContentScript<Cobblecart::OfferBadge>(badge, MakeContentScript(*Cobblecart::OfferBadge::StaticClass(), content), content);
    script.markerPrefab = ContentWrap(marker);
    // Its awake decides: it waits inactive until a test or a scene shows it.
    badge.SetActive(false);
}

// Makes a smaller set of parts than the cost dialog: plate, label and corner badge, with the first
// two sharing the band's position. The label starts empty, and the script gets hold of it through
// its own field.
void MakeConnectOfferDialog(GameObject& camera, Material& look, const FontContent& fonts, GameLevelContent& content)
{
    const float width = Connect::kPlateSize[0], height = Connect::kPlateSize[1];
    GameObject& root = MakeContentObject(Connect::kObject, &camera, Vector3f(Connect::kAt[0], Connect::kAt[1], Manifest::LevelOverlay::kLocalDepth - kCostDepthBeforeOverlay), content);
    AttachContentPicture(root, Connect::kObject,
        CostPlatePicture(width, height, Rgb(92, 146, 214), Rgb(44, 82, 150), Rgb(20, 36, 74), Rgb(214, 232, 250), Rgb(170, 198, 232)), kCostPixelsPerUnit, look, content);
    const unsigned char dark[4] = {24, 40, 80, 255};
    GameObject& label = AddContentLabel(root, Connect::kLabel, Vector3f(0, height * 0.05f, -0.06f), "", 0.14f, dark, fonts, content);
    // Set 0.3 in from the top right corner. The picture's half size is 0.45, so it hangs 0.15 over
    // both edges, and its depth puts it in front of the label.
    GameObject& badge = MakeContentObject(Connect::kBadge, &root, Vector3f(width * 0.5f - 0.3f, height * 0.5f - 0.3f, -0.08f), content);
    AttachContentPicture(badge, Connect::kBadge, ConnectBadgePicture(), kCostPixelsPerUnit, look, content);
    auto& dialog = AttachContentScript<Cobblecart::ConnectOfferDialog>(root, MakeContentScript(*Cobblecart::ConnectOfferDialog::StaticClass(), content), content);
    dialog.label = CostTextOf(label);
    dialog.badge = ContentWrap(badge);
    root.SetActive(false);
}
}

void MakeCostDialogContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial)
{
    // Looked up before anything is created, so leaving early adds nothing to the content.
    GameObject* camera = FindContentRoot(content, Manifest::Level::kCamera);
    if (camera == nullptr)
        return;
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial("CostDialogLook", Manifest::Shaders::kSprite, white);
    // One material serves the three builders. It is registered once here, both as an object and as
    // an asset, and the builders do not list it again themselves.
    content.objects.push_back(&look);
    content.assets.push_back(&look);
    MakeCostDialog(*camera, look, fonts, content);
    MakeConnectOfferDialog(*camera, look, fonts, content);
    MakeOfferBadge(*camera, look, content);
}
