#pragma once

#include <string>

namespace mln
{

// A loosely typed value of the SDK's public interface: a string, a boolean, a 64-bit integer
// or a double. Reading it as another kind throws mln::Exception "Invalid type for Variant".
class Variant
{
public:
    enum VariantType : int
    {
        TYPE_NONE = 0,
        TYPE_STRING = 1,
        TYPE_BOOL = 2,
        TYPE_INT = 3,
        TYPE_DOUBLE = 4,
    };

    Variant() = default;
    Variant(const std::string& value)
        : m_type(TYPE_STRING), m_string(value) {}
    // Without it a C string would silently become a boolean.
    Variant(const char* value)
        : m_type(TYPE_STRING), m_string(value ? value : "") {}
    Variant(bool value)
        : m_type(TYPE_BOOL) { m_slot.boolean = value; }
    Variant(int value)
        : m_type(TYPE_INT) { m_slot.integer = value; }
    Variant(long long value)
        : m_type(TYPE_INT) { m_slot.integer = value; }
    Variant(double value)
        : m_type(TYPE_DOUBLE) { m_slot.floating = value; }

    VariantType getVariantType() const { return m_type; }
    void validateType(VariantType expected) const;

    const std::string& stringValue() const;
    bool boolValue() const;
    long long intValue() const;
    double doubleValue() const;

private:
    VariantType m_type = TYPE_NONE;
    std::string m_string;
    union
    {
        bool boolean;
        long long integer;
        double floating;
    } m_slot {};
};

} // namespace mln
