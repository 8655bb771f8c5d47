#pragma once

#include <cmath>
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptMacros.h"

namespace System
{
class Object;
class String;
}

// The engine's value types as scripts hold them; each has the memory layout of the engine type
// of the same meaning, so serialized fields move as those types do.
namespace ZizavEngine
{
struct Vector2
{
    DO2RUR_STRUCT(Vector2)
    // Exact per field (NaN equals NaN) against a boxed Vector2; false for anything else.
    bool Equals(System::Object* other) const;
    DO2RUR_METHOD(Equals)
    std::int32_t GetHashCode() const;
    DO2RUR_METHOD(GetHashCode)
    System::String* ToString() const;
    DO2RUR_METHOD(ToString)
    DO2RUR_FIELD(Public, float, x)
    DO2RUR_FIELD(Public, float, y)
    DO2RUR_END
};

struct Vector3
{
    DO2RUR_STRUCT(Vector3)
    // Exact per field (NaN equals NaN) against a boxed Vector3; false for anything else.
    bool Equals(System::Object* other) const;
    DO2RUR_METHOD(Equals)
    std::int32_t GetHashCode() const;
    DO2RUR_METHOD(GetHashCode)
    System::String* ToString() const;
    DO2RUR_METHOD(ToString)
    DO2RUR_FIELD(Public, float, x)
    DO2RUR_FIELD(Public, float, y)
    DO2RUR_FIELD(Public, float, z)
    DO2RUR_END
};

struct Vector4
{
    DO2RUR_STRUCT(Vector4)
    // Exact per field (NaN equals NaN) against a boxed Vector4; false for anything else.
    bool Equals(System::Object* other) const;
    DO2RUR_METHOD(Equals)
    std::int32_t GetHashCode() const;
    DO2RUR_METHOD(GetHashCode)
    System::String* ToString() const;
    DO2RUR_METHOD(ToString)
    DO2RUR_FIELD(Public, float, x)
    DO2RUR_FIELD(Public, float, y)
    DO2RUR_FIELD(Public, float, z)
    DO2RUR_FIELD(Public, float, w)
    DO2RUR_END
};

struct Quaternion
{
    DO2RUR_STRUCT(Quaternion)
    // Exact per field (NaN equals NaN) against a boxed Quaternion; false for anything else.
    bool Equals(System::Object* other) const;
    DO2RUR_METHOD(Equals)
    std::int32_t GetHashCode() const;
    DO2RUR_METHOD(GetHashCode)
    System::String* ToString() const;
    DO2RUR_METHOD(ToString)
    DO2RUR_FIELD(Public, float, x)
    DO2RUR_FIELD(Public, float, y)
    DO2RUR_FIELD(Public, float, z)
    DO2RUR_FIELD(Public, float, w)
    DO2RUR_END
};

struct Color
{
    DO2RUR_STRUCT(Color)
    // Exact per field (NaN equals NaN) against a boxed Color; false for anything else.
    bool Equals(System::Object* other) const;
    DO2RUR_METHOD(Equals)
    std::int32_t GetHashCode() const;
    DO2RUR_METHOD(GetHashCode)
    System::String* ToString() const;
    DO2RUR_METHOD(ToString)
    DO2RUR_FIELD(Public, float, r)
    DO2RUR_FIELD(Public, float, g)
    DO2RUR_FIELD(Public, float, b)
    DO2RUR_FIELD(Public, float, a)
    DO2RUR_END
};

struct Color32
{
    DO2RUR_STRUCT(Color32)
    System::String* ToString() const;
    DO2RUR_METHOD(ToString)
    DO2RUR_FIELD(Public, std::uint8_t, r)
    DO2RUR_FIELD(Public, std::uint8_t, g)
    DO2RUR_FIELD(Public, std::uint8_t, b)
    DO2RUR_FIELD(Public, std::uint8_t, a)
    DO2RUR_END
};

struct Rect
{
    DO2RUR_STRUCT(Rect)
    void Ctor(float x, float y, float width, float height)
    {
        m_XMin = x;
        m_YMin = y;
        m_Width = width;
        m_Height = height;
    }
    DO2RUR_METHOD_AS(Ctor, void (Rect::*)(float, float, float, float))
    void Ctor(Rect source) { Ctor(source.m_XMin, source.m_YMin, source.m_Width, source.m_Height); }
    DO2RUR_METHOD_AS(Ctor, void (Rect::*)(Rect))
    static Rect get_zero() { return Rect {0, 0, 0, 0}; }
    DO2RUR_METHOD(get_zero)
    // No reordering: a maximum below the minimum gives a negative size.
    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) { return Rect {xmin, ymin, xmax - xmin, ymax - ymin}; }
    DO2RUR_METHOD(MinMaxRect)
    float get_x() const { return m_XMin; }
    DO2RUR_METHOD(get_x)
    void set_x(float value) { m_XMin = value; }
    DO2RUR_METHOD(set_x)
    float get_y() const { return m_YMin; }
    DO2RUR_METHOD(get_y)
    void set_y(float value) { m_YMin = value; }
    DO2RUR_METHOD(set_y)
    float get_width() const { return m_Width; }
    DO2RUR_METHOD(get_width)
    void set_width(float value) { m_Width = value; }
    DO2RUR_METHOD(set_width)
    float get_height() const { return m_Height; }
    DO2RUR_METHOD(get_height)
    void set_height(float value) { m_Height = value; }
    DO2RUR_METHOD(set_height)
    float get_xMin() const { return m_XMin; }
    DO2RUR_METHOD(get_xMin)
    float get_yMin() const { return m_YMin; }
    DO2RUR_METHOD(get_yMin)
    float get_xMax() const { return m_Width + m_XMin; }
    DO2RUR_METHOD(get_xMax)
    float get_yMax() const { return m_Height + m_YMin; }
    DO2RUR_METHOD(get_yMax)
    // Keeps the maximum edge.
    void set_xMin(float value)
    {
        const float xMax = get_xMax();
        m_Width = xMax - value;
        m_XMin = value;
    }
    DO2RUR_METHOD(set_xMin)
    void set_yMin(float value)
    {
        const float yMax = get_yMax();
        m_Height = yMax - value;
        m_YMin = value;
    }
    DO2RUR_METHOD(set_yMin)
    void set_xMax(float value) { m_Width = value - m_XMin; }
    DO2RUR_METHOD(set_xMax)
    void set_yMax(float value) { m_Height = value - m_YMin; }
    DO2RUR_METHOD(set_yMax)
    Vector2 get_position() const { return Vector2 {m_XMin, m_YMin}; }
    DO2RUR_METHOD(get_position)
    Vector2 get_size() const { return Vector2 {m_Width, m_Height}; }
    DO2RUR_METHOD(get_size)
    Vector2 get_min() const { return Vector2 {get_xMin(), get_yMin()}; }
    DO2RUR_METHOD(get_min)
    Vector2 get_max() const { return Vector2 {get_xMax(), get_yMax()}; }
    DO2RUR_METHOD(get_max)
    Vector2 get_center() const { return Vector2 {m_XMin + m_Width * 0.5f, m_YMin + m_Height * 0.5f}; }
    DO2RUR_METHOD(get_center)
    // The maximum edges are open; z is ignored.
    bool Contains(Vector2 point) const { return point.x >= get_xMin() && point.x < get_xMax() && point.y >= get_yMin() && point.y < get_yMax(); }
    DO2RUR_METHOD_AS(Contains, bool (Rect::*)(Vector2) const)
    bool Contains(Vector3 point) const { return Contains(Vector2 {point.x, point.y}); }
    DO2RUR_METHOD_AS(Contains, bool (Rect::*)(Vector3) const)
    // Touching edges do not overlap.
    bool Overlaps(Rect other) const
    {
        return other.get_xMax() > get_xMin() && other.get_xMin() < get_xMax() && other.get_yMax() > get_yMin() && other.get_yMin() < get_yMax();
    }
    DO2RUR_METHOD_AS(Overlaps, bool (Rect::*)(Rect) const)
    bool Overlaps(Rect other, bool allowInverse) const { return allowInverse ? OrderMinMax(*this).Overlaps(OrderMinMax(other)) : Overlaps(other); }
    DO2RUR_METHOD_AS(Overlaps, bool (Rect::*)(Rect, bool) const)
    // Exact: NaN differs from itself.
    static bool op_Equality(Rect lhs, Rect rhs)
    {
        return lhs.m_XMin == rhs.m_XMin && lhs.m_YMin == rhs.m_YMin && lhs.m_Width == rhs.m_Width && lhs.m_Height == rhs.m_Height;
    }
    DO2RUR_METHOD(op_Equality)
    static bool op_Inequality(Rect lhs, Rect rhs)
    {
        return lhs.m_XMin != rhs.m_XMin || lhs.m_YMin != rhs.m_YMin || lhs.m_Width != rhs.m_Width || lhs.m_Height != rhs.m_Height;
    }
    DO2RUR_METHOD(op_Inequality)
    // Exact per field (NaN equals NaN) against a boxed Rect; false for anything else.
    bool Equals(System::Object* other) const;
    DO2RUR_METHOD(Equals)
    std::int32_t GetHashCode() const;
    DO2RUR_METHOD(GetHashCode)
    System::String* ToString() const;
    DO2RUR_METHOD(ToString)
    DO2RUR_FIELD(Private, float, m_XMin)
    DO2RUR_FIELD(Private, float, m_YMin)
    DO2RUR_FIELD(Private, float, m_Width)
    DO2RUR_FIELD(Private, float, m_Height)
    DO2RUR_END

private:
    // An axis whose maximum lies below its minimum is turned round.
    static Rect OrderMinMax(Rect rect)
    {
        const float xMax = rect.get_xMax();
        if (xMax < rect.m_XMin)
        {
            rect.m_Width = rect.m_XMin - xMax;
            rect.m_XMin = xMax;
        }
        const float yMax = rect.get_yMax();
        if (yMax < rect.m_YMin)
        {
            rect.m_Height = rect.m_YMin - yMax;
            rect.m_YMin = yMax;
        }
        return rect;
    }
};

