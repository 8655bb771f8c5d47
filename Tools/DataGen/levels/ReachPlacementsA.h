#pragma once

struct GameLevelContent;
class GameObject;

// A breakable crate asks for the bump achievement: the first machine part of a run that knocks
// into one completes it.
void AddCrateBumpAchievement(GameObject& crate, GameLevelContent& content);

// The wind zone's gust: a looping source on the zone that its sound zone starts through the sound
// manager (fading in) when a machine part comes into the box and stops (fading out) when one
// leaves.
void AddWindZoneGust(GameObject& wind, GameLevelContent& content);

// The explosive crate's fuse: a child sound object whose interval player fizzes under it, a random
// one to two seconds apart, for as long as the crate stands.
void AddCrateFuseFizz(GameObject& crate, GameLevelContent& content);

struct DailyMenuAuthoring;

// The main panel's online reward: a wrapped box that its badge shows only while the internet
// answers and the box is unclaimed, and claims on a tap through its touch button.
void AddMenuOnlineReward(DailyMenuAuthoring& authoring, GameObject& panel);
