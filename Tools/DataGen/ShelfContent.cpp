/*
 * Draws and assembles the scrolling button shelf and the item buttons that go on it. The picture
 * functions paint canvases measured in world units, and the small object helpers attach pictures,
 * hit boxes, sizes and scripts to objects. MakeShelfContent gathers the whole result in a part of
 * its own, then appends it to the level's content as resources. The shelf's script comes after its
 * pieces, since it is given references to them.
 */
#include "Tools/DataGen/menus/ShelfContent.h"

#include "Content/Manifest/engine/Shaders.h"
#include "Content/Manifest/menus/Shelf.h"
#include "Modules/Physics/BoxCollider.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/menus/ItemShelf.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/ui/TouchWidgets.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <string>

namespace
{
namespace Shelf = Manifest::Shelf;
using namespace SpriteArt;

// Used both to size the canvases and to attach the pictures, so a picture comes out as large in
// the world as the lengths it was drawn with. Changing it alters sharpness, not size.
constexpr float kShelfPixelsPerUnit = 64.0f;
// The shelf lays its row out half a cell below its own place.
constexpr float kRowCentre = -0.5f * Shelf::kItemSize;

// Pixels of the 768-high reference screen across a length in world units.
int ReferencePixels(float units)
{
    // Adding a half before the cut rounds to the nearest pixel, 10.6 to 11; this holds for lengths
    // of zero and more.
    return int(units * Cobblecart::ScreenScale::kReferencePixels / Cobblecart::ScreenScale::kReferenceUnits + 0.5f);
}

// The pixel counts are cut to whole numbers while the drawing coordinates stay in units: a width
// of 1.5 gives 96 pixels, and shapes are still placed between 0 and 1.5.
Canvas Sized(float width, float height)
{
    return Canvas(int(width * kShelfPixelsPerUnit), int(height * kShelfPixelsPerUnit), width, height);
}

// The gradient runs between heights 0 and 1 only. The board, the wings and the item plates replace
// the fill with one that fits their own size and keep the outline, bevel and shadow; the arrow
// takes the style as it is.
Style Plate(const Colour& colour)
{
    Style plate;
    plate.fill = VerticalGradient(Shade(colour, 1.25f), 1.0f, Shade(colour, 0.75f), 0.0f);
    plate.outline = Shade(colour, 0.35f);
    plate.outlineWidth = 0.05f;
    plate.bevelWidth = 0.08f;
    plate.bevelStrength = 0.35f;
    plate.shadowOffsetY = -0.04f;
    plate.shadowSoftness = 0.06f;
    plate.shadowAlpha = 0.4f;
    return plate;
}

// The long wooden board the row sits on.
Canvas FramePicture(float width, float height)
{
    // The board stops 0.06 short of the canvas on each side. The two grooves lie at 30 and 70
    // percent of the height, so they are even about the middle.
    Canvas c = Sized(width, height);
    Style board = Plate(Rgb(168, 118, 70));
    board.fill = VerticalGradient(Rgb(206, 160, 104), height, Rgb(132, 88, 48), 0.0f);
    c.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.06f, height * 0.5f - 0.06f, 0.25f), board);
    Style groove;
    groove.fill = Flat(WithAlpha(Rgb(90, 56, 28), 0.45f));
    for (float y : {height * 0.3f, height * 0.7f})
        c.Draw(RoundedRect(width * 0.5f, y, width * 0.5f - 0.3f, 0.02f, 0.015f), groove);
    return c;
}

// A board's end, past the arrow: wood darkening toward the row it hides the overflow of.
Canvas WingPicture(float width, float height, bool left)
{
    Canvas c = Sized(width, height);
    Style board = Plate(Rgb(168, 118, 70));
    board.fill = VerticalGradient(Rgb(190, 142, 90), height, Rgb(120, 80, 44), 0.0f);
    board.shadowAlpha = 0.0f;
    c.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.04f, height * 0.5f - 0.04f, 0.2f), board);
    Style shade;
    // The inner edge is the one facing the row: the right edge of the left wing, the left edge of
    // the right one. The strip is centred 0.15 in from it and reaches 0.1 to either side, so it
    // covers 0.05 to 0.25.
    const float inner = left ? width - 0.15f : 0.15f;
    shade.fill = Flat(WithAlpha(Rgb(60, 36, 18), 0.35f));
    c.Draw(RoundedRect(inner, height * 0.5f, 0.1f, height * 0.5f - 0.06f, 0.05f), shade);
    return c;
}

