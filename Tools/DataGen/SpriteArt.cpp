/*
 * Draws small pictures in code and turns them into textures, sprites and sprite renderers. A shape
 * is a function of a point that is positive inside, zero on the edge and negative outside, and a
 * paint is a function from a point to a colour. The canvas samples both at every pixel, in picture
 * units with y upwards, and blends the results into float pixels whose colours are not multiplied
 * by alpha. Later draws therefore lie over earlier ones, and only Bytes rounds to eight bits, just
 * before the texture is filled.
 */
#include "Tools/DataGen/art/SpriteArt.h"

#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/textures/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SpriteArt
{
namespace
{
constexpr float kPi = 3.14159265358979f;
// Light comes from above and a little from the left.
constexpr float kLightX = -0.4472136f;
// With kLightX this makes a unit vector (0.2 + 0.8 = 1), so its dot product with a unit normal
// stays within -1 to 1 in the bevel.
constexpr float kLightY = 0.8944272f;

// The argument order matters: a NaN fails the comparison inside max and comes out as 0.
float Clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// Rounds to nearest, so 0.5 gives 128. An alpha under about 0.002 becomes 0, which Bytes counts as
// clear.
uint8_t Byte(float v)
{
    return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f));
}
}

// Blends alpha along with the colour and does not clamp t, so callers keep it within 0 to 1.
Colour Mix(const Colour& a, const Colour& b, float t)
{
    return Colour {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Factors above 1 lighten until a channel reaches 1: 0.9 at 1.3 gives 1.0, not 1.17. Alpha is
// kept.
Colour Shade(const Colour& c, float factor)
{
    return Colour {Clamp01(c.r * factor), Clamp01(c.g * factor), Clamp01(c.b * factor), c.a};
}

Colour WithAlpha(const Colour& c, float alpha)
{
    return Colour {c.r, c.g, c.b, alpha};
}

// The radius is cut to the shorter half side, so an oversized one gives round ends. The value is a
// true distance: with half sides 0.3 and radius 0.05, the centre has qx = qy = -0.25, outside =
// -0.25 and the result 0.3.
Shape RoundedRect(float centreX, float centreY, float halfWidth, float halfHeight, float radius)
{
    radius = std::min(radius, std::min(halfWidth, halfHeight));
    return [=](float x, float y) {
        const float qx = std::fabs(x - centreX) - (halfWidth - radius);
        const float qy = std::fabs(y - centreY) - (halfHeight - radius);
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f);
        return radius - outside;
    };
}

Shape Disc(float centreX, float centreY, float radius)
{
    return [=](float x, float y) { return radius - std::hypot(x - centreX, y - centreY); };
}

// Exact on the edge only; elsewhere the distance is scaled by the shorter radius. With radii 2 and
// 1, a point 1 along x has k = 0.5 and gives 0.5, though the edge is 1 away on that axis. Both
// radii must be above zero.
Shape Ellipse(float centreX, float centreY, float radiusX, float radiusY)
{
    return [=](float x, float y) {
        const float k = std::hypot((x - centreX) / radiusX, (y - centreY) / radiusY);
        return (1.0f - k) * std::min(radiusX, radiusY);
    };
}

Shape Capsule(float x0, float y0, float x1, float y1, float halfWidth)
{
    return [=](float x, float y) {
        const float dx = x1 - x0;
        const float dy = y1 - y0;
        const float length2 = dx * dx + dy * dy;
        // The nearest point on the segment, held between its ends to round the caps. Coinciding
        // ends take t = 0 and give a disc.
        const float t = length2 > 0.0f ? Clamp01(((x - x0) * dx + (y - y0) * dy) / length2) : 0.0f;
        return halfWidth - std::hypot(x - (x0 + dx * t), y - (y0 + dy * t));
    };
}

// The corners must form a convex outline, because a point counts as inside only when it is behind
// every edge line. Build a concave figure from convex pieces, as Star and Gear do.
Shape Polygon(std::vector<std::pair<float, float>> corners)
{
    // Each edge's outward unit normal and offset: inside is behind every edge.
    struct Edge
    {
        float nx, ny, d;
    };
    // Either winding: clockwise corners are turned round.
    float area = 0.0f;
    for (size_t i = 0; i < corners.size(); ++i)
    {
        const auto& [ax, ay] = corners[i];
        const auto& [bx, by] = corners[(i + 1) % corners.size()];
        // Sums to twice the signed area, positive for counterclockwise corners: (0,0), (1,0),
        // (0,1) give 1. The normals below point outwards only for that winding.
        area += ax * by - bx * ay;
    }
    if (area < 0.0f)
        std::reverse(corners.begin(), corners.end());
    std::vector<Edge> edges;
    for (size_t i = 0; i < corners.size(); ++i)
    {
        const auto& [ax, ay] = corners[i];
        const auto& [bx, by] = corners[(i + 1) % corners.size()];
        const float length = std::hypot(bx - ax, by - ay);
        // A repeated corner makes an edge of no length, which has no normal and would divide by
        // zero.
        if (length <= 0.0f)
            continue;
        const float nx = (by - ay) / length;
        const float ny = -(bx - ax) / length;
        edges.push_back(Edge {nx, ny, nx * ax + ny * ay});
    }
    return [edges](float x, float y) {
        float outside = -1e9f;
        for (const Edge& edge : edges)
            outside = std::max(outside, edge.nx * x + edge.ny * y - edge.d);
        return -outside;
    };
}

// Needs at least three points, so that the inner polygon has an area. The first tip points
// straight up.
Shape Star(float centreX, float centreY, float outerRadius, float innerRadius, int points)
{
    // The inner polygon and one triangle per point, together.
    std::vector<std::pair<float, float>> inner;
    for (int i = 0; i < points; ++i)
    {
        const float angle = kPi / 2.0f + kPi / float(points) + 2.0f * kPi * float(i) / float(points);
        inner.emplace_back(centreX + innerRadius * std::cos(angle), centreY + innerRadius * std::sin(angle));
    }
    Shape star = Polygon(inner);
    for (int i = 0; i < points; ++i)
    {
        const float angle = kPi / 2.0f + 2.0f * kPi * float(i) / float(points);
        const std::pair<float, float> tip {centreX + outerRadius * std::cos(angle), centreY + outerRadius * std::sin(angle)};
        // Tip i stands between notches i - 1 and i: with five points, tip 0 is at 90 degrees,
        // between notch 4 at 54 and notch 0 at 126. Adding points before the remainder keeps the
        // index from going negative at i = 0.
        star = Union(star, Polygon({inner[size_t((i + points - 1) % points)], tip, inner[size_t(i)]}));
    }
    return star;
}

Shape Gear(float centreX, float centreY, float radius, float toothDepth, int teeth)
{
    Shape gear = Disc(centreX, centreY, radius);
    // Half a tooth's width at its base, as 0.55 of half the spacing between teeth on the rim,
    // which leaves gaps. For radius 1 and 12 teeth it is 0.2588 * 0.55 = 0.142.
    const float half = radius * std::sin(kPi / float(teeth)) * 0.55f;
    for (int i = 0; i < teeth; ++i)
    {
        const float angle = 2.0f * kPi * float(i) / float(teeth);
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // A square tooth standing out along the angle, from inside the disc to its tip.
        const auto at = [&](float along, float across) { return std::pair<float, float> {centreX + c * along - s * across, centreY + s * along + c * across}; };
        const float base = radius * 0.8f;
        const float tip = radius + toothDepth;
        gear = Union(gear, Polygon({at(base, -half), at(tip, -half * 0.8f), at(tip, half * 0.8f), at(base, half)}));
    }
    return gear;
}

Shape Union(Shape a, Shape b)
{
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Shape Intersection(Shape a, Shape b)
{
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

// Negating b swaps its inside and outside, so this keeps what is in a and not in b.
Shape Difference(Shape a, Shape b)
{
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::min(a(x, y), -b(x, y)); };
}

// Moves the shape by (dx, dy): the point is shifted back before the shape is asked.
Shape Offset(Shape shape, float dx, float dy)
{
    return [shape = std::move(shape), dx, dy](float x, float y) { return shape(x - dx, y - dy); };
}

Style Bevelled(const Paint& fill, const Colour& outline, float width)
{
    Style style;
    style.fill = fill;
    style.outline = outline;
    style.outlineWidth = width;
    style.bevelWidth = 0.05f;
    style.bevelStrength = 0.3f;
    return style;
}

Paint Flat(const Colour& colour)
{
    return [colour](float, float) { return colour; };
}

// Clamps beyond the two heights and also works with them swapped. Equal heights would divide by
// zero, so they give the top colour.
Paint VerticalGradient(const Colour& top, float topY, const Colour& bottom, float bottomY)
{
    return [=](float, float y) {
        const float t = topY != bottomY ? Clamp01((y - bottomY) / (topY - bottomY)) : 1.0f;
        return Mix(bottom, top, t);
    };
}

Paint RadialGradient(float centreX, float centreY, float radius, const Colour& inner, const Colour& outer)
{
    return [=](float x, float y) { return Mix(inner, outer, radius > 0.0f ? Clamp01(std::hypot(x - centreX, y - centreY) / radius) : 1.0f); };
}

// The sizes are widened before multiplying, so the pixel count does not overflow an int. Pixels
// need not be square: each axis has its own units per pixel.
Canvas::Canvas(int width, int height, float unitsWide, float unitsHigh)
    : m_Width(width), m_Height(height), m_UnitsWide(unitsWide), m_UnitsHigh(unitsHigh), m_Pixels(size_t(width) * size_t(height))
{
}

// Source over destination with unmultiplied colours. Half-opaque red over half-opaque black gives
// alpha 0.5 + 0.5 * 0.5 = 0.75 and red 0.5 / 0.75 = 0.67. The early return also keeps out above
// zero for the division. Callers must keep x and y within the canvas.
void Canvas::Over(int x, int y, const Colour& colour, float coverage)
{
    Colour& to = m_Pixels[size_t(y) * m_Width + x];
    const float a = Clamp01(colour.a * coverage);
    if (a <= 0.0f)
        return;
    const float out = a + to.a * (1.0f - a);
    const auto channel = [&](float src, float dst) { return (src * a + dst * to.a * (1.0f - a)) / out; };
    to = Colour {channel(colour.r, to.r), channel(colour.g, to.g), channel(colour.b, to.b), out};
}

// How wide the antialiased band is at this point, in units. The gradient is normalised, so shapes
// that are not true distances still get a pixel-sized width: with pixels of 1/32, a level edge
// gives 0.031 and a diagonal one 0.044. Where the shape is flat there is no normal, and the longer
// pixel side serves.
float Canvas::EdgeWidth(const Shape& shape, float x, float y) const
{
    const float px = m_UnitsWide / float(m_Width);
    const float py = m_UnitsHigh / float(m_Height);
    const float gx = shape(x + px * 0.5f, y) - shape(x - px * 0.5f, y);
    const float gy = shape(x, y + py * 0.5f) - shape(x, y - py * 0.5f);
    const float length = std::hypot(gx / px, gy / py);
    if (length <= 0.0f)
        return std::max(px, py);
    // The pixel's extent along the shape's normal.
    return std::fabs(gx / px) / length * px + std::fabs(gy / py) / length * py;
}

void Canvas::Fill(const Paint& paint)
{
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x)
            Over(x, y, paint(UnitX(x), UnitY(y)), 1.0f);
}

void Canvas::Shadow(const Shape& shape, float dx, float dy, float softness, float alpha)
{
    const float soft = std::max(softness, 1e-4f);
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x)
        {
            // Sampling at the point less the offset moves the shadow by plus the offset.
            const float d = shape(UnitX(x) - dx, UnitY(y) - dy);
            if (d <= -soft)
                continue;
            // Runs from 0 at soft outside the edge to 1 at soft inside, eased below; on the edge
            // itself the coverage is one half.
            const float t = Clamp01((d + soft) / (2.0f * soft));
            Over(x, y, Colour {0, 0, 0, alpha}, t * t * (3.0f - 2.0f * t));
        }
}

