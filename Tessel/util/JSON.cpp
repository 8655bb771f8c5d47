#include "Tessel/util/JSON.h"

#include "Tessel/io/InputStream.h"
#include "Tessel/lang/Optional.h"
#include "Tessel/util/JSONWriter.h"

#include <cmath>
#include <limits>

namespace util
{
namespace detail
{

long long json_number::truncate(double value)
{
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
    : JSONException(lang::Format(format, reason, std::to_string(line), excerpt)), m_line(line), m_reason(reason), m_excerpt(excerpt)
{}

JSON::JSON(Type type)
{
    switch (type)
    {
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

JSON::JSON(const detail::json_number& number)
    : m_value(number) {}

JSON::JSON(BoolTag, bool value)
    : m_value(value) {}

JSON::JSON(const std::string& text)
    : m_value(text) {}

JSON::JSON(std::string&& text)
    : m_value(std::move(text)) {}

JSON::JSON(const char* text)
{
    if (text)
        m_value = std::string(text);
}

JSON::JSON(const array_t& array)
    : m_value(array) {}

JSON::JSON(array_t&& array)
    : m_value(std::move(array)) {}

JSON::JSON(const object_t& object)
    : m_value(object) {}

JSON::JSON(object_t&& object)
    : m_value(std::move(object)) {}

JSON::JSON(JSON&& other) noexcept = default;

void JSON::swap(JSON& other) noexcept
{
    JSON temporary(std::move(*this));
    m_value = std::move(other.m_value);
    other.m_value = std::move(temporary.m_value);
}

const char* JSON::typeName(int type)
{
    static const char* const names[] = {"Null", "Bool", "Number", "String", "Array", "Object"};
    return type >= 0 && type <= TYPE_OBJECT ? names[type] : "(invalid)";
}

void JSON::checkType(Type expected) const
{
    if (getType() != expected)
        throw BadType(lang::Format("Expected type: {0}, got: {1}", typeName(expected), typeName(getType())));
}

bool JSON::has(lang::basic_string_view<char> key) const
{
    const auto* object = std::get_if<object_t>(&m_value);
    return object && object->find(key) != object->end();
}

lang::optional<const JSON&> JSON::tryGetJSON(lang::basic_string_view<char> key) const
{
    const auto* object = std::get_if<object_t>(&m_value);
    if (!object)
        return {};
    auto found = object->find(key);
    if (found == object->end())
        return {};
    return found->second;
}

const JSON& JSON::getImpl(lang::basic_string_view<char> key) const
{
    checkType(TYPE_OBJECT);
    const auto& object = std::get<object_t>(m_value);
    auto found = object.find(key);
    if (found == object.end())
        throw KeyNotFound(lang::Format("Key \"{0}\" not found", key));
    return found->second;
}

JSON& JSON::getImpl(lang::basic_string_view<char> key)
{
    if (getType() == TYPE_NULL)
        m_value = object_t();
    checkType(TYPE_OBJECT);
    return std::get<object_t>(m_value)[key];
}

JSON& JSON::element(unsigned long index)
{
    if (getType() == TYPE_NULL)
        m_value = array_t();
    checkType(TYPE_ARRAY);
    auto& array = std::get<array_t>(m_value);
    if (index >= array.size())
        array.resize(index + 1);
    return array[index];
}

bool JSON::remove(lang::basic_string_view<char> key)
{
    checkType(TYPE_OBJECT);
    auto& object = std::get<object_t>(m_value);
    auto found = object.find(key);
    if (found == object.end())
        return false;
    object.erase(found);
    return true;
}

bool JSON::asBool() const
{
    checkType(TYPE_BOOL);
    return std::get<bool>(m_value);
}

const detail::json_number& JSON::asNumber() const
{
    checkType(TYPE_NUMBER);
    return std::get<detail::json_number>(m_value);
}

const std::string& JSON::asString() const
{
    checkType(TYPE_STRING);
    return std::get<std::string>(m_value);
}

std::string& JSON::asString()
{
    checkType(TYPE_STRING);
    return std::get<std::string>(m_value);
}

const JSON::array_t& JSON::asArray() const
{
    checkType(TYPE_ARRAY);
    return std::get<array_t>(m_value);
}

JSON::array_t& JSON::asArray()
{
    checkType(TYPE_ARRAY);
    return std::get<array_t>(m_value);
}

const JSON::object_t& JSON::asObject() const
{
    checkType(TYPE_OBJECT);
    return std::get<object_t>(m_value);
}

JSON::object_t& JSON::asObject()
{
    checkType(TYPE_OBJECT);
    return std::get<object_t>(m_value);
}

namespace
{

bool isContainer(const JSON& value)
{
    return value.getType() == JSON::TYPE_ARRAY || value.getType() == JSON::TYPE_OBJECT;
}

bool isFilledContainer(const JSON& value)
{
    return (value.getType() == JSON::TYPE_ARRAY && !value.asArray().empty()) ||
           (value.getType() == JSON::TYPE_OBJECT && !value.asObject().empty());
}

template<class F>
void forEachChild(const JSON& value, F&& f)
{
    if (value.getType() == JSON::TYPE_ARRAY)
        for (const JSON& child : value.asArray())
            f(child);
    else if (value.getType() == JSON::TYPE_OBJECT)
        for (const auto& member : value.asObject())
            f(member.second);
}

// Moves every filled container below `value` into `pending`, leaving empty ones behind.
void detachChildren(JSON& value, std::vector<JSON>& pending)
{
    auto take = [&](JSON& child) {
        if (isFilledContainer(child))
            pending.push_back(std::move(child));
    };
    if (value.getType() == JSON::TYPE_ARRAY)
        for (JSON& child : value.asArray())
            take(child);
    else if (value.getType() == JSON::TYPE_OBJECT)
        for (auto& member : value.asObject())
            take(member.second);
}

} // namespace

bool JSON::hasNestedContainers() const
{
    bool nested = false;
    forEachChild(*this, [&](const JSON& child) { nested = nested || isFilledContainer(child); });
    return nested;
}

JSON JSON::shell(const JSON& value)
{
    switch (value.getType())
    {
    case TYPE_ARRAY:
        return JSON(TYPE_ARRAY);
    case TYPE_OBJECT:
        return JSON(TYPE_OBJECT);
    default:
    {
        JSON copy;
        copy.m_value = value.m_value;
        return copy;
    }
    }
}

JSON::JSON(const JSON& other)
    : JSON(shell(other))
{
    if (!isContainer(other))
        return;
    struct Job
    {
        const JSON* from;
        JSON* to;
    };
    std::vector<Job> jobs {{&other, this}};
    while (!jobs.empty())
    {
        Job job = jobs.back();
        jobs.pop_back();
        if (job.from->getType() == TYPE_ARRAY)
        {
            const array_t& from = job.from->asArray();
            array_t& to = job.to->asArray();
            to.reserve(from.size());
            for (const JSON& child : from)
                to.push_back(shell(child));
            for (size_t i = 0; i < from.size(); ++i)
                if (isFilledContainer(from[i]))
                    jobs.push_back({&from[i], &to[i]});
        }
        else
        {
            const object_t& from = job.from->asObject();
            object_t& to = job.to->asObject();
            to.reserve(from.size());
            for (const auto& [key, child] : from)
                to.insert({key, shell(child)});
            auto target = to.begin();
            for (auto source = from.begin(); source != from.end(); ++source, ++target)
                if (isFilledContainer(source->second))
                    jobs.push_back({&source->second, &target->second});
        }
    }
}

JSON::~JSON()
{
    if (!isContainer(*this) || !hasNestedContainers())
        return;
    std::vector<JSON> pending;
    detachChildren(*this, pending);
    while (!pending.empty())
    {
        JSON node = std::move(pending.back());
        pending.pop_back();
        detachChildren(node, pending);
    }
}

bool operator==(const JSON& a, const JSON& b)
{
    std::vector<std::pair<const JSON*, const JSON*>> pairs {{&a, &b}};
    while (!pairs.empty())
    {
        auto [x, y] = pairs.back();
        pairs.pop_back();
        if (x->getType() != y->getType())
            return false;
        if (x->getType() == JSON::TYPE_ARRAY)
        {
            const auto& left = x->asArray();
            const auto& right = y->asArray();
            if (left.size() != right.size())
                return false;
            for (size_t i = 0; i < left.size(); ++i)
                pairs.push_back({&left[i], &right[i]});
        }
        else if (x->getType() == JSON::TYPE_OBJECT)
        {
            const auto& left = x->asObject();
            const auto& right = y->asObject();
            if (left.size() != right.size())
                return false;
            for (auto l = left.begin(), r = right.begin(); l != left.end(); ++l, ++r)
            {
                if (l->first != r->first)
                    return false;
                pairs.push_back({&l->second, &r->second});
            }
        }
        else if (!(x->m_value == y->m_value))
        {
            return false;
        }
    }
    return true;
}

void JSON::visitScalar(const std::string& name, detail::JsonVisitor& visitor) const
{
    switch (getType())
    {
    case TYPE_BOOL:
        visitor.visit(name, std::get<bool>(m_value));
        break;
    case TYPE_NUMBER:
    {
        const auto& number = std::get<detail::json_number>(m_value);
        visitor.visit(name, number.floating, number.integral);
        break;
    }
    case TYPE_STRING:
        visitor.visit(name, std::get<std::string>(m_value));
        break;
    default:
        visitor.visit(name);
        break;
    }
}

void JSON::visit(const std::string& name, detail::JsonVisitor& visitor) const
{
    if (!isContainer(*this))
    {
        visitScalar(name, visitor);
        return;
    }
    static const std::string unnamed;
    struct Frame
    {
        const JSON* node;
        size_t next;
    };
    std::vector<Frame> open;
    auto start = [&](const JSON& node, const std::string& key) {
        if (node.getType() == TYPE_ARRAY)
            visitor.startArray(key);
        else
            visitor.startObject(key);
        open.push_back({&node, 0});
    };
    start(*this, name);
    while (!open.empty())
    {
        Frame& frame = open.back();
        const JSON* child = nullptr;
        const std::string* key = &unnamed;
        if (frame.node->getType() == TYPE_ARRAY)
        {
            const array_t& array = std::get<array_t>(frame.node->m_value);
            if (frame.next == array.size())
            {
                open.pop_back();
                visitor.endArray();
                continue;
            }
            child = &array[frame.next++];
        }
        else
        {
            const object_t& object = std::get<object_t>(frame.node->m_value);
            if (frame.next == object.size())
            {
                open.pop_back();
                visitor.endObject();
                continue;
            }
            const auto& member = *(object.begin() + static_cast<std::ptrdiff_t>(frame.next++));
            key = &member.first;
            child = &member.second;
        }
        if (isContainer(*child))
            start(*child, *key);
        else
            child->visitScalar(*key, visitor);
    }
}

std::string JSON::toString(bool pretty) const
{
    JSONWriter writer(pretty);
    visit(std::string(), writer);
    return std::move(writer).getText();
}

JSON toJSON(io::InputStream& stream)
{
    return toJSON(io::toString(stream));
}

JSON toJSON(const std::map<std::string, std::string>& map)
{
    JSON::object_t object;
    object.reserve(map.size());
    for (const auto& [key, value] : map)
        object.insert({key, JSON(value)});
    return JSON(std::move(object));
}

} // namespace util
