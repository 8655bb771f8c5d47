/*
 * Paints a book and assembles it as one resource: a board, a cover that opens by itself, a pivot
 * for the turning page, two navigation buttons and the page prefabs. Covers and pages turn about
 * the spine, which is the root's x = 0; the parts are set off to one side of a pivot and legacy
 * clips rotate that pivot. The script on the root holds the list of pages, so it is attached
 * before they are made. Everything is collected in a local content first and merged into the
 * level's content at the end.
 */
#include "Tools/DataGen/menus/PageBookContent.h"

#include <string>

#include "Content/Manifest/menus/PageBook.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/widgets/PageBook.h"
#include "Tools/DataGen/art/FontContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
namespace Book = Manifest::PageBook;
using namespace SpriteArt;

constexpr float kBookPixelsPerUnit = 48.0f;

Canvas BookBoardPicture(bool cover)
{
    // The cover spans one page plus 0.2, the open board two pages plus 0.5. With a page 3 wide
    // that makes 3.2 and 6.5.
    const float w = cover ? Book::kPageWidth + 0.2f : 2.0f * Book::kPageWidth + 0.5f, h = Book::kPageHeight + 0.3f;
    Canvas c(int(w * kBookPixelsPerUnit), int(h * kBookPixelsPerUnit), w, h);
    Style leather;
    leather.fill = VerticalGradient(Rgb(150, 52, 40), h, Rgb(86, 24, 20), 0.0f);
    leather.outline = Rgb(46, 14, 10);
    leather.outlineWidth = 0.05f;
    leather.bevelWidth = 0.1f;
    leather.bevelStrength = 0.35f;
    leather.shadowOffsetY = -0.05f;
    leather.shadowSoftness = 0.06f;
    leather.shadowAlpha = 0.4f;
    c.Draw(RoundedRect(w * 0.5f, h * 0.5f, w * 0.5f - 0.08f, h * 0.5f - 0.08f, 0.18f), leather);
    if (cover)
    {
        Style gold;
        gold.fill = RadialGradient(w * 0.45f, h * 0.58f, w * 0.3f, Rgb(255, 232, 140), Rgb(196, 140, 40));
        gold.outline = Rgb(110, 70, 16);
        gold.outlineWidth = 0.03f;
        gold.bevelWidth = 0.05f;
        gold.bevelStrength = 0.4f;
        // Subtracting the smaller rectangle from the larger leaves a thin gold frame, 0.03 of the
        // width at the sides and 0.03 of the height at top and bottom.
        c.Draw(Difference(RoundedRect(w * 0.5f, h * 0.5f, w * 0.42f, h * 0.44f, 0.12f), RoundedRect(w * 0.5f, h * 0.5f, w * 0.39f, h * 0.41f, 0.1f)), gold);
        c.Draw(Gear(w * 0.5f, h * 0.55f, w * 0.2f, w * 0.04f, 10), gold);
        // A leather-coloured disc over the gear's middle makes it look pierced.
        c.Draw(Disc(w * 0.5f, h * 0.55f, w * 0.07f), Flat(Rgb(120, 34, 26)));
    }
    return c;
}

Canvas BookLiningPicture()
{
    // Both sides are 0.1 shorter than the cover's outside, so the lining is inset by 0.05 along
    // each edge.
    const float w = Book::kPageWidth + 0.1f, h = Book::kPageHeight + 0.2f;
    Canvas c(int(w * kBookPixelsPerUnit), int(h * kBookPixelsPerUnit), w, h);
    Style lining;
    lining.fill = RadialGradient(w * 0.5f, h * 0.5f, h * 0.7f, Rgb(214, 186, 130), Rgb(160, 120, 70));
    lining.outline = Rgb(100, 70, 36);
    lining.outlineWidth = 0.03f;
    c.Draw(RoundedRect(w * 0.5f, h * 0.5f, w * 0.5f - 0.04f, h * 0.5f - 0.04f, 0.08f), lining);
    return c;
}

