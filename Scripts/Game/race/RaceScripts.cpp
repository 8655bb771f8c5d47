/*
 * Ties the race's C++ script types to their class names in the game assembly and puts them in its
 * registration list. The definitions and the registration name the same nine types in the same
 * order, so a type added to one list belongs in the other as well.
 */
#include "Scripts/Game/race/RaceScripts.h"

#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/camera/CameraPath.h"
#include "Scripts/Game/race/CakeRaceHub.h"
#include "Scripts/Game/race/CakeRaceHud.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/race/CakeRaceResults.h"
#include "Scripts/Game/race/CakeRaceTracks.h"
#include "Scripts/Game/race/CollectableCake.h"
#include "Scripts/Game/race/CountMessageDialog.h"
#include "Scripts/Game/race/FeaturedPartSelector.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"

// The strings give the assembly, the namespace and the class name. The compiler does not compare
// them with the C++ type, so a rename has to be made in both places. AnimationForValue is the one
// defined with the serializable option.
DO2RUR_DEFINE(Cobblecart::CollectableCake, "Cobblecart.dll", "Cobblecart", "CollectableCake")
DO2RUR_DEFINE(Cobblecart::FeaturedPartSelector, "Cobblecart.dll", "Cobblecart", "FeaturedPartSelector")
DO2RUR_DEFINE(Cobblecart::CakeRaceMode, "Cobblecart.dll", "Cobblecart", "CakeRaceMode")
DO2RUR_DEFINE(Cobblecart::AnimationForValue, "Cobblecart.dll", "Cobblecart", "AnimationForValue", .serializable())
DO2RUR_DEFINE(Cobblecart::RaceBadge, "Cobblecart.dll", "Cobblecart", "RaceBadge")
DO2RUR_DEFINE(Cobblecart::CakeRaceHud, "Cobblecart.dll", "Cobblecart", "CakeRaceHud")
DO2RUR_DEFINE(Cobblecart::CakeRaceHub, "Cobblecart.dll", "Cobblecart", "CakeRaceHub")
DO2RUR_DEFINE(Cobblecart::CakeRaceResults, "Cobblecart.dll", "Cobblecart", "CakeRaceResults")
DO2RUR_DEFINE(Cobblecart::CountMessageDialog, "Cobblecart.dll", "Cobblecart", "CountMessageDialog")

void RegisterRaceClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    // Reg hands back something to call Reg on again, which lets the whole list stand as one chain.
    a.Reg<CollectableCake>().Reg<FeaturedPartSelector>().Reg<CakeRaceMode>().Reg<AnimationForValue>().Reg<RaceBadge>().Reg<CakeRaceHud>().Reg<CakeRaceHub>().Reg<CakeRaceResults>().Reg<CountMessageDialog>();
}
