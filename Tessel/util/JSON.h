#pragma once

#include "Tessel/lang/FlatMap.h"
#include "Tessel/lang/StringView.h"
#include "Tessel/lang/Throwable.h"
#include "Tessel/lang/Variant.h"

#include <concepts>
#include <map>
#include <string>
#include <vector>

namespace io
{
class InputStream;
}

namespace lang
{
template<class T>
class optional;
}

namespace util
{

namespace detail
{

struct null_t
{
    friend bool operator==(null_t, null_t) { return true; }
};

// A JSON number keeps an integer form and a floating form, both always set.
struct json_number
{
    long long integral = 0;
    double floating = 0;

    json_number() = default;
    template<std::integral T>
    requires(!std::same_as<T, bool>)
        json_number(T value)
        : integral(static_cast<long long>(value)), floating(static_cast<double>(value)) {}
    template<std::floating_point T>
    json_number(T value)
        : integral(truncate(static_cast<double>(value))), floating(static_cast<double>(value)) {}

    // Toward zero; NaN gives 0 and values beyond the 64-bit range saturate.
    static long long truncate(double value);

    friend bool operator==(const json_number& a, const json_number& b)
    {
        return a.integral == b.integral && (a.floating == b.floating || (a.floating != a.floating && b.floating != b.floating));
    }
};

class JsonVisitor
{
public:
    virtual ~JsonVisitor() = default;
    virtual void visit(const std::string& name) = 0; // null
    virtual void visit(const std::string& name, bool value) = 0;
    virtual void visit(const std::string& name, double floating, long long integral) = 0;
    virtual void visit(const std::string& name, const std::string& value) = 0;
    virtual void startObject(const std::string& name) = 0;
    virtual void endObject() = 0;
    virtual void startArray(const std::string& name) = 0;
    virtual void endArray() = 0;
};

} // namespace detail

// The framework's JSON document: null, boolean, number, string, array or object. Objects keep
// their members sorted by key (byte order), whatever order they were added in.
class JSON
{
public:
    enum Type : int
    {
        TYPE_NULL = 0,
        TYPE_BOOL = 1,
        TYPE_NUMBER = 2,
        TYPE_STRING = 3,
        TYPE_ARRAY = 4,
        TYPE_OBJECT = 5,
    };

    using array_t = std::vector<JSON>;
    using object_t = lang::flat_map<std::string, JSON, lang::detail::less<void>>;

    class JSONException : public lang::Exception
    {
    public:
        explicit JSONException(const lang::Format& format)
            : lang::Exception(format) {}
    };
    class KeyNotFound : public JSONException
    {
    public:
        explicit KeyNotFound(const lang::Format& format)
            : JSONException(format) {}
    };
    class BadType : public JSONException
    {
    public:
        explicit BadType(const lang::Format& format)
            : JSONException(format) {}
    };
    class ParseError : public JSONException
    {
    public:
        // `format` takes the reason as {0}, the line as {1} and the excerpt as {2}.
        ParseError(const std::string& format, lang::basic_string_view<char> reason, unsigned long line,
            lang::basic_string_view<char> excerpt);
        unsigned long line() const { return m_line; }
        const std::string& reason() const { return m_reason; }
        const std::string& excerpt() const { return m_excerpt; }

    private:
        unsigned long m_line;
        std::string m_reason;
        std::string m_excerpt;
    };

    // The constructors that build the value are compiled once, here and in JSON.cpp, rather
    // than in every unit that makes a value.
    JSON() = default;
    JSON(detail::null_t) {}
    JSON(Type type);
    JSON(const detail::json_number& number);
    template<class T>
    requires(std::integral<T> || std::floating_point<T>) && (!std::same_as<T, bool>)
                                                                JSON(T number)
        : JSON(detail::json_number(number)) {}
    template<class T>
    requires std::same_as<T, bool>
    JSON(T value)
        : JSON(BoolTag {}, value) {}
    JSON(const std::string& text);
    JSON(std::string&& text);
    // A null pointer gives the null value.
    JSON(const char* text);
    JSON(const array_t& array);
    JSON(array_t&& array);
    JSON(const object_t& object);
    JSON(object_t&& object);
    // Copying, comparing, visiting and destroying use explicit stacks rather than recursion,
    // so values nested as deeply as the parser accepts are safe.
    JSON(const JSON& other);
    JSON(JSON&& other)
    noexcept;
    ~JSON();

