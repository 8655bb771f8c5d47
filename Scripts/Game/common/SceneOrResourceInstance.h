#pragma once

#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
template<class T>
class GenericSingleton;

// A shared table's accessor: the scene's own instance first, else a persistent copy of the prefab
// kept among the resources under the path given. `cache` holds the answer between calls.
template<class T>
T* SceneOrResourceInstance(T*& cache, const char* resourcePath)
{
    if (cache != nullptr && IsAlive(cache))
        return cache;
    cache = GenericSingleton<T>::GetInstance();
    if (cache != nullptr)
        return cache;
    auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(resourcePath), TypeOfClass<ZizavEngine::GameObject>()));
    if (!IsAlive(prefab))
        return nullptr;
    auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    if (!IsAlive(copy))
        return nullptr;
    ZizavEngine::Object::DontDestroyOnLoad(copy);
    cache = GetComponentOf<T>(copy);
    return cache;
}
}
