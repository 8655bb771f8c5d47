/*
 * Builds the level's result screen as a child of the camera: a wooden plate with continue, menu
 * and retry buttons, a coin count and a banner that an animation scales up. The picture helpers
 * draw each part in units on its own canvas, and the object helpers turn the pictures into objects
 * with colliders, scripts, labels or an animation. What gets made is registered in the level
 * content passed through the calls. The camera must already be among the content's roots,
 * otherwise nothing is built. The finished screen is left inactive, with its result script
 * pointing at the continue button and the banner.
 */
#include "Tools/DataGen/LevelPanelContent.h"

#include "Content/Manifest/Level.h"
#include "Content/Manifest/LevelOverlay.h"
#include "Content/Manifest/LevelPanels.h"
#include "Content/Manifest/Shaders.h"
#include "Modules/Physics/BoxCollider.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/level/LevelResultPanel.h"
#include "Scripts/Game/ui/ButtonHelpers.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Tools/DataGen/FontContent.h"
#include "Tools/DataGen/SpriteArt.h"

#include <cstring>

namespace
{
namespace ResultPanels = Manifest::LevelPanels;
using namespace SpriteArt;

// Used both to size the canvases and to attach the pictures, so a picture keeps its size in units:
// a button 2.2 wide is drawn on 220 pixels and shows 2.2 wide again. A different value in one of
// the two places would rescale the art against its colliders.
constexpr float kPanelPixelsPerUnit = 100.0f;

// A wooden plate: a warm gradient, a dark outline and a bevel, with a lighter inset.
Canvas ResultPlatePicture(float width, float height)
{
    Canvas c(int(width * kPanelPixelsPerUnit), int(height * kPanelPixelsPerUnit), width, height);
    Style wood;
    wood.fill = VerticalGradient(Rgb(196, 142, 86), height, Rgb(132, 84, 44), 0.0f);
    wood.outline = Rgb(70, 42, 20);
    wood.outlineWidth = 0.07f;
    wood.bevelWidth = 0.14f;
    wood.bevelStrength = 0.35f;
    // Shapes take a centre and half extents in units. Taking 0.05 off each half extent leaves a
    // margin inside the canvas edge.
    c.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.05f, height * 0.5f - 0.05f, 0.4f), wood);
    Style inset;
    inset.fill = VerticalGradient(Rgb(236, 206, 150), height, Rgb(210, 170, 110), 0.0f);
    inset.outline = Rgb(110, 70, 34);
    inset.outlineWidth = 0.04f;
    // The inset sits above the middle, at 62% of the height, and spans 64% of the width and 0.84
    // units in height. The coin labels are placed to land on its centre, so moving it means
    // changing the label height in MakeLevelPanelContent too.
    c.Draw(RoundedRect(width * 0.5f, height * 0.62f, width * 0.32f, 0.42f, 0.2f), inset);
    return c;
}

// A round-cornered button plate in the colour with a white mark on it.
Canvas ResultButtonPicture(float width, float height, const Colour& colour, const Shape& mark)
{
    Canvas c(int(width * kPanelPixelsPerUnit), int(height * kPanelPixelsPerUnit), width, height);
    Style plate;
    // The whole plate is shaded from the one colour, lighter at the top and darker at the bottom,
    // so a new button needs just a base colour.
    plate.fill = VerticalGradient(Shade(colour, 1.25f), height, Shade(colour, 0.7f), 0.0f);
    plate.outline = Shade(colour, 0.35f);
    plate.outlineWidth = 0.06f;
    plate.bevelWidth = 0.1f;
    plate.bevelStrength = 0.4f;
    c.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.04f, height * 0.5f - 0.04f, height * 0.35f), plate);
    Style white;
    white.fill = VerticalGradient(Rgb(255, 255, 255), height, Rgb(214, 226, 236), 0.0f);
    white.outline = Shade(colour, 0.3f);
    white.outlineWidth = 0.03f;
    // The mark is drawn after the plate so that it lies on top. Its points must be in the same
    // units as the plate, measured from the canvas corner and not from the button's centre.
    c.Draw(mark, white);
    return c;
}

