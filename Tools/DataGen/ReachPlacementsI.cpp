/*
 * Makes the video box's "no video" prompt and the reward box that levels place as a pickup. The
 * prompt is a root-level label with text and fade scripts, switched off and then handed to the ad
 * box as its template. The reward box is drawn in code, given a trigger area and a pickup script
 * with its type and count, and stored inactive in the loader's prefab table.
 */
#include "Tools/DataGen/levels/ReachPlacementsI.h"

#include "Content/Manifest/services/Offers.h"
#include "Content/Manifest/services/Rewards.h"
#include "Modules/Physics/BoxCollider.h"
#include "Scripts/Game/ads/AdOffers.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/rewards/OfferHelpers.h"
#include "Scripts/Game/rewards/RewardBoxPickup.h"
#include "Scripts/Game/menus/ItemsMenu.h"
#include "Tools/DataGen/levels/EpisodeLevels.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"

namespace
{
// Sizes the canvas and is passed on when the picture is attached; both must use the same value, or
// the box would appear at the wrong size.
constexpr float kRewardBoxPixelsPerUnit = 96.0f;

// A wrapped box: a red box under its lid, a golden ribbon down the middle and a bow on top.
SpriteArt::Canvas RewardBoxPicture(float size)
{
    using namespace SpriteArt;
    // The pixel count is cut to a whole number: a size of 1.5 gives 144 pixels.
    Canvas canvas(static_cast<int>(size * kRewardBoxPixelsPerUnit), size);
    // Every measure below is a fraction of size from this centre, so the drawing keeps its
    // proportions at any size. Rectangles take half extents: the box runs from 0.08 to 0.68 of the
    // height and the lid from 0.64 to 0.82, overlapping so no gap shows.
    const float c = size * 0.5f;
    Style box;
    box.fill = VerticalGradient(Rgb(225, 70, 60), c + 0.2f * size, Rgb(160, 35, 35), c - 0.4f * size);
    box.outline = Rgb(90, 20, 20);
    box.outlineWidth = 0.03f * size;
    box.bevelWidth = 0.04f * size;
    box.bevelStrength = 0.3f;
    box.shadowOffsetY = -0.03f * size;
    box.shadowSoftness = 0.04f * size;
    box.shadowAlpha = 0.3f;
    canvas.Draw(RoundedRect(c, c - 0.12f * size, 0.36f * size, 0.3f * size, 0.03f * size), box);
    // The lid starts as a copy of the box's style, so it shares the outline, bevel and shadow and
    // changes just the fill.
    Style lid = box;
    lid.fill = VerticalGradient(Rgb(240, 95, 80), c + 0.32f * size, Rgb(190, 50, 45), c + 0.14f * size);
    canvas.Draw(RoundedRect(c, c + 0.23f * size, 0.42f * size, 0.09f * size, 0.03f * size), lid);
    Style ribbon;
    ribbon.fill = VerticalGradient(Rgb(255, 225, 110), c + 0.32f * size, Rgb(220, 160, 40), c - 0.42f * size);
    ribbon.outline = Rgb(150, 100, 20);
    ribbon.outlineWidth = 0.015f * size;
    canvas.Draw(RoundedRect(c, c - 0.05f * size, 0.07f * size, 0.38f * size, 0.0f), ribbon);
    canvas.Draw(Ellipse(c - 0.12f * size, c + 0.38f * size, 0.12f * size, 0.07f * size), ribbon);
    canvas.Draw(Ellipse(c + 0.12f * size, c + 0.38f * size, 0.12f * size, 0.07f * size), ribbon);
    // The knot is drawn last to cover the inner ends of the two loops.
    canvas.Draw(Disc(c, c + 0.36f * size, 0.05f * size), ribbon);
    return canvas;
}
}

void AddAdBoxPrompt(DailyMenuAuthoring& a, Cobblecart::AdRewardBox& box)
{
    namespace Offers = Manifest::Offers;
    // A template waiting inactive at the scene's root: the box places its copy before the camera.
    GameObject& prompt = a.label(Offers::kAdBoxPrompt, Offers::kNoVideoPromptKey, Vector3f(0, 0, 0), nullptr, Offers::kAdBoxPromptSize, false);
    AttachMenuScript<Cobblecart::TextPrompt>(a, prompt).textKey = System::String::New(Offers::kNoVideoPromptKey);
    AttachMenuScript<Cobblecart::FadePopup>(a, prompt).rise = true;
    prompt.SetActive(false);
    box.promptPrefab = WrapOf<ZizavEngine::GameObject>(prompt);
}

void AddRewardBoxToLoader(Cobblecart::LevelLoader& loader, Material& spriteLook, GameLevelContent& content)
{
    namespace Rewards = Manifest::Rewards;
    // An index needs a length of at least one more: slot 5 needs six entries. With a shorter or
    // absent table nothing is created, so no stray box is left in the content.
    if (loader.prefabs == nullptr || loader.prefabs->Length() <= EpisodeLevels::kRewardBox)
        return;
    GameObject& box = MakeContentObject(Rewards::kLevelBoxPrefab, nullptr, Vector3f(0, -30, 0), content);
    AttachContentPicture(box, Rewards::kLevelBoxPrefab, RewardBoxPicture(Rewards::kLevelBoxSize), kRewardBoxPixelsPerUnit, spriteLook, content);
    BoxCollider* area = static_cast<BoxCollider*>(AddComponent(box, TypeOf<BoxCollider>()));
    // The area is as wide and high as the picture, and 4 units deep so that things a little in
    // front or behind still touch it.
    area->SetSize(Vector3f(Rewards::kLevelBoxSize, Rewards::kLevelBoxSize, 4.0f));
    // As a trigger it reports what enters it and does not push it back.
    area->SetIsTrigger(true);
    content.objects.push_back(area);
    auto& pickup = AttachContentScript<Cobblecart::RewardBoxPickup>(box, MakeContentScript(*Cobblecart::RewardBoxPickup::StaticClass(), content), content);
    // The constructor runs before SetBox, so its starting values cannot overwrite the type and
    // count.
    pickup.Ctor();
    pickup.SetBox(Rewards::kLevelBoxType, Rewards::kLevelBoxCount);
    box.SetActive(false);
    (*loader.prefabs)[EpisodeLevels::kRewardBox] = ContentWrap(box);
}
