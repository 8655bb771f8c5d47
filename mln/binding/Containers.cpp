#include "mln/binding/Containers.h"

#include "mln/assets/Assets.h"
#include "mln/billing/Billing.h"
#include "mln/consents/Consents.h"
#include "mln/core/Variant.h"
#include "mln/gamelogs/GameLogs.h"
#include "mln/leaderboard/Leaderboard.h"
#include "mln/messaging/Message.h"
#include "mln/messaging/Messaging.h"
#include "mln/payment/Payment.h"
#include "mln/session/NetworkCredentials.h"
#include "mln/session/Player.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using mln::binding::toScriptString;

// Named, not anonymous: the jumbo build joins this file with the wrappers' own helpers.
namespace container_exports
{
const char* const kNullString = "null string";

// A key passed as a NUL-terminated text, handed back as the string callback's copy.
struct TextKey
{
    using Type = std::string;
    using Arg = const char*;
    using Result = char*;
    static bool given(Arg key)
    {
        if (key == nullptr)
            mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentNull, kNullString, nullptr);
        return key != nullptr;
    }
    static Type make(Arg key) { return key; }
    static Result give(const Type& key) { return toScriptString(key); }
};

// A network provider key travels as its signed 32-bit value and needs no check.
struct ProviderKey
{
    using Type = mln::NetworkProvider;
    using Arg = int;
    using Result = int;
    static bool given(Arg) { return true; }
    static Type make(Arg key) { return static_cast<Type>(key); }
    static Result give(Type key) { return static_cast<int>(key); }
};

// A record value passed by the address its script proxy holds; read back by its address in the map.
template<typename Record>
struct RecordValue
{
    using Type = Record;
    using Arg = void*;
    using Result = void*;
    static constexpr bool kNullable = true;
    static const Type& take(Arg value) { return *static_cast<const Type*>(value); }
    static Result give(Type& value) { return &value; }
    static Result failed() { return nullptr; }
};

struct TextValue
{
    using Type = std::string;
    using Arg = const char*;
    using Result = char*;
    static constexpr bool kNullable = true;
    static Type take(Arg value) { return value; }
    static Result give(const Type& value) { return toScriptString(value); }
    static Result failed() { return nullptr; }
};

template<typename Number>
struct NumberValue
{
    using Type = Number;
    using Arg = Number;
    using Result = Number;
    static constexpr bool kNullable = false;
    static Type take(Arg value) { return value; }
    static Result give(Type value) { return value; }
    static Result failed() { return 0; }
};

// The behaviour shared by every map type; each check reports once and returns before any change.
template<typename Key, typename Value>
struct Dict
{
    using Map = std::map<typename Key::Type, typename Value::Type>;
    using Cell = typename Map::iterator;
    using KeyArg = typename Key::Arg;
    using KeyResult = typename Key::Result;
    using ValueArg = typename Value::Arg;
    using Result = typename Value::Result;

    static Map& of(void* map) { return *static_cast<Map*>(map); }

