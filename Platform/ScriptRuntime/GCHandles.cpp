#define GC_THREADS
#include <gc.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/RuntimeState.h"

// GC handles. A handle packs a slot index (bits 0-19), its kind (bits 20-21) and the slot's
// generation (bits 22-30); 0 and -1 never occur, and a freed or reused slot no longer matches
// an old handle, which then resolves to null. Strong slots live in uncollectable (scanned)
// memory; weak slots in malloc memory, which the collector does not scan, with a
// disappearing link that clears the slot when its target is collected.
namespace plat::do2rur
{

namespace
{

constexpr std::uint32_t kPageSlots = 1024;
constexpr std::uint32_t kIndexBits = 20;
constexpr std::uint32_t kMaxSlots = 1u << kIndexBits;
constexpr std::uint32_t kKindShift = 20;
constexpr std::uint32_t kGenerationShift = 22;
constexpr std::uint32_t kGenerationLimit = 511;

enum Kind : std::uint32_t
{
    kStrong = 0,
    kWeak = 1,
    kWeakTrackResurrection = 2
};

struct Page
{
    void** strong; // scanned, never collected
    void** weak;   // not scanned
    std::uint16_t generation[kPageSlots];
    std::uint8_t kind[kPageSlots];
    bool used[kPageSlots];
};

struct HandleTable
{
    std::mutex mutex;
    std::vector<Page*> pages;
    std::vector<std::uint32_t> freeSlots;
    std::uint32_t nextSlot = 1; // slot 0 is never handed out
};

// Never destroyed: handles held by closures that other statics destroy at exit (queued events
// of the framework, say) are still freed into a live table.
HandleTable& Table()
{
    static HandleTable* table = new HandleTable;
    return *table;
}

struct Slot
{
    Page* page;
    std::uint32_t index;
};

bool Decode(HandleTable& table, std::uint32_t handle, Slot& slot)
{
    std::uint32_t index = handle & (kMaxSlots - 1);
    std::uint32_t page = index / kPageSlots;
    if (index == 0 || page >= table.pages.size())
        return false;
    slot = {table.pages[page], index % kPageSlots};
    return slot.page->used[slot.index] && slot.page->generation[slot.index] == (handle >> kGenerationShift) &&
           slot.page->kind[slot.index] == ((handle >> kKindShift) & 0x3);
}

std::uint32_t NewHandle(System::Object* object, Kind kind)
{
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    std::uint32_t index;
    if (!table.freeSlots.empty())
    {
        index = table.freeSlots.back();
        table.freeSlots.pop_back();
    }
    else
    {
        // The index bits cannot address more slots, and no handle may be 0: a caller would keep
        // a handle that pins nothing.
        if (table.nextSlot >= kMaxSlots)
            Fatal("the GC handle table is full (%u handles in use)", kMaxSlots - 1);
        index = table.nextSlot++;
        if (index / kPageSlots >= table.pages.size())
        {
            auto* page = static_cast<Page*>(std::calloc(1, sizeof(Page)));
            if (page == nullptr)
                Fatal("out of memory for the GC handle table");
            page->strong = static_cast<void**>(GC_MALLOC_UNCOLLECTABLE(kPageSlots * sizeof(void*)));
            page->weak = static_cast<void**>(std::calloc(kPageSlots, sizeof(void*)));
            if (page->strong == nullptr || page->weak == nullptr)
                Fatal("out of memory for the GC handle table");
            for (std::uint32_t i = 0; i < kPageSlots; ++i)
                page->generation[i] = 1;
            table.pages.push_back(page);
        }
    }
    Page* page = table.pages[index / kPageSlots];
    std::uint32_t slot = index % kPageSlots;
    page->used[slot] = true;
    page->kind[slot] = static_cast<std::uint8_t>(kind);
    if (kind == kStrong)
    {
        page->strong[slot] = object;
    }
    else
    {
        page->weak[slot] = object;
        if (object != nullptr)
        {
            if (kind == kWeak)
                GC_general_register_disappearing_link(&page->weak[slot], object);
            else
                GC_register_long_link(&page->weak[slot], object);
        }
    }
    return (static_cast<std::uint32_t>(page->generation[slot]) << kGenerationShift) | (kind << kKindShift) | index;
}

void* ReadWeak(void* slot) { return *static_cast<void**>(slot); }

} // namespace

void InitGCHandles() { Table(); }

void CopyStrongHandleTargets(std::vector<StrongHandleTarget>& out)
{
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    for (std::size_t p = 0; p < table.pages.size(); ++p)
    {
        const Page& page = *table.pages[p];
        for (std::uint32_t i = 0; i < kPageSlots; ++i)
        {
            if (!page.used[i] || page.kind[i] != kStrong || page.strong[i] == nullptr)
                continue;
            const auto index = static_cast<std::uint32_t>(p) * kPageSlots + i;
            const std::uint32_t handle = (static_cast<std::uint32_t>(page.generation[i]) << kGenerationShift) | (kStrong << kKindShift) | index;
            out.push_back({handle, static_cast<System::Object*>(page.strong[i])});
        }
    }
}

} // namespace plat::do2rur

using namespace plat::do2rur;

extern "C"
{
    std::uint32_t do2rur_gchandle_new(Do2rurObject* object, int) { return NewHandle(object, kStrong); }

    std::uint32_t do2rur_gchandle_new_weakref(Do2rurObject* object, int trackResurrection)
    {
        return NewHandle(object, trackResurrection != 0 ? kWeakTrackResurrection : kWeak);
    }

    Do2rurObject* do2rur_gchandle_get_target(std::uint32_t handle)
    {
        HandleTable& table = Table();
        std::lock_guard lock(table.mutex);
        Slot slot;
        if (!Decode(table, handle, slot))
            return nullptr;
        if (slot.page->kind[slot.index] == kStrong)
            return static_cast<System::Object*>(slot.page->strong[slot.index]);
        // The collector clears weak slots while holding its allocation lock.
        return static_cast<System::Object*>(GC_call_with_alloc_lock(&ReadWeak, &slot.page->weak[slot.index]));
    }

    void do2rur_gchandle_free(std::uint32_t handle)
    {
        HandleTable& table = Table();
        std::lock_guard lock(table.mutex);
        Slot slot;
        if (!Decode(table, handle, slot))
            return;
        Page* page = slot.page;
        std::uint32_t i = slot.index;
        if (page->kind[i] == kStrong)
        {
            page->strong[i] = nullptr;
        }
        else
        {
            if (page->kind[i] == kWeak)
                GC_unregister_disappearing_link(&page->weak[i]);
            else
                GC_unregister_long_link(&page->weak[i]);
            page->weak[i] = nullptr;
        }
        page->used[i] = false;
        page->generation[i] = static_cast<std::uint16_t>(page->generation[i] % kGenerationLimit + 1);
        table.freeSlots.push_back(handle & (kMaxSlots - 1));
    }

} // extern "C"
