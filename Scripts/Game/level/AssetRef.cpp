/*
 * Turns a source name and a path into a loaded prefab or texture. An empty path gives null at
 * once, and an empty source name sends the path to the project's resources. Otherwise
 * AssetBundleCache supplies the bundle and the path is looked up in it as an asset name.
 */
#include "Scripts/Game/level/AssetRef.h"

#include <string>

#include "Scripts/Engine/AssetBundle.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Game/level/AssetBundleCache.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
namespace
{
bool IsEmpty(System::String* text)
{
    return text == nullptr || text->ToUtf8().empty();
}
}

void AssetRef::Ctor(System::String* source, System::String* at)
{
    sourceName = source;
    path = at;
}

ZizavEngine::GameObject* AssetRef::LoadGameObject()
{
    if (IsEmpty(path))
        return nullptr;
    if (IsEmpty(sourceName))
        return plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(path, TypeOfClass<ZizavEngine::GameObject>()));
    ZizavEngine::AssetBundle* source = AssetBundleCache::Get(sourceName);
    return source != nullptr ? plat::do2rur::As<ZizavEngine::GameObject>(source->LoadAsset(path, TypeOfClass<ZizavEngine::GameObject>())) : nullptr;
}

ZizavEngine::Texture* AssetRef::LoadTexture()
{
    if (IsEmpty(path))
        return nullptr;
    if (IsEmpty(sourceName))
        return plat::do2rur::As<ZizavEngine::Texture>(ZizavEngine::Resources::Load(path, TypeOfClass<ZizavEngine::Texture2D>()));
    ZizavEngine::AssetBundle* source = AssetBundleCache::Get(sourceName);
    if (source == nullptr)
        return nullptr;
    // In a bundle the texture's name must carry the suffix, so it is added when missing. The
    // length test comes first because size() is unsigned: for a three-letter name, size() - 4
    // would wrap around.
    std::string name = path->ToUtf8();
    if (name.size() < 4 || name.compare(name.size() - 4, 4, kTextureSuffix) != 0)
        name += kTextureSuffix;
    return plat::do2rur::As<ZizavEngine::Texture>(source->LoadAsset(System::String::New(name.c_str()), TypeOfClass<ZizavEngine::Texture2D>()));
}
}
