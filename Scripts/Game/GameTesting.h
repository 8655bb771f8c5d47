#pragma once

// For the game's start-up tests.

#include "Platform/ScriptRuntime/Script.h"
#include "Runtime/Animation/Animation.h"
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

// Stops every legacy animation of the loaded scenes (the goal's marker bobs in every level), so
// that two frames of a still scene compare pixel for pixel.
inline void StopLegacyAnimations()
{
    dynamic_array<Object*> animations(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Animation>(), animations);
    for (Object* object : animations)
    {
        Animation& animation = *static_cast<Animation*>(object);
        animation.Stop();
        animation.SetEnabled(false);
    }
}
