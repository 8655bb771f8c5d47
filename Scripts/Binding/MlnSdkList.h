#pragma once

#include "Scripts/Binding/MlnSdkProxy.h"
#include "mln/binding/Containers.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

// The script lists over the SDK's native vectors: every read and write is one export call, and
// what an export reports is raised after it. Elements come out as views (records over their
// address in the vector, valid until it next changes shape) or, through CopyTo, as owned copies.
namespace MlnBinding
{
// The texts the list and dictionary proxies share.
struct MlnSdkListTexts
{
    static constexpr const char* kNegative = "Non-negative number required.";
    static constexpr const char* kMultiDimensional = "Only single dimensional arrays are supported for the requested action.";
    static constexpr const char* kTooMany =
        "Number was less than the array's length, or the array's start and count exceed what it holds.";
    static constexpr const char* kNotStarted = "Enumeration has not started. Call MoveNext.";
    static constexpr const char* kModified = "Collection was modified; enumeration operation may not execute.";
};

// What the lists and dictionaries share over the proxy base: each member calls one export on the
// native collection, refused once the proxy is disposed; `checked` raises what the export reported,
// and first drops a result the traits know how to free.
template<class Derived, class Traits>
class MlnSdkCollection : public MlnSdkProxy<Derived, Traits::Delete, Traits::New1>
{
    using Proxy = MlnSdkProxy<Derived, Traits::Delete, Traits::New1>;

protected:
    using Proxy::Proxy;
    MlnSdkCollection() = default;

    template<typename Export, typename... Args>
    auto call(Export exported, Args... args) const
    {
        this->CheckDisposed();
        return exported(this->nativePtr, args...);
    }
    template<typename Export, typename... Args>
    auto checked(Export exported, Args... args) const
    {
        this->CheckDisposed();
        if constexpr (std::is_void_v<decltype(exported(this->nativePtr, args...))>)
        {
            exported(this->nativePtr, args...);
            MlnSdkPendingException::ThrowIfPending();
        }
        else
        {
            auto result = exported(this->nativePtr, args...);
            if constexpr (requires { Traits::Drop(result); })
            {
                if (MlnSdkPendingException::Pending())
                    Traits::Drop(result);
            }
            MlnSdkPendingException::ThrowIfPending();
            return result;
        }
    }
};

// The walk the collections' enumerators share: a position, the item read there, and the count the
// walk began with; a collection whose count changed ends it.
template<class Item>
class MlnSdkWalk
{
public:
    explicit MlnSdkWalk(std::int32_t startCount)
        : m_StartCount(startCount)
    {
    }
    const Item& Current() const
    {
        if (m_Position == -1)
            throw InvalidOperationError(MlnSdkListTexts::kNotStarted);
        if (!m_Current)
            throw InvalidOperationError(MlnSdkListTexts::kModified);
        return *m_Current;
    }
    void Dispose()
    {
        m_Position = -1;
        m_Current.reset();
    }

protected:
    // The next position while the collection holds one and kept its count; -1 ends the walk.
    std::int32_t Next(std::int32_t count)
    {
        if (m_Position + 1 < count && count == m_StartCount)
            return ++m_Position;
        m_Current.reset();
        return -1;
    }
    void Restart(std::int32_t count)
    {
        m_Current.reset();
        m_Position = -1;
        if (count != m_StartCount)
            throw InvalidOperationError(MlnSdkListTexts::kModified);
    }

    std::int32_t m_Position = -1;
    std::optional<Item> m_Current;
    std::int32_t m_StartCount;
};

// A plain list (traits with kPlain set) answers its constant properties without the disposed check
// and reaches the check only through the export a member calls, after its own argument tests.
template<class Traits>
constexpr bool kPlainList = requires { requires Traits::kPlain; };

template<class Traits>
class MlnSdkList;

// A list's enumerator: steps through the indexer while the list keeps the count it began with.
template<class Traits>
class MlnSdkListEnumerator : public MlnSdkWalk<typename Traits::Element>
{
public:
    explicit MlnSdkListEnumerator(const MlnSdkList<Traits>& list);
    bool MoveNext();
    void Reset();

private:
    const MlnSdkList<Traits>* m_List;
};

// A list whose enumerator has a name of its own beside it (traits with kNamedEnumerator set)
// has no nested Enumerator; the others name theirs inside the list.
template<class Traits>
struct MlnSdkListNames
{
    using Enumerator = MlnSdkListEnumerator<Traits>;
};

template<class Traits>
requires requires { requires Traits::kNamedEnumerator; }
struct MlnSdkListNames<Traits>
{
};

// Traits give the element type, its passing to and from the exports, and the exports themselves.
template<class Traits>
class MlnSdkList : public MlnSdkCollection<MlnSdkList<Traits>, Traits>, public MlnSdkListNames<Traits>
{
    using Base = MlnSdkCollection<MlnSdkList<Traits>, Traits>;
    using Base::call;
    using Base::checked;

public:
    using Element = typename Traits::Element;
    static constexpr const char* kProxyName = Traits::kProxyName;