// A rounded plate with a chevron pointing to the side the arrow scrolls to.
Canvas ArrowPicture(bool pointsLeft)
{
    const float w = Shelf::kArrowWidth, h = Shelf::kArrowHeight;
    Canvas c = Sized(w, h);
    c.Draw(RoundedRect(w * 0.5f, h * 0.5f, w * 0.5f - 0.06f, h * 0.5f - 0.06f, 0.3f), Plate(Rgb(70, 140, 210)));
    // The two cases mirror each other about the middle, 0.28 against 0.72 and 0.68 against 0.32,
    // so both arrows carry the same chevron.
    const float tip = pointsLeft ? w * 0.28f : w * 0.72f, back = pointsLeft ? w * 0.68f : w * 0.32f;
    Style mark;
    mark.fill = VerticalGradient(Rgb(255, 255, 255), h * 0.7f, Rgb(206, 222, 240), h * 0.3f);
    mark.outline = Rgb(30, 70, 120);
    mark.outlineWidth = 0.03f;
    c.Draw(Polygon({{tip, h * 0.5f}, {back, h * 0.72f}, {back, h * 0.28f}}), mark);
    return c;
}

// An item's icon on a round plate; lit, the plate glows gold.
Canvas ItemPicture(int kind, bool lit)
{
    // Here m is the plate's centre and, less the 0.06 margin, its radius as well. The colour given
    // to Plate survives only in the outline, as the fill is replaced on the next line but one.
    const float s = Shelf::kItemSize, m = s * 0.5f;
    Canvas c = Sized(s, s);
    Style plate = Plate(lit ? Rgb(250, 200, 60) : Rgb(96, 112, 150));
    plate.fill = RadialGradient(m * 0.8f, m * 1.25f, m, lit ? Rgb(255, 236, 150) : Rgb(150, 166, 204), lit ? Rgb(220, 150, 30) : Rgb(70, 84, 120));
    c.Draw(Disc(m, m, m - 0.06f), plate);
    // One style serves the whole icon: where a kind draws a second shape, only the fill is changed
    // and the outline and bevel carry over.
    Style icon;
    icon.outlineWidth = 0.04f;
    icon.bevelWidth = 0.05f;
    icon.bevelStrength = 0.3f;
    switch (kind)
    {
    case 0:
        icon.fill = VerticalGradient(Rgb(220, 224, 232), s * 0.8f, Rgb(130, 138, 152), s * 0.2f);
        icon.outline = Rgb(60, 64, 76);
        c.Draw(Difference(Gear(m, m, s * 0.3f, s * 0.07f, 9), Disc(m, m, s * 0.09f)), icon);
        break;
    case 1:
        // The ring's hole has a radius of 0.14 of the cell and the hub one of 0.1, so the plate
        // shows through between them.
        icon.fill = RadialGradient(m, m, s * 0.32f, Rgb(90, 90, 96), Rgb(30, 30, 34));
        icon.outline = Rgb(10, 10, 12);
        c.Draw(Difference(Disc(m, m, s * 0.32f), Disc(m, m, s * 0.14f)), icon);
        icon.fill = Flat(Rgb(200, 200, 210));
        c.Draw(Disc(m, m, s * 0.1f), icon);
        break;
    case 2:
        icon.fill = VerticalGradient(Rgb(214, 160, 96), s * 0.8f, Rgb(150, 100, 50), s * 0.2f);
        icon.outline = Rgb(90, 56, 26);
        c.Draw(RoundedRect(m, m, s * 0.27f, s * 0.27f, 0.05f), icon);
        icon.fill = Flat(Rgb(120, 78, 36));
        c.Draw(Capsule(m - s * 0.2f, m - s * 0.2f, m + s * 0.2f, m + s * 0.2f, 0.04f), icon);
        break;
    default:
        // Takes the last kind and any number beyond it. The triangle's point lies 0.26 of the cell
        // below the ellipse's centre, just inside the ellipse's lower end at 0.27, so the two
        // shapes join without a gap.
        icon.fill = RadialGradient(m * 0.85f, m * 1.35f, s * 0.3f, Rgb(255, 130, 130), Rgb(190, 30, 40));
        icon.outline = Rgb(110, 14, 20);
        c.Draw(Ellipse(m, m * 1.1f, s * 0.22f, s * 0.27f), icon);
        icon.fill = Flat(Rgb(110, 14, 20));
        c.Draw(Polygon({{m, m * 1.1f - s * 0.26f}, {m - 0.08f, m * 1.1f - s * 0.33f}, {m + 0.08f, m * 1.1f - s * 0.33f}}), icon);
        break;
    }
    return c;
}

