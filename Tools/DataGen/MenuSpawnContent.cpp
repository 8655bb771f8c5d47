/*
 * Draws a gold star picture and builds the hidden trigger prefab around it: a content object with
 * the picture, a box collider as press area and a callback script. The parts are gathered in a
 * level content of their own, and the last step appends its lists to the caller's, so entries
 * already there keep their order.
 */
#include "Tools/DataGen/menus/MenuSpawnContent.h"

#include <string>

#include "Content/Manifest/menus/MenuSpawns.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Modules/Physics/BoxCollider.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace MenuSpawnArt
{
using namespace SpriteArt;
namespace Names = Manifest::MenuSpawns;

// Side of both the square picture and the collider, so what is seen and what is pressed stay the
// same width; at 96 pixels per unit the canvas is int(115.2) = 115 pixels.
constexpr float kTriggerSize = 1.2f;
constexpr float kTriggerPixelsPerUnit = 96.0f;

// A gold five-pointed star with a brown rim and a soft shadow.
Canvas TriggerPicture(float size)
{
    Canvas c(int(size * kTriggerPixelsPerUnit), size);
    const float m = size * 0.5f;
    // Widths and offsets are fractions of the size, so the whole star scales with it: at 1.2 the
    // outline is 0.048 and the larger radius 0.552.
    Style gold;
    gold.fill = VerticalGradient(Rgb(255, 232, 120), size, Rgb(214, 142, 30), 0.0f);
    gold.outline = Rgb(112, 66, 12);
    gold.outlineWidth = size * 0.04f;
    gold.bevelWidth = size * 0.06f;
    gold.bevelStrength = 0.35f;
    gold.shadowOffsetY = -size * 0.03f;
    gold.shadowSoftness = size * 0.03f;
    gold.shadowAlpha = 0.35f;
    c.Draw(Star(m, m, size * 0.46f, size * 0.2f, 5), gold);
    return c;
}
}

void MakeMenuSpawnContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial)
{
    using namespace MenuSpawnArt;
    GameLevelContent made;
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial("MenuSpawnLook", Manifest::Shaders::kSprite, white);
    made.objects.push_back(&look);
    made.assets.push_back(&look);

    GameObject& trigger = MakeContentObject(Names::HiddenTriggerPrefabName, nullptr, Vector3f(0, 0, 0), made);
    AttachContentPicture(trigger, Names::HiddenTriggerPrefabName, TriggerPicture(kTriggerSize), kTriggerPixelsPerUnit, look, made);
    BoxCollider* area = static_cast<BoxCollider*>(AddComponent(trigger, TypeOf<BoxCollider>()));
    area->SetSize(Vector3f(kTriggerSize, kTriggerSize, 0.2f));
    made.objects.push_back(area);
    AttachContentScript<Cobblecart::CallbackHolder>(trigger, MakeContentScript(*Cobblecart::CallbackHolder::StaticClass(), made), made);
    // The prefix and the prefab name are joined directly, so any separator has to be part of one
    // of them.
    made.resources.emplace_back(std::string(Names::SpawnResourcePrefix) + Names::HiddenTriggerPrefabName, &trigger);

    content.resourceObjects.insert(content.resourceObjects.end(), made.objects.begin(), made.objects.end());
    content.assets.insert(content.assets.end(), made.assets.begin(), made.assets.end());
    content.roots.insert(content.roots.end(), made.roots.begin(), made.roots.end());
    content.resources.insert(content.resources.end(), made.resources.begin(), made.resources.end());
}
