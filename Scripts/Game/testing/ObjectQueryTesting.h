#pragma once

// The booted suites' look-ups of script objects: the loaded objects of a script type, the script
// component on a game object, and the active scene's name.

#include "Platform/ScriptRuntime/Script.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/ScriptText.h"

#include <string>
#include <vector>

// The one script-text conversion under the tests' short name.
inline std::string Text(System::String* text)
{
    return Utf8(text);
}

// A script text as UTF-8 where none must not read as the empty text: "(null)" for none.
inline std::string TextOrNull(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string("(null)");
}

inline std::string ActiveScene()
{
    return Text(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name());
}

// Every loaded object of the script type, in the engine's order.
template<class T>
std::vector<T*> AllOf()
{
    std::vector<T*> all;
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<T>());
    for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
        all.push_back(plat::do2rur::As<T>((*found)[i]));
    return all;
}

// The first loaded object of the script type; null when there is none.
template<class T>
T* FirstOf()
{
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<T>());
    return found != nullptr && found->Length() > 0 ? plat::do2rur::As<T>((*found)[0]) : nullptr;
}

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
