/*
 * Draws the tutorial's pictures and builds the objects that use them: two targets, a pointing
 * hand, a tap marker, a turning ring, four hint scripts and an introduction card. The picture
 * functions are pure drawing: each returns a canvas whose units are those of the size asked for.
 * The content function turns canvases into sprites, and it makes the hand, marker and ring before
 * the scripts that refer to them as prefabs. The finished card goes to the level catalog, which
 * also gets its table of stick break forces.
 */
#include "Tools/DataGen/menus/TutorialContent.h"

#include "Content/Manifest/levels/Tutorial.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/tutorial/GestureHints.h"
#include "Scripts/Game/tutorial/GuidedTutorial.h"
#include "Scripts/Game/tutorial/TutorialHint.h"
#include "Scripts/Game/tutorial/TutorialPointer.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
namespace Tutorial = Manifest::Tutorial;
using namespace SpriteArt;

// The hand as drawn: this many units wide and high before scaling, its fingertip here.
constexpr float kDesignWidth = 1.4f;
// Coordinates in the hand's drawing are in these design units and are multiplied by one scale, so
// the proportions hold at any height asked for.
constexpr float kDesignHeight = 2.3f;
// The finger is drawn around this x and the picture's pivot is derived from it, so a change moves
// both together.
constexpr float kTipX = 0.62f;
constexpr float kPixelsPerDesignUnit = 80.0f;

// A picture of the canvas on the object, its pivot at the fraction of its size given; the
// texture and sprite among the content's assets.
void AttachPivotedPicture(GameObject& holder, const char* name, const Canvas& canvas, float pixelsPerUnit, float pivotX, float pivotY, Material& spriteLook,
    GameLevelContent& content)
{
    // The sprite needs the texture and the renderer needs the sprite, hence the order. Texture and
    // sprite are recorded as objects and as assets, the renderer as an object only, since it
    // belongs to its holder.
    Texture2D& texture = MakeTexture(name, canvas);
    Sprite& sprite = MakeSprite(name, texture, pixelsPerUnit, pivotX, pivotY);
    SpriteRenderer& renderer = AttachSpriteRenderer(holder, sprite, spriteLook);
    for (Object* object : {static_cast<Object*>(&texture), static_cast<Object*>(&sprite)})
    {
        content.objects.push_back(object);
        content.assets.push_back(object);
    }
    content.objects.push_back(&renderer);
}

Vector3f TutorialAt(const float (&position)[3])
{
    return Vector3f(position[0], position[1], position[2]);
}
}

float PointingHandTipX()
{
    // A fraction of the width, 0.62 / 1.4 or about 0.44. The drawing's scale cancels out, so the
    // result is the same for every hand height.
    return kTipX / kDesignWidth;
}

