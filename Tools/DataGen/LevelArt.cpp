/*
 * Paints the level's pictures in code: parts and their moving children, scenery, the goal, tray
 * slots and small markers. A picture function makes a Canvas with a pixel size and a size in
 * units, draws shapes on it from back to front and returns it by value, keeping nothing between
 * calls. Body, Detail, Recess and Glossy turn one colour into a full style, so most painters just
 * place shapes. Part painters work in a cell of one unit with y pointing up, and PartPicture picks
 * one by part type. The order of the Draw calls matters, as later shapes cover earlier ones.
 */
#include "Tools/DataGen/art/LevelArt.h"

#include "Content/Manifest/levels/EffectMarkers.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelArt.h"
#include "Content/Manifest/parts/MotorWheels.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/parts/Thrust.h"
#include "Scripts/Game/parts/SpringLinkPart.h"
#include "Scripts/Game/parts/SpringPusherPart.h"
#include "Scripts/Game/parts/WheelPart.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace LevelArt
{
// Declarations rather than a directive: other files of a jumbo unit have their own Shape.
using SpriteArt::Canvas;
using SpriteArt::Capsule;
using SpriteArt::Colour;
using SpriteArt::Difference;
using SpriteArt::Disc;
using SpriteArt::Ellipse;
using SpriteArt::Flat;
using SpriteArt::Gear;
using SpriteArt::Intersection;
using SpriteArt::Mix;
using SpriteArt::Offset;
using SpriteArt::Polygon;
using SpriteArt::RadialGradient;
using SpriteArt::Rgb;
using SpriteArt::RoundedRect;
using SpriteArt::Shade;
using SpriteArt::Shape;
using SpriteArt::Star;
using SpriteArt::Style;
using SpriteArt::Union;
using SpriteArt::VerticalGradient;
using SpriteArt::WithAlpha;

namespace
{
namespace PartTypes = Manifest::PartTypes;

constexpr float kPi = 3.14159265358979f;
const Colour kInk = Rgb(28, 22, 18);

// How many texture pixels a picture of the size gets: about `perUnit` to a unit, within limits.
int PixelsFor(float units, int perUnit)
{
    // At 48 to a unit, 7.3 units give 350 pixels. A tiny 0.1 at 32 rounds to 3 and is raised to 8,
    // and 20 units at 48 are cut from 960 to 512, so a long picture ends up coarser than perUnit
    // asks.
    return std::clamp(int(std::lround(units * float(perUnit))), 8, 512);
}

// Dims the colour to about a third, then moves it 30 percent towards the ink, so outlines keep a
// hint of their body's hue yet look alike across parts.
Colour Darker(const Colour& c)
{
    return Mix(Shade(c, 0.35f), kInk, 0.3f);
}

// A solid body of the colour: lighter at the top, a dark outline, bevelled edges, a shadow.
Style Body(const Colour& colour, float top, float bottom, float outline = 0.045f)
{
    Style style;
    // top and bottom are heights in canvas units and should be the shape's own edges, so the whole
    // gradient falls on it. A box from 0.045 to 0.955 passes 0.95 and 0.05.
    style.fill = VerticalGradient(Shade(colour, 1.18f), top, Shade(colour, 0.78f), bottom);
    style.outline = Darker(colour);
    style.outlineWidth = outline;
    // Bevel and shadow lengths are in units, not fractions of the shape. Pictures of another scale
    // override them after the call, as StonePicture does with its bevel.
    style.bevelWidth = 0.08f;
    style.bevelStrength = 0.35f;
    style.shadowOffsetX = 0.015f;
    style.shadowOffsetY = -0.025f;
    style.shadowSoftness = 0.025f;
    style.shadowAlpha = 0.3f;
    return style;
}

// A detail painted on a body: a flat colour with a thin outline.
Style Detail(const Colour& colour, float outline = 0.025f)
{
    Style style;
    // The gradient spans heights 1 to 0 wherever the detail sits, so a small one shows a thin,
    // nearly flat slice of it: around 0.5 the shade is about 0.975.
    style.fill = VerticalGradient(Shade(colour, 1.1f), 1.0f, Shade(colour, 0.85f), 0.0f);
    style.outline = Darker(colour);
    style.outlineWidth = outline;
    style.bevelWidth = 0.04f;
    style.bevelStrength = 0.3f;
    return style;
}

// A recess: darker inside, lit from below.
Style Recess(const Colour& colour)
{
    Style style;
    style.fill = Flat(Shade(colour, 0.82f));
    style.outline = Shade(colour, 0.5f);
    style.outlineWidth = 0.02f;
    style.bevelWidth = 0.05f;
    // The negative strength turns the bevel's light round, which makes the edge look sunk instead
    // of raised.
    style.bevelStrength = -0.35f;
    return style;
}

// Takes outline, bevel and shadow from Body and replaces just the fill. The highlight sits up and
// left of the centre: for a radius of 0.27 at (0.5, 0.5) it lies near (0.41, 0.61). Ellipses pass
// a radius between their two half-axes.
Style Glossy(const Colour& colour, float cx, float cy, float radius)
{
    Style style = Body(colour, cy + radius, cy - radius);
    style.fill = RadialGradient(cx - radius * 0.35f, cy + radius * 0.4f, radius * 1.4f, Mix(colour, Rgb(255, 255, 255), 0.55f), Shade(colour, 0.7f));
    return style;
}

void Bolt(Canvas& canvas, float x, float y, float radius)
{
    // The outline is thinner than Detail's default, as 0.025 would swallow most of a bolt of
    // radius 0.035.
    canvas.Draw(Disc(x, y, radius), Detail(Rgb(175, 175, 182), 0.015f));
}

// A tyre with its rim: the wheels' picture.
void Tyre(Canvas& canvas, const Colour& rim)
{
    // Body supplies the bevel, the shadow and the outline's width; its fill and outline colour are
    // replaced below, so the heights passed here have no effect.
    Style tyre = Body(Rgb(48, 48, 54), 0.95f, 0.05f, 0.035f);
    tyre.fill = RadialGradient(0.5f, 0.5f, 0.46f, Rgb(70, 70, 78), Rgb(26, 26, 30));
    tyre.outline = Rgb(10, 10, 12);
    canvas.Draw(Disc(0.5f, 0.5f, 0.46f), tyre);
    // Treads round the tyre.
    for (int i = 0; i < 12; ++i)
    {
        // Twelve steps of 30 degrees. For i = 3 the angle is 90 degrees and the tread runs from
        // (0.5, 0.85) to (0.5, 0.91), between the rim's radius of 0.27 and the tyre's edge at
        // 0.46.
        const float a = 2.0f * kPi * float(i) / 12.0f;
        canvas.Draw(Capsule(0.5f + 0.35f * std::cos(a), 0.5f + 0.35f * std::sin(a), 0.5f + 0.41f * std::cos(a), 0.5f + 0.41f * std::sin(a), 0.018f), Flat(Rgb(18, 18, 20)));
    }
    canvas.Draw(Disc(0.5f, 0.5f, 0.27f), Glossy(rim, 0.5f, 0.5f, 0.27f));
}

// The half size of 0.455 leaves a margin of 0.045 to the cell's edge for the outline and shadow;
// the other boxy parts use the same size, so neighbours line up.
void FrameBox(Canvas& c, const Colour& wood)
{
    c.Draw(RoundedRect(0.5f, 0.5f, 0.455f, 0.455f, 0.07f), Body(wood, 0.95f, 0.05f));
    // Kept as a shape of its own because it is drawn as the recess and then clips the planks and
    // the brace.
    const Shape inner = RoundedRect(0.5f, 0.5f, 0.29f, 0.29f, 0.03f);
    c.Draw(inner, Recess(wood));
    // Planks across the recess, and the brace.
    for (float y : {0.37f, 0.5f, 0.63f})
        c.Draw(Intersection(RoundedRect(0.5f, y, 0.29f, 0.003f, 0.0f), inner), Flat(Shade(wood, 0.6f)));
    // The brace's round ends reach 0.175, beyond the recess's edge at 0.21, and the intersection
    // cuts them there so they don't run over the frame.
    c.Draw(Intersection(Capsule(0.24f, 0.24f, 0.76f, 0.76f, 0.065f), inner), Detail(Shade(wood, 1.08f)));
    // Bolts at 0.14 and 0.86 fall on the wooden frame, between the outer edge and the recess.
    for (float x : {0.14f, 0.86f})
        for (float y : {0.14f, 0.86f})
            Bolt(c, x, y, 0.035f);
}

// Paints the body, smile and cheeks. The eyes belong to a child object, whose picture
// PartChildPicture draws under the name kCoreFace.
void Core(Canvas& c, const Colour& colour)
{
    c.Draw(RoundedRect(0.5f, 0.5f, 0.455f, 0.455f, 0.16f), Body(colour, 0.95f, 0.05f));
    // A smile under where the face goes.
    const Shape smile = Intersection(Difference(Disc(0.5f, 0.42f, 0.2f), Disc(0.5f, 0.47f, 0.19f)), RoundedRect(0.5f, 0.2f, 0.3f, 0.2f, 0.0f));
    // The smile is a crescent: a disc with a slightly higher one taken out, about 0.06 thick at
    // its lowest point. The rectangle spans heights 0 to 0.4 and cuts off the upper part.
    c.Draw(smile, Flat(Darker(colour)));
    for (float x : {0.24f, 0.76f})
        c.Draw(Disc(x, 0.34f, 0.06f), Flat(WithAlpha(Rgb(240, 110, 60), 0.5f)));
}

void Balloon(Canvas& c, const Colour& colour)
{
    c.Draw(Capsule(0.5f, 0.2f, 0.46f, 0.03f, 0.012f), Flat(Rgb(70, 60, 60)));
    c.Draw(Polygon({{0.45f, 0.19f}, {0.55f, 0.19f}, {0.5f, 0.26f}}), Detail(Shade(colour, 0.85f), 0.015f));
    // Drawn after the string and the knot, so the skin, whose bottom is at 0.2, hides the knot's
    // tip at 0.26. The 0.36 is the mean of the half-axes 0.34 and 0.38.
    c.Draw(Ellipse(0.5f, 0.58f, 0.34f, 0.38f), Glossy(colour, 0.5f, 0.58f, 0.36f));
    c.Draw(Ellipse(0.38f, 0.72f, 0.06f, 0.1f), Flat(WithAlpha(Rgb(255, 255, 255), 0.55f)));
}

void Switch(Canvas& c, const Colour& colour)
{
    c.Draw(RoundedRect(0.5f, 0.5f, 0.455f, 0.455f, 0.08f), Body(colour, 0.95f, 0.05f));
    c.Draw(RoundedRect(0.5f, 0.46f, 0.3f, 0.25f, 0.05f), Recess(Rgb(90, 100, 110)));
    // The lever runs from the pivot at (0.5, 0.38) to the knob at (0.66, 0.66). Knob and pivot are
    // drawn after it to cover its two ends.
    c.Draw(Capsule(0.5f, 0.38f, 0.66f, 0.66f, 0.045f), Detail(Rgb(200, 200, 208)));
    c.Draw(Disc(0.66f, 0.66f, 0.08f), Glossy(Rgb(220, 50, 40), 0.66f, 0.66f, 0.08f));
    c.Draw(Disc(0.5f, 0.38f, 0.07f), Detail(Rgb(60, 64, 70)));
    c.Draw(Disc(0.25f, 0.78f, 0.055f), Glossy(Rgb(90, 230, 90), 0.25f, 0.78f, 0.055f));
}

void Wing(Canvas& c, const Colour& colour)
{
    c.Draw(RoundedRect(0.42f, 0.27f, 0.1f, 0.12f, 0.03f), Detail(Rgb(110, 110, 120)));
    // The disc spans heights 0.43 to 0.69, the same as the polygon's thick end, so the rounded
    // nose joins without a step. The wing then tapers to 0.04 at its tip.
    const Shape wing = Union(Disc(0.24f, 0.56f, 0.13f), Polygon({{0.24f, 0.43f}, {0.94f, 0.5f}, {0.94f, 0.54f}, {0.24f, 0.69f}}));
    c.Draw(wing, Body(colour, 0.69f, 0.43f, 0.035f));
    c.Draw(Capsule(0.3f, 0.58f, 0.8f, 0.55f, 0.012f), Flat(WithAlpha(Rgb(255, 255, 255), 0.6f)));
}

void Explosive(Canvas& c, const Colour& colour)
{
    c.Draw(RoundedRect(0.5f, 0.5f, 0.455f, 0.455f, 0.06f), Body(colour, 0.95f, 0.05f));
    // Warning stripes along the top and bottom.
    for (float y : {0.12f, 0.88f})
    {
        const Shape band = RoundedRect(0.5f, y, 0.38f, 0.05f, 0.01f);
        c.Draw(band, Flat(Rgb(245, 200, 40)));
        // Stripes start at 0.14 and step by 0.13. The sixth starts at 0.79 and leans to 0.88,
        // exactly the band's right end, so changing the count or the step means changing the
        // other.
        for (int i = 0; i < 6; ++i)
        {
            const float x = 0.14f + 0.13f * float(i);
            c.Draw(Intersection(band, Polygon({{x, y - 0.05f}, {x + 0.05f, y - 0.05f}, {x + 0.09f, y + 0.05f}, {x + 0.04f, y + 0.05f}})), Flat(kInk));
        }
    }
}

void ForcePulse(Canvas& c, const Colour& colour)
{
    c.Draw(RoundedRect(0.5f, 0.5f, 0.455f, 0.455f, 0.1f), Body(colour, 0.95f, 0.05f));
    // Taking the smaller disc out leaves a ring 0.06 wide, on which the upward arrow is then laid.
    c.Draw(Difference(Disc(0.5f, 0.45f, 0.3f), Disc(0.5f, 0.45f, 0.24f)), Detail(Shade(colour, 0.7f), 0.015f));
    c.Draw(Union(Polygon({{0.3f, 0.5f}, {0.5f, 0.78f}, {0.7f, 0.5f}}), RoundedRect(0.5f, 0.38f, 0.08f, 0.14f, 0.02f)), Detail(Rgb(245, 250, 235)));
}

void Connector(Canvas& c, const Colour& colour)
{
    c.Draw(RoundedRect(0.5f, 0.5f, 0.455f, 0.455f, 0.05f), Body(colour, 0.95f, 0.05f));
    c.Draw(Difference(Disc(0.5f, 0.5f, 0.22f), Disc(0.5f, 0.5f, 0.11f)), Detail(Shade(colour, 1.15f)));
    // Has the same radius as the hole in the ring, so the recess fills it with no gap.
    c.Draw(Disc(0.5f, 0.5f, 0.11f), Recess(Shade(colour, 0.7f)));
    for (float x : {0.15f, 0.85f})
        for (float y : {0.15f, 0.85f})
            Bolt(c, x, y, 0.04f);
}

// A rocket standing up: a finned, striped tube with a cone on top.
void Rocket(Canvas& c, const Colour& colour)
{
    // The fins go first: their inner edges at 0.38 and 0.62 lie under the tube, which spans 0.36
    // to 0.64, so no seam shows.
    c.Draw(Polygon({{0.3f, 0.08f}, {0.38f, 0.3f}, {0.38f, 0.08f}}), Detail(Shade(colour, 0.7f), 0.015f));
    c.Draw(Polygon({{0.7f, 0.08f}, {0.62f, 0.3f}, {0.62f, 0.08f}}), Detail(Shade(colour, 0.7f), 0.015f));
    c.Draw(RoundedRect(0.5f, 0.45f, 0.14f, 0.33f, 0.04f), Body(colour, 0.78f, 0.12f));
    c.Draw(RoundedRect(0.5f, 0.5f, 0.14f, 0.04f, 0.01f), Flat(Rgb(245, 240, 230)));
    c.Draw(Polygon({{0.36f, 0.78f}, {0.64f, 0.78f}, {0.5f, 0.96f}}), Detail(Rgb(235, 235, 240), 0.015f));
    c.Draw(Disc(0.5f, 0.62f, 0.05f), Glossy(Rgb(120, 190, 240), 0.5f, 0.62f, 0.05f));
}

// A propeller's housing: a round-nosed nacelle facing right on a mounting plate, the hub in front.
void Propeller(Canvas& c, const Colour& colour)
{
    c.Draw(RoundedRect(0.2f, 0.5f, 0.12f, 0.4f, 0.04f), Body(Shade(colour, 0.8f), 0.9f, 0.1f));
    // Box and ellipse are united before drawing, so one outline runs round the whole nacelle. The
    // blades aren't here: PartChildPicture draws them for kBladesChild, so they can turn on their
    // own.
    c.Draw(Union(RoundedRect(0.5f, 0.5f, 0.26f, 0.2f, 0.08f), Ellipse(0.74f, 0.5f, 0.14f, 0.2f)), Body(colour, 0.7f, 0.3f));
    c.Draw(RoundedRect(0.48f, 0.56f, 0.18f, 0.03f, 0.01f), Flat(WithAlpha(Rgb(255, 255, 255), 0.45f)));
    c.Draw(Disc(0.86f, 0.5f, 0.07f), Glossy(Rgb(220, 220, 228), 0.86f, 0.5f, 0.07f));
    for (float y : {0.2f, 0.8f})
        Bolt(c, 0.2f, y, 0.035f);
}

// A rotor's engine block with its mast rising to the hub the blades turn on.
void Rotor(Canvas& c, const Colour& colour)
{
    c.Draw(RoundedRect(0.5f, 0.28f, 0.42f, 0.2f, 0.08f), Body(colour, 0.48f, 0.08f));
    c.Draw(RoundedRect(0.5f, 0.3f, 0.26f, 0.08f, 0.03f), Recess(Shade(colour, 0.8f)));
    // The mast spans 0.46 to 0.78, overlapping the block's top at 0.48 and the hub's bottom at
    // 0.75, which keeps the three joined.
    c.Draw(RoundedRect(0.5f, 0.62f, 0.06f, 0.16f, 0.02f), Detail(Rgb(120, 122, 132)));
    c.Draw(Ellipse(0.5f, 0.82f, 0.14f, 0.07f), Glossy(Rgb(200, 200, 210), 0.5f, 0.82f, 0.1f));
    for (float x : {0.16f, 0.84f})
        Bolt(c, x, 0.16f, 0.035f);
}

// A launcher: a stubby barrel on a wheeled block, its muzzle to the right.
void Launcher(Canvas& c, const Colour& colour)
{
    c.Draw(RoundedRect(0.4f, 0.28f, 0.34f, 0.18f, 0.05f), Body(Shade(colour, 0.85f), 0.46f, 0.1f));
    c.Draw(Union(RoundedRect(0.55f, 0.58f, 0.32f, 0.13f, 0.05f), Disc(0.3f, 0.58f, 0.16f)), Body(colour, 0.74f, 0.42f));
    // Centred on the barrel's right end at 0.87, so the dark ellipse reads as its opening.
    c.Draw(Ellipse(0.87f, 0.58f, 0.05f, 0.12f), Recess(Rgb(40, 40, 44)));
    c.Draw(RoundedRect(0.55f, 0.64f, 0.26f, 0.02f, 0.01f), Flat(WithAlpha(Rgb(255, 255, 255), 0.4f)));
    for (float x : {0.2f, 0.6f})
        Bolt(c, x, 0.22f, 0.04f);
}

// A detacher: a clamp block with a striped release band through its middle.
void Detacher(Canvas& c, const Colour& colour)
{
    c.Draw(RoundedRect(0.5f, 0.5f, 0.455f, 0.455f, 0.08f), Body(colour, 0.95f, 0.05f));
    const Shape band = RoundedRect(0.5f, 0.5f, 0.1f, 0.42f, 0.02f);
    c.Draw(band, Flat(Rgb(200, 40, 30)));
    for (int i = 0; i < 4; ++i)
    {
        // Stripes start at 0.14, 0.34, 0.54 and 0.74. Each is drawn from 0.38 to 0.62, wider than
        // the band's 0.4 to 0.6, so that clipping gives it clean slanted ends.
        const float y = 0.14f + 0.2f * float(i);
        c.Draw(Intersection(band, Polygon({{0.38f, y}, {0.62f, y + 0.08f}, {0.62f, y + 0.14f}, {0.38f, y + 0.06f}})), Flat(Rgb(245, 240, 230)));
    }
    for (float x : {0.16f, 0.84f})
        for (float y : {0.16f, 0.84f})
            Bolt(c, x, y, 0.035f);
}

// A coil of rope lying in its cell.
void RopeCoil(Canvas& c, const Colour& colour)
{
    // Three flat rings centred at 0.3, 0.46 and 0.62. Each is 0.24 high, so it overlaps the one
    // below and covers it in part, and each is a tenth darker than the last.
    for (int i = 0; i < 3; ++i)
        c.Draw(Difference(Ellipse(0.5f, 0.3f + 0.16f * float(i), 0.36f, 0.12f), Ellipse(0.5f, 0.3f + 0.16f * float(i), 0.26f, 0.06f)),
            Detail(Shade(colour, 1.0f - 0.1f * float(i)), 0.015f));
    c.Draw(Capsule(0.78f, 0.62f, 0.9f, 0.86f, 0.035f), Detail(colour, 0.012f));
}

// A round iron weight with a ring on top.
void Weight(Canvas& c, const Colour& colour)
{
    // The ring's lowest point, 0.69, is just under the weight's top at 0.7, so the body drawn next
    // holds it.
    c.Draw(Difference(Disc(0.5f, 0.8f, 0.11f), Disc(0.5f, 0.8f, 0.06f)), Detail(Rgb(90, 92, 100), 0.015f));
    c.Draw(Polygon({{0.22f, 0.1f}, {0.78f, 0.1f}, {0.66f, 0.7f}, {0.34f, 0.7f}}), Body(colour, 0.7f, 0.1f));
    c.Draw(RoundedRect(0.5f, 0.4f, 0.14f, 0.06f, 0.02f), Recess(Shade(colour, 0.7f)));
}

void SpringLink(Canvas& c, const Colour& colour)
{
    c.Draw(RoundedRect(0.5f, 0.16f, 0.42f, 0.11f, 0.04f), Body(colour, 0.27f, 0.05f));
    const Colour steel = Rgb(200, 204, 214);
    // Carries the end of one stroke to the start of the next. Even strokes go right to 0.7 and odd
    // ones back to 0.3, each rising 0.1, so the sixth ends at (0.3, 0.9), under the cap plate. An
    // odd number of strokes would end on the right.
    float x = 0.3f;
    for (int i = 0; i < 6; ++i)
    {
        const float y = 0.3f + 0.1f * float(i);
        const float next = i % 2 == 0 ? 0.7f : 0.3f;
        c.Draw(Capsule(x, y, next, y + 0.1f, 0.03f), Detail(steel, 0.012f));
        x = next;
    }
    c.Draw(RoundedRect(0.5f, 0.92f, 0.25f, 0.05f, 0.02f), Detail(Shade(colour, 1.1f)));
}

void Pusher(Canvas& c, const Colour& colour)
{
    // The housing stops near 0.67 and the head plate starts at 0.72, which leaves a visible gap.
    // The rod and the turning piece are pictures of their own in PartChildPicture.
    c.Draw(RoundedRect(0.5f, 0.36f, 0.455f, 0.315f, 0.06f), Body(colour, 0.67f, 0.05f));
    c.Draw(RoundedRect(0.5f, 0.36f, 0.25f, 0.16f, 0.03f), Recess(colour));
    c.Draw(RoundedRect(0.5f, 0.8f, 0.3f, 0.08f, 0.03f), Detail(Rgb(150, 150, 160)));
    for (float x : {0.14f, 0.86f})
        Bolt(c, x, 0.12f, 0.035f);
}

void Gearbox(Canvas& c, const Colour& colour)
{
    c.Draw(RoundedRect(0.5f, 0.5f, 0.455f, 0.455f, 0.07f), Body(colour, 0.95f, 0.05f));
    c.Draw(Difference(Gear(0.5f, 0.5f, 0.26f, 0.08f, 10), Disc(0.5f, 0.5f, 0.09f)), Detail(Rgb(215, 185, 90)));
    // Smaller than the gear's hole of 0.09, so a ring of the housing shows round the axle.
    c.Draw(Disc(0.5f, 0.5f, 0.05f), Detail(Rgb(70, 70, 80)));
}

void ImpactExplosive(Canvas& c, const Colour& colour)
{
    c.Draw(RoundedRect(0.5f, 0.5f, 0.455f, 0.455f, 0.12f), Body(colour, 0.95f, 0.05f));
    c.Draw(Capsule(0.6f, 0.62f, 0.72f, 0.8f, 0.02f), Flat(Rgb(120, 90, 60)));
    c.Draw(Star(0.74f, 0.82f, 0.09f, 0.04f, 6), Flat(Rgb(255, 220, 80)));
    // Drawn last to hide the fuse's lower end, which lies about 0.21 from the ball's centre,
    // within its radius of 0.24.
    c.Draw(Disc(0.47f, 0.45f, 0.24f), Glossy(Rgb(50, 50, 58), 0.47f, 0.45f, 0.24f));
}
}

Canvas RopeLinePicture()
{
    Canvas c(32, 16, 2.0f, 1.0f);
    const Colour fibre = Rgb(196, 160, 104);
    // The body fills the whole width of 2 units, and an outline width of 0 leaves no dark line
    // across the ends.
    c.Draw(RoundedRect(1.0f, 0.5f, 1.0f, 0.38f, 0.0f), Body(fibre, 0.88f, 0.12f, 0.0f));
    for (int i = 0; i < 4; ++i)
    {
        // Strands stand at 0.25, 0.75, 1.25 and 1.75, half a step in from either end, so the
        // spacing carries on when copies are laid end to end.
        const float x = 0.25f + 0.5f * float(i);
        c.Draw(Capsule(x - 0.18f, 0.2f, x + 0.18f, 0.8f, 0.05f), Flat(Shade(fibre, 0.7f)));
    }
    return c;
}

// A frame box carrying a pole with a pennant in the part's colour.
void RaceFlag(Canvas& c, const Colour& cloth)
{
    // The box keeps a fixed wood colour; the part's colour goes to the pennant. It comes first, as
    // the pole stands in front of it.
    FrameBox(c, Colour {0.75f, 0.55f, 0.3f, 1.0f});
    c.Draw(Capsule(0.3f, 0.18f, 0.3f, 0.88f, 0.035f), Detail(Rgb(80, 80, 88)));
    c.Draw(Polygon({{0.33f, 0.88f}, {0.82f, 0.72f}, {0.33f, 0.56f}}), Body(cloth, 0.88f, 0.56f, 0.03f));
    c.Draw(Disc(0.3f, 0.9f, 0.05f), Glossy(Rgb(250, 210, 60), 0.3f, 0.9f, 0.05f));
}

// Reads the first three components of colour and makes the base opaque, so an alpha passed in has
// no effect. The canvas is one cell of kPartPixels, and a caller that attaches it with that
// density gets a picture one unit wide.
Canvas PartPicture(int partType, const float colour[4])
{
    Canvas c(kPartPixels, 1.0f);
    const Colour base = Colour {colour[0], colour[1], colour[2], 1.0f};
    switch (partType)
    {
    // The plain wheel has a fixed grey rim and ignores the colour passed in; the rolling and motor
    // wheels use it.
    case PartTypes::kWheel: Tyre(c, Rgb(185, 188, 196)); break;
    case PartTypes::kRolling: Tyre(c, base); break;
    case PartTypes::kMotorWheel:
        Tyre(c, base);
        // The gear and its cap lie on top of the finished tyre, well inside the rim's radius of
        // 0.27.
        c.Draw(Gear(0.5f, 0.5f, 0.12f, 0.04f, 8), Detail(Rgb(70, 70, 78)));
        c.Draw(Disc(0.5f, 0.5f, 0.05f), Glossy(Rgb(250, 210, 60), 0.5f, 0.5f, 0.05f));
        break;
    case PartTypes::kCore: Core(c, base); break;
    case PartTypes::kBalloon: Balloon(c, base); break;
    case PartTypes::kSwitch: Switch(c, base); break;
    case PartTypes::kWing: Wing(c, base); break;
    case PartTypes::kExplosive: Explosive(c, base); break;
    case PartTypes::kForcePulse: ForcePulse(c, base); break;
    case PartTypes::kConnector: Connector(c, base); break;
    case PartTypes::kSpringLink: SpringLink(c, base); break;
    case PartTypes::kPusher: Pusher(c, base); break;
    case PartTypes::kGearbox: Gearbox(c, base); break;
    case PartTypes::kImpactExplosive: ImpactExplosive(c, base); break;
    case PartTypes::kRocket: Rocket(c, base); break;
    case PartTypes::kPropeller: Propeller(c, base); break;
    case PartTypes::kRotor: Rotor(c, base); break;
    case PartTypes::kLauncher: Launcher(c, base); break;
    case PartTypes::kDetacher: Detacher(c, base); break;
    case PartTypes::kRope: RopeCoil(c, base); break;
    case PartTypes::kHangingWeight: Weight(c, base); break;
    case PartTypes::kRaceFlag: RaceFlag(c, base); break;
    // Shares the default's body, so a type without a painter of its own still gets a picture.
    case PartTypes::kFrameBox:
    default: FrameBox(c, base); break;
    }
    return c;
}

// childName must not be null, as it becomes a std::string. The names are tested in order and the
// first match wins; an unknown name gets the glowing light at the end. Shapes are placed by
// fractions of width and height because the canvas has the child's size, not one unit.
Canvas PartChildPicture(const char* childName, float width, float height, const float colour[4])
{
    // Square: the child's scale stretches it to its size, and scripts stretch it further.
    Canvas c(kPartPixels, kPartPixels, width, height);
    const std::string name = childName;
    const Colour base = Colour {colour[0], colour[1], colour[2], 1.0f};
    const float cx = width * 0.5f;
    const float cy = height * 0.5f;
    // Round shapes take their radius from the shorter side so that they stay inside the picture: a
    // child of 0.4 by 0.2 gets a lamp of radius 0.084.
    const float small = std::min(width, height);
    if (name == Cobblecart::WheelPart::kRollingChildName)
    {
        // The spokes that turn with the distance rolled.
        c.Draw(Capsule(small * 0.3f, cy, width - small * 0.3f, cy, small * 0.18f), Detail(Rgb(150, 152, 162), 0.02f));
    }
    else if (name == Manifest::MotorWheels::kWobbleChild)
    {
        // The motor wheel's spokes, which rock with its spin: dark, like the gear under them.
        c.Draw(Capsule(small * 0.3f, cy, width - small * 0.3f, cy, small * 0.4f), Detail(Rgb(70, 70, 78), 0.02f));
    }
    else if (name == Cobblecart::WheelPart::kWobbleChildName)
    {
        c.Draw(Disc(cx, cy, small * 0.42f), Glossy(Rgb(210, 212, 220), cx, cy, small * 0.42f));
        c.Draw(Disc(cx, cy, small * 0.12f), Flat(Rgb(60, 60, 66)));
    }
    else if (name == Manifest::Level::kCoreFace)
    {
        // Two eyes looking ahead.
        for (float x : {width * 0.28f, width * 0.72f})
        {
            // The smaller limit wins. The height keeps an eye inside the picture, and the width
            // keeps the two apart: their centres are 0.44 of the width from each other and their
            // diameters at most 0.32.
            const float r = std::min(height * 0.42f, width * 0.16f);
            Style eye = Detail(Rgb(250, 250, 250), r * 0.2f);
            eye.outline = kInk;
            c.Draw(Disc(x, cy, r), eye);
            // The pupil is moved right by 0.3 of the radius, which gives the forward look.
            c.Draw(Disc(x + r * 0.3f, cy, r * 0.45f), Flat(kInk));
            c.Draw(Disc(x + r * 0.15f, cy + r * 0.2f, r * 0.15f), Flat(Rgb(255, 255, 255)));
        }
    }
    else if (name == Manifest::Level::kExplosiveVisual)
    {
        // Three sticks bound together, with a fuse.
        const float stick = height * 0.16f;
        // Centres lie 0.22 of the height apart and each stick is 0.32 thick, so neighbours
        // overlap. The gradient spans the full height, which makes the lower sticks darker.
        for (int i = 0; i < 3; ++i)
            c.Draw(RoundedRect(cx, height * (0.28f + 0.22f * float(i)), width * 0.4f, stick, stick * 0.9f), Body(Rgb(210, 40, 35), height, 0.0f, 0.02f));
        for (float x : {width * 0.3f, width * 0.7f})
            c.Draw(RoundedRect(x, cy, width * 0.04f, height * 0.42f, 0.01f), Detail(Rgb(200, 170, 110), 0.012f));
    }
    else if (name == Cobblecart::SpringLinkPart::kStretchVisualName || name == Cobblecart::SpringPusherPart::kRodName)
    {
        // A steel rod along the longer side.
        if (height >= width)
            c.Draw(Capsule(cx, small * 0.5f, cx, height - small * 0.5f, small * 0.32f), Detail(Rgb(190, 194, 204), small * 0.12f));
        else
            c.Draw(Capsule(small * 0.5f, cy, width - small * 0.5f, cy, small * 0.32f), Detail(Rgb(190, 194, 204), small * 0.12f));
    }
    else if (name == Manifest::Thrust::kBladesChild)
    {
        // Two tapered blades either side of the hub, along the longer side.
        const bool upright = height >= width;
        const float length = upright ? height : width;
        const float thick = small * 0.42f;
        // For a child of 1 by 0.2, small is 0.2 and the ends are 0.08 and 0.92. The blades are
        // centred at 0.29 and 0.71 with half-length 0.231, so both reach just past the middle at
        // 0.5.
        for (float end : {small * 0.4f, length - small * 0.4f})
        {
            const float mid = (end + length * 0.5f) * 0.5f;
            const Shape blade = upright ? Ellipse(cx, mid, thick, std::fabs(end - length * 0.5f) * 0.55f) : Ellipse(mid, cy, std::fabs(end - length * 0.5f) * 0.55f, thick);
            // The gradient follows the vertical extent of the blade, which is the full height when
            // it stands and its thickness when it lies.
            c.Draw(blade, Body(base, upright ? height : cy + thick, upright ? 0.0f : cy - thick, small * 0.1f));
        }
        // Drawn last to cover the place where the blades meet.
        c.Draw(Disc(cx, cy, small * 0.45f), Glossy(Rgb(90, 92, 100), cx, cy, small * 0.45f));
    }
    else if (name == Manifest::Level::kBalloonBuildLook)
    {
        // A sandbag tied shut at the top, holding the balloon down on the grid.
        c.Draw(RoundedRect(cx, height * 0.42f, width * 0.44f, height * 0.36f, small * 0.3f), Body(Rgb(176, 146, 96), height * 0.8f, 0.0f, small * 0.08f));
        // The neck's lower edge at 0.76 of the height dips under the sack's top at 0.78, and the
        // tie drawn next covers the join.
        c.Draw(Polygon({{cx - width * 0.14f, height * 0.96f}, {cx + width * 0.14f, height * 0.96f}, {cx + width * 0.05f, height * 0.76f}, {cx - width * 0.05f, height * 0.76f}}),
            Detail(Rgb(150, 120, 76), small * 0.06f));
        c.Draw(Capsule(cx - width * 0.1f, height * 0.76f, cx + width * 0.1f, height * 0.76f, small * 0.07f), Flat(Rgb(70, 60, 60)));
    }
    else if (name == Manifest::Level::kBalloonFlightLook)
    {
        // The string trailing in waves below the knot.
        const float sway = width * 0.28f;
        const float points[][2] = {{cx, height}, {cx + sway, height * 0.75f}, {cx - sway, height * 0.5f}, {cx + sway, height * 0.25f}, {cx, height * 0.02f}};
        // Five points make four strokes, so the bound must follow the number of points. The
        // capsules' round ends smooth the corners.
        for (int i = 0; i + 1 < 5; ++i)
            c.Draw(Capsule(points[i][0], points[i][1], points[i + 1][0], points[i + 1][1], width * 0.09f), Flat(Rgb(70, 60, 60)));
    }
    else if (name == Cobblecart::SpringPusherPart::kTurningName)
    {
        c.Draw(RoundedRect(cx, cy, cx * 0.94f, cy * 0.9f, small * 0.25f), Body(Shade(base, 0.9f), height, 0.0f, small * 0.12f));
    }
    else
    {
        // An indicator lamp, or any other small piece: a glowing light.
        const float r = small * 0.42f;
        c.Draw(Disc(cx, cy, r), Glossy(Rgb(255, 200, 60), cx, cy, r));
    }
    return c;
}

// The canvas is always 64 by 64 pixels and the two sizes only set its units, so a wide pair has
// coarser pixels across than up.
Canvas GogglesPicture(float width, float height)
{
    Canvas c(64, 64, width, height);
    const float cy = height * 0.5f;
    // The strap comes first and stays visible in the gap between the lenses, which reach 0.47 and
    // 0.53 of the width.
    c.Draw(RoundedRect(width * 0.5f, cy, width * 0.48f, height * 0.12f, height * 0.1f), Flat(Rgb(40, 40, 48)));
    for (float x : {width * 0.3f, width * 0.7f})
    {
        Style lens = Glossy(Rgb(60, 150, 240), x, cy, height * 0.42f);
        lens.outline = Rgb(30, 30, 36);
        lens.outlineWidth = height * 0.1f;
        c.Draw(Ellipse(x, cy, width * 0.17f, height * 0.45f), lens);
    }
    return c;
}

Canvas BombPicture()
{
    Canvas c(kPartPixels, 1.0f);
    c.Draw(Capsule(0.62f, 0.8f, 0.74f, 0.94f, 0.03f), Flat(Rgb(150, 110, 60)));
    c.Draw(Star(0.76f, 0.95f, 0.06f, 0.025f, 6), Flat(Rgb(255, 220, 80)));
    c.Draw(RoundedRect(0.56f, 0.78f, 0.09f, 0.06f, 0.02f), Detail(Rgb(90, 92, 100)));
    // The ball's top at 0.83 overlaps the neck, which starts at 0.72, so drawing it last seats the
    // neck behind it.
    c.Draw(Disc(0.5f, 0.45f, 0.38f), Glossy(Rgb(45, 45, 52), 0.5f, 0.45f, 0.38f));
    return c;
}

Canvas PistonPicture()
{
    Canvas c(kPartPixels, 1.0f);
    c.Draw(RoundedRect(0.5f, 0.5f, 0.44f, 0.44f, 0.1f), Body(Rgb(180, 180, 190), 0.95f, 0.05f));
    c.Draw(RoundedRect(0.5f, 0.5f, 0.28f, 0.28f, 0.06f), Recess(Rgb(180, 180, 190)));
    return c;
}

// horizon is a height between 0 and 1 at which the haze colour is fully reached. The picture
// doesn't vary sideways, so 8 pixels of width are enough.
Canvas SkyPicture(float horizon)
{
    Canvas c(8, 256, 1.0f, 1.0f);
    namespace A = Manifest::LevelArt;
    const Colour zenith = Rgb(A::kSkyZenith[0], A::kSkyZenith[1], A::kSkyZenith[2]);
    const Colour haze = Rgb(A::kSkyHaze[0], A::kSkyHaze[1], A::kSkyHaze[2]);
    c.Fill(VerticalGradient(zenith, 1.0f, haze, horizon));
    return c;
}

Canvas CloudPicture(int variant)
{
    Canvas c(128, 64, 2.0f, 1.0f);
    // Just the parity of variant counts: 0 and 2 look the same, while an odd number raises the
    // side puffs by 0.04 and lowers the middle one by as much.
    const float lift = variant % 2 == 0 ? 0.0f : 0.04f;
    Shape cloud = RoundedRect(1.0f, 0.3f, 0.8f, 0.16f, 0.16f);
    // The puffs are united into one shape before drawing; drawn one by one, each would carry its
    // own outline through the cloud.
    cloud = Union(cloud, Disc(0.62f, 0.44f + lift, 0.24f));
    cloud = Union(cloud, Disc(1.05f, 0.55f - lift, 0.32f));
    cloud = Union(cloud, Disc(1.42f, 0.42f + lift, 0.22f));
    Style style;
    style.fill = VerticalGradient(Rgb(255, 255, 255, 0.95f), 0.85f, Rgb(214, 226, 240, 0.95f), 0.15f);
    style.outline = Rgb(170, 190, 215, 0.9f);
    style.outlineWidth = 0.025f;
    style.bevelWidth = 0.1f;
    style.bevelStrength = 0.12f;
    c.Draw(cloud, style);
    return c;
}

Canvas GroundPicture(float depth)
{
    // One unit of the picture's height per 48 pixels; the grass edge along the top.
    Canvas c(8, PixelsFor(depth, 48), 1.0f, depth);
    const Colour earthTop = Rgb(140, 98, 58);
    const Colour earthBottom = Rgb(82, 56, 36);
    c.Fill(VerticalGradient(earthTop, depth - 0.25f, earthBottom, 0.0f));
    // Layers of the earth.
    for (float y = depth - 1.4f; y > 0.3f; y -= 1.3f)
        c.Draw(RoundedRect(0.5f, y, 2.0f, 0.04f, 0.0f), Flat(WithAlpha(Rgb(60, 40, 25), 0.35f)));
    const float grass = 0.22f;
    // Half a width of 2 on a canvas 1 wide puts the band's ends outside the picture, so no rounded
    // or outlined end appears at either side. The layers and rims do the same.
    c.Draw(RoundedRect(0.5f, depth - grass * 0.5f, 2.0f, grass * 0.5f, 0.0f), VerticalGradient(Rgb(Manifest::LevelArt::kGrassEdge[0], Manifest::LevelArt::kGrassEdge[1], Manifest::LevelArt::kGrassEdge[2]), depth, Rgb(60, 140, 45), depth - grass));
    // The grass's dark lower rim, and its shadow on the earth.
    c.Draw(RoundedRect(0.5f, depth - grass - 0.02f, 2.0f, 0.025f, 0.0f), Flat(Rgb(38, 92, 30)));
    // The strip covers depth - 0.265 down to depth - 0.355, the same heights as its gradient, so
    // the shadow has faded to nothing where it ends.
    c.Draw(RoundedRect(0.5f, depth - grass - 0.09f, 2.0f, 0.045f, 0.0f), VerticalGradient(WithAlpha(kInk, 0.3f), depth - grass - 0.045f, WithAlpha(kInk, 0.0f), depth - grass - 0.135f));
    return c;
}

Canvas HillsPicture(float length, float height)
{
    Canvas c(512, 64, length, height);
    // A shape is a function of a point: this one is positive below the skyline, zero on it and
    // negative above, which lets Draw fill and outline the hills.
    const auto hills = [=](float x, float y) {
        // The two waves add up to at most 0.32, so the skyline stays between 0.30 and 0.94 of the
        // height and never touches the top edge. Their different lengths keep the hills from
        // repeating evenly.
        const float top = height * (0.62f + 0.2f * std::sin(x * 0.31f) + 0.12f * std::sin(x * 0.83f + 1.3f));
        return top - y;
    };
    Style style;
    style.fill = VerticalGradient(Rgb(150, 196, 140), height, Rgb(120, 170, 120), 0.0f);
    style.outline = Rgb(110, 156, 112);
    style.outlineWidth = 0.06f;
    c.Draw(hills, style);
    return c;
}

// groundLevel is a height in the picture's own units and has to be below height, as the glow and
// the posts are measured between the two.
Canvas GoalPicture(float width, float height, float groundLevel)
{
    Canvas c(128, 128, width, height);
    const float cx = width * 0.5f;
    // A glow rising from the ground, strongest at the bottom.
    const float glowHeight = height - groundLevel;
    // Drawn before the posts and flag so that it stays behind them. Its alpha falls from 0.45 at
    // the ground to 0 at the top.
    c.Draw(RoundedRect(cx, groundLevel + glowHeight * 0.5f, width * 0.42f, glowHeight * 0.5f, width * 0.2f),
        VerticalGradient(WithAlpha(Rgb(120, 255, 140), 0.0f), height, WithAlpha(Rgb(80, 230, 110), 0.45f), groundLevel));
    // Two posts and the chequered flag between them at the top.
    const float post = width * 0.05f;
    Style pole = Detail(Rgb(235, 235, 240), post * 0.3f);
    pole.outline = kInk;
    for (float x : {width * 0.1f, width * 0.9f})
        c.Draw(RoundedRect(x, (groundLevel + height) * 0.5f - 0.1f, post, (height - groundLevel) * 0.5f - 0.05f, post), pole);
    const float flagTop = height * 0.97f;
    const float flagBottom = height * 0.8f;
    const Shape flag = RoundedRect(cx, (flagTop + flagBottom) * 0.5f, width * 0.36f, (flagTop - flagBottom) * 0.5f, 0.0f);
    Style board = Detail(Rgb(250, 250, 250), post * 0.35f);
    board.outline = kInk;
    c.Draw(flag, board);
    // Square cells a third of the flag's height. For a goal 2 wide and 4 high the flag is 0.68
    // high, a cell about 0.227 and the width 1.44, so seven columns are needed and the last is cut
    // by the intersection with the flag.
    const float cell = (flagTop - flagBottom) / 3.0f;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column * cell < width * 0.72f; ++column)
            if ((row + column) % 2 == 0)
            {
                // The flag's left edge is at cx - 0.36 of the width, and the half steps give the
                // cell's centre, which RoundedRect expects.
                const float x = cx - width * 0.36f + (float(column) + 0.5f) * cell;
                const float y = flagBottom + (float(row) + 0.5f) * cell;
                c.Draw(Intersection(RoundedRect(x, y, cell * 0.5f, cell * 0.5f, 0.0f), Offset(flag, 0, 0)), Flat(kInk));
            }
    return c;
}