void Canvas::Draw(const Shape& shape, const Paint& paint)
{
    Style style;
    style.fill = paint;
    Draw(shape, style);
}

// The order is shadow, outline, fill. The outline colour is laid under the whole shape and the
// fill covers it from outlineWidth inwards, so no gap shows at their border, while a translucent
// fill lets the outline colour through.
void Canvas::Draw(const Shape& shape, const Style& style)
{
    if (style.shadowAlpha > 0.0f)
        Shadow(shape, style.shadowOffsetX, style.shadowOffsetY, style.shadowSoftness, style.shadowAlpha);
    const float px = m_UnitsWide / float(m_Width);
    const float py = m_UnitsHigh / float(m_Height);
    // No edge width exceeds px + py (each of its two terms is at most one of them), so a pixel
    // that far outside is skipped without the four samples the width takes.
    const float widestEdge = px + py;
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x)
        {
            const float ux = UnitX(x);
            const float uy = UnitY(y);
            const float d = shape(ux, uy);
            if (d <= -widestEdge)
                continue;
            const float edge = EdgeWidth(shape, ux, uy);
            if (d <= -edge)
                continue;
            if (style.outlineWidth > 0.0f)
                Over(x, y, style.outline, Clamp01(d / edge + 0.5f));
            const float fillDistance = d - style.outlineWidth;
            // Half on the border, full half an edge width further in. At 0.05 inside a shape with
            // a 0.1 outline and an edge of 0.031, this is -1.6 + 0.5, so only the outline shows.
            const float coverage = Clamp01(fillDistance / edge + 0.5f);
            if (coverage <= 0.0f || !style.fill)
                continue;
            Colour colour = style.fill(ux, uy);
            if (style.bevelWidth > 0.0f && style.bevelStrength != 0.0f && fillDistance < style.bevelWidth)
            {
                // The outward normal against the light, strongest at the outline.
                const float gx = (shape(ux + px * 0.5f, uy) - shape(ux - px * 0.5f, uy)) / px;
                const float gy = (shape(ux, uy + py * 0.5f) - shape(ux, uy - py * 0.5f)) / py;
                const float length = std::hypot(gx, gy);
                if (length > 0.0f)
                {
                    // Shape values grow inwards, so the negated gradient is the outward normal. A
                    // top edge faces the light at 0.894: with strength 0.5 it is shaded by 1.45,
                    // and a bottom edge by 0.55.
                    const float facing = -(gx * kLightX + gy * kLightY) / length;
                    const float falloff = 1.0f - Clamp01(fillDistance / style.bevelWidth);
                    colour = Shade(colour, 1.0f + style.bevelStrength * facing * falloff);
                }
            }
            Over(x, y, colour, coverage);
        }
}

