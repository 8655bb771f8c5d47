#include "Tools/DataGen/ReachPlacementsC.h"

#include "Content/Manifest/PauseCog.h"
#include "Content/Manifest/Screens.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Game/ui/RealTimeSpinner.h"
#include "Tools/DataGen/GameLevelContent.h"
#include "Tools/DataGen/SpriteArt.h"

namespace
{
// A brass cog: toothed rim, a darker ring inside it, and a hub with its axle hole.
SpriteArt::Canvas CogPicture(float size, int teeth)
{
    using namespace SpriteArt;
    const int pixels = static_cast<int>(size * Manifest::Screens::kSpritePixelsPerUnit * 2.0f + 0.5f);
    Canvas canvas(pixels, size);
    const float c = size * 0.5f;
    Style rim;
    rim.fill = RadialGradient(c - 0.1f * size, c + 0.1f * size, size * 0.55f, Rgb(250, 214, 120), Rgb(184, 128, 44));
    rim.outline = Rgb(96, 62, 20);
    rim.outlineWidth = 0.035f * size;
    rim.bevelWidth = 0.05f * size;
    rim.bevelStrength = 0.35f;
    rim.shadowOffsetY = -0.03f * size;
    rim.shadowSoftness = 0.03f * size;
    rim.shadowAlpha = 0.3f;
    canvas.Draw(Difference(Union(Star(c, c, size * 0.49f, size * 0.37f, teeth), Disc(c, c, size * 0.4f)), Disc(c, c, size * 0.08f)), rim);
    Style ring;
    ring.fill = Flat(Rgb(150, 100, 34));
    canvas.Draw(Difference(Disc(c, c, size * 0.27f), Disc(c, c, size * 0.21f)), ring);
    Style hub;
    hub.fill = RadialGradient(c - 0.04f * size, c + 0.04f * size, size * 0.16f, Rgb(255, 236, 170), Rgb(200, 150, 60));
    hub.outline = Rgb(96, 62, 20);
    hub.outlineWidth = 0.025f * size;
    canvas.Draw(Difference(Disc(c, c, size * 0.14f), Disc(c, c, size * 0.06f)), hub);
    return canvas;
}
}

void AddPauseCog(GameObject& dialog, Material& spriteLook, GameLevelContent& content)
{
    namespace Cog = Manifest::PauseCog;
    GameObject& cog = MakeContentObject(Cog::kObject, &dialog, Vector3f(Cog::kAt[0], Cog::kAt[1], Cog::kAt[2]), content);
    const SpriteArt::Canvas picture = CogPicture(Cog::kSize, Cog::kTeeth);
    AttachContentPicture(cog, Cog::kObject, picture, float(picture.Width()) / Cog::kSize, spriteLook, content);
    auto& spinner = AttachContentScript<Cobblecart::RealTimeSpinner>(cog, MakeContentScript(*Cobblecart::RealTimeSpinner::StaticClass(), content), content);
    spinner.degreesPerSecond = Cog::kDegreesPerSecond;
}