// The box is also entered in the content's object list, because attaching it to its object does
// not do that here.
BoxCollider& HitBox(GameObject& object, float width, float height, GameLevelContent& content)
{
    BoxCollider* box = static_cast<BoxCollider*>(AddComponent(object, TypeOf<BoxCollider>()));
    box->SetSize(Vector3f(width, height, 0.2f));
    content.objects.push_back(box);
    return *box;
}

// An object's size as the shelf reads it, in reference pixels and with no picture of its own.
void SizeOf(GameObject& object, float width, float height, GameLevelContent& content)
{
    // The size is given by hand in reference pixels, and fitCollider is off so that it stays apart
    // from the box HitBox makes.
    auto& size = AttachContentScript<Cobblecart::MeshSprite>(object, MakeContentScript(*Cobblecart::MeshSprite::StaticClass(), content), content);
    size.width = ReferencePixels(width);
    size.height = ReferencePixels(height);
    size.fitCollider = false;
}

// The arrow is an empty holder with a child that carries the picture, hit box, size and callback
// script. It is made at the middle of the shelf; MakeShelfContent moves it to its end once the
// frame's width is at hand.
GameObject& Arrow(const char* name, bool pointsLeft, GameObject& shelf, Material& look, GameLevelContent& content)
{
    GameObject& arrow = MakeContentObject(name, &shelf, Vector3f(0, kRowCentre, -0.1f), content);
    GameObject& hit = MakeContentObject(Shelf::kArrowChild, &arrow, Vector3f(0, 0, 0), content);
    // Drawn only once the shelf shows it; its hit box measures the shelf's width first.
    AttachContentPicture(hit, name, ArrowPicture(pointsLeft), kShelfPixelsPerUnit, look, content).SetEnabled(false);
    HitBox(hit, Shelf::kArrowWidth, Shelf::kArrowHeight, content);
    SizeOf(hit, Shelf::kArrowWidth, Shelf::kArrowHeight, content);
    AttachContentScript<Cobblecart::CallbackHolder>(hit, MakeContentScript(*Cobblecart::CallbackHolder::StaticClass(), content), content);
    return arrow;
}
}

void MakeShelfContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial)
{
    // The helpers enter what they make in the objects list, but the shelf belongs among the
    // resource objects. Building it in a separate part lets the end of this function move the
    // whole list across without touching objects the level already has.
    GameLevelContent part;
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial("ShelfLook", Manifest::Shaders::kSprite, white);
    part.objects.push_back(&look);
    part.assets.push_back(&look);

    // The shelf: a board with an arrow at each end, whose hit boxes measure its width, and the
    // size of one cell.
    const float frameWidth = Shelf::kFrameWidth;
    GameObject& root = MakeContentObject(Shelf::kObject, nullptr, Vector3f(0, 0, 0), part);
    // The frame's height is the layout's; the board under it sits behind the row.
    GameObject& frame = MakeContentObject(Shelf::kFrame, &root, Vector3f(0, 0, 0.1f), part);
    GameObject& board = MakeContentObject(Shelf::kBoard, &frame, Vector3f(0, kRowCentre, 0), part);
    AttachContentPicture(board, Shelf::kBoard, FramePicture(frameWidth, Shelf::kFrameHeight), kShelfPixelsPerUnit, look, part);
    HitBox(board, frameWidth, Shelf::kFrameHeight, part);
    // A press on the bare board is the shelf's too.
    AttachContentScript<Cobblecart::HierarchyNotifier>(board, MakeContentScript(*Cobblecart::HierarchyNotifier::StaticClass(), part), part);
    GameObject& left = Arrow(Shelf::kLeftArrow, true, root, look, part);
    GameObject& right = Arrow(Shelf::kRightArrow, false, root, look, part);
    // Puts each arrow's outer edge on the frame's end. With a frame 10 wide and an arrow 1 wide,
    // arrowX is 4.5 and the arrow covers 4 to 5.
    const float arrowX = frameWidth * 0.5f - Shelf::kArrowWidth * 0.5f;
    // Replaces the middle position Arrow gave; the row's height and the depth are repeated because
    // the whole position is set.
    left.GetTransform().SetLocalPosition(Vector3f(-arrowX, kRowCentre, -0.1f));
    right.GetTransform().SetLocalPosition(Vector3f(arrowX, kRowCentre, -0.1f));
    // Past each arrow a board's end covers the buttons scrolled out of the row, and takes presses.
    for (const bool onLeft : {true, false})
    {
        // A wing starts at its arrow's inner edge and reaches outward. With arrowX 4.5, an arrow 1
        // wide and a wing 3 wide, x is 4.5 - 0.5 + 1.5 = 5.5, so the wing covers 4 to 7. Its depth
        // of -0.05 puts it between the row at 0 and the arrows at -0.1.
        const float x = (arrowX - Shelf::kArrowWidth * 0.5f + Shelf::kWingWidth * 0.5f) * (onLeft ? -1.0f : 1.0f);
        const char* name = onLeft ? Shelf::kLeftWing : Shelf::kRightWing;
        GameObject& wing = MakeContentObject(name, &root, Vector3f(x, kRowCentre, -0.05f), part);
        // The wing is 0.2 higher than the board, 0.1 at the top and 0.1 at the bottom.
        AttachContentPicture(wing, name, WingPicture(Shelf::kWingWidth, Shelf::kFrameHeight + 0.2f, onLeft), kShelfPixelsPerUnit, look, part);
        HitBox(wing, Shelf::kWingWidth, Shelf::kFrameHeight + 0.2f, part);
        AttachContentScript<Cobblecart::HierarchyNotifier>(wing, MakeContentScript(*Cobblecart::HierarchyNotifier::StaticClass(), part), part);
    }
    // The cell has neither picture nor hit box; it only tells the shelf how large one item is.
    GameObject& cell = MakeContentObject(Shelf::kCellTemplate, &root, Vector3f(0, 0, 0), part);
    SizeOf(cell, Shelf::kItemSize, Shelf::kItemSize, part);
    auto& shelf = AttachContentScript<Cobblecart::ItemShelf>(root, MakeContentScript(*Cobblecart::ItemShelf::StaticClass(), part), part);
    shelf.leftArrow = ContentWrap(left);
    shelf.rightArrow = ContentWrap(right);
    shelf.frame = ContentWrap(frame);
    shelf.cellTemplate = ContentWrap(cell);
    shelf.cellSize = ZizavEngine::Vector2 {Shelf::kCellSize, Shelf::kCellSize};
    // The menus' views are not 20 units high, so the width is the arrows' distance.
    shelf.fitToScreen = false;
    // The root is registered under the prefab's name once its children and script are in place.
    part.resources.emplace_back(Shelf::kPrefab, &root);

    // The buttons a screen puts on it: an icon on a plate that glows gold while chosen.
    for (int kind = 0; kind < Shelf::kItemKinds; ++kind)
    {
        const char* name = Shelf::kItemNames[kind];
        GameObject& item = MakeContentObject(name, nullptr, Vector3f(0, 0, 0), part);
        AttachContentPicture(item, name, ItemPicture(kind, false), kShelfPixelsPerUnit, look, part);
        // The lit picture is a child lying 0.01 in front of the plain one and of the same size, so
        // showing it covers the plain icon completely.
        GameObject& lit = MakeContentObject("Highlight", &item, Vector3f(0, 0, -0.01f), part);
        AttachContentPicture(lit, (std::string(name) + "Lit").c_str(), ItemPicture(kind, true), kShelfPixelsPerUnit, look, part);
        HitBox(item, Shelf::kItemSize, Shelf::kItemSize, part);
        auto& touch = AttachContentScript<Cobblecart::TouchButton>(item, MakeContentScript(*Cobblecart::TouchButton::StaticClass(), part), part);
        touch.scaleWhileHeld = true;
        // Each button is a resource of its own, named by the common prefix and the item's name,
        // and is not a child of the shelf.
        part.resources.emplace_back(std::string(Shelf::kItemPrefix) + name, &item);
    }
    // Everything is appended, so content made earlier stays. The objects change lists here, from
    // objects to resourceObjects, while the other three keep theirs.
    content.resourceObjects.insert(content.resourceObjects.end(), part.objects.begin(), part.objects.end());
    content.assets.insert(content.assets.end(), part.assets.begin(), part.assets.end());
    content.roots.insert(content.roots.end(), part.roots.begin(), part.roots.end());
    content.resources.insert(content.resources.end(), part.resources.begin(), part.resources.end());
}