// The members that need the vectors' arithmetic are defined in MathValueTypes.cpp.
struct Bounds
{
    DO2RUR_STRUCT(Bounds)
    // Extents are half the size.
    void Ctor(Vector3 center, Vector3 size);
    DO2RUR_METHOD(Ctor)
    Vector3 get_center() const { return m_Center; }
    DO2RUR_METHOD(get_center)
    void set_center(Vector3 value) { m_Center = value; }
    DO2RUR_METHOD(set_center)
    Vector3 get_extents() const { return m_Extents; }
    DO2RUR_METHOD(get_extents)
    void set_extents(Vector3 value) { m_Extents = value; }
    DO2RUR_METHOD(set_extents)
    Vector3 get_size() const;
    DO2RUR_METHOD(get_size)
    void set_size(Vector3 value);
    DO2RUR_METHOD(set_size)
    Vector3 get_min() const;
    DO2RUR_METHOD(get_min)
    Vector3 get_max() const;
    DO2RUR_METHOD(get_max)
    void SetMinMax(Vector3 min, Vector3 max);
    DO2RUR_METHOD(SetMinMax)
    void Encapsulate(Vector3 point);
    DO2RUR_METHOD(Encapsulate)
    // Approximate, through the vectors' equality.
    static bool op_Equality(Bounds lhs, Bounds rhs);
    DO2RUR_METHOD(op_Equality)
    static bool op_Inequality(Bounds lhs, Bounds rhs);
    DO2RUR_METHOD(op_Inequality)
    // Exact per field (NaN equals NaN) against a boxed Bounds; false for anything else.
    bool Equals(System::Object* other) const;
    DO2RUR_METHOD(Equals)
    std::int32_t GetHashCode() const;
    DO2RUR_METHOD(GetHashCode)
    System::String* ToString() const;
    DO2RUR_METHOD(ToString)
    DO2RUR_FIELD(Private, Vector3, m_Center)
    DO2RUR_FIELD(Private, Vector3, m_Extents)
    DO2RUR_END
};

