/*
 * Holds one process-wide table from call names to native function addresses, with a single mutex
 * around writes and searches. A search tries the full signature first and then the text before
 * "(". Script wrappers come in through the raising form, which turns a null answer into an
 * exception.
 */
#include "Platform/ScriptRuntime/InternalCalls.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"

namespace plat::do2rur
{

namespace
{

struct Registry
{
    std::mutex mutex;
    std::map<std::string, const void*> functions; // byte-wise order
};

Registry& Calls()
{
    // Built at the first call, so a registration made during static initialisation already finds
    // it.
    static Registry registry;
    return registry;
}

} // namespace

const void* ResolveInternalCallOrRaise(const char* signature)
{
    const void* function = do2rur_resolve_internal_call(signature);
    if (function == nullptr)
        RaiseMissingMethod(signature);
    return function;
}

} // namespace plat::do2rur

using namespace plat::do2rur;

extern "C"
{
    void do2rur_add_internal_call(const char* name, const void* function)
    {
        if (name == nullptr)
            return;
        Registry& registry = Calls();
        std::lock_guard lock(registry.mutex);
        // A later registration replaces the address here, but a wrapper that has resolved keeps
        // the one in its slot.
        registry.functions[name] = function;
    }

    const void* do2rur_resolve_internal_call(const char* signature)
    {
        if (signature == nullptr)
            return nullptr;
        Registry& registry = Calls();
        std::lock_guard lock(registry.mutex);
        auto exact = registry.functions.find(signature);
        if (exact != registry.functions.end())
            return exact->second;
        // "Game.Part::Twice(System.Int32)" falls back to "Game.Part::Twice"; without "(" the exact
        // search was already the bare one.
        const char* paren = std::strchr(signature, '(');
        if (paren == nullptr)
            return nullptr;
        auto bare = registry.functions.find(std::string(signature, paren));
        return bare != registry.functions.end() ? bare->second : nullptr;
    }

} // extern "C"
