/*
 * Builds the growth meter as game data: its pictures are drawn in code, hung on a small object
 * tree and wired to the scripts that run it. BuildGrowthMeter does this for both entry points;
 * each then orders the renderers and copies the gathered lists to its own destination, the
 * resources for one and a scene with rewards and a closing tap for the other. The gathering list
 * is local to the call, so the ordering pass touches the meter's renderers and no others.
 * GrowthMeterTablesText stands apart and writes the thresholds and the price as JSON text.
 */
#include "Tools/DataGen/services/GrowthMeterContent.h"

#include "Content/Manifest/services/GrowthMeter.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Modules/Physics/BoxCollider.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/progress/GrowthMeter.h"
#include "Scripts/Game/progress/MeterServices.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Tools/DataGen/art/FontContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace
{
namespace Meter = Manifest::GrowthMeter;
// The base OrderMeterRenderers counts up from: a renderer on an object without a parent gets 40,
// one on its child 41.
constexpr int kMeterOrder = 40;
constexpr float kMeterDegrees = 3.14159265f / 180.0f;

// The dial: a half disc in three bands (green, yellow, red) under a golden rim, with a hub.
SpriteArt::Canvas DialPicture()
{
    using namespace SpriteArt;
    // 96 pixels to the unit both ways (192 / 2 and 96 / 1), so the discs come out round. The
    // shapes below are placed in units, with y growing upwards.
    Canvas canvas(192, 96, 2.0f, 1.0f);
    // A cutting shape whose foot, at y 0.05, runs through the centre of the discs and leaves their
    // upper half. Its other sides lie outside the canvas, so the foot is the one edge that shows.
    const Shape upper = Polygon({{-0.2f, 0.05f}, {2.2f, 0.05f}, {2.2f, 1.2f}, {-0.2f, 1.2f}});
    Style rim;
    rim.fill = VerticalGradient(Rgb(255, 230, 140), 1.0f, Rgb(180, 120, 30), 0.0f);
    rim.outline = Rgb(80, 50, 10);
    rim.outlineWidth = 0.03f;
    rim.shadowOffsetY = -0.03f;
    rim.shadowSoftness = 0.05f;
    rim.shadowAlpha = 0.35f;
    canvas.Draw(Intersection(Disc(1.0f, 0.05f, 0.95f), upper), rim);
    const Colour bands[3] = {Rgb(90, 200, 90), Rgb(250, 210, 60), Rgb(230, 80, 60)};
    for (int i = 0; i < 3; ++i)
    {
        // Bands go from left to right by falling angle: i = 0 covers 120 to 180 degrees (green), i
        // = 1 covers 60 to 120 (yellow), i = 2 covers 0 to 60 (red).
        const float from = 180.0f - 60.0f * static_cast<float>(i + 1);
        std::vector<std::pair<float, float>> corners {{1.0f, 0.05f}};
        for (int k = 0; k <= 6; ++k)
        {
            const float a = (from + 60.0f * static_cast<float>(k) / 6.0f) * kMeterDegrees;
            // The wedge reaches 2.0 units, well past the 0.85 disc it is cut with. Its outer edge
            // is straight between points 10 degrees apart, but comes no nearer than about 1.99, so
            // the disc alone shapes the band's curve.
            corners.emplace_back(1.0f + 2.0f * std::cos(a), 0.05f + 2.0f * std::sin(a));
        }
        Style band;
        band.fill = RadialGradient(1.0f, 0.05f, 0.85f, Mix(bands[i], Rgb(255, 255, 255), 0.4f), bands[i]);
        band.bevelWidth = 0.03f;
        band.bevelStrength = 0.2f;
        canvas.Draw(Intersection(Intersection(Disc(1.0f, 0.05f, 0.85f), Polygon(corners)), upper), band);
    }
    // The hub goes on last, to cover the point at (1, 0.05) where the three wedges meet.
    canvas.Draw(Disc(1.0f, 0.08f, 0.1f), Flat(Rgb(90, 60, 20)));
    return canvas;
}

// The needle: a red spike pointing up from its pivot at the bottom.
SpriteArt::Canvas NeedlePicture()
{
    using namespace SpriteArt;
    // The same 96 pixels to the unit as the dial. The spike's foot is at 0.02 of a height of 1,
    // which is why BuildGrowthMeter places this picture by the point 0.03 up from its bottom.
    Canvas canvas(24, 96, 0.25f, 1.0f);
    Style spike;
    spike.fill = VerticalGradient(Rgb(255, 120, 100), 1.0f, Rgb(170, 20, 20), 0.0f);
    spike.outline = Rgb(70, 0, 0);
    spike.outlineWidth = 0.015f;
    canvas.Draw(Polygon({{0.125f, 0.98f}, {0.21f, 0.08f}, {0.125f, 0.02f}, {0.04f, 0.08f}}), spike);
    return canvas;
}

// The creature: a round green hatchling with a cracked shell skirt, eyes and cheeks.
SpriteArt::Canvas CreaturePicture()
{
    using namespace SpriteArt;
    Canvas canvas(128, 1.0f);
    Style body;
    body.fill = RadialGradient(0.4f, 0.65f, 0.6f, Rgb(190, 250, 160), Rgb(60, 160, 70));
    body.outline = Rgb(20, 70, 20);
    body.outlineWidth = 0.025f;
    body.bevelWidth = 0.04f;
    body.bevelStrength = 0.25f;
    body.shadowOffsetY = -0.03f;
    body.shadowSoftness = 0.05f;
    body.shadowAlpha = 0.35f;
    canvas.Draw(Ellipse(0.5f, 0.55f, 0.36f, 0.38f), body);
    Style shell;
    shell.fill = VerticalGradient(Rgb(255, 250, 235), 0.45f, Rgb(210, 200, 170), 0.1f);
    shell.outline = Rgb(110, 100, 80);
    shell.outlineWidth = 0.02f;
    // Drawn after the body, to cover its lower part: the body reaches down to 0.17, and the jagged
    // upper edge of the shell runs between 0.3 and 0.4.
    canvas.Draw(Polygon({{0.12f, 0.1f}, {0.88f, 0.1f}, {0.88f, 0.38f}, {0.78f, 0.3f}, {0.68f, 0.4f}, {0.56f, 0.3f}, {0.44f, 0.4f}, {0.32f, 0.3f}, {0.22f, 0.4f}, {0.12f, 0.32f}}), shell);
    for (float x : {0.38f, 0.62f})
    {
        canvas.Draw(Disc(x, 0.62f, 0.07f), Flat(Rgb(255, 255, 255)));
        // Both pupils shift to the same side, not mirrored, so that the eyes look in one
        // direction.
        canvas.Draw(Disc(x + 0.015f, 0.61f, 0.035f), Flat(Rgb(30, 30, 40)));
        canvas.Draw(Disc(x, 0.5f, 0.04f), Flat(Rgb(250, 140, 140, 0.7f)));
    }
    return canvas;
}

// Works at 96 pixels to the unit (48 / 0.5). The inner disc is only 0.8 opaque, so the gradient of
// the coin still shows through it.
SpriteArt::Canvas CoinPicture()
{
    using namespace SpriteArt;
    Canvas canvas(48, 0.5f);
    Style coin;
    coin.fill = RadialGradient(0.2f, 0.3f, 0.3f, Rgb(255, 245, 170), Rgb(220, 160, 20));
    coin.outline = Rgb(110, 70, 0);
    coin.outlineWidth = 0.02f;
    canvas.Draw(Disc(0.25f, 0.25f, 0.22f), coin);
    canvas.Draw(Disc(0.25f, 0.25f, 0.13f), Flat(Rgb(240, 190, 40, 0.8f)));
    return canvas;
}

// A rounded panel of the colour, shaded and outlined.
SpriteArt::Canvas PanelPicture(const SpriteArt::Colour& colour, float width, float height)
{
    using namespace SpriteArt;
    // 64 pixels to the unit, with the fraction cut off: a panel of 2.8 by 0.7 gets 179 by 44
    // pixels.
    Canvas canvas(static_cast<int>(width * 64.0f), static_cast<int>(height * 64.0f), width, height);
    Style panel;
    panel.fill = VerticalGradient(Mix(colour, Rgb(255, 255, 255), 0.35f), height, colour, 0.0f);
    panel.outline = Shade(colour, 0.4f);
    panel.outlineWidth = 0.04f;
    panel.bevelWidth = 0.05f;
    panel.bevelStrength = 0.3f;
    panel.shadowOffsetY = -0.04f;
    panel.shadowSoftness = 0.06f;
    panel.shadowAlpha = 0.35f;
    // The 0.08 margin leaves room for the outline and the shadow within the canvas. The corner
    // radius is a quarter of the height and has to fit in the half height left: for 0.7 that is
    // 0.175 against 0.27, and a panel lower than 0.32 would break this.
    canvas.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.08f, height * 0.5f - 0.08f, height * 0.25f), panel);
    return canvas;
}

