#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

class Material;
struct FontContent;

// The prize wheel among the resources: a disc of six coloured sectors, each showing its prize,
// on a kinematic body the spinner turns, and a pointer that flaps over it.
void MakePrizeWheelContent(Material& spriteLook, GameLevelContent& content);

// The prize wheel's dialog among the resources: a drawn plate framing its own wheel, the two
// state ribbons and the label pair for the next spin, the figure that cheers a prize, and the
// reward reveal popup with a drawn frame per reward kind.
void MakePrizeWheelDialogContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial);