std::vector<uint8_t> Canvas::Bytes() const
{
    std::vector<uint8_t> bytes(m_Pixels.size() * 4);
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x)
        {
            const size_t i = size_t(y) * m_Width + x;
            Colour c = m_Pixels[i];
            if (Byte(c.a) == 0)
            {
                // A clear pixel takes the colour of the drawn pixels beside it, so that filtering
                // at the picture's edges blends towards its own colours rather than black.
                Colour sum;
                for (int ny = std::max(0, y - 1); ny <= std::min(m_Height - 1, y + 1); ++ny)
                    for (int nx = std::max(0, x - 1); nx <= std::min(m_Width - 1, x + 1); ++nx)
                    {
                        const Colour& n = m_Pixels[size_t(ny) * m_Width + nx];
                        if (Byte(n.a) == 0)
                            continue;
                        // Weighted by alpha, so faint edge pixels count less. Neighbours are read
                        // from m_Pixels, not from the output, so the colour spreads by one pixel
                        // only.
                        sum.r += n.r * n.a;
                        sum.g += n.g * n.a;
                        sum.b += n.b * n.a;
                        sum.a += n.a;
                    }
                c = sum.a > 0.0f ? Colour {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, 0.0f} : Colour {};
            }
            bytes[i * 4] = Byte(c.r);
            bytes[i * 4 + 1] = Byte(c.g);
            bytes[i * 4 + 2] = Byte(c.b);
            bytes[i * 4 + 3] = Byte(c.a);
        }
    return bytes;
}

