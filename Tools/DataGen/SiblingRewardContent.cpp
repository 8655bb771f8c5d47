/*
 * Builds the sibling-app reward as a loadable resource: a plate, an icon per kind, an amount label
 * and a celebration burst with its thanks text. The picture functions draw on canvases measured in
 * scene units, and MakeSiblingRewardContent hangs the results under one root and points the reward
 * script at the icon renderers and the amount text. Everything is gathered in a local content
 * value first and merged into the caller's at the end, because the objects must land in a
 * different list there.
 */
#include "Tools/DataGen/services/SiblingRewardContent.h"

#include <string>

#include "Content/Manifest/engine/Shaders.h"
#include "Content/Manifest/services/SiblingReward.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/rewards/SiblingAppReward.h"
#include "Tools/DataGen/art/FontContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
namespace Sibling = Manifest::SiblingReward;
using namespace SpriteArt;

// Used both for canvas sizes and for the sprites made from them, so a shape drawn 1 unit wide
// stays 1 unit wide in the scene.
constexpr float kSiblingPixelsPerUnit = 64.0f;

Canvas SiblingPlatePicture()
{
    const float w = 3.2f, h = 2.4f;
    // The pixel counts are cut to whole numbers: 3.2 * 64 = 204.8 becomes 204 and 2.4 * 64 = 153.6
    // becomes 153.
    Canvas c(int(w * kSiblingPixelsPerUnit), int(h * kSiblingPixelsPerUnit), w, h);
    Style plate;
    plate.fill = VerticalGradient(Rgb(120, 200, 250), h, Rgb(40, 110, 190), 0.0f);
    plate.outline = Rgb(20, 50, 100);
    plate.outlineWidth = 0.05f;
    plate.bevelWidth = 0.1f;
    plate.bevelStrength = 0.35f;
    plate.shadowOffsetY = -0.05f;
    plate.shadowSoftness = 0.06f;
    plate.shadowAlpha = 0.4f;
    // The 0.08 taken off each half extent leaves a margin in which the outline and the soft shadow
    // can fade before the canvas ends.
    c.Draw(RoundedRect(w * 0.5f, h * 0.5f, w * 0.5f - 0.08f, h * 0.5f - 0.08f, 0.3f), plate);
    return c;
}

// Coins, gems, stars, gears and bolts: one drawn icon per kind.
Canvas SiblingIconPicture(int kind)
{
    const float s = 1.2f, c = s * 0.5f;
    Canvas canvas(int(s * kSiblingPixelsPerUnit), s);
    // The kind indexes this table unchecked, so it must lie from 0 to kKindCount - 1. A new kind
    // needs its own colour here and its own case below, or it is drawn as a bolt.
    const Colour colours[Sibling::kKindCount] = {Rgb(250, 200, 60), Rgb(90, 200, 240), Rgb(255, 150, 60), Rgb(170, 176, 190), Rgb(200, 120, 60)};
    Style icon;
    // The light centre sits left of and above the middle, at 0.51 and 0.69 on a canvas of 1.2, so
    // the icons look lit from the upper left.
    icon.fill = RadialGradient(c * 0.85f, c * 1.15f, s * 0.5f, Shade(colours[kind], 1.35f), Shade(colours[kind], 0.75f));
    icon.outline = Shade(colours[kind], 0.4f);
    icon.outlineWidth = s * 0.03f;
    icon.bevelWidth = s * 0.05f;
    icon.bevelStrength = 0.4f;
    icon.shadowOffsetY = -s * 0.03f;
    icon.shadowSoftness = s * 0.03f;
    icon.shadowAlpha = 0.35f;
    switch (kind)
    {
    case 0: canvas.Draw(Disc(c, c, s * 0.4f), icon); break;
    // Five corners, y upwards: the tip at 0.12, the widest points at 0.72 and the flat top at
    // 1.056.
    case 1: canvas.Draw(Polygon({{c, s * 0.1f}, {s * 0.88f, c * 1.2f}, {s * 0.7f, s * 0.88f}, {s * 0.3f, s * 0.88f}, {s * 0.12f, c * 1.2f}}), icon); break;
    case 2: canvas.Draw(Star(c, c, s * 0.42f, s * 0.18f, 5), icon); break;
    // The small disc is cut out of the gear rather than painted over it, so the plate shows
    // through the hole.
    case 3: canvas.Draw(Difference(Gear(c, c, s * 0.4f, s * 0.08f, 10), Disc(c, c, s * 0.12f)), icon); break;
    default: canvas.Draw(Union(Capsule(s * 0.3f, s * 0.3f, s * 0.7f, s * 0.7f, s * 0.1f), Disc(s * 0.7f, s * 0.7f, s * 0.17f)), icon); break;
    }
    return canvas;
}