Canvas PointingHandPicture(float height)
{
    // A height of 2.3 gives a scale of 1 and a height of 1.15 gives 0.5. The pixel count below
    // does not use the scale and stays at 112 by 184, so callers must work out the pixels per unit
    // from the canvas.
    const float s = height / kDesignHeight;
    Canvas canvas(int(kDesignWidth * kPixelsPerDesignUnit), int(kDesignHeight * kPixelsPerDesignUnit), kDesignWidth * s, kDesignHeight * s);
    const Colour skin = Rgb(250, 212, 170);
    const Colour ink = Rgb(90, 50, 30);
    Style hand;
    hand.fill = VerticalGradient(Shade(skin, 1.08f), kDesignHeight * s, Shade(skin, 0.82f), 0.4f * s);
    hand.outline = ink;
    hand.outlineWidth = 0.06f * s;
    hand.bevelWidth = 0.08f * s;
    hand.bevelStrength = 0.3f;
    hand.shadowOffsetX = 0.05f * s;
    hand.shadowOffsetY = -0.06f * s;
    hand.shadowSoftness = 0.06f * s;
    hand.shadowAlpha = 0.35f;
    // The raised index finger, the fist and the thumb folded over it.
    const Shape finger = Capsule(kTipX * s, 1.2f * s, kTipX * s, 2.08f * s, 0.16f * s);
    const Shape fist = RoundedRect(0.78f * s, 0.88f * s, 0.46f * s, 0.4f * s, 0.2f * s);
    const Shape thumb = Capsule(0.26f * s, 0.86f * s, 0.5f * s, 1.16f * s, 0.14f * s);
    // The three shapes are joined before drawing, so that one outline and one shadow go round the
    // whole hand. Drawn one by one they would show outlines where they overlap.
    canvas.Draw(Union(Union(finger, fist), thumb), hand);
    // The folded fingers' creases.
    for (int i = 0; i < 2; ++i)
    {
        // Two creases, at heights 0.78 and 1.0, both within the fist, which spans 0.48 to 1.28.
        const float y = (0.78f + 0.22f * float(i)) * s;
        canvas.Draw(Capsule(0.86f * s, y, 1.12f * s, y, 0.018f * s), Flat(WithAlpha(ink, 0.7f)));
    }
    // The sleeve's cuff.
    Style cuff;
    cuff.fill = VerticalGradient(Rgb(120, 170, 235), 0.5f * s, Rgb(50, 90, 170), 0.1f * s);
    cuff.outline = Rgb(25, 40, 80);
    cuff.outlineWidth = 0.05f * s;
    cuff.bevelWidth = 0.05f * s;
    cuff.bevelStrength = 0.3f;
    // Drawn last to cover the lower end of the fist: the cuff reaches up to 0.5 and the fist
    // begins at 0.48, so no gap shows between them.
    canvas.Draw(RoundedRect(0.8f * s, 0.3f * s, 0.42f * s, 0.2f * s, 0.06f * s), cuff);
    return canvas;
}

Canvas TapRingPicture(float size)
{
    const float c = size * 0.5f;
    // The pixel count is fixed whatever the size, so a larger marker is coarser. The caller
    // divides the canvas width by the size to get the matching pixels per unit.
    Canvas canvas(88, size);
    Style ring;
    ring.fill = RadialGradient(c, c, size * 0.5f, Rgb(255, 255, 230), Rgb(255, 200, 60));
    ring.outline = Rgb(160, 90, 20, 0.9f);
    ring.outlineWidth = size * 0.03f;
    ring.shadowOffsetY = -size * 0.02f;
    ring.shadowSoftness = size * 0.03f;
    ring.shadowAlpha = 0.3f;
    // Taking the inner disc away leaves a band from 0.3 to 0.45 of the size, open in the middle.
    // The small dot is then drawn in that opening with a gap around it.
    canvas.Draw(Difference(Disc(c, c, size * 0.45f), Disc(c, c, size * 0.3f)), ring);
    canvas.Draw(Disc(c, c, size * 0.12f), Flat(Rgb(255, 240, 180, 0.8f)));
    return canvas;
}

// Two arcs of a ring that stands below the pointing hand and turns slowly.
Canvas HintRingPicture(float size)
{
    const float c = size * 0.5f;
    Canvas canvas(96, size);
    Style ring;
    ring.fill = RadialGradient(c, c * 1.2f, size * 0.5f, Rgb(170, 240, 255), Rgb(40, 140, 220));
    ring.outline = Rgb(20, 60, 120, 0.9f);
    ring.outlineWidth = size * 0.025f;
    ring.bevelWidth = size * 0.03f;
    ring.bevelStrength = 0.3f;
    // The square from the centre to the upper right corner keeps a quarter of the ring, and the
    // next line adds the opposite quarter at the lower left. The two empty quarters make the
    // turning visible, which a full ring would hide.
    Shape dashes = Intersection(Difference(Disc(c, c, size * 0.46f), Disc(c, c, size * 0.36f)), Polygon({{c, c}, {size, c}, {size, size}, {c, size}}));
    dashes = Union(dashes, Intersection(Difference(Disc(c, c, size * 0.46f), Disc(c, c, size * 0.36f)), Polygon({{c, c}, {0.0f, c}, {0.0f, 0.0f}, {c, 0.0f}})));
    canvas.Draw(dashes, ring);
    return canvas;
}

