/*
 * Builds the prefab for a collectible part together with the things it refers to: an unlock card,
 * a scale clip and a burst effect. The objects go into the shared GameLevelContent, and the
 * script's fields link them through their scripting wrappers. A later step finds the prefab by
 * name among content.roots and enters it in a level loader's table, so the content must be made
 * before the loader is filled.
 */
#include "Tools/DataGen/levels/PartCollectibleContent.h"
#include "Runtime/Nubo/NuboObjectOperations.h"

#include "Content/Manifest/levels/PartCollectibles.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Modules/Physics/SphereCollider.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Game/collectibles/PartCollectible.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Tools/DataGen/levels/EpisodeLevels.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/engine/ParticleContent.h"
#include "Tools/DataGen/art/SkeletonClipContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <cstring>

namespace
{
namespace Parts = Manifest::PartCollectibles;
// Used both to size the canvas and to attach the picture, so the two stay in step: a picture of
// size 1 is 96 pixels wide and spans one unit.
constexpr float kPixelsPerUnit = 96.0f;

int Pixels(float units)
{
    // The cast truncates, so adding a half rounds sizes of zero or more to the nearest pixel: 0.33
    // units gives 31.68, then 32.18, then 32 rather than 31.
    return static_cast<int>(units * kPixelsPerUnit + 0.5f);
}

// A glass bubble lit from the upper left with a steel gear inside.
SpriteArt::Canvas BubblePicture(float size)
{
    using namespace SpriteArt;
    Canvas canvas(Pixels(size), size);
    // Positions and radii are fractions of size around this centre, so the drawing scales;
    // outline, shadow and bevel widths are fixed, so they look finer on a larger picture.
    const float c = size * 0.5f;
    Style glass;
    glass.fill = RadialGradient(c - size * 0.15f, c + size * 0.15f, size * 0.5f, Rgb(200, 235, 255, 0.85f), Rgb(70, 130, 200, 0.75f));
    glass.outline = Rgb(30, 60, 110);
    glass.outlineWidth = 0.04f;
    glass.shadowOffsetY = -0.04f;
    glass.shadowSoftness = 0.05f;
    glass.shadowAlpha = 0.3f;
    canvas.Draw(Disc(c, c, size * 0.45f), glass);
    Style gear;
    gear.fill = VerticalGradient(Rgb(230, 230, 235), c + size * 0.3f, Rgb(120, 125, 140), c - size * 0.3f);
    gear.outline = Rgb(50, 50, 60);
    gear.outlineWidth = 0.025f;
    gear.bevelWidth = 0.04f;
    gear.bevelStrength = 0.35f;
    // Drawn over the glass, with a hub hole cut out so the glass shows through; the highlight must
    // come last to lie over both.
    canvas.Draw(Difference(Gear(c, c, size * 0.22f, size * 0.06f, 8), Disc(c, c, size * 0.08f)), gear);
    canvas.Draw(Ellipse(c - size * 0.16f, c + size * 0.2f, size * 0.1f, size * 0.05f), Flat(Rgb(255, 255, 255, 0.7f)));
    return canvas;
}
}

void MakePartCollectibleContent(Material& spriteLook, GameLevelContent& content)
{
    GameObject& bubble = MakeContentObject(Parts::kPrefab, nullptr, Vector3f(0, -30, 0), content);
    AttachContentPicture(bubble, Parts::kPrefab, BubblePicture(1.0f), kPixelsPerUnit, spriteLook, content);
    SphereCollider* trigger = static_cast<SphereCollider*>(AddComponent(bubble, TypeOf<SphereCollider>()));
    // Slightly wider than the drawn glass, whose radius is 0.45.
    trigger->SetRadius(0.5f);
    trigger->SetIsTrigger(true);
    content.objects.push_back(trigger);
    auto& collectible = AttachContentScript<Cobblecart::PartCollectible>(bubble, MakeContentScript(*Cobblecart::PartCollectible::StaticClass(), content), content);
    collectible.partType = Manifest::PartTypes::kMotorWheel;
    collectible.partValue = 1;
    // The objective view shows a copy of this card when the part's first unlock is announced.
    GameObject& card = MakeContentObject(Parts::kUnlockPresentation, nullptr, Vector3f(0, -30, 0), content);
    // Drawn afresh at the card's size instead of stretching the one-unit picture, so the pixel
    // count grows with it.
    AttachContentPicture(card, Parts::kUnlockPresentation, BubblePicture(Parts::kUnlockPresentationSize), kPixelsPerUnit, spriteLook, content);
    card.SetActive(false);
    collectible.unlockPresentation = static_cast<ZizavEngine::Object*>(Scripting::ScriptingWrapperFor(&card));
    // The copy of the part pops up out of the bubble when it is taken.
    AnimationClip& reveal = MakeScaleClip(Parts::kDisplayClip, Parts::kDisplayClipLength, 1,
        {{0.0f, Vector3f(0.2f, 0.2f, 1.0f)}, {0.6f, Vector3f(1.25f, 1.25f, 1.0f)}, {1.0f, Vector3f(1.0f, 1.0f, 1.0f)}}, content);
    collectible.displayClip = static_cast<ZizavEngine::AnimationClip*>(Scripting::ScriptingWrapperFor(&reveal));
    // The glass bursting where it is taken.
    GameObject& burst = MakeParticlePrefab(Parts::kTakenEffect, content.objects);
    // MakeParticlePrefab receives only the objects list, so the burst has to be added to the roots
    // here.
    content.roots.push_back(&burst);
    collectible.effectPrefab = ContentWrap(burst);
    bubble.SetActive(false);
}

void AddPartCollectibleToLoader(Cobblecart::LevelLoader& loader, GameLevelContent& content)
{
    // Compares name text, not pointers. With no match the table stays untouched; with duplicates
    // the last root wins. loader.prefabs must already point to a table.
    for (GameObject* root : content.roots)
        if (std::strcmp(root->GetName(), Parts::kPrefab) == 0)
            (*loader.prefabs)[EpisodeLevels::kPartCollectible] = ContentWrap(*root);
}
