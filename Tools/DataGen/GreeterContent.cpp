/*
 * Makes two creatures, a beetle that greets and a snail that hints, from pictures drawn in code,
 * scale clips and script components. In both, a root at the feet carries the clips and scripts
 * while child objects carry the pictures, so scaling the root stretches the creature from the
 * ground up. The beetle also gets a kinematic body with two colliding shapes on each hinged
 * antenna. Clips are handed to the scripts by name, so the names must come from the same manifest
 * constants as the clips.
 */
#include "Tools/DataGen/levels/GreeterContent.h"

#include "Content/Manifest/menus/SceneComponents.h"
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/creatures/AnimatedCharacters.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Tools/DataGen/parts/CharacterContent.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/art/SkeletonClipContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <initializer_list>
#include <utility>
#include <vector>

namespace
{
namespace Greeter = Manifest::Greeter;
using namespace SpriteArt;

// Used both to size the canvases and to attach the pictures; the two uses must agree, or a picture
// would not come out at the size in units it was drawn for.
constexpr float kGreeterPixelsPerUnit = 64.0f;

// A round green beetle: shell with a seam and spots, a darker head, two white eyes, six legs.
Canvas GreeterPicture()
{
    const float w = 1.6f, h = 1.3f;
    // Sizes are cut to whole pixels: 1.6 by 1.3 units at 64 a unit is 102.4 by 83.2, so the canvas
    // is 102 by 83. Shapes are placed in units, with y growing upward.
    Canvas c(int(w * kGreeterPixelsPerUnit), int(h * kGreeterPixelsPerUnit), w, h);
    Style legs;
    legs.fill = Flat(Rgb(40, 50, 30));
    // Three legs start at x 0.45, 0.8 and 1.15, and each foot lies 0.12 to the left. They are
    // drawn before the shell, which then covers their upper ends.
    for (int i = 0; i < 3; ++i)
    {
        const float x = 0.45f + 0.35f * float(i);
        c.Draw(Capsule(x, 0.35f, x - 0.12f, 0.08f, 0.035f), legs);
    }
    Style shell;
    shell.fill = VerticalGradient(Rgb(140, 215, 90), 1.15f, Rgb(45, 120, 40), 0.3f);
    shell.outline = Rgb(20, 60, 20);
    shell.outlineWidth = 0.04f;
    shell.bevelWidth = 0.08f;
    shell.bevelStrength = 0.35f;
    shell.shadowOffsetY = -0.03f;
    shell.shadowSoftness = 0.04f;
    shell.shadowAlpha = 0.35f;
    // Later shapes cover earlier ones, so the seam and the spots have to follow the shell, the
    // eyes the head and the pupils the eyes.
    c.Draw(Ellipse(0.75f, 0.62f, 0.58f, 0.42f), shell);
    c.Draw(Capsule(0.75f, 1.02f, 0.75f, 0.24f, 0.012f), Flat(Rgb(25, 70, 25, 0.8f)));
    Style spots;
    spots.fill = Flat(Rgb(30, 90, 30, 0.7f));
    for (const auto& [x, y] : {std::pair {0.52f, 0.78f}, std::pair {0.98f, 0.74f}, std::pair {0.6f, 0.48f}, std::pair {0.92f, 0.44f}})
        c.Draw(Disc(x, y, 0.07f), spots);
    Style head;
    head.fill = RadialGradient(1.3f, 0.72f, 0.3f, Rgb(90, 110, 70), Rgb(35, 45, 30));
    head.outline = Rgb(15, 20, 10);
    head.outlineWidth = 0.035f;
    c.Draw(Disc(1.32f, 0.62f, 0.24f), head);
    Style eye;
    eye.fill = Flat(Rgb(255, 255, 255));
    eye.outline = Rgb(15, 20, 10);
    eye.outlineWidth = 0.02f;
    c.Draw(Disc(1.3f, 0.72f, 0.075f), eye);
    c.Draw(Disc(1.45f, 0.7f, 0.07f), eye);
    Style pupil;
    pupil.fill = Flat(Rgb(10, 10, 10));
    c.Draw(Disc(1.33f, 0.71f, 0.035f), pupil);
    c.Draw(Disc(1.47f, 0.69f, 0.033f), pupil);
    return c;
}

// A snail: a soft body along the ground with two feelers, and a spiral shell in the colours.
Canvas SnailPicture(const Colour& shellLight, const Colour& shellDark)
{
    const float w = 1.4f, h = 1.1f;
    // 1.4 by 1.1 units come to 89 by 70 whole pixels.
    Canvas c(int(w * kGreeterPixelsPerUnit), int(h * kGreeterPixelsPerUnit), w, h);
    Style body;
    body.fill = VerticalGradient(Rgb(230, 205, 160), 0.45f, Rgb(180, 140, 95), 0.05f);
    body.outline = Rgb(95, 70, 40);
    body.outlineWidth = 0.03f;
    body.bevelWidth = 0.05f;
    body.bevelStrength = 0.3f;
    // The union gives the body and the head a single outline, with no line where they meet.
    c.Draw(Union(Capsule(0.2f, 0.16f, 1.15f, 0.16f, 0.12f), Disc(1.18f, 0.3f, 0.15f)), body);
    Style feeler;
    feeler.fill = Flat(Rgb(160, 125, 85));
    c.Draw(Capsule(1.16f, 0.4f, 1.12f, 0.72f, 0.02f), feeler);
    c.Draw(Capsule(1.24f, 0.4f, 1.3f, 0.7f, 0.02f), feeler);
    Style tip;
    tip.fill = Flat(Rgb(40, 30, 20));
    c.Draw(Disc(1.12f, 0.74f, 0.04f), tip);
    c.Draw(Disc(1.3f, 0.72f, 0.04f), tip);
    Style shell;
    shell.fill = RadialGradient(0.55f, 0.62f, 0.4f, shellLight, shellDark);
    // The outline and the spiral are shades of the dark shell colour, so a new skin needs only its
    // two colours.
    shell.outline = Shade(shellDark, 0.5f);
    shell.outlineWidth = 0.04f;
    shell.bevelWidth = 0.06f;
    shell.bevelStrength = 0.35f;
    shell.shadowOffsetY = -0.03f;
    shell.shadowSoftness = 0.04f;
    shell.shadowAlpha = 0.35f;
    c.Draw(Disc(0.6f, 0.55f, 0.36f), shell);
    Style spiral;
    spiral.fill = Flat(WithAlpha(Shade(shellDark, 0.6f), 0.8f));
    // Taking a smaller, shifted disc out of a larger one leaves a ring of uneven width. The
    // centres are about 0.045 apart and the radii differ by 0.05, so this ring runs from about
    // 0.005 at the upper right to 0.095 at the lower left, which reads as a winding.
    c.Draw(Difference(Disc(0.6f, 0.55f, 0.24f), Disc(0.64f, 0.57f, 0.19f)), spiral);
    c.Draw(Difference(Disc(0.63f, 0.57f, 0.12f), Disc(0.65f, 0.58f, 0.08f)), spiral);
    return c;
}

// A thin stalk with a knob at its top, drawn from its base at the bottom centre.
Canvas AntennaPicture()
{
    // The 0.08 above the antenna's length is room for the knob: the stalk ends at exactly
    // kAntennaLength and the knob's centre lies 0.01 higher.
    const float w = 0.16f, h = Greeter::kAntennaLength + 0.08f;
    Canvas c(int(w * kGreeterPixelsPerUnit), int(h * kGreeterPixelsPerUnit), w, h);
    Style stalk;
    stalk.fill = Flat(Rgb(35, 45, 30));
    c.Draw(Capsule(w * 0.5f, 0.02f, w * 0.5f, h - 0.08f, 0.018f), stalk);
    Style knob;
    knob.fill = RadialGradient(w * 0.45f, h - 0.06f, 0.06f, Rgb(150, 220, 110), Rgb(40, 100, 35));
    knob.outline = Rgb(15, 40, 15);
    knob.outlineWidth = 0.02f;
    c.Draw(Disc(w * 0.5f, h - 0.07f, 0.055f), knob);
    return c;
}

// The beetle's bounding box on a kinematic body, and its antennae: each a dynamic body hinged
// at its base to the head, its knob a circle that the world can touch.
void AttachGreeterPhysics(GameObject& root, Material& spriteLook, GameLevelContent& content)
{
    // Components added directly are pushed to content.objects by hand, here and for the antennae
    // below.
    Rigidbody2D& body = *static_cast<Rigidbody2D*>(AddComponent(root, TypeOf<Rigidbody2D>()));
    body.SetBodyType(Rigidbody2D::kKinematic);
    content.objects.push_back(&body);
    BoxCollider2D& bounds = *static_cast<BoxCollider2D*>(AddComponent(root, TypeOf<BoxCollider2D>()));
    bounds.SetSize(Vector2f(Greeter::kBoundsSize[0], Greeter::kBoundsSize[1]));
    bounds.SetOffset(Vector2f(Greeter::kBoundsOffset[0], Greeter::kBoundsOffset[1]));
    content.objects.push_back(&bounds);
    for (size_t i = 0; i < std::size(Greeter::kAntennae); ++i)
    {
        // Beside the beetle rather than under it: its breathing clip scales the beetle unevenly,
        // which would skew a child body's pose every frame.
        const Vector3f base = root.GetTransform().GetPosition() + Vector3f(Greeter::kAntennaBases[i][0], Greeter::kAntennaBases[i][1], 0.01f * float(i + 1));
        GameObject& antenna = MakeContentObject(Greeter::kAntennae[i], nullptr, base, content);
        // A quaternion takes half the angle, in radians. A tilt of 30 degrees gives 0.2618, so z
        // is about 0.259 and w about 0.966, a turn about the z axis alone.
        const float half = 0.5f * Greeter::kAntennaTilts[i] * 0.017453292f;
        antenna.GetTransform().SetLocalRotation(Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half)));
        // Raised by half the picture's height, so the foot of the stalk lies at the antenna's
        // origin and the picture turns about its base.
        GameObject& stalk = MakeContentObject("Stalk", &antenna, Vector3f(0, 0.5f * (Greeter::kAntennaLength + 0.08f), 0), content);
        AttachContentPicture(stalk, Greeter::kAntennae[i], AntennaPicture(), kGreeterPixelsPerUnit, spriteLook, content);
        Rigidbody2D& swing = *static_cast<Rigidbody2D*>(AddComponent(antenna, TypeOf<Rigidbody2D>()));
        swing.SetMass(0.05f);
        content.objects.push_back(&swing);
        CircleCollider2D& knob = *static_cast<CircleCollider2D*>(AddComponent(antenna, TypeOf<CircleCollider2D>()));
        // The circle has the radius of the drawn knob, and its centre is at the stalk's end.
        knob.SetRadius(0.055f);
        knob.SetOffset(Vector2f(0, Greeter::kAntennaLength));
        content.objects.push_back(&knob);
        // The stalk's own box gives the rig the inertia that keeps Box2D's limit firm.
        BoxCollider2D& stalkBox = *static_cast<BoxCollider2D*>(AddComponent(antenna, TypeOf<BoxCollider2D>()));
        stalkBox.SetSize(Vector2f(0.04f, Greeter::kAntennaLength));
        stalkBox.SetOffset(Vector2f(0, 0.5f * Greeter::kAntennaLength));
        content.objects.push_back(&stalkBox);
        HingeJoint2D& hinge = *static_cast<HingeJoint2D*>(AddComponent(antenna, TypeOf<HingeJoint2D>()));
        // The hinge refers to the beetle's body by ID, so that body is made before the loop.
        hinge.SetConnectedBody(body.GetInstanceID());
        JointAngleLimits2D limits;
        // The limits are equal on both sides, so the antenna can swing as far one way as the
        // other.
        limits.m_LowerAngle = -Greeter::kAntennaSwing;
        limits.m_UpperAngle = Greeter::kAntennaSwing;
        hinge.SetLimits(limits);
        content.objects.push_back(&hinge);
    }
}

}

