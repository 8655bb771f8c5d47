#pragma once

class Material;
struct GameLevelContent;

// The part collectible the levels place (waiting inactive, standing for the motor wheel): a
// glass bubble with a gear inside; and the reward effect among the resources, a gold sparkle.
void MakePartCollectibleContent(Material& spriteLook, GameLevelContent& content);
