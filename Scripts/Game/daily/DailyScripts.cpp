/*
 * Makes the daily challenge classes known to the script runtime in two steps: the definitions bind
 * each C++ class to its assembly, namespace and name, and RegisterDailyClasses adds the same
 * classes to the assembly builder. A new script class of this group needs an entry in both places.
 */
#include "Scripts/Game/daily/DailyScripts.h"

#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/ads/AdPlacement.h"
#include "Scripts/Game/daily/ChallengeCollectible.h"
#include "Scripts/Game/daily/ChallengePicture.h"
#include "Scripts/Game/daily/DailyChallengeBoard.h"
#include "Scripts/Game/daily/DailyChallengeManager.h"
#include "Scripts/Game/daily/DailyChallengePopup.h"
#include "Scripts/Game/daily/DailyChallengeSlot.h"
#include "Scripts/Game/daily/DailyLayoutDecorator.h"
#include "Scripts/Game/daily/DailyLayoutTable.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"

// The names are plain text, so renaming a C++ class does not change them. LevelPlacements is the
// only one marked serializable: it is a bare System::Object, held as a record in
// LevelPlacementTable's array.
DO2RUR_DEFINE(Cobblecart::LevelPlacements, "Cobblecart.dll", "Cobblecart", "LevelPlacements", .serializable())
DO2RUR_DEFINE(Cobblecart::LevelPlacementTable, "Cobblecart.dll", "Cobblecart", "LevelPlacementTable")
DO2RUR_DEFINE(Cobblecart::DailyChallengeManager, "Cobblecart.dll", "Cobblecart", "DailyChallengeManager")
DO2RUR_DEFINE(Cobblecart::ChallengeCollectible, "Cobblecart.dll", "Cobblecart", "ChallengeCollectible")
DO2RUR_DEFINE(Cobblecart::DailyChallengeBoard, "Cobblecart.dll", "Cobblecart", "DailyChallengeBoard")
DO2RUR_DEFINE(Cobblecart::DailyLayoutDecorator, "Cobblecart.dll", "Cobblecart", "DailyLayoutDecorator")
DO2RUR_DEFINE(Cobblecart::DailyChallengePopup, "Cobblecart.dll", "Cobblecart", "DailyChallengePopup")
DO2RUR_DEFINE(Cobblecart::DailyChallengeSlot, "Cobblecart.dll", "Cobblecart", "DailyChallengeSlot")
DO2RUR_DEFINE(Cobblecart::ChallengePicture, "Cobblecart.dll", "Cobblecart", "ChallengePicture")

void RegisterDailyClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    // Reg returns something that can be called again, hence the chain. DailyLayoutTable is left
    // out because it is an ordinary C++ class without a DO2RUR_CLASS declaration.
    a.Reg<LevelPlacements>().Reg<LevelPlacementTable>().Reg<DailyChallengeManager>().Reg<ChallengeCollectible>().Reg<DailyChallengeBoard>().Reg<DailyLayoutDecorator>();
    a.Reg<DailyChallengePopup>().Reg<DailyChallengeSlot>().Reg<ChallengePicture>();
}