void MakeGreeterContent(Material& spriteLook, GameLevelContent& content)
{
    // The picture sits on a child, so the clips' scale keys move the whole beetle about its feet.
    GameObject& root = MakeContentObject(Greeter::kObject, nullptr, Vector3f(Greeter::kPosition[0], Greeter::kPosition[1] - 0.65f, Greeter::kPosition[2]), content);
    GameObject& body = MakeContentObject("Body", &root, Vector3f(0, 0.65f, 0), content);
    AttachContentPicture(body, "GreeterBeetle", GreeterPicture(), kGreeterPixelsPerUnit, spriteLook, content);

    // The wave: two hops of squash and stretch; the idle: a slow breath.
    AnimationClip& wave = MakeScaleClip(Greeter::kWaveClip, Greeter::kWaveLength, 1,
        {{0.0f, Vector3f(1, 1, 1)}, {0.2f, Vector3f(1.12f, 0.85f, 1)}, {0.35f, Vector3f(0.9f, 1.2f, 1)}, {0.5f, Vector3f(1, 1, 1)},
            {0.7f, Vector3f(1.12f, 0.85f, 1)}, {0.85f, Vector3f(0.9f, 1.2f, 1)}, {1.0f, Vector3f(1, 1, 1)}},
        content);
    AnimationClip& idle = MakeScaleClip(Greeter::kIdleClip, Greeter::kIdleLength, 2, {{0.0f, Vector3f(1, 1, 1)}, {0.5f, Vector3f(1.03f, 1.06f, 1)}, {1.0f, Vector3f(1, 1, 1)}}, content);
    // The clips go on the root, which moves everything below it; the antennae are separate objects
    // and are not scaled.
    auto& skeleton = AttachSkeletonClips(root, {{&wave, Greeter::kWaveLength}, {&idle, Greeter::kIdleLength}}, content);
    AttachGreeterPhysics(root, spriteLook, content);
    auto& intro = AttachContentScript<Cobblecart::IntroCharacter>(root, MakeContentScript(*Cobblecart::IntroCharacter::StaticClass(), content), content);
    intro.skeleton = &skeleton;
    intro.introAnimation = System::String::New(Greeter::kWaveClip);
    intro.idleAnimation = System::String::New(Greeter::kIdleClip);
}