    MlnSdkList()
        : Base((MlnSdkPInvoke::Ensure(), Traits::New0()), true)
    {
    }
    // A disposed or null list to copy passes as null and raises the null-list report.
    explicit MlnSdkList(const MlnSdkList* other)
    {
        MlnSdkPInvoke::Ensure();
        this->Adopt(Traits::New1(Base::GetNativePtr(other)));
    }
    explicit MlnSdkList(std::int32_t capacity)
    {
        MlnSdkPInvoke::Ensure();
        this->Adopt(Traits::New2(capacity));
    }
    // The items in order; a null sequence raises before anything is added.
    explicit MlnSdkList(const std::vector<Element>* items)
        : MlnSdkList()
    {
        if (items == nullptr)
            throw ArgumentNullError("", "c");
        for (const Element& item : *items)
            Add(item);
    }
    MlnSdkList(void* nativePtr, bool ownsNative)
        : Base(nativePtr, ownsNative)
    {
    }

    bool IsFixedSize() const { return flag(); }
    bool IsReadOnly() const { return flag(); }
    bool IsSynchronized() const { return flag(); }

    std::int32_t Count() const { return static_cast<std::int32_t>(size()); }
    unsigned int size() const { return call(Traits::Size); }
    std::int32_t GetCapacity() const { return static_cast<std::int32_t>(capacity()); }
    unsigned int capacity() const { return call(Traits::Capacity); }
    void SetCapacity(std::int32_t value)
    {
        if (static_cast<std::int64_t>(value) < static_cast<std::int64_t>(size()))
            throw ArgumentOutOfRangeError("", "Capacity");
        reserve(static_cast<unsigned int>(value));
    }
    // Storage that grows moves every element.
    void reserve(unsigned int count)
    {
        const bool grows = count > capacity();
        call(Traits::Reserve, count);
        if (grows)
            m_Shape.Changed();
    }

    // The indexer: a byte, or a view over the element.
    Element Get(std::int32_t index) const { return getitem(index); }
    void Set(std::int32_t index, const Element& value) { setitem(index, value); }
    Element getitem(std::int32_t index) const
    {
        Element element = Traits::View(checked(Traits::GetItem, index));
        if constexpr (requires { element.WatchShape(m_Shape.Count(), true); })
            element.WatchShape(m_Shape.Count(), this->ownsNative);
        return element;
    }
    // The copy is owned before the pending check, so that a failure raised here frees it.
    Element getitemcopy(std::int32_t index) const
    {
        Element copy = Traits::Own(call(Traits::GetItemCopy, index));
        MlnSdkPendingException::ThrowIfPending();
        return copy;
    }
    void setitem(std::int32_t index, const Element& value) { checked(Traits::SetItem, index, Traits::Pass(value)); }

    void Add(const Element& value) { changing(Traits::Add, Traits::Pass(value)); }
    // A missing record passes as null and raises the element type's null report.
    void Add(const Element* value) { changing(Traits::Add, Traits::Pass(value)); }
    void Insert(std::int32_t index, const Element* value) { changing(Traits::Insert, index, Traits::Pass(value)); }
    void Set(std::int32_t index, const Element* value) { checked(Traits::SetItem, index, Traits::Pass(value)); }
    void AddRange(const MlnSdkList* values) { changing(Traits::AddRange, Base::GetNativePtr(values)); }
    MlnSdkList GetRange(std::int32_t index, std::int32_t count) const
    {
        MlnSdkList range = owning(call(Traits::GetRange, index, count));
        MlnSdkPendingException::ThrowIfPending();
        return range;
    }
    void Insert(std::int32_t index, const Element& value) { changing(Traits::Insert, index, Traits::Pass(value)); }
    void InsertRange(std::int32_t index, const MlnSdkList* values) { changing(Traits::InsertRange, index, Base::GetNativePtr(values)); }
    void RemoveAt(std::int32_t index) { changing(Traits::RemoveAt, index); }
    void RemoveRange(std::int32_t index, std::int32_t count) { changing(Traits::RemoveRange, index, count); }
    static MlnSdkList Repeat(const Element& value, std::int32_t count) { return repeat(Traits::Pass(value), count); }
    static MlnSdkList Repeat(const Element* value, std::int32_t count) { return repeat(Traits::Pass(value), count); }
    void Reverse()
    {
        call(Traits::Reverse0);
        m_Shape.Changed();
    }
    void Reverse(std::int32_t index, std::int32_t count) { changing(Traits::Reverse1, index, count); }
    void SetRange(std::int32_t index, const MlnSdkList* values) { checked(Traits::SetRange, index, Base::GetNativePtr(values)); }
    void Clear()
    {
        call(Traits::Clear);
        m_Shape.Changed();
    }

