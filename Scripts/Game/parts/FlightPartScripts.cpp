/*
 * Ties a group of part, projectile and helper classes to the script runtime. Each class is first
 * defined with its assembly, namespace and class name, and RegisterFlightPartClasses then hands
 * the same classes to an assembly builder. The function holds no state of its own and only acts on
 * the builder passed in.
 */
#include "Scripts/Game/flight/FlightPartScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/flight/DetacherPart.h"
#include "Scripts/Game/parts/JointConnectorPart.h"
#include "Scripts/Game/flight/LauncherPart.h"
#include "Scripts/Game/parts/PartSinker.h"
#include "Scripts/Game/flight/PropellerPart.h"
#include "Scripts/Game/parts/RollingPart.h"
#include "Scripts/Game/hanging/StickyLauncherPart.h"
#include "Scripts/Game/parts/SwitchableEffectPart.h"
#include "Scripts/Game/flight/WindBlower.h"
#include "Scripts/Game/projectiles/StickyProjectile.h"

// The strings repeat the C++ namespace and class name by hand, so renaming a class means changing
// its type and its string together.
DO2RUR_DEFINE(Cobblecart::PropellerPart, "Cobblecart.dll", "Cobblecart", "PropellerPart")
DO2RUR_DEFINE(Cobblecart::AltPropellerPart, "Cobblecart.dll", "Cobblecart", "AltPropellerPart")
DO2RUR_DEFINE(Cobblecart::LauncherPart, "Cobblecart.dll", "Cobblecart", "LauncherPart")
DO2RUR_DEFINE(Cobblecart::BombProjectile, "Cobblecart.dll", "Cobblecart", "BombProjectile")
DO2RUR_DEFINE(Cobblecart::DetacherPart, "Cobblecart.dll", "Cobblecart", "DetacherPart")
DO2RUR_DEFINE(Cobblecart::SwitchableEffectPart, "Cobblecart.dll", "Cobblecart", "SwitchableEffectPart")
DO2RUR_DEFINE(Cobblecart::PlainPartA, "Cobblecart.dll", "Cobblecart", "PlainPartA")
DO2RUR_DEFINE(Cobblecart::PlainPartB, "Cobblecart.dll", "Cobblecart", "PlainPartB")
DO2RUR_DEFINE(Cobblecart::WindBlower, "Cobblecart.dll", "Cobblecart", "WindBlower")
DO2RUR_DEFINE(Cobblecart::JointConnectorPart, "Cobblecart.dll", "Cobblecart", "JointConnectorPart")
DO2RUR_DEFINE(Cobblecart::StickyLauncherPart, "Cobblecart.dll", "Cobblecart", "StickyLauncherPart")
DO2RUR_DEFINE(Cobblecart::RollingPart, "Cobblecart.dll", "Cobblecart", "RollingPart")
DO2RUR_DEFINE(Cobblecart::PartSinker, "Cobblecart.dll", "Cobblecart", "PartSinker")

void RegisterFlightPartClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    // The two chains together name each class defined above exactly once. Reg is called by type,
    // so a class left out here still compiles but is not registered by this function.
    a.Reg<PropellerPart>().Reg<AltPropellerPart>().Reg<LauncherPart>().Reg<BombProjectile>().Reg<DetacherPart>().Reg<WindBlower>();
    a.Reg<SwitchableEffectPart>().Reg<PlainPartA>().Reg<PlainPartB>().Reg<JointConnectorPart>().Reg<StickyLauncherPart>().Reg<RollingPart>().Reg<PartSinker>();
}
