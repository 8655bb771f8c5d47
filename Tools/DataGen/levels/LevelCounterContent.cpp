/*
 * Builds the counter display under the level camera: a plate that swells, a count over its shadow,
 * and sparks, with the display script on their common parent. MakeLevelCounterContent drives the
 * work and needs the camera to be among the content's roots already. AddCounterPulse and
 * AddCounterSparks take any object and can serve other displays too; both leave their effect
 * waiting to be played. New objects are appended to content.objects, while those without a game
 * object also go to content.assets, which is what gets them destroyed after writing.
 */
#include "Tools/DataGen/levels/LevelCounterContent.h"

#include "Content/Manifest/levels/Desserts.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelOverlay.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/collectibles/Dessert.h"
#include "Tools/DataGen/art/FontContent.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/engine/ParticleContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace
{
namespace CounterNames = Manifest::Desserts;
constexpr float kPlatePixelsPerUnit = 64.0f;

// A round sugar-pink plate with a darker rim, as wide as the count's place.
SpriteArt::Canvas PlatePicture()
{
    const float size = CounterNames::kCounterPlateSize;
    SpriteArt::Canvas c(int(size * kPlatePixelsPerUnit), size);
    SpriteArt::Style plate;
    // The gradient's centre lies left of and above the disc's middle, at 0.4 and 0.62 of the size,
    // so the plate looks lit from the upper left.
    plate.fill = SpriteArt::RadialGradient(size * 0.4f, size * 0.62f, size * 0.55f, SpriteArt::Rgb(255, 200, 225), SpriteArt::Rgb(215, 80, 140));
    plate.outline = SpriteArt::Rgb(110, 25, 65);
    plate.outlineWidth = size * 0.04f;
    plate.bevelWidth = size * 0.06f;
    plate.bevelStrength = 0.3f;
    plate.shadowOffsetY = -size * 0.03f;
    plate.shadowSoftness = size * 0.04f;
    plate.shadowAlpha = 0.3f;
    // A radius of 0.44 leaves 0.06 of the size free on each side, where the soft shadow can fall.
    c.Draw(SpriteArt::Disc(size * 0.5f, size * 0.5f, size * 0.44f), plate);
    return c;
}

void CounterLabel(const char* name, const Vector3f& position, GameObject& display, const unsigned char (&colour)[4], const FontContent& fonts, GameLevelContent& content)
{
    AddContentLabel(display, name, position, "", CounterNames::kCounterCharacterSize, colour, fonts, content);
}

}
void AddCounterPulse(GameObject& pulse, const char* clipName, GameLevelContent& content)
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName(clipName);
    clip->SetLegacy(true);
    clip->SetSampleRate(30.0f);
    clip->SetWrapMode(1);
    const float length = CounterNames::kCounterPulseLength, peak = CounterNames::kCounterPulseScale;
    const KeyframeTpl<Vector3f> keys[3] = {KeyframeTpl<Vector3f>(0.0f, Vector3f(1.0f, 1.0f, 1.0f)), KeyframeTpl<Vector3f>(length * 0.4f, Vector3f(peak, peak, 1.0f)),
        KeyframeTpl<Vector3f>(length, Vector3f(1.0f, 1.0f, 1.0f))};
    Vector3Curve scale;
    scale.curve.Assign(keys, keys + 3);
    clip->GetScaleCurves().push_back(scale);
    content.objects.push_back(clip);
    content.assets.push_back(clip);
    auto* animation = static_cast<Animation*>(AddComponent(pulse, TypeOf<Animation>()));
    // The widest frame range takes in the whole clip instead of cutting out a part. The clip is
    // registered under its own name, the name a script has to play it by.
    animation->AddClip(clip, clip->GetName(), INT32_MIN, INT32_MAX, false);
    animation->SetClip(clip);
    animation->SetPlayAutomatically(false);
    content.objects.push_back(animation);
}

// The particle objects are collected in a list of their own, then appended to the content once the
// sparks hang under the display. As a child they need no entry in content.roots. The object is
// active but silent, because playOnAwake is off.
void AddCounterSparks(GameObject& display, const char* name, GameLevelContent& content)
{
    std::vector<Object*> made;
    GameObject& sparks = MakeParticlePrefab(name, made);
    sparks.GetTransform().SetParent(&display.GetTransform(), Transform::kKeepLocalValues);
    // A smaller depth is nearer the camera: the sparks at -0.02 lie before the count at 0, its
    // shadow at 0.01 and the plate at 0.05.
    sparks.GetTransform().SetLocalPosition(Vector3f(0, 0, -0.02f));
    sparks.SetActive(true);
    // It waits for the count to change, and stays for the next change.
    ParticleSystemMainSettings& settings = sparks.QueryComponent<ParticleSystem>()->GetSettings();
    settings.playOnAwake = false;
    settings.stopAction = kStopActionNone;
    content.objects.insert(content.objects.end(), made.begin(), made.end());
}

// Without a camera root this returns before making anything, so the level simply has no counter.
void MakeLevelCounterContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial)
{
    GameObject* camera = FindContentRoot(content, Manifest::Level::kCamera);
    if (camera == nullptr)
        return;
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial("LevelCounterLook", Manifest::Shaders::kSprite, white);
    content.objects.push_back(&look);
    content.assets.push_back(&look);
    GameObject& display = MakeContentObject(CounterNames::kCounterObject, camera, Vector3f(CounterNames::kCounterAt[0], CounterNames::kCounterAt[1], Manifest::LevelOverlay::kLocalDepth), content);
    // The plate behind the count swells at a change.
    GameObject& pulse = MakeContentObject(CounterNames::CounterEffectNames[0], &display, Vector3f(0, 0, 0.05f), content);
    AttachContentPicture(pulse, CounterNames::CounterEffectNames[0], PlatePicture(), kPlatePixelsPerUnit, look, content);
    AddCounterPulse(pulse, CounterNames::kCounterPulseClip, content);
    const float offset = CounterNames::kCounterShadowOffset;
    // The shadow is moved right and down by the same offset and set 0.01 deeper, so the count made
    // next is drawn before it. Index 0 is the shadow's name and index 1 the count's.
    CounterLabel(CounterNames::CounterLabelNames[0], Vector3f(offset, -offset, 0.01f), display, CounterNames::kCounterShadowColour, fonts, content);
    CounterLabel(CounterNames::CounterLabelNames[1], Vector3f(0, 0, 0), display, CounterNames::kCounterTextColour, fonts, content);

    AddCounterSparks(display, CounterNames::CounterEffectNames[1], content);

    AttachContentScript<Cobblecart::LevelCounterDisplay>(display, MakeContentScript(*Cobblecart::LevelCounterDisplay::StaticClass(), content), content);
}
