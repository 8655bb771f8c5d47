#pragma once

class GameObject;
class Material;
struct GameLevelContent;

// The build screen's run button as a drawn sprite (a shaded, outlined green plate with a play
// mark) under the level's widget root, at the run button's tap area; the screen keeps it there.
void AddRunButton(GameLevelContent& content, GameObject& widgetRoot, Material& spriteLook);
