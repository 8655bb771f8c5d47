#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <cstring>

namespace
{
// A script list's storage without a copy: its items array, the first field after the header.
ScriptingObjectPtr NoAllocHelpers_ExtractArrayFromList(ScriptingObjectPtr list)
{
    if (list == nullptr)
        return nullptr;
    ScriptingObjectPtr items = nullptr;
    std::memcpy(&items, reinterpret_cast<const uint8_t*>(list) + plat::do2rur::layout::kListItemsOffset, sizeof(items));
    return items;
}

// There is no Java bridge to debug on this platform.
void AndroidJNIHelper_set_debug(int32_t)
{
}
}

void RegisterSharedInternalsInternalCalls()
{
    scripting_add_internal_call("ZizavEngine.NoAllocHelpers::ExtractArrayFromList", reinterpret_cast<const void*>(&NoAllocHelpers_ExtractArrayFromList));
    scripting_add_internal_call("ZizavEngine.AndroidJNIHelper::set_debug", reinterpret_cast<const void*>(&AndroidJNIHelper_set_debug));
}
