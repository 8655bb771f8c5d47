#pragma once

struct GameLevelContent;

// The lens flares' texture among the resources: a soft white glow in the upper half and eight
// small coloured rings below it, the layout lights' flares cut their elements from.
void MakeFlareContent(GameLevelContent& content);
