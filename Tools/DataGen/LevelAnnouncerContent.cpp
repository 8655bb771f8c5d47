/*
 * Makes the small helper objects of a level: two that carry just a script, the wren and start
 * flash on the goal, and the part count indicator kept among the loader's prefabs. Each is created
 * with MakeContentObject and then given its pictures and scripts, all against the same
 * GameLevelContent. The goal's helpers are children of a scaled view, so GoalChild turns world
 * measures into local ones for them. The indicator has no parent and is reached through the
 * loader's table.
 */
#include "Tools/DataGen/levels/LevelAnnouncerContent.h"

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelArt.h"
#include "Content/Manifest/levels/LevelHelpers.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/menus/SmallBehaviours.h"
#include "Content/Manifest/menus/SpriteSheet.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/level/PartCountIndicator.h"
#include "Scripts/Game/level/LevelHelpers.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Tools/DataGen/levels/EpisodeLevels.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/art/LevelArt.h"
#include "Tools/DataGen/art/SpriteArt.h"
#include "Tools/DataGen/art/SpriteSheetContent.h"

void AddFlowStateAnnouncer(GameLevelContent& content)
{
    // No parent, and no picture: the object exists to carry its script.
    GameObject& announcer = MakeContentObject(Manifest::Level::kFlowAnnouncerObject, nullptr, Vector3f(0, 0, 0), content);
    AttachContentScript<Cobblecart::FlowStateAnnouncer>(announcer, MakeContentScript(*Cobblecart::FlowStateAnnouncer::StaticClass(), content), content);
}

void AddOneShotTrigger(GameLevelContent& content)
{
    GameObject& trigger = MakeContentObject(Manifest::LevelHelpers::kOneShotTrigger, nullptr, Vector3f(0, 0, 0), content);
    AttachContentScript<Cobblecart::OneShotTrigger>(trigger, MakeContentScript(*Cobblecart::OneShotTrigger::StaticClass(), content), content);
}

namespace
{
// A child of the goal's view (scaled to the goal's size) at the world height above the goal's
// top and the world depth, at the world scale.
GameObject& GoalChild(const char* name, GameObject& goalView, float rise, float depth, float scale, GameLevelContent& content)
{
    namespace Level = Manifest::Level;
    // The view is scaled to this size, so a world distance must be divided by it to become local.
    // Local 0.5 is the view's top edge: with a height of 4, say, a rise of 1 gives 0.5 + 0.25 =
    // 0.75, which is 3 units above the centre and 1 above the top. No component may be zero.
    const float* size = Level::kGoalSize;
    GameObject& child = MakeContentObject(name, &goalView, Vector3f(0, 0.5f + rise / size[1], (depth - Level::kGoalCenter[2]) / size[2]), content);
    // Cancels the parent's scale on each axis; without it the child would be stretched to the
    // goal's proportions.
    child.GetTransform().SetLocalScale(Vector3f(scale / size[0], scale / size[1], scale / size[2]));
    child.SetLayer(goalView.GetLayer());
    return child;
}
}

