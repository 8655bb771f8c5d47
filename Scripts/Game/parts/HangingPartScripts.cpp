/*
 * Ties the rocket, rope, weight, slingshot, switch and lift classes to their names in the script
 * runtime, and adds them to an assembly builder in one call. The definitions and the registration
 * list name the same types, so the two are kept in step.
 */
#include "Scripts/Game/hanging/HangingPartScripts.h"

#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/hanging/HangingWeightPart.h"
#include "Scripts/Game/flight/LiftForce.h"
#include "Scripts/Game/hanging/RocketPart.h"
#include "Scripts/Game/hanging/RopePart.h"
#include "Scripts/Game/hanging/SlingshotBand.h"
#include "Scripts/Game/ui/DragToggleSwitch.h"

// The strings give assembly, namespace and class name separately from the C++ type, so renaming
// the C++ class does not change the name given here.
DO2RUR_DEFINE(Cobblecart::RocketPart, "Cobblecart.dll", "Cobblecart", "RocketPart")
DO2RUR_DEFINE(Cobblecart::RopeNode, "Cobblecart.dll", "Cobblecart", "RopeNode")
DO2RUR_DEFINE(Cobblecart::RopePart, "Cobblecart.dll", "Cobblecart", "RopePart")
DO2RUR_DEFINE(Cobblecart::SlingshotBand, "Cobblecart.dll", "Cobblecart", "SlingshotBand")
DO2RUR_DEFINE(Cobblecart::SwitchTarget, "Cobblecart.dll", "Cobblecart", "SwitchTarget")
DO2RUR_DEFINE(Cobblecart::DragToggleSwitch, "Cobblecart.dll", "Cobblecart", "DragToggleSwitch")
DO2RUR_DEFINE(Cobblecart::HangingWeightPart, "Cobblecart.dll", "Cobblecart", "HangingWeightPart")
DO2RUR_DEFINE(Cobblecart::LiftForce, "Cobblecart.dll", "Cobblecart", "LiftForce")

void RegisterHangingPartClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    // The same eight types as defined above, though in another order; a new class needs an entry
    // in both places.
    a.Reg<RocketPart>().Reg<RopeNode>().Reg<RopePart>().Reg<HangingWeightPart>().Reg<SlingshotBand>().Reg<SwitchTarget>().Reg<DragToggleSwitch>().Reg<LiftForce>();
}
