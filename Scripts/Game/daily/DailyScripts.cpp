#include "Scripts/Game/daily/DailyScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/daily/ChallengeCollectible.h"
#include "Scripts/Game/daily/DailyChallengeBoard.h"
#include "Scripts/Game/daily/DailyChallengeManager.h"
#include "Scripts/Game/daily/DailyLayoutDecorator.h"
#include "Scripts/Game/daily/DailyLayoutTable.h"

DO2RUR_DEFINE(Cobblecart::LevelPlacements, "Cobblecart.dll", "Cobblecart", "LevelPlacements", .serializable())
DO2RUR_DEFINE(Cobblecart::LevelPlacementTable, "Cobblecart.dll", "Cobblecart", "LevelPlacementTable")
DO2RUR_DEFINE(Cobblecart::DailyChallengeManager, "Cobblecart.dll", "Cobblecart", "DailyChallengeManager")
DO2RUR_DEFINE(Cobblecart::ChallengeCollectible, "Cobblecart.dll", "Cobblecart", "ChallengeCollectible")
DO2RUR_DEFINE(Cobblecart::DailyChallengeBoard, "Cobblecart.dll", "Cobblecart", "DailyChallengeBoard")
DO2RUR_DEFINE(Cobblecart::DailyLayoutDecorator, "Cobblecart.dll", "Cobblecart", "DailyLayoutDecorator")

void RegisterDailyClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    a.Reg<LevelPlacements>().Reg<LevelPlacementTable>().Reg<DailyChallengeManager>().Reg<ChallengeCollectible>().Reg<DailyChallengeBoard>().Reg<DailyLayoutDecorator>();
}