// Copies plain C strings into a new script array, in the same order. The count has to be no more
// than the entries in names, as nothing here checks it.
plat::do2rur::Array<System::String*>* MeterTexts(const char* const* names, int count)
{
    auto* texts = plat::do2rur::NewArray<System::String*>(count);
    for (int i = 0; i < count; ++i)
        (*texts)[i] = System::String::New(names[i]);
    return texts;
}

// Gives the script side's wrapper of the object's transform, for script fields typed as Transform.
// Fields that hold a whole object take ContentWrap instead.
ZizavEngine::Transform* Wrap(GameObject& object)
{
    return static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&object.GetTransform()));
}
}

namespace
{
// The parts a caller still needs once the tree is built. The pointers own nothing; the objects
// themselves are listed in the content that was passed to BuildGrowthMeter.
struct BuiltMeter
{
    GameObject* root;
    Cobblecart::GrowthMeter* meter;
    Cobblecart::MeterHost* host;
    GameObject* revealPanel;
};

// The meter as the resources and its screen both have it, drawn with the look.
BuiltMeter BuildGrowthMeter(GameLevelContent& made, const FontContent& fonts, Material& look)
{
    GameObject& root = MakeContentObject(Meter::kPrefab, nullptr, Vector3f(0, 0, 0), made);
    // The last two numbers are the centre of the dial's discs as a share of the picture: 1.0 of 2
    // across and 0.05 of 1 up. Moving the disc in DialPicture means changing them too, or the
    // needle no longer turns about the hub.
    GameObject& dial = AddPictureChild(root, Meter::kDial, Vector3f(0, 1.2f, 0), Vector3f(2.4f, 1.2f, 1), DialPicture(), look, made, 0.5f, 0.05f);
    GameObject& needle = AddPictureChild(root, Meter::kNeedle, Vector3f(0, 1.26f, -0.05f), Vector3f(0.25f, 1.0f, 1), NeedlePicture(), look, made, 0.5f, 0.03f);
    (void)dial;
    GameObject& creature = AddPictureChild(root, Meter::kCreature, Vector3f(0, -0.6f, -0.05f), Vector3f(1.6f, 1.6f, 1), CreaturePicture(), look, made);
    const uint8_t light[4] = {255, 250, 235, 255};
    GameObject& points = AddContentLabel(root, Meter::kPointsLabel, Vector3f(0, 0.75f, -0.1f), "0", 0.1f, light, fonts, made);
    // Collecting before the first level throbs the points: there are too few of them.
    AttachContentScript<Cobblecart::LabelPulse>(points, MakeContentScript(*Cobblecart::LabelPulse::StaticClass(), made), made);
    GameObject& coin = AddPictureChild(root, Meter::kCoin, Vector3f(0, 0, -0.2f), Vector3f(0.4f, 0.4f, 1), CoinPicture(), look, made);
    GameObject& coinFrom = MakeContentObject(Meter::kCoinFrom, &root, Vector3f(0, -1.6f, -0.2f), made);
    // The two ends of the coin's way, as bare objects: from 1.6 below the root to 0.8 above it,
    // close to the points label at 0.75.
    GameObject& coinTo = MakeContentObject(Meter::kCoinTo, &root, Vector3f(0, 0.8f, -0.2f), made);
    GameObject& revealPanel = AddPictureChild(root, Meter::kRevealPanelName, Vector3f(0, -2.0f, -0.1f), Vector3f(2.8f, 0.7f, 1), PanelPicture(SpriteArt::Rgb(70, 140, 230), 2.8f, 0.7f), look, made);
    GameObject& playArea = MakeContentObject(Manifest::GrowthMeter::kPlayAreaChild, &root, Vector3f(1.6f, -1.2f, -0.1f), made);
    GameObject& playButton = AddPictureChild(playArea, Meter::kPlayButton, Vector3f(0, 0, 0), Vector3f(0.9f, 0.5f, 1), PanelPicture(SpriteArt::Rgb(80, 190, 90), 0.9f, 0.5f), look, made);

    auto& skeleton = AttachContentScript<Cobblecart::SkeletonAnimation>(creature, MakeContentScript(*Cobblecart::SkeletonAnimation::StaticClass(), made), made);
    // Called before the fields are filled, so that nothing it initialises can overwrite the arrays
    // set below.
    skeleton.Ctor();
    // Two parallel arrays, where a name and its length share an index. The 15 places are 7 single
    // animations (0 to 6), 4 for growing (7 to 10) and 4 for idling (11 to 14); a new animation
    // means changing the size and these offsets together.
    skeleton.animationNames = plat::do2rur::NewArray<System::String*>(15);
    skeleton.animationSeconds = plat::do2rur::NewArray<float>(15);
    for (int i = 0; i < 7; ++i)
    {
        (*skeleton.animationNames)[i] = System::String::New(Meter::kAnimations[i]);
        (*skeleton.animationSeconds)[i] = Meter::kAnimationSeconds[i];
    }
    for (int i = 0; i < 4; ++i)
    {
        (*skeleton.animationNames)[7 + i] = System::String::New(Meter::kGrowAnimations[i]);
        (*skeleton.animationSeconds)[7 + i] = Meter::kGrowSeconds;
        (*skeleton.animationNames)[11 + i] = System::String::New(Meter::kIdleAnimations[i]);
        (*skeleton.animationSeconds)[11 + i] = Meter::kIdleSeconds;
    }
    auto& area = AttachContentScript<Cobblecart::PlayArea>(playArea, MakeContentScript(*Cobblecart::PlayArea::StaticClass(), made), made);
    area.button = ContentWrap(playButton);
    auto& host = AttachContentScript<Cobblecart::MeterHost>(root, MakeContentScript(*Cobblecart::MeterHost::StaticClass(), made), made);
    auto& meter = AttachContentScript<Cobblecart::GrowthMeter>(root, MakeContentScript(*Cobblecart::GrowthMeter::StaticClass(), made), made);
    meter.Ctor();
    meter.host = &host;
    meter.skeleton = &skeleton;
    meter.needle = Wrap(needle);
    meter.labelA = static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(points.QueryComponent<TextRenderingPrivate::TextMesh>()));
    // The meter has two label fields but the content has one label, so both point at the same
    // text.
    meter.labelB = meter.labelA;
    // The order of Meter::kAnimations decides the roles here: entry 0 hatches, 1 closes, 2 feeds,
    // 3 and 4 collect, 5 levels up and 6 is for not ready. Reordering that table would swap the
    // animations without any error.
    meter.hatchAnimation = System::String::New(Meter::kAnimations[0]);
    meter.closeAnimation = System::String::New(Meter::kAnimations[1]);
    meter.feedAnimation = System::String::New(Meter::kAnimations[2]);
    meter.collectAnimationA = System::String::New(Meter::kAnimations[3]);
    meter.collectAnimationB = System::String::New(Meter::kAnimations[4]);
    meter.levelUpAnimation = System::String::New(Meter::kAnimations[5]);
    meter.notReadyAnimation = System::String::New(Meter::kAnimations[6]);
    meter.growAnimations = MeterTexts(Meter::kGrowAnimations, 4);
    meter.idleAnimations = MeterTexts(Meter::kIdleAnimations, 4);
    meter.coinFrom = Wrap(coinFrom);
    meter.coinTo = Wrap(coinTo);
    // The coin child of this same tree serves as the single prefab. It is switched off below, so
    // the original is not seen in its resting place.
    meter.coinPrefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(1);
    (*meter.coinPrefabs)[0] = ContentWrap(coin);
    meter.revealPanel = ContentWrap(revealPanel);
    meter.playArea = &area;
    coin.SetActive(false);
    revealPanel.SetActive(false);
    // The data set has no play view: the button stays hidden (PlayArea.RefreshButton shows it
    // only with a view to open).
    playButton.SetActive(false);
    return BuiltMeter {&root, &meter, &host, &revealPanel};
}

