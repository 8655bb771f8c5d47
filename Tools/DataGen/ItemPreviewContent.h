#pragma once

#include "Tools/DataGen/services/DailyContent.h"

namespace Cobblecart
{
class ItemsScreen;
class LevelCatalog;
}

// The selected item's details dialog, waiting inactive under the flow, which the catalogue
// holds.
void AddItemDetailsDialog(DailyMenuAuthoring& authoring, GameObject& flow, Cobblecart::LevelCatalog& catalog);
// The items screen's selection, with its first item chosen, and the panel that shows it on its
// backdrop beside a reacting character, with the screen's button that opens the details.
void AddItemPreviewPanel(DailyMenuAuthoring& authoring, GameObject& root, Cobblecart::ItemsScreen& screen);