Canvas TrayPanelPicture(float width, float height)
{
    // Each axis gets its own pixel count, so pixels stay square until a side passes 16 units,
    // where 32 to a unit reaches the limit of 512.
    Canvas c(PixelsFor(width, 32), PixelsFor(height, 32), width, height);
    Style style = Body(Rgb(96, 74, 52), height, 0.0f, 0.06f);
    // The panel fills its canvas to within 0.02, which leaves no room for a shadow.
    style.shadowAlpha = 0.0f;
    style.bevelWidth = 0.12f;
    c.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.02f, height * 0.5f - 0.02f, 0.25f), style);
    return c;
}

Canvas TraySlotPicture()
{
    const float size = Manifest::LevelArt::kTraySlotSize;
    Canvas c(64, size);
    const Colour slot = Rgb(214, 196, 160);
    Style style = Recess(slot);
    // Darker at the top than at the bottom, the reverse of Body, as an overhanging edge would
    // shade a recess.
    style.fill = VerticalGradient(Shade(slot, 0.8f), size, Shade(slot, 1.0f), 0.0f);
    style.outline = Rgb(70, 52, 36);
    style.outlineWidth = 0.04f;
    style.bevelWidth = 0.1f;
    c.Draw(RoundedRect(size * 0.5f, size * 0.5f, size * 0.46f, size * 0.46f, 0.14f), style);
    return c;
}

