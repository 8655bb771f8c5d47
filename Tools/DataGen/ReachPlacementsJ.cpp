/*
 * Adds a row of three medals to a board, one for each category, and the script that shows them. A
 * medal is drawn with its category's ribbon colour, placed under a common holder and hidden. The
 * holder stays active and carries the display script, which receives the medals in the same order
 * as their names and ribbon colours.
 */
#include "Tools/DataGen/levels/ReachPlacementsJ.h"

#include "Content/Manifest/menus/CollectionDisplay.h"
#include "Content/Manifest/levels/Level.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/screens/CollectionCompleteDisplay.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
constexpr float kMedalPixelsPerUnit = 96.0f;

// A gold medal on a ribbon of the category's colour, a star struck on its face.
SpriteArt::Canvas MedalPicture(const SpriteArt::Colour& ribbonColour)
{
    using namespace SpriteArt;
    Canvas canvas(static_cast<int>(kMedalPixelsPerUnit), 1.0f);
    Style ribbon;
    ribbon.fill = Flat(ribbonColour);
    ribbon.outline = Rgb(40, 30, 24);
    ribbon.outlineWidth = 0.02f;
    // The two bands mirror each other about x = 0.5 and cross near y = 0.5. The disc drawn later
    // reaches from 0.06 to 0.66, so it hides their lower ends.
    canvas.Draw(Polygon({{0.3f, 1.0f}, {0.45f, 1.0f}, {0.56f, 0.5f}, {0.42f, 0.46f}}), ribbon);
    canvas.Draw(Polygon({{0.55f, 1.0f}, {0.7f, 1.0f}, {0.58f, 0.46f}, {0.44f, 0.5f}}), ribbon);
    Style gold;
    // The bright centre sits up and to the left of the disc's own centre, so the gold looks lit
    // from that side.
    gold.fill = RadialGradient(0.42f, 0.44f, 0.34f, Rgb(255, 236, 140), Rgb(205, 145, 30));
    gold.outline = Rgb(120, 80, 10);
    gold.outlineWidth = 0.03f;
    gold.shadowOffsetY = -0.02f;
    gold.shadowSoftness = 0.03f;
    gold.shadowAlpha = 0.3f;
    canvas.Draw(Disc(0.5f, 0.36f, 0.3f), gold);
    Style star;
    star.fill = VerticalGradient(Rgb(255, 250, 210), 0.55f, Rgb(240, 190, 60), 0.2f);
    star.outline = Rgb(150, 100, 20);
    star.outlineWidth = 0.015f;
    canvas.Draw(Star(0.5f, 0.36f, 0.18f, 0.08f, 5), star);
    return canvas;
}
}

// The board's scale must not be zero, since the holder's position and scale are divided by it.
void AddCollectionDisplay(GameObject& board, float boardScale, Material& spriteLook, GameLevelContent& content)
{
    namespace C = Manifest::CollectionDisplay;
    // The ribbons take the hues of the categories' plates, deeper.
    const SpriteArt::Colour ribbons[3] = {SpriteArt::Rgb(90, 170, 80), SpriteArt::Rgb(70, 130, 210), SpriteArt::Rgb(150, 100, 210)};
    // Dividing by the board's scale cancels it out: at a scale of 2, a marker offset of 3 is
    // stored as 1.5 and the holder is scaled by 0.5, so spacing and medal size come out as given.
    // The depth of -0.5 is left undivided.
    GameObject& holder = MakeContentObject(C::kDisplayObject, &board, Vector3f(C::kMarkersAt[0] / boardScale, C::kMarkersAt[1] / boardScale, -0.5f), content);
    holder.GetTransform().SetLocalScale(Vector3f(1.0f / boardScale, 1.0f / boardScale, 1.0f));
    GameObject* medals[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        // The medals run to the right from the holder's origin, at 0, 1 and 2 times the spacing.
        GameObject& medal = MakeContentObject(C::kMarkerNames[i], &holder, Vector3f(static_cast<float>(i) * C::kMarkerSpacing, 0.0f, 0.0f), content);
        medal.GetTransform().SetLocalScale(Vector3f(C::kMarkerSize, C::kMarkerSize, 1.0f));
        medal.SetLayer(Manifest::Level::kPartLayer);
        AttachContentPicture(medal, C::kMarkerNames[i], MedalPicture(ribbons[i]), kMedalPixelsPerUnit, spriteLook, content);
        // Hidden until the display finds its category complete.
        medal.SetActive(false);
        medals[i] = &medal;
    }
    // No view of the game films the reveal animations, so the display has none to make.
    auto& display = AttachContentScript<Cobblecart::CollectionCompleteDisplay>(holder, MakeContentScript(*Cobblecart::CollectionCompleteDisplay::StaticClass(), content), content);
    // The script has three separate fields, so index 0 goes to marker 1 and so on; changing the
    // order here would reveal a medal of the wrong colour.
    display.completeMarker1 = ContentWrap(*medals[0]);
    display.completeMarker2 = ContentWrap(*medals[1]);
    display.completeMarker3 = ContentWrap(*medals[2]);
}
