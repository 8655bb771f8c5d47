/*
 * Creates a child object under the given flow object and attaches the service's script component
 * to it, with a single leaderboard ID filled in.
 */
#include "Tools/DataGen/services/GameCenterContent.h"

#include "Content/Manifest/services/Social.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Scripts/Game/leagues/GameCenterService.h"

void AddGameCenterService(DailyMenuAuthoring& a, GameObject& flow)
{
    GameObject& holder = a.make(Manifest::Social::kGameCenterObject, Vector3f(0, 0, 0), &flow);
    NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
    holder.AttachComponentQuietly(behaviour);
    // The script is set before GetInstance, because the cast below relies on the instance being of
    // this class.
    behaviour->SetScript(PPtr<NuboScript>(&a.script(*Cobblecart::GameCenterService::StaticClass())), nullptr);
    a.add(behaviour);
    auto* service = static_cast<Cobblecart::GameCenterService*>(behaviour->GetInstance());
    // The length is fixed at one; another leaderboard needs a longer array as well as its own
    // element.
    service->leaderboardIds = plat::do2rur::NewArray<System::String*>(1);
    (*service->leaderboardIds)[0] = System::String::New(Manifest::Social::kStarsLeaderboard);
}
