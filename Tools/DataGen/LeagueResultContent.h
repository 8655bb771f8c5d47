#pragma once

#include "Tools/DataGen/services/DailyContent.h"

namespace Cobblecart
{
class LevelCatalog;
}

// The league week's result dialog, waiting inactive under the flow, which the catalogue holds:
// its texts, the tier character with one medal skin per tier and the no-rank medal.
void AddLeagueResultDialog(DailyMenuAuthoring& authoring, GameObject& flow, Cobblecart::LevelCatalog& catalog);