// A padlock: a grey shackle over a golden body with a dark keyhole.
Canvas ResultLockPicture(float size)
{
    Canvas c(int(size * kPanelPixelsPerUnit), int(size * kPanelPixelsPerUnit), size, size);
    Style shackle;
    shackle.fill = VerticalGradient(Rgb(230, 232, 240), size, Rgb(140, 144, 156), 0.0f);
    shackle.outline = Rgb(60, 62, 70);
    shackle.outlineWidth = 0.03f;
    // A smaller disc cut from a larger one leaves a full ring, from 0.34 to 0.86 of the size in
    // height. The body drawn next reaches up to 0.59 and covers the lower part, which leaves an
    // arch; drawn the other way round, the ring would cross the body.
    c.Draw(Difference(Disc(size * 0.5f, size * 0.6f, size * 0.26f), Disc(size * 0.5f, size * 0.6f, size * 0.15f)), shackle);
    Style body;
    body.fill = VerticalGradient(Rgb(255, 214, 90), size * 0.6f, Rgb(196, 140, 30), 0.05f);
    body.outline = Rgb(96, 64, 10);
    body.outlineWidth = 0.035f;
    body.bevelWidth = 0.05f;
    body.bevelStrength = 0.4f;
    c.Draw(RoundedRect(size * 0.5f, size * 0.33f, size * 0.34f, size * 0.26f, size * 0.06f), body);
    Style hole;
    hole.fill = Flat(Rgb(60, 40, 10));
    // The disc ends at 0.32 of the size and the tapering slot starts at 0.36, so the two overlap
    // and join into one keyhole.
    c.Draw(Union(Disc(size * 0.5f, size * 0.38f, size * 0.06f), Polygon({{size * 0.46f, size * 0.36f}, {size * 0.54f, size * 0.36f}, {size * 0.52f, size * 0.2f}, {size * 0.48f, size * 0.2f}})), hole);
    return c;
}

// A red ribbon with a golden star in its middle.
Canvas ResultBannerPicture(float width, float height)
{
    Canvas c(int(width * kPanelPixelsPerUnit), int(height * kPanelPixelsPerUnit), width, height);
    Style ribbon;
    ribbon.fill = VerticalGradient(Rgb(232, 82, 70), height, Rgb(150, 34, 30), 0.0f);
    ribbon.outline = Rgb(80, 16, 14);
    ribbon.outlineWidth = 0.05f;
    ribbon.bevelWidth = 0.08f;
    ribbon.bevelStrength = 0.3f;
    // The second and fifth points lie further in than the corners, which notches both ends like a
    // swallowtail: at width 4.2 the left notch reaches 0.504 while its corners stay at 0.05.
    c.Draw(Polygon({{0.05f, height * 0.15f}, {width * 0.12f, height * 0.5f}, {0.05f, height * 0.85f}, {width - 0.05f, height * 0.85f}, {width * 0.88f, height * 0.5f},
               {width - 0.05f, height * 0.15f}}),
        ribbon);
    Style star;
    star.fill = RadialGradient(width * 0.5f, height * 0.5f, height * 0.4f, Rgb(255, 244, 160), Rgb(240, 170, 30));
    star.outline = Rgb(120, 70, 10);
    star.outlineWidth = 0.03f;
    c.Draw(Star(width * 0.5f, height * 0.5f, height * 0.36f, height * 0.16f, 5), star);
    return c;
}

// The banner's intro: it grows from nothing past its size and settles.
AnimationClip& ResultBannerClip()
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName(ResultPanels::kBannerClip);
    // The Animation component this clip is attached to plays legacy clips. Wrap mode 1 is play
    // once, so the banner does not grow again and again.
    clip->SetLegacy(true);
    clip->SetSampleRate(30.0f);
    clip->SetWrapMode(1);
    const float length = ResultPanels::kBannerClipLength;
    // With a length of 0.5, the scale goes from 0 to 1.2 at 0.35 and back to 1 at 0.5. Depth stays
    // at 1 throughout, and the last key must be 1 for the banner to end at its drawn size.
    KeyframeTpl<Vector3f> keys[3] = {KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 1.0f)), KeyframeTpl<Vector3f>(length * 0.7f, Vector3f(1.2f, 1.2f, 1.0f)),
        KeyframeTpl<Vector3f>(length, Vector3f(1.0f, 1.0f, 1.0f))};
    Vector3Curve scale;
    scale.curve.Assign(keys, keys + 3);
    clip->GetScaleCurves().push_back(scale);
    return *clip;
}

