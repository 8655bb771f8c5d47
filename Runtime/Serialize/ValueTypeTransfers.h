#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Math/VectorInt.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"

#include <cstring>

// The serialized forms of the engine's value types: their type-tree nodes are also their byte
// layout in binary data, so the same value read by any transfer kind gives the same fields.

#define ZZ_VECTOR_SERIALIZE_TRAITS(Type, Name, ...)                  \
    template<>                                                       \
    struct SerializeTraits<Type>                                     \
    {                                                                \
        static const char* GetTypeString() { return Name; }          \
        static constexpr bool kIsPlainBlock = true;                  \
        template<class TransferFunction>                             \
        static void Transfer(Type& data, TransferFunction& transfer) \
        {                                                            \
            transfer.AddMetaFlag(kVectorValueMetaFlag);              \
            __VA_ARGS__                                              \
        }                                                            \
    };

ZZ_VECTOR_SERIALIZE_TRAITS(Vector2f, "Vector2f",
                           transfer.Transfer(data.x, "x");
                           transfer.Transfer(data.y, "y");)
ZZ_VECTOR_SERIALIZE_TRAITS(Vector3f, "Vector3f",
                           transfer.Transfer(data.x, "x");
                           transfer.Transfer(data.y, "y"); transfer.Transfer(data.z, "z");)
ZZ_VECTOR_SERIALIZE_TRAITS(Vector4f, "Vector4f",
                           transfer.Transfer(data.x, "x");
                           transfer.Transfer(data.y, "y"); transfer.Transfer(data.z, "z"); transfer.Transfer(data.w, "w");)
ZZ_VECTOR_SERIALIZE_TRAITS(Quaternionf, "Quaternionf",
                           transfer.Transfer(data.x, "x");
                           transfer.Transfer(data.y, "y"); transfer.Transfer(data.z, "z"); transfer.Transfer(data.w, "w");)
ZZ_VECTOR_SERIALIZE_TRAITS(ColorRGBAf, "ColorRGBA",
                           transfer.Transfer(data.r, "r");
                           transfer.Transfer(data.g, "g"); transfer.Transfer(data.b, "b"); transfer.Transfer(data.a, "a");)
ZZ_VECTOR_SERIALIZE_TRAITS(int2_storage, "int2_storage",
                           transfer.Transfer(data.x, "x");
                           transfer.Transfer(data.y, "y");)
ZZ_VECTOR_SERIALIZE_TRAITS(int3_storage, "int3_storage",
                           transfer.Transfer(data.x, "x");
                           transfer.Transfer(data.y, "y"); transfer.Transfer(data.z, "z");)

#undef ZZ_VECTOR_SERIALIZE_TRAITS

// Version 2 of "ColorRGBA": one packed word whose bytes are r, g, b, a in memory order. A
// byte-swapping read leaves the four bytes in their stored order.
template<>
struct SerializeTraits<ColorRGBA32>
{
    static const char* GetTypeString() { return "ColorRGBA"; }
    static constexpr bool kIsPlainBlock = true;
    template<class TransferFunction>
    static void Transfer(ColorRGBA32& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        uint32_t rgba = 0;
        memcpy(&rgba, static_cast<const void*>(&data), sizeof(rgba));
        transfer.Transfer(rgba, "rgba", kHideInEditorMetaFlag);
        if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
        {
            if (transfer.ConvertEndianess())
                rgba = __builtin_bswap32(rgba);
        }
        if constexpr (TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kCheckedRead)
            memcpy(static_cast<void*>(&data), &rgba, sizeof(rgba));
    }
};

template<>
struct SerializeTraits<Rectf>
{
    static const char* GetTypeString() { return "Rectf"; }
    static constexpr bool kIsPlainBlock = true;
    template<class TransferFunction>
    static void Transfer(Rectf& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.height, "height");
    }
};

template<>
struct SerializeTraits<AABB>
{
    static const char* GetTypeString() { return "AABB"; }
    static constexpr bool kIsPlainBlock = true;
    template<class TransferFunction>
    static void Transfer(AABB& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_Center, "m_Center");
        transfer.Transfer(data.m_Extent, "m_Extent");
    }
};

// Kept by columns in memory, stored row by row: "eRC" is float C * 4 + R.
template<>
struct SerializeTraits<Matrix4x4f>
{
    static const char* GetTypeString() { return "Matrix4x4f"; }
    // Stored in another element order than in memory.
    static constexpr bool kIsPlainBlock = false;
    template<class TransferFunction>
    static void Transfer(Matrix4x4f& data, TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
            "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(data.m_Data[column * 4 + row], kNames[row * 4 + column]);
    }
};

template<>
struct SerializeTraits<BoundsInt>
{
    static const char* GetTypeString() { return "BoundsInt"; }
    static constexpr bool kIsPlainBlock = true;
    template<class TransferFunction>
    static void Transfer(BoundsInt& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_Position, "m_Position");
        transfer.Transfer(data.m_Size, "m_Size");
    }
};

template<>
struct SerializeTraits<RectInt>
{
    static const char* GetTypeString() { return "RectInt"; }
    static constexpr bool kIsPlainBlock = true;
    template<class TransferFunction>
    static void Transfer(RectInt& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.height, "height");
    }
};

// A layer mask: one word of bits.
struct BitField
{
    uint32_t m_Bits = 0;
};

template<>
struct SerializeTraits<BitField>
{
    static const char* GetTypeString() { return "BitField"; }
    static constexpr bool kIsPlainBlock = true;
    template<class TransferFunction>
    static void Transfer(BitField& data, TransferFunction& transfer)
    {
        if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
            transfer.TransferBitField(data);
        else
        {
            transfer.SetVersion(2);
            transfer.Transfer(data.m_Bits, "m_Bits", kBitFieldValueMetaFlag | kHideInEditorMetaFlag);
        }
    }
};

// A property name keeps only its identifier, described under the type name "string".
struct PropertyNameId
{
    int32_t id = 0;
};

template<>
struct SerializeTraits<PropertyNameId>
{
    static const char* GetTypeString() { return "string"; }
    static constexpr bool kIsPlainBlock = false;
    template<class TransferFunction>
    static void Transfer(PropertyNameId& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.id, "id");
        transfer.Align();
    }
};
