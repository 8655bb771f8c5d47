#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/Object.h"

// ZizavEngine.AssetBundle: a bundle loaded from bytes or a file, the assets in it by name and type, and
// unloading it.
namespace ZizavEngine
{
class AssetBundle : public Object
{
    DO2RUR_CLASS(AssetBundle, Object)
public:
    // Null for a null array and for bytes that are no loadable bundle (the engine logged why).
    static AssetBundle* LoadFromMemory(plat::do2rur::Array<std::uint8_t>* binary, std::uint32_t crc);
    DO2RUR_METHOD_AS(LoadFromMemory, AssetBundle* (*)(plat::do2rur::Array<std::uint8_t>*, std::uint32_t))
    static AssetBundle* LoadFromMemory(plat::do2rur::Array<std::uint8_t>* binary) { return LoadFromMemory(binary, 0); }
    DO2RUR_METHOD_AS(LoadFromMemory, AssetBundle* (*)(plat::do2rur::Array<std::uint8_t>*))
    // The bundle in the file (read through the engine's file system); null for a file that
    // cannot be read (logged with its path) and for bytes that are no loadable bundle. A null
    // path raises a null reference.
    static AssetBundle* LoadFromFile(System::String* path, std::uint32_t crc);
    DO2RUR_METHOD_AS(LoadFromFile, AssetBundle* (*)(System::String*, std::uint32_t))
    static AssetBundle* LoadFromFile(System::String* path) { return LoadFromFile(path, 0); }
    DO2RUR_METHOD_AS(LoadFromFile, AssetBundle* (*)(System::String*))
    // The first asset of the name (a full path or a short name) and type, or null.
    Object* LoadAsset(System::String* name, System::Type* type);
    DO2RUR_METHOD_AS(LoadAsset, Object* (AssetBundle::*)(System::String*, System::Type*))
    Object* LoadAsset(System::String* name);
    DO2RUR_METHOD_AS(LoadAsset, Object* (AssetBundle::*)(System::String*))
    Object* LoadAsset_Internal(System::String* name, System::Type* type);
    DO2RUR_METHOD(LoadAsset_Internal)
    // With unloadAllLoadedObjects the assets loaded from the bundle go too.
    void Unload(bool unloadAllLoadedObjects);
    DO2RUR_METHOD(Unload)
    DO2RUR_END
};
}
