#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"

namespace ZizavEngine
{
// The state objects of immediate-mode controls, one per control id.
class GUIControlStateCache : public System::Object
{
    DO2RUR_CLASS(GUIControlStateCache, System::Object)
public:
    // The stored object when it is exactly of the type; otherwise a new one made with the
    // type's parameterless constructor, which replaces whatever the id held.
    static System::Object* GetStateObject(System::Type* type, std::int32_t controlID);
    DO2RUR_METHOD(GetStateObject)
    static System::Object* GetStateObjectOfClass(plat::do2rur::Class* klass, std::int32_t controlID);
    DO2RUR_END
};
}
