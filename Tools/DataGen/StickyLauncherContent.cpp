/*
 * Builds the authored pieces of a launcher part on a prefab handed in by the caller.
 * AttachPartPicture draws the body, while AttachPart adds the child pieces and the script; neither
 * calls the other. AttachPart also makes the shot, a separate object with no parent, and two
 * tones, and the script's fields are what tie these to the part. The same GameLevelContent runs
 * through the calls and collects what they make, so a component added directly has to be pushed
 * into its object list by hand.
 */
#include "Tools/DataGen/parts/StickyLauncherContent.h"

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/StickyLaunchers.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Game/hanging/StickyLauncherPart.h"
#include "Scripts/Game/projectiles/StickyProjectile.h"
#include "Tools/DataGen/art/AudioContent.h"
#include "Tools/DataGen/parts/PartPrefabContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <cmath>
#include <iterator>
#include <vector>

namespace
{
namespace Sticky = Manifest::StickyLaunchers;
using namespace SpriteArt;

// A squat mount with a barrel pointing right, a coil of line on its side and a green blob of
// glue at the muzzle.
Canvas LauncherPicture(const float color[4])
{
    // The picture is one unit square at 64 pixels, with y growing upward, so the shapes below use
    // coordinates from 0 to 1. Later shapes cover earlier ones.
    Canvas c(64, 1.0f);
    // Red, green and blue alone are read from the caller's colour; the picture's base is opaque
    // whatever color[3] holds.
    const Colour base {color[0], color[1], color[2], 1.0f};
    const Colour ink = Shade(base, 0.35f);
    // Rectangles take a centre and half sizes: 0.26 plus and minus 0.16 gives 0.42 and 0.1, the
    // two heights of the gradient. Move the shape and its gradient together.
    c.Draw(RoundedRect(0.42f, 0.26f, 0.32f, 0.16f, 0.05f), Bevelled(VerticalGradient(Shade(base, 0.95f), 0.42f, Shade(base, 0.6f), 0.1f), ink, 0.03f));
    // Barrel and drum are joined before drawing so that one outline runs round both and no seam
    // shows between them.
    c.Draw(Union(RoundedRect(0.55f, 0.58f, 0.33f, 0.12f, 0.05f), Disc(0.3f, 0.58f, 0.17f)), Bevelled(VerticalGradient(Shade(base, 1.25f), 0.7f, Shade(base, 0.75f), 0.46f), ink, 0.03f));
    c.Draw(Difference(Disc(0.3f, 0.58f, 0.11f), Disc(0.3f, 0.58f, 0.05f)), Bevelled(Flat(Rgb(235, 225, 200)), Rgb(120, 110, 90), 0.015f));
    // The blob is centred where the barrel ends, 0.55 + 0.33 = 0.88. Its right edge, 0.95, still
    // leaves room for the outline inside the canvas.
    c.Draw(Ellipse(0.88f, 0.58f, 0.07f, 0.1f), Bevelled(RadialGradient(0.87f, 0.6f, 0.1f, Rgb(170, 240, 120), Rgb(60, 160, 50)), Rgb(30, 90, 30), 0.015f));
    c.Draw(RoundedRect(0.55f, 0.65f, 0.26f, 0.02f, 0.01f), Bevelled(Flat(Colour {1.0f, 1.0f, 1.0f, 0.4f}), Colour {0, 0, 0, 0}, 0.0f));
    for (float x : {0.2f, 0.64f})
        c.Draw(Disc(x, 0.22f, 0.04f), Bevelled(Flat(Shade(base, 0.5f)), ink, 0.01f));
    return c;
}

// The shot: a green ball of glue with a drop hanging from it.
Canvas ShotPicture()
{
    Canvas c(64, 1.0f);
    c.Draw(Union(Disc(0.5f, 0.55f, 0.38f), Ellipse(0.42f, 0.18f, 0.08f, 0.12f)), Bevelled(RadialGradient(0.4f, 0.65f, 0.45f, Rgb(190, 250, 140), Rgb(50, 150, 40)), Rgb(25, 80, 25), 0.03f));
    c.Draw(Ellipse(0.38f, 0.7f, 0.1f, 0.06f), Bevelled(Flat(Colour {1.0f, 1.0f, 1.0f, 0.6f}), Colour {0, 0, 0, 0}, 0.0f));
    return c;
}

// A short tone that falls away, a tenth of a second long.
AudioSource& Blip(const char* name, float tone, GameLevelContent& content)
{
    constexpr int kRate = 22050;
    // 22050 / 10 gives 2205 samples, a tenth of a second at this rate.
    std::vector<float> samples(kRate / 10);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        // Falls in a straight line from 1 at the first sample to 1/2205 at the last, so the tone
        // ends close to silence instead of being cut off with a click.
        const double fade = 1.0 - static_cast<double>(i) / static_cast<double>(samples.size());
        samples[i] = static_cast<float>(0.4 * fade * std::sin(2.0 * 3.141592653589793 * tone * t));
    }
    return MakeClipPrefab(name, samples, kRate, false, content);
}