    static bool givenValue(typename Value::Arg value, const char* nullValue)
    {
        if constexpr (Value::kNullable)
        {
            if (value == nullptr)
            {
                mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentNull, nullValue, nullptr);
                return false;
            }
        }
        return true;
    }

    static void* copy(void* other, const char* nullMap)
    {
        if (other == nullptr)
        {
            mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentNull, nullMap, nullptr);
            return nullptr;
        }
        Map* made = new Map();
        for (const auto& entry : of(other))
            made->emplace_hint(made->end(), entry);
        return made;
    }

    static typename Value::Result getitem(void* map, typename Key::Arg key)
    {
        if (!Key::given(key))
            return Value::failed();
        const auto found = of(map).find(Key::make(key));
        if (found == of(map).end())
        {
            mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentOutOfRange, nullptr, "key not found");
            return Value::failed();
        }
        return Value::give(found->second);
    }

    static void setitem(void* map, typename Key::Arg key, typename Value::Arg value, const char* nullValue)
    {
        if (Key::given(key) && givenValue(value, nullValue))
            of(map)[Key::make(key)] = Value::take(value);
    }

    static unsigned int containsKey(void* map, typename Key::Arg key)
    {
        return Key::given(key) && of(map).count(Key::make(key)) != 0 ? 1u : 0u;
    }

    static void add(void* map, typename Key::Arg key, typename Value::Arg value, const char* nullValue)
    {
        if (!Key::given(key) || !givenValue(value, nullValue))
            return;
        typename Key::Type made = Key::make(key);
        if (of(map).count(made) != 0)
            return mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentOutOfRange, nullptr, "key already exists");
        of(map).emplace(std::move(made), Value::take(value));
    }

    static unsigned int remove(void* map, typename Key::Arg key)
    {
        return Key::given(key) && of(map).erase(Key::make(key)) != 0 ? 1u : 0u;
    }

    static typename Key::Result nextKey(void* iterator)
    {
        Cell& cell = *static_cast<Cell*>(iterator);
        typename Key::Result key = Key::give(cell->first);
        ++cell;
        return key;
    }
};

using VariantDict = Dict<TextKey, RecordValue<mln::Variant>>;
using StringDict = Dict<TextKey, TextValue>;
using NetworkProviderDict = Dict<ProviderKey, TextValue>;
using AssetsInfoDict = Dict<TextKey, RecordValue<mln::Assets::Info>>;
using OtherPlayerDict = Dict<TextKey, RecordValue<mln::OtherPlayer>>;
using ItemsDict = Dict<TextKey, NumberValue<unsigned int>>;
using MessagingActorPermissionsDict = Dict<TextKey, NumberValue<int>>;

// An element passed as a NUL-terminated text and handed out as the string callback's copy.
struct TextElement
{
    using Type = std::string;
    using Arg = const char*;
    using Result = char*;
    static bool given(Arg value, const char*)
    {
        if (value == nullptr)
            mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentNull, kNullString, nullptr);
        return value != nullptr;
    }
    static Type take(Arg value) { return value; }
    static Result view(const Type& element) { return toScriptString(element); }
    static Result copy(const Type& element) { return toScriptString(Type(element)); }
    static Result failed() { return nullptr; }
};

struct ByteElement
{
    using Type = unsigned char;
    using Arg = unsigned char;
    using Result = unsigned char;
    static bool given(Arg, const char*) { return true; }
    static Type take(Arg value) { return value; }
    static Result view(Type element) { return element; }
    static Result copy(Type element) { return element; }
    static Result failed() { return 0; }
};

template<typename Record>
struct RecordElement
{
    using Type = Record;
    using Arg = void*;
    using Result = void*;
    static bool given(Arg value, const char* nullValue)
    {
        if (value == nullptr)
            mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentNull, nullValue, nullptr);
        return value != nullptr;
    }
    static const Type& take(Arg value) { return *static_cast<const Type*>(value); }
    static Result view(Type& element) { return &element; }
    static Result copy(const Type& element) { return new Type(element); }
    static Result failed() { return nullptr; }
};

// The behaviour shared by every list type; each check reports once and returns before any change.
template<typename Element>
struct List
{
    using Vector = std::vector<typename Element::Type>;
    using ValueArg = typename Element::Arg;
    using Result = typename Element::Result;

    static Vector& of(void* list) { return *static_cast<Vector*>(list); }

