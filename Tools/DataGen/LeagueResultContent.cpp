/*
 * Builds the league result dialog as an object tree under the flow and stores a reference to it in
 * the catalogue. Helpers draw the pictures into canvases measured in units, and ResultPicture
 * attaches each one with a pixel density and a sorting order. The orders form one scale: plate 20,
 * medals 22, text 25, so text stays in front. The tier index ties the names, colours and medal
 * skins together, so all three must keep the same order. The dialog is switched off once its
 * children and script references are set.
 */
#include "Tools/DataGen/services/LeagueResultContent.h"

#include "Content/Manifest/services/Leagues.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/leagues/Leagues.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Tools/DataGen/art/SpriteArt.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"

#include <string>

namespace
{
namespace ResultTexts = Manifest::Leagues;
// Pictures take a fraction of this density: the plate a quarter, 30 pixels to a unit, and the
// medals a half, 60. The fraction appears both where a canvas is sized and where its picture is
// attached, so change the two together.
constexpr float kResultPixelsPerUnit = 120.0f;
// The skin loop indexes kTierColours and ResultTexts::kTierNames up to this count, so another tier
// needs an entry in both.
constexpr int kTierCount = 7;

// A dialog's text draws over the dialog's plate.
GameObject& ResultDialogText(GameObject& label)
{
    // A label without a Renderer is handed back with its order untouched.
    if (Renderer* renderer = label.QueryComponent<Renderer>())
        renderer->SetSortingOrder(25);
    return label;
}

void ResultPicture(DailyMenuAuthoring& a, GameObject& holder, const std::string& name, const SpriteArt::Canvas& canvas, float pixelsPerUnit, int order)
{
    AddMenuPicture(a, holder, name.c_str(), canvas, pixelsPerUnit, order);
}

// The gradient runs from 1.3 times the colour at top to 0.7 times at bottom, both heights in
// canvas units. Pass the shape's own edges: the medal's disc, centred at 0.8 with radius 0.65,
// passes 1.45 and 0.15.
SpriteArt::Style ResultStyle(const SpriteArt::Colour& colour, float top, float bottom)
{
    SpriteArt::Style style;
    style.fill = SpriteArt::VerticalGradient(SpriteArt::Shade(colour, 1.3f), top, SpriteArt::Shade(colour, 0.7f), bottom);
    style.outline = SpriteArt::Shade(colour, 0.35f);
    style.outlineWidth = 0.03f;
    style.bevelWidth = 0.06f;
    style.bevelStrength = 0.3f;
    style.shadowOffsetX = 0.03f;
    style.shadowOffsetY = -0.04f;
    style.shadowSoftness = 0.05f;
    style.shadowAlpha = 0.35f;
    return style;
}

// Bronze, silver, gold, platinum, diamond, master and champion.
const SpriteArt::Colour kTierColours[kTierCount] = {SpriteArt::Rgb(205, 127, 50), SpriteArt::Rgb(192, 192, 200), SpriteArt::Rgb(240, 195, 40), SpriteArt::Rgb(170, 220, 225), SpriteArt::Rgb(120, 190, 250), SpriteArt::Rgb(170, 90, 220),
    SpriteArt::Rgb(230, 60, 70)};

// A medal on its ribbon, with a star for each tier above the first.
SpriteArt::Canvas MedalPicture(const SpriteArt::Colour& colour, int stars)
{
    const float size = 2.0f;
    // 2 units * 120 * 0.5 gives 120 pixels, or 60 to a unit, the density the callers pass on.
    SpriteArt::Canvas canvas(static_cast<int>(size * kResultPixelsPerUnit * 0.5f), size);
    // The ribbons come first because the disc, whose top is at 1.45, has to cover their lower ends
    // at 1.2.
    canvas.Draw(SpriteArt::Polygon({{0.6f, 1.95f}, {0.85f, 1.95f}, {1.1f, 1.2f}, {0.85f, 1.2f}}), ResultStyle(SpriteArt::Rgb(60, 90, 190), 1.95f, 1.2f));
    canvas.Draw(SpriteArt::Polygon({{1.4f, 1.95f}, {1.15f, 1.95f}, {0.9f, 1.2f}, {1.15f, 1.2f}}), ResultStyle(SpriteArt::Rgb(200, 50, 60), 1.95f, 1.2f));
    canvas.Draw(SpriteArt::Disc(1.0f, 0.8f, 0.65f), ResultStyle(colour, 1.45f, 0.15f));
    canvas.Draw(SpriteArt::Disc(1.0f, 0.8f, 0.45f), SpriteArt::RadialGradient(0.9f, 0.95f, 0.45f, SpriteArt::Shade(colour, 1.4f), SpriteArt::Shade(colour, 0.9f)));
    // One star is drawn, and the tier sets its point count: tier 1 gives 5 points and tier 6 gives
    // 10. With 0 the medal stays bare.
    if (stars > 0)
        canvas.Draw(SpriteArt::Star(1.0f, 0.8f, 0.3f, 0.13f, 4 + stars), ResultStyle(SpriteArt::Rgb(255, 250, 230), 1.1f, 0.5f));
    return canvas;
}

SpriteArt::Canvas ResultPlatePicture()
{
    const float width = 7.0f;
    const float height = 6.0f;
    // A quarter of the density gives 210 by 180 pixels for 7 by 6 units.
    SpriteArt::Canvas canvas(static_cast<int>(width * kResultPixelsPerUnit * 0.25f), static_cast<int>(height * kResultPixelsPerUnit * 0.25f), width, height);
    canvas.Draw(SpriteArt::RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.08f, height * 0.5f - 0.08f, 0.35f), ResultStyle(SpriteArt::Rgb(70, 80, 140), height - 0.05f, 0.05f));
    return canvas;
}
}

