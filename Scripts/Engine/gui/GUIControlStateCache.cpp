#include "Scripts/Engine/gui/GUIControlStateCache.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"

namespace ZizavEngine
{
namespace
{
// The id-to-state map as two lists of the same order; static data, which the collector scans.
System::Collections::Generic::List<std::int32_t>* s_ControlIDs = nullptr;
System::Collections::Generic::List<System::Object*>* s_States = nullptr;
}

System::Object* GUIControlStateCache::GetStateObject(System::Type* type, std::int32_t controlID)
{
    return GetStateObjectOfClass(do2rur_class_from_system_type(type), controlID);
}

System::Object* GUIControlStateCache::GetStateObjectOfClass(plat::do2rur::Class* klass, std::int32_t controlID)
{
    if (s_ControlIDs == nullptr)
    {
        s_ControlIDs = plat::do2rur::New<System::Collections::Generic::List<std::int32_t>>();
        s_States = plat::do2rur::New<System::Collections::Generic::List<System::Object*>>();
    }
    std::int32_t slot = -1;
    for (std::int32_t i = 0; i < s_ControlIDs->Count() && slot < 0; ++i)
        if ((*s_ControlIDs)[i] == controlID)
            slot = i;
    if (slot >= 0 && (*s_States)[slot] != nullptr && (*s_States)[slot]->do2rurClass == klass)
        return (*s_States)[slot];
    System::Object* state = plat::do2rur::NewObject(klass);
    do2rur_runtime_object_init(state);
    if (slot >= 0)
        (*s_States)[slot] = state;
    else
    {
        s_ControlIDs->Add(controlID);
        s_States->Add(state);
    }
    return state;
}
}

DO2RUR_DEFINE(ZizavEngine::GUIControlStateCache, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUIControlStateCache")
