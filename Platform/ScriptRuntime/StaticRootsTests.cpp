#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstdint>
#include <thread>

#include "Platform/Core/threads/UnscannedStatic.h"
#include "Platform/Core/Sanitizers.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/RuntimeState.h"
#include "Platform/ScriptRuntime/TestClasses.h"

namespace
{

// Static storage of each kind a program keeps script objects in. The compiler places them apart:
// zero-initialized (.bss), beside constants (.data), beside addresses of the program's own data
// (.data.rel.local, where the sanitizers' per-check-site records also go), a function's static,
// and a template's inline member.
System::Object* gZeroed;
struct Counted
{
    int count;
    System::Object* object;
};
Counted gCounted {7, nullptr};
struct Named
{
    const char* name;
    System::Object* object;
};
Named gNamed {"named", nullptr};
System::Object* gArray[64] = {};
// Marked as never holding one: left out.
System::Object* gMarkedUnscanned PLAT_UNSCANNED_STATIC;

System::Object*& FunctionStatic()
{
    static System::Object* slot = nullptr;
    return slot;
}

template<typename T>
struct Holder
{
    static inline T* s_Object = nullptr;
};

struct Slot
{
    const char* name;
    System::Object** slot;
};

const std::array<Slot, 6>& Slots()
{
    static const std::array<Slot, 6> slots {{
        {"zero-initialized", &gZeroed},
        {"beside constants", &gCounted.object},
        {"beside addresses", &gNamed.object},
        {"inside an array", &gArray[37]},
        {"function static", &FunctionStatic()},
        {"inline member", &Holder<System::Object>::s_Object},
    }};
    return slots;
}

// Made on a thread that then leaves, so that no stack or register still points at it: only the
// static slot can keep it. The weak handle tells whether it was collected.
std::uint32_t StoreObjectElsewhere(System::Object** slot)
{
    std::uint32_t weak = 0;
    std::thread worker([&] {
        do2rur_thread_attach(do2rur_domain_get());
        auto* object = static_cast<System::Object*>(do2rur_object_new(game::Part::StaticClass()));
        *slot = object;
        weak = do2rur_gchandle_new_weakref(object, 0);
        do2rur_thread_detach(do2rur_thread_current());
    });
    worker.join();
    return weak;
}

bool Excluded(const void* address)
{
    auto at = reinterpret_cast<std::uintptr_t>(address);
    for (const auto& [begin, end] : plat::do2rur::StaticRoots().excluded)
    {
        if (at + sizeof(void*) > begin && at < end)
            return true;
    }
    return false;
}

} // namespace

TEST(ScriptStaticRoots, AnObjectKeptOnlyInStaticStorageSurvivesCollections)
{
    for (const Slot& slot : Slots())
    {
        SCOPED_TRACE(slot.name);
        std::uint32_t weak = StoreObjectElsewhere(slot.slot);
        do2rur_gc_collect(0);
        do2rur_gc_collect(0);
        EXPECT_NE(do2rur_gchandle_get_target(weak), nullptr);
        EXPECT_EQ(do2rur_gchandle_get_target(weak), *slot.slot);
        *slot.slot = nullptr;
        do2rur_gchandle_free(weak);
    }
}

TEST(ScriptStaticRoots, NoVariableLiesInTheStretchesLeftUnscanned)
{
    const plat::do2rur::StaticRootsReport& report = plat::do2rur::StaticRoots();
    EXPECT_TRUE(report.librariesLeftOut);
    EXPECT_GT(report.variables, 0u);
    EXPECT_LE(report.excludedBytes, report.programData);
    for (const Slot& slot : Slots())
    {
        EXPECT_FALSE(Excluded(slot.slot)) << slot.name;
    }
    EXPECT_FALSE(Excluded(&gNamed.name));
    EXPECT_FALSE(Excluded(&gCounted.count));
#if COBBLE_ADDRESS_SANITIZER
    // The checked build's data is mostly the sanitizers' records and redzones.
    EXPECT_GT(report.excludedBytes, report.programData / 2);
#endif
}

TEST(ScriptStaticRoots, AStaticMarkedUnscannedKeepsNoObject)
{
    const auto [begin, end] = plat::do2rur::StaticRoots().unscanned;
    const auto at = reinterpret_cast<std::uintptr_t>(&gMarkedUnscanned);
    EXPECT_TRUE(at >= begin && at + sizeof(void*) <= end);
    std::uint32_t weak = StoreObjectElsewhere(&gMarkedUnscanned);
    do2rur_gc_collect(0);
    do2rur_gc_collect(0);
    EXPECT_EQ(do2rur_gchandle_get_target(weak), nullptr);
    gMarkedUnscanned = nullptr;
    do2rur_gchandle_free(weak);
}

TEST(ScriptStaticRoots, ALibrarysDataKeepsNoObject)
{
    // The C library's own slot, looked up at run time so that the program holds no copy of it.
    auto** slot = static_cast<System::Object**>(dlsym(RTLD_DEFAULT, "optarg"));
    ASSERT_NE(slot, nullptr);
    System::Object* before = *slot;
    std::uint32_t weak = StoreObjectElsewhere(slot);
    do2rur_gc_collect(0);
    do2rur_gc_collect(0);
    EXPECT_EQ(do2rur_gchandle_get_target(weak), nullptr);
    *slot = before;
    do2rur_gchandle_free(weak);
}
