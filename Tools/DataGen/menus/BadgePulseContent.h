#pragma once

class GameObject;
struct DailyMenuAuthoring;

// The episode's "New" badge (a prefab the episode buttons copy) pulses between its colour keys
// for as long as it shows.
void AddNewBadgePulse(DailyMenuAuthoring& authoring, GameObject& badge);