Canvas ToolboxLockedSlotPicture()
{
    const float size = Manifest::LevelArt::kTraySlotSize;
    Canvas c(64, size);
    const Colour slot = Rgb(150, 150, 158);
    Style style = Recess(slot);
    style.fill = VerticalGradient(Shade(slot, 0.75f), size, Shade(slot, 1.0f), 0.0f);
    style.outline = Rgb(56, 56, 64);
    style.outlineWidth = 0.04f;
    style.bevelWidth = 0.1f;
    // Size and corners repeat those of TraySlotPicture; keep them the same so that locked and open
    // slots line up.
    c.Draw(RoundedRect(size * 0.5f, size * 0.5f, size * 0.46f, size * 0.46f, 0.14f), style);
    // The padlock: a shackle over a body with its keyhole, a little above the middle.
    const float cx = size * 0.5f, cy = size * 0.56f;
    // A ring whose lower half is cut away by the rectangle, which reaches up to the ring's centre.
    // The arch's feet end at 0.08 of the size above cy, and the body's top at 0.09 covers them.
    c.Draw(Difference(Disc(cx, cy + size * 0.08f, size * 0.15f), Union(Disc(cx, cy + size * 0.08f, size * 0.09f), RoundedRect(cx, cy - size * 0.02f, size * 0.2f, size * 0.1f, 0.0f))),
        Detail(Rgb(200, 200, 210), 0.02f));
    c.Draw(RoundedRect(cx, cy - size * 0.06f, size * 0.2f, size * 0.15f, size * 0.04f), Glossy(Rgb(230, 180, 60), cx, cy - size * 0.02f, size * 0.2f));
    c.Draw(Union(Disc(cx, cy - size * 0.03f, size * 0.04f), RoundedRect(cx, cy - size * 0.1f, size * 0.015f, size * 0.05f, 0.0f)), Detail(Rgb(60, 40, 20), 0.0f));
    return c;
}

