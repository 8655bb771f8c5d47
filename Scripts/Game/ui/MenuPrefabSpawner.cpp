/*
 * Creates menu objects from prefabs named at run time and hangs them under a fixed parent in the
 * scene. Spawn does the loading, placing and optional wiring of a click callback to the MainMenu
 * component; SpawnHiddenTrigger uses it for one particular prefab, which it then makes invisible
 * and untouchable.
 */
#include "Scripts/Game/menus/MenuPrefabSpawner.h"

#include <string>

#include "Content/Manifest/menus/MenuSpawns.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Game/ui/MethodInvocation.h"

namespace Cobblecart
{

// Needs the parent object in the scene, and a prefab under the resource prefix plus name. With a
// callback name given, the prefab must also carry a CallbackHolder.
ZizavEngine::GameObject* MenuPrefabSpawner::Spawn(System::String* name, System::String* callbackMethodName)
{
    namespace Names = Manifest::MenuSpawns;
    const std::string path = std::string(Names::SpawnResourcePrefix) + Utf8(name);
    auto* prefab = plat::do2rur::Cast<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(path.c_str())));
    plat::do2rur::Ref<ZizavEngine::GameObject> parent = ZizavEngine::GameObject::Find(System::String::New(Names::SpawnParentName));
    auto* instance = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    ZizavEngine::Transform* at = parent->get_transform();
    instance->get_transform()->set_parent(at);
    instance->set_name(name);
    // The object sits at the parent's own position, moved 0.5 along z: a parent at (2, 1, 0) puts
    // it at (2, 1, 0.5).
    instance->get_transform()->set_position(at->get_position() + ZizavEngine::Vector3 {0.0f, 0.0f, 0.5f});
    // A callback name that is empty leaves the holder as the prefab has it, and the callback
    // target is not looked up.
    if (!Utf8(callbackMethodName).empty())
    {
        plat::do2rur::Ref<ZizavEngine::GameObject> targetObject = ZizavEngine::GameObject::Find(System::String::New(Names::CallbackTargetName));
        plat::do2rur::Ref<CallbackHolder> holder = GetComponentOf<CallbackHolder>(instance);
        holder->Invocation = plat::do2rur::New<MethodInvocation>(GetComponentOf<MainMenu>(targetObject.operator->()), callbackMethodName);
    }
    return instance;
}

// Does nothing unless the current platform value is 0.
void MenuPrefabSpawner::SpawnHiddenTrigger()
{
    if (GamePlatform::get_Current() != 0)
        return;
    namespace Names = Manifest::MenuSpawns;
    ZizavEngine::GameObject* instance = Spawn(System::String::New(Names::HiddenTriggerPrefabName), System::String::New(Names::HiddenTriggerCallback));
    if (!IsAlive(instance))
        return;
    // Only the components are switched off: the object stays active and keeps its Invocation, so
    // the callback can still be run through the holder.
    if (ZizavEngine::Renderer* look = GetComponentOf<ZizavEngine::Renderer>(instance); IsAlive(look))
        look->set_enabled(false);
    if (ZizavEngine::Collider* area = GetComponentOf<ZizavEngine::Collider>(instance); IsAlive(area))
        area->set_enabled(false);
}
}
