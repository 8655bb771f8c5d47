#pragma once

class GameObject;
struct DailyMenuAuthoring;

// The feeding game's scene, under its camera: the creature with its faces, its mouth and body,
// the row the item buttons stand in, the items to feed (the rewards' collectibles), the held
// item, the reward tables and pictures, the hint and the boost's manager and countdown. The menu
// builder lends its hands.
void MakeFeedingContent(DailyMenuAuthoring& authoring, GameObject& root);
