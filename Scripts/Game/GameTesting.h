#pragma once

// For the game's start-up tests.

#include "Platform/ScriptRuntime/Script.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Nubo/NuboBehaviour.h"

// The script component of the type on the game object; null when it has none.
template<class T>
T* ScriptOn(GameObject* gameObject)
{
    if (gameObject == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<NuboBehaviour*>(&gameObject->GetComponentAtIndex(i)))
            if (T* instance = plat::do2rur::As<T>(behaviour->GetInstance()))
                return instance;
    return nullptr;
}