Canvas ToolboxNewMarkerPicture()
{
    // 32 pixels over half a unit, so 64 to a unit, the same density as the one-unit pictures of 64
    // pixels.
    Canvas c(32, 0.5f);
    c.Draw(Star(0.25f, 0.25f, 0.23f, 0.12f, 8), Glossy(Rgb(255, 206, 40), 0.22f, 0.28f, 0.23f));
    return c;
}

// (dx, dy) should be a step along one axis. A diagonal such as (1, 1) would also enlarge the arrow
// by about 1.41, and (0, 0) would collapse it to a point.
Canvas ArrowPicture(int dx, int dy)
{
    Canvas c(64, 1.0f);
    c.Draw(Disc(0.5f, 0.5f, 0.44f), Glossy(Rgb(70, 190, 100), 0.5f, 0.5f, 0.44f));
    // The arrow, drawn pointing right, then turned to (dx, dy).
    const float ax = float(dx);
    const float ay = float(dy);
    // Turns a point given along and across the arrow into canvas coordinates. For up, (0, 1), the
    // tip at 0.28 along becomes (0.5, 0.78).
    const auto turn = [&](float along, float across) { return std::pair<float, float> {0.5f + ax * along - ay * across, 0.5f + ay * along + ax * across}; };
    Style mark = Detail(Rgb(250, 252, 240), 0.03f);
    mark.outline = Rgb(20, 70, 30);
    const Shape head = Polygon({turn(0.28f, 0.0f), turn(0.0f, 0.24f), turn(0.0f, -0.24f)});
    // The stem starts at 0.02, inside the head, so the union has no seam at the head's base.
    const Shape stem = Polygon({turn(0.02f, -0.09f), turn(0.02f, 0.09f), turn(-0.24f, 0.09f), turn(-0.24f, -0.09f)});
    c.Draw(Union(head, stem), mark);
    return c;
}

