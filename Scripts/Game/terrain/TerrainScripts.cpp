/*
 * Binds the path terrain's C++ classes to their script names in Cobblecart.dll and adds them to
 * the assembly being built. The definitions supply each class's name and flags, and
 * RegisterTerrainClasses then lists the same classes with the builder. A new terrain class
 * therefore needs an entry in both places.
 */
#include "Scripts/Game/terrain/TerrainScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/terrain/PathTerrain.h"
#include "Scripts/Game/terrain/GeneratorSettings.h"
#include "Scripts/Game/terrain/PathTerrainEdge.h"
#include "Scripts/Game/terrain/TerrainGenerator.h"

// PathPoint, EdgeStyle and GuidePoint are the ones marked serializable; the others carry no extra
// flag.
DO2RUR_DEFINE(Cobblecart::BaseBehaviour, "Cobblecart.dll", "Cobblecart", "BaseBehaviour")
DO2RUR_DEFINE(Cobblecart::MarkerBehaviour, "Cobblecart.dll", "Cobblecart", "MarkerBehaviour")
DO2RUR_DEFINE(Cobblecart::PathPoint, "Cobblecart.dll", "Cobblecart", "PathPoint", .serializable())
DO2RUR_DEFINE(Cobblecart::EdgeStyle, "Cobblecart.dll", "Cobblecart", "EdgeStyle", .serializable())
DO2RUR_DEFINE(Cobblecart::PathTerrainPart, "Cobblecart.dll", "Cobblecart", "PathTerrainPart")
DO2RUR_DEFINE(Cobblecart::PathTerrainBounds, "Cobblecart.dll", "Cobblecart", "PathTerrainBounds")
DO2RUR_DEFINE(Cobblecart::PathTerrainFill, "Cobblecart.dll", "Cobblecart", "PathTerrainFill")
DO2RUR_DEFINE(Cobblecart::PathTerrainCollider, "Cobblecart.dll", "Cobblecart", "PathTerrainCollider")
DO2RUR_DEFINE(Cobblecart::PathTerrainEdge, "Cobblecart.dll", "Cobblecart", "PathTerrainEdge")
DO2RUR_DEFINE(Cobblecart::GuidePoint, "Cobblecart.dll", "Cobblecart", "GuidePoint", .serializable())
DO2RUR_DEFINE(Cobblecart::TerrainGenerator, "Cobblecart.dll", "Cobblecart", "TerrainGenerator")
DO2RUR_DEFINE(Cobblecart::PathTerrain, "Cobblecart.dll", "Cobblecart", "PathTerrain")

void RegisterTerrainClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    // The registration order is set here and differs from the order of the definitions above.
    a.Reg<BaseBehaviour>().Reg<MarkerBehaviour>().Reg<PathPoint>().Reg<EdgeStyle>().Reg<PathTerrainPart>().Reg<PathTerrainBounds>().Reg<PathTerrainFill>().Reg<PathTerrainCollider>().Reg<PathTerrainEdge>();
    // The generator settings classes have their own registration function, which runs before
    // TerrainGenerator is added.
    RegisterGeneratorSettingsClasses(a);
    a.Reg<PathTerrain>().Reg<GuidePoint>().Reg<TerrainGenerator>();
}
