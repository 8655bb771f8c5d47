#include "Tessel/util/JSON.h"

#include "Tessel/io/InputStream.h"
#include "Tessel/util/JSONWriter.h"

#include <cmath>
#include <limits>

namespace util {
namespace detail {

long long json_number::truncate(double value) {
    if (std::isnan(value))
        return 0;
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<long long>::min();
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<long long>::max();
    return static_cast<long long>(value);
}

} // namespace detail

JSON::ParseError::ParseError(const std::string& format, lang::basic_string_view<char> reason, unsigned long line,
                             lang::basic_string_view<char> excerpt)
    // The line goes in as decimal text: a number argument would print large lines as 1e+06.
    : JSONException(lang::Format(format, reason, std::to_string(line), excerpt)), m_line(line), m_reason(reason),
      m_excerpt(excerpt) {}

JSON::JSON(Type type) {
    switch (type) {
    case TYPE_BOOL:
        m_value = false;
        break;
    case TYPE_NUMBER:
        m_value = detail::json_number();
        break;
    case TYPE_STRING:
        m_value = std::string();
        break;
    case TYPE_ARRAY:
        m_value = array_t();
        break;
    case TYPE_OBJECT:
        m_value = object_t();
        break;
    default:
        break;
    }
}

void JSON::swap(JSON& other) noexcept {
    JSON temporary(std::move(*this));
    m_value = std::move(other.m_value);
    other.m_value = std::move(temporary.m_value);
}

const char* JSON::typeName(int type) {
    static const char* const names[] = {"Null", "Bool", "Number", "String", "Array", "Object"};
    return type >= 0 && type <= TYPE_OBJECT ? names[type] : "(invalid)";
}

void JSON::checkType(Type expected) const {
    if (getType() != expected)
        throw BadType(lang::Format("Expected type: {0}, got: {1}", typeName(expected), typeName(getType())));
}

bool JSON::has(lang::basic_string_view<char> key) const {
    const auto* object = std::get_if<object_t>(&m_value);
    return object && object->find(key) != object->end();
}

lang::optional<const JSON&> JSON::tryGetJSON(lang::basic_string_view<char> key) const {
    const auto* object = std::get_if<object_t>(&m_value);
    if (!object)
        return {};
    auto found = object->find(key);
    if (found == object->end())
        return {};
    return found->second;
}

const JSON& JSON::getImpl(lang::basic_string_view<char> key) const {
    checkType(TYPE_OBJECT);
    const auto& object = std::get<object_t>(m_value);
    auto found = object.find(key);
    if (found == object.end())
        throw KeyNotFound(lang::Format("Key \"{0}\" not found", key));
    return found->second;
}

JSON& JSON::getImpl(lang::basic_string_view<char> key) {
    if (getType() == TYPE_NULL)
        m_value = object_t();
    checkType(TYPE_OBJECT);
    return std::get<object_t>(m_value)[key];
}

JSON& JSON::element(unsigned long index) {
    if (getType() == TYPE_NULL)
        m_value = array_t();
    checkType(TYPE_ARRAY);
    auto& array = std::get<array_t>(m_value);
    if (index >= array.size())
        array.resize(index + 1);
    return array[index];
}

bool JSON::remove(lang::basic_string_view<char> key) {
    checkType(TYPE_OBJECT);
    auto& object = std::get<object_t>(m_value);
    auto found = object.find(key);
    if (found == object.end())
        return false;
    object.erase(found);
    return true;
}

bool JSON::asBool() const {
    checkType(TYPE_BOOL);
    return std::get<bool>(m_value);
}

const detail::json_number& JSON::asNumber() const {
    checkType(TYPE_NUMBER);
    return std::get<detail::json_number>(m_value);
}

const std::string& JSON::asString() const {
    checkType(TYPE_STRING);
    return std::get<std::string>(m_value);
}

std::string& JSON::asString() {
    checkType(TYPE_STRING);
    return std::get<std::string>(m_value);
}

const JSON::array_t& JSON::asArray() const {
    checkType(TYPE_ARRAY);
    return std::get<array_t>(m_value);
}

JSON::array_t& JSON::asArray() {
    checkType(TYPE_ARRAY);
    return std::get<array_t>(m_value);
}

const JSON::object_t& JSON::asObject() const {
    checkType(TYPE_OBJECT);
    return std::get<object_t>(m_value);
}

JSON::object_t& JSON::asObject() {
    checkType(TYPE_OBJECT);
    return std::get<object_t>(m_value);
}

void JSON::visit(const std::string& name, detail::JsonVisitor& visitor) const {
    switch (getType()) {
    case TYPE_NULL:
        visitor.visit(name);
        break;
    case TYPE_BOOL:
        visitor.visit(name, std::get<bool>(m_value));
        break;
    case TYPE_NUMBER: {
        const auto& number = std::get<detail::json_number>(m_value);
        visitor.visit(name, number.floating, number.integral);
        break;
    }
    case TYPE_STRING:
        visitor.visit(name, std::get<std::string>(m_value));
        break;
    case TYPE_ARRAY: {
        static const std::string unnamed;
        visitor.startArray(name);
        for (const JSON& element : std::get<array_t>(m_value))
            element.visit(unnamed, visitor);
        visitor.endArray();
        break;
    }
    case TYPE_OBJECT:
        visitor.startObject(name);
        for (const auto& [key, value] : std::get<object_t>(m_value))
            value.visit(key, visitor);
        visitor.endObject();
        break;
    }
}

std::string JSON::toString(bool pretty) const {
    JSONWriter writer(pretty);
    visit(std::string(), writer);
    return std::move(writer).getText();
}

JSON toJSON(io::InputStream& stream) {
    return toJSON(io::toString(stream));
}

JSON toJSON(const std::map<std::string, std::string>& map) {
    JSON::object_t object;
    object.reserve(map.size());
    for (const auto& [key, value] : map)
        object.insert({key, JSON(value)});
    return JSON(std::move(object));
}

} // namespace util
