#pragma once

#include "Content/Manifest/levels/Level.h"
#include "Tools/DataGen/art/SpriteArt.h"

// The pictures of the level scene, drawn with the sprite kit: the parts and their moving
// pieces, the sky, the ground, the goal, the tray, the build screen's widgets and the level's
// props. Each is drawn in the proportions it is seen in: a square canvas of `width` by `height`
// units is the picture of a sprite one unit across that its object's scale stretches to that
// size; pictures of other proportions say so.
namespace LevelArt
{
// Texture pixels of a part's picture, one unit across.
inline constexpr int kPartPixels = Manifest::Level::kPartSpriteSize;

// The part type's picture in its colour: a one-unit cell.
SpriteArt::Canvas PartPicture(int partType, const float colour[4]);
// The rope line's texture: twisted fibres along its length, repeated along the line.
SpriteArt::Canvas RopeLinePicture();
// The picture of a part's child object of the name, `width` by `height` units, in the part's
// colour.
SpriteArt::Canvas PartChildPicture(const char* childName, float width, float height, const float colour[4]);
// The core's accessory: goggles, `width` by `height` units.
SpriteArt::Canvas GogglesPicture(float width, float height);
// The spring pusher's piston: a steel plate.
SpriteArt::Canvas PistonPicture();
// The launcher's bomb: a dark ball with its lit fuse.
SpriteArt::Canvas BombPicture();

// The sky behind the level (8 pixels wide, 256 high), from its zenith at the top to the haze at the horizon, which lies
// `horizon` of the way up from the bottom.
SpriteArt::Canvas SkyPicture(float horizon);
// A cloud, twice as wide as it is high.
SpriteArt::Canvas CloudPicture(int variant);
// The ground: grass along its top edge, earth below, over `depth` units of a picture one unit
// wide (the ground's length stretches it).
SpriteArt::Canvas GroundPicture(float depth);
// Hills far behind, `height` units high over a length of `length` units.
SpriteArt::Canvas HillsPicture(float length, float height);
// The goal zone: a gate with a chequered flag, `width` by `height` units, glowing up from the
// ground `groundLevel` units above its bottom.
SpriteArt::Canvas GoalPicture(float width, float height, float groundLevel);

// The tray's panel along the bottom of the build screen, and one slot of it.
SpriteArt::Canvas TrayPanelPicture(float width, float height);
SpriteArt::Canvas TraySlotPicture();
// The toolbox's slot of a locked part (a greyed slot under a padlock) and the badge of a part
// that has just become available (a gold star).
SpriteArt::Canvas ToolboxLockedSlotPicture();
SpriteArt::Canvas ToolboxNewMarkerPicture();
// An arrow button pointing along (dx, dy).
SpriteArt::Canvas ArrowPicture(int dx, int dy);
// A buildable cell's marker, the side widgets, the connector clips.
SpriteArt::Canvas CellMarkerPicture();
SpriteArt::Canvas SideWidgetPicture(bool left);
SpriteArt::Canvas ConnectorClipPicture(float width, float height);

// The pickup: a gold coin with a star.
SpriteArt::Canvas PickupPicture();
// A block of stone the level loader places, `width` by `height` units.
SpriteArt::Canvas StonePicture(float width, float height);
// The level's sign: a board on a post, `width` by `height` units.
SpriteArt::Canvas SignPicture(float width, float height);
// An effect's flash in its colour: a soft burst.
SpriteArt::Canvas FlashPicture(const float colour[4]);
// The effect pool's markers, 0 to 2: a red burst, a blue ring, a gold star.
SpriteArt::Canvas MarkerPicture(int index);
// A hidden item: a cut gem with its facets and a glint.
SpriteArt::Canvas HiddenGemPicture();
// The layout assembly's rig, two units square about its centre: a wooden cart on two wheels,
// its crane's arm over the cells with a hook on its line.
SpriteArt::Canvas AssemblyRigPicture();
}
