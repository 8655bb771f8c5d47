#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class GameObject;
class Material;
class Sprite;
class SpriteRenderer;
class Texture2D;

// The data tool's drawing kit for sprites: shapes given by their signed distance, painted with
// gradients, outlines, bevels and soft shadows into a canvas of straight-alpha colours, then
// stored as a texture with its sprite. Everything is plain float arithmetic in a fixed order,
// so the same calls always give the same bytes.
namespace SpriteArt
{
// A colour with straight alpha, each channel 0..1.
struct Colour
{
    float r = 0, g = 0, b = 0, a = 0;
};

// A colour from 8-bit channels.
constexpr Colour Rgb(int r, int g, int b, float a = 1.0f)
{
    return Colour {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, a};
}
constexpr Colour FromFloats(const float* c)
{
    return Colour {c[0], c[1], c[2], c[3]};
}
// `t` of the way from `a` to `b`.
Colour Mix(const Colour& a, const Colour& b, float t);
// The colour's red, green and blue times `factor`, kept within 0..1.
Colour Shade(const Colour& c, float factor);
Colour WithAlpha(const Colour& c, float alpha);

// A shape: how far a point lies inside it, in canvas units (negative outside).
using Shape = std::function<float(float x, float y)>;
// What colour a shape is painted with at a point.
using Paint = std::function<Colour(float x, float y)>;

Shape RoundedRect(float centreX, float centreY, float halfWidth, float halfHeight, float radius);
Shape Disc(float centreX, float centreY, float radius);
// An ellipse of the two radii (its distance is exact on the axes, close elsewhere).
Shape Ellipse(float centreX, float centreY, float radiusX, float radiusY);
// A band of the width around the segment from (x0, y0) to (x1, y1), with round ends.
Shape Capsule(float x0, float y0, float x1, float y1, float halfWidth);
// A convex polygon, its corners in either winding.
Shape Polygon(std::vector<std::pair<float, float>> corners);
// A star of `points` points between the two radii, the first point straight up.
Shape Star(float centreX, float centreY, float outerRadius, float innerRadius, int points);
// A gear: a disc of the radius with `teeth` square teeth of the depth around it.
Shape Gear(float centreX, float centreY, float radius, float toothDepth, int teeth);
Shape Union(Shape a, Shape b);
Shape Intersection(Shape a, Shape b);
// What of `a` lies outside `b`.
Shape Difference(Shape a, Shape b);
// The shape moved by (dx, dy).
Shape Offset(Shape shape, float dx, float dy);

Paint Flat(const Colour& colour);
// `top` at height `topY`, `bottom` at `bottomY`, mixed between and held beyond.
Paint VerticalGradient(const Colour& top, float topY, const Colour& bottom, float bottomY);
// `inner` at the point, `outer` at the radius from it and beyond.
Paint RadialGradient(float centreX, float centreY, float radius, const Colour& inner, const Colour& outer);

// How a shape is drawn: its fill inside an outline of the width, a bevel that lights the
// edges facing up and left and darkens the others, and a soft shadow below and behind it.
struct Style
{
    Paint fill;
    Colour outline;
    float outlineWidth = 0.0f;
    // The bevel's width in from the outline, and how much it lights or darkens (0 none).
    float bevelWidth = 0.0f;
    float bevelStrength = 0.0f;
    float shadowOffsetX = 0.0f;
    float shadowOffsetY = 0.0f;
    float shadowSoftness = 0.0f;
    float shadowAlpha = 0.0f;
};

// The plain look of a part's picture: the fill inside its outline with a small bevel, no shadow.
Style Bevelled(const Paint& fill, const Colour& outline, float width);

// A picture in progress: `width` by `height` pixels over `unitsWide` by `unitsHigh` canvas
// units, x to the right and y up from the lower left corner, all clear to start with. Pixels
// need not be square: a canvas for a sprite stretched by its transform draws its shapes in the
// proportions they are seen in.
class Canvas
{
public:
    Canvas(int width, int height, float unitsWide, float unitsHigh);
    Canvas(int size, float units)
        : Canvas(size, size, units, units) {}

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

    // Paints every pixel over what is there.
    void Fill(const Paint& paint);
    // The shape's shadow, then its outline and fill, antialiased at their edges.
    void Draw(const Shape& shape, const Style& style);
    // Only the fill, without outline, bevel or shadow.
    void Draw(const Shape& shape, const Paint& paint);
    // A soft shadow of the shape: `alpha` of black, fading out over `softness` units.
    void Shadow(const Shape& shape, float dx, float dy, float softness, float alpha);

    // The colour at a pixel (column, row from the bottom).
    Colour At(int x, int y) const { return m_Pixels[size_t(y) * m_Width + x]; }
    // RGBA32 bytes, rows from the bottom as textures store them.
    std::vector<uint8_t> Bytes() const;

private:
    float UnitX(int x) const { return (float(x) + 0.5f) * m_UnitsWide / float(m_Width); }
    float UnitY(int y) const { return (float(y) + 0.5f) * m_UnitsHigh / float(m_Height); }
    // How wide one pixel is across the shape's edge at the point, in canvas units.
    float EdgeWidth(const Shape& shape, float x, float y) const;
    void Over(int x, int y, const Colour& colour, float coverage);

    int m_Width;
    int m_Height;
    float m_UnitsWide;
    float m_UnitsHigh;
    std::vector<Colour> m_Pixels;
};

// A readable-off RGBA32 texture of the canvas, named, without mipmaps, clamped at its edges,
// filtered bilinearly (or by nearest pixel where `smooth` is false).
Texture2D& MakeTexture(const char* name, const Canvas& canvas, bool smooth = true);
// A sprite over the whole texture, of the name, `pixelsPerUnit` texture pixels to a unit, with
// its pivot at the fraction of the texture's width and height.
Sprite& MakeSprite(const char* name, Texture2D& texture, float pixelsPerUnit, float pivotX = 0.5f, float pivotY = 0.5f);
// A sprite renderer on the object that draws the sprite with the material.
SpriteRenderer& AttachSpriteRenderer(GameObject& gameObject, Sprite& sprite, Material& material);
}
