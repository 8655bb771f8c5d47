#pragma once

#include "Scripts/Binding/MlnSdkList.h"
#include "mln/binding/Containers.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The script dictionaries over the SDK's native ordered maps: nothing is kept on this side but the
// map's address. Keys come back in the map's order through a native key walk; an enumerator walks
// a snapshot of the keys and reads each value live.
namespace MlnBinding
{
template<class Traits>
class MlnSdkDict;

template<class Traits>
constexpr bool kUncheckedKeys = requires { requires Traits::kUncheckedKeys; };

// A dictionary's enumerator: walks a snapshot of the keys taken when it was made, reading each
// value live, while the dictionary keeps the count it began with.
template<class Traits>
class MlnSdkDictEnumerator : public MlnSdkWalk<std::pair<typename Traits::Key, typename Traits::Value>>
{
public:
    explicit MlnSdkDictEnumerator(const MlnSdkDict<Traits>& dictionary);
    bool MoveNext();
    void Reset();

private:
    const MlnSdkDict<Traits>* m_Dictionary;
    std::vector<typename Traits::Key> m_KeySnapshot;
};

// The enumerator's name inside the dictionary: PairEnumerator for the text-keyed dictionaries
// whose traits set kPairEnumerator, Enumerator for the others.
template<class Traits>
struct MlnSdkDictNames
{
    using Enumerator = MlnSdkDictEnumerator<Traits>;
};

template<class Traits>
requires requires { requires Traits::kPairEnumerator; }
struct MlnSdkDictNames<Traits>
{
    using PairEnumerator = MlnSdkDictEnumerator<Traits>;
};

template<class Traits>
class MlnSdkDict : public MlnSdkCollection<MlnSdkDict<Traits>, Traits>, public MlnSdkDictNames<Traits>
{
    using Base = MlnSdkCollection<MlnSdkDict<Traits>, Traits>;
    using Base::call;
    using Base::checked;

public:
    using Key = typename Traits::Key;
    using Value = typename Traits::Value;
    using Pair = std::pair<Key, Value>;
    static constexpr const char* kProxyName = Traits::kProxyName;

    MlnSdkDict()
        : Base((MlnSdkPInvoke::Ensure(), Traits::New0()), true)
    {
    }
    // A disposed or null dictionary to copy passes as null and raises the null-map report.
    explicit MlnSdkDict(const MlnSdkDict* other)
    {
        MlnSdkPInvoke::Ensure();
        this->Adopt(Traits::New1(Base::GetNativePtr(other)));
    }
    MlnSdkDict(void* nativePtr, bool ownsNative)
        : Base(nativePtr, ownsNative)
    {
    }

    // The indexer.
    Value Get(const Key& key) const { return Traits::TakeValue(checked(Traits::GetItem, Traits::PassKey(key))); }
    void Set(const Key& key, const Value& value) { checked(Traits::SetItem, Traits::PassKey(key), Traits::PassValue(value)); }
    bool TryGetValue(const Key& key, Value& value) const
    {
        OwnCheck();
        if (!ContainsKey(key))
        {
            if constexpr (requires { Traits::None(); })
                value = Traits::None();
            else
                value = Value();
            return false;
        }
        value = Get(key);
        return true;
    }
    // A map whose keys cannot fail to cross (traits with kUncheckedKeys set) asks and removes
    // without the pending check.
    bool ContainsKey(const Key& key) const
    {
        if constexpr (kUncheckedKeys<Traits>)
            return call(Traits::ContainsKey, Traits::PassKey(key)) != 0;
        else
            return checked(Traits::ContainsKey, Traits::PassKey(key)) != 0;
    }
    std::int32_t Count() const { return static_cast<std::int32_t>(size()); }
    unsigned int size() const { return call(Traits::Size); }
    bool empty() const { return call(Traits::Empty) != 0; }
    bool IsReadOnly() const
    {
        OwnCheck();
        return false;
    }

private:
    // A plain dictionary (traits with kPlain set) makes the disposed check only in the members
    // that call an export, after the other members' own argument tests.
    void OwnCheck() const
    {
        if constexpr (!kPlainList<Traits>)
            this->CheckDisposed();
    }

public:
    // The keys in the map's order; an empty map makes no native iterator.
    std::vector<Key> Keys() const
    {
        OwnCheck();
        std::vector<Key> keys;
        const std::int32_t count = Count();
        if (count <= 0)
            return keys;
        void* iterator = call(Traits::Begin);
        for (std::int32_t i = 0; i < count; ++i)
            keys.push_back(Traits::TakeKey(Traits::NextKey(this->nativePtr, iterator)));
        Traits::DestroyIterator(this->nativePtr, iterator);
        return keys;
    }
    std::vector<Value> Values() const
    {
        OwnCheck();
        std::vector<Value> values;
        MlnSdkDictEnumerator<Traits> step(*this);
        while (step.MoveNext())
        {
            if constexpr (requires { Traits::View(step.Current().second); })
                values.push_back(Traits::View(step.Current().second));
            else
                values.push_back(step.Current().second);
        }
        return values;
    }

