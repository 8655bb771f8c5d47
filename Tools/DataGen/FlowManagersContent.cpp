#include "Tools/DataGen/FlowManagersContent.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Game/leagues/GameCenterManager.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/level/LevelConditions.h"
#include "Tools/DataGen/MenuAuthoringHelpers.h"

void AddFlowManagers(DailyMenuAuthoring& a, GameObject& flow)
{
    AttachMenuScript<Cobblecart::ContextFlagManager>(a, flow);
    AttachMenuScript<Cobblecart::FacebookLogin>(a, flow);
    AttachMenuScript<Cobblecart::PersistentSingleton>(a, flow);
    // The plug-in's answers look the object up by its name; under the flow it lives all run.
    AttachMenuScript<Cobblecart::GameCenterManager>(a, a.make(Cobblecart::GameCenterManager::kObjectName, Vector3f(0, 0, 0), &flow));
}