// The shot waiting inactive: a small light ball in the machine's plane, armed to stick.
GameObject& MakeShotPrefab(Material& spriteLook, GameLevelContent& content)
{
    // With no parent, the shot is not part of the launcher's hierarchy; the launcher reaches it
    // through projectilePrefab.
    GameObject& shot = MakeContentObject(Sticky::kShotPrefab, nullptr, Vector3f(0, -20, 0), content);
    shot.SetLayer(Manifest::Level::kPartLayer);
    shot.GetTransform().SetLocalScale(Vector3f(Sticky::kShotScale, Sticky::kShotScale, Sticky::kShotScale));
    // AddComponent is not given the content list, so the collider and the body are each pushed
    // into it below.
    SphereCollider* ball = static_cast<SphereCollider*>(AddComponent(shot, TypeOf<SphereCollider>()));
    // In local units: a ball one unit across, as wide as the 64 pixel picture at 64 pixels per
    // unit. kShotScale then shrinks or grows both together.
    ball->SetRadius(0.5f);
    content.objects.push_back(ball);
    Rigidbody* body = static_cast<Rigidbody*>(AddComponent(shot, TypeOf<Rigidbody>()));
    body->SetMass(Sticky::kShotMass);
    body->SetConstraints(Cobblecart::BasePart::kConstraints);
    content.objects.push_back(body);
    AttachContentPicture(shot, Sticky::kShotPrefab, ShotPicture(), 64.0f, spriteLook, content);
    AttachContentScript<Cobblecart::StickyProjectile>(shot, MakeContentScript(*Cobblecart::StickyProjectile::StaticClass(), content), content);
    shot.SetActive(false);
    return shot;
}
}

namespace StickyLauncherContent
{
void AttachPartPicture(GameObject& prefab, const float color[4], Material& spriteLook, GameLevelContent& content)
{
    AttachContentPicture(prefab, prefab.GetName(), LauncherPicture(color), 64.0f, spriteLook, content);
}

// Returns the attached script as its base type, with its shot and sounds already filled in.
Cobblecart::BasePart& AttachPart(GameObject& prefab, const float color[4], Material& spriteLook, GameLevelContent& content)
{
    // The pieces toward the sides it joins, straight and diagonal, by the level's side offsets
    // (left, right, up, down).
    constexpr int kOffsetOfSide[4] = {1, 2, 0, 3};
    for (size_t i = 0; i < std::size(Sticky::kConnectorNames); ++i)
    {
        GameObject& piece = PartPrefabContent::AddPartChild(prefab, Sticky::kConnectorNames[i], Vector3f(0.15f, 0.15f, 0.15f), color, spriteLook, content);
        // Turns the connector order into the order of the offset table: names 0 to 3 take offsets
        // 1, 2, 0 and 3, which are right, up, left and down. From the fifth name on the index
        // wraps, so name 4 takes the same offset as name 0. Reordering either table moves the
        // pieces.
        const float* offset = Manifest::Level::kIndicatorOffsets[kOffsetOfSide[i % 4]];
        piece.GetTransform().SetLocalPosition(Vector3f(offset[0], offset[1], -0.1f));
    }
    GameObject& loaded = PartPrefabContent::AddPartChild(prefab, Sticky::kLoadedShotChild, Vector3f(0.2f, 0.2f, 0.2f), color, spriteLook, content);
    // The muzzle of the drawn picture measured from its centre: (0.88 - 0.5, 0.58 - 0.5) = (0.38,
    // 0.08). If the barrel is redrawn, this has to follow.
    loaded.GetTransform().SetLocalPosition(Vector3f(0.38f, 0.08f, -0.1f));
    GameObject& line = PartPrefabContent::AddPartChild(prefab, Sticky::kLineChild, Vector3f(0.5f, 0.04f, 0.04f), color, spriteLook, content);
    // At the muzzle's height. Half a unit long and centred on 0.6, the line runs from 0.35 to
    // 0.85, so it begins just behind the muzzle at 0.38.
    line.GetTransform().SetLocalPosition(Vector3f(0.6f, 0.08f, -0.1f));
    auto& part = AttachContentScript<Cobblecart::StickyLauncherPart>(prefab, MakeContentScript(*Cobblecart::StickyLauncherPart::StaticClass(), content), content);
    part.projectilePrefab = ContentWrap(MakeShotPrefab(spriteLook, content));
    // The script's fields hold scripting wrappers, not native objects, so the AudioSource that
    // Blip returns is wrapped before it is stored.
    part.launchSound = static_cast<ZizavEngine::AudioSource*>(Scripting::ScriptingWrapperFor(&Blip(Sticky::kLaunchSound, Sticky::kLaunchTone, content)));
    part.hitSound = static_cast<ZizavEngine::AudioSource*>(Scripting::ScriptingWrapperFor(&Blip(Sticky::kHitSound, Sticky::kHitTone, content)));
    return part;
}
}