    void Add(const Key& key, const Value& value) { checked(Traits::Add, Traits::PassKey(key), Traits::PassValue(value)); }
    void Add(const Pair& pair) { Add(pair.first, pair.second); }
    bool Remove(const Key& key)
    {
        if constexpr (kUncheckedKeys<Traits>)
            return call(Traits::Remove, Traits::PassKey(key)) != 0;
        else
            return checked(Traits::Remove, Traits::PassKey(key)) != 0;
    }
    // The pair's key looked up through the indexer (an absent key raises) and its value compared.
    bool Contains(const Pair& pair) const
    {
        OwnCheck();
        return Traits::Same(Get(pair.first), pair.second);
    }
    bool Remove(const Pair& pair) { return Contains(pair) && Remove(pair.first); }
    void Clear() { call(Traits::Clear); }

    void CopyTo(std::vector<Pair>* array, std::int32_t arrayIndex) const
    {
        OwnCheck();
        if (array == nullptr)
            throw ArgumentNullError("", "array");
        if (arrayIndex < 0)
            throw ArgumentOutOfRangeError(MlnSdkListTexts::kNegative, "arrayIndex");
        if (static_cast<std::int64_t>(Count()) + arrayIndex > static_cast<std::int64_t>(array->size()))
            throw ArgumentError(MlnSdkListTexts::kTooMany, "");
        const std::vector<Key> keys = Keys();
        for (size_t i = 0; i < keys.size(); ++i)
            (*array)[static_cast<size_t>(arrayIndex) + i] = Pair(keys[i], Get(keys[i]));
    }
    void CopyTo(std::vector<Pair>* array) const { CopyTo(array, 0); }