struct Vector2Int
{
    DO2RUR_STRUCT(Vector2Int)
    DO2RUR_FIELD(Private, std::int32_t, m_X)
    DO2RUR_FIELD(Private, std::int32_t, m_Y)
    DO2RUR_END
};

struct Vector3Int
{
    DO2RUR_STRUCT(Vector3Int)
    DO2RUR_FIELD(Private, std::int32_t, m_X)
    DO2RUR_FIELD(Private, std::int32_t, m_Y)
    DO2RUR_FIELD(Private, std::int32_t, m_Z)
    DO2RUR_END
};

struct RectInt
{
    DO2RUR_STRUCT(RectInt)
    DO2RUR_FIELD(Private, std::int32_t, m_XMin)
    DO2RUR_FIELD(Private, std::int32_t, m_YMin)
    DO2RUR_FIELD(Private, std::int32_t, m_Width)
    DO2RUR_FIELD(Private, std::int32_t, m_Height)
    DO2RUR_END
};

struct BoundsInt
{
    DO2RUR_STRUCT(BoundsInt)
    DO2RUR_FIELD(Private, Vector3Int, m_Position)
    DO2RUR_FIELD(Private, Vector3Int, m_Size)
    DO2RUR_END
};

// A script property name: its 32-bit identifier (0 is the empty name), the CRC-32 of the name.
struct PropertyName
{
    DO2RUR_STRUCT(PropertyName)
    void Ctor(System::String* name);
    DO2RUR_METHOD_AS(Ctor, void (PropertyName::*)(System::String*))
    void Ctor(PropertyName other) { id = other.id; }
    DO2RUR_METHOD_AS(Ctor, void (PropertyName::*)(PropertyName))
    void Ctor(std::int32_t value) { id = value; }
    DO2RUR_METHOD_AS(Ctor, void (PropertyName::*)(std::int32_t))
    static bool op_Equality(PropertyName lhs, PropertyName rhs) { return lhs.id == rhs.id; }
    DO2RUR_METHOD(op_Equality)
    static bool op_Inequality(PropertyName lhs, PropertyName rhs) { return lhs.id != rhs.id; }
    DO2RUR_METHOD(op_Inequality)
    std::int32_t GetHashCode() const { return id; }
    DO2RUR_METHOD(GetHashCode)
    // True only for a boxed PropertyName of an equal id.
    bool Equals(System::Object* other) const;
    DO2RUR_METHOD(Equals)
    static PropertyName op_Implicit(System::String* name);
    DO2RUR_METHOD_AS(op_Implicit, PropertyName (*)(System::String*))
    static PropertyName op_Implicit(std::int32_t value)
    {
        PropertyName name {};
        name.id = value;
        return name;
    }
    DO2RUR_METHOD_AS(op_Implicit, PropertyName (*)(std::int32_t))
    System::String* ToString() const;
    DO2RUR_METHOD(ToString)
    DO2RUR_FIELD(Public, std::int32_t, id)
    DO2RUR_END
};

