#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

struct FontContent;
struct DailyMenuAuthoring;
namespace Cobblecart
{
class LevelCatalog;
}

// The level's result panel under the level camera, waiting inactive: a drawn wooden plate with
// the coin count in the game's font (and its shadow), a green continue button with the lock
// shown while the level cannot be continued, a menu and a retry button, and a ribbon banner
// whose intro clip grows it in.
void MakeLevelPanelContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial);

// The locked entry buttons' price and count dialogs under the menu's persistent flow, held by
// its catalogue, so that every later scene finds them.
void AddEntryDialogs(DailyMenuAuthoring& authoring, GameObject& flow, Cobblecart::LevelCatalog& catalog);
// The level select's gate offer for a locked level group, with its dialog.
void AddGateOffer(DailyMenuAuthoring& authoring, GameObject& flow, Cobblecart::LevelCatalog& catalog);
