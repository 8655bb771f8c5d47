#pragma once

#include <cstdint>
#include <type_traits>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/ZizavAction.h"

namespace plat::do2rur
{
class AssemblyBuilder;
}

// Generic helpers of the canvas user-interface toolkit: an ordered set with constant-time
// membership and position lookup, and pools of reusable objects and scratch lists. Main thread
// only.
namespace ZizavEngine::UI
{
namespace detail
{
void LogPoolError(const char* message);
}

namespace Collections
{
// Positions of objects by identity: open addressing with linear probing in collected arrays,
// so the keys stay visible to the collector; removal shifts the probe chain back.
class IdentityIndex : public System::Object
{
    DO2RUR_CLASS(IdentityIndex, System::Object)
public:
    bool TryGet(System::Object* key, std::int32_t& position);
    // The key must not be present.
    void Add(System::Object* key, std::int32_t position);
    void Set(System::Object* key, std::int32_t position);
    bool Remove(System::Object* key);
    void Clear();
    std::int32_t Count() const { return m_Count; }

    DO2RUR_FIELD(Private, plat::do2rur::Array<System::Object*>*, m_Keys)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, m_Positions)
    DO2RUR_FIELD(Private, std::int32_t, m_Count)
    DO2RUR_END

private:
    std::int32_t Slot(System::Object* key) const;
    void Grow();
};

// Items in index order, each once; removal moves the last item into the hole.
template<class T>
class IndexedSet : public System::Object
{
    static_assert(std::is_pointer_v<T>, "an indexed set holds references");
    DO2RUR_CLASS(IndexedSet, System::Object)
public:
    using Comparison = std::int32_t (*)(T, T);

    void Ctor()
    {
        m_List = plat::do2rur::New<System::Collections::Generic::List<T>>();
        m_Dictionary = plat::do2rur::New<IdentityIndex>();
    }

    // The item must not be in the set: the index refuses it after the list has grown.
    void Add(T item)
    {
        m_List->Add(item);
        m_Dictionary->Add(item, m_List->Count() - 1);
    }
    bool AddUnique(T item)
    {
        if (Contains(item))
            return false;
        Add(item);
        return true;
    }
    bool Remove(T item)
    {
        std::int32_t position = -1;
        if (!m_Dictionary->TryGet(item, position))
            return false;
        RemoveAt(position);
        return true;
    }
    void RemoveAt(std::int32_t index)
    {
        T item = (*m_List)[index];
        m_Dictionary->Remove(item);
        const std::int32_t last = m_List->Count() - 1;
        if (index != last)
        {
            T moved = (*m_List)[last];
            (*m_List)[index] = moved;
            m_Dictionary->Set(moved, index);
        }
        (*m_List)[last] = nullptr;
        --m_List->_size;
        ++m_List->_version;
    }
    bool Contains(T item)
    {
        std::int32_t position = -1;
        return m_Dictionary->TryGet(item, position);
    }
    std::int32_t IndexOf(T item)
    {
        std::int32_t position = -1;
        return m_Dictionary->TryGet(item, position) ? position : -1;
    }
    std::int32_t get_Count() { return m_List->Count(); }
    bool get_IsReadOnly() { return false; }
    T get_Item(std::int32_t index) { return (*m_List)[index]; }
    void set_Item(std::int32_t index, T item)
    {
        T old = (*m_List)[index];
        m_Dictionary->Remove(old);
        (*m_List)[index] = item;
        // An item held elsewhere in the set is refused, as by Add.
        m_Dictionary->Add(item, index);
    }
    void Clear()
    {
        m_List->Clear();
        m_Dictionary->Clear();
    }
    void CopyTo(plat::do2rur::Array<T>* array, std::int32_t arrayIndex)
    {
        plat::do2rur::Ref<plat::do2rur::Array<T>> target = array;
        for (std::int32_t i = 0; i < m_List->Count(); ++i)
            (*target)[arrayIndex + i] = (*m_List)[i];
    }
    // Stable insertion sort: the sets are small registries.
    void Sort(Comparison comparison)
    {
        for (std::int32_t i = 1; i < m_List->Count(); ++i)
        {
            T item = (*m_List)[i];
            std::int32_t j = i - 1;
            while (j >= 0 && comparison((*m_List)[j], item) > 0)
            {
                (*m_List)[j + 1] = (*m_List)[j];
                --j;
            }
            (*m_List)[j + 1] = item;
        }
        for (std::int32_t i = 0; i < m_List->Count(); ++i)
            m_Dictionary->Set((*m_List)[i], i);
    }
    void Insert(std::int32_t, T)
    {
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "NotSupportedException", "Random Insertion is semantically invalid, since this structure does not guarantee ordering."));
    }
    System::Collections::IEnumerator* GetEnumerator()
    {
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "NotImplementedException", "The method or operation is not implemented."));
    }

    DO2RUR_FIELD(Private, System::Collections::Generic::List<T>*, m_List)
    DO2RUR_FIELD(Private, IdentityIndex*, m_Dictionary)
    DO2RUR_END
};
}

