#pragma once

#include "Scripts/Engine/Object.h"
#include "Scripts/Game/common/ScriptHelpers.h"

// The one accessor through which the game reaches its managers: the stored instance of the
// type, else the first loaded object of it, else what the type's creation routine makes. Only
// the few managers made on first use have one (a static `CreateOnFirstUse`); for the others the
// answer can be null.
namespace Cobblecart
{
template<class T>
class GenericSingleton
{
public:
    static T* GetInstance()
    {
        if (!IsAlive(s_Instance))
        {
            s_Instance = nullptr;
            plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(TypeOfClass<T>());
            if (found != nullptr && found->Length() > 0)
                s_Instance = plat::do2rur::As<T>((*found)[0]);
            if constexpr (requires { T::CreateOnFirstUse(); })
                if (s_Instance == nullptr)
                    T::CreateOnFirstUse();
        }
        return GetStoredInstance();
    }
    // Never searches nor creates: callers for which the manager is optional, and tear-down
    // handlers, must not find or make one by asking.
    static bool IsInstantiated() { return GetStoredInstance() != nullptr; }
    // The stored instance while it is alive, without searching.
    static T* GetStoredInstance() { return IsAlive(s_Instance) ? s_Instance : nullptr; }
    // A manager's wake handler: it becomes the stored instance and survives scene loads.
    static void SetPersistentInstance(T* instance) { s_Instance = instance; }

private:
    // Static data is a root of the collector.
    static inline T* s_Instance = nullptr;
};
}