// A parchment page with its own drawing: a gear, a wheel, a star or a cart.
Canvas BookPagePicture(int number)
{
    const float w = Book::kPageWidth, h = Book::kPageHeight;
    Canvas c(int(w * kBookPixelsPerUnit), int(h * kBookPixelsPerUnit), w, h);
    Style paper;
    paper.fill = RadialGradient(w * 0.45f, h * 0.55f, h * 0.75f, Rgb(252, 244, 220), Rgb(222, 204, 160));
    paper.outline = Rgb(150, 126, 84);
    paper.outlineWidth = 0.025f;
    paper.bevelWidth = 0.06f;
    paper.bevelStrength = 0.15f;
    c.Draw(RoundedRect(w * 0.5f, h * 0.5f, w * 0.5f - 0.03f, h * 0.5f - 0.03f, 0.05f), paper);
    const Colour inks[4] = {Rgb(70, 110, 170), Rgb(180, 80, 50), Rgb(90, 150, 70), Rgb(160, 110, 40)};
    // Ink and drawing are both chosen by the remainder, so they always pair up the same way: pages
    // 1 and 5 look alike but for the number, and page 4 takes case 0. The number must not be
    // negative, since a negative remainder would index outside the array.
    const Colour ink = inks[number % 4];
    Style drawing;
    drawing.fill = RadialGradient(w * 0.45f, h * 0.62f, w * 0.35f, Shade(ink, 1.35f), Shade(ink, 0.8f));
    drawing.outline = Shade(ink, 0.45f);
    drawing.outlineWidth = 0.04f;
    drawing.bevelWidth = 0.06f;
    drawing.bevelStrength = 0.35f;
    drawing.shadowOffsetY = -0.04f;
    drawing.shadowSoftness = 0.05f;
    drawing.shadowAlpha = 0.3f;
    const float cx = w * 0.5f, cy = h * 0.6f, r = w * 0.28f;
    switch (number % 4)
    {
    case 0: c.Draw(Difference(Gear(cx, cy, r, r * 0.2f, 12), Disc(cx, cy, r * 0.3f)), drawing); break;
    case 1: c.Draw(Difference(Disc(cx, cy, r), Union(Disc(cx, cy, r * 0.75f), Disc(cx, cy, r * 0.2f))), drawing); break;
    case 2: c.Draw(Star(cx, cy, r, r * 0.45f, 5), drawing); break;
    default:
        // Remainder 3: the cart's body and two wheels are joined into one silhouette with a single
        // outline.
        c.Draw(Union(RoundedRect(cx, cy + r * 0.1f, r, r * 0.45f, 0.08f), Union(Disc(cx - r * 0.6f, cy - r * 0.45f, r * 0.28f), Disc(cx + r * 0.6f, cy - r * 0.45f, r * 0.28f))), drawing);
        break;
    }
    // Ruled lines of text under the drawing.
    const Colour rule = Rgb(170, 150, 110);
    for (int line = 0; line < 4; ++line)
    {
        // The first line scales with the page's height but the step of 0.32 does not, so the last
        // lies at 0.3 of the height minus 0.96. A page must be taller than 3.2 for it to stay on
        // the paper. The last line is also shorter, like the end of a paragraph.
        const float y = h * 0.3f - float(line) * 0.32f;
        c.Draw(Capsule(w * 0.16f, y, w * (line == 3 ? 0.6f : 0.84f), y, 0.03f), Flat(rule));
    }
    return c;
}

Canvas BookShadowPicture()
{
    const float w = Book::kPageWidth + 0.3f, h = Book::kPageHeight + 0.3f;
    // A soft blur needs little detail, so the shadow is painted at half density. The call that
    // attaches it must halve the density too, or the shadow would appear at half its size.
    Canvas c(int(w * kBookPixelsPerUnit * 0.5f), int(h * kBookPixelsPerUnit * 0.5f), w, h);
    Style shadow;
    shadow.fill = RadialGradient(w * 0.5f, h * 0.5f, h * 0.6f, WithAlpha(Rgb(20, 12, 6), 0.35f), WithAlpha(Rgb(20, 12, 6), 0.0f));
    c.Draw(RoundedRect(w * 0.5f, h * 0.5f, w * 0.5f, h * 0.5f, 0.2f), shadow);
    return c;
}

Canvas BookArrowPicture(bool forward)
{
    const float s = 1.1f;
    Canvas c(int(s * kBookPixelsPerUnit), s);
    Style button;
    button.fill = RadialGradient(s * 0.42f, s * 0.6f, s * 0.55f, Rgb(120, 210, 110), Rgb(40, 130, 50));
    button.outline = Rgb(20, 70, 24);
    button.outlineWidth = 0.04f;
    button.bevelWidth = 0.07f;
    button.bevelStrength = 0.4f;
    button.shadowOffsetY = -0.04f;
    button.shadowSoftness = 0.04f;
    button.shadowAlpha = 0.35f;
    c.Draw(Disc(s * 0.5f, s * 0.5f, s * 0.44f), button);
    // The sign mirrors the arrow left to right about the button's centre. Forward puts the base at
    // 0.34 and the tip at 0.72 of the width; backward puts them at 0.66 and 0.28.
    const float d = forward ? 1.0f : -1.0f;
    c.Draw(Polygon({{s * 0.5f - d * s * 0.16f, s * 0.26f}, {s * 0.5f + d * s * 0.22f, s * 0.5f}, {s * 0.5f - d * s * 0.16f, s * 0.74f}}), Flat(Rgb(250, 250, 240)));
    return c;
}

