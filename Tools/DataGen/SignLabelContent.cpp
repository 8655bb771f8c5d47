#include "Tools/DataGen/menus/SignLabelContent.h"

#include "Content/Manifest/levels/LevelConditions.h"
#include "Modules/Physics/BoxCollider.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/level/LevelConditions.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Tools/DataGen/levels/GameLevelContent.h"

void AddSignLabelButton(GameObject& sign, GameLevelContent& content)
{
    namespace Names = Manifest::LevelConditions;
    // In front of the machine's plane, where the level's taps are looked for and nothing of the
    // machine reaches; as large as the sign.
    GameObject& button = MakeContentObject(Names::kSignLabelButton, &sign, Vector3f(0, 0, Names::kSignLabelButtonDepth), content);
    BoxCollider& area = *static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
    area.SetSize(Vector3f(1.0f, 1.0f, 0.1f));
    area.SetIsTrigger(true);
    content.objects.push_back(&area);
    // The spawner switches the button on and points it at itself as it starts.
    auto& holder = AttachContentScript<Cobblecart::CallbackHolder>(button, MakeContentScript(*Cobblecart::CallbackHolder::StaticClass(), content), content);
    holder.Ctor();
    auto& spawner = AttachContentScript<Cobblecart::LabelSpawner>(button, MakeContentScript(*Cobblecart::LabelSpawner::StaticClass(), content), content);
    spawner.Ctor();
    spawner.armed = true;
    spawner.anchor = static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&sign.GetTransform()));
}