// Registers the animation but not the clip, which the caller adds to the content itself.
void AttachResultClip(GameObject& holder, AnimationClip& clip, GameLevelContent& content)
{
    Animation* animation = static_cast<Animation*>(AddComponent(holder, TypeOf<Animation>()));
    animation->SetPlayAutomatically(false);
    // The widest frame range takes the clip whole. It is stored under its own name, the one the
    // relay is given to play it by.
    animation->AddClip(&clip, clip.GetName(), INT32_MIN, INT32_MAX, false);
    animation->SetClip(&clip);
    content.objects.push_back(animation);
}

// The name serves for both the object and its picture, and the width and height must be those the
// picture was drawn with, since they also size the collider that takes touches. The callback
// holder is attached with no callback set here.
GameObject& MakeResultButton(const char* name, GameObject& parent, const Vector3f& at, const Canvas& picture, float width, float height, Material& look, GameLevelContent& content)
{
    GameObject& button = MakeContentObject(name, &parent, at, content);
    AttachContentPicture(button, name, picture, kPanelPixelsPerUnit, look, content);
    BoxCollider* box = static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
    box->SetSize(Vector3f(width, height, 0.2f));
    content.objects.push_back(box);
    AttachContentScript<Cobblecart::CallbackHolder>(button, MakeContentScript(*Cobblecart::CallbackHolder::StaticClass(), content), content);
    return button;
}

// Makes one centred text (anchor 4 is the middle, alignment 1 is centre) showing a placeholder.
// The coin count uses two of these, a shadow and the text itself.
GameObject& ResultLabel(const char* name, GameObject& parent, const Vector3f& at, const unsigned char (&colour)[4], const FontContent& fonts, GameLevelContent& content)
{
    GameObject& holder = MakeContentObject(name, &parent, at, content);
    TextLabelSettings settings;
    settings.text = ResultPanels::kCoinPlaceholder;
    settings.characterSize = ResultPanels::kCharacterSize;
    settings.anchor = 4;
    settings.alignment = 1;
    for (int i = 0; i < 4; ++i)
        settings.color[i] = colour[i];
    // A label consists of several objects, and each has to be registered in the content.
    for (Object* object : AttachTextLabel(holder, settings, fonts))
        content.objects.push_back(object);
    return holder;
}
}

void MakeLevelPanelContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial)
{
    // The search runs through every root, so with two roots of the camera's name the last would
    // win. Without a camera the function leaves before it has added anything.
    GameObject* camera = nullptr;
    for (GameObject* root : content.roots)
        if (std::strcmp(root->GetName(), Manifest::Level::kCamera) == 0)
            camera = root;
    if (camera == nullptr)
        return;
    const float white[4] = {1, 1, 1, 1};
    // One material is shared by every picture of the screen, so a change to it shows on all of
    // them. Like the banner's clip, it goes into the assets as well as the objects.
    Material& look = makeMaterial("LevelPanelLook", Manifest::Shaders::kSprite, white);
    content.objects.push_back(&look);
    content.assets.push_back(&look);

    const float width = ResultPanels::kPlateSize[0], height = ResultPanels::kPlateSize[1];
    GameObject& root = MakeContentObject(ResultPanels::kResultPanel, camera,
        Vector3f(ResultPanels::kAt[0], ResultPanels::kAt[1], Manifest::LevelOverlay::kLocalDepth - ResultPanels::kDepthBeforeOverlay), content);
    AttachContentPicture(root, ResultPanels::kResultPanel, ResultPlatePicture(width, height), kPanelPixelsPerUnit, look, content);

    // The continue button carries the lock marker and the coin count.
    const float bw = 2.2f, bh = 1.1f;
    // Mark points are fractions of the button's size: here the triangle runs from x 0.924 to 1.364
    // on a plate 2.2 wide.
    const Shape play = Polygon({{bw * 0.42f, bh * 0.25f}, {bw * 0.42f, bh * 0.75f}, {bw * 0.62f, bh * 0.5f}});
    GameObject& next = MakeResultButton(ResultPanels::kContinueButton, root, Vector3f(0, -0.9f, -0.05f), ResultButtonPicture(bw, bh, Rgb(84, 176, 92), play), bw, bh, look, content);
    AttachContentScript<Cobblecart::AnimationRelay>(next, MakeContentScript(*Cobblecart::AnimationRelay::StaticClass(), content), content);
    // The lock's centre is 0.924 right of and 0.33 above the button's centre. Being 0.7 wide, it
    // reaches 1.274 and so hangs over the edge at 1.1. It starts hidden on its own, so showing the
    // screen does not show the lock.
    GameObject& marker = MakeContentObject(ResultPanels::kContinueMarker, &next, Vector3f(bw * 0.42f, bh * 0.3f, -0.05f), content);
    AttachContentPicture(marker, ResultPanels::kContinueMarker, ResultLockPicture(0.7f), kPanelPixelsPerUnit, look, content);
    marker.SetActive(false);
    // Puts the labels on the plate's inset although they are children of the button. The inset's
    // centre is 0.12 of the height above the plate's middle, and adding 0.9 cancels the button's
    // own offset of -0.9. For a plate 4 high that gives 0.48 + 0.9 = 1.38.
    const float labelY = height * 0.62f - height * 0.5f + 0.9f;
    // The shadow is shifted by 0.04 right and down and lies at -0.02, behind the text at -0.04,
    // because a smaller z is nearer the camera.
    ResultLabel(ResultPanels::kCoinShadow, next, Vector3f(0.04f, labelY - 0.04f, -0.02f), ResultPanels::kShadowColour, fonts, content);
    ResultLabel(ResultPanels::kCoinLabel, next, Vector3f(0, labelY, -0.04f), ResultPanels::kTextColour, fonts, content);

    // Menu (three bars) and retry (a round arrow) below.
    const float sw = 1.3f, sh = 1.0f;
    const Shape bars = Union(Union(Capsule(sw * 0.32f, sh * 0.32f, sw * 0.68f, sh * 0.32f, sh * 0.05f), Capsule(sw * 0.32f, sh * 0.5f, sw * 0.68f, sh * 0.5f, sh * 0.05f)),
        Capsule(sw * 0.32f, sh * 0.68f, sw * 0.68f, sh * 0.68f, sh * 0.05f));
    // The side buttons span 1.55 to 2.85 from the middle and the continue button ends at 1.1,
    // which leaves a gap of 0.45.
    MakeResultButton(ResultPanels::kMenuButton, root, Vector3f(-2.2f, -1.45f, -0.05f), ResultButtonPicture(sw, sh, Rgb(70, 120, 200), bars), sw, sh, look, content);
    // The wedge cuts the ring open from the right up towards the canvas corner, and the triangle
    // added afterwards forms the arrowhead at the upper end of the gap.
    const Shape loop = Union(Difference(Disc(sw * 0.5f, sh * 0.5f, sh * 0.28f), Union(Disc(sw * 0.5f, sh * 0.5f, sh * 0.16f), Polygon({{sw * 0.5f, sh * 0.5f}, {sw, sh}, {sw, sh * 0.5f}}))),
        Polygon({{sw * 0.62f, sh * 0.86f}, {sw * 0.62f, sh * 0.56f}, {sw * 0.8f, sh * 0.7f}}));
    MakeResultButton(ResultPanels::kRetryButton, root, Vector3f(2.2f, -1.45f, -0.05f), ResultButtonPicture(sw, sh, Rgb(226, 140, 48), loop), sw, sh, look, content);

    // The banner over the plate, grown in by its relay when the level cannot be continued.
    GameObject& banner = MakeContentObject(ResultPanels::kBanner, &root, Vector3f(0, height * 0.5f + 0.1f, -0.08f), content);
    AttachContentPicture(banner, ResultPanels::kBanner, ResultBannerPicture(4.2f, 1.0f), kPanelPixelsPerUnit, look, content);
    AnimationClip& clip = ResultBannerClip();
    content.objects.push_back(&clip);
    content.assets.push_back(&clip);
    AttachResultClip(banner, clip, content);
    auto& bannerRelay = AttachContentScript<Cobblecart::AnimationRelay>(banner, MakeContentScript(*Cobblecart::AnimationRelay::StaticClass(), content), content);
    // Must equal the name set on the clip in ResultBannerClip; both come from the same constant.
    bannerRelay.ClipName = System::String::New(ResultPanels::kBannerClip);

    auto& panel = AttachContentScript<Cobblecart::LevelResultPanel>(root, MakeContentScript(*Cobblecart::LevelResultPanel::StaticClass(), content), content);
    // The script's panel field receives the continue button, not the plate at the root.
    panel.panel = ContentWrap(next);
    panel.animatedPart = ContentWrap(banner);
    // Hides all the children with the root. They stay active themselves, apart from the lock, so
    // activating the root brings them back together.
    root.SetActive(false);
}
