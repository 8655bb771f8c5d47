#include "Scripts/Engine/AssetBundle.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"

namespace ZizavEngine
{
AssetBundle* AssetBundle::LoadFromMemory(plat::do2rur::Array<std::uint8_t>* binary, std::uint32_t crc)
{
    DO2RUR_ICALL(AssetBundle * (*)(System::Array*, std::uint32_t), "ZizavEngine.AssetBundle::LoadFromMemory(System.Byte[],System.UInt32)");
    return icall(binary != nullptr ? binary->AsObject() : nullptr, crc);
}

AssetBundle* AssetBundle::LoadFromFile(System::String* path, std::uint32_t crc)
{
    DO2RUR_ICALL(AssetBundle * (*)(System::String*, std::uint32_t), "ZizavEngine.AssetBundle::LoadFromFile(System.String,System.UInt32)");
    return icall(path, crc);
}

Object* AssetBundle::LoadAsset(System::String* name)
{
    return LoadAsset(name, static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &Object::StaticClass()->type)));
}

Object* AssetBundle::LoadAsset(System::String* name, System::Type* type)
{
    if (name == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "NullReferenceException", "The input asset name cannot be null."));
    if (name->ToUtf8().empty())
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", "The input asset name cannot be empty."));
    if (type == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "NullReferenceException", "The input type cannot be null."));
    return LoadAsset_Internal(name, type);
}

Object* AssetBundle::LoadAsset_Internal(System::String* name, System::Type* type)
{
    DO2RUR_ICALL(Object * (*)(AssetBundle*, System::String*, System::Type*), "ZizavEngine.AssetBundle::LoadAsset_Internal(System.String,System.Type)");
    return icall(this, name, type);
}

void AssetBundle::Unload(bool unloadAllLoadedObjects)
{
    DO2RUR_ICALL(void (*)(AssetBundle*, std::int32_t), "ZizavEngine.AssetBundle::Unload(System.Boolean)");
    icall(this, unloadAllLoadedObjects ? 1 : 0);
}
}

DO2RUR_DEFINE(ZizavEngine::AssetBundle, "ZizavEngine.CoreModule.dll", "ZizavEngine", "AssetBundle")