// Drawn over the menu, each level one step above its parent.
void OrderMeterRenderers(const std::vector<Object*>& objects)
{
    for (Object* object : objects)
        if (Renderer* renderer = dynamic_cast<Renderer*>(object))
        {
            // Counts the ancestors. In the resources the dial gets 41 and the play button, below
            // the play area, 42; under a scene parent that is itself a root, each of them gets one
            // more. Objects that are not renderers, such as the material in the list, fail the
            // cast and are passed over.
            int order = kMeterOrder;
            for (Transform* up = renderer->GetGameObject().GetTransform().GetParent(); up != nullptr; up = up->GetParent())
                ++order;
            renderer->SetSortingOrder(order);
        }
}

// A reward of the screen: a drawn keepsake of its level's colour.
SpriteArt::Canvas RewardPicture(int level)
{
    using namespace SpriteArt;
    // Indexed from 0, so level has to be 0, 1 or 2 here, while the reward's own level field counts
    // from 1.
    static const Colour kColours[3] = {Rgb(240, 190, 60), Rgb(220, 80, 90), Rgb(150, 110, 230)};
    Canvas canvas(64, 0.6f);
    Style style;
    style.fill = RadialGradient(0.22f, 0.38f, 0.3f, Mix(kColours[level], Rgb(255, 255, 255), 0.4f), kColours[level]);
    style.outline = Shade(kColours[level], 0.4f);
    style.outlineWidth = 0.02f;
    // The points of the star tell the levels apart as well as the colour does: 5, 6 and 7.
    canvas.Draw(Star(0.3f, 0.3f, 0.27f, 0.13f, 5 + level), style);
    return canvas;
}
}

