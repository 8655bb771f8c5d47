#include "Scripts/Game/level/AssetRef.h"

#include "Scripts/Engine/Resources.h"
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
    if (IsEmpty(path) || !IsEmpty(sourceName))
        return nullptr;
    return plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(path, TypeOfClass<ZizavEngine::GameObject>()));
}
}
