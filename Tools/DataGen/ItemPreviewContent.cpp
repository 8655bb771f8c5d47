/*
 * Builds two pieces of the item menu from pictures drawn in code: a details dialog handed to the
 * level catalogue, and a preview panel placed under the items screen. Each picture function fills
 * a canvas, ItemPicture turns it into a sprite on a scene object, and the two entry functions then
 * wire those objects into the fields of the game scripts. The entry functions don't call each
 * other; they share the drawing helpers, MakeBackdrops and the authoring object passed in. An
 * item's index ties everything together, since the same number picks its backdrop colour, its
 * model picture and its slot in the backdrop arrays.
 */
#include "Tools/DataGen/menus/ItemPreviewContent.h"

#include "Content/Manifest/menus/ItemPreview.h"
#include "Content/Manifest/services/Rewards.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/menus/ItemPreview.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/menus/ItemsMenu.h"
#include "Tools/DataGen/art/SpriteArt.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"

#include <string>

namespace
{
namespace PreviewTexts = Manifest::ItemPreview;
// The full density. Pictures here are drawn at a half or a quarter of it, so a 3-unit backdrop at
// a half takes 3 * 60 = 180 pixels.
constexpr float kItemPixelsPerUnit = 120.0f;
// Sizes the backdrop arrays and bounds the loops that index the colour table and the collectible
// names. A fourth kind needs an entry in both, and its own branch in ItemModelPicture, or it would
// be drawn as the cookie.
constexpr int kItemKinds = 3;

// A dialog's text draws over the dialog's plate.
GameObject& ItemDialogText(GameObject& label)
{
    // A label without a renderer passes through unchanged. Order 25 clears both the plate at 20
    // and the dialog's backdrops at 21.
    if (Renderer* renderer = label.QueryComponent<Renderer>())
        renderer->SetSortingOrder(25);
    return label;
}

// The canvases are drawn at a share of the full density: the sprite takes the same share, so
// that one canvas unit is one unit in the scene.
void ItemPicture(DailyMenuAuthoring& a, GameObject& holder, const std::string& name, const SpriteArt::Canvas& canvas, int order, float density = 0.5f)
{
    // The density must be the share the canvas was made with. A 180-pixel backdrop shown at 60
    // pixels per unit comes out 3 units wide; with 0.25 it would come out at 6.
    AddMenuPicture(a, holder, name.c_str(), canvas, kItemPixelsPerUnit * density, order);
}

// The top and bottom are heights on the canvas where the gradient ends, not sizes: the colour is
// lightened at the top and darkened at the bottom. Callers pass roughly the shape's own extent, so
// that the whole range of shades falls inside it.
SpriteArt::Style ItemStyle(const SpriteArt::Colour& colour, float top, float bottom)
{
    SpriteArt::Style style;
    style.fill = SpriteArt::VerticalGradient(SpriteArt::Shade(colour, 1.25f), top, SpriteArt::Shade(colour, 0.75f), bottom);
    style.outline = SpriteArt::Shade(colour, 0.35f);
    style.outlineWidth = 0.03f;
    style.bevelWidth = 0.05f;
    style.bevelStrength = 0.25f;
    style.shadowOffsetX = 0.03f;
    style.shadowOffsetY = -0.04f;
    style.shadowSoftness = 0.05f;
    style.shadowAlpha = 0.35f;
    return style;
}

// Indexed by item kind with no range check, so the order here is the order of the items.
const SpriteArt::Colour kItemBackdropColours[kItemKinds] = {SpriteArt::Rgb(90, 150, 220), SpriteArt::Rgb(120, 190, 110), SpriteArt::Rgb(220, 160, 70)};

// A round plate with a lit centre and a ring of small stars: the stage an item stands on.
SpriteArt::Canvas BackdropPicture(int kind)
{
    const float size = 3.0f;
    SpriteArt::Canvas canvas(static_cast<int>(size * kItemPixelsPerUnit * 0.5f), size);
    const SpriteArt::Colour colour = kItemBackdropColours[kind];
    canvas.Draw(SpriteArt::Disc(1.5f, 1.5f, 1.4f), ItemStyle(colour, 2.9f, 0.1f));
    // The glow fades to zero alpha about where its disc ends, so it melts into the plate without a
    // visible rim.
    canvas.Draw(SpriteArt::Disc(1.5f, 1.5f, 1.0f), SpriteArt::RadialGradient(1.5f, 1.6f, 1.0f, SpriteArt::WithAlpha(SpriteArt::Rgb(255, 255, 240), 0.7f), SpriteArt::WithAlpha(colour, 0.0f)));
    for (int i = 0; i < 6; ++i)
    {
        // A step of 1.0472 is a sixth of a turn in radians, so six stars close the ring. Star 1
        // lands at x = 1.5 + 1.2 * 0.5 = 2.1, y = 2.54. With their 0.11 radius the stars reach
        // 1.31 from the centre, inside the plate's 1.4.
        const float angle = static_cast<float>(i) * 1.0472f;
        canvas.Draw(SpriteArt::Star(1.5f + 1.2f * std::cos(angle), 1.5f + 1.2f * std::sin(angle), 0.11f, 0.05f, 5), SpriteArt::Flat(SpriteArt::Rgb(255, 245, 200)));
    }
    return canvas;
}

// The item itself: a candy, a berry or a cookie.
SpriteArt::Canvas ItemModelPicture(int kind)
{
    const float size = 1.4f;
    SpriteArt::Canvas canvas(static_cast<int>(size * kItemPixelsPerUnit * 0.5f), size);
    // The branches follow the item index, and any index other than 0 or 1 gets the cookie.
    if (kind == 0)
    {
        // The wrapper ends go down before the body, whose left edge at 0.3 covers the tip at 0.35;
        // the right end mirrors this.
        canvas.Draw(SpriteArt::Polygon({{0.1f, 0.5f}, {0.35f, 0.7f}, {0.1f, 0.9f}}), ItemStyle(SpriteArt::Rgb(240, 90, 140), 0.9f, 0.5f));
        canvas.Draw(SpriteArt::Polygon({{1.3f, 0.5f}, {1.05f, 0.7f}, {1.3f, 0.9f}}), ItemStyle(SpriteArt::Rgb(240, 90, 140), 0.9f, 0.5f));
        canvas.Draw(SpriteArt::Ellipse(0.7f, 0.7f, 0.4f, 0.3f), ItemStyle(SpriteArt::Rgb(250, 110, 160), 1.0f, 0.4f));
    }
    else if (kind == 1)
    {
        canvas.Draw(SpriteArt::Disc(0.7f, 0.62f, 0.45f), ItemStyle(SpriteArt::Rgb(160, 40, 120), 1.07f, 0.17f));
        canvas.Draw(SpriteArt::Polygon({{0.7f, 1.0f}, {0.95f, 1.3f}, {0.55f, 1.2f}}), ItemStyle(SpriteArt::Rgb(80, 170, 70), 1.3f, 1.0f));
    }
    else
    {
        canvas.Draw(SpriteArt::Disc(0.7f, 0.7f, 0.55f), ItemStyle(SpriteArt::Rgb(200, 140, 70), 1.25f, 0.15f));
        // The remainder scatters the chips without random numbers, so each run draws the same
        // cookie: for i = 0 to 4 it gives 0, 3, 2, 1, 0, which puts the heights at 0.5, 0.8, 0.7,
        // 0.6 and 0.5.
        for (int i = 0; i < 5; ++i)
            canvas.Draw(SpriteArt::Disc(0.45f + 0.12f * static_cast<float>(i), 0.5f + 0.1f * static_cast<float>((i * 3) % 4), 0.06f), SpriteArt::Flat(SpriteArt::Rgb(90, 50, 30)));
    }
    return canvas;
}

// The little helper who cheers when the item changes.
SpriteArt::Canvas ReactionPicture()
{
    const float size = 1.6f;
    SpriteArt::Canvas canvas(static_cast<int>(size * kItemPixelsPerUnit * 0.5f), size);
    canvas.Draw(SpriteArt::Ellipse(0.8f, 0.7f, 0.6f, 0.55f), ItemStyle(SpriteArt::Rgb(150, 110, 200), 1.25f, 0.15f));
    // Both pupils shift by the same amount from their eye's centre, so the eyes look the same way.
    for (float x : {0.6f, 1.0f})
    {
        canvas.Draw(SpriteArt::Disc(x, 0.85f, 0.13f), SpriteArt::Flat(SpriteArt::Rgb(255, 255, 255)));
        canvas.Draw(SpriteArt::Disc(x + 0.03f, 0.83f, 0.06f), SpriteArt::Flat(SpriteArt::Rgb(30, 20, 40)));
    }
    canvas.Draw(SpriteArt::Ellipse(0.8f, 0.45f, 0.18f, 0.1f), SpriteArt::Flat(SpriteArt::Rgb(120, 40, 60)));
    return canvas;
}

// Drawn at a quarter of the full density, so the caller has to pass 0.25 to ItemPicture: the 7 by
// 6 dialog plate is 210 by 180 pixels. The 0.08 inset leaves room at the border for the outline
// and part of the shadow.
SpriteArt::Canvas PlatePicture(float width, float height)
{
    SpriteArt::Canvas canvas(static_cast<int>(width * kItemPixelsPerUnit * 0.25f), static_cast<int>(height * kItemPixelsPerUnit * 0.25f), width, height);
    canvas.Draw(SpriteArt::RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.08f, height * 0.5f - 0.08f, 0.3f), ItemStyle(SpriteArt::Rgb(245, 235, 210), height - 0.05f, 0.05f));
    return canvas;
}

