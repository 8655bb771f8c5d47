#pragma once

#include <cstdint>

#include "Scripts/Engine/VectorMath.h"

// The members of ZizavEngine.Bounds, ZizavEngine.Rect, ZizavEngine.Ray and
// ZizavEngine.BoneWeight: plain script arithmetic, nothing calls the engine.
namespace ZizavEngine
{
struct BoundsMath
{
    static Bounds Make(Vector3 center, Vector3 size) { return Bounds {center, size * 0.5f}; }
    static Vector3 GetSize(const Bounds& b) { return b.m_Extents * 2.0f; }
    static void SetSize(Bounds& b, Vector3 size) { b.m_Extents = size * 0.5f; }
    static Vector3 GetMin(const Bounds& b) { return b.m_Center - b.m_Extents; }
    static Vector3 GetMax(const Bounds& b) { return b.m_Center + b.m_Extents; }
    static void SetMinMax(Bounds& b, Vector3 min, Vector3 max)
    {
        b.m_Extents = (max - min) * 0.5f;
        b.m_Center = min + b.m_Extents;
    }
    static void Encapsulate(Bounds& b, Vector3 point) { SetMinMax(b, Vector3Math::Min(GetMin(b), point), Vector3Math::Max(GetMax(b), point)); }
    // Approximate, through the vectors' equality.
    static bool ApproximatelyEqual(const Bounds& a, const Bounds& b) { return a.m_Center == b.m_Center && a.m_Extents == b.m_Extents; }
};

struct RectMath
{
    static Rect Make(float x, float y, float width, float height) { return Rect {x, y, width, height}; }
    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) { return Rect {xmin, ymin, xmax - xmin, ymax - ymin}; }
    static Rect zero() { return Rect {0, 0, 0, 0}; }
    static float XMax(const Rect& r) { return r.m_Width + r.m_XMin; }
    static float YMax(const Rect& r) { return r.m_Height + r.m_YMin; }
    // Keeps the maximum edge.
    static void SetXMin(Rect& r, float value)
    {
        const float xMax = XMax(r);
        r.m_Width = xMax - value;
        r.m_XMin = value;
    }
    static void SetYMin(Rect& r, float value)
    {
        const float yMax = YMax(r);
        r.m_Height = yMax - value;
        r.m_YMin = value;
    }
    static void SetXMax(Rect& r, float value) { r.m_Width = value - r.m_XMin; }
    static void SetYMax(Rect& r, float value) { r.m_Height = value - r.m_YMin; }
    static Vector2 Position(const Rect& r) { return Vector2 {r.m_XMin, r.m_YMin}; }
    static Vector2 Size(const Rect& r) { return Vector2 {r.m_Width, r.m_Height}; }
    static Vector2 Min(const Rect& r) { return Vector2 {r.m_XMin, r.m_YMin}; }
    static Vector2 Max(const Rect& r) { return Vector2 {XMax(r), YMax(r)}; }
    static Vector2 Center(const Rect& r) { return Vector2 {r.m_XMin + r.m_Width * 0.5f, r.m_YMin + r.m_Height * 0.5f}; }
    // The maximum edges are open.
    static bool Contains(const Rect& r, Vector2 point) { return point.x >= r.m_XMin && point.x < XMax(r) && point.y >= r.m_YMin && point.y < YMax(r); }
    static bool Contains(const Rect& r, Vector3 point) { return Contains(r, Vector2 {point.x, point.y}); }
    static bool Overlaps(const Rect& r, const Rect& other)
    {
        return XMax(other) > r.m_XMin && other.m_XMin < XMax(r) && YMax(other) > r.m_YMin && other.m_YMin < YMax(r);
    }
    static bool Overlaps(Rect r, Rect other, bool allowInverse)
    {
        if (allowInverse)
        {
            r = OrderMinMax(r);
            other = OrderMinMax(other);
        }
        return Overlaps(r, other);
    }
    static Rect OrderMinMax(Rect r)
    {
        const float xMax = XMax(r);
        if (xMax < r.m_XMin)
        {
            r.m_Width = r.m_XMin - xMax;
            r.m_XMin = xMax;
        }
        const float yMax = YMax(r);
        if (yMax < r.m_YMin)
        {
            r.m_Height = r.m_YMin - yMax;
            r.m_YMin = yMax;
        }
        return r;
    }
    // Exact; NaN differs from itself.
    static bool Equal(const Rect& a, const Rect& b) { return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height; }
};

struct RayMath
{
    static Ray Make(Vector3 origin, Vector3 direction) { return Ray {origin, Vector3Math::Normalize(direction)}; }
    static Vector3 GetPoint(const Ray& ray, float distance) { return ray.m_Origin + ray.m_Direction * distance; }
};
}
