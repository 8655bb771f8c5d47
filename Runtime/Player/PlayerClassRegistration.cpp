#include "Runtime/Player/PlayerClassRegistration.h"

#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/CapsuleCollider.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/PhysicMaterial.h"
#include "Modules/Network/NetworkManager.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Scripting/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Scripting/ScriptingEngineSeam.h"
#include "Runtime/Scripting/ScriptingRegistration.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"

#include <cstring>

namespace
{
struct PlainTypeEntry
{
    const char* name;
    RuntimeTypeInfo* record;
};

const PlainTypeEntry kPlainTypes[] = {
    {"int", &PlainTypes::Int},
    {"bool", &PlainTypes::Bool},
    {"float", &PlainTypes::Float},
    {"NuboObject", &PlainTypes::NuboObject},
    {"Collision", &PlainTypes::Collision},
    {"Vector3f", &PlainTypes::Vector3f},
    {"RootMotionData", &PlainTypes::RootMotionData},
    {"Collision2D", &PlainTypes::Collision2D},
    {"AudioMixerLiveUpdateFloat", &PlainTypes::AudioMixerLiveUpdateFloat},
    {"AudioMixerLiveUpdateBool", &PlainTypes::AudioMixerLiveUpdateBool},
    {"Polygon2D", &PlainTypes::Polygon2D},
    {"void", &PlainTypes::Void},
};

struct ClassEntry
{
    const char* name;
    void (*registerClass)();
};

// Every class of the registration list that this player has.
const ClassEntry kClasses[] = {
    {"NamedObject", &NamedObject::RegisterClass},
    {"EditorExtension", &EditorExtension::RegisterClass},
    {"Behaviour", &Behaviour::RegisterClass},
    {"Component", &Zizav::Component::RegisterClass},
    {"GameObject", &GameObject::RegisterClass},
    {"NuboBehaviour", &NuboBehaviour::RegisterClass},
    {"NuboScript", &NuboScript::RegisterClass},
    {"LevelGameManager", &LevelGameManager::RegisterClass},
    {"GameManager", &GameManager::RegisterClass},
    {"Transform", &Transform::RegisterClass},
    {"RectTransform", &UI::RectTransform::RegisterClass},
    {"PreloadData", &PreloadData::RegisterClass},
    {"BuildSettings", &BuildSettings::RegisterClass},
    {"GlobalGameManager", &GlobalGameManager::RegisterClass},
    {"DelayedCallManager", &DelayedCallManager::RegisterClass},
    {"GraphicsSettings", &GraphicsSettings::RegisterClass},
    {"InputManager", &InputManager::RegisterClass},
    {"PlayerSettings", &PlayerSettings::RegisterClass},
    {"RuntimeInitializeOnLoadManager", &RuntimeInitializeOnLoadManager::RegisterClass},
    {"TagManager", &TagManager::RegisterClass},
    {"TimeManager", &TimeManager::RegisterClass},
    {"QualitySettings", &QualitySettings::RegisterClass},
    {"PhysicsManager", &PhysicsManager::RegisterClass},
    {"PhysicMaterial", &PhysicMaterial::RegisterClass},
    {"Rigidbody", &Rigidbody::RegisterClass},
    {"Collider", &Collider::RegisterClass},
    {"BoxCollider", &BoxCollider::RegisterClass},
    {"SphereCollider", &SphereCollider::RegisterClass},
    {"CapsuleCollider", &CapsuleCollider::RegisterClass},
    {"NetworkManager", &NetworkManager::RegisterClass},
};

void RegisterListedClass(const char* name, std::int32_t persistentClassID)
{
    // A class registered twice would be reported as a class ID conflict.
    if (FindRuntimeTypeByClassID(persistentClassID) != nullptr)
        return;
    for (const PlainTypeEntry& plain : kPlainTypes)
    {
        if (strcmp(plain.name, name) == 0)
        {
            RegisterPlainRuntimeType(persistentClassID, plain.record, plain.name, "");
            return;
        }
    }
    for (const ClassEntry& entry : kClasses)
    {
        if (strcmp(entry.name, name) == 0)
        {
            entry.registerClass();
            return;
        }
    }
}
}

void RegisterPlayerClasses()
{
    ScriptingEngineSeam seam = GetScriptingEngineSeam();
    seam.registerEngineClass = &RegisterListedClass;
    SetScriptingEngineSeam(seam);

    // Types are numbered once; a class registered after that would stay without an index.
    if (GetRuntimeTypeArray().count == 0)
    {
        RegisterEngineClasses();
        InitializeRuntimeTypes();
    }
    InitializeGlobalManagerTypes();
}
