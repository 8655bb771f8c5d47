#pragma once

struct DailyMenuAuthoring;

// The episode selection's ad banner: a quad in the menus' sprite look with a tap area, showing
// the first ad content slot's picture once it is loaded.
void AddEpisodeSelectAdBanner(DailyMenuAuthoring& authoring);
