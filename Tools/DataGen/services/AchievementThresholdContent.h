#pragma once

class GameObject;
struct GameLevelContent;

// The counts of the graded achievements, on the object of the achievement reporter.
void MakeAchievementThresholdContent(GameObject& holder, GameLevelContent& content);