// Released objects wait on a stack for reuse; the pool never shrinks.
template<class T>
class ObjectPool : public System::Object
{
    static_assert(std::is_pointer_v<T>, "a pool holds references");
    DO2RUR_CLASS(ObjectPool, System::Object)
public:
    using Element = std::remove_pointer_t<T>;
    using Action = Events::ZizavAction<T>;

    void Ctor(Action* actionOnGet, Action* actionOnRelease)
    {
        m_Stack = plat::do2rur::New<System::Collections::Generic::List<T>>();
        m_OnGet = actionOnGet;
        m_OnRelease = actionOnRelease;
    }

    T Get()
    {
        T element = nullptr;
        if (m_Stack->Count() == 0)
        {
            element = plat::do2rur::New<Element>();
            ++countAll;
        }
        else
        {
            const std::int32_t top = m_Stack->Count() - 1;
            element = (*m_Stack)[top];
            (*m_Stack)[top] = nullptr;
            --m_Stack->_size;
            ++m_Stack->_version;
        }
        if (m_OnGet != nullptr)
            m_OnGet->Invoke(element);
        return element;
    }
    // Only the top of the stack is compared: a repeated release straight after the first is
    // reported and ignored, since pushing it again would hand one object to two callers.
    void Release(T element)
    {
        if (m_Stack->Count() > 0 && (*m_Stack)[m_Stack->Count() - 1] == element)
        {
            detail::LogPoolError("Internal error. Trying to destroy object that is already released to pool.");
            return;
        }
        if (m_OnRelease != nullptr)
            m_OnRelease->Invoke(element);
        m_Stack->Add(element);
    }
    std::int32_t get_countAll() { return countAll; }
    void set_countAll(std::int32_t value) { countAll = value; }
    std::int32_t get_countInactive() { return m_Stack->Count(); }

    DO2RUR_FIELD(Private, System::Collections::Generic::List<T>*, m_Stack)
    DO2RUR_FIELD(Private, Action*, m_OnGet)
    DO2RUR_FIELD(Private, Action*, m_OnRelease)
    DO2RUR_FIELD(Private, std::int32_t, countAll)
    DO2RUR_END
};

// One static pool of scratch lists per element type; a released list is cleared at release,
// so Get hands out empty lists.
template<class T>
class ListPool
{
public:
    using ListType = System::Collections::Generic::List<T>;

    static ListType* Get() { return Pool()->Get(); }
    static void Release(ListType* toRelease) { Pool()->Release(toRelease); }

private:
    static void ClearList(ListType* list) { plat::do2rur::Ref<ListType>(list)->Clear(); }
    // Static data, which the collector scans.
    static ObjectPool<ListType*>* Pool()
    {
        if (s_ListPool == nullptr)
        {
            s_ClearAction = Events::ZizavAction<ListType*>::template Bind<&ClearList>();
            s_ListPool = plat::do2rur::New<ObjectPool<ListType*>>(static_cast<Events::ZizavAction<ListType*>*>(nullptr), s_ClearAction);
        }
        return s_ListPool;
    }
    static inline ObjectPool<ListType*>* s_ListPool = nullptr;
    static inline Events::ZizavAction<ListType*>* s_ClearAction = nullptr;
};

// The toolkit's own names for the same three containers.
template<class T>
using OrderedSet = Collections::IndexedSet<T>;
template<class T>
using RecyclePool = ObjectPool<T>;
template<class T>
using ListRecyclePool = ListPool<T>;

void RegisterUIGenericClasses(plat::do2rur::AssemblyBuilder& a);
}