// The book's layers from back to front are board 0, page shadow 1, page face 2, cover 3 and
// buttons 5. A new part has to fit into this order.
void SetBookOrder(SpriteRenderer& renderer, int order)
{
    renderer.SetSortingOrder(order);
}

// A clip turning its own object about the up axis from one angle to another.
AnimationClip& BookTurnClip(const char* name, float fromDegrees, float toDegrees, float seconds, GameLevelContent& content)
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName(name);
    clip->SetLegacy(true);
    clip->SetSampleRate(30.0f);
    clip->SetWrapMode(1);
    KeyframeTpl<Vector3f> keys[2] = {KeyframeTpl<Vector3f>(0.0f, Vector3f(0, fromDegrees, 0)), KeyframeTpl<Vector3f>(seconds, Vector3f(0, toDegrees, 0))};
    // All slopes equal the total angle over the time, so the turn runs at an even speed: 180
    // degrees in half a second gives 360 degrees per second. The time must not be zero.
    keys[0].inSlope = keys[0].outSlope = keys[1].inSlope = keys[1].outSlope = Vector3f(0, (toDegrees - fromDegrees) / seconds, 0);
    Vector3Curve curve;
    curve.path = EngineString("");
    curve.curve.Assign(keys, keys + 2);
    clip->GetEulerCurves().push_back(curve);
    // Comes after the curve is added, since the clip's range depends on its curves.
    clip->MarkRangeStale();
    content.objects.push_back(clip);
    content.assets.push_back(clip);
    return *clip;
}

// Adds the clips under their own names and makes the first one the default, so the order of the
// list matters and an empty list is not allowed.
Animation& AddBookClips(GameObject& holder, std::initializer_list<AnimationClip*> clips, bool playAutomatically, GameLevelContent& content)
{
    Animation* animation = static_cast<Animation*>(AddComponent(holder, TypeOf<Animation>()));
    for (AnimationClip* clip : clips)
        animation->AddClip(clip, clip->GetName(), INT32_MIN, INT32_MAX, false);
    animation->SetClip(*clips.begin());
    animation->SetPlayAutomatically(playAutomatically);
    // The component is created directly on the object, without the content being passed, so it is
    // listed here.
    content.objects.push_back(animation);
    return *animation;
}

// A page is a parentless root carrying its shadow, with the drawn face as a child and the number
// as a child of the face. Whatever is done to the face's transform therefore carries the number
// along, while the shadow stays as it is.
GameObject& BookPagePrefab(int number, const FontContent& fonts, Material& look, GameLevelContent& content)
{
    const std::string name = Book::kPagePrefix + std::to_string(number);
    GameObject& page = MakeContentObject(name.c_str(), nullptr, Vector3f(0, 0, 0), content);
    SetBookOrder(AttachContentPicture(page, (name + "Shadow").c_str(), BookShadowPicture(), kBookPixelsPerUnit * 0.5f, look, content), 1);
    GameObject& face = MakeContentObject(Book::kMirroredChild, &page, Vector3f(0, 0, -0.01f), content);
    SetBookOrder(AttachContentPicture(face, (name + "Face").c_str(), BookPagePicture(number), kBookPixelsPerUnit, look, content), 2);
    GameObject& label = MakeContentObject(Book::kPageNumberChild, &face, Vector3f(0, -Book::kPageHeight * 0.42f, -0.01f), content);
    TextLabelSettings settings;
    // Kept in a named string because settings holds a pointer taken from it, which must stay valid
    // until the label is attached.
    const std::string text = std::to_string(number);
    settings.text = text.c_str();
    settings.characterSize = 0.12f;
    settings.anchor = 4;
    settings.alignment = 1;
    settings.fontSize = 48;
    const uint8_t brown[4] = {96, 64, 30, 255};
    for (int i = 0; i < 4; ++i)
        settings.color[i] = brown[i];
    for (Object* object : AttachTextLabel(label, settings, fonts))
        content.objects.push_back(object);
    return page;
}
}

void MakePageBookContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial)
{
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial("PageBookLook", Manifest::Shaders::kSprite, white);
    GameLevelContent made;
    made.objects.push_back(&look);
    made.assets.push_back(&look);

    GameObject& root = MakeContentObject(Book::kBookObject, nullptr, Vector3f(0, 0, 0), made);
    GameObject& board = MakeContentObject("Board", &root, Vector3f(0, 0, 0.2f), made);
    SetBookOrder(AttachContentPicture(board, "BookBoard", BookBoardPicture(false), kBookPixelsPerUnit, look, made), 0);

    // The closed cover lies over the right page, turned half round about the spine; its clip
    // turns it over onto the left, ending unturned.
    GameObject& cover = MakeContentObject(Book::kCoverPivot, &root, Vector3f(0, 0, -0.3f), made);
    // This quaternion is half a turn about the y axis, the same pose as the opening clip's first
    // key at -180 degrees, so the cover does not jump when the clip starts. The outside sits at
    // minus the page offset: turned, it lies over the right page, and at 0 degrees over the left.
    cover.GetTransform().SetLocalRotation(Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
    GameObject& outside = MakeContentObject(Book::kCoverOutside, &cover, Vector3f(-Book::kPageOffset, 0, 0), made);
    SetBookOrder(AttachContentPicture(outside, "BookCoverOutside", BookBoardPicture(true), kBookPixelsPerUnit, look, made), 3);
    GameObject& inside = MakeContentObject(Book::kCoverInside, &cover, Vector3f(-Book::kPageOffset, 0, 0.01f), made);
    SetBookOrder(AttachContentPicture(inside, "BookCoverInside", BookLiningPicture(), kBookPixelsPerUnit, look, made), 3);
    // Plays automatically, so the book opens as soon as it appears. The page-turning clips below
    // are added without that and wait to be started.
    AddBookClips(cover, {&BookTurnClip(Book::kOpenClip, -180.0f, 0.0f, Book::kOpenSeconds, made)}, true, made);

    GameObject& pivot = MakeContentObject(Book::kTurnPivot, &root, Vector3f(0, 0, -0.1f), made);
    // An empty holder to the right of the spine. The forward clip swings it from the right side at
    // 0 degrees to the left at 180, and the back clip reverses that. The pivot's depth of -0.1
    // keeps it between the board at 0.2 and the closed cover at -0.3.
    MakeContentObject(Book::kTurningPage, &pivot, Vector3f(Book::kPageOffset, 0, 0), made);
    AddBookClips(pivot, {&BookTurnClip(Book::kTurnForwardClip, 0.0f, 180.0f, Book::kTurnSeconds, made), &BookTurnClip(Book::kTurnBackClip, 180.0f, 0.0f, Book::kTurnSeconds, made)},
        false, made);

    // Placed 0.3 below the pages' lower edge and nearer the viewer than the cover. The buttons
    // stand 0.4 beyond the outer edges of the two pages.
    GameObject& navigation = MakeContentObject(Book::kNavigation, &root, Vector3f(0, -Book::kPageHeight * 0.5f - 0.3f, -0.4f), made);
    GameObject& next = MakeContentObject(Book::kNextButton, &navigation, Vector3f(Book::kPageWidth + 0.4f, 0, 0), made);
    SetBookOrder(AttachContentPicture(next, "BookNextButton", BookArrowPicture(true), kBookPixelsPerUnit, look, made), 5);
    GameObject& previous = MakeContentObject(Book::kPreviousButton, &navigation, Vector3f(-Book::kPageWidth - 0.4f, 0, 0), made);
    SetBookOrder(AttachContentPicture(previous, "BookPreviousButton", BookArrowPicture(false), kBookPixelsPerUnit, look, made), 5);

    auto& book = AttachContentScript<Cobblecart::PageBook>(root, MakeContentScript(*Cobblecart::PageBook::StaticClass(), made), made);
    // Pages are numbered from 1, so page n sits at index n - 1 in the list. They are reached
    // through this list; the book's root alone is registered as a named resource.
    for (int number = 1; number <= Book::kPageCount; ++number)
        book.pages->Add(ContentWrap(BookPagePrefab(number, fonts, look, made)));
    made.resources.emplace_back(Book::kResource, &root);

    // The book's objects join the resource objects, not the level's own objects, while the other
    // three lists join their namesakes.
    content.resourceObjects.insert(content.resourceObjects.end(), made.objects.begin(), made.objects.end());
    content.assets.insert(content.assets.end(), made.assets.begin(), made.assets.end());
    content.roots.insert(content.roots.end(), made.roots.begin(), made.roots.end());
    content.resources.insert(content.resources.end(), made.resources.begin(), made.resources.end());
}