    JSON& operator=(JSON other) noexcept
    {
        swap(other);
        return *this;
    }
    void swap(JSON& other) noexcept;

    Type getType() const { return static_cast<Type>(m_value.index()); }
    // Throws BadType "Expected type: {0}, got: {1}" unless the value has `expected` type.
    void checkType(Type expected) const;
    static const char* typeName(int type);

    // Object members. has() and tryGetJSON() never throw.
    bool has(lang::basic_string_view<char> key) const;
    lang::optional<const JSON&> tryGetJSON(lang::basic_string_view<char> key) const;
    // Reading lookups: BadType on a non-object, KeyNotFound "Key "{0}" not found" when absent.
    const JSON& get(lang::basic_string_view<char> key) const { return getImpl(key); }
    JSON& get(lang::basic_string_view<char> key) { return const_cast<JSON&>(getImpl(key)); }
    const JSON& operator[](lang::basic_string_view<char> key) const { return getImpl(key); }
    const JSON& operator[](const char* key) const { return getImpl(key); }
    const JSON& operator[](const std::string& key) const { return getImpl(key); }
    // Writing lookups: null becomes an empty object (or array) first; a missing member is
    // inserted as null, a short array grows with nulls.
    JSON& operator[](lang::basic_string_view<char> key) { return getImpl(key); }
    JSON& operator[](const char* key) { return getImpl(lang::basic_string_view<char>(key)); }
    JSON& operator[](const std::string& key) { return getImpl(lang::basic_string_view<char>(key)); }
    template<std::integral I>
    requires(!std::same_as<I, bool>)
        JSON&
        operator[](I index)
    {
        return element(static_cast<unsigned long>(index));
    }
    // Erases a member; false when there was none.
    bool remove(lang::basic_string_view<char> key);

    // The payload, after checkType of its kind.
    bool asBool() const;
    const detail::json_number& asNumber() const;
    const std::string& asString() const;
    std::string& asString();
    const array_t& asArray() const;
    array_t& asArray();
    const object_t& asObject() const;
    object_t& asObject();

    // Typed member reads: get() then checkType; no read converts between types.
    const std::string& getString(const char* key) const { return get(key).asString(); }
    bool getBool(const char* key) const { return get(key).asBool(); }
    template<std::integral T = long long>
    T getInteger(const char* key) const
    {
        return static_cast<T>(get(key).asNumber().integral);
    }
    double getDouble(const char* key) const { return get(key).asNumber().floating; }
    const array_t& getArray(const char* key) const { return get(key).asArray(); }
    const object_t& getObject(const char* key) const { return get(key).asObject(); }

    // Walks the value depth-first; members in key order, array elements with empty names.
    void visit(const std::string& name, detail::JsonVisitor& visitor) const;
    // Compact text (as sent to servers) or, with `pretty`, lines indented with tabs.
    std::string toString(bool pretty = false) const;

    friend bool operator==(const JSON& a, const JSON& b);

private:
    struct BoolTag
    {};
    JSON(BoolTag, bool value);

    const JSON& getImpl(lang::basic_string_view<char> key) const;
    JSON& getImpl(lang::basic_string_view<char> key);
    JSON& element(unsigned long index);
    bool hasNestedContainers() const;
    // A copy of a scalar, or an empty container of the same kind.
    static JSON shell(const JSON& value);
    void visitScalar(const std::string& name, detail::JsonVisitor& visitor) const;

    lang::variant<detail::null_t, bool, detail::json_number, std::string, array_t, object_t> m_value;
};

// Parses JSON text; throws JSON::ParseError.
JSON toJSON(const std::string& text);
// Parses a whole stream; stream errors pass through.
JSON toJSON(io::InputStream& stream);
// An object with one string member per entry.
JSON toJSON(const std::map<std::string, std::string>& map);

} // namespace util
