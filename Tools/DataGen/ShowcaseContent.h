#pragma once

struct GameLevelContent;

// The saved machines the showcase drives by: text resources under the showcase folder, each a
// level's solution machine.
void MakeShowcaseContent(GameLevelContent& content);
