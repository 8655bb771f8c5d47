/*
 * Gives the vector and quaternion types a named, field-by-field form for serialization without
 * adding code to the types themselves. Each TransferX function wraps the caller's value in a
 * short-lived proxy and hands that to the transfer, which calls back into the proxy's Transfer for
 * the single floats.
 */
#pragma once

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

// The serialized forms of the engine's vector value types ("x", "y", ... floats), moved through
// any transfer kind by a proxy that refers to the value.
constexpr uint32_t kVectorTypeMetaFlag = 0x200000;

struct Vector2fTransfer
{
    // A reference and not a copy, so a reading transfer fills the caller's value directly. The
    // proxy must not outlive that value.
    Vector2f& value;
    static const char* GetTypeString() { return "Vector2f"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value.x, "x");
        transfer.Transfer(value.y, "y");
    }
};

struct Vector3fTransfer
{
    Vector3f& value;
    static const char* GetTypeString() { return "Vector3f"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value.x, "x");
        transfer.Transfer(value.y, "y");
        transfer.Transfer(value.z, "z");
    }
};

struct QuaternionfTransfer
{
    Quaternionf& value;
    static const char* GetTypeString() { return "Quaternionf"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The names and their order make up the serialized form, so changing either changes the
        // data that is written and expected.
        transfer.Transfer(value.x, "x");
        transfer.Transfer(value.y, "y");
        transfer.Transfer(value.z, "z");
        transfer.Transfer(value.w, "w");
    }
};

template<class TransferFunction>
void TransferVector2f(TransferFunction& transfer, Vector2f& value, const char* name)
{
    Vector2fTransfer proxy {value};
    transfer.Transfer(proxy, name, kVectorTypeMetaFlag);
}

template<class TransferFunction>
void TransferVector3f(TransferFunction& transfer, Vector3f& value, const char* name)
{
    Vector3fTransfer proxy {value};
    transfer.Transfer(proxy, name, kVectorTypeMetaFlag);
}

template<class TransferFunction>
void TransferQuaternionf(TransferFunction& transfer, Quaternionf& value, const char* name)
{
    QuaternionfTransfer proxy {value};
    transfer.Transfer(proxy, name, kVectorTypeMetaFlag);
}