Canvas CellMarkerPicture()
{
    Canvas c(32, 1.0f);
    Style style;
    // Part transparent, so whatever lies behind the marker still shows through it.
    style.fill = Flat(Rgb(255, 255, 255, 0.55f));
    style.outline = Rgb(40, 70, 130, 0.8f);
    style.outlineWidth = 0.12f;
    c.Draw(Disc(0.5f, 0.5f, 0.42f), style);
    return c;
}

Canvas SideWidgetPicture(bool left)
{
    // A bracket that closes the build area on its side, drawn as the cell markers are: an edge
    // of the grid, with no plate or arrow that would look like a button.
    Canvas c(48, 1.0f);
    // Mirrors the bracket: the left one has its upright at 0.38 and the right one at 0.62. The
    // arms are centred on 0.5 in both cases, so they point towards the other side.
    const float s = left ? 1.0f : -1.0f;
    const float x = 0.5f - 0.12f * s;
    Shape bracket = Union(RoundedRect(x, 0.5f, 0.05f, 0.42f, 0.04f),
        Union(RoundedRect(x + 0.12f * s, 0.9f, 0.14f, 0.04f, 0.03f), RoundedRect(x + 0.12f * s, 0.1f, 0.14f, 0.04f, 0.03f)));
    c.Draw(bracket, Detail(Rgb(120, 150, 200)));
    return c;
}

