// The native side of layer names, sorting-layer values and property-name ids for scripts.
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Misc/CRC32.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <cstdint>

namespace
{
// Turns a layer name into its index. Both a missing tag manager and a null name give -1, so a
// caller must test for a negative value before shifting by it.
int32_t LayerMask_NameToLayer(ScriptingStringPtr layerName)
{
    TagManager* tags = GetTagManagerPtr();
    if (tags == nullptr || layerName == nullptr)
        return -1;
    return tags->LayerNameToIndex(scripting_string_to_engine_string(layerName).c_str());
}

int32_t SortingLayer_GetLayerValueFromID(int32_t id)
{
    TagManager* tags = GetTagManagerPtr();
    // The signed id is looked up by its bit pattern, so -1 is searched for as 4294967295. Without
    // a tag manager the value is 0.
    return tags != nullptr ? tags->SortingLayerValueFromID(uint32_t(id)) : 0;
}

void PropertyNameUtils_PropertyNameFromString_Injected(ScriptingStringPtr name, void* out)
{
    Scripting::Required(out);
    // A null name yields id 0 instead of raising; the destination, in contrast, is checked before
    // the name is touched.
    const int32_t id = name != nullptr ? PropertyNameFromString(reinterpret_cast<const uint16_t*>(scripting_string_chars(name)), size_t(scripting_string_length(name))) : 0;
    Scripting::ValueTo(out, id);
}
}

void RegisterLayerInternalCalls()
{
    // The cast drops the signature, so the compiler cannot notice a parameter list that differs
    // from the script declaration.
    scripting_add_internal_call("ZizavEngine.LayerMask::NameToLayer", reinterpret_cast<const void*>(&LayerMask_NameToLayer));
    scripting_add_internal_call("ZizavEngine.SortingLayer::GetLayerValueFromID", reinterpret_cast<const void*>(&SortingLayer_GetLayerValueFromID));
    scripting_add_internal_call("ZizavEngine.PropertyNameUtils::PropertyNameFromString_Injected",
        reinterpret_cast<const void*>(&PropertyNameUtils_PropertyNameFromString_Injected));
}
