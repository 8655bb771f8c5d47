#pragma once

// The booted suites' look-ups of script objects: the loaded objects of a script type, the script
// component on a game object, and the active scene's name; and the objects a test made.

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/ScriptText.h"

#include <cstdint>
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

// The objects a test made, for its tear-down to destroy. They are held by handles: a script
// object kept only here, whose object a level's reload destroyed, would otherwise be collected and
// its memory handed to another, whose object the tear-down would then destroy.
class MadeObjects
{
public:
    MadeObjects() = default;
    MadeObjects(const MadeObjects&) = delete;
    MadeObjects& operator=(const MadeObjects&) = delete;
    ~MadeObjects() { clear(); }
    void push_back(ZizavEngine::GameObject* object)
    {
        if (object != nullptr)
            m_Handles.push_back(do2rur_gchandle_new(reinterpret_cast<Do2rurObject*>(object), 0));
    }
    std::vector<ZizavEngine::GameObject*> Objects() const
    {
        std::vector<ZizavEngine::GameObject*> objects;
        for (std::uint32_t handle : m_Handles)
            objects.push_back(reinterpret_cast<ZizavEngine::GameObject*>(do2rur_gchandle_get_target(handle)));
        return objects;
    }
    void clear()
    {
        for (std::uint32_t handle : m_Handles)
            do2rur_gchandle_free(handle);
        m_Handles.clear();
    }

private:
    std::vector<std::uint32_t> m_Handles;
};
