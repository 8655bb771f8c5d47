#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/math/MathTypes.h"

namespace plat::do2rur
{
class AssemblyBuilder;
}

// ZizavEngine.SortingLayer and ZizavEngine.PropertyNameUtils: the sorting value of a sorting
// layer's unique ID and the id of a property name.
namespace ZizavEngine
{
class SortingLayer : public System::Object
{
    DO2RUR_CLASS(SortingLayer, System::Object)
public:
    // The layer's position relative to the default one; 0 for ID 0 and for unknown IDs.
    static std::int32_t GetLayerValueFromID(std::int32_t id);
    DO2RUR_METHOD(GetLayerValueFromID)
    DO2RUR_END
};

class PropertyNameUtils : public System::Object
{
    DO2RUR_CLASS(PropertyNameUtils, System::Object)
public:
    static PropertyName PropertyNameFromString(System::String* name);
    DO2RUR_METHOD(PropertyNameFromString)
    DO2RUR_END
};

void RegisterLayerScriptClasses(plat::do2rur::AssemblyBuilder& a);
}
