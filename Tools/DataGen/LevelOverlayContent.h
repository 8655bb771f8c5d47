#pragma once

#include <utility>
#include <vector>

#include "Tools/DataGen/art/SpriteArt.h"

class AnimationClip;
class GameObject;
class Material;
struct GameLevelContent;
namespace Cobblecart
{
class ProgressCounterPanel;
}

// The level's overlay on its camera: the screens of the phases of play waiting inactive as the
// overlay's prefabs (the building and running screens with their pause button, a drawn orange
// plate with two bars; the pause screen that opens the pause dialog), and the overlay object
// that makes them when the level loads. Needs the camera and the pause dialog made first.
void MakeLevelOverlay(Material& spriteLook, GameLevelContent& content);

// The results screen's star rating under its root: a drawn rosette, one picture of one, two and
// three stars (all drawn off; the screen switches on the rosette and the picture of the count),
// the holder of its sparkles, and the clips that grow it in, pop a picture and make the rosette
// glow.
void AddStarRating(GameObject& screenRoot, Material& spriteLook, GameLevelContent& content);

// A legacy clip of the object's scale through the (time, scale) keys, played once; and an
// animation on the holder that holds the clip as its own and does not play by itself.
AnimationClip& RatingScaleClip(const char* name, const std::vector<std::pair<float, float>>& keys);
void AttachRatingClip(GameObject& holder, AnimationClip& clip, GameLevelContent& content);

// The results screen's progress counters under its root: a drawn plate with a row per counter
// (a gem, the number in the game's font and a lock), and the closed and open ribbons.
Cobblecart::ProgressCounterPanel& AddProgressCounters(GameObject& screenRoot, Material& spriteLook, GameLevelContent& content);

// The pictures of the two results displays that take no touch, drawn flat as a badge and a
// panel rather than raised like the buttons: the rating's rosette, the counters' plate and its
// closed or open ribbon (sizes in units).
SpriteArt::Canvas RosettePicture(float size);
SpriteArt::Canvas CounterPanelPicture(float width, float height);
SpriteArt::Canvas CounterRibbonPicture(float width, float height, bool open);