// One bit per layer.
struct LayerMask
{
    DO2RUR_STRUCT(LayerMask)
    static std::int32_t op_Implicit(LayerMask layers) { return layers.mask; }
    DO2RUR_METHOD_AS(op_Implicit, std::int32_t (*)(LayerMask))
    static LayerMask op_Implicit(std::int32_t intVal)
    {
        LayerMask layers {};
        layers.mask = intVal;
        return layers;
    }
    DO2RUR_METHOD_AS(op_Implicit, LayerMask (*)(std::int32_t))
    std::int32_t get_value() const { return mask; }
    DO2RUR_METHOD(get_value)
    // 0 to 31, or -1 when no layer has the name.
    static std::int32_t NameToLayer(System::String* layerName);
    DO2RUR_METHOD(NameToLayer)
    DO2RUR_FIELD(Private, std::int32_t, mask)
    DO2RUR_END
};

struct Ray
{
    DO2RUR_STRUCT(Ray)
    // The direction is stored normalised (zero for a length of at most 1e-5). The members
    // below that use the vectors' arithmetic are defined in MathValueTypes.cpp.
    void Ctor(Vector3 origin, Vector3 direction);
    DO2RUR_METHOD(Ctor)
    Vector3 get_origin() const { return m_Origin; }
    DO2RUR_METHOD(get_origin)
    Vector3 get_direction() const { return m_Direction; }
    DO2RUR_METHOD(get_direction)
    Vector3 GetPoint(float distance) const;
    DO2RUR_METHOD(GetPoint)
    System::String* ToString() const;
    DO2RUR_METHOD(ToString)
    DO2RUR_FIELD(Private, Vector3, m_Origin)
    DO2RUR_FIELD(Private, Vector3, m_Direction)
    DO2RUR_END
};

