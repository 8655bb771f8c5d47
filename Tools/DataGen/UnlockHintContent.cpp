/*
 * Paints the pictures of a popup from simple shapes and assembles them into a prefab of plate,
 * labels, layout pieces and store button. Each picture function returns a canvas drawn in popup
 * units with y pointing up, and later Draw calls cover earlier ones. The objects are first
 * collected in a local content, which is merged into the caller's level content only at the end.
 * Pieces that belong to another state of the popup are built too, but start inactive.
 */
#include "Tools/DataGen/parts/UnlockHintContent.h"

#include "Content/Manifest/engine/Shaders.h"
#include "Content/Manifest/parts/UtilityTypes.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/results/UnlockHintPopup.h"
#include "Tools/DataGen/art/FontContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <iterator>

namespace
{
namespace UnlockHintNames = Manifest::UnlockHint;

// The popup is drawn in its own units, a quarter of the world's.
constexpr float kHintScale = 0.25f;
// Used both for painting and for attaching the pictures, so a shape keeps its painted size in
// popup units. The plate of 15 by 9 units becomes 480 by 288 pixels and, after the root's scale of
// 0.25, measures 3.75 by 2.25 in the world.
constexpr float kHintPixelsPerUnit = 32.0f;
constexpr float kHintPlateWidth = 15.0f;
constexpr float kHintPlateHeight = 9.0f;

// Takes a size in popup units and picks the pixel size for it. Fractions of a pixel are cut off:
// the arrow's 2.4 by 1.6 units give 76.8 by 51.2, hence 76 by 51 pixels.
SpriteArt::Canvas HintCanvas(float width, float height)
{
    return SpriteArt::Canvas(int(width * kHintPixelsPerUnit), int(height * kHintPixelsPerUnit), width, height);
}

// The common look of the pieces. Outline, bevel and shadow widths grow with the given size, while
// the bevel strength and shadow opacity are fixed. A size of 2 gives an outline of 0.1, a bevel of
// 0.14 and a shadow shifted 0.08 downwards.
SpriteArt::Style HintStyle(SpriteArt::Paint fill, SpriteArt::Colour outline, float size)
{
    SpriteArt::Style style;
    style.fill = std::move(fill);
    style.outline = outline;
    style.outlineWidth = size * 0.05f;
    style.bevelWidth = size * 0.07f;
    style.bevelStrength = 0.35f;
    style.shadowOffsetY = -size * 0.04f;
    style.shadowSoftness = size * 0.05f;
    style.shadowAlpha = 0.35f;
    return style;
}

// A wooden plate with a lighter inset where the message stands.
SpriteArt::Canvas HintPlatePicture()
{
    using namespace SpriteArt;
    Canvas c = HintCanvas(kHintPlateWidth, kHintPlateHeight);
    const float w = kHintPlateWidth, h = kHintPlateHeight;
    // The rectangle is given by its centre, half extents and corner radius. Taking 0.3 off each
    // half extent leaves a margin at the picture's edge for the outline and the soft shadow.
    c.Draw(RoundedRect(w * 0.5f, h * 0.5f, w * 0.5f - 0.3f, h * 0.5f - 0.3f, 1.2f),
        HintStyle(VerticalGradient(Rgb(198, 140, 84), h, Rgb(128, 80, 40), 0.0f), Rgb(66, 38, 16), 2.0f));
    Style inset;
    inset.fill = VerticalGradient(Rgb(250, 232, 190), h, Rgb(226, 196, 140), 0.0f);
    inset.outline = Rgb(120, 76, 36);
    inset.outlineWidth = 0.08f;
    // The inset's centre is at 0.66 * 9 = 5.94, which is 1.44 above the plate's middle at 4.5. The
    // message label is placed at 1.45 to match, so move the two together.
    c.Draw(RoundedRect(w * 0.5f, h * 0.66f, w * 0.42f, h * 0.22f, 0.6f), inset);
    return c;
}

// A grey padlock: a shackle over a shaded body with a keyhole.
SpriteArt::Canvas HintLockPicture()
{
    using namespace SpriteArt;
    const float s = 2.0f;
    Canvas c = HintCanvas(s, s);
    Style shackle = HintStyle(Flat(Rgb(170, 176, 186)), Rgb(60, 64, 72), s * 0.6f);
    // A disc of radius 0.6 loses an inner disc of 0.38 and everything below y = 1.2, which leaves
    // an arch 0.22 thick.
    c.Draw(Difference(Disc(s * 0.5f, s * 0.62f, s * 0.3f), Union(Disc(s * 0.5f, s * 0.62f, s * 0.19f), RoundedRect(s * 0.5f, s * 0.3f, s * 0.4f, s * 0.3f, 0.0f))),
        shackle);
    // The golden body is drawn after the shackle, and the keyhole after the body so that it stays
    // visible.
    c.Draw(RoundedRect(s * 0.5f, s * 0.32f, s * 0.34f, s * 0.26f, s * 0.06f),
        HintStyle(VerticalGradient(Rgb(250, 214, 90), s * 0.6f, Rgb(196, 136, 30), 0.0f), Rgb(96, 62, 10), s));
    Style hole;
    hole.fill = Flat(Rgb(60, 36, 8));
    c.Draw(Union(Disc(s * 0.5f, s * 0.36f, s * 0.06f), Capsule(s * 0.5f, s * 0.34f, s * 0.5f, s * 0.2f, s * 0.025f)), hole);
    return c;
}

// A green arrow pointing right. Its outline is symmetric about y = 0.8, half the picture's height,
// with the tip at x = 2.2.
SpriteArt::Canvas HintArrowPicture()
{
    using namespace SpriteArt;
    const float w = 2.4f, h = 1.6f;
    Canvas c = HintCanvas(w, h);
    c.Draw(Polygon({{0.2f, 0.55f}, {1.3f, 0.55f}, {1.3f, 0.2f}, {2.2f, 0.8f}, {1.3f, 1.4f}, {1.3f, 1.05f}, {0.2f, 1.05f}}),
        HintStyle(VerticalGradient(Rgb(140, 226, 110), h, Rgb(54, 150, 40), 0.0f), Rgb(24, 70, 16), 1.2f));
    return c;
}

// A pale clock face showing three o'clock: the long hand goes 0.6 up and the short one 0.42 to the
// right. The gradient's centre lies up and left of the middle, which makes the face look lit from
// there.
SpriteArt::Canvas HintClockPicture()
{
    using namespace SpriteArt;
    const float s = 2.0f, m = 1.0f;
    Canvas c = HintCanvas(s, s);
    c.Draw(Disc(m, m, 0.85f), HintStyle(RadialGradient(m * 0.8f, m * 1.2f, 1.0f, Rgb(255, 255, 250), Rgb(210, 214, 226)), Rgb(50, 60, 90), s));
    Style hands;
    hands.fill = Flat(Rgb(40, 46, 70));
    c.Draw(Union(Capsule(m, m, m, m + 0.6f, 0.07f), Capsule(m, m, m + 0.42f, m, 0.07f)), hands);
    return c;
}

// A red burst that says a batch is next.
SpriteArt::Canvas HintBadgePicture()
{
    using namespace SpriteArt;
    const float s = 2.0f;
    Canvas c = HintCanvas(s, s);
    // Twelve points alternate between an outer radius of 0.92 and an inner one of 0.68, shallow
    // enough to read as a burst.
    c.Draw(Star(s * 0.5f, s * 0.5f, s * 0.46f, s * 0.34f, 12),
        HintStyle(RadialGradient(s * 0.4f, s * 0.6f, s * 0.5f, Rgb(255, 130, 110), Rgb(200, 34, 30)), Rgb(90, 10, 10), s));
    return c;
}

// The last batch's blue ribbon with its two tails.
SpriteArt::Canvas HintRibbonPicture()
{
    using namespace SpriteArt;
    const float w = 9.0f, h = 1.8f;
    Canvas c = HintCanvas(w, h);
    const Style tails = HintStyle(Flat(Rgb(40, 80, 170)), Rgb(16, 30, 80), 1.2f);
    // The fifth point, at x = 0.6, cuts the notch into the tail's outer end. The right tail is the
    // same polygon mirrored through w - x.
    c.Draw(Polygon({{0.1f, 0.2f}, {1.6f, 0.2f}, {1.6f, 1.3f}, {0.1f, 1.3f}, {0.6f, 0.75f}}), tails);
    c.Draw(Polygon({{w - 0.1f, 0.2f}, {w - 1.6f, 0.2f}, {w - 1.6f, 1.3f}, {w - 0.1f, 1.3f}, {w - 0.6f, 0.75f}}), tails);
    // Drawn last to hide the tails' inner ends: the band begins at x = 4.5 - 3.42 = 1.08, while
    // the left tail reaches to 1.6.
    c.Draw(RoundedRect(w * 0.5f, h * 0.6f, w * 0.38f, h * 0.32f, 0.2f), HintStyle(VerticalGradient(Rgb(110, 160, 250), h, Rgb(50, 96, 200), 0.0f), Rgb(16, 30, 80), 1.6f));
    return c;
}

// Three dots: more batches follow.
SpriteArt::Canvas HintMoreToComePicture()
{
    using namespace SpriteArt;
    const float w = 3.0f, h = 1.0f;
    Canvas c = HintCanvas(w, h);
    // One gradient spans all three dots from the top left corner, so they darken to the right:
    // their centres are about 0.7, 1.6 and 2.5 away from it.
    const Style dot = HintStyle(RadialGradient(0.0f, h, 2.0f, Rgb(255, 236, 170), Rgb(200, 140, 40)), Rgb(90, 56, 10), 0.8f);
    c.Draw(Union(Union(Disc(0.5f, 0.5f, 0.32f), Disc(1.5f, 0.5f, 0.32f)), Disc(2.5f, 0.5f, 0.32f)), dot);
    return c;
}

// A golden cup on a dark base.
SpriteArt::Canvas HintTrophyPicture()
{
    using namespace SpriteArt;
    const float s = 3.0f, m = 1.5f;
    Canvas c = HintCanvas(s, s);
    const Style gold = HintStyle(VerticalGradient(Rgb(255, 236, 120), s, Rgb(214, 150, 20), 0.0f), Rgb(110, 70, 6), s * 0.6f);
    // The handles are two rings. They are drawn before the cup, which then covers their inner
    // sides.
    c.Draw(Difference(Union(Disc(m - 0.85f, 2.0f, 0.42f), Disc(m + 0.85f, 2.0f, 0.42f)), Union(Disc(m - 0.85f, 2.0f, 0.26f), Disc(m + 0.85f, 2.0f, 0.26f))), gold);
    // The stem spans y = 0.7 to 1.5 and so overlaps the cup, whose lower edge is at 1.45. As one
    // union they share a single outline, with no seam between them.
    c.Draw(Union(Polygon({{m - 0.95f, 2.7f}, {m + 0.95f, 2.7f}, {m + 0.55f, 1.45f}, {m - 0.55f, 1.45f}}), RoundedRect(m, 1.1f, 0.16f, 0.4f, 0.05f)), gold);
    // The base reaches up to 0.78 and covers the stem's foot. Its gradient runs over 0.8 to 0.2,
    // about the base's own height, instead of the whole picture.
    c.Draw(RoundedRect(m, 0.5f, 0.75f, 0.28f, 0.1f), HintStyle(VerticalGradient(Rgb(120, 76, 44), 0.8f, Rgb(70, 40, 20), 0.2f), Rgb(40, 20, 8), 1.0f));
    return c;
}

// Three golden five-pointed stars in a row, the middle one slightly larger and 0.05 higher.
SpriteArt::Canvas HintStarsPicture()
{
    using namespace SpriteArt;
    const float w = 4.2f, h = 1.4f;
    Canvas c = HintCanvas(w, h);
    const Style star = HintStyle(RadialGradient(0.0f, h, 3.0f, Rgb(255, 248, 170), Rgb(236, 170, 20)), Rgb(120, 70, 0), 1.0f);
    c.Draw(Union(Union(Star(0.7f, 0.7f, 0.6f, 0.26f, 5), Star(2.1f, 0.75f, 0.66f, 0.29f, 5)), Star(3.5f, 0.7f, 0.6f, 0.26f, 5)), star);
    return c;
}

// A green button with a white cart.
SpriteArt::Canvas HintStoreButtonPicture()
{
    using namespace SpriteArt;
    const float w = 6.0f, h = 2.2f;
    Canvas c = HintCanvas(w, h);
    c.Draw(RoundedRect(w * 0.5f, h * 0.5f, w * 0.46f, h * 0.4f, 0.7f), HintStyle(VerticalGradient(Rgb(130, 220, 100), h, Rgb(40, 140, 36), 0.0f), Rgb(20, 70, 16), 2.0f));
    Style cart;
    cart.fill = Flat(Rgb(255, 255, 255));
    // The basket and its two wheels stay left of x = 2.1, which leaves the rest of the button free
    // for the label added to it later.
    c.Draw(Union(Union(Polygon({{0.9f, 1.45f}, {2.1f, 1.45f}, {1.95f, 0.95f}, {1.05f, 0.95f}}), Disc(1.15f, 0.72f, 0.14f)), Disc(1.85f, 0.72f, 0.14f)), cart);
    return c;
}

}