    // The index compared with the size as signed 32-bit numbers.
    static bool inside(void* list, int index)
    {
        if (index >= 0 && index < static_cast<int32_t>(of(list).size()))
            return true;
        mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentOutOfRange, nullptr, "index");
        return false;
    }

    static void* copy(void* other, const char* nullList)
    {
        if (other == nullptr)
        {
            mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentNull, nullList, nullptr);
            return nullptr;
        }
        return new Vector(of(other));
    }

    static void* withCapacity(int capacity)
    {
        if (capacity < 0)
        {
            mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentOutOfRange, nullptr, "capacity");
            return nullptr;
        }
        Vector* made = new Vector();
        made->reserve(static_cast<size_t>(capacity));
        return made;
    }

    static void clear(void* list)
    {
        // Last to first, keeping the storage.
        Vector& elements = of(list);
        while (!elements.empty())
            elements.pop_back();
    }

    static void add(void* list, ValueArg value, const char* nullValue)
    {
        if (Element::given(value, nullValue))
            of(list).push_back(Element::take(value));
    }

    static void reserve(void* list, unsigned int count)
    {
        if (count > of(list).capacity())
            of(list).reserve(count);
    }

    static Result getitemcopy(void* list, int index)
    {
        return inside(list, index) ? Element::copy(of(list)[static_cast<size_t>(index)]) : Element::failed();
    }

    static Result getitem(void* list, int index)
    {
        return inside(list, index) ? Element::view(of(list)[static_cast<size_t>(index)]) : Element::failed();
    }

    static void setitem(void* list, int index, ValueArg value, const char* nullValue)
    {
        if (Element::given(value, nullValue) && inside(list, index))
            of(list)[static_cast<size_t>(index)] = Element::take(value);
    }

    static bool givenList(void* values, const char* nullList)
    {
        if (values == nullptr)
            mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentNull, nullList, nullptr);
        return values != nullptr;
    }

    // A position for insertion: 0 to the size.
    static bool position(void* list, int index)
    {
        if (index >= 0 && index <= static_cast<int32_t>(of(list).size()))
            return true;
        mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentOutOfRange, nullptr, "index");
        return false;
    }

    // A range from index on, its end compared without wrapping.
    static bool range(void* list, int index, int count)
    {
        if (index < 0)
            mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentOutOfRange, nullptr, "index");
        else if (count < 0)
            mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentOutOfRange, nullptr, "count");
        else if (static_cast<int64_t>(index) + count > static_cast<int64_t>(of(list).size()))
            mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::Argument, "invalid range", "");
        else
            return true;
        return false;
    }

    // One growth, to twice the capacity or the new size, whichever is larger.
    static void roomFor(Vector& elements, size_t added)
    {
        const size_t needed = elements.size() + added;
        if (needed > elements.capacity())
            elements.reserve(std::max(needed, 2 * elements.capacity()));
    }

    static void insertRange(void* list, int index, void* values)
    {
        Vector& elements = of(list);
        // A list inserted into itself is read from a copy taken first.
        const Vector copy = values == list ? of(values) : Vector();
        const Vector& source = values == list ? copy : of(values);
        roomFor(elements, source.size());
        elements.insert(elements.begin() + index, source.begin(), source.end());
    }

    static void addRange(void* list, void* values, const char* nullList)
    {
        if (givenList(values, nullList))
            insertRange(list, static_cast<int>(of(list).size()), values);
    }

    static void insertRange(void* list, int index, void* values, const char* nullList)
    {
        if (givenList(values, nullList) && position(list, index))
            insertRange(list, index, values);
    }

    static void* getRange(void* list, int index, int count)
    {
        if (!range(list, index, count))
            return nullptr;
        const auto first = of(list).begin() + index;
        return new Vector(first, first + count);
    }

    static void insert(void* list, int index, ValueArg value, const char* nullValue)
    {
        if (!Element::given(value, nullValue) || !position(list, index))
            return;
        // Copied before the shift, so an element of this very list inserts its old value.
        typename Element::Type made = Element::take(value);
        Vector& elements = of(list);
        roomFor(elements, 1);
        elements.insert(elements.begin() + index, std::move(made));
    }

    static void removeAt(void* list, int index)
    {
        if (inside(list, index))
            of(list).erase(of(list).begin() + index);
    }

    static void removeRange(void* list, int index, int count)
    {
        if (range(list, index, count))
            of(list).erase(of(list).begin() + index, of(list).begin() + index + count);
    }

    static void* repeat(ValueArg value, int count, const char* nullValue)
    {
        if (!Element::given(value, nullValue))
            return nullptr;
        if (count < 0)
        {
            mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentOutOfRange, nullptr, "count");
            return nullptr;
        }
        return new Vector(static_cast<size_t>(count), Element::take(value));
    }

    static void reverse(void* list, int index, int count)
    {
        if (range(list, index, count))
            std::reverse(of(list).begin() + index, of(list).begin() + index + count);
    }

    static void setRange(void* list, int index, void* values, const char* nullList)
    {
        if (!givenList(values, nullList))
            return;
        if (index < 0 || static_cast<int64_t>(index) + static_cast<int64_t>(of(values).size()) > static_cast<int64_t>(of(list).size()))
            return mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentOutOfRange, nullptr, "index");
        // Onto itself the range can only start at 0, which leaves every element as it is.
        if (values == list)
            return;
        const Vector& source = of(values);
        for (size_t i = 0; i < source.size(); ++i)
            of(list)[static_cast<size_t>(index) + i] = source[i];
    }

    // The searches of the text and byte lists; a failed check answers 0.
    static int indexOf(void* list, ValueArg value, bool fromBack)
    {
        const typename Element::Type wanted = Element::take(value);
        const Vector& elements = of(list);
        for (size_t step = 0; step < elements.size(); ++step)
        {
            const size_t i = fromBack ? elements.size() - 1 - step : step;
            if (elements[i] == wanted)
                return static_cast<int>(i);
        }
        return -1;
    }

    static int find(void* list, ValueArg value, bool fromBack)
    {
        return Element::given(value, nullptr) ? indexOf(list, value, fromBack) : 0;
    }

    static unsigned int contains(void* list, ValueArg value)
    {
        return Element::given(value, nullptr) && indexOf(list, value, false) >= 0 ? 1u : 0u;
    }

    static unsigned int remove(void* list, ValueArg value)
    {
        if (!Element::given(value, nullptr))
            return 0;
        const int found = indexOf(list, value, false);
        if (found < 0)
            return 0;
        of(list).erase(of(list).begin() + found);
        return 1;
    }
};