// The canvas is 144 by 48 pixels for 2.4 by 0.8 units, which suits ItemPicture's default density.
SpriteArt::Canvas ButtonPicture()
{
    SpriteArt::Canvas canvas(static_cast<int>(2.4f * kItemPixelsPerUnit * 0.5f), static_cast<int>(0.8f * kItemPixelsPerUnit * 0.5f), 2.4f, 0.8f);
    canvas.Draw(SpriteArt::RoundedRect(1.2f, 0.4f, 1.1f, 0.32f, 0.3f), ItemStyle(SpriteArt::Rgb(90, 170, 90), 0.75f, 0.05f));
    return canvas;
}

// Three backdrops, one per item index, waiting inactive under the parent.
plat::do2rur::Array<ZizavEngine::GameObject*>* MakeBackdrops(DailyMenuAuthoring& a, GameObject& parent, const std::string& prefix, int order)
{
    auto* backdrops = plat::do2rur::NewArray<ZizavEngine::GameObject*>(kItemKinds);
    for (int kind = 0; kind < kItemKinds; ++kind)
    {
        // The object name is the same in both libraries, while the picture name also gets the
        // caller's prefix, which keeps the dialog's pictures apart from the panel's.
        const std::string name = std::string(PreviewTexts::kBackdropPrefix) + std::to_string(kind);
        GameObject& backdrop = a.make(name.c_str(), Vector3f(0, 0, 0), &parent);
        ItemPicture(a, backdrop, prefix + name, BackdropPicture(kind), order);
        backdrop.SetActive(false);
        (*backdrops)[kind] = WrapOf<ZizavEngine::GameObject>(backdrop);
    }
    return backdrops;
}
}

