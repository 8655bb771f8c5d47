/*
 * Turns a source name and a path into an engine asset. An empty source goes to the project's
 * resources. A named one goes through the bundle cache, where Get has to succeed before
 * LoadAssetOfType is asked, because that call looks only in a bundle that is already loaded.
 */
#include "Scripts/Game/content/AssetRef.h"

#include <string>

#include "Scripts/Engine/AssetBundle.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/content/AssetBundleCache.h"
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

ZizavEngine::Object* AssetRef::LoadOfType(System::Type* type)
{
    if (IsEmpty(path))
        return nullptr;
    if (IsEmpty(sourceName))
        return ZizavEngine::Resources::Load(path, type);
    // The source loads on first use; from then on the cache's typed load finds it.
    if (AssetBundleCache::Get(sourceName) == nullptr)
        return nullptr;
    return AssetBundleCache::LoadAssetOfType(sourceName, path, type);
}

ZizavEngine::GameObject* AssetRef::LoadGameObject()
{
    return Load<ZizavEngine::GameObject>();
}

ZizavEngine::Texture* AssetRef::LoadTexture()
{
    System::Type* type = TypeOfClass<ZizavEngine::Texture2D>();
    if (IsEmpty(path) || IsEmpty(sourceName))
        return plat::do2rur::As<ZizavEngine::Texture>(LoadOfType(type));
    if (AssetBundleCache::Get(sourceName) == nullptr)
        return nullptr;
    std::string name = path->ToUtf8();
    // The size test keeps size() - 4 from wrapping on a name shorter than the suffix. "button"
    // becomes "button.png", while "button.png" stays as it is.
    if (name.size() < 4 || name.compare(name.size() - 4, 4, kTextureSuffix) != 0)
        name += kTextureSuffix;
    return plat::do2rur::As<ZizavEngine::Texture>(AssetBundleCache::LoadAssetOfType(sourceName, System::String::New(name.c_str()), type));
}
}
