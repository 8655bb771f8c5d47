#pragma once

class GameObject;
struct DailyMenuAuthoring;

// The main menu's coin counter in the panel's upper left corner: a coin and the balance, the
// counter its coins fly into and the coin that flies. The menu builder lends its hands.
void AddCoinCounter(DailyMenuAuthoring& authoring, GameObject& panel);

// A gate that shows the daily button from an experience level on (level 1 by default, tuned by
// the remote table's key), and in its place, below that level, a locked plate with the level
// needed.
void AddDailyLevelGate(DailyMenuAuthoring& authoring, GameObject& panel, GameObject& dailyButton);