Canvas ConnectorClipPicture(float width, float height)
{
    Canvas c(32, 32, width, height);
    // Corner radius and outline follow the width, so a narrow clip keeps its proportions.
    c.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.42f, height * 0.46f, width * 0.2f), Body(Rgb(245, 230, 60), height, 0.0f, width * 0.12f));
    return c;
}

Canvas PickupPicture()
{
    Canvas c(64, 1.0f);
    Style coin = Glossy(Rgb(250, 196, 40), 0.5f, 0.5f, 0.45f);
    coin.outline = Rgb(130, 80, 10);
    c.Draw(Disc(0.5f, 0.5f, 0.45f), coin);
    // A thin ring between radii 0.30 and 0.34, which leaves the star of radius 0.26 clear inside
    // it.
    c.Draw(Difference(Disc(0.5f, 0.5f, 0.34f), Disc(0.5f, 0.5f, 0.3f)), Flat(Rgb(190, 130, 20)));
    c.Draw(Star(0.5f, 0.5f, 0.26f, 0.11f, 5), Detail(Rgb(255, 240, 150), 0.02f));
    return c;
}

Canvas HiddenGemPicture()
{
    Canvas c(64, 1.0f);
    Style gem = Glossy(Rgb(150, 70, 220), 0.5f, 0.62f, 0.45f);
    gem.outline = Rgb(60, 20, 100);
    c.Draw(Polygon({{0.2f, 0.62f}, {0.35f, 0.85f}, {0.65f, 0.85f}, {0.8f, 0.62f}, {0.5f, 0.1f}}), gem);
    // The table's facets, lighter than the pavilion below them.
    c.Draw(Polygon({{0.35f, 0.62f}, {0.42f, 0.79f}, {0.58f, 0.79f}, {0.65f, 0.62f}}), Flat(Rgb(200, 150, 250, 0.8f)));
    // Both facets are part transparent, so the gem's gradient still shows through them.
    c.Draw(Polygon({{0.35f, 0.62f}, {0.65f, 0.62f}, {0.5f, 0.2f}}), Flat(Rgb(110, 40, 180, 0.6f)));
    c.Draw(Star(0.68f, 0.76f, 0.1f, 0.03f, 4), Detail(Rgb(255, 255, 255), 0.01f));
    return c;
}

