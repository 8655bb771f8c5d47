/*
 * Gives the script runtime its descriptions of the progress, meter, mesh and configuration
 * classes, and enters them in the game assembly. It works in two stages: the DO2RUR_DEFINE lines
 * tie each C++ class to an assembly, a namespace and a name, and RegisterProgressClasses then
 * hands the same classes to the builder it is given. A class added here needs a line in both
 * places.
 */
#include "Scripts/Game/progress/ProgressScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/meshes/ChildMeshMerger.h"
#include "Scripts/Game/meshes/MeshCombiner.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Game/meshes/ArcCapMesh.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/progress/GrowthMeter.h"
#include "Scripts/Game/progress/MeterServices.h"
#include "Scripts/Game/progress/ProgressSyncRecord.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/progress/RemoteTunedValue.h"
#include "Scripts/Game/progress/SaveSettings.h"

// The strings are the names the runtime knows the class by, kept apart from the C++ names:
// renaming a C++ class does not change them. Two entries differ from the rest: MeterReward carries
// the serializable option, and SpeechBubble has the namespace "Cobblecart.Meter", matching its
// nested C++ namespace.
DO2RUR_DEFINE(Cobblecart::ExperienceMeter, "Cobblecart.dll", "Cobblecart", "ExperienceMeter")
DO2RUR_DEFINE(Cobblecart::RemoteTunedValue, "Cobblecart.dll", "Cobblecart", "RemoteTunedValue")
DO2RUR_DEFINE(Cobblecart::MeshCombiner, "Cobblecart.dll", "Cobblecart", "MeshCombiner")
DO2RUR_DEFINE(Cobblecart::MeshGeneratorBase, "Cobblecart.dll", "Cobblecart", "MeshGeneratorBase")
DO2RUR_DEFINE(Cobblecart::ArcCapMesh, "Cobblecart.dll", "Cobblecart", "ArcCapMesh")
DO2RUR_DEFINE(Cobblecart::ChildMeshMerger, "Cobblecart.dll", "Cobblecart", "ChildMeshMerger")
DO2RUR_DEFINE(Cobblecart::GameConfigData, "Cobblecart.dll", "Cobblecart", "GameConfigData")
DO2RUR_DEFINE(Cobblecart::GameConfig, "Cobblecart.dll", "Cobblecart", "GameConfig")
DO2RUR_DEFINE(Cobblecart::SaveSettings, "Cobblecart.dll", "Cobblecart", "SaveSettings")
DO2RUR_DEFINE(Cobblecart::ProgressSyncRecord, "Cobblecart.dll", "Cobblecart", "ProgressSyncRecord")
DO2RUR_DEFINE(Cobblecart::GameDataTable, "Cobblecart.dll", "Cobblecart", "GameDataTable")
DO2RUR_DEFINE(Cobblecart::GrowthMeter, "Cobblecart.dll", "Cobblecart", "GrowthMeter")
DO2RUR_DEFINE(Cobblecart::MeterHost, "Cobblecart.dll", "Cobblecart", "MeterHost")
DO2RUR_DEFINE(Cobblecart::MeterReward, "Cobblecart.dll", "Cobblecart", "MeterReward", .serializable())
DO2RUR_DEFINE(Cobblecart::PlayArea, "Cobblecart.dll", "Cobblecart", "PlayArea")
DO2RUR_DEFINE(Cobblecart::MeterHints, "Cobblecart.dll", "Cobblecart", "MeterHints")
DO2RUR_DEFINE(Cobblecart::CameraOffset, "Cobblecart.dll", "Cobblecart", "CameraOffset")
DO2RUR_DEFINE(Cobblecart::LabelPulse, "Cobblecart.dll", "Cobblecart", "LabelPulse")
DO2RUR_DEFINE(Cobblecart::PointsDialog, "Cobblecart.dll", "Cobblecart", "PointsDialog")
DO2RUR_DEFINE(Cobblecart::GrowthMeterScreen, "Cobblecart.dll", "Cobblecart", "GrowthMeterScreen")
DO2RUR_DEFINE(Cobblecart::Meter::SpeechBubble, "Cobblecart.dll", "Cobblecart.Meter", "SpeechBubble")

void RegisterProgressClasses(plat::do2rur::AssemblyBuilder& a)
{
    // Reg can be chained because its result takes the next Reg; splitting the chains over several
    // statements only groups the classes, as they all go to the same builder.
    a.Reg<Cobblecart::ExperienceMeter>().Reg<Cobblecart::RemoteTunedValue>().Reg<Cobblecart::MeshCombiner>().Reg<Cobblecart::ChildMeshMerger>();
    // MeshGeneratorBase is entered ahead of ArcCapMesh; keep a base before the classes built on it
    // when adding to this list.
    a.Reg<Cobblecart::MeshGeneratorBase>().Reg<Cobblecart::ArcCapMesh>();
    a.Reg<Cobblecart::GameConfigData>().Reg<Cobblecart::GameConfig>().Reg<Cobblecart::SaveSettings>().Reg<Cobblecart::GameDataTable>();
    // MeterReward is a plain object and not a behaviour, yet it needs its entry too, since
    // MeterHost has a field that is an array of it.
    a.Reg<Cobblecart::GrowthMeter>().Reg<Cobblecart::MeterHost>().Reg<Cobblecart::MeterReward>().Reg<Cobblecart::PlayArea>().Reg<Cobblecart::MeterHints>();
    a.Reg<Cobblecart::CameraOffset>().Reg<Cobblecart::LabelPulse>().Reg<Cobblecart::PointsDialog>().Reg<Cobblecart::Meter::SpeechBubble>();
    // ProgressSyncRecord is likewise a plain object, here with a single integer field.
    a.Reg<Cobblecart::GrowthMeterScreen>().Reg<Cobblecart::ProgressSyncRecord>();
}
