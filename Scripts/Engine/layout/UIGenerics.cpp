/*
 * Implements the hash table that lets IndexedSet find an object's list position, and defines and
 * registers the script classes for the toolkit's generic containers. The table keeps keys and
 * positions in two parallel arrays, where a null key marks an empty slot. Slot does the probing
 * for lookup, insertion and removal, and it depends on a capacity that is a power of two and on at
 * least one empty slot. Set upholds both by calling Grow before it inserts, and Remove closes the
 * gap it leaves so that later probes do not stop too early.
 */
#include "Scripts/Engine/layout/UIGenerics.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/EventFunction.h"
#include "Scripts/Engine/GenericDefinitions.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/layout/UIVertex.h"

#include <cstdint>

namespace ZizavEngine::UI
{
// Defined here so that the pool template in the header can report errors without including the
// logging header.
void detail::LogPoolError(const char* message)
{
    Debug::LogError(System::String::New(message));
}

namespace Collections
{
namespace
{
std::uint32_t HashOf(System::Object* key)
{
    // Collected objects do not move, so the address is a stable identity.
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(key);
    // Aligned addresses share their lowest bits, and Slot keeps just the low bits of the hash. The
    // multiplication carries differences upwards and the last shift folds them back down, which
    // spreads neighbouring objects over the table.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h);
}
}

// Gives the slot that holds the key or, if it is absent, the empty slot where it belongs; callers
// tell the two apart by looking at the key there. The arrays must exist, and the loop ends for an
// absent key because the table has empty slots.
std::int32_t IdentityIndex::Slot(System::Object* key) const
{
    const std::int32_t capacity = m_Keys->Length();
    // The mask works as a remainder because the capacity is a power of two. With capacity 8, a
    // hash of 29 starts at slot 5, and if 5, 6 and 7 are taken the probe wraps to 0.
    std::int32_t slot = static_cast<std::int32_t>(HashOf(key) & static_cast<std::uint32_t>(capacity - 1));
    while ((*m_Keys)[slot] != nullptr && (*m_Keys)[slot] != key)
        slot = (slot + 1) & (capacity - 1);
    return slot;
}

void IdentityIndex::Grow()
{
    plat::do2rur::Array<System::Object*>* oldKeys = m_Keys;
    plat::do2rur::Array<std::int32_t>* oldPositions = m_Positions;
    // Starting at 8 and doubling keeps the capacity a power of two, as the masks in Slot and
    // Remove require.
    const std::int32_t capacity = oldKeys == nullptr ? 8 : oldKeys->Length() * 2;
    m_Keys = plat::do2rur::NewArray<System::Object*>(capacity);
    m_Positions = plat::do2rur::NewArray<std::int32_t>(capacity);
    if (oldKeys == nullptr)
        return;
    for (std::int32_t i = 0; i < oldKeys->Length(); ++i)
    {
        if (System::Object* key = (*oldKeys)[i])
        {
            // A key's home slot depends on the capacity, so keys are probed afresh and not copied
            // slot for slot. The count stays the same, since the same keys move over.
            const std::int32_t slot = Slot(key);
            (*m_Keys)[slot] = key;
            (*m_Positions)[slot] = (*oldPositions)[i];
        }
    }
}

// Leaves position untouched when it returns false; a null key is simply not found, whereas Add and
// Set throw for one.
bool IdentityIndex::TryGet(System::Object* key, std::int32_t& position)
{
    if (key == nullptr || m_Keys == nullptr)
        return false;
    const std::int32_t slot = Slot(key);
    if ((*m_Keys)[slot] == nullptr)
        return false;
    position = (*m_Positions)[slot];
    return true;
}

void IdentityIndex::Add(System::Object* key, std::int32_t position)
{
    if (key == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentNullException", "key"));
    std::int32_t existing = -1;
    if (TryGet(key, existing))
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", "An element with the same key already exists in the dictionary."));
    Set(key, position);
}

// Inserts a new key or overwrites the position of one already present, which IndexedSet uses when
// an item moves.
void IdentityIndex::Set(System::Object* key, std::int32_t position)
{
    if (key == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentNullException", "key"));
    // At most half full, so probe chains stay short.
    if (m_Keys == nullptr || (m_Count + 1) * 2 > m_Keys->Length())
        Grow();
    // Looked up after any growth, because Grow replaces both arrays and changes the home slots. A
    // table of 8 takes four keys; the fifth makes (4 + 1) * 2 = 10 exceed 8 and doubles it first.
    const std::int32_t slot = Slot(key);
    if ((*m_Keys)[slot] == nullptr)
    {
        (*m_Keys)[slot] = key;
        ++m_Count;
    }
    (*m_Positions)[slot] = position;
}

bool IdentityIndex::Remove(System::Object* key)
{
    if (key == nullptr || m_Keys == nullptr)
        return false;
    const std::int32_t capacity = m_Keys->Length();
    std::int32_t hole = Slot(key);
    if ((*m_Keys)[hole] == nullptr)
        return false;
    (*m_Keys)[hole] = nullptr;
    --m_Count;
    // Moves later members of the chain back so every key stays reachable from its home slot.
    for (std::int32_t next = (hole + 1) & (capacity - 1); (*m_Keys)[next] != nullptr; next = (next + 1) & (capacity - 1))
    {
        const std::int32_t home = static_cast<std::int32_t>(HashOf((*m_Keys)[next]) & static_cast<std::uint32_t>(capacity - 1));
        // True when the key's home lies after the hole, up to its own slot, counting around the
        // end of the table; its probe then does not cross the hole and it can stay. With capacity
        // 8 and three keys of home 6 in slots 6, 7 and 0, removing the first moves the second to 6
        // and the third to 7.
        const bool homeBetween = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (homeBetween)
            continue;
        (*m_Keys)[hole] = (*m_Keys)[next];
        (*m_Positions)[hole] = (*m_Positions)[next];
        (*m_Keys)[next] = nullptr;
        // The move opened a new gap at next, so the scan goes on from there until it meets an
        // empty slot.
        hole = next;
    }
    return true;
}

// Drops the arrays instead of wiping them; the next Set begins again with a capacity of 8.
void IdentityIndex::Clear()
{
    m_Keys = nullptr;
    m_Positions = nullptr;
    m_Count = 0;
}
}

using Events::ZizavAction;
using System::Collections::Generic::List;

// The type is passed in parentheses so that commas among its template arguments would not split
// the macro's arguments.
#define ZIZAV_DEFINE_UI_GENERIC(T, Namespace, Name)                                                               \
    template<>                                                                                                    \
    void ZIZAV_UNPAREN T::DefineClass(::plat::do2rur::ClassBuilder& builder)                                      \
    {                                                                                                             \
        ::plat::do2rur::ClassBuilderT<ZIZAV_UNPAREN T> b(builder, "ZizavEngine.CoreModule.dll", Namespace, Name); \
        b.Finish();                                                                                               \
    }

ZIZAV_DEFINE_UI_GENERIC((Collections::IndexedSet<System::Object*>), "ZizavEngine.UI.Collections", "IndexedSet`1[System.Object]")
ZIZAV_DEFINE_UI_GENERIC((ObjectPool<System::Object*>), "ZizavEngine.UI", "ObjectPool`1[System.Object]")
#define ZIZAV_DEFINE_LIST_POOL(T, Name) ZIZAV_DEFINE_UI_GENERIC((ObjectPool<List<T>*>), "ZizavEngine.UI", "ObjectPool`1[System.Collections.Generic.List`1[" Name "]]")
ZIZAV_DEFINE_LIST_POOL(std::int32_t, "System.Int32")
ZIZAV_DEFINE_LIST_POOL(Color32, "ZizavEngine.Color32")
ZIZAV_DEFINE_LIST_POOL(Vector2, "ZizavEngine.Vector2")
ZIZAV_DEFINE_LIST_POOL(Vector3, "ZizavEngine.Vector3")
ZIZAV_DEFINE_LIST_POOL(Vector4, "ZizavEngine.Vector4")
ZIZAV_DEFINE_LIST_POOL(UIVertex, "ZizavEngine.UIVertex")
ZIZAV_DEFINE_LIST_POOL(System::Object*, "System.Object")
#undef ZIZAV_DEFINE_LIST_POOL
}

namespace ZizavEngine::Events
{
using System::Collections::Generic::List;
// Built on ZIZAV_DEFINE_UI_GENERIC, which therefore has to stay defined until the event function's
// class below.
#define ZIZAV_DEFINE_LIST_ACTION(T, Name) ZIZAV_DEFINE_UI_GENERIC((ZizavAction<List<T>*>), "ZizavEngine.Events", "ZizavAction`1[System.Collections.Generic.List`1[" Name "]]")
ZIZAV_DEFINE_LIST_ACTION(std::int32_t, "System.Int32")
ZIZAV_DEFINE_LIST_ACTION(Color32, "ZizavEngine.Color32")
ZIZAV_DEFINE_LIST_ACTION(Vector2, "ZizavEngine.Vector2")
ZIZAV_DEFINE_LIST_ACTION(Vector3, "ZizavEngine.Vector3")
ZIZAV_DEFINE_LIST_ACTION(Vector4, "ZizavEngine.Vector4")
ZIZAV_DEFINE_LIST_ACTION(UIVertex, "ZizavEngine.UIVertex")
ZIZAV_DEFINE_LIST_ACTION(System::Object*, "System.Object")
#undef ZIZAV_DEFINE_LIST_ACTION
}

namespace ZizavEngine::EventSystems
{
ZIZAV_DEFINE_UI_GENERIC((EventFunction<System::Object*>), "ZizavEngine.EventSystems", "EventFunction`1[System.Object]")
#undef ZIZAV_DEFINE_UI_GENERIC
}

namespace ZizavEngine::UI
{
// The list pools are registered in pairs with the action type their get and release callbacks use.
// A new element type needs its pool and action defined above and a matching pair here.
void RegisterUIGenericClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<Collections::IdentityIndex>().Reg<Collections::IndexedSet<System::Object*>>().Reg<ObjectPool<System::Object*>>();
    a.Reg<ObjectPool<List<std::int32_t>*>>().Reg<ZizavAction<List<std::int32_t>*>>();
    a.Reg<ObjectPool<List<Color32>*>>().Reg<ZizavAction<List<Color32>*>>();
    a.Reg<ObjectPool<List<Vector2>*>>().Reg<ZizavAction<List<Vector2>*>>();
    a.Reg<ObjectPool<List<Vector3>*>>().Reg<ZizavAction<List<Vector3>*>>();
    a.Reg<ObjectPool<List<Vector4>*>>().Reg<ZizavAction<List<Vector4>*>>();
    a.Reg<UIVertex>().Reg<ObjectPool<List<UIVertex>*>>().Reg<ZizavAction<List<UIVertex>*>>();
    a.Reg<ObjectPool<List<System::Object*>*>>().Reg<ZizavAction<List<System::Object*>*>>();
    a.Reg<EventSystems::EventFunction<System::Object*>>();
}
}

DO2RUR_DEFINE(ZizavEngine::UIVertex, "ZizavEngine.CoreModule.dll", "ZizavEngine", "UIVertex")
DO2RUR_DEFINE(ZizavEngine::UI::Collections::IdentityIndex, "ZizavEngine.CoreModule.dll", "ZizavEngine.UI.Collections", "IdentityIndex")
