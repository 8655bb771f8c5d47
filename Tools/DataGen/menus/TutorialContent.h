#pragma once

class Material;
struct GameLevelContent;
namespace Cobblecart
{
class LevelCatalog;
}

// The first level's guided tutorial in the level scene: the two objects its hand points at, the
// hand and its tap marker waiting below the level, the tutorial's object, and the introduction
// card the catalogue holds.
void MakeTutorialContent(Cobblecart::LevelCatalog& catalog, Material& spriteLook, GameLevelContent& content);
// The catalogue's break forces of a sticky shot's joint, weakest to strongest (both scenes'
// catalogues hold them).
void FillStickBreakForces(Cobblecart::LevelCatalog& catalog);

namespace SpriteArt
{
class Canvas;
}

// The pictures, the menu's hand among their users: a pointing hand `height` units high (its
// fingertip at the top, PointingHandTipX of its width across), the ring of a tap, a card's plate.
SpriteArt::Canvas PointingHandPicture(float height);
float PointingHandTipX();
SpriteArt::Canvas TapRingPicture(float size);
SpriteArt::Canvas CardPlatePicture(float width, float height);