// Builds the dialog's objects first, then the script whose fields point at them, and puts the
// finished dialog in the catalogue last.
void AddItemDetailsDialog(DailyMenuAuthoring& a, GameObject& flow, Cobblecart::LevelCatalog& catalog)
{
    GameObject& dialog = a.make(PreviewTexts::kDialog, Vector3f(0, -60, 0), &flow);
    GameObject& plate = a.make("Plate", Vector3f(0, 0, 0.3f), &dialog);
    ItemPicture(a, plate, "ItemDetailsPlate", PlatePicture(7.0f, 6.0f), 20, 0.25f);
    ItemDialogText(a.label("Title", "Your item", Vector3f(0, 2.3f, -0.1f), &dialog, 0.22f, true));
    GameObject& anchor = a.make(PreviewTexts::kPreviewAnchor, Vector3f(0, 0.3f, -0.1f), &dialog);
    GameObject& texts = a.make(PreviewTexts::kTextRoot, Vector3f(0, -2.0f, -0.1f), &dialog);
    GameObject& line = ItemDialogText(a.label(PreviewTexts::kFactorLine, PreviewTexts::kFactorText, Vector3f(0, 0, 0), &texts, 0.15f, true));
    auto& localized = AttachMenuScript<Cobblecart::LocalizedText>(a, line);
    // The text mesh is dereferenced without a check, so this relies on the label helper having
    // given the line one.
    localized.textMesh = WrapOf<ZizavEngine::TextMesh>(*line.QueryComponent<TextRenderingPrivate::TextMesh>());
    GameObject& library = a.make("Backdrops", Vector3f(0, 0, 0), &dialog);
    auto& details = AttachMenuScript<Cobblecart::ItemDetailsDialog>(a, dialog);
    details.previewAnchor = WrapOf<ZizavEngine::Transform>(anchor.GetTransform());
    details.textRoot = WrapOf<ZizavEngine::Transform>(texts.GetTransform());
    details.backdropPrefabs = MakeBackdrops(a, library, "Details", 21);
    // The menus' DejaVu font stands for both scripts.
    if (TextRendering::Font* font = line.QueryComponent<TextRenderingPrivate::TextMesh>()->GetFont())
        details.latinFont = details.asianFont = WrapOf<ZizavEngine::Font>(*font);
    // Only the dialog itself is switched off here. When it is activated, its plate and texts show,
    // while the backdrops stay hidden through their own inactive state.
    dialog.SetActive(false);
    catalog.itemDetailsDialogPrefab = WrapOf<ZizavEngine::GameObject>(dialog);
}

