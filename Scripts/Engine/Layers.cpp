/*
 * Turns layer names, sorting-layer IDs and property names into the engine's numbers. Both ways of
 * making a PropertyName from a string go through PropertyNameUtils, so they give the same id for
 * the same name; after that only the id is kept and compared.
 */
#include "Scripts/Engine/Layers.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"

#include <cstdio>

// The wrappers of the layer, sorting-layer and property-name internal calls.
namespace ZizavEngine
{
std::int32_t LayerMask::NameToLayer(System::String* layerName)
{
    DO2RUR_ICALL(std::int32_t(*)(System::String*), "ZizavEngine.LayerMask::NameToLayer(System.String)");
    return icall(layerName);
}

std::int32_t SortingLayer::GetLayerValueFromID(std::int32_t id)
{
    DO2RUR_ICALL(std::int32_t(*)(std::int32_t), "ZizavEngine.SortingLayer::GetLayerValueFromID(System.Int32)");
    return icall(id);
}

PropertyName PropertyNameUtils::PropertyNameFromString(System::String* name)
{
    DO2RUR_ICALL(void (*)(System::String*, void*),
        "ZizavEngine.PropertyNameUtils::PropertyNameFromString_Injected(System.String,ZizavEngine.PropertyName&)");
    // The engine returns the struct through a reference parameter, so a zeroed local receives it.
    PropertyName result {};
    icall(name, &result);
    return result;
}

void PropertyName::Ctor(System::String* name)
{
    id = PropertyNameUtils::PropertyNameFromString(name).id;
}

PropertyName PropertyName::op_Implicit(System::String* name)
{
    return PropertyNameUtils::PropertyNameFromString(name);
}

bool PropertyName::Equals(System::Object* other) const
{
    // The class test has to come before the unboxing, which reads the object's contents as a
    // PropertyName. A boxed integer holding the same number is therefore unequal, and so is null.
    if (other == nullptr || other->do2rurClass != PropertyName::StaticClass())
        return false;
    return static_cast<const PropertyName*>(do2rur_object_unbox(other))->id == id;
}

System::String* PropertyName::ToString() const
{
    // Gives the id in decimal, not the name. The longest int, -2147483648, takes 11 characters and
    // a terminator, so 32 is enough.
    char text[32];
    std::snprintf(text, sizeof(text), "%d", id);
    return System::String::New(text);
}

void RegisterLayerScriptClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<SortingLayer>().Reg<PropertyNameUtils>();
}
}

DO2RUR_DEFINE(ZizavEngine::SortingLayer, "ZizavEngine.CoreModule.dll", "ZizavEngine", "SortingLayer")
DO2RUR_DEFINE(ZizavEngine::PropertyNameUtils, "ZizavEngine.CoreModule.dll", "ZizavEngine", "PropertyNameUtils")
