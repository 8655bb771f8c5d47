/*
 * Builds a raisable group as a tree of objects under one root: a plank, three crates, three lamps
 * with a glow each, and a lever with a handle. The pictures are painted here in world units and
 * share one material. Two clips, one for the plank and one for the handle, each hold a single
 * straight movement and find their target by its object name, relative to the object that plays
 * them. The root's script gets the crates as a list and the lever as its linked animator. Clips
 * get their curves first and are then handed to an animation component.
 */
#include "Tools/DataGen/menus/RaisableGroupContent.h"

#include <string>

#include "Content/Manifest/menus/ItemGroups.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/ui/RaisableItemGroup.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
namespace Groups = Manifest::ItemGroups;
using namespace SpriteArt;

// Sizes each canvas and is passed again when the picture is attached, so a picture appears at the
// size it was painted. The two uses have to stay equal.
constexpr float kGroupPixelsPerUnit = 96.0f;

// A wooden bar, painted in units with y upwards, lighter at the top.
Canvas GroupPlankPicture()
{
    const float w = 3.8f, h = 0.36f;
    // The pixel size is cut to whole numbers: 3.8 by 0.36 units gives 364 by 34 pixels.
    Canvas c(int(w * kGroupPixelsPerUnit), int(h * kGroupPixelsPerUnit), w, h);
    Style wood;
    wood.fill = VerticalGradient(Rgb(196, 140, 82), h, Rgb(128, 82, 40), 0.0f);
    wood.outline = Rgb(70, 40, 18);
    wood.outlineWidth = 0.03f;
    wood.bevelWidth = 0.05f;
    wood.bevelStrength = 0.3f;
    // The bar is 0.03 smaller on each side, the width of its outline, to leave room for it.
    c.Draw(RoundedRect(w * 0.5f, h * 0.5f, w * 0.5f - 0.03f, h * 0.5f - 0.03f, 0.06f), wood);
    return c;
}

// A square box with two crossed slats. The box fills 0.88 of the canvas, which leaves 0.054 units
// on each side for the outline and the shadow.
Canvas GroupCratePicture()
{
    const float s = 0.9f;
    Canvas c(int(s * kGroupPixelsPerUnit), s);
    Style box;
    box.fill = VerticalGradient(Rgb(230, 176, 96), s, Rgb(164, 104, 48), 0.0f);
    box.outline = Rgb(80, 46, 18);
    box.outlineWidth = 0.035f;
    box.bevelWidth = 0.06f;
    box.bevelStrength = 0.35f;
    box.shadowOffsetY = -0.02f;
    box.shadowSoftness = 0.03f;
    box.shadowAlpha = 0.35f;
    c.Draw(RoundedRect(s * 0.5f, s * 0.5f, s * 0.44f, s * 0.44f, 0.05f), box);
    const Colour slat = Rgb(120, 74, 32);
    // Drawn after the box so that the slats lie on its face, running between points 0.126 units in
    // from the corners.
    c.Draw(Capsule(s * 0.14f, s * 0.14f, s * 0.86f, s * 0.86f, 0.03f), Flat(slat));
    c.Draw(Capsule(s * 0.14f, s * 0.86f, s * 0.86f, s * 0.14f, 0.03f), Flat(slat));
    return c;
}

// Both states have the same size and outline and differ just in the fill, so the lit picture
// covers the dark one exactly. The gradient's centre is up and to the left of the middle, like a
// highlight.
Canvas GroupLampPicture(bool lit)
{
    const float s = 0.42f;
    Canvas c(int(s * kGroupPixelsPerUnit), s);
    Style lamp;
    if (lit)
        lamp.fill = RadialGradient(s * 0.42f, s * 0.58f, s * 0.5f, Rgb(255, 250, 190), Rgb(250, 190, 40));
    else
        lamp.fill = RadialGradient(s * 0.42f, s * 0.58f, s * 0.5f, Rgb(120, 118, 110), Rgb(60, 58, 54));
    lamp.outline = Rgb(40, 34, 24);
    lamp.outlineWidth = 0.025f;
    lamp.bevelWidth = 0.04f;
    lamp.bevelStrength = 0.3f;
    c.Draw(Disc(s * 0.5f, s * 0.5f, s * 0.4f), lamp);
    return c;
}

