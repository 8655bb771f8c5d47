/*
 * Builds and reads the SDK's tagged values through its exports. Each typed constructor picks the
 * export for its type, and the proxy base holds the resulting address. A typed read checks for
 * disposal, calls the export, then raises any failure the export left pending.
 */
#include "Scripts/Binding/Variant.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"

namespace MlnBinding
{
// The comma expression runs Ensure before the export, which has to happen inside the initializer
// because the base is built before the constructor body.
Variant::Variant()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Variant_0()), true)
{
}

// Only a C string crosses over, so a text with an embedded zero byte ends there: five characters
// with a zero in third place arrive as two.
Variant::Variant(const std::string& text)
    : Variant(text.c_str())
{
}

// Without this overload a string literal would pick the bool constructor, as pointer to bool is a
// standard conversion and std::string is not.
Variant::Variant(const char* text)
{
    MlnSdkPInvoke::Ensure();
    Adopt(MlnSdkPInvoke::Mln_new_Variant_1(text));
}

Variant::Variant(bool value)
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Variant_2(value ? 1 : 0)), true)
{
}

Variant::Variant(int value)
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Variant_3(value)), true)
{
}

Variant::Variant(std::int64_t value)
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Variant_4(value)), true)
{
}

Variant::Variant(double value)
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Variant_5(value)), true)
{
}

Variant::Variant(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

Variant::VariantType Variant::GetVariantType() const
{
    CheckDisposed();
    return static_cast<VariantType>(MlnSdkPInvoke::Mln_Variant_GetVariantType(nativePtr));
}

std::string Variant::StringValue() const
{
    // Called for its disposal check; the type it returns is not used.
    GetVariantType();
    std::string text = MlnSdkPInvoke::Mln_Variant_StringValue(nativePtr);
    MlnSdkPendingException::ThrowIfPending();
    return text;
}

std::int64_t Variant::IntValue() const
{
    GetVariantType();
    const std::int64_t value = MlnSdkPInvoke::Mln_Variant_IntValue(nativePtr);
    MlnSdkPendingException::ThrowIfPending();
    return value;
}

double Variant::DoubleValue() const
{
    GetVariantType();
    const double value = MlnSdkPInvoke::Mln_Variant_DoubleValue(nativePtr);
    MlnSdkPendingException::ThrowIfPending();
    return value;
}

bool Variant::BoolValue() const
{
    GetVariantType();
    const bool value = MlnSdkPInvoke::Mln_Variant_BoolValue(nativePtr) != 0;
    MlnSdkPendingException::ThrowIfPending();
    return value;
}
}
