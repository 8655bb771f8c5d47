#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"

// The scene's registry of depth layers: the factor each registered object moves by, and the
// companion component it adds to the object.
namespace Cobblecart
{
class LayerMember : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LayerMember, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, float, factor)
    DO2RUR_END
};

class LayerRegistry : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LayerRegistry, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::GameObject*>*, objects)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<float>*, factors)

    void Register(ZizavEngine::GameObject* target, float factor);
    // The factor stored for the object; 0 when it is not registered.
    float FactorOf(ZizavEngine::GameObject* target);
    DO2RUR_END
};
}
