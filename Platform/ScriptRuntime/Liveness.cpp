#define GC_THREADS
#include <gc.h>
#include <gc/gc_inline.h>
#include <gc/gc_mark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/RuntimeState.h"

namespace plat::do2rur
{
// Pointers in an open-addressing table: a walk visits thousands of objects, and a node-based set
// allocated (and at the end freed) one node for each. Null is never entered.
class PointerSet
{
public:
    void Reserve(std::size_t count)
    {
        std::size_t capacity = 64;
        while (capacity < count * 2)
            capacity *= 2;
        if (capacity > m_Slots.size())
            Rehash(capacity);
    }

    // True when the pointer was not in the set yet.
    bool Insert(const void* pointer)
    {
        if ((m_Count + 1) * 2 > m_Slots.size())
            Rehash(std::max<std::size_t>(64, m_Slots.size() * 2));
        const std::size_t mask = m_Slots.size() - 1;
        for (std::size_t at = Hash(pointer) & mask;; at = (at + 1) & mask)
        {
            if (m_Slots[at] == pointer)
                return false;
            if (m_Slots[at] == nullptr)
            {
                m_Slots[at] = pointer;
                ++m_Count;
                return true;
            }
        }
    }

    bool Contains(const void* pointer) const
    {
        if (m_Slots.empty())
            return false;
        const std::size_t mask = m_Slots.size() - 1;
        for (std::size_t at = Hash(pointer) & mask;; at = (at + 1) & mask)
        {
            if (m_Slots[at] == pointer)
                return true;
            if (m_Slots[at] == nullptr)
                return false;
        }
    }

private:
    static std::size_t Hash(const void* pointer)
    {
        std::uint64_t value = reinterpret_cast<std::uintptr_t>(pointer);
        value ^= value >> 33;
        value *= 0xff51afd7ed558ccdull;
        value ^= value >> 33;
        return static_cast<std::size_t>(value);
    }

    void Rehash(std::size_t capacity)
    {
        std::vector<const void*> old(capacity, nullptr);
        old.swap(m_Slots);
        m_Count = 0;
        for (const void* pointer : old)
            if (pointer != nullptr)
                Insert(pointer);
    }

    std::vector<const void*> m_Slots;
    std::size_t m_Count = 0;
};
} // namespace plat::do2rur

// The liveness calculation: the engine asks which script objects of a class the script statics
// and its own roots reach, to keep the engine objects those wrap. The collector is off between
// begin and end, so every pointer the walk keeps in native memory stays valid; the walk itself
// runs under the collector's allocation lock, as the collector's own marking does, and reads
// objects as the collector does: every word that points into a collected object is a reference.
struct Do2rurLivenessState
{
    // The collector's bounds of its heap, read under its lock: a word outside is no reference.
    std::uintptr_t heapLow = 0;
    std::uintptr_t heapHigh = 0;
    // Never null: the classes whose objects are reported.
    std::shared_ptr<const plat::do2rur::PointerSet> filter;
    plat::do2rur::PointerSet visited;
    std::vector<const void*> stack;
    std::vector<Do2rurObject*> found;
    std::vector<Do2rurObject*> roots;
    Do2rurLivenessReport report = nullptr;
    void* userData = nullptr;
    Do2rurLivenessOwnHandle ownHandle = nullptr;
    Do2rurLivenessWorldHook onWorldStart = nullptr;
};