    MlnSdkDictEnumerator<Traits> GetEnumerator() const
    {
        OwnCheck();
        return MlnSdkDictEnumerator<Traits>(*this);
    }
};

template<class Traits>
MlnSdkDictEnumerator<Traits>::MlnSdkDictEnumerator(const MlnSdkDict<Traits>& dictionary)
    : MlnSdkWalk<std::pair<typename Traits::Key, typename Traits::Value>>(dictionary.Count()), m_Dictionary(&dictionary), m_KeySnapshot(dictionary.Keys())
{
}

template<class Traits>
bool MlnSdkDictEnumerator<Traits>::MoveNext()
{
    const std::int32_t position = this->Next(m_Dictionary->Count());
    if (position < 0)
        return false;
    const typename Traits::Key& key = m_KeySnapshot[static_cast<size_t>(position)];
    this->m_Current.emplace(key, m_Dictionary->Get(key));
    return true;
}

template<class Traits>
void MlnSdkDictEnumerator<Traits>::Reset()
{
    this->Restart(m_Dictionary->Count());
}

// The exports of one map type, as the members of its traits.
#define MLN_SDK_DICT_EXPORTS(Name)                                                    \
    static constexpr auto Delete = &MlnSdkPInvoke::Mln_delete_##Name;                 \
    static constexpr auto New0 = &MlnSdkPInvoke::Mln_new_##Name##_0;                  \
    static constexpr auto New1 = &MlnSdkPInvoke::Mln_new_##Name##_1;                  \
    static constexpr auto Size = &MlnSdkPInvoke::Mln_##Name##_size;                   \
    static constexpr auto Empty = &MlnSdkPInvoke::Mln_##Name##_empty;                 \
    static constexpr auto Clear = &MlnSdkPInvoke::Mln_##Name##_Clear;                 \
    static constexpr auto GetItem = &MlnSdkPInvoke::Mln_##Name##_getitem;             \
    static constexpr auto SetItem = &MlnSdkPInvoke::Mln_##Name##_setitem;             \
    static constexpr auto ContainsKey = &MlnSdkPInvoke::Mln_##Name##_ContainsKey;     \
    static constexpr auto Add = &MlnSdkPInvoke::Mln_##Name##_Add;                     \
    static constexpr auto Remove = &MlnSdkPInvoke::Mln_##Name##_Remove;               \
    static constexpr auto Begin = &MlnSdkPInvoke::Mln_##Name##_create_iterator_begin; \
    static constexpr auto NextKey = &MlnSdkPInvoke::Mln_##Name##_get_next_key;        \
    static constexpr auto DestroyIterator = &MlnSdkPInvoke::Mln_##Name##_destroy_iterator;

struct TextKeys
{
    using Key = std::string;
    static const char* PassKey(const Key& key) { return key.c_str(); }
    static Key TakeKey(Key key) { return key; }
};

// Text results come from the stubs as strings of their own.
struct TextValues
{
    using Value = std::string;
    static const char* PassValue(const Value& value) { return value.c_str(); }
    static Value TakeValue(Value value) { return value; }
    static bool Same(const Value& read, const Value& given) { return read == given; }
    template<typename Number>
    static void Drop(Number)
    {
    }
};

template<typename Number>
struct NumberValues
{
    using Value = Number;
    static Number PassValue(Number value) { return value; }
    static Number TakeValue(Number value) { return value; }
    static bool Same(Number read, Number given) { return read == given; }
    static void Drop(Number) {}
};

// Records go in as their proxy's native pointer and come out as new views over the stored value,
// so a value read never is the proxy a pair holds.
template<class Record>
struct RecordValues
{
    using Value = Record;
    static void* PassValue(const Value& value) { return Value::GetNativePtr(&value); }
    static Value TakeValue(void* stored) { return Value(stored, false); }
    static bool Same(const Value& read, const Value& given) { return &read == &given; }
    template<typename Result>
    static void Drop(Result)
    {
    }
};

// Records a dictionary hands out only as views of its entries: a list of values holds new views,
// and a key not found gives a view of nothing.
template<class Record>
struct RecordViews : RecordValues<Record>
{
    using Value = Record;
    static Value None() { return Value(nullptr, false); }
    static Value View(const Value& value) { return Value(Value::GetNativePtr(&value), false); }
};

class Variant;

struct VariantDictTraits : TextKeys, RecordViews<Variant>
{
    static constexpr const char* kProxyName = "VariantDict";
    static constexpr bool kPairEnumerator = true;
    MLN_SDK_DICT_EXPORTS(VariantDict)
};

struct StringDictTraits : TextKeys, TextValues
{
    static constexpr const char* kProxyName = "StringDict";
    static constexpr bool kPairEnumerator = true;
    MLN_SDK_DICT_EXPORTS(StringDict)
};

struct ItemsDictTraits : TextKeys, NumberValues<std::uint32_t>
{
    static constexpr const char* kProxyName = "ItemsDict";
    static constexpr bool kPlain = true;
    MLN_SDK_DICT_EXPORTS(ItemsDict)
};

struct MessagingActorPermissionsDictTraits : TextKeys, NumberValues<std::int32_t>
{
    static constexpr const char* kProxyName = "MessagingActorPermissionsDict";
    MLN_SDK_DICT_EXPORTS(MessagingActorPermissionsDict)
};

// Network provider keys cross as their signed 32-bit values.
struct NetworkProviderDictTraits : TextValues
{
    using Key = std::int32_t;
    static constexpr const char* kProxyName = "NetworkProviderDict";
    static constexpr bool kUncheckedKeys = true;
    static Key PassKey(Key key) { return key; }
    static Key TakeKey(Key key) { return key; }
    MLN_SDK_DICT_EXPORTS(NetworkProviderDict)
};

class OtherPlayer;

// Players found by a search, under their ids; the values are views into the map.
struct OtherPlayerDictTraits : TextKeys, RecordViews<OtherPlayer>
{
    static constexpr const char* kProxyName = "OtherPlayerDict";
    MLN_SDK_DICT_EXPORTS(OtherPlayerDict)
};

// The assets' metadata records under their names; Info is the assets proxy's nested record.
template<class Info>
struct AssetsInfoDictTraitsOf : TextKeys, RecordViews<Info>
{
    static constexpr const char* kProxyName = "AssetsInfoDict";
    MLN_SDK_DICT_EXPORTS(AssetsInfoDict)
};

#undef MLN_SDK_DICT_EXPORTS

using StringDict = MlnSdkDict<StringDictTraits>;
using VariantDict = MlnSdkDict<VariantDictTraits>;
using ItemsDict = MlnSdkDict<ItemsDictTraits>;
using MessagingActorPermissionsDict = MlnSdkDict<MessagingActorPermissionsDictTraits>;
using NetworkProviderDict = MlnSdkDict<NetworkProviderDictTraits>;
using OtherPlayerDict = MlnSdkDict<OtherPlayerDictTraits>;

// What a proxy handing out a native map gives scripts: one walk of the dictionary's enumerator,
// each value passed through `convert`, into a new map of their own, in the map's key order.
template<class Traits, class Convert>
auto MlnSdkDictCopy(const MlnSdkDict<Traits>& dictionary, const Convert& convert)
{
    using Converted = std::decay_t<decltype(convert(std::declval<const typename Traits::Value&>()))>;
    std::map<typename Traits::Key, Converted> copy;
    MlnSdkDictEnumerator<Traits> step = dictionary.GetEnumerator();
    while (step.MoveNext())
        copy.emplace_hint(copy.end(), step.Current().first, convert(step.Current().second));
    return copy;
}
}
