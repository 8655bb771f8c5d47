#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Tools/DataGen/DailyContent.h"

// A behaviour running the script class T on the object, its script the scene's asset of that
// class, written with the scene; the script instance, for its fields to be set.
template<class T>
T& AttachMenuScript(DailyMenuAuthoring& a, GameObject& gameObject)
{
    NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
    gameObject.AttachComponentQuietly(behaviour);
    behaviour->SetScript(PPtr<NuboScript>(&a.script(*T::StaticClass())), nullptr);
    a.add(behaviour);
    return *static_cast<T*>(behaviour->GetInstance());
}

// The script object of an engine object (a component's or an asset's wrapper), for references
// between the scene's scripts.
template<class T>
T* WrapOf(Object& object)
{
    return static_cast<T*>(Scripting::ScriptingWrapperFor(&object));
}