// Gives the lever's red handle or its grey base, which have the same width and different heights.
Canvas GroupLeverPicture(bool handle)
{
    const float w = 0.5f, h = handle ? 1.3f : 0.45f;
    Canvas c(int(w * kGroupPixelsPerUnit), int(h * kGroupPixelsPerUnit), w, h);
    Style metal;
    metal.fill = handle ? VerticalGradient(Rgb(220, 60, 50), h, Rgb(140, 24, 20), 0.0f) : VerticalGradient(Rgb(150, 156, 168), h, Rgb(80, 84, 96), 0.0f);
    metal.outline = Rgb(30, 30, 36);
    metal.outlineWidth = 0.03f;
    metal.bevelWidth = 0.04f;
    metal.bevelStrength = 0.3f;
    // The knob's centre is at 1.14 and its radius 0.14, so it ends at 1.28, just inside the
    // handle's 1.3.
    if (handle)
        c.Draw(Union(Capsule(w * 0.5f, 0.08f, w * 0.5f, h - 0.2f, 0.06f), Disc(w * 0.5f, h - 0.16f, 0.14f)), metal);
    else
        c.Draw(RoundedRect(w * 0.5f, h * 0.5f, w * 0.46f, h * 0.42f, 0.08f), metal);
    return c;
}

// Makes an empty clip and lists it both as an object and as an asset. The caller adds the curve
// before passing it to GroupPlayOnToggle.
AnimationClip& RaisableGroupClip(const char* name, GameLevelContent& content)
{
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName(name);
    // The Animation component plays legacy clips, so the mark is needed here.
    clip->SetLegacy(true);
    clip->SetSampleRate(30.0f);
    clip->SetWrapMode(1);
    content.objects.push_back(clip);
    content.assets.push_back(clip);
    return *clip;
}

// Straight from `from` at 0 to `to` at the clip's end.
Vector3Curve GroupLine(const char* path, const Vector3f& from, const Vector3f& to)
{
    KeyframeTpl<Vector3f> keys[2] = {KeyframeTpl<Vector3f>(0.0f, from), KeyframeTpl<Vector3f>(Groups::kClipLength, to)};
    // Both keys get the average slope, which makes the curve between them a straight line; flat
    // slopes would ease in and out. For example, a change of 2 over half a second has a slope of
    // 4.
    keys[0].inSlope = keys[0].outSlope = keys[1].inSlope = keys[1].outSlope = (to - from) / Groups::kClipLength;
    Vector3Curve curve;
    curve.path = EngineString(path);
    curve.curve.Assign(keys, keys + 2);
    return curve;
}

// Puts the clip on an animation component of the holder, as its default clip and under its own
// name. The curve's path is read from the holder, so the holder must be the parent of what moves.
Animation& GroupPlayOnToggle(GameObject& holder, AnimationClip& clip, GameLevelContent& content)
{
    // The curves were pushed straight into the clip's lists, so its range is marked stale once
    // they are in.
    clip.MarkRangeStale();
    Animation* animation = static_cast<Animation*>(AddComponent(holder, TypeOf<Animation>()));
    // The widest possible frame range takes the clip whole.
    animation->AddClip(&clip, clip.GetName(), INT32_MIN, INT32_MAX, false);
    animation->SetClip(&clip);
    // Nothing moves on load; the clip waits to be played.
    animation->SetPlayAutomatically(false);
    content.objects.push_back(animation);
    return *animation;
}
}