// Adds the popup to the level content and registers its root as a named resource. Existing entries
// in the content are kept, since everything is appended.
void MakeUnlockHintContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial)
{
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial("UnlockHintLook", Manifest::Shaders::kSprite, white);
    GameLevelContent made;
    // The one material is shared by all the pictures. It is recorded by hand in both lists, as it
    // comes from the caller's maker, which is not given the local content.
    made.objects.push_back(&look);
    made.assets.push_back(&look);
    GameObject& root = MakeContentObject(UnlockHintNames::kObjectName, nullptr, Vector3f(0, 0, 0), made);
    root.GetTransform().SetLocalScale(Vector3f(kHintScale, kHintScale, kHintScale));

    // Depth sets what covers what, with larger z further back: the plate at 1, the labels at 0,
    // the pieces at -0.1 and the store button at -0.2.
    GameObject& plate = MakeContentObject(UnlockHintNames::kPlateChild, &root, Vector3f(0, 0, 1.0f), made);
    AttachContentPicture(plate, "UnlockHintPlate", HintPlatePicture(), kHintPixelsPerUnit, look, made);
    const uint8_t dark[4] = {60, 34, 12, 255};
    const uint8_t light[4] = {255, 255, 255, 255};
    AddContentLabel(root, UnlockHintNames::kMessageChild, Vector3f(0, 1.45f, 0), UnlockHintNames::kMessageText, 0.3f, dark, fonts, made);
    // The note only lends its text to a locked popup's message.
    AddContentLabel(root, UnlockHintNames::kLockedNoteChild, Vector3f(0, 0, 0), UnlockHintNames::kLockedNoteText, 0.3f, dark, fonts, made).SetActive(false);

    // The further batch's row: three padlocks, the arrow, the clock and the badge.
    const struct
    {
        // Serves as both the child's name and its picture's name, so the three padlocks are
        // painted separately under three names.
        const char* name;
        SpriteArt::Canvas (*picture)();
        float x, y;
    } pieces[] = {
        {UnlockHintNames::kLayoutChildren[0], &HintLockPicture, -5.6f, -1.6f},
        {UnlockHintNames::kLayoutChildren[1], &HintLockPicture, -3.5f, -1.6f},
        {UnlockHintNames::kLayoutChildren[2], &HintLockPicture, -1.4f, -1.6f},
        {UnlockHintNames::kLayoutChildren[3], &HintArrowPicture, 0.8f, -1.6f},
        {UnlockHintNames::kLayoutChildren[4], &HintClockPicture, 3.1f, -1.6f},
        {UnlockHintNames::kLayoutChildren[5], &HintBadgePicture, 5.4f, -1.3f},
        {UnlockHintNames::kLayoutChildren[6], &HintRibbonPicture, 0.0f, -0.6f},
        {UnlockHintNames::kLayoutChildren[7], &HintMoreToComePicture, 0.0f, -3.3f},
        {UnlockHintNames::kLayoutChildren[8], &HintTrophyPicture, 0.0f, -2.5f},
        {UnlockHintNames::kLayoutChildren[9], &HintStarsPicture, 0.0f, -3.7f},
    };
    // The index also selects the entry in kLastBatchShown, so the table's order must match that
    // array and kLayoutChildren. An entry of true makes the piece start inactive, false makes it
    // start active.
    for (size_t i = 0; i < std::size(pieces); ++i)
    {
        GameObject& piece = MakeContentObject(pieces[i].name, &root, Vector3f(pieces[i].x, pieces[i].y, -0.1f), made);
        AttachContentPicture(piece, pieces[i].name, pieces[i].picture(), kHintPixelsPerUnit, look, made);
        // The prefab shows a further batch; the popup switches to the last one's look.
        piece.SetActive(!UnlockHintNames::kLastBatchShown[i]);
    }

    // The button is 2.2 high around y = -5, so its top at -3.9 overlaps the plate's lower edge at
    // -4.5; its depth keeps it in front.
    GameObject& store = MakeContentObject(UnlockHintNames::kStoreButtonChild, &root, Vector3f(0, -5.0f, -0.2f), made);
    AttachContentPicture(store, "UnlockHintStoreButton", HintStoreButtonPicture(), kHintPixelsPerUnit, look, made);
    AddContentLabel(store, "StoreLabel", Vector3f(0.6f, 0.05f, -0.1f), "Store", 0.3f, light, fonts, made);
    // The label is a child of the button, so this hides both.
    store.SetActive(false);

    AttachContentScript<Cobblecart::UnlockHintPopup>(root, MakeContentScript(*Cobblecart::UnlockHintPopup::StaticClass(), made), made);
    made.resources.emplace_back(UnlockHintNames::kPrefabResource, &root);
    // The objects go into the resource objects, not the level's plain object list, because the
    // popup is a prefab. Only these four lists are carried over, so anything put into another list
    // of the local content would need its own line here.
    content.resourceObjects.insert(content.resourceObjects.end(), made.objects.begin(), made.objects.end());
    content.assets.insert(content.assets.end(), made.assets.begin(), made.assets.end());
    content.roots.insert(content.roots.end(), made.roots.begin(), made.roots.end());
    content.resources.insert(content.resources.end(), made.resources.begin(), made.resources.end());
}
