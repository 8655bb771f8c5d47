#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"

// A behaviour made with an empty list and an empty dictionary of its own, for the classes built
// on it to keep what they collect.
namespace Cobblecart
{
class ContainerBehaviour : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ContainerBehaviour, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Protected, System::Collections::Generic::List<System::Object*>*, items)
    DO2RUR_FIELD(Protected, System::Collections::Hashtable*, table)

    void Ctor()
    {
        items = plat::do2rur::New<System::Collections::Generic::List<System::Object*>>();
        table = plat::do2rur::New<System::Collections::Hashtable>();
    }
    DO2RUR_METHOD(Ctor)
    DO2RUR_END
};
}