void AddLeagueResultDialog(DailyMenuAuthoring& a, GameObject& flow, Cobblecart::LevelCatalog& catalog)
{
    GameObject& dialog = a.make("LeagueResultDialog", Vector3f(0, -70, 0), &flow);
    GameObject& plate = a.make("Plate", Vector3f(0, 0, 0.3f), &dialog);
    ResultPicture(a, plate, "LeagueResultPlate", ResultPlatePicture(), kResultPixelsPerUnit * 0.25f, 20);
    ResultDialogText(a.label(ResultTexts::kResultTitleChild, ResultTexts::kResultTitleFormat, Vector3f(0, 2.3f, -0.1f), &dialog, 0.22f, false));
    ResultDialogText(a.label(ResultTexts::kResultScoreChild, ResultTexts::kResultScoreFormat, Vector3f(-1.4f, 0.5f, -0.1f), &dialog, 0.15f, false));
    ResultDialogText(a.label(ResultTexts::kResultRewardChild, ResultTexts::kResultRewardFormat, Vector3f(-1.4f, -0.6f, -0.1f), &dialog, 0.15f, false));
    // This label and the next share one position, so they would overlap if both showed; the script
    // receives each as its own object.
    GameObject& shown = ResultDialogText(a.label("RewardShown", "Coins on the way!", Vector3f(0, -2.2f, -0.1f), &dialog, 0.15f, false));
    GameObject& pending = ResultDialogText(a.label("RewardPending", "Well played!", Vector3f(0, -2.2f, -0.1f), &dialog, 0.15f, false));
    auto& result = AttachMenuScript<Cobblecart::LeagueResultDialog>(a, dialog);
    // The keys are the same constants the labels were made with, so a label's first text and its
    // key can't drift apart.
    result.titleKey = System::String::New(ResultTexts::kResultTitleFormat);
    result.scoreKey = System::String::New(ResultTexts::kResultScoreFormat);
    result.rewardKey = System::String::New(ResultTexts::kResultRewardFormat);
    result.rewardShownObject = WrapOf<ZizavEngine::GameObject>(shown);
    result.rewardPendingObject = WrapOf<ZizavEngine::GameObject>(pending);

    // The character wears the medal of the tier reached.
    GameObject& character = a.make("TierCharacter", Vector3f(1.8f, 0.0f, -0.2f), &dialog);
    auto& skeleton = AttachMenuScript<Cobblecart::SkeletonAnimation>(a, character);
    // Names and seconds are parallel arrays: entry 0 of each describes the one animation, which
    // lasts a second.
    skeleton.animationNames = plat::do2rur::NewArray<System::String*>(1);
    (*skeleton.animationNames)[0] = System::String::New(ResultTexts::kResultAnimation);
    skeleton.animationSeconds = plat::do2rur::NewArray<float>(1);
    (*skeleton.animationSeconds)[0] = 1.0f;
    skeleton.skinObjects = plat::do2rur::NewArray<ZizavEngine::GameObject*>(kTierCount);
    for (int tier = 0; tier < kTierCount; ++tier)
    {
        GameObject& skin = a.make(ResultTexts::kTierNames[tier], Vector3f(0, 0, 0), &character);
        ResultPicture(a, skin, std::string("LeagueMedal") + ResultTexts::kTierNames[tier], MedalPicture(kTierColours[tier], tier), kResultPixelsPerUnit * 0.5f, 22);
        // Each skin starts hidden, as all seven medals lie on the same spot.
        skin.SetActive(false);
        (*skeleton.skinObjects)[tier] = WrapOf<ZizavEngine::GameObject>(skin);
    }
    result.tierCharacter = &skeleton;
    // Stands exactly where the tier character does, as a grey medal without a star, and starts
    // hidden too.
    GameObject& noRank = a.make("NoRank", Vector3f(1.8f, 0.0f, -0.2f), &dialog);
    ResultPicture(a, noRank, "LeagueMedalNone", MedalPicture(SpriteArt::Rgb(120, 120, 130), 0), kResultPixelsPerUnit * 0.5f, 22);
    noRank.SetActive(false);
    result.noRankObject = WrapOf<ZizavEngine::GameObject>(noRank);
    dialog.SetActive(false);
    catalog.leagueResultDialogPrefab = WrapOf<ZizavEngine::GameObject>(dialog);
}
