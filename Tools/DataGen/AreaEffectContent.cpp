/*
 * Draws and assembles the parts that act on an area (drive wheel, toggle, pulsing sphere and pulse
 * thruster) and the batch object that renders their areas. For a part, one call paints the
 * prefab's own picture and another adds its moving or switching children and its script; both
 * choose by part type and treat an unknown type as a thruster, so IsAreaEffectPart has to be asked
 * first. Pictures are painted in code on square canvases with coordinates from 0 to 1 and y
 * pointing up. Whatever is created is recorded in the shared GameLevelContent. The batch is built
 * separately and holds inactive segment prefabs and two materials for its batcher.
 */
#include "Tools/DataGen/levels/AreaEffectContent.h"

#include "Content/Manifest/parts/AreaEffects.h"
#include "Content/Manifest/parts/DriveWheel.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/parts/PulseThruster.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Modules/Physics/SphereCollider.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/effects/EffectVisualBatcher.h"
#include "Scripts/Game/parts/DriveWheelPart.h"
#include "Scripts/Game/parts/PulsingSpherePart.h"
#include "Scripts/Game/parts/TogglePart.h"
#include "Tools/DataGen/art/LevelArt.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <cmath>

namespace AreaEffectContent
{
namespace
{
using namespace SpriteArt;
namespace PartTypes = Manifest::PartTypes;
namespace Effects = Manifest::AreaEffects;
constexpr float kPi = 3.14159265f;

// The look of a solid body: lit from above, with an outline, a bevel and a soft shadow falling
// below it. Top and bottom are the heights between which the fill darkens, so callers pass roughly
// the shape's own extent. Widths are fractions of the picture, so an outline of 0.04 is 4 percent
// of its side.
Style Raised(const Colour& colour, float top, float bottom)
{
    Style style;
    style.fill = VerticalGradient(Shade(colour, 1.2f), top, Shade(colour, 0.75f), bottom);
    style.outline = Mix(Shade(colour, 0.4f), Rgb(20, 16, 12), 0.3f);
    style.outlineWidth = 0.04f;
    style.bevelWidth = 0.07f;
    style.bevelStrength = 0.35f;
    style.shadowOffsetX = 0.015f;
    style.shadowOffsetY = -0.025f;
    style.shadowSoftness = 0.025f;
    style.shadowAlpha = 0.3f;
    return style;
}

// A flatter look for details on top of a body, without a shadow. Its gradient spans the whole
// picture and not the shape, so a detail's brightness depends on how high it sits.
Style Painted(const Colour& colour)
{
    Style style;
    style.fill = VerticalGradient(Shade(colour, 1.1f), 1.0f, Shade(colour, 0.85f), 0.0f);
    style.outline = Shade(colour, 0.45f);
    style.outlineWidth = 0.022f;
    style.bevelWidth = 0.04f;
    style.bevelStrength = 0.3f;
    return style;
}

// Keeps the outline, bevel and shadow of Raised and replaces its fill with a highlight.
Style Shiny(const Colour& colour, float cx, float cy, float radius)
{
    Style style = Raised(colour, cy + radius, cy - radius);
    // The highlight lies up and to the left of the centre. For the hub, with centre 0.5 and radius
    // 0.4, it falls at (0.36, 0.66) and fades out over 0.56, enough to cover the disc.
    style.fill = RadialGradient(cx - radius * 0.35f, cy + radius * 0.4f, radius * 1.4f, Mix(colour, Rgb(255, 255, 255), 0.55f), Shade(colour, 0.7f));
    return style;
}

// The drive wheel: a dark studded tyre round a coloured hub (the hub turns as its own child).
Canvas DriveWheelPicture()
{
    Canvas c(LevelArt::kPartPixels, 1.0f);
    Style tyre = Raised(Rgb(46, 46, 52), 0.95f, 0.05f);
    tyre.fill = RadialGradient(0.5f, 0.5f, 0.46f, Rgb(72, 72, 80), Rgb(24, 24, 28));
    c.Draw(Disc(0.5f, 0.5f, 0.46f), tyre);
    for (int i = 0; i < 10; ++i)
    {
        // Ten studs, 36 degrees apart. Their outer edge reaches 0.41 + 0.035 = 0.445, just inside
        // the tyre's 0.46.
        const float a = 2.0f * kPi * float(i) / 10.0f;
        c.Draw(Disc(0.5f + 0.41f * std::cos(a), 0.5f + 0.41f * std::sin(a), 0.035f), Flat(Rgb(16, 16, 18)));
    }
    return c;
}

Canvas HubPicture(const Colour& colour)
{
    Canvas c(LevelArt::kPartPixels, 1.0f);
    c.Draw(Disc(0.5f, 0.5f, 0.4f), Shiny(colour, 0.5f, 0.5f, 0.4f));
    for (int i = 0; i < 5; ++i)
    {
        // Five spokes, 72 degrees apart, ending at 0.345 with their round caps, inside the hub's
        // 0.4. They make the hub's turning visible.
        const float a = 2.0f * kPi * float(i) / 5.0f;
        c.Draw(Capsule(0.5f, 0.5f, 0.5f + 0.3f * std::cos(a), 0.5f + 0.3f * std::sin(a), 0.045f), Painted(Shade(colour, 0.7f)));
    }
    // Drawn last, to cover the point where the spokes meet.
    c.Draw(Disc(0.5f, 0.5f, 0.1f), Shiny(Rgb(250, 210, 60), 0.5f, 0.5f, 0.1f));
    return c;
}

Canvas BoltPicture()
{
    Canvas c(32, 1.0f);
    c.Draw(Disc(0.5f, 0.5f, 0.4f), Shiny(Rgb(200, 200, 210), 0.5f, 0.5f, 0.4f));
    return c;
}

// The toggle: a panel with a lamp window; the lamp itself is the on or off child.
Canvas TogglePicture(const Colour& colour)
{
    Canvas c(LevelArt::kPartPixels, 1.0f);
    c.Draw(RoundedRect(0.5f, 0.5f, 0.455f, 0.455f, 0.1f), Raised(colour, 0.95f, 0.05f));
    Style window = Painted(Rgb(50, 54, 62));
    // A negative bevel swaps the lit and shaded edges, so the window looks sunk into the panel.
    window.bevelStrength = -0.35f;
    // The window's centre lies 0.05 above the middle, the same offset at which AttachPart puts the
    // lamp. At half size the lamp's radius is 0.21, so it fits inside the 0.26 window.
    c.Draw(Disc(0.5f, 0.55f, 0.26f), window);
    c.Draw(RoundedRect(0.5f, 0.14f, 0.22f, 0.05f, 0.02f), Painted(Shade(colour, 0.7f)));
    return c;
}

Canvas LampPicture(const Colour& colour)
{
    Canvas c(LevelArt::kPartPixels, 1.0f);
    c.Draw(Disc(0.5f, 0.5f, 0.42f), Shiny(colour, 0.5f, 0.5f, 0.42f));
    c.Draw(Ellipse(0.38f, 0.64f, 0.1f, 0.07f), Flat(WithAlpha(Rgb(255, 255, 255), 0.6f)));
    return c;
}

// The pulsing sphere: a glass dome on a ribbed base, the lamp (on or off child) glowing inside.
Canvas SpherePicture(const Colour& colour)
{
    Canvas c(LevelArt::kPartPixels, 1.0f);
    // Centre 0.16 and half height 0.13 give the 0.03 to 0.29 used for the gradient. The dome,
    // drawn later, reaches down to 0.2 and so overlaps the top of the base.
    c.Draw(RoundedRect(0.5f, 0.16f, 0.455f, 0.13f, 0.05f), Raised(Shade(colour, 0.6f), 0.29f, 0.03f));
    for (float x : {0.25f, 0.5f, 0.75f})
        c.Draw(RoundedRect(x, 0.16f, 0.03f, 0.08f, 0.015f), Painted(Shade(colour, 0.45f)));
    Style dome = Shiny(colour, 0.5f, 0.58f, 0.38f);
    // The glass is slightly see-through. The lamp is not painted here: it is a child placed in
    // front, at the height of the dome's centre.
    dome.fill = RadialGradient(0.38f, 0.72f, 0.55f, WithAlpha(Mix(colour, Rgb(255, 255, 255), 0.7f), 0.95f), WithAlpha(Shade(colour, 0.55f), 0.9f));
    c.Draw(Disc(0.5f, 0.58f, 0.38f), dome);
    c.Draw(Ellipse(0.36f, 0.76f, 0.09f, 0.05f), Flat(WithAlpha(Rgb(255, 255, 255), 0.7f)));
    return c;
}

// The pulse thruster: a base plate with a nozzle; its bellows is the child that squashes.
Canvas ThrusterPicture(const Colour& colour)
{
    Canvas c(LevelArt::kPartPixels, 1.0f);
    c.Draw(RoundedRect(0.5f, 0.2f, 0.455f, 0.16f, 0.05f), Raised(colour, 0.36f, 0.04f));
    // The nozzle stands on the plate's upper edge at 0.36 and narrows from 0.4 to 0.24 in width.
    c.Draw(Polygon({{0.3f, 0.36f}, {0.7f, 0.36f}, {0.62f, 0.55f}, {0.38f, 0.55f}}), Painted(Shade(colour, 0.75f)));
    for (float x : {0.14f, 0.86f})
        c.Draw(Disc(x, 0.2f, 0.035f), Painted(Rgb(175, 175, 182)));
    return c;
}

Canvas BellowsPicture(const Colour& colour)
{
    Canvas c(LevelArt::kPartPixels, 1.0f);
    for (int i = 0; i < 4; ++i)
    {
        // Four ribs at heights 0.2, 0.4, 0.6 and 0.8. Each is 0.18 high, which leaves gaps of
        // 0.02. Every second one is narrower, and they darken towards the top.
        const float y = 0.2f + 0.2f * float(i);
        c.Draw(RoundedRect(0.5f, y, 0.36f - 0.03f * float(i % 2), 0.09f, 0.04f), Raised(Shade(colour, 1.0f - 0.06f * float(i)), y + 0.09f, y - 0.09f));
    }
    return c;
}

// Adds a child with its own picture, sized by its local scale. The name serves both the object and
// the picture, and callers pass manifest names, which scripts can use to find the child. Scales
// multiply when children are nested.
GameObject& PictureChild(GameObject& parent, const char* name, const Vector3f& position, float size, const Canvas& canvas, Material& spriteLook, GameLevelContent& content)
{
    GameObject& child = MakeContentObject(name, &parent, position, content);
    child.GetTransform().SetLocalScale(Vector3f(size, size, 1.0f));
    child.SetLayer(Manifest::Level::kPartLayer);
    AttachContentPicture(child, name, canvas, float(canvas.Width()), spriteLook, content);
    return child;
}

// A prefab waiting inactive under the batch with a mesh filter (and a segment script).
GameObject& SegmentPrefab(const char* name, GameObject& batch, GameLevelContent& content)
{
    GameObject& prefab = MakeContentObject(name, &batch, Vector3f(0, 0, 0), content);
    content.objects.push_back(AddComponent(prefab, TypeOf<MeshFilter>()));
    // The object is a template to be copied, so it must not show or run itself. It is already
    // inactive when the caller attaches a script to it.
    prefab.SetActive(false);
    return prefab;
}

// Creates an unlit material, lists it as both object and asset, and returns its script-side
// wrapper, because the batcher's fields hold script objects. The cast is unchecked and relies on
// the wrapper of a material being of that class.
ZizavEngine::Material* MakeEffectMaterial(const LevelMaterialMaker& makeMaterial, const char* name, const float color[4], GameLevelContent& content)
{
    Material& material = makeMaterial(name, Manifest::Shaders::kUnlitColor, color);
    content.objects.push_back(&material);
    content.assets.push_back(&material);
    return static_cast<ZizavEngine::Material*>(Scripting::ScriptingWrapperFor(&material));
}
}

// Guards the two functions below, whose last branch takes whatever type is left for a thruster.
bool IsAreaEffectPart(int partType)
{
    return partType == PartTypes::kDriveWheel || partType == PartTypes::kEffectToggle || partType == PartTypes::kPulseThruster || partType == PartTypes::kPulsingSphere;
}

void AttachPartPicture(GameObject& prefab, int partType, const float color[4], Material& spriteLook, GameLevelContent& content)
{
    const Colour base = FromFloats(color);
    // The drive wheel's picture ignores the part colour, which goes to its hub child instead.
    const Canvas canvas = partType == PartTypes::kDriveWheel      ? DriveWheelPicture()
                          : partType == PartTypes::kEffectToggle  ? TogglePicture(base)
                          : partType == PartTypes::kPulsingSphere ? SpherePicture(base)
                                                                  : ThrusterPicture(base);
    AttachContentPicture(prefab, prefab.GetName(), canvas, float(canvas.Width()), spriteLook, content);
}

// Adds the children first and then the script, since the toggle and the sphere store references to
// their lamps. The returned script belongs to the prefab, and fields not set here are left to the
// caller.
Cobblecart::BasePart& AttachPart(GameObject& prefab, int partType, const float color[4], Material& spriteLook, GameLevelContent& content)
{
    const Colour base = FromFloats(color);
    if (partType == PartTypes::kDriveWheel)
    {
        // The hub spins, the bolt on it wobbles; both in front of the tyre.
        GameObject& hub = PictureChild(prefab, Manifest::DriveWheel::SpinVisualName, Vector3f(0, 0, -0.05f), 0.6f, HubPicture(base), spriteLook, content);
        // The bolt is a child of the hub, so it is carried round as the hub spins. Its values are
        // scaled by the hub's 0.6: it sits 0.15 from the centre and is 0.18 wide on the part.
        PictureChild(hub, Manifest::DriveWheel::WobbleVisualName, Vector3f(0.25f, 0, -0.05f), 0.3f, BoltPicture(), spriteLook, content);
        auto& wheel = AttachContentScript<Cobblecart::DriveWheelPart>(prefab, MakeContentScript(*Cobblecart::DriveWheelPart::StaticClass(), content), content);
        wheel.baseForce = 24.0f;
        return wheel;
    }
    if (partType == PartTypes::kEffectToggle || partType == PartTypes::kPulsingSphere)
    {
        const bool sphere = partType == PartTypes::kPulsingSphere;
        const float on[4] = {0.45f, 0.95f, 0.35f, 1.0f};
        const float onSphere[4] = {0.55f, 0.9f, 1.0f, 1.0f};
        const float off[4] = {0.55f, 0.2f, 0.2f, 1.0f};
        // The height matches the window or dome in the part's picture, 0.55 or 0.58 measured from
        // the middle at 0.5. The negative z puts the lamp in front.
        const Vector3f lampAt(0, sphere ? 0.08f : 0.05f, -0.05f);
        const float lampSize = sphere ? 0.4f : 0.5f;
        // Both lamps take the same place and size, so swapping one for the other looks like a lamp
        // changing colour.
        GameObject& onLook = PictureChild(prefab, Effects::kToggleOnChild, lampAt, lampSize, LampPicture(FromFloats(sphere ? onSphere : on)), spriteLook, content);
        GameObject& offLook = PictureChild(prefab, Effects::kToggleOffChild, lampAt, lampSize, LampPicture(FromFloats(off)), spriteLook, content);
        // The area it switches: a circle round the part, with triggers that meet what is inside.
        auto& effect = AttachContentScript<Cobblecart::CurveEffect>(prefab, MakeContentScript(*Cobblecart::CurveEffect::StaticClass(), content), content);
        effect.kind = 0;
        effect.range = sphere ? 1.2f : 1.6f;
        effect.borderWidth = 0.12f;
        effect.resolution = 64;
        effect.useTriggers = true;
        // The area effect is already on the prefab for both kinds. The part's script gets no
        // reference to it here; they share the same object.
        if (!sphere)
        {
            auto& toggle = AttachContentScript<Cobblecart::TogglePart>(prefab, MakeContentScript(*Cobblecart::TogglePart::StaticClass(), content), content);
            toggle.onObject = ContentWrap(onLook);
            toggle.offObject = ContentWrap(offLook);
            return toggle;
        }
        auto& pulse = AttachContentScript<Cobblecart::PulsingSpherePart>(prefab, MakeContentScript(*Cobblecart::PulsingSpherePart::StaticClass(), content), content);
        pulse.onObject = ContentWrap(onLook);
        pulse.offObject = ContentWrap(offLook);
        // Two close frequencies: a quick breath whose depth swells and fades.
        pulse.pulseFrequencyA = 6.0f;
        pulse.pulseFrequencyB = 1.5f;
        pulse.pulseAmplitude = 0.3f;
        return pulse;
    }
    // At this place and size the lowest rib starts just above the part's centre and slightly
    // overlaps the nozzle's mouth, so the bellows seems to grow out of it.
    PictureChild(prefab, Manifest::PulseThruster::ThrusterVisualName, Vector3f(0, 0.25f, -0.05f), 0.6f, BellowsPicture(base), spriteLook, content);
    auto& thruster = AttachContentScript<Cobblecart::PulseThrusterPart>(prefab, MakeContentScript(*Cobblecart::PulseThrusterPart::StaticClass(), content), content);
    thruster.baseForce = 18.0f;
    return thruster;
}

// Builds the root object that draws the areas of all effects: three templates beneath it, then the
// batcher with its materials and templates, then the host script. The batcher's fields are filled
// before the host is attached.
void MakeEffectBatch(GameLevelContent& content, const LevelMaterialMaker& makeMaterial)
{
    GameObject& batch = MakeContentObject(Effects::kBatcherObject, nullptr, Vector3f(0, 0, 0), content);
    GameObject& disc = SegmentPrefab(Effects::kDiscPrefab, batch, content);
    AttachContentScript<Cobblecart::EffectSegment>(disc, MakeContentScript(*Cobblecart::EffectSegment::StaticClass(), content), content);
    GameObject& cone = SegmentPrefab(Effects::kConePrefab, batch, content);
    AttachContentScript<Cobblecart::ConeSegment>(cone, MakeContentScript(*Cobblecart::ConeSegment::StaticClass(), content), content);
    // The outline template has a mesh filter but, unlike the disc and the cone, no segment script.
    GameObject& outline = SegmentPrefab(Effects::kOutlinePrefab, batch, content);
    auto& batcher = AttachContentScript<Cobblecart::EffectVisualBatcher>(batch, MakeContentScript(*Cobblecart::EffectVisualBatcher::StaticClass(), content), content);
    const float area[4] = {0.55f, 0.85f, 1.0f, 1.0f};
    const float rim[4] = {0.15f, 0.35f, 0.6f, 1.0f};
    batcher.segmentMaterial = MakeEffectMaterial(makeMaterial, Effects::kSegmentMaterial, area, content);
    batcher.outlineMaterial = MakeEffectMaterial(makeMaterial, Effects::kOutlineMaterial, rim, content);
    // The fields take script-side wrappers of the templates, not the engine objects themselves.
    batcher.discPrefab = ContentWrap(disc);
    batcher.conePrefab = ContentWrap(cone);
    batcher.outlinePrefab = ContentWrap(outline);
    AttachContentScript<Cobblecart::EffectBatchHost>(batch, MakeContentScript(*Cobblecart::EffectBatchHost::StaticClass(), content), content);
}
}