// Sixteen floats column by column, as the engine's matrices.
struct Matrix4x4
{
    DO2RUR_STRUCT(Matrix4x4)
    bool Equals(System::Object* other) const;
    DO2RUR_METHOD(Equals)
    std::int32_t GetHashCode() const;
    DO2RUR_METHOD(GetHashCode)
    System::String* ToString() const;
    DO2RUR_METHOD(ToString)
    DO2RUR_FIELD(Public, float, m00)
    DO2RUR_FIELD(Public, float, m10)
    DO2RUR_FIELD(Public, float, m20)
    DO2RUR_FIELD(Public, float, m30)
    DO2RUR_FIELD(Public, float, m01)
    DO2RUR_FIELD(Public, float, m11)
    DO2RUR_FIELD(Public, float, m21)
    DO2RUR_FIELD(Public, float, m31)
    DO2RUR_FIELD(Public, float, m02)
    DO2RUR_FIELD(Public, float, m12)
    DO2RUR_FIELD(Public, float, m22)
    DO2RUR_FIELD(Public, float, m32)
    DO2RUR_FIELD(Public, float, m03)
    DO2RUR_FIELD(Public, float, m13)
    DO2RUR_FIELD(Public, float, m23)
    DO2RUR_FIELD(Public, float, m33)
    DO2RUR_END
};

struct BoneWeight
{
    DO2RUR_STRUCT(BoneWeight)
    bool Equals(System::Object* other) const;
    DO2RUR_METHOD(Equals)
    std::int32_t GetHashCode() const;
    DO2RUR_METHOD(GetHashCode)
    // The accessors the program uses.
    void set_weight0(float value) { weight0 = value; }
    DO2RUR_METHOD(set_weight0)
    float get_weight1() const { return weight1; }
    DO2RUR_METHOD(get_weight1)
    float get_weight2() const { return weight2; }
    DO2RUR_METHOD(get_weight2)
    float get_weight3() const { return weight3; }
    DO2RUR_METHOD(get_weight3)
    std::int32_t get_boneIndex0() const { return boneIndex0; }
    DO2RUR_METHOD(get_boneIndex0)
    void set_boneIndex0(std::int32_t value) { boneIndex0 = value; }
    DO2RUR_METHOD(set_boneIndex0)
    std::int32_t get_boneIndex1() const { return boneIndex1; }
    DO2RUR_METHOD(get_boneIndex1)
    std::int32_t get_boneIndex2() const { return boneIndex2; }
    DO2RUR_METHOD(get_boneIndex2)
    std::int32_t get_boneIndex3() const { return boneIndex3; }
    DO2RUR_METHOD(get_boneIndex3)
    DO2RUR_FIELD(Private, float, weight0)
    DO2RUR_FIELD(Private, float, weight1)
    DO2RUR_FIELD(Private, float, weight2)
    DO2RUR_FIELD(Private, float, weight3)
    DO2RUR_FIELD(Private, std::int32_t, boneIndex0)
    DO2RUR_FIELD(Private, std::int32_t, boneIndex1)
    DO2RUR_FIELD(Private, std::int32_t, boneIndex2)
    DO2RUR_FIELD(Private, std::int32_t, boneIndex3)
    DO2RUR_END
};

struct IntSpan
{
    DO2RUR_STRUCT(IntSpan)
    std::int32_t get_end() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(start) + static_cast<std::uint32_t>(length)); }
    DO2RUR_METHOD(get_end)
    DO2RUR_FIELD(Public, std::int32_t, start)
    DO2RUR_FIELD(Public, std::int32_t, length)
    DO2RUR_END
};

// Single precision in the written order: each sum and product rounds on its own (the script
// code builds without contraction); the elementary functions go through double and narrow.
inline Vector3 operator+(Vector3 a, Vector3 b)
{
    return Vector3 {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3 operator-(Vector3 a, Vector3 b)
{
    return Vector3 {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3 operator*(Vector3 a, float d)
{
    return Vector3 {a.x * d, a.y * d, a.z * d};
}
inline Vector3 operator*(float d, Vector3 a)
{
    return Vector3 {a.x * d, a.y * d, a.z * d};
}
inline bool operator==(Vector3 a, Vector3 b)
{
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z < 9.99999944e-11f;
}
inline float Magnitude(Vector3 v)
{
    return static_cast<float>(std::sqrt(static_cast<double>(v.x * v.x + v.y * v.y + v.z * v.z)));
}
}
