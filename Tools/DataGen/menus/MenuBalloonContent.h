#pragma once

struct DailyMenuAuthoring;

// The episode select's balloon, floating about its place in the upper left corner.
void AddEpisodeSelectBalloon(DailyMenuAuthoring& authoring);