using StringList = List<TextElement>;
using ByteList = List<ByteElement>;
using ConsentItems = List<RecordElement<mln::Consents::Consent>>;
using ConsentSections = List<RecordElement<mln::Consents::Section>>;
using PurchasedSubscriptions = List<RecordElement<mln::Billing::Subscription>>;
using AvailableProducts = List<RecordElement<mln::Billing::Product>>;
using PurchasedConsumables = List<RecordElement<mln::Billing::Consumable>>;
using PurchasedNonConsumables = List<RecordElement<mln::Billing::NonConsumable>>;
using ConsumableItems = List<RecordElement<mln::Billing::Consumable::Item>>;
using SubscriptionPeriods = List<RecordElement<mln::Billing::Subscription::Period>>;
using GameLogItems = List<RecordElement<mln::GameLogs::Item>>;
using LeaderboardScores = List<RecordElement<mln::Leaderboard::Score>>;
using LeaderboardResults = List<RecordElement<mln::Leaderboard::Result>>;
using Messages = List<RecordElement<mln::Message>>;
using MessagingFetchRequests = List<RecordElement<mln::Messaging::FetchRequest>>;
using MessagingFetchResponses = List<RecordElement<mln::Messaging::FetchResponse>>;
using WalletVouchers = List<RecordElement<mln::Payment::Voucher>>;
using CatalogProducts = List<RecordElement<mln::Payment::Product>>;
}

using container_exports::kNullString;