Canvas AssemblyRigPicture()
{
    Canvas c(128, 2.0f);
    const Colour wood = Rgb(170, 116, 62);
    const Colour iron = Rgb(92, 96, 104);
    // The crane: its mast at the back, the arm reaching left over the grid, the line and hook.
    c.Draw(RoundedRect(1.55f, 1.05f, 0.09f, 0.55f, 0.04f), Body(Shade(wood, 0.9f), 1.6f, 0.5f, 0.03f));
    c.Draw(Capsule(0.35f, 1.62f, 1.65f, 1.62f, 0.07f), Body(wood, 1.7f, 1.55f, 0.03f));
    c.Draw(Capsule(1.55f, 1.25f, 1.2f, 1.6f, 0.035f), Detail(Shade(wood, 0.8f), 0.015f));
    c.Draw(Capsule(0.45f, 1.58f, 0.45f, 1.15f, 0.012f), Flat(Shade(iron, 0.7f)));
    // The removed disc sits up and left and reaches past the hook's edge, so the ring is open on
    // that side. The hook's top at 1.15 meets the end of the line.
    c.Draw(Difference(Disc(0.45f, 1.05f, 0.1f), Disc(0.38f, 1.08f, 0.06f)), Detail(iron, 0.015f));
    // The cart's bed and its side board.
    c.Draw(RoundedRect(1.0f, 0.55f, 0.88f, 0.16f, 0.05f), Body(wood, 0.71f, 0.39f));
    c.Draw(RoundedRect(1.0f, 0.55f, 0.7f, 0.035f, 0.02f), Flat(Shade(wood, 0.7f)));
    // Two spoked wheels standing on the bottom edge.
    for (const float x : {0.42f, 1.58f})
    {
        // Centre 0.25 and radius 0.22 put the wheel's lowest point at 0.03, which leaves a sliver
        // for the outline.
        c.Draw(Disc(x, 0.25f, 0.22f), Body(iron, 0.47f, 0.03f, 0.035f));
        c.Draw(Disc(x, 0.25f, 0.14f), Recess(iron));
        c.Draw(Disc(x, 0.25f, 0.05f), Detail(Shade(wood, 1.1f), 0.015f));
    }
    return c;
}

