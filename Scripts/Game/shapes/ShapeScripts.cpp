/*
 * Defines the runtime class records of the Bézier shape types and hands those types to the game
 * assembly's builder in one chained call.
 */
#include "Scripts/Game/shapes/ShapeScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/shapes/BezierPath.h"
#include "Scripts/Game/shapes/BezierShape.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/rendering/Material.h"

// The two path data types are marked serializable; the three behaviours below carry no such mark.
DO2RUR_DEFINE(Cobblecart::BezierNode, "Cobblecart.dll", "Cobblecart", "BezierNode", .serializable())
DO2RUR_DEFINE(Cobblecart::BezierPath, "Cobblecart.dll", "Cobblecart", "BezierPath", .serializable())
DO2RUR_DEFINE(Cobblecart::BezierShape, "Cobblecart.dll", "Cobblecart", "BezierShape")
DO2RUR_DEFINE(Cobblecart::ShapeMeshBuilder, "Cobblecart.dll", "Cobblecart", "ShapeMeshBuilder")
DO2RUR_DEFINE(Cobblecart::PathFollower, "Cobblecart.dll", "Cobblecart", "PathFollower")

void RegisterShapeClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    // A class added to the shapes needs both a definition above and a link in this chain.
    a.Reg<BezierNode>().Reg<BezierPath>().Reg<BezierShape>().Reg<ShapeMeshBuilder>().Reg<PathFollower>();
}