#define MLN_DEFINE_DICT(Name, MapType, NullValue)                                                                       \
    void* _Mln_new_##Name##_0()                                                                                         \
    {                                                                                                                   \
        return new container_exports::Name::Map();                                                                      \
    }                                                                                                                   \
    void* _Mln_new_##Name##_1(void* other)                                                                              \
    {                                                                                                                   \
        return container_exports::Name::copy(other, MapType " const & type is null");                                   \
    }                                                                                                                   \
    unsigned int _Mln_##Name##_size(void* map)                                                                          \
    {                                                                                                                   \
        return static_cast<unsigned int>(container_exports::Name::of(map).size());                                      \
    }                                                                                                                   \
    unsigned int _Mln_##Name##_empty(void* map)                                                                         \
    {                                                                                                                   \
        return container_exports::Name::of(map).empty() ? 1u : 0u;                                                      \
    }                                                                                                                   \
    void _Mln_##Name##_Clear(void* map)                                                                                 \
    {                                                                                                                   \
        container_exports::Name::of(map).clear();                                                                       \
    }                                                                                                                   \
    container_exports::Name::Result _Mln_##Name##_getitem(void* map, container_exports::Name::KeyArg key)               \
    {                                                                                                                   \
        return container_exports::Name::getitem(map, key);                                                              \
    }                                                                                                                   \
    void _Mln_##Name##_setitem(void* map, container_exports::Name::KeyArg key, container_exports::Name::ValueArg value) \
    {                                                                                                                   \
        container_exports::Name::setitem(map, key, value, NullValue);                                                   \
    }                                                                                                                   \
    unsigned int _Mln_##Name##_ContainsKey(void* map, container_exports::Name::KeyArg key)                              \
    {                                                                                                                   \
        return container_exports::Name::containsKey(map, key);                                                          \
    }                                                                                                                   \
    void _Mln_##Name##_Add(void* map, container_exports::Name::KeyArg key, container_exports::Name::ValueArg value)     \
    {                                                                                                                   \
        container_exports::Name::add(map, key, value, NullValue);                                                       \
    }                                                                                                                   \
    unsigned int _Mln_##Name##_Remove(void* map, container_exports::Name::KeyArg key)                                   \
    {                                                                                                                   \
        return container_exports::Name::remove(map, key);                                                               \
    }                                                                                                                   \
    void* _Mln_##Name##_create_iterator_begin(void* map)                                                                \
    {                                                                                                                   \
        return new container_exports::Name::Cell(container_exports::Name::of(map).begin());                             \
    }                                                                                                                   \
    container_exports::Name::KeyResult _Mln_##Name##_get_next_key(void*, void* iterator)                                \
    {                                                                                                                   \
        return container_exports::Name::nextKey(iterator);                                                              \
    }                                                                                                                   \
    void _Mln_##Name##_destroy_iterator(void*, void* iterator)                                                          \
    {                                                                                                                   \
        delete static_cast<container_exports::Name::Cell*>(iterator);                                                   \
    }                                                                                                                   \
    void _Mln_delete_##Name(void* map)                                                                                  \
    {                                                                                                                   \
        delete static_cast<container_exports::Name::Map*>(map);                                                         \
    }

