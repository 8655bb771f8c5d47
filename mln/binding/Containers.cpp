#include "mln/binding/Containers.h"

#include "mln/assets/Assets.h"
#include "mln/core/Variant.h"
#include "mln/session/NetworkCredentials.h"

#include <map>
#include <string>

using mln::binding::ElementAt;
using mln::binding::MakeText;
using mln::binding::ReportArgumentNull;
using mln::binding::ReportArgumentOutOfRange;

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
            ReportArgumentNull(kNullString);
        return key != nullptr;
    }
    static Type make(Arg key) { return key; }
    static Result give(const Type& key) { return MakeText(key); }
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
    static Result give(const Type& value) { return MakeText(value); }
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
                ReportArgumentNull(nullValue);
                return false;
            }
        }
        return true;
    }

    static void* copy(void* other, const char* nullMap)
    {
        if (other == nullptr)
        {
            ReportArgumentNull(nullMap);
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
            ReportArgumentOutOfRange("key not found");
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
            return ReportArgumentOutOfRange("key already exists");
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
using ItemsDict = Dict<TextKey, NumberValue<unsigned int>>;
using MessagingActorPermissionsDict = Dict<TextKey, NumberValue<int>>;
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

extern "C"
{
    void* _Mln_new_StringList()
    {
        return new std::vector<std::string>();
    }

    void _Mln_delete_StringList(void* list)
    {
        delete static_cast<std::vector<std::string>*>(list);
    }

    int _Mln_StringList_size(void* list)
    {
        return mln::binding::SizeOf<std::string>(list);
    }

    char* _Mln_StringList_getitem(void* list, int index)
    {
        const std::string* text = ElementAt<std::string>(list, index);
        return text ? MakeText(*text) : nullptr;
    }

    void _Mln_StringList_Add(void* list, const char* text)
    {
        if (text == nullptr)
            return ReportArgumentNull(kNullString);
        static_cast<std::vector<std::string>*>(list)->push_back(text);
    }

    MLN_DEFINE_DICT(VariantDict, "std::map< std::string,mln::Variant,std::less< std::string > >",
        "std::map< std::string,mln::Variant >::mapped_type const & type is null")
    MLN_DEFINE_DICT(StringDict, "std::map< std::string,std::string,std::less< std::string > >", kNullString)
    MLN_DEFINE_DICT(NetworkProviderDict,
        "std::map< enum mln::NetworkProvider,std::string,std::less< enum mln::NetworkProvider > >", kNullString)
    MLN_DEFINE_DICT(AssetsInfoDict, "std::map< std::string,mln::Assets::Info,std::less< std::string > >",
        "std::map< std::string,mln::Assets::Info >::mapped_type const & type is null")
    MLN_DEFINE_DICT(ItemsDict, "std::map< std::string,unsigned int,std::less< std::string > >", nullptr)
    MLN_DEFINE_DICT(MessagingActorPermissionsDict, "std::map< std::string,int,std::less< std::string > >", nullptr)
}
