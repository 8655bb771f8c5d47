#pragma once

#include "Scripts/Binding/MlnSdkProxy.h"

#include <cstdint>
#include <string>

// The SDK's tagged value as scripts hold it: it fills the variant dictionaries of the matchmaker's
// attributes and of the session's profile fields.
namespace MlnBinding
{
// A typed value: nothing, a text, a truth value, an integer or a double.
class Variant : public MlnSdkProxy<Variant, &MlnSdkPInvoke::Mln_delete_Variant, &MlnSdkPInvoke::Mln_new_Variant_6>
{
public:
    static constexpr const char* kProxyName = "Variant";
    enum VariantType : std::int32_t
    {
        None = 0,
        String = 1,
        Bool = 2,
        Int = 3,
        Double = 4,
    };
    Variant();
    Variant(const std::string& text);
    // A null text is the native side's "null string" argument error, not an empty text.
    Variant(const char* text);
    Variant(bool value);
    Variant(int value);
    Variant(std::int64_t value);
    Variant(double value);
    Variant(void* nativePtr, bool ownsNative);

    VariantType GetVariantType() const;
    // A read of another type than the value holds raises an argument error.
    std::string StringValue() const;
    std::int64_t IntValue() const;
    double DoubleValue() const;
    bool BoolValue() const;
};
}