// The wren takes 0.1 off the goal's depth and the flash 0.2, so the goal and its two helpers lie
// at three different depths.
void AddGoalHelpers(GameObject& goalView, Material& spriteLook, GameLevelContent& content)
{
    namespace Helpers = Manifest::LevelHelpers;
    namespace Sheet = Manifest::SpriteSheet;
    const float goalDepth = Manifest::LevelArt::kGoalDepth;
    // The wren rests on its asleep pose; the ticker's pick shows it awake a moment, then asleep.
    GameObject& wren = GoalChild(Helpers::kPerchedWren, goalView, Helpers::kPerchedWrenRise, goalDepth - 0.1f, 1.0f, content);
    // One pointer serves as the first sprite, the rest pose and the animation's last frame, so the
    // three stay the same picture.
    const char* asleep = Sheet::kEntries[Sheet::kPictureWrenAsleep];
    Cobblecart::MeshSpriteSelector& poses =
        AddSheetSprite(wren, asleep, {{Helpers::kPerchedWrenRest, asleep, true, 1.0f}}, FindSheetMaterial(content), content, Helpers::kPerchedWrenScale);
    auto* tick = plat::do2rur::New<Cobblecart::SpriteAnimation>();
    tick->name = System::String::New(Helpers::kTickerSprite);
    // Played once, the animation ends on its asleep frame, which matches the rest pose. The frames
    // therefore have to be added awake first.
    tick->loop = false;
    tick->frames->Add(plat::do2rur::New<Cobblecart::SpriteFrame>(System::String::New(Sheet::kEntries[Sheet::kPictureWrenAwake]), Helpers::kPerchedWrenAwakeSeconds));
    tick->frames->Add(plat::do2rur::New<Cobblecart::SpriteFrame>(System::String::New(asleep), Helpers::kPerchedWrenAsleepSeconds));
    poses.animations->Add(tick);
    auto& ticker = AttachContentScript<Cobblecart::RandomSpriteTicker>(wren, MakeContentScript(*Cobblecart::RandomSpriteTicker::StaticClass(), content), content);
    ticker.minInterval = Helpers::kPerchedWrenMinInterval;
    ticker.maxInterval = Helpers::kPerchedWrenMaxInterval;

    GameObject& flash = GoalChild(Helpers::kStartFlash, goalView, Helpers::kStartFlashRise, goalDepth - 0.2f, Helpers::kStartFlashSize, content);
    // Passing the picture's own width as its density makes it one unit wide, so the scale given to
    // GoalChild is the flash's size in world units.
    const SpriteArt::Canvas picture = LevelArt::FlashPicture(Helpers::kStartFlashColour);
    AttachContentPicture(flash, Helpers::kStartFlash, picture, float(picture.Width()), spriteLook, content);
    auto& lights = AttachContentScript<Cobblecart::ColourFlash>(flash, MakeContentScript(*Cobblecart::ColourFlash::StaticClass(), content), content);
    const float* colour = Helpers::kStartFlashColour;
    // The script gets all four components, while FlashPicture reads just the first three.
    lights.flashColour = ZizavEngine::Color {colour[0], colour[1], colour[2], colour[3]};
}

// The loader's prefabs array must already exist and reach index kPartCountIndicator, since the
// last line writes into it. The object waits inactive at y -30.
void AddPartCountIndicatorToLoader(Cobblecart::LevelLoader& loader, Material& spriteLook, GameLevelContent& content)
{
    namespace Helpers = Manifest::LevelHelpers;
    GameObject& indicator = MakeContentObject(Helpers::kWingIndicator, nullptr, Vector3f(0, -30, 0), content);
    AttachContentPicture(indicator, Helpers::kWingIndicator, LevelArt::PartPicture(Manifest::PartTypes::kWing, Helpers::kWingIndicatorColour), float(LevelArt::kPartPixels), spriteLook,
        content);
    // The glow the indicator shakes about a tenth below its middle, behind the wing.
    GameObject& glow = MakeContentObject(Manifest::SmallBehaviours::kIndicatorChild, &indicator, Vector3f(0, -0.1f, 0.05f), content);
    // Seven tenths of the width as density enlarges the glow: 64 pixels at 44.8 to a unit make
    // about 1.43 units, so it shows round the one-unit wing.
    const SpriteArt::Canvas picture = LevelArt::FlashPicture(Helpers::kWingIndicatorGlow);
    AttachContentPicture(glow, Manifest::SmallBehaviours::kIndicatorChild, picture, float(picture.Width()) * 0.7f, spriteLook, content).SetSortingOrder(-1);
    auto& count = AttachContentScript<Cobblecart::PartCountIndicator>(indicator, MakeContentScript(*Cobblecart::PartCountIndicator::StaticClass(), content), content);
    // Must name the same part type as the picture drawn above, or the indicator would show one
    // part and stand for another.
    count.partType = Manifest::PartTypes::kWing;
    indicator.SetActive(false);
    (*loader.prefabs)[EpisodeLevels::kPartCountIndicator] = ContentWrap(indicator);
}
