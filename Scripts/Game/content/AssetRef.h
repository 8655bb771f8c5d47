#pragma once

#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace System
{
class Type;
}

namespace ZizavEngine
{
class GameObject;
class Object;
class Texture;
}

// A reference to a loadable asset: the asset source (content bundle) it comes from and its path
// (asset name) there. An empty source is the project's resources, where the path is the
// resource path; a named one is the asset bundle of that name (AssetBundleCache), where the path
// is the asset's name in it, so a name from data reaches no file outside the data folder.
namespace Cobblecart
{
class AssetRef : public System::Object
{
    DO2RUR_CLASS(AssetRef, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, sourceName)
    DO2RUR_FIELD(Public, System::String*, path)

    void Ctor(System::String* source, System::String* at);
    // The asset of the type, or null: for an empty path, for a path naming no such asset, and
    // for a source name that names no asset source. A named source is loaded on first use.
    template<class T>
    T* Load()
    {
        return plat::do2rur::As<T>(LoadOfType(TypeOfClass<T>()));
    }
    ZizavEngine::Object* LoadOfType(System::Type* type);
    ZizavEngine::GameObject* LoadGameObject();
    // The texture, or null likewise; in a bundle a texture's name carries its file suffix.
    ZizavEngine::Texture* LoadTexture();
    // The key of the sound index: the path.
    System::String* get_Key() { return path; }
    System::String* get_BundleName() { return sourceName; }
    System::String* get_AssetName() { return path; }
    void set_AssetName(System::String* value) { path = value; }

    static constexpr const char* kTextureSuffix = ".png";
    DO2RUR_END
};
// Content names its assets by bundle and asset name with the same reference.
using ContentAssetRef = AssetRef;

// The references of one array entry of a data asset.
class AssetRefSet : public System::Object
{
    DO2RUR_CLASS(AssetRefSet, System::Object)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<AssetRef*>*, refs)
    DO2RUR_END
};
}
