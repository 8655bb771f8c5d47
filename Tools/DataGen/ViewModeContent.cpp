/*
 * Paints the alternative view's pictures in code and builds five root objects around them, each
 * registered as a resource under its manifest path. Five materials are made first, because
 * pictures and scripts share them: the lens and the badge start on their off looks, and the
 * controller holds both the off and the on look of each. All of it gathers in a local
 * GameLevelContent that is appended to the caller's at the end, its objects going to
 * resourceObjects rather than to the caller's objects.
 */
#include "Tools/DataGen/levels/ViewModeContent.h"

#include "Content/Manifest/engine/Shaders.h"
#include "Content/Manifest/ViewMode.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Game/camera/ViewModeController.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <string>

namespace
{
namespace View = Manifest::ViewMode;
using namespace SpriteArt;

// The overlay covers the widest screen the level is shown on.
constexpr float kOverlaySize[] = {30.0f, 14.0f};
// The 30 by 14 overlay becomes 360 by 168 pixels. The same constant sizes the canvas and goes to
// the attach call, so change it here rather than at one of its uses.
constexpr float kOverlayPixelsPerUnit = 12.0f;
// Gives the 24 by 12 lens a canvas of 384 by 192 pixels.
constexpr float kLensPixelsPerUnit = 16.0f;
// Offset of the eye picture from the badge's root, which stays at the origin.
constexpr float kBadgeAt[] = {9.6f, 4.8f};

// A blueprint vignette: clear in the middle, deep blue towards the edges, a fine rim inside.
Canvas OverlayPicture()
{
    const float w = kOverlaySize[0];
    const float h = kOverlaySize[1];
    Canvas c(int(w * kOverlayPixelsPerUnit), int(h * kOverlayPixelsPerUnit), w, h);
    Style veil;
    // The radius is 0.55 * 30 = 16.5 units and a corner lies about 16.55 from the centre, so the
    // full 0.6 alpha is reached just at the corners.
    veil.fill = RadialGradient(w * 0.5f, h * 0.5f, w * 0.55f, Colour {0.1f, 0.3f, 0.6f, 0.0f}, Colour {0.05f, 0.15f, 0.4f, 0.6f});
    c.Draw(RoundedRect(w * 0.5f, h * 0.5f, w * 0.5f, h * 0.5f, 0.0f), veil);
    Style rim;
    rim.fill = Flat(Colour {0.75f, 0.9f, 1.0f, 0.55f});
    // The two outlines are inset by 0.4 and 0.5, which leaves a rim 0.1 units wide. Their corner
    // radii differ by the same 0.1, so the rim keeps its width round the corners.
    const Shape outer = RoundedRect(w * 0.5f, h * 0.5f, w * 0.5f - 0.4f, h * 0.5f - 0.4f, 0.6f);
    c.Draw(Difference(outer, RoundedRect(w * 0.5f, h * 0.5f, w * 0.5f - 0.5f, h * 0.5f - 0.5f, 0.5f)), rim);
    return c;
}

// Fine grid lines a unit apart, brighter every fourth, for the lens's look to tint.
Canvas LensPicture()
{
    const float w = 24.0f;
    const float h = 12.0f;
    Canvas c(int(w * kLensPixelsPerUnit), int(h * kLensPixelsPerUnit), w, h);
    // Runs from 1 to 23, leaving out both borders, where half of a line would fall off the canvas.
    // The bright lines are at 4, 8, 12, 16 and 20.
    for (int x = 1; x < int(w); ++x)
    {
        Style line;
        line.fill = Flat(Colour {1.0f, 1.0f, 1.0f, x % 4 == 0 ? 0.45f : 0.2f});
        // The third value is a half width: a bright line is 0.1 units wide, 1.6 pixels, and a
        // faint one 0.06 units, about one pixel.
        c.Draw(RoundedRect(float(x), h * 0.5f, x % 4 == 0 ? 0.05f : 0.03f, h * 0.5f, 0.0f), line);
    }
    for (int y = 1; y < int(h); ++y)
    {
        Style line;
        line.fill = Flat(Colour {1.0f, 1.0f, 1.0f, y % 4 == 0 ? 0.45f : 0.2f});
        c.Draw(RoundedRect(w * 0.5f, float(y), w * 0.5f, y % 4 == 0 ? 0.05f : 0.03f, 0.0f), line);
    }
    return c;
}

// A round plate with an eye on it: the badge of the view.
Canvas BadgePicture()
{
    // 96 pixels over 1.2 units make 80 pixels per unit, the figure given when the badge is
    // attached. Change the two together.
    Canvas c(96, 1.2f);
    Style plate;
    plate.fill = RadialGradient(0.5f, 0.75f, 0.7f, Rgb(120, 190, 255), Rgb(30, 80, 160));
    plate.outline = Rgb(15, 35, 80);
    plate.outlineWidth = 0.05f;
    plate.bevelWidth = 0.08f;
    plate.bevelStrength = 0.4f;
    plate.shadowOffsetY = -0.03f;
    plate.shadowSoftness = 0.04f;
    plate.shadowAlpha = 0.4f;
    // Drawn from back to front: plate, white, iris, pupil, each over the one before. The 0.52
    // radius leaves 0.08 units to the canvas edge for the shadow.
    c.Draw(Disc(0.6f, 0.6f, 0.52f), plate);
    Style white;
    white.fill = VerticalGradient(Rgb(255, 255, 255), 0.85f, Rgb(205, 220, 235), 0.35f);
    white.outline = Rgb(15, 35, 80);
    white.outlineWidth = 0.03f;
    c.Draw(Ellipse(0.6f, 0.6f, 0.36f, 0.2f), white);
    Style iris;
    iris.fill = RadialGradient(0.57f, 0.64f, 0.14f, Rgb(110, 220, 255), Rgb(20, 90, 170));
    iris.outline = Rgb(10, 30, 60);
    iris.outlineWidth = 0.02f;
    c.Draw(Disc(0.6f, 0.6f, 0.13f), iris);
    Style pupil;
    pupil.fill = Flat(Rgb(10, 20, 40));
    c.Draw(Disc(0.6f, 0.6f, 0.055f), pupil);
    return c;
}

// Four corner brackets of a unit square, bevelled and outlined.
Canvas BracketsPicture()
{
    Canvas c(64, 1.0f);
    Style bracket;
    bracket.fill = VerticalGradient(Rgb(170, 240, 255), 1.0f, Rgb(60, 160, 230), 0.0f);
    bracket.outline = Rgb(10, 50, 100);
    bracket.outlineWidth = 0.02f;
    bracket.bevelWidth = 0.02f;
    bracket.bevelStrength = 0.3f;
    const float t = 0.06f;
    const float l = 0.26f;
    // One pass per corner. dx and dy point from the corner towards the middle, so the same two
    // arms serve all four: for sx = 1 and sy = 0 the corner is (0.95, 0.05) and the level arm runs
    // from x = 0.95 back to 0.69.
    for (int sx = 0; sx < 2; ++sx)
        for (int sy = 0; sy < 2; ++sy)
        {
            const float x = sx == 0 ? 0.05f : 0.95f;
            const float y = sy == 0 ? 0.05f : 0.95f;
            const float dx = sx == 0 ? 1.0f : -1.0f;
            const float dy = sy == 0 ? 1.0f : -1.0f;
            const Shape across = RoundedRect(x + dx * l * 0.5f, y + dy * t * 0.5f, l * 0.5f, t * 0.5f, 0.01f);
            const Shape up = RoundedRect(x + dx * t * 0.5f, y + dy * l * 0.5f, t * 0.5f, l * 0.5f, 0.01f);
            // Joined into one shape first, so that the outline and bevel follow the whole L
            // instead of crossing it where the arms overlap.
            c.Draw(Union(across, up), bracket);
        }
    return c;
}

// A soft round light over a unit square: its alpha falls from 0.35 in the centre to 0 at the rim,
// so the disc shows no hard edge.
Canvas GlowPicture()
{
    Canvas c(64, 1.0f);
    Style glow;
    glow.fill = RadialGradient(0.5f, 0.5f, 0.5f, Colour {0.6f, 0.9f, 1.0f, 0.35f}, Colour {0.3f, 0.7f, 1.0f, 0.0f});
    c.Draw(Disc(0.5f, 0.5f, 0.5f), glow);
    return c;
}

// The script-side object for a native material, which is what the script fields take. The cast is
// unchecked and relies on a native Material being wrapped by the script Material class.
ZizavEngine::Material* Wrapped(Material& material)
{
    return static_cast<ZizavEngine::Material*>(Scripting::ScriptingWrapperFor(&material));
}
}

void MakeViewModeContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial)
{
    GameLevelContent made;
    // Enters each new look among both the objects and the assets, so that the merge at the end
    // carries it into both of the caller's lists.
    const auto look = [&](const char* name, const float colour[4]) -> Material& {
        Material& material = makeMaterial(name, Manifest::Shaders::kSprite, colour);
        made.objects.push_back(&material);
        made.assets.push_back(&material);
        return material;
    };
    const float white[4] = {1, 1, 1, 1};
    // With alpha 0 a blended sprite does not show, so the lens can be present from the start
    // without being seen.
    const float hidden[4] = {1, 1, 1, 0};
    const float cyan[4] = {0.6f, 0.9f, 1.0f, 0.9f};
    const float dim[4] = {0.6f, 0.6f, 0.65f, 0.75f};
    // Shared by the overlay, the glow and the brackets: a change to this one material shows on all
    // three.
    Material& plain = look("ViewModeLook", white);
    Material& lensOff = look("ViewModeLensOff", hidden);
    Material& lensOn = look("ViewModeLensOn", cyan);
    Material& badgeOff = look("ViewModeBadgeOff", dim);
    Material& badgeOn = look("ViewModeBadgeOn", white);

    GameObject& overlay = MakeContentObject(View::kOverlayObject, nullptr, Vector3f(0, 0, 0), made);
    AttachContentPicture(overlay, View::kOverlayObject, OverlayPicture(), kOverlayPixelsPerUnit, plain, made);
    made.resources.emplace_back(View::kOverlayResource, &overlay);

    GameObject& lens = MakeContentObject(View::kRendererObject, nullptr, Vector3f(0, 0, 0), made);
    AttachContentPicture(lens, View::kRendererObject, LensPicture(), kLensPixelsPerUnit, lensOff, made);
    made.resources.emplace_back(View::kRendererResource, &lens);

    GameObject& badge = MakeContentObject(View::kPresentationObject, nullptr, Vector3f(0, 0, 0), made);
    GameObject& eye = MakeContentObject("Eye", &badge, Vector3f(kBadgeAt[0], kBadgeAt[1], 0), made);
    AttachContentPicture(eye, View::kPresentationObject, BadgePicture(), 80.0f, badgeOff, made);
    auto& presentation = AttachContentScript<Cobblecart::ViewPresentation>(badge, MakeContentScript(*Cobblecart::ViewPresentation::StaticClass(), made), made);
    // The same material that the eye's picture starts with, so the script and the picture begin in
    // agreement.
    presentation.slot = Wrapped(badgeOff);
    made.resources.emplace_back(View::kPresentationResource, &badge);

    GameObject& frame = MakeContentObject(View::kEffectObject, nullptr, Vector3f(0, 0, 0), made);
    // The glow and the brackets get different z values, -0.3 and -0.35, so that their overlapping
    // pictures do not share a depth.
    GameObject& glow = MakeContentObject(View::kFrameGlow, &frame, Vector3f(0, 0, -0.3f), made);
    AttachContentPicture(glow, "ViewModeGlow", GlowPicture(), 64.0f, plain, made);
    GameObject& brackets = MakeContentObject(View::kFrameBrackets, &frame, Vector3f(0, 0, -0.35f), made);
    AttachContentPicture(brackets, "ViewModeBrackets", BracketsPicture(), 64.0f, plain, made);
    AttachContentScript<Cobblecart::ViewFrame>(frame, MakeContentScript(*Cobblecart::ViewFrame::StaticClass(), made), made);
    made.resources.emplace_back(View::kEffectResource, &frame);

    GameObject& extension = MakeContentObject(View::kExtensionObject, nullptr, Vector3f(0, 0, 0), made);
    auto& controller = AttachContentScript<Cobblecart::ViewModeController>(extension, MakeContentScript(*Cobblecart::ViewModeController::StaticClass(), made), made);
    // These are the very materials made above, not copies: the off ones are already worn by the
    // lens and the eye.
    controller.materialOff = Wrapped(lensOff);
    controller.materialOn = Wrapped(lensOn);
    controller.valueOff = Wrapped(badgeOff);
    controller.valueOn = Wrapped(badgeOn);
    made.resources.emplace_back(View::kExtensionResource, &extension);

    // The lists hold pointers, so appending them hands the built objects on and the local content
    // can go.
    content.resourceObjects.insert(content.resourceObjects.end(), made.objects.begin(), made.objects.end());
    content.assets.insert(content.assets.end(), made.assets.begin(), made.assets.end());
    content.roots.insert(content.roots.end(), made.roots.begin(), made.roots.end());
    content.resources.insert(content.resources.end(), made.resources.begin(), made.resources.end());
}