    void CopyTo(std::vector<Element>* array) const { CopyTo(0, array, 0, Count()); }
    void CopyTo(std::vector<Element>* array, std::int32_t arrayIndex) const { CopyTo(0, array, arrayIndex, Count()); }
    void CopyTo(std::int32_t index, std::vector<Element>* array, std::int32_t arrayIndex, std::int32_t count) const
    {
        if constexpr (!kPlainList<Traits>)
            this->CheckDisposed();
        if (array == nullptr)
            throw ArgumentNullError("", "array");
        if (index < 0)
            throw ArgumentOutOfRangeError(MlnSdkListTexts::kNegative, "index");
        if (arrayIndex < 0)
            throw ArgumentOutOfRangeError(MlnSdkListTexts::kNegative, "arrayIndex");
        if (count < 0)
            throw ArgumentOutOfRangeError(MlnSdkListTexts::kNegative, "count");
        if (static_cast<std::int64_t>(index) + count > Count() ||
            static_cast<std::int64_t>(arrayIndex) + count > static_cast<std::int64_t>(array->size()))
            throw ArgumentError(MlnSdkListTexts::kTooMany, "");
        for (std::int32_t k = 0; k < count; ++k)
            (*array)[static_cast<size_t>(arrayIndex + k)] = getitemcopy(index + k);
    }

    MlnSdkListEnumerator<Traits> GetEnumerator() const
    {
        this->CheckDisposed();
        return MlnSdkListEnumerator<Traits>(*this);
    }

    // Searches the byte lists have.
    bool Contains(const Element& value) const { return checked(Traits::Contains, Traits::Pass(value)) != 0; }
    std::int32_t IndexOf(const Element& value) const { return checked(Traits::IndexOf, Traits::Pass(value)); }
    std::int32_t LastIndexOf(const Element& value) const { return checked(Traits::LastIndexOf, Traits::Pass(value)); }
    bool Remove(const Element& value)
    {
        const bool removed = checked(Traits::Remove, Traits::Pass(value)) != 0;
        if (removed)
            m_Shape.Changed();
        return removed;
    }

private:
    // A member that changes the list's size or order: what `checked` does, then the views of its
    // elements go stale.
    template<typename Export, typename... Args>
    void changing(Export exported, Args... args)
    {
        checked(exported, args...);
        m_Shape.Changed();
    }

    template<typename Passed>
    static MlnSdkList repeat(Passed value, std::int32_t count)
    {
        MlnSdkPInvoke::Ensure();
        MlnSdkList made = owning(Traits::Repeat(value, count));
        MlnSdkPendingException::ThrowIfPending();
        return made;
    }
    static MlnSdkList owning(void* nativePtr) { return MlnSdkList(nativePtr, nativePtr != nullptr); }
    bool flag() const
    {
        if constexpr (!kPlainList<Traits>)
            this->CheckDisposed();
        return false;
    }

