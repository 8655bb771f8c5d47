#pragma once

#include <cstddef>
#include <cstdint>

// Start-up registration of the engine's modules, native classes and internal calls: fixed,
// ordered lists. The per-class and per-module work behind each entry belongs to the parts that
// own those classes and modules; the engine connects them through the scripting seam.

struct EngineClassEntry
{
    const char* name;
    std::int32_t persistentClassID;
};

struct EngineModuleEntry
{
    const char* name;           // null for the modules that own no classes
    const char* const* classes; // the module's classes, null-terminated; null when none is listed yet
    void (*registerClasses)();
    void (*initialize)();
    void (*cleanup)();
};

// The 12 non-object types, then the 109 native classes, in registration order.
const EngineClassEntry* EngineClassRegistrationOrder(std::size_t& count);
// The 15 modules in registration order.
const EngineModuleEntry* EngineModuleRegistrationOrder(std::size_t& count);

// Sets each module's name on its classes and appends its three callbacks.
void RegisterEngineModules();
// Registers the plain types, then every class, in order.
void RegisterEngineClasses();
// Runs every internal-call registration once; called before the runtime starts.
void RegisterInternalCalls();
// The number of internal-call registrations RegisterInternalCalls runs.
std::size_t InternalCallRegistrationCount();
