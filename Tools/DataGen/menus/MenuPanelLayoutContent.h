#pragma once

class GameObject;
struct DailyMenuAuthoring;

// The settings panel's layout on the panel (a prefab the main menu makes its panel of): it
// keeps the link buttons' places and lays them out for the build and the language.
void AddMenuPanelLayout(DailyMenuAuthoring& authoring, GameObject& settings);