// Element names the element type as the messages spell it.
#define MLN_DEFINE_LIST(Name, ElementType)                                                                                \
    void* _Mln_new_##Name##_0()                                                                                           \
    {                                                                                                                     \
        return new container_exports::Name::Vector();                                                                     \
    }                                                                                                                     \
    void* _Mln_new_##Name##_1(void* other)                                                                                \
    {                                                                                                                     \
        return container_exports::Name::copy(other, "std::vector< " ElementType " > const & type is null");               \
    }                                                                                                                     \
    void* _Mln_new_##Name##_2(int capacity)                                                                               \
    {                                                                                                                     \
        return container_exports::Name::withCapacity(capacity);                                                           \
    }                                                                                                                     \
    void _Mln_delete_##Name(void* list)                                                                                   \
    {                                                                                                                     \
        delete static_cast<container_exports::Name::Vector*>(list);                                                       \
    }                                                                                                                     \
    void _Mln_##Name##_Clear(void* list)                                                                                  \
    {                                                                                                                     \
        container_exports::Name::clear(list);                                                                             \
    }                                                                                                                     \
    void _Mln_##Name##_Add(void* list, container_exports::Name::ValueArg value)                                           \
    {                                                                                                                     \
        container_exports::Name::add(list, value, ElementType " const & type is null");                                   \
    }                                                                                                                     \
    unsigned int _Mln_##Name##_size(void* list)                                                                           \
    {                                                                                                                     \
        return static_cast<unsigned int>(container_exports::Name::of(list).size());                                       \
    }                                                                                                                     \
    unsigned int _Mln_##Name##_capacity(void* list)                                                                       \
    {                                                                                                                     \
        return static_cast<unsigned int>(container_exports::Name::of(list).capacity());                                   \
    }                                                                                                                     \
    void _Mln_##Name##_reserve(void* list, unsigned int count)                                                            \
    {                                                                                                                     \
        container_exports::Name::reserve(list, count);                                                                    \
    }                                                                                                                     \
    container_exports::Name::Result _Mln_##Name##_getitemcopy(void* list, int index)                                      \
    {                                                                                                                     \
        return container_exports::Name::getitemcopy(list, index);                                                         \
    }                                                                                                                     \
    container_exports::Name::Result _Mln_##Name##_getitem(void* list, int index)                                          \
    {                                                                                                                     \
        return container_exports::Name::getitem(list, index);                                                             \
    }                                                                                                                     \
    void _Mln_##Name##_setitem(void* list, int index, container_exports::Name::ValueArg value)                            \
    {                                                                                                                     \
        container_exports::Name::setitem(list, index, value, ElementType " const & type is null");                        \
    }                                                                                                                     \
    void _Mln_##Name##_AddRange(void* list, void* values)                                                                 \
    {                                                                                                                     \
        container_exports::Name::addRange(list, values, "std::vector< " ElementType " > const & type is null");           \
    }                                                                                                                     \
    void* _Mln_##Name##_GetRange(void* list, int index, int count)                                                        \
    {                                                                                                                     \
        return container_exports::Name::getRange(list, index, count);                                                     \
    }                                                                                                                     \
    void _Mln_##Name##_Insert(void* list, int index, container_exports::Name::ValueArg value)                             \
    {                                                                                                                     \
        container_exports::Name::insert(list, index, value, ElementType " const & type is null");                         \
    }                                                                                                                     \
    void _Mln_##Name##_InsertRange(void* list, int index, void* values)                                                   \
    {                                                                                                                     \
        container_exports::Name::insertRange(list, index, values, "std::vector< " ElementType " > const & type is null"); \
    }                                                                                                                     \
    void _Mln_##Name##_RemoveAt(void* list, int index)                                                                    \
    {                                                                                                                     \
        container_exports::Name::removeAt(list, index);                                                                   \
    }                                                                                                                     \
    void _Mln_##Name##_RemoveRange(void* list, int index, int count)                                                      \
    {                                                                                                                     \
        container_exports::Name::removeRange(list, index, count);                                                         \
    }                                                                                                                     \
    void* _Mln_##Name##_Repeat(container_exports::Name::ValueArg value, int count)                                        \
    {                                                                                                                     \
        return container_exports::Name::repeat(value, count, ElementType " const & type is null");                        \
    }                                                                                                                     \
    void _Mln_##Name##_Reverse_0(void* list)                                                                              \
    {                                                                                                                     \
        container_exports::Name::reverse(list, 0, static_cast<int>(container_exports::Name::of(list).size()));            \
    }                                                                                                                     \
    void _Mln_##Name##_Reverse_1(void* list, int index, int count)                                                        \
    {                                                                                                                     \
        container_exports::Name::reverse(list, index, count);                                                             \
    }                                                                                                                     \
    void _Mln_##Name##_SetRange(void* list, int index, void* values)                                                      \
    {                                                                                                                     \
        container_exports::Name::setRange(list, index, values, "std::vector< " ElementType " > const & type is null");    \
    }

