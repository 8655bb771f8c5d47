#pragma once

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Scripts/Engine/Object.h"

// ZizavEngine.Resources: assets by path, from the project's resources or the engine's own.
namespace ZizavEngine
{
class Resources : public System::Object
{
    DO2RUR_CLASS(Resources, System::Object)
public:
    // The first asset stored under the path (letter case ignored) that is of the type (any
    // engine object for null); null when there is none.
    static ZizavEngine::Object* Load(System::String* path, System::Type* systemType);
    DO2RUR_METHOD(Load)
    // A built-in resource by file name, of the type.
    static ZizavEngine::Object* GetBuiltinResource(System::Type* systemType, System::String* path);
    DO2RUR_METHOD(GetBuiltinResource)
    DO2RUR_END
};
}