Canvas StonePicture(float width, float height)
{
    Canvas c(64, 64, width, height);
    const float small = std::min(width, height);
    // The outline shrinks with small stones: one 0.1 thick gets 0.015, and from 0.3 up the full
    // 0.045 applies.
    Style stone = Body(Rgb(150, 144, 134), height, 0.0f, std::min(0.045f, small * 0.15f));
    // The stone comes within 0.01 of the canvas edge, where a shadow would be cut off.
    stone.shadowAlpha = 0.0f;
    stone.bevelWidth = small * 0.3f;
    c.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.01f, height * 0.5f - 0.01f, small * 0.35f), stone);
    // Moss along its top.
    c.Draw(RoundedRect(width * 0.5f, height - small * 0.12f, width * 0.42f, small * 0.08f, small * 0.08f), Flat(Rgb(90, 150, 60, 0.85f)));
    return c;
}

Canvas SignPicture(float width, float height)
{
    Canvas c(128, 128, width, height);
    const Colour wood = Rgb(156, 108, 58);
    // The post reaches 0.4 of the height and the board starts at 0.28, so drawing the board second
    // hides the post's top.
    c.Draw(RoundedRect(width * 0.5f, height * 0.2f, width * 0.04f, height * 0.2f, 0.0f), Body(Shade(wood, 0.8f), height * 0.4f, 0.0f, 0.03f));
    c.Draw(RoundedRect(width * 0.5f, height * 0.62f, width * 0.47f, height * 0.34f, 0.08f), Body(wood, height, height * 0.28f));
    for (float y : {0.52f, 0.72f})
        c.Draw(RoundedRect(width * 0.5f, height * y, width * 0.44f, 0.006f, 0.0f), Flat(Shade(wood, 0.6f)));
    return c;
}

Canvas FlashPicture(const float colour[4])
{
    Canvas c(64, 1.0f);
    // The fourth component of colour is not read; the alphas below are fixed.
    const Colour base = Colour {colour[0], colour[1], colour[2], 1.0f};
    // The alpha reaches 0 exactly at the disc's radius of 0.48, so the glow has no visible rim.
    c.Draw(Disc(0.5f, 0.5f, 0.48f), RadialGradient(0.5f, 0.5f, 0.48f, WithAlpha(Mix(base, Rgb(255, 255, 255), 0.3f), 0.85f), WithAlpha(base, 0.0f)));
    c.Draw(Star(0.5f, 0.5f, 0.36f, 0.16f, 8), Flat(WithAlpha(Mix(base, Rgb(255, 255, 255), 0.5f), 0.8f)));
    return c;
}

// index must be 0, 1 or 2, as it picks from three colours without a check. It also chooses the
// shape: a nine-pointed star, a ring or a five-pointed star.
Canvas MarkerPicture(int index)
{
    using namespace SpriteArt;
    const float size = Manifest::EffectMarkers::kSize;
    // Here c is the centre's coordinate, not the canvas as in the other painters.
    const float c = size * 0.5f;
    Canvas canvas(int(size * 80.0f), size);
    const Colour colours[] = {Rgb(230, 70, 40), Rgb(60, 140, 230), Rgb(245, 195, 50)};
    const Colour colour = colours[index];
    Style look;
    look.fill = RadialGradient(c - size * 0.1f, c + size * 0.12f, size * 0.5f, Mix(colour, Rgb(255, 255, 255), 0.5f), Shade(colour, 0.7f));
    // Widths are fractions of the marker's size, so changing kSize scales the whole look; the
    // pixel count follows too, at 80 to a unit.
    look.outline = Shade(colour, 0.35f);
    look.outlineWidth = size * 0.03f;
    look.bevelWidth = size * 0.05f;
    look.bevelStrength = 0.3f;
    look.shadowOffsetY = -size * 0.02f;
    look.shadowSoftness = size * 0.03f;
    look.shadowAlpha = 0.3f;
    if (index == 0)
        canvas.Draw(Star(c, c, size * 0.46f, size * 0.22f, 9), look);
    else if (index == 1)
        canvas.Draw(Difference(Disc(c, c, size * 0.44f), Disc(c, c, size * 0.28f)), look);
    else
        canvas.Draw(Star(c, c, size * 0.46f, size * 0.19f, 5), look);
    return canvas;
}
}
