#pragma once

#include "Scripts/Game/common/ContainerBehaviour.h"

// Puts menu prefabs, loaded by name from the resources, in front of the menu's fixed parent
// object, and points their press callback at a method of the main menu.
namespace Cobblecart
{
class MenuPrefabSpawner : public ContainerBehaviour
{
    DO2RUR_CLASS(MenuPrefabSpawner, ContainerBehaviour)
public:
    // A resource that is not a game object raises an invalid cast; a missing parent object a
    // null reference. An empty method name binds nothing.
    static ZizavEngine::GameObject* Spawn(System::String* name, System::String* callbackMethodName);
    DO2RUR_METHOD(Spawn)
    // The hidden trigger, on the device only: it is pressed where nothing is drawn.
    static void SpawnHiddenTrigger();
    DO2RUR_METHOD(SpawnHiddenTrigger)
    // The menu scene's spawner puts the hidden trigger up as the menu starts.
    void Start() { SpawnHiddenTrigger(); }
    DO2RUR_METHOD(Start)
    DO2RUR_END
};
}
