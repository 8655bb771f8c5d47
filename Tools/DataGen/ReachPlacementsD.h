#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

struct DailyMenuAuthoring;
struct FontContent;
class GameObject;

// The cake race's display under the level camera: the race clock, the two badges with their
// stars, and the reacting character; it switches itself off in a level that is not a race.
void MakeCakeRaceHudContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial);

// The settings panel's notifications button: a drawn bell with its on and off looks, tapped
// through its callback holder, whose action turns reminders off or asks to turn them on.
void AddNotificationToggle(DailyMenuAuthoring& authoring, GameObject& settings);