    MlnSdkShape m_Shape;
};

template<class Traits>
MlnSdkListEnumerator<Traits>::MlnSdkListEnumerator(const MlnSdkList<Traits>& list)
    : MlnSdkWalk<typename Traits::Element>(list.Count()), m_List(&list)
{
}

template<class Traits>
bool MlnSdkListEnumerator<Traits>::MoveNext()
{
    const std::int32_t index = this->Next(m_List->Count());
    if (index < 0)
        return false;
    this->m_Current.emplace(m_List->Get(index));
    return true;
}

template<class Traits>
void MlnSdkListEnumerator<Traits>::Reset()
{
    this->Restart(m_List->Count());
}

// The exports of one list type, as the members of its traits (the services' list headers use it too).
#define MLN_SDK_LIST_EXPORTS(Name)                                                \
    static constexpr auto Delete = &MlnSdkPInvoke::Mln_delete_##Name;             \
    static constexpr auto New0 = &MlnSdkPInvoke::Mln_new_##Name##_0;              \
    static constexpr auto New1 = &MlnSdkPInvoke::Mln_new_##Name##_1;              \
    static constexpr auto New2 = &MlnSdkPInvoke::Mln_new_##Name##_2;              \
    static constexpr auto Size = &MlnSdkPInvoke::Mln_##Name##_size;               \
    static constexpr auto Capacity = &MlnSdkPInvoke::Mln_##Name##_capacity;       \
    static constexpr auto Reserve = &MlnSdkPInvoke::Mln_##Name##_reserve;         \
    static constexpr auto GetItem = &MlnSdkPInvoke::Mln_##Name##_getitem;         \
    static constexpr auto GetItemCopy = &MlnSdkPInvoke::Mln_##Name##_getitemcopy; \
    static constexpr auto SetItem = &MlnSdkPInvoke::Mln_##Name##_setitem;         \
    static constexpr auto Add = &MlnSdkPInvoke::Mln_##Name##_Add;                 \
    static constexpr auto AddRange = &MlnSdkPInvoke::Mln_##Name##_AddRange;       \
    static constexpr auto GetRange = &MlnSdkPInvoke::Mln_##Name##_GetRange;       \
    static constexpr auto Insert = &MlnSdkPInvoke::Mln_##Name##_Insert;           \
    static constexpr auto InsertRange = &MlnSdkPInvoke::Mln_##Name##_InsertRange; \
    static constexpr auto RemoveAt = &MlnSdkPInvoke::Mln_##Name##_RemoveAt;       \
    static constexpr auto RemoveRange = &MlnSdkPInvoke::Mln_##Name##_RemoveRange; \
    static constexpr auto Repeat = &MlnSdkPInvoke::Mln_##Name##_Repeat;           \
    static constexpr auto Reverse0 = &MlnSdkPInvoke::Mln_##Name##_Reverse_0;      \
    static constexpr auto Reverse1 = &MlnSdkPInvoke::Mln_##Name##_Reverse_1;      \
    static constexpr auto SetRange = &MlnSdkPInvoke::Mln_##Name##_SetRange;       \
    static constexpr auto Clear = &MlnSdkPInvoke::Mln_##Name##_Clear;

struct ByteListTraits
{
    using Element = std::uint8_t;
    static constexpr const char* kProxyName = "ByteList";
    static constexpr bool kNamedEnumerator = true;
    MLN_SDK_LIST_EXPORTS(ByteList)
    static constexpr auto Contains = &MlnSdkPInvoke::Mln_ByteList_Contains;
    static constexpr auto IndexOf = &MlnSdkPInvoke::Mln_ByteList_IndexOf;
    static constexpr auto LastIndexOf = &MlnSdkPInvoke::Mln_ByteList_LastIndexOf;
    static constexpr auto Remove = &MlnSdkPInvoke::Mln_ByteList_Remove;
    static Element View(unsigned char value) { return value; }
    static Element Own(unsigned char value) { return value; }
    static unsigned char Pass(Element value) { return value; }
};

// Texts go in as their bytes up to a NUL and come out as new strings; a missing text passes as null.
struct StringListTraits
{
    using Element = std::string;
    static constexpr const char* kProxyName = "StringList";
    static constexpr bool kNamedEnumerator = true;
    MLN_SDK_LIST_EXPORTS(StringList)
    static constexpr auto Contains = &MlnSdkPInvoke::Mln_StringList_Contains;
    static constexpr auto IndexOf = &MlnSdkPInvoke::Mln_StringList_IndexOf;
    static constexpr auto LastIndexOf = &MlnSdkPInvoke::Mln_StringList_LastIndexOf;
    static constexpr auto Remove = &MlnSdkPInvoke::Mln_StringList_Remove;
    static Element View(Element text) { return text; }
    static Element Own(Element text) { return text; }
    static const char* Pass(const Element& value) { return value.c_str(); }
    static const char* Pass(const Element* value) { return value ? value->c_str() : nullptr; }
};

// Records go in as their proxy's native pointer (null for none) and come out as new proxies:
// views over the slot in the vector, or owners of a copy.
template<class Record>
struct RecordListElements
{
    using Element = Record;
    static Element View(void* slot) { return Element(slot, false); }
    static Element Own(void* copy) { return Element(copy, true); }
    static void* Pass(const Element& value) { return Element::GetNativePtr(&value); }
    static void* Pass(const Element* value) { return Element::GetNativePtr(value); }
};

using ByteList = MlnSdkList<ByteListTraits>;
using StringList = MlnSdkList<StringListTraits>;
using ByteListEnumerator = MlnSdkListEnumerator<ByteListTraits>;
using StringListEnumerator = MlnSdkListEnumerator<StringListTraits>;
}
