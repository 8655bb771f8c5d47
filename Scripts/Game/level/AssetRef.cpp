#include "Scripts/Game/level/AssetRef.h"

#include "Scripts/Engine/AssetBundle.h"
#include "Scripts/Engine/Resources.h"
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
}
