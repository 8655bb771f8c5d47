#include "Scripts/Game/progress/ProgressScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/TextRenderingModule.h"
#include "Scripts/Game/level/GameConfig.h"
#include "Scripts/Game/common/SectionLoader.h"
#include "Scripts/Game/level/GameDataTable.h"
#include "Scripts/Game/meshes/ChildMeshMerger.h"
#include "Scripts/Game/meshes/MeshCombiner.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Game/meshes/ArcCapMesh.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/progress/RemoteTunedValue.h"
#include "Scripts/Game/progress/SaveSettings.h"

DO2RUR_DEFINE(Cobblecart::ExperienceMeter, "Cobblecart.dll", "Cobblecart", "ExperienceMeter")
DO2RUR_DEFINE(Cobblecart::RemoteTunedValue, "Cobblecart.dll", "Cobblecart", "RemoteTunedValue")
DO2RUR_DEFINE(Cobblecart::MeshCombiner, "Cobblecart.dll", "Cobblecart", "MeshCombiner")
DO2RUR_DEFINE(Cobblecart::MeshGeneratorBase, "Cobblecart.dll", "Cobblecart", "MeshGeneratorBase")
DO2RUR_DEFINE(Cobblecart::ArcCapMesh, "Cobblecart.dll", "Cobblecart", "ArcCapMesh")
DO2RUR_DEFINE(Cobblecart::ChildMeshMerger, "Cobblecart.dll", "Cobblecart", "ChildMeshMerger")
DO2RUR_DEFINE(Cobblecart::GameConfigData, "Cobblecart.dll", "Cobblecart", "GameConfigData")
DO2RUR_DEFINE(Cobblecart::GameConfig, "Cobblecart.dll", "Cobblecart", "GameConfig")
DO2RUR_DEFINE(Cobblecart::SaveSettings, "Cobblecart.dll", "Cobblecart", "SaveSettings")
DO2RUR_DEFINE(Cobblecart::GameDataTable, "Cobblecart.dll", "Cobblecart", "GameDataTable")

void RegisterProgressClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<Cobblecart::ExperienceMeter>().Reg<Cobblecart::RemoteTunedValue>().Reg<Cobblecart::MeshCombiner>().Reg<Cobblecart::ChildMeshMerger>();
    a.Reg<Cobblecart::MeshGeneratorBase>().Reg<Cobblecart::ArcCapMesh>();
    a.Reg<Cobblecart::GameConfigData>().Reg<Cobblecart::GameConfig>().Reg<Cobblecart::SaveSettings>().Reg<Cobblecart::GameDataTable>();
}
