#pragma once

class ShopAuthoring;

// The reward popup of the main menu: a gold plate with stars, its title and its value in the
// menus' font, hidden until an offer's reward shows it.
void MakeRewardPopupContent(ShopAuthoring& authoring);
