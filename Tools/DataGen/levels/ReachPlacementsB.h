#pragma once

class Animation;
class GameObject;
struct GameLevelContent;
struct DailyMenuAuthoring;

// The main menu's hidden acorn in the panel's upper right corner: a drawn acorn on the layer taps
// are cast on, with a box to hit and a short pop its taps play (and, now and then, its idle
// play); three taps collect it for good.
void AddMenuHiddenAcorn(DailyMenuAuthoring& authoring, GameObject& panel);
// The episode select's sun in its upper right corner: drawn rays turning slowly behind its
// upright face, which shows one of its two looks.
void AddEpisodeSelectSun(DailyMenuAuthoring& authoring);

// The pause dialog's opening clip played on real time: the dialog opens while the game's clock
// stands still.
void AddRealtimeOpening(GameObject& dialog, Animation& opening, GameLevelContent& content);