namespace plat::do2rur
{

namespace
{

constexpr int kReportBatch = 256;
constexpr std::uintptr_t kWord = sizeof(void*);

void Reach(Do2rurLivenessState& state, std::uintptr_t value)
{
    if (value < state.heapLow || value > state.heapHigh)
        return;
    const void* base = GC_base(reinterpret_cast<void*>(value));
    if (base != nullptr && state.visited.Insert(base))
        state.stack.push_back(base);
}

// Static data holds the sanitizers' poisoned padding between variables, and a collected object
// is read to its block's end, as the collector reads them.
__attribute__((no_sanitize("address"))) void ScanWords(Do2rurLivenessState& state, std::uintptr_t begin, std::uintptr_t end)
{
    for (std::uintptr_t at = (begin + kWord - 1) & ~(kWord - 1); at + kWord <= end; at += kWord)
        Reach(state, *reinterpret_cast<const std::uintptr_t*>(at));
}

void ScanStaticRange(std::uintptr_t begin, std::uintptr_t end, void* data)
{
    ScanWords(*static_cast<Do2rurLivenessState*>(data), begin, end);
}

void Drain(Do2rurLivenessState& state)
{
    while (!state.stack.empty())
    {
        const void* object = state.stack.back();
        state.stack.pop_back();
        std::size_t size = 0;
        const int kind = GC_get_kind_and_size(object, &size);
        const auto begin = reinterpret_cast<std::uintptr_t>(object);
        // Only a pointer that the runtime's class records hold is taken for a class.
        if (size >= layout::kObjectHeaderSize)
        {
            const auto* klass = *reinterpret_cast<const Class* const*>(begin + layout::kClassPointerOffset);
            if (state.filter->Contains(klass))
                state.found.push_back(static_cast<Do2rurObject*>(const_cast<void*>(object)));
        }
        if (kind != GC_I_PTRFREE)
            ScanWords(state, begin, begin + size);
    }
}

struct Walk
{
    Do2rurLivenessState* state;
    bool statics;
};

void* WalkLocked(void* data)
{
    Walk& walk = *static_cast<Walk*>(data);
    Do2rurLivenessState& state = *walk.state;
    state.heapLow = reinterpret_cast<std::uintptr_t>(GC_least_plausible_heap_addr);
    state.heapHigh = reinterpret_cast<std::uintptr_t>(GC_greatest_plausible_heap_addr);
    if (walk.statics)
        ForEachProgramStaticRange(&ScanStaticRange, &state);
    for (Do2rurObject* root : state.roots)
        Reach(state, reinterpret_cast<std::uintptr_t>(root));
    Drain(state);
    return nullptr;
}

void RunWalk(Do2rurLivenessState& state, bool statics)
{
    Walk walk {&state, statics};
    GC_call_with_alloc_lock(&WalkLocked, &walk);
    state.roots.clear();
    // The engine's callback runs outside the collector's lock: it may take locks of its own.
    for (std::size_t at = 0; at < state.found.size(); at += kReportBatch)
        state.report(state.found.data() + at, static_cast<int>(std::min<std::size_t>(kReportBatch, state.found.size() - at)), state.userData);
    state.found.clear();
}

void NoRange(std::uintptr_t, std::uintptr_t, void*) {}

using ClassSet = PointerSet;

// The classes derived from a filter class. Classes are only ever added, with their parents, so
// the set found for the same class among as many classes still holds: each unload of unused
// assets no longer tests every class.
std::shared_ptr<const ClassSet> ClassesDerivedFrom(Class* base)
{
    static std::mutex s_Mutex;
    static Class* s_Base = nullptr;
    static std::size_t s_ClassCount = 0;
    static std::shared_ptr<const ClassSet>* s_Set = new std::shared_ptr<const ClassSet>(std::make_shared<const ClassSet>());
    if (base == nullptr)
        return std::make_shared<const ClassSet>();
    const std::size_t count = ClassCount();
    std::lock_guard lock(s_Mutex);
    if (base != s_Base || count != s_ClassCount)
    {
        struct Filter
        {
            Class* base;
            ClassSet* classes;
        };
        auto classes = std::make_shared<ClassSet>();
        Filter search {base, classes.get()};
        ForEachClass(
            [](Class* klass, void* data) {
                auto& s = *static_cast<Filter*>(data);
                if (IsSubclassOf(klass, s.base, false))
                    s.classes->Insert(klass);
            },
            &search);
        *s_Set = std::move(classes);
        s_Base = base;
        s_ClassCount = count;
    }
    return *s_Set;
}

} // namespace

} // namespace plat::do2rur

using namespace plat::do2rur;

extern "C"
{
    Do2rurLivenessState* do2rur_zizav_liveness_calculation_begin(Do2rurClass* filter, int expectedCount,
        Do2rurLivenessReport report, void* userData, Do2rurLivenessOwnHandle ownHandle,
        Do2rurLivenessWorldHook onWorldStop, Do2rurLivenessWorldHook onWorldStart)
    {
        if (!HeapReady() || report == nullptr)
            return nullptr;
        auto* state = new Do2rurLivenessState;
        state->report = report;
        state->userData = userData;
        state->ownHandle = ownHandle;
        state->onWorldStart = onWorldStart;
        state->filter = ClassesDerivedFrom(filter);
        state->visited.Reserve(static_cast<std::size_t>(std::max(expectedCount, 0)) * 4 + 1024);
        if (onWorldStop != nullptr)
            onWorldStop();
        GC_disable();
        return state;
    }

    void do2rur_zizav_liveness_calculation_from_statics(Do2rurLivenessState* state)
    {
        if (state == nullptr)
            return;
        // Without the program's data nothing tells a static's handle from a wrapper's own.
        const bool staticsKnown = ForEachProgramStaticRange(&NoRange, nullptr);
        std::vector<StrongHandleTarget> handles;
        CopyStrongHandleTargets(handles);
        for (const StrongHandleTarget& entry : handles)
        {
            const auto* klass = *reinterpret_cast<const Class* const*>(reinterpret_cast<const char*>(entry.target) + layout::kClassPointerOffset);
            if (staticsKnown && state->ownHandle != nullptr && state->filter->Contains(klass) &&
                state->ownHandle(entry.target, entry.handle, state->userData) != 0)
                continue;
            state->roots.push_back(entry.target);
        }
        RunWalk(*state, staticsKnown);
    }

    void do2rur_zizav_liveness_calculation_from_root(Do2rurObject* root, Do2rurLivenessState* state)
    {
        if (state == nullptr || root == nullptr)
            return;
        state->roots.push_back(root);
        RunWalk(*state, false);
    }

    void do2rur_zizav_liveness_calculation_end(Do2rurLivenessState* state)
    {
        if (state == nullptr)
            return;
        GC_enable();
        if (state->onWorldStart != nullptr)
            state->onWorldStart();
        delete state;
    }

} // extern "C"
