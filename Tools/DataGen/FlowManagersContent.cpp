/*
 * Gives the boot flow object its manager scripts and hands an inactive bridge object to the
 * bootstrap. The two functions share no state: one only attaches scripts, while the other replaces
 * the bootstrap's prefab array, so calling it twice would list two bridges.
 */
#include "Tools/DataGen/services/FlowManagersContent.h"

#include "Content/Manifest/Boot.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Game/services/NativeMessageBridge.h"
#include "Scripts/Game/common/StartupBootstrap.h"
#include "Scripts/Game/leagues/GameCenterManager.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/level/LevelConditions.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"
#include "Tools/DataGen/services/ShopContent.h"

#include <cstdint>

void AddFlowManagers(DailyMenuAuthoring& a, GameObject& flow)
{
    AttachMenuScript<Cobblecart::ContextFlagManager>(a, flow);
    AttachMenuScript<Cobblecart::FacebookLogin>(a, flow);
    AttachMenuScript<Cobblecart::PersistentSingleton>(a, flow);
    // The plug-in's answers look the object up by its name; under the flow it lives all run.
    AttachMenuScript<Cobblecart::GameCenterManager>(a, a.make(Cobblecart::GameCenterManager::kObjectName, Vector3f(0, 0, 0), &flow));
}

void AddNativeMessageBridgePrefab(ShopAuthoring& a, Cobblecart::StartupBootstrap& bootstrap)
{
    GameObject& bridge = a.Make(Manifest::Boot::kNativeBridgeObject, Vector3f(0, 0, 0), nullptr);
    a.Attach(bridge, *Cobblecart::NativeMessageBridge::StaticClass());
    bridge.SetActive(false);
    // A missing list counts as empty, which gives a list of one.
    const std::int32_t count = bootstrap.prefabs != nullptr ? bootstrap.prefabs->Length() : 0;
    // The array cannot grow in place, so a longer one takes over the old entries at their indexes:
    // with 3 prefabs the new length is 4 and the bridge sits at index 3.
    auto* prefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(count + 1);
    for (std::int32_t i = 0; i < count; ++i)
        (*prefabs)[i] = (*bootstrap.prefabs)[i];
    (*prefabs)[count] = WrapOf<ZizavEngine::GameObject>(bridge);
    bootstrap.prefabs = prefabs;
}