// The searches only the text and byte lists have.
#define MLN_DEFINE_LIST_SEARCH(Name)                                                         \
    unsigned int _Mln_##Name##_Contains(void* list, container_exports::Name::ValueArg value) \
    {                                                                                        \
        return container_exports::Name::contains(list, value);                               \
    }                                                                                        \
    int _Mln_##Name##_IndexOf(void* list, container_exports::Name::ValueArg value)           \
    {                                                                                        \
        return container_exports::Name::find(list, value, false);                            \
    }                                                                                        \
    int _Mln_##Name##_LastIndexOf(void* list, container_exports::Name::ValueArg value)       \
    {                                                                                        \
        return container_exports::Name::find(list, value, true);                             \
    }                                                                                        \
    unsigned int _Mln_##Name##_Remove(void* list, container_exports::Name::ValueArg value)   \
    {                                                                                        \
        return container_exports::Name::remove(list, value);                                 \
    }

extern "C"
{
    MLN_DEFINE_LIST(StringList, "std::string")
    MLN_DEFINE_LIST(ByteList, "unsigned char")
    MLN_DEFINE_LIST_SEARCH(StringList)
    MLN_DEFINE_LIST_SEARCH(ByteList)
    MLN_DEFINE_LIST(ConsentItems, "mln::Consents::Consent")
    MLN_DEFINE_LIST(ConsentSections, "mln::Consents::Section")
    MLN_DEFINE_LIST(PurchasedSubscriptions, "mln::Billing::Subscription")
    MLN_DEFINE_LIST(AvailableProducts, "mln::Billing::Product")
    MLN_DEFINE_LIST(PurchasedConsumables, "mln::Billing::Consumable")
    MLN_DEFINE_LIST(PurchasedNonConsumables, "mln::Billing::NonConsumable")
    MLN_DEFINE_LIST(ConsumableItems, "mln::Billing::Consumable::Item")
    MLN_DEFINE_LIST(SubscriptionPeriods, "mln::Billing::Subscription::Period")
    MLN_DEFINE_LIST(GameLogItems, "mln::GameLogs::Item")
    MLN_DEFINE_LIST(LeaderboardScores, "mln::Leaderboard::Score")
    MLN_DEFINE_LIST(LeaderboardResults, "mln::Leaderboard::Result")
    MLN_DEFINE_LIST(Messages, "mln::Message")
    MLN_DEFINE_LIST(MessagingFetchRequests, "mln::Messaging::FetchRequest")
    MLN_DEFINE_LIST(MessagingFetchResponses, "mln::Messaging::FetchResponse")
    MLN_DEFINE_LIST(WalletVouchers, "mln::Payment::Voucher")
    MLN_DEFINE_LIST(CatalogProducts, "mln::Payment::Product")

    MLN_DEFINE_DICT(VariantDict, "std::map< std::string,mln::Variant,std::less< std::string > >",
        "std::map< std::string,mln::Variant >::mapped_type const & type is null")
    MLN_DEFINE_DICT(StringDict, "std::map< std::string,std::string,std::less< std::string > >", kNullString)
    MLN_DEFINE_DICT(NetworkProviderDict,
        "std::map< enum mln::NetworkProvider,std::string,std::less< enum mln::NetworkProvider > >", kNullString)
    MLN_DEFINE_DICT(AssetsInfoDict, "std::map< std::string,mln::Assets::Info,std::less< std::string > >",
        "std::map< std::string,mln::Assets::Info >::mapped_type const & type is null")
    MLN_DEFINE_DICT(OtherPlayerDict, "std::map< std::string,mln::OtherPlayer,std::less< std::string > >",
        "std::map< std::string,mln::OtherPlayer >::mapped_type const & type is null")
    MLN_DEFINE_DICT(ItemsDict, "std::map< std::string,unsigned int,std::less< std::string > >", nullptr)
    MLN_DEFINE_DICT(MessagingActorPermissionsDict, "std::map< std::string,int,std::less< std::string > >", nullptr)
}
