#include "Scripts/Game/level/LevelObjectScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/AudioModule.h"
#include "Scripts/Engine/ParticleSystemModule.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/level/BreakableObject.h"
#include "Scripts/Game/level/CurveEffect.h"
#include "Scripts/Game/level/PartGoal.h"
#include "Scripts/Game/level/TetheredFloater.h"

DO2RUR_DEFINE(Cobblecart::HingeJointSnapshot, "Cobblecart.dll", "Cobblecart", "HingeJointSnapshot")
DO2RUR_DEFINE(Cobblecart::BreakableObject, "Cobblecart.dll", "Cobblecart", "BreakableObject")
DO2RUR_DEFINE(Cobblecart::SpringJointSettings, "Cobblecart.dll", "Cobblecart", "SpringJointSettings")
DO2RUR_DEFINE(Cobblecart::TetheredFloater, "Cobblecart.dll", "Cobblecart", "TetheredFloater")
DO2RUR_DEFINE(Cobblecart::StateSound, "Cobblecart.dll", "Cobblecart", "StateSound")
DO2RUR_DEFINE(Cobblecart::EmptyKeyStyle, "Cobblecart.dll", "Cobblecart", "EmptyKeyStyle")
DO2RUR_DEFINE(Cobblecart::RandomValue, "Cobblecart.dll", "Cobblecart", "RandomValue")
DO2RUR_DEFINE(Cobblecart::PartGoal, "Cobblecart.dll", "Cobblecart", "PartGoal")

void RegisterLevelObjectClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    a.Reg<HingeJointSnapshot>().Reg<BreakableObject>().Reg<SpringJointSettings>().Reg<TetheredFloater>().Reg<StateSound>().Reg<EmptyKeyStyle>().Reg<RandomValue>().Reg<PartGoal>();
}
