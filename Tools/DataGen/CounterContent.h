#pragma once

class GameObject;
struct DailyMenuAuthoring;

// The main menu's coin counter in the panel's upper left corner: a coin and the balance, the
// counter its coins fly into and the coin that flies. The menu builder lends its hands.
void AddCoinCounter(DailyMenuAuthoring& authoring, GameObject& panel);