Canvas CardPlatePicture(float width, float height)
{
    // The 40 pixels per unit here must match the number given when the card's picture is attached,
    // or the card changes size on screen.
    Canvas canvas(int(width * 40.0f), int(height * 40.0f), width, height);
    Style plate;
    plate.fill = VerticalGradient(Rgb(255, 248, 225), height, Rgb(235, 215, 170), 0.0f);
    plate.outline = Rgb(120, 80, 40);
    plate.outlineWidth = 0.08f;
    plate.bevelWidth = 0.1f;
    plate.bevelStrength = 0.3f;
    plate.shadowOffsetY = -0.08f;
    plate.shadowSoftness = 0.08f;
    plate.shadowAlpha = 0.35f;
    // The plate is moved up by 0.04 and kept 0.14 smaller on each side, so 0.18 stays free below
    // and 0.10 above. The shadow, which falls 0.08 downwards, fits in the wider margin.
    canvas.Draw(RoundedRect(width * 0.5f, height * 0.5f + 0.04f, width * 0.5f - 0.14f, height * 0.5f - 0.14f, 0.3f), plate);
    return canvas;
}

void MakeTutorialContent(Cobblecart::LevelCatalog& catalog, Material& spriteLook, GameLevelContent& content)
{
    // What the hand points at: the motor wheel's tray slot, then the run button.
    MakeContentObject(Tutorial::kPartTarget, nullptr, TutorialAt(Tutorial::kPartTargetAt), content);
    MakeContentObject(Tutorial::kRunTarget, nullptr, TutorialAt(Tutorial::kRunTargetAt), content);

    // The hand and its marker wait inactive below the level; the tutorial makes its own copies.
    GameObject& hand = MakeContentObject(Tutorial::kHand, nullptr, Vector3f(0, -30, 0), content);
    // The picture sits on a child at the hand's own origin. With its pivot at the fingertip,
    // placing the hand object on a target puts the tip there, and no offset is needed.
    GameObject& picture = MakeContentObject(Tutorial::kHandPicture, &hand, Vector3f(0, 0, 0), content);
    const Canvas handCanvas = PointingHandPicture(Tutorial::kHandHeight);
    // Pixels per unit come from the canvas's real height: 184 pixels for a hand 2.3 units high
    // give 80, and for one 4.6 high they give 40.
    AttachPivotedPicture(picture, Tutorial::kHandPicture, handCanvas, float(handCanvas.Height()) / Tutorial::kHandHeight, PointingHandTipX(), 1.0f, spriteLook, content);
    hand.SetActive(false);
    GameObject& marker = MakeContentObject(Tutorial::kMarker, nullptr, Vector3f(0, -30, 0.05f), content);
    const Canvas ring = TapRingPicture(Tutorial::kMarkerSize);
    AttachContentPicture(marker, Tutorial::kMarker, ring, float(ring.Width()) / Tutorial::kMarkerSize, spriteLook, content);
    marker.SetActive(false);

    GameObject& tutorialObject = MakeContentObject(Tutorial::kObject, nullptr, Vector3f(0, 0, 0), content);
    auto& tutorial = AttachContentScript<Cobblecart::GuidedTutorial>(tutorialObject, MakeContentScript(*Cobblecart::GuidedTutorial::StaticClass(), content), content);
    tutorial.handPrefab = ContentWrap(hand);
    tutorial.markerPrefab = ContentWrap(marker);
    // The build screen's demonstrating hand waits inactive for a level that wants it.
    GameObject& pointerObject = MakeContentObject(Tutorial::kPointerObject, nullptr, Vector3f(0, 0, 0), content);
    auto& pointer = AttachContentScript<Cobblecart::TutorialPointer>(pointerObject, MakeContentScript(*Cobblecart::TutorialPointer::StaticClass(), content), content);
    // The same inactive hand and marker serve this script and the others here, so a change to
    // either shows in each of them.
    pointer.pointerPrefab = ContentWrap(hand);
    pointer.markerPrefab = ContentWrap(marker);
    pointer.cellA.m_X = Tutorial::kPointerCellA[0];
    pointer.cellA.m_Y = Tutorial::kPointerCellA[1];
    pointer.cellB.m_X = Tutorial::kPointerCellB[0];
    pointer.cellB.m_Y = Tutorial::kPointerCellB[1];
    // Only this script's object is switched off. The objects of the guided tutorial, the gesture
    // hints and the part hint stay active.
    pointerObject.SetActive(false);
    GameObject& hintsObject = MakeContentObject(Tutorial::kHintsObject, nullptr, Vector3f(0, 0, 0), content);
    auto& hints = AttachContentScript<Cobblecart::GestureHints>(hintsObject, MakeContentScript(*Cobblecart::GestureHints::StaticClass(), content), content);
    hints.handPrefab = ContentWrap(hand);
    hints.markerPrefab = ContentWrap(marker);
    // The part hint shares the hand and its marker, and stands its turning ring below the hand.
    GameObject& indicator = MakeContentObject(Tutorial::kPartHintIndicator, nullptr, Vector3f(0, -30, 0.1f), content);
    const Canvas hintRing = HintRingPicture(Tutorial::kPartHintIndicatorSize);
    AttachContentPicture(indicator, Tutorial::kPartHintIndicator, hintRing, float(hintRing.Width()) / Tutorial::kPartHintIndicatorSize, spriteLook, content);
    indicator.SetActive(false);
    GameObject& partHintObject = MakeContentObject(Tutorial::kPartHintObject, nullptr, Vector3f(0, 0, 0), content);
    auto& partHint = AttachContentScript<Cobblecart::TutorialHint>(partHintObject, MakeContentScript(*Cobblecart::TutorialHint::StaticClass(), content), content);
    partHint.handPrefab = ContentWrap(hand);
    partHint.pressEffectPrefab = ContentWrap(marker);
    partHint.indicatorPrefab = ContentWrap(indicator);
    partHint.expectedOrientation = Tutorial::kPartHintOrientation;

    // The introduction card, in the middle of the build view.
    GameObject& intro = MakeContentObject(Tutorial::kIntro, nullptr, Vector3f(0, -30, 0), content);
    const float width = Tutorial::kIntroCardSize[0], height = Tutorial::kIntroCardSize[1];
    GameObject& card = MakeContentObject(Tutorial::kIntroCard, &intro, TutorialAt(Tutorial::kIntroCardAt), content);
    AttachContentPicture(card, Tutorial::kIntroCard, CardPlatePicture(width, height), 40.0f, spriteLook, content);
    // A child of the card, 0.1 nearer than its plate. The object gets no text of its own here: the
    // words and the character size are given to the introduction's script along with the label.
    GameObject& label = MakeContentObject(Tutorial::kIntroLabel, &card, Vector3f(0, 0, -0.1f), content);
    auto& introScript = AttachContentScript<Cobblecart::TutorialIntro>(intro, MakeContentScript(*Cobblecart::TutorialIntro::StaticClass(), content), content);
    introScript.label = ContentWrap(label);
    introScript.text = System::String::New(Tutorial::kIntroText);
    introScript.characterSize = Tutorial::kIntroCharacterSize;
    intro.SetActive(false);
    // The catalog keeps a reference to the inactive card, so the card must be complete by this
    // point.
    catalog.tutorialIntroPrefab = ContentWrap(intro);
    FillStickBreakForces(catalog);
}

// Gives the catalog a new array of five forces, each double the one before: index 0 holds 50 and
// index 3 holds 400. An earlier array is replaced, not extended. The number 5 stands in the
// allocation and in the loop and has to follow the list when an entry is added.
void FillStickBreakForces(Cobblecart::LevelCatalog& catalog)
{
    const float breakForces[] = {50.0f, 100.0f, 200.0f, 400.0f, 800.0f};
    catalog.stickBreakForces = plat::do2rur::NewArray<float>(5);
    for (std::int32_t i = 0; i < 5; ++i)
        (*catalog.stickBreakForces)[i] = breakForces[i];
}