void MakeHintSnailContent(Material& spriteLook, GameLevelContent& content)
{
    namespace Snail = Manifest::HintSnail;
    // As with the beetle, half the picture's height, here 0.55 of 1.1, puts the root at the feet.
    GameObject& root = MakeContentObject(Snail::kObject, nullptr, Vector3f(Snail::kPosition[0], Snail::kPosition[1] - 0.55f, Snail::kPosition[2]), content);
    GameObject& plain = MakeContentObject(Snail::kPlainSkin, &root, Vector3f(0, 0.55f, 0), content);
    AttachContentPicture(plain, "HintSnailPlain", SnailPicture(Rgb(200, 150, 100), Rgb(120, 75, 40)), kGreeterPixelsPerUnit, spriteLook, content);
    GameObject& gold = MakeContentObject(Snail::kGoldSkin, &root, Vector3f(0, 0.55f, 0), content);
    AttachContentPicture(gold, "HintSnailGold", SnailPicture(Rgb(255, 235, 130), Rgb(210, 140, 20)), kGreeterPixelsPerUnit, spriteLook, content);
    // Both skins occupy the same place, so just one may show at the start. It has to be the one
    // named in skeleton.skin below, the plain one.
    gold.SetActive(false);

    // The appearance pops the snail up from nothing; the reaction is a proud stretch.
    AnimationClip& appear = MakeScaleClip(Snail::kAppearClip, Snail::kAppearLength, 1, {{0.0f, Vector3f(0.1f, 0.1f, 1)}, {0.7f, Vector3f(1.15f, 1.15f, 1)}, {1.0f, Vector3f(1, 1, 1)}}, content);
    AnimationClip& react = MakeScaleClip(Snail::kReactClip, Snail::kReactLength, 1,
        {{0.0f, Vector3f(1, 1, 1)}, {0.3f, Vector3f(0.9f, 1.25f, 1)}, {0.6f, Vector3f(1.1f, 0.9f, 1)}, {1.0f, Vector3f(1, 1, 1)}}, content);
    auto& skeleton = AttachSkeletonClips(root, {{&appear, Snail::kAppearLength}, {&react, Snail::kReactLength}}, content);
    skeleton.skin = System::String::New(Snail::kPlainSkin);
    // The array holds both skin objects, whose names are the skin names used here; a further skin
    // needs a longer array.
    skeleton.skinObjects = plat::do2rur::NewArray<ZizavEngine::GameObject*>(2);
    (*skeleton.skinObjects)[0] = ContentWrap(plain);
    (*skeleton.skinObjects)[1] = ContentWrap(gold);
    auto& creature = AttachContentScript<Cobblecart::HintCreature>(root, MakeContentScript(*Cobblecart::HintCreature::StaticClass(), content), content);
    creature.skeleton = &skeleton;
    // The one skeleton component fills both fields.
    creature.skeletonRenderer = &skeleton;
    creature.appearAnimation = System::String::New(Snail::kAppearClip);
    creature.reactAnimation = System::String::New(Snail::kReactClip);
    // The creature is given the gold skin's name, while the skeleton starts on the plain one.
    creature.skinName = System::String::New(Snail::kGoldSkin);
    creature.particles = CharacterContent::EffectChild(root, Snail::kSparkleEffect, Vector3f(0, 0.55f, -0.1f), content);
}
