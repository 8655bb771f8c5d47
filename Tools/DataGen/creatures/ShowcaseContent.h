#pragma once

struct GameLevelContent;

// The saved machines the showcase drives by: text resources under the showcase folder, each a
// level's solution machine.
void MakeShowcaseContent(GameLevelContent& content);

class GameObject;
class ShopAuthoring;

// The showcase behind the main menu: its director with the inactive machine template, the road,
// the slider and the object of its camera (returned, tagged). The caller gives that object its
// camera and sky.
GameObject& AddMenuShowcase(ShopAuthoring& authoring);
