#pragma once

struct GameLevelContent;

// The level scene's flow-state announcer beside the level object: at the level's start it tells
// the game the flow's state once and removes itself.
void AddFlowStateAnnouncer(GameLevelContent& content);