// Makes the material itself, and so lists it with the objects and assets, where
// AddGrowthMeterToScene takes one from its caller and leaves it out of the lists.
void MakeGrowthMeterContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial)
{
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial("GrowthMeterLook", Manifest::Shaders::kSprite, white);
    GameLevelContent made;
    made.objects.push_back(&look);
    made.assets.push_back(&look);
    GameObject& root = *BuildGrowthMeter(made, fonts, look).root;
    OrderMeterRenderers(made.objects);

    made.resources.emplace_back(Meter::kResource, &root);
    // The objects go to the resource objects, not to those of a scene. Each of the four lists is
    // appended, so content made earlier stays in place.
    content.resourceObjects.insert(content.resourceObjects.end(), made.objects.begin(), made.objects.end());
    content.assets.insert(content.assets.end(), made.assets.begin(), made.assets.end());
    content.roots.insert(content.roots.end(), made.roots.begin(), made.roots.end());
    content.resources.insert(content.resources.end(), made.resources.begin(), made.resources.end());
}

Cobblecart::GrowthMeter& AddGrowthMeterToScene(std::vector<Object*>& sceneObjects, std::vector<Object*>& sceneAssets, GameObject& parent, const FontContent& fonts, Material& look,
    Cobblecart::MenuScreen& screen, std::int32_t closeAction)
{
    GameLevelContent made;
    const BuiltMeter built = BuildGrowthMeter(made, fonts, look);
    GameObject& root = *built.root;
    // Has to come before OrderMeterRenderers, which counts the parents. Keeping the local values
    // puts the meter at the parent's own origin.
    root.GetTransform().SetParent(&parent.GetTransform(), Transform::kKeepLocalValues);
    built.host->opensOnStart = true;
    // One reward a level, waiting unseen until the meter shows a copy.
    built.host->rewards = plat::do2rur::NewArray<Cobblecart::MeterReward*>(3);
    for (int i = 0; i < 3; ++i)
    {
        GameObject& item = AddPictureChild(root, Meter::kRewardNames[i], Vector3f(0, 0, -0.3f), Vector3f(0.6f, 0.6f, 1), RewardPicture(i), look, made);
        item.SetActive(false);
        auto* reward = plat::do2rur::New<Cobblecart::MeterReward>();
        // Kind and level count from 1 while the tables count from 0: i = 2 takes the third name
        // and a seven-pointed star, and becomes the reward of level 3.
        reward->kind = i + 1;
        reward->level = i + 1;
        reward->name = System::String::New(Meter::kRewardNames[i]);
        reward->item = ContentWrap(item);
        (*built.host->rewards)[i] = reward;
    }
    // The reveal's panel closes it.
    GameObject& reveal = *built.revealPanel;
    BoxCollider* box = static_cast<BoxCollider*>(AddComponent(reveal, TypeOf<BoxCollider>()));
    // The picture is one unit wide; the child's scale makes up the panel's height.
    box->SetSize(Vector3f(1.0f, 0.25f, 0.2f));
    // A component added by hand has to be listed by hand too, or it would not reach the scene's
    // objects.
    made.objects.push_back(box);
    auto& press = AttachContentScript<Cobblecart::MenuButton>(reveal, MakeContentScript(*Cobblecart::MenuButton::StaticClass(), made), made);
    press.screen = &screen;
    press.action = closeAction;
    const uint8_t light[4] = {255, 250, 235, 255};
    AddContentLabel(reveal, Meter::kRevealLabel, Vector3f(0, 0, -0.05f), Meter::kRevealText, 0.035f, light, fonts, made);
    // Waits until the rewards and the reveal's label exist, so that they get their order with the
    // rest.
    OrderMeterRenderers(made.objects);
    // Only objects and assets are handed over. The roots gathered in made are dropped, since the
    // meter's root now hangs below the parent.
    sceneObjects.insert(sceneObjects.end(), made.objects.begin(), made.objects.end());
    sceneAssets.insert(sceneAssets.end(), made.assets.begin(), made.assets.end());
    return *built.meter;
}

std::string GrowthMeterTablesText()
{
    nlohmann::ordered_json thresholds = nlohmann::ordered_json::object();
    // Level names are read from index 1 and thresholds from index 0, so level 1 pairs
    // kLevelNames[1] with kThresholds[0]. Entry 0 of the names is not written.
    for (int level = 1; level <= 3; ++level)
        thresholds[Meter::kLevelNames[level]] = std::to_string(Meter::kThresholds[level - 1]);
    // Nested pairs that start with a string become JSON objects, giving two tables side by side.
    // The numbers are stored as strings, the ordered type keeps the keys in the order written
    // here, and dump without an indent puts it all on one line.
    return nlohmann::ordered_json {{Meter::kTableKey, thresholds}, {Meter::kPriceTable, {{Meter::kUnitPriceEntry, std::to_string(Meter::kPointPrice)}}}}.dump();
}
