/*
 * Draws a balloon picture in code and sets it floating in a scene as a bobbing sprite.
 * AddEpisodeSelectBalloon makes the object through the authoring callbacks, turns the canvas into
 * a picture on it, then attaches the motion script and fills its fields. Place, size, sorting
 * order and amplitudes come from the manifest, while the picture's proportions and colours are set
 * here.
 */
#include "Tools/DataGen/menus/MenuBalloonContent.h"

#include "Content/Manifest/menus/MenuBalloon.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Scripts/Game/scenery/BobbingMotion.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
namespace Balloon = Manifest::MenuBalloon;
// Sizes the canvas and is also passed to AddMenuPicture, so the sprite comes out at the manifest's
// width and height; both uses have to keep the same value.
constexpr float kBalloonPixelsPerUnit = 96.0f;

// A striped envelope over its ropes and a wicker basket.
SpriteArt::Canvas BalloonPicture(float width, float height)
{
    using namespace SpriteArt;
    // The casts drop any part of a pixel: 1.5 units give 144 pixels, 1.505 units give 144 as well.
    Canvas canvas(static_cast<int>(width * kBalloonPixelsPerUnit), static_cast<int>(height * kBalloonPixelsPerUnit), width, height);
    const float c = width * 0.5f;
    const float envelopeY = height * 0.64f;
    const float rx = width * 0.46f, ry = height * 0.34f;
    Style rope;
    rope.fill = Flat(Rgb(90, 65, 40));
    // The ropes are drawn first, so the envelope and the basket cover their ends.
    for (const float side : {-1.0f, 1.0f})
        canvas.Draw(Capsule(c + side * rx * 0.55f, envelopeY - ry * 0.8f, c + side * width * 0.12f, height * 0.15f, 0.012f * width), rope);
    Style envelope;
    envelope.fill = RadialGradient(c - rx * 0.3f, envelopeY + ry * 0.3f, rx * 1.4f, Rgb(250, 120, 90), Rgb(190, 50, 45));
    envelope.outline = Rgb(110, 30, 25);
    envelope.outlineWidth = 0.025f * width;
    envelope.shadowOffsetY = -0.02f * width;
    envelope.shadowSoftness = 0.03f * width;
    envelope.shadowAlpha = 0.25f;
    // The polygon is the neck: it narrows from 0.62 to 0.22 of rx and ends at 0.266 of the height,
    // a little below the ellipse's lowest point at 0.30.
    const Shape body = Union(Ellipse(c, envelopeY, rx, ry), Polygon({{c - rx * 0.62f, envelopeY - ry * 0.6f}, {c + rx * 0.62f, envelopeY - ry * 0.6f}, {c + rx * 0.22f, envelopeY - ry * 1.1f}, {c - rx * 0.22f, envelopeY - ry * 1.1f}}));
    canvas.Draw(body, envelope);
    Style stripe;
    stripe.fill = Flat(Rgb(255, 225, 140, 0.9f));
    // The stripe's ellipse is taller than the envelope; the intersection cuts it off at the body's
    // edge.
    canvas.Draw(Intersection(body, Ellipse(c, envelopeY, rx * 0.28f, ry * 1.2f)), stripe);
    Style basket;
    basket.fill = VerticalGradient(Rgb(200, 150, 85), height * 0.17f, Rgb(140, 95, 45), height * 0.03f);
    basket.outline = Rgb(80, 50, 20);
    basket.outlineWidth = 0.02f * width;
    canvas.Draw(RoundedRect(c, height * 0.1f, width * 0.14f, height * 0.07f, 0.02f * width), basket);
    return canvas;
}
}

void AddEpisodeSelectBalloon(DailyMenuAuthoring& a)
{
    const float* at = Balloon::kAt;
    GameObject& balloon = a.make(Balloon::kObject, Vector3f(at[0], at[1], at[2]), nullptr);
    AddMenuPicture(a, balloon, Balloon::kObject, BalloonPicture(Balloon::kWidth, Balloon::kHeight), kBalloonPixelsPerUnit, Balloon::kSortingOrder);
    Cobblecart::BobbingMotion& motion = AttachMenuScript<Cobblecart::BobbingMotion>(a, balloon);
    motion.useRealtime = false;
    motion.upAmplitude = Balloon::kUpAmplitude;
    motion.upSpeed = Balloon::kUpSpeed;
    motion.rightAmplitude = Balloon::kRightAmplitude;
    motion.rightSpeed = Balloon::kRightSpeed;
    motion.upPhase0 = 0.0f;
    motion.rightPhase0 = 0.0f;
    motion.scaleAmplitude = Balloon::kScaleAmplitude;
    motion.scaleSpeed = Balloon::kScaleSpeed;
}