// Creates the selection and its models first, then the panel's script, and the button that asks
// the given screen for the details.
void AddItemPreviewPanel(DailyMenuAuthoring& a, GameObject& root, Cobblecart::ItemsScreen& screen)
{
    // Made without a parent, so the selection doesn't hang under the screen's root as the panel
    // does.
    GameObject& hostObject = a.make(PreviewTexts::kHost, Vector3f(0, 0, 0), nullptr);
    auto& host = AttachMenuScript<Cobblecart::SelectedItemHost>(a, hostObject);
    // Left of the creature, clear of the boost offer on the right and the item row below.
    GameObject& panelObject = a.make(PreviewTexts::kPanel, Vector3f(-5.6f, 1.2f, -0.1f), &root);
    GameObject& models = a.make("Models", Vector3f(0, -30, 0), &panelObject);
    auto* first = plat::do2rur::New<Cobblecart::SelectedItem>();
    first->itemIndex = 0;
    for (int kind = 0; kind < kItemKinds; ++kind)
    {
        const std::string name = std::string(Manifest::Rewards::kCollectibleNames[kind]) + "Model";
        GameObject& model = a.make(name.c_str(), Vector3f(0, 0, 0), &models);
        // Order 30 lies above everything else drawn here, in the panel (4 to 7) and in the dialog
        // (20 to 25), so one model can stand in front of either backdrop.
        ItemPicture(a, model, "Item" + name, ItemModelPicture(kind), 30);
        model.SetActive(false);
        // Must agree with the item index of 0 set above: the selection takes the model of that
        // same kind.
        if (kind == 0)
            first->model = WrapOf<ZizavEngine::GameObject>(model);
    }
    host.current = first;

    auto& panel = AttachMenuScript<Cobblecart::ItemPreviewPanel>(a, panelObject);
    GameObject& previewRoot = a.make(PreviewTexts::kPreviewRoot, Vector3f(0, 0, 0), &panelObject);
    panel.previewRoot = WrapOf<ZizavEngine::Transform>(previewRoot.GetTransform());
    GameObject& library = a.make("Backdrops", Vector3f(0, -30, 0), &panelObject);
    // Order 4 keeps the backdrop behind the reacting character at 7.
    panel.backdropPrefabs = MakeBackdrops(a, library, "Panel", 4);
    GameObject& reaction = a.make(PreviewTexts::kReaction, Vector3f(-1.3f, -0.6f, -0.3f), &panelObject);
    ItemPicture(a, reaction, "ItemReaction", ReactionPicture(), 7);
    auto& skeleton = AttachMenuScript<Cobblecart::SkeletonAnimation>(a, reaction);
    // The names and the seconds are parallel arrays: entry 0 of each describes the one animation,
    // lasting 0.8 seconds. A new animation needs an entry in both.
    skeleton.animationNames = plat::do2rur::NewArray<System::String*>(1);
    (*skeleton.animationNames)[0] = System::String::New(PreviewTexts::kReactionAnimation);
    skeleton.animationSeconds = plat::do2rur::NewArray<float>(1);
    (*skeleton.animationSeconds)[0] = 0.8f;
    panel.reactionCharacter = &skeleton;

    GameObject& button = a.make(PreviewTexts::kDetailsButton, Vector3f(0, -1.3f, -0.2f), &panelObject);
    // Under its label, which menu labels draw at order 5.
    ItemPicture(a, button, "ItemDetailsButton", ButtonPicture(), 4);
    a.label("Text", PreviewTexts::kDetailsButtonText, Vector3f(0, 0, -0.1f), &button, 0.12f, false);
    BoxCollider* box = static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
    // Matches the 2.2-unit width of the drawn plate rather than the 2.4-unit canvas, so the empty
    // margin at the sides takes no taps.
    box->SetSize(Vector3f(2.2f, 0.7f, 0.2f));
    a.add(box);
    auto& press = AttachMenuScript<Cobblecart::MenuButton>(a, button);
    // The button needs both fields: which screen to tell, and which of its actions was pressed.
    press.screen = &screen;
    press.action = Cobblecart::ItemsScreen::kDetails;
}