void MakeRaisableGroupContent(GameLevelContent& content, const LevelMaterialMaker& makeMaterial)
{
    // One plain white material serves all the pictures of the group, so they show their painted
    // colours.
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial("RaisableGroupLook", Manifest::Shaders::kSprite, white);
    content.objects.push_back(&look);
    content.assets.push_back(&look);

    GameObject& root = MakeContentObject(Groups::kGroupObject, nullptr, Vector3f(Groups::kGroupAt[0], Groups::kGroupAt[1], Groups::kGroupAt[2]), content);
    // A smaller z is nearer the viewer here: the plank at 0.05 lies behind the crates at 0.
    GameObject& plank = MakeContentObject(Groups::kPlatform, &root, Vector3f(0, 0, 0.05f), content);
    AttachContentPicture(plank, Groups::kPlatform, GroupPlankPicture(), kGroupPixelsPerUnit, look, content);
    auto& group = AttachContentScript<Cobblecart::RaisableItemGroup>(root, MakeContentScript(*Cobblecart::RaisableItemGroup::StaticClass(), content), content);
    group.moveSpeed = Groups::kMoveSpeed;
    const Canvas crate = GroupCratePicture();
    for (int i = 0; i < 3; ++i)
    {
        const std::string name = Groups::kItemPrefix + std::to_string(i + 1);
        // The crates stand at minus one, zero and plus one spacing, with names numbered from 1.
        GameObject& item = MakeContentObject(name.c_str(), &root, Vector3f(float(i - 1) * Groups::kItemSpacing, Groups::kItemLift, 0.0f), content);
        AttachContentPicture(item, name.c_str(), crate, kGroupPixelsPerUnit, look, content);
        // The crates are children of the root and not of the plank, so the plank's clip does not
        // carry them; the script reaches them through this list.
        group.items->Add(ContentWrap(item));
    }
    // The lamps under the plank: a dark bulb each, its lit glow over it as the marker's light.
    const Canvas dark = GroupLampPicture(false);
    const Canvas lit = GroupLampPicture(true);
    for (int m = 1; m <= 3; ++m)
    {
        const std::string name = Groups::kMarkerPrefix + std::to_string(m);
        // Counting from 1 here, m less 2 gives the same three columns as the crates.
        GameObject& marker = MakeContentObject(name.c_str(), &root, Vector3f(float(m - 2) * Groups::kItemSpacing, Groups::kMarkerY, -0.02f), content);
        AttachContentPicture(marker, name.c_str(), dark, kGroupPixelsPerUnit, look, content);
        GameObject& light = MakeContentObject(Groups::kMarkerLight, &marker, Vector3f(0, 0, -0.01f), content);
        // The glow objects all have the same name, so the marker's name goes in front to give each
        // picture its own.
        AttachContentPicture(light, (name + Groups::kMarkerLight).c_str(), lit, kGroupPixelsPerUnit, look, content);
    }
    // The plank rises with its crates.
    AnimationClip& rise = RaisableGroupClip(Groups::kGroupClip, content);
    // The keys hold the whole local position, so the first repeats where the plank was placed. The
    // depth of 0.05 has to be in both, or the plank would shift towards the crates.
    rise.GetPositionCurves().push_back(GroupLine(Groups::kPlatform, Vector3f(0, 0, 0.05f), Vector3f(0, Groups::kRaiseHeight, 0.05f)));
    GroupPlayOnToggle(root, rise, content);

    // The lever beside it, whose handle leans over as the group rises.
    GameObject& lever = MakeContentObject(Groups::kLinkedObject, &root, Vector3f(Groups::kLeverX, -0.1f, 0.0f), content);
    AttachContentPicture(lever, Groups::kLinkedObject, GroupLeverPicture(false), kGroupPixelsPerUnit, look, content);
    // Slightly behind the base, so the base covers the handle's foot.
    GameObject& handle = MakeContentObject(Groups::kLinkedResetChild, &lever, Vector3f(0, 0.5f, 0.01f), content);
    AttachContentPicture(handle, Groups::kLinkedResetChild, GroupLeverPicture(true), kGroupPixelsPerUnit, look, content);
    AnimationClip& pull = RaisableGroupClip(Groups::kLinkedClip, content);
    // Turns the handle about z, from upright to the full angle in degrees.
    pull.GetEulerCurves().push_back(GroupLine(Groups::kLinkedResetChild, Vector3f(0, 0, 0), Vector3f(0, 0, Groups::kLeverTurnDegrees)));
    // The lever plays its own clip, apart from the root's, because the path starts at the lever.
    GroupPlayOnToggle(lever, pull, content);
    group.linkedAnimator = ContentWrap(lever);
}
