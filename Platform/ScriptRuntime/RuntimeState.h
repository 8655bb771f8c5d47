#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/Metadata.h"

// The runtime's process-wide records. Metadata and configuration only: nothing here points
// into the collected heap.
namespace plat::do2rur
{

struct RuntimeState
{
    std::recursive_mutex mutex; // registration, lazy array classes, reflection objects
    Domain domain;
    std::vector<Image*> images; // registration order
    Image* corlib = nullptr;
    bool initialized = false;
    std::string configDir;
    std::string dataDir;
    std::string configName;
    std::string baseDir;
    std::vector<std::string> arguments;
    int unhandledExceptionPolicy = 0;
};

RuntimeState& State();
Image* FindImage(const char* fileName);
void RegisterCorlibAssembly();

// The collected heap (Boehm collector). Objects are scanned conservatively; atomic blocks hold
// no references and are not scanned; uncollectable blocks are scanned and never freed.
void InitHeap();
bool HeapReady();
void* AllocateScanned(std::size_t size);
void* AllocateAtomic(std::size_t size);
void* AllocateUncollectable(std::size_t size);
// A full collection, then the finalizers of the objects it found unreachable.
void CollectNow();
// Finalizable objects (ClassBuilderT::finalizable): Finalize runs once, after the collector finds
// the object unreachable, only on the thread that asks: CollectNow or RunPendingFinalizers.
void RegisterFinalizer(System::Object* object);
// The finalizers of objects earlier collections found unreachable; the player's main thread asks
// once a frame.
void RunPendingFinalizers();
// An object's lock record (native memory in its monitor slot) is freed once the object is
// collected, after its Finalize when it has one. ReleaseMonitor frees it and clears the slot.
void ReleaseMonitorWhenCollected(System::Object* object);
void ReleaseMonitor(System::Object* object);
std::size_t LiveMonitors(); // lock records not yet freed

// The collector's static roots: the program's writable data but the stretches no variable of it
// covers (the compiler's own records), and of the libraries' data only the collector's own.
// LimitStaticRoots runs once, from InitHeap, before the first allocation.
struct StaticRootsReport
{
    std::size_t programData = 0;   // bytes of the program's writable data after its read-only part
    std::size_t variables = 0;     // data symbols in it
    std::size_t excludedBytes = 0; // of programData, not scanned
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> excluded;
    // The section of the variables marked PLAT_UNSCANNED_STATIC, not scanned either (0, 0: none).
    std::pair<std::uintptr_t, std::uintptr_t> unscanned {0, 0};
    bool librariesLeftOut = false;
};
void LimitStaticRoots();
const StaticRootsReport& StaticRoots();
// Calls visit with each stretch of the program's static data that the collector scans, in
// address order; false when the program's data was not found (nothing is visited).
bool ForEachProgramStaticRange(void (*visit)(std::uintptr_t begin, std::uintptr_t end, void* data), void* data);

// The strong GC handles in use with their targets (null targets left out), copied under the
// handle table's lock.
struct StrongHandleTarget
{
    std::uint32_t handle;
    System::Object* target;
};
void CopyStrongHandleTargets(std::vector<StrongHandleTarget>& out);
// Calls visit with every class registered in an image and every closed generic class.
void ForEachClass(void (*visit)(Class* klass, void* data), void* data);
// How many classes ForEachClass visits; it only grows.
std::size_t ClassCount();

// Test mode: a full collection every n allocations (0 turns it off). The environment variable
// DO2RUR_GC_STRESS sets it at start-up.
void SetCollectEvery(unsigned allocations);
unsigned CollectEvery();

// Metadata helpers shared by the runtime's sources.
std::uint32_t ElementSize(const Class* elementClass); // bytes of one array element
std::string TypeName(const Type* type);               // "System.Int32[]", "Game.Vec3&"
char* DuplicateString(const std::string& text);       // malloc'd, released with do2rur_free

void InitThreads();
void InitGCHandles();

} // namespace plat::do2rur
