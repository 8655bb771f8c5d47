#pragma once

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Scripts/Engine/Object.h"

// ZizavEngine.Resources: assets by path, from the project's resources or the engine's own.
namespace ZizavEngine
{
class AsyncOperation;

class Resources : public System::Object
{
    DO2RUR_CLASS(Resources, System::Object)
public:
    // The first asset stored under the path (letter case ignored) that is of the type, or a stored
    // game object's component of that type; null when there is none. A null type raises.
    static ZizavEngine::Object* Load(System::String* path, System::Type* systemType);
    DO2RUR_METHOD_AS(Load, ZizavEngine::Object* (*)(System::String*, System::Type*))
    static ZizavEngine::Object* Load(System::String* path) { return Load(path, EngineObjectType()); }
    DO2RUR_METHOD_AS(Load, ZizavEngine::Object* (*)(System::String*))
    // Every asset under the path (a folder's, or all for ""), in path order, that is of the
    // type; an empty array when none is. A null path raises ArgumentException.
    static plat::do2rur::Array<ZizavEngine::Object*>* LoadAll(System::String* path, System::Type* systemType);
    DO2RUR_METHOD_AS(LoadAll, plat::do2rur::Array<ZizavEngine::Object*>* (*)(System::String*, System::Type*))
    static plat::do2rur::Array<ZizavEngine::Object*>* LoadAll(System::String* path) { return LoadAll(path, EngineObjectType()); }
    DO2RUR_METHOD_AS(LoadAll, plat::do2rur::Array<ZizavEngine::Object*>* (*)(System::String*))
    // A built-in resource by file name, of the type.
    static ZizavEngine::Object* GetBuiltinResource(System::Type* systemType, System::String* path);
    DO2RUR_METHOD(GetBuiltinResource)
    // Frees a loaded asset; it loads again from its file when next asked for. Scene objects,
    // game objects and components are refused with a logged error.
    static void UnloadAsset(ZizavEngine::Object* assetToUnload);
    DO2RUR_METHOD(UnloadAsset)
    // Deletes, over the next frames, the assets nothing (scenes, managers, bundles, scripts)
    // references any more.
    static AsyncOperation* UnloadUnusedAssets();
    DO2RUR_METHOD(UnloadUnusedAssets)
    DO2RUR_END

private:
    static System::Type* EngineObjectType();
};
}