// The copy needs image data of exactly four bytes a pixel with no padding between rows, bottom row
// first, as Bytes lays them out.
Texture2D& MakeTexture(const char* name, const Canvas& canvas, bool smooth)
{
    Texture2D& texture = *CreateObjectOfType<Texture2D>();
    texture.Reset();
    texture.SetName(name);
    texture.InitTexture(canvas.Width(), canvas.Height(), 4, 0, 1, -1, nullptr, 2);
    // Drawn only: the device's copy is the one kept.
    texture.SetIsReadable(false);
    texture.GetSettings().m_FilterMode = smooth ? 1 : 0;
    texture.GetSettings().m_WrapU = 1;
    texture.GetSettings().m_WrapV = 1;
    const std::vector<uint8_t> bytes = canvas.Bytes();
    std::memcpy(texture.GetImageData()->pixels, bytes.data(), bytes.size());
    return texture;
}

// The sprite covers the whole texture. Pass the pixels per unit the canvas was sized with, or the
// picture appears at another scale than it was drawn.
Sprite& MakeSprite(const char* name, Texture2D& texture, float pixelsPerUnit, float pivotX, float pivotY)
{
    Sprite& sprite = *CreateObjectOfType<Sprite>();
    sprite.SetName(name);
    sprite.Initialize(Rectf(0, 0, float(texture.GetDataWidth()), float(texture.GetDataHeight())), Vector2f(pivotX, pivotY), pixelsPerUnit, Vector4f(0, 0, 0, 0));
    sprite.SetTexture(&texture);
    sprite.GenerateRectMesh();
    return sprite;
}

// The material slot is made before it is filled; the material goes in by instance ID, the sprite
// by pointer.
SpriteRenderer& AttachSpriteRenderer(GameObject& gameObject, Sprite& sprite, Material& material)
{
    SpriteRenderer& renderer = *static_cast<SpriteRenderer*>(AddComponent(gameObject, TypeOf<SpriteRenderer>()));
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(material.GetInstanceID(), 0);
    renderer.SetSprite(&sprite);
    return renderer;
}
}
