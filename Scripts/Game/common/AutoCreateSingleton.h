#pragma once

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"

// A manager that makes itself on first use: the stored instance of the type, else the first
// loaded object of it, else a new game object named after the type carrying one. Its set-up hook
// runs once per object, on the first access rather than on wake. Each closed form is a script
// class of its own and is defined beside its subclass.
namespace Cobblecart
{
template<class T>
class AutoCreateSingleton : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AutoCreateSingleton, ZizavEngine::NuboBehaviour)
public:
    static T* get_Instance()
    {
        EnsureInstance();
        return s_Instance;
    }

    static void EnsureInstance()
    {
        if (!IsAlive(s_Instance))
        {
            s_Instance = nullptr;
            plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(TypeOfClass<T>());
            if (found != nullptr && found->Length() > 0)
                s_Instance = plat::do2rur::As<T>((*found)[0]);
        }
        if (!IsAlive(s_Instance))
        {
            auto* gameObject = plat::do2rur::New<ZizavEngine::GameObject>(TypeName());
            // Adding wakes the component while nothing is stored yet, so it keeps itself.
            s_Instance = AddComponentTo<T>(gameObject);
        }
        if (s_Instance != nullptr && !s_Instance->initialized)
        {
            // A failing hook leaves the flag clear, so the next access tries again.
            AutoCreateSingleton* base = s_Instance;
            base->InitializeInstance();
            base->initialized = true;
        }
    }

    // Keeps the first object; one that wakes once an instance is stored removes its game object.
    void Awake()
    {
        if (ZizavEngine::Application::get_isPlaying())
            ZizavEngine::Object::DontDestroyOnLoad(this);
        if (IsAlive(s_Instance))
            ZizavEngine::Object::DestroyImmediate(get_gameObject());
    }
    DO2RUR_METHOD(Awake)

protected:
    virtual void InitializeInstance() {}

    static System::String* TypeName() { return System::String::New(do2rur_class_get_name(T::StaticClass())); }

    DO2RUR_FIELD(Private, bool, initialized)
    DO2RUR_END

private:
    // Static data is a root of the collector.
    static inline T* s_Instance = nullptr;
};
}
