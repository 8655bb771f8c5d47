#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace plat
{
// A property-list value: what the phone's dictionaries, arrays, numbers, strings and data
// objects hold (information dictionaries, user defaults, notification payloads).
class PropertyValue
{
public:
    enum class Type
    {
        kNull,
        kBoolean,
        kInteger,
        kReal,
        kString,
        kData,
        kArray,
        kDictionary,
        kDate,
    };
    // A point in time as seconds since 2001-01-01 00:00:00 UTC, the platform's reference date.
    struct Date
    {
        double secondsSinceReference = 0.0;
        bool operator==(const Date& other) const { return secondsSinceReference == other.secondsSinceReference; }
    };
    using Data = std::vector<uint8_t>;
    using Array = std::vector<PropertyValue>;
    using Dictionary = std::map<std::string, PropertyValue>;

    PropertyValue() = default;
    PropertyValue(bool value)
        : m_Value(value) {}
    PropertyValue(int value)
        : m_Value(static_cast<int64_t>(value)) {}
    PropertyValue(int64_t value)
        : m_Value(value) {}
    PropertyValue(double value)
        : m_Value(value) {}
    PropertyValue(const char* value)
        : m_Value(std::string(value != nullptr ? value : "")) {}
    PropertyValue(std::string value)
        : m_Value(std::move(value)) {}
    PropertyValue(Data value)
        : m_Value(std::move(value)) {}
    PropertyValue(Array value)
        : m_Value(std::move(value)) {}
    PropertyValue(Dictionary value)
        : m_Value(std::move(value)) {}
    PropertyValue(Date value)
        : m_Value(value) {}

    // Numbers of the narrower kinds the platform's number objects keep apart: 32-bit integers,
    // 16-bit integers and 32-bit floats. They read like any integer or real.
    static PropertyValue Int32(int32_t value);
    static PropertyValue Int16(int16_t value);
    static PropertyValue Float(float value);
    // The platform number's one-letter type code: 'c' boolean, 's' 16-bit, 'i' 32-bit and 'q'
    // 64-bit integer, 'f' 32-bit and 'd' 64-bit float; 0 for a value that is no number.
    // Integers and reals made without one of the factories above are 'q' and 'd'.
    char NumberCode() const;

    Type GetType() const { return static_cast<Type>(m_Value.index()); }
    bool IsNull() const { return GetType() == Type::kNull; }

    // Number-like readings, as the platform's number and string objects answer them: booleans
    // and numbers convert; a string is read from its leading decimal number (0 when it has
    // none); anything else gives the fallback.
    bool AsBool(bool fallback = false) const;
    int64_t AsInteger(int64_t fallback = 0) const;
    double AsReal(double fallback = 0.0) const;

    // Null when the value is of another type.
    const std::string* AsString() const { return std::get_if<std::string>(&m_Value); }
    const Data* AsData() const { return std::get_if<Data>(&m_Value); }
    const Array* AsArray() const { return std::get_if<Array>(&m_Value); }
    const Dictionary* AsDictionary() const { return std::get_if<Dictionary>(&m_Value); }
    const Date* AsDate() const { return std::get_if<Date>(&m_Value); }

    // The entry of a dictionary, or null (also when this is no dictionary).
    const PropertyValue* Find(const std::string& key) const;
    // Turns a null value into an empty dictionary first; any other non-dictionary is replaced.
    void Set(const std::string& key, PropertyValue value);
    bool Remove(const std::string& key);
    // Turns a null value into an empty array first; any other non-array is replaced.
    void Append(PropertyValue value);

    // Compares the values; the number codes are not compared.
    bool operator==(const PropertyValue& other) const { return m_Value == other.m_Value; }
    bool operator!=(const PropertyValue& other) const { return !(*this == other); }

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Data, Array, Dictionary, Date> m_Value;
    char m_NumberCode = 0;
};

// JSON form of a value. Dictionary keys come out sorted, so equal values give equal text.
// Data is written as {"$data": "<base64>"}; reals that JSON cannot carry (NaN, infinities)
// are written as null. JSON has no dates: a date is written as its seconds since the reference
// date.
std::string ToJson(const PropertyValue& value, bool pretty = false);

// Strict JSON (RFC 8259) into a value: numbers without fraction or exponent that fit 64 bits
// become integers, other numbers reals; {"$data": "<base64>"} becomes data. On failure the
// error names the problem and its byte offset, e.g. "unterminated string at offset 7".
std::optional<PropertyValue> FromJson(std::string_view text, std::string* error = nullptr);
}
