#pragma once

#include "Platform/ScriptRuntime/Script.h"

namespace ZizavEngine
{
class GameObject;
}

// A reference to a loadable prefab: the asset source it comes from and its path there. An empty
// source is the project's resources, where the path is the resource path; a named one is the
// asset bundle of that name (AssetBundleCache), where the path is the asset's name in it.
namespace Cobblecart
{
class AssetRef : public System::Object
{
    DO2RUR_CLASS(AssetRef, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, sourceName)
    DO2RUR_FIELD(Public, System::String*, path)

    void Ctor(System::String* source, System::String* at);
    // The prefab, or null: for an empty path, for a path naming no prefab, and for a source
    // name that names no asset source.
    ZizavEngine::GameObject* LoadGameObject();
    // The key of the sound index: the path.
    System::String* get_Key() { return path; }
    DO2RUR_END
};

// The references of one array entry of a data asset.
class AssetRefSet : public System::Object
{
    DO2RUR_CLASS(AssetRefSet, System::Object)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<AssetRef*>*, refs)
    DO2RUR_END
};
}
