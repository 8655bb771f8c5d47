#include "Tools/DataGen/LevelAnnouncerContent.h"

#include "Content/Manifest/Level.h"
#include "Content/Manifest/LevelArt.h"
#include "Content/Manifest/LevelHelpers.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/level/LevelHelpers.h"
#include "Tools/DataGen/GameLevelContent.h"
#include "Tools/DataGen/LevelArt.h"
#include "Tools/DataGen/SpriteArt.h"

void AddFlowStateAnnouncer(GameLevelContent& content)
{
    GameObject& announcer = MakeContentObject(Manifest::Level::kFlowAnnouncerObject, nullptr, Vector3f(0, 0, 0), content);
    AttachContentScript<Cobblecart::FlowStateAnnouncer>(announcer, MakeContentScript(*Cobblecart::FlowStateAnnouncer::StaticClass(), content), content);
}

namespace
{
// A child of the goal's view (scaled to the goal's size) at the world height above the goal's
// top and the world depth, at the world scale.
GameObject& GoalChild(const char* name, GameObject& goalView, float rise, float depth, float scale, GameLevelContent& content)
{
    namespace Level = Manifest::Level;
    const float* size = Level::kGoalSize;
    GameObject& child = MakeContentObject(name, &goalView, Vector3f(0, 0.5f + rise / size[1], (depth - Level::kGoalCenter[2]) / size[2]), content);
    child.GetTransform().SetLocalScale(Vector3f(scale / size[0], scale / size[1], scale / size[2]));
    child.SetLayer(goalView.GetLayer());
    return child;
}
}

void AddGoalHelpers(GameObject& goalView, Material& spriteLook, GameLevelContent& content)
{
    namespace Helpers = Manifest::LevelHelpers;
    const float goalDepth = Manifest::LevelArt::kGoalDepth;
    GameObject& flash = GoalChild(Helpers::kStartFlash, goalView, Helpers::kStartFlashRise, goalDepth - 0.2f, Helpers::kStartFlashSize, content);
    const SpriteArt::Canvas picture = LevelArt::FlashPicture(Helpers::kStartFlashColour);
    AttachContentPicture(flash, Helpers::kStartFlash, picture, float(picture.Width()), spriteLook, content);
    auto& lights = AttachContentScript<Cobblecart::ColourFlash>(flash, MakeContentScript(*Cobblecart::ColourFlash::StaticClass(), content), content);
    const float* colour = Helpers::kStartFlashColour;
    lights.flashColour = ZizavEngine::Color {colour[0], colour[1], colour[2], colour[3]};
}