Canvas SiblingBurstPicture()
{
    const float s = 3.0f, c = s * 0.5f;
    // Drawn at half resolution: 3 * 64 * 0.5 = 96 pixels. The sprite has to be attached with the
    // same halved figure, 32 pixels per unit, to come out 3 units wide again.
    Canvas canvas(int(s * kSiblingPixelsPerUnit * 0.5f), s);
    Style burst;
    burst.fill = RadialGradient(c, c, s * 0.5f, WithAlpha(Rgb(255, 250, 200), 0.95f), WithAlpha(Rgb(255, 190, 60), 0.2f));
    canvas.Draw(Star(c, c, s * 0.48f, s * 0.28f, 12), burst);
    return canvas;
}

// The cast is unchecked; it relies on the wrapper of a sprite renderer being a script-side
// renderer.
ZizavEngine::Renderer* SiblingWrap(SpriteRenderer& renderer)
{
    return static_cast<ZizavEngine::Renderer*>(Scripting::ScriptingWrapperFor(&renderer));
}

void SiblingLabel(GameObject& holder, const char* text, float size, const uint8_t (&colour)[4], const FontContent& fonts, GameLevelContent& content)
{
    TextLabelSettings settings;
    settings.text = text;
    settings.characterSize = size;
    settings.anchor = 4;
    settings.alignment = 1;
    settings.fontSize = 48;
    // Label colours are bytes from 0 to 255, unlike the material's colour, which is given as
    // floats from 0 to 1.
    for (int i = 0; i < 4; ++i)
        settings.color[i] = colour[i];
    for (Object* object : AttachTextLabel(holder, settings, fonts))
        content.objects.push_back(object);
}

// The burst grows from nothing past its size and settles.
AnimationClip& SiblingBurstClip(GameLevelContent& content)
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName(Sibling::kClip);
    clip->SetLegacy(true);
    clip->SetSampleRate(30.0f);
    clip->SetWrapMode(1);
    const float t = Sibling::kClipSeconds;
    // Key times are fractions of the clip's length, so changing kClipSeconds keeps the shape. For
    // a clip of 1 second the scale is 0.1 at 0, 1.25 at 0.6 and 1 at the end.
    KeyframeTpl<Vector3f> keys[3] = {KeyframeTpl<Vector3f>(0.0f, Vector3f(0.1f, 0.1f, 1)), KeyframeTpl<Vector3f>(t * 0.6f, Vector3f(1.25f, 1.25f, 1)),
        KeyframeTpl<Vector3f>(t, Vector3f(1, 1, 1))};
    Vector3Curve curve;
    curve.path = EngineString("");
    curve.curve.Assign(keys, keys + 3);
    clip->GetScaleCurves().push_back(curve);
    clip->MarkRangeStale();
    content.objects.push_back(clip);
    content.assets.push_back(clip);
    return *clip;
}
}

void MakeSiblingRewardContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial)
{
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial("SiblingRewardLook", Manifest::Shaders::kSprite, white);
    // The helpers append to whatever content they are given, so they get this local one; passing
    // them the caller's would put the reward's objects in its plain object list.
    GameLevelContent made;
    made.objects.push_back(&look);
    made.assets.push_back(&look);

    GameObject& root = MakeContentObject(Sibling::kObject, nullptr, Vector3f(0, 0, -1.0f), made);
    // The sorting orders build the stack: plate 30, icons 31, burst 32.
    AttachContentPicture(root, "SiblingRewardPlate", SiblingPlatePicture(), kSiblingPixelsPerUnit, look, made).SetSortingOrder(30);
    auto& reward = AttachContentScript<Cobblecart::SiblingAppReward>(root, MakeContentScript(*Cobblecart::SiblingAppReward::StaticClass(), made), made);
    reward.kindIcons = plat::do2rur::NewArray<ZizavEngine::Renderer*>(Sibling::kKindCount);
    for (int kind = 0; kind < Sibling::kKindCount; ++kind)
    {
        // The kind number ties three things together: the name's suffix, the drawn picture and the
        // index in kindIcons. The icons share one position, so the index is what tells them apart.
        const std::string name = Sibling::kIconPrefix + std::to_string(kind);
        GameObject& icon = MakeContentObject(name.c_str(), &root, Vector3f(0, 0.35f, -0.05f), made);
        SpriteRenderer& renderer = AttachContentPicture(icon, name.c_str(), SiblingIconPicture(kind), kSiblingPixelsPerUnit, look, made);
        renderer.SetSortingOrder(31);
        (*reward.kindIcons)[kind] = SiblingWrap(renderer);
    }
    GameObject& amount = MakeContentObject(Sibling::kAmountLabel, &root, Vector3f(0, -0.75f, -0.1f), made);
    const uint8_t cream[4] = {255, 250, 230, 255};
    SiblingLabel(amount, "", 0.11f, cream, fonts, made);
    // The text component exists once SiblingLabel has run, so this lookup has to come after it.
    reward.amountText = static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(amount.QueryComponent<TextRenderingPrivate::TextMesh>()));

    GameObject& burst = MakeContentObject(Sibling::kCelebration, &root, Vector3f(0, 0.35f, -0.2f), made);
    AttachContentPicture(burst, "SiblingRewardBurst", SiblingBurstPicture(), kSiblingPixelsPerUnit * 0.5f, look, made).SetSortingOrder(32);
    // A child of the burst, so it takes on the burst's scale. The burst's points reach 3 * 0.48 =
    // 1.44 from its centre, and 1.6 puts the text just above them.
    GameObject& thanks = MakeContentObject(Sibling::kCelebrationText, &burst, Vector3f(0, 1.6f, -0.05f), made);
    const uint8_t gold[4] = {255, 220, 90, 255};
    SiblingLabel(thanks, Sibling::kThanksText, 0.09f, gold, fonts, made);
    AnimationClip& clip = SiblingBurstClip(made);
    Animation* animation = static_cast<Animation*>(AddComponent(burst, TypeOf<Animation>()));
    animation->AddClip(&clip, clip.GetName(), INT32_MIN, INT32_MAX, false);
    animation->SetClip(&clip);
    // Without this the burst could play as soon as its object is switched on, ahead of the claim.
    animation->SetPlayAutomatically(false);
    made.objects.push_back(animation);
    made.resources.emplace_back(Sibling::kResource, &root);

    // Objects go to resourceObjects, while assets, roots and resources go to the lists of the same
    // name. Anything added to another list of the local value would not be carried over.
    content.resourceObjects.insert(content.resourceObjects.end(), made.objects.begin(), made.objects.end());
    content.assets.insert(content.assets.end(), made.assets.begin(), made.assets.end());
    content.roots.insert(content.roots.end(), made.roots.begin(), made.roots.end());
    content.resources.insert(content.resources.end(), made.resources.begin(), made.resources.end());
}
