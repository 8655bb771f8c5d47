#pragma once

class GameObject;
class Material;
struct GameLevelContent;

// The results screen's follow-up panels in the star rating's place, under their root (which
// grows in with its clip): the bonus level's three pages, each a locked card that opens into a
// card with the level's label and a play button, a popping title banner and sparkles; the new
// place's page; the part's and the milestone's views. Every card waits inactive; the titles wait
// at no size; the cards' decorations sway once shown.
void AddFollowUpPanels(GameObject& complete, Material& spriteLook, GameLevelContent& content);
