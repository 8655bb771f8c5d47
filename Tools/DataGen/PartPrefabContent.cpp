// The part prefabs the tray offers: each part type's colliders, drawn look, named and linked
// children and behaviour script with its authored fields; and the launcher's bomb.
#include "Tools/DataGen/parts/PartPrefabContent.h"
#include "Scripts/Engine/Transform.h"
#include "Tools/DataGen/parts/SwitchableEffectContent.h"
#include "Tools/DataGen/parts/StickyLauncherContent.h"
#include "Tools/DataGen/levels/RiderContent.h"
#include "Scripts/Game/parts/ExplosivePart.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/RollingPart.h"
#include "Modules/Physics/PhysicMaterial.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/levels/Level.h"

#include "Content/Manifest/parts/Air.h"
#include "Content/Manifest/parts/Detachers.h"
#include "Content/Manifest/parts/Launchers.h"
#include "Content/Manifest/parts/Toggles.h"
#include "Content/Manifest/parts/MotorWheels.h"
#include "Content/Manifest/parts/Rockets.h"
#include "Content/Manifest/parts/Ropes.h"
#include "Content/Manifest/parts/Thrust.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/hanging/BalloonPart.h"
#include "Scripts/Game/parts/GearboxPart.h"
#include "Scripts/Game/hanging/HangingWeightPart.h"
#include "Scripts/Game/hanging/RocketPart.h"
#include "Scripts/Game/hanging/RopePart.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Game/parts/ForcePulsePart.h"
#include "Scripts/Game/parts/MotorWheel.h"
#include "Scripts/Game/flight/PropellerPart.h"
#include "Scripts/Game/flight/DetacherPart.h"
#include "Scripts/Game/flight/LauncherPart.h"
#include "Scripts/Game/parts/PartVariants.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/parts/PowerTogglePart.h"
#include "Scripts/Game/parts/SpringLinkPart.h"
#include "Scripts/Game/parts/SpringPusherPart.h"
#include "Scripts/Game/parts/WheelPart.h"
#include "Scripts/Game/flight/WingPart.h"
#include "Scripts/Game/ui/VisualSwitch.h"
#include "Scripts/Game/scenery/FallingDebris.h"
#include "Tools/DataGen/levels/AreaEffectContent.h"
#include "Tools/DataGen/parts/CharacterContent.h"
#include "Tools/DataGen/parts/PassengerContent.h"
#include "Tools/DataGen/art/LevelArt.h"
#include "Tools/DataGen/levels/AirContent.h"
#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstring>

namespace
{
namespace Level = Manifest::Level;
namespace PartTypes = Manifest::PartTypes;
using PartPrefabContent::AddPartChild;

// The behaviour class of a part prefab.
enum class PartClass
{
    kPlain,
    kMotorWheel,
    kToggle,
    kExplosive,
    kBalloon,
    kWing,
    kForcePulse,
    kConnectorDisplay,
    kSpringLink,
    kSpringPusher,
    kWheel,
    kTypeTen,
    kGearbox,
    kImpactExplosive,
    kRocket,
    kRope,
    kHangingWeight,
    kPropeller,
    kAltPropeller,
    kLauncher,
    kDetacher,
    // The drive wheel, effect toggle and pulse thruster, made by the area-effect content.
    kAreaEffect,
    // The canopy, made by the air content.
    kCanopy,
    // The sparkler, made by the switchable effect content.
    kSwitchableEffect,
    // The passenger, made by the passenger content.
    kPassenger,
    // The sticky launcher, made by its own content.
    kStickyLauncher,
    kRolling,
};

struct PartPrefabSetup
{
    const char* name;
    int partType;
    PartClass partClass;
    bool wheel;
    int connectionRule;
    int primaryConnection;
    int autoOrientMode;
    float powerDemand;
    float powerOutput;
    int strengthClass;
};

// The part types' set-up: frame boxes and the core join on every side; wheels only on top.
constexpr PartPrefabSetup kPartPrefabs[] = {
    {Level::kPrefabNames[0], PartTypes::kFrameBox, PartClass::kPlain, false, 1, 0, 1, 0, 0, 1},
    {Level::kPrefabNames[1], PartTypes::kWheel, PartClass::kWheel, true, 2, 2, 0, 0, 0, 1},
    {Level::kPrefabNames[2], PartTypes::kCore, PartClass::kTypeTen, false, 1, 0, 0, 0, 2.0f, 2},
    {Level::kPrefabNames[3], PartTypes::kMotorWheel, PartClass::kMotorWheel, true, 2, 2, 0, 1.0f, 0, 1},
    {Level::kPrefabNames[4], PartTypes::kBalloon, PartClass::kBalloon, false, 2, 4, 0, 0, 0, 0},
    {Level::kPrefabNames[5], PartTypes::kSwitch, PartClass::kToggle, false, 1, 0, 0, 0, 0, 1},
    {Level::kPrefabNames[6], PartTypes::kWing, PartClass::kWing, false, 2, 3, 2, 0, 0, 1},
    {Level::kPrefabNames[7], PartTypes::kExplosive, PartClass::kExplosive, false, 1, 0, 0, 0, 0, 0},
    {Level::kPrefabNames[8], PartTypes::kForcePulse, PartClass::kForcePulse, false, 1, 0, 1, 0, 0, 1},
    {Level::kPrefabNames[9], PartTypes::kConnector, PartClass::kConnectorDisplay, false, 1, 0, 0, 0, 0, 1},
    // The spring link joins on its bottom side only.
    {Level::kPrefabNames[10], PartTypes::kSpringLink, PartClass::kSpringLink, false, 1, 4, 0, 0, 0, 1},
    {Level::kPrefabNames[11], PartTypes::kPusher, PartClass::kSpringPusher, false, 1, 0, 0, 0, 0, 1},
    // The gearbox joins on every side.
    {Level::kPrefabNames[12], PartTypes::kGearbox, PartClass::kGearbox, false, 1, 0, 0, 0, 0, 1},
    {Level::kPrefabNames[13], PartTypes::kImpactExplosive, PartClass::kImpactExplosive, false, 1, 0, 0, 0, 0, 0},
    // The rocket joins above and below, the rope left and right; the weight hangs under the
    // part above it.
    {Level::kPrefabNames[14], PartTypes::kRocket, PartClass::kRocket, false, 1, 6, 0, 0, 0, 1},
    {Level::kPrefabNames[15], PartTypes::kRope, PartClass::kRope, false, 1, 5, 0, 0, 0, 1},
    {Level::kPrefabNames[16], PartTypes::kHangingWeight, PartClass::kHangingWeight, false, 2, 2, 0, 0, 0, 1},
    // The propeller joins on every side; the rotor stands on the part below it.
    {Level::kPrefabNames[17], PartTypes::kPropeller, PartClass::kPropeller, false, 1, 0, 0, 1.0f, 0, 1},
    {Level::kPrefabNames[18], PartTypes::kRotor, PartClass::kAltPropeller, false, 1, 4, 0, 1.0f, 0, 1},
    // The launcher and the detacher join on every side.
    {Level::kPrefabNames[19], PartTypes::kLauncher, PartClass::kLauncher, false, 1, 0, 0, 0, 0, 1},
    {Level::kPrefabNames[20], PartTypes::kDetacher, PartClass::kDetacher, false, 1, 0, 0, 0, 0, 1},
    // The drive wheel joins on top like the wheels; the toggle and the thruster on every side.
    {Level::kPrefabNames[21], PartTypes::kDriveWheel, PartClass::kAreaEffect, true, 2, 2, 0, 1.0f, 0, 1},
    {Level::kPrefabNames[22], PartTypes::kEffectToggle, PartClass::kAreaEffect, false, 1, 0, 0, 0, 0, 1},
    {Level::kPrefabNames[23], PartTypes::kPulseThruster, PartClass::kAreaEffect, false, 1, 0, 1, 0.5f, 0, 1},
    // The canopy joins on every side.
    {Level::kPrefabNames[24], PartTypes::kCanopy, PartClass::kCanopy, false, 1, 0, 0, 0, 0, 1},
    // The pulsing sphere joins on every side like the toggle.
    {Level::kPrefabNames[25], PartTypes::kPulsingSphere, PartClass::kAreaEffect, false, 1, 0, 0, 0, 0, 1},
    {Level::kPrefabNames[26], PartTypes::kSparkler, PartClass::kSwitchableEffect, false, 1, 0, 0, 0, 0, 1},
    // The passenger joins on every side.
    {Level::kPrefabNames[27], PartTypes::kPassenger, PartClass::kPassenger, false, 1, 0, 0, 0, 0, 1},
    // The sticky launcher joins on every side.
    {Level::kPrefabNames[28], PartTypes::kStickyLauncher, PartClass::kStickyLauncher, false, 1, 0, 0, 0, 0, 1},
    // The rolling drum rolls on a tyre's sphere and joins the part above it, like the wheels.
    {Level::kPrefabNames[29], PartTypes::kRolling, PartClass::kRolling, true, 2, 2, 0, 0, 0, 1},
    // The race flag joins on every side like a frame box.
    {Level::kPrefabNames[30], PartTypes::kRaceFlag, PartClass::kPlain, false, 1, 0, 0, 0, 0, 1},
};
static_assert(sizeof(kPartPrefabs) / sizeof(kPartPrefabs[0]) == sizeof(Level::kPrefabTypes) / sizeof(Level::kPrefabTypes[0]));

// The colours the parts are drawn in, one per prefab; then the ground's and the goal zone's.
constexpr float kPartColors[][4] = {{0.75f, 0.55f, 0.3f, 1.0f}, {0.15f, 0.15f, 0.15f, 1.0f}, {0.9f, 0.8f, 0.1f, 1.0f},
    {0.8f, 0.2f, 0.1f, 1.0f}, {0.9f, 0.3f, 0.6f, 1.0f}, {0.2f, 0.7f, 0.9f, 1.0f}, {0.85f, 0.85f, 0.9f, 1.0f},
    {0.5f, 0.1f, 0.1f, 1.0f}, {0.4f, 0.8f, 0.3f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f}, {0.3f, 0.3f, 0.8f, 1.0f}, {0.8f, 0.5f, 0.1f, 1.0f}, {0.45f, 0.5f, 0.55f, 1.0f}, {0.7f, 0.2f, 0.05f, 1.0f},
    {0.85f, 0.2f, 0.15f, 1.0f}, {0.75f, 0.6f, 0.35f, 1.0f}, {0.35f, 0.36f, 0.4f, 1.0f},
    {0.25f, 0.5f, 0.85f, 1.0f}, {0.9f, 0.5f, 0.15f, 1.0f}, {0.4f, 0.45f, 0.3f, 1.0f}, {0.8f, 0.75f, 0.2f, 1.0f},
    {0.95f, 0.55f, 0.1f, 1.0f}, {0.35f, 0.55f, 0.85f, 1.0f}, {0.6f, 0.45f, 0.8f, 1.0f},
    {0.3f, 0.65f, 0.6f, 1.0f}, {0.3f, 0.75f, 0.85f, 1.0f}, {0.85f, 0.25f, 0.3f, 1.0f}, {0.95f, 0.8f, 0.65f, 1.0f},
    {0.55f, 0.4f, 0.7f, 1.0f}, {0.65f, 0.45f, 0.25f, 1.0f}, {0.9f, 0.15f, 0.2f, 1.0f}};
static_assert(sizeof(kPartColors) / sizeof(kPartColors[0]) == sizeof(kPartPrefabs) / sizeof(kPartPrefabs[0]));

// Each part's script with the fields its prefab authors.
Cobblecart::BasePart& AttachMotorWheel(GameObject& prefab, const PartScripts& scripts, GameLevelContent& content)
{
    auto& motor = AttachContentScript<Cobblecart::MotorWheel>(prefab, *scripts.motor, content);
    motor.baseForce = 20.0f;
    // Far below the part's default: the light machines here would be pinned to the ground.
    motor.pressForce = 20.0f;
    return motor;
}

Cobblecart::BasePart& AttachExplosive(GameObject& prefab, const PartScripts& scripts, GameLevelContent& content)
{
    auto& explosive = AttachContentScript<Cobblecart::ExplosivePart>(prefab, *scripts.explosive, content);
    explosive.force = 12.0f;
    explosive.radius = 2.5f;
    explosive.effectPrefab = scripts.explosionEffect;
    explosive.mirrorVisual = true;
    return explosive;
}

Cobblecart::BasePart& AttachImpactExplosive(GameObject& prefab, const PartScripts& scripts, GameLevelContent& content)
{
    auto& explosive = AttachContentScript<Cobblecart::ImpactExplosivePart>(prefab, *scripts.impactExplosive, content);
    explosive.force = 12.0f;
    explosive.radius = 2.5f;
    explosive.triggerSpeed = 6.0f;
    explosive.effectPrefab = scripts.explosionEffect;
    explosive.secondEffectPrefab = scripts.explosionSmoke;
    return explosive;
}

Cobblecart::BasePart& AttachBalloon(GameObject& prefab, const PartScripts& scripts, GameLevelContent& content)
{
    auto& balloon = AttachContentScript<Cobblecart::BalloonPart>(prefab, *scripts.balloon, content);
    balloon.liftForce = 14.0f;
    balloon.speedLimit = 10.0f;
    balloon.liftDirection = ZizavEngine::Vector3 {0, 1, 0};
    return balloon;
}

Cobblecart::BasePart& AttachWing(GameObject& prefab, const PartScripts& scripts, GameLevelContent& content)
{
    auto& wing = AttachContentScript<Cobblecart::WingPart>(prefab, *scripts.wing, content);
    wing.liftFactor = Manifest::Air::kWingLiftFactor;
    return wing;
}

Cobblecart::BasePart& AttachForcePulse(GameObject& prefab, const PartScripts& scripts, GameLevelContent& content)
{
    auto& pulse = AttachContentScript<Cobblecart::ForcePulsePart>(prefab, *scripts.pulse, content);
    pulse.pushDirection = ZizavEngine::Vector3 {0, 1, 0};
    pulse.pushForce = 60.0f;
    return pulse;
}

Cobblecart::BasePart& AttachSpringLink(GameObject& prefab, const PartScripts& scripts, GameLevelContent& content)
{
    auto& link = AttachContentScript<Cobblecart::SpringLinkPart>(prefab, *scripts.springLink, content);
    link.anchorPrefab = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(scripts.springAnchor));
    return link;
}

Cobblecart::BasePart& AttachSpringPusher(GameObject& prefab, const PartScripts& scripts, GameLevelContent& content)
{
    auto& pusher = AttachContentScript<Cobblecart::SpringPusherPart>(prefab, *scripts.pusher, content);
    pusher.pistonPrefab = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(scripts.piston));
    pusher.pushDistance = 2.5f;
    pusher.sideJitter = 0.01f;
    pusher.returnTime = 1.0f;
    pusher.holdTime = 1.0f;
    pusher.pushSpring = 60.0f;
    pusher.pushDamper = 3.0f;
    return pusher;
}

// An effect child of the part whose particles start along its up axis turned by the degrees
// about the view axis; null where the effect has no particles.
ZizavEngine::ParticleSystem* TurnedEffectChild(GameObject& prefab, const char* name, const Vector3f& at, float degrees, GameLevelContent& content)
{
    ZizavEngine::ParticleSystem* system = CharacterContent::EffectChild(prefab, name, at, content);
    Transform& own = prefab.GetTransform();
    const float half = degrees * 3.14159265f / 360.0f;
    if (system != nullptr)
        own.GetChild(own.GetChildCount() - 1).SetLocalRotation(Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half)));
    return system;
}

// The area that flashes round the rocket while it burns and grows into its blast.
void AttachRocketFlash(GameObject& prefab, GameLevelContent& content)
{
    auto& flash = AttachContentScript<Cobblecart::CurveEffect>(prefab, MakeContentScript(*Cobblecart::CurveEffect::StaticClass(), content), content);
    flash.kind = 0;
    flash.range = 1.0f;
    flash.borderWidth = 0.1f;
    flash.resolution = 48;
}

Cobblecart::BasePart& AttachRocket(GameObject& prefab, const PartScripts& scripts, GameLevelContent& content)
{
    auto& rocket = AttachContentScript<Cobblecart::RocketPart>(prefab, *scripts.rocket, content);
    rocket.thrustDirection = ZizavEngine::Vector3 {0, 1, 0};
    rocket.thrustForce = 30.0f;
    rocket.fuseTime = 0.5f;
    rocket.burnTime = 2.0f;
    rocket.fadeTime = 0.5f;
    rocket.speedLimit = 8.0f;
    rocket.explosionForce = 10.0f;
    rocket.explosionRadius = 2.0f;
    rocket.explosionEffectPrefab = scripts.explosionEffect;
    // The hiss leads into the burn's loop; sparks fall from the fuse, the flame blows down
    // against the thrust.
    rocket.igniteSound = scripts.rocketIgnite;
    rocket.loopSoundPrefab = scripts.rocketBurnLoop;
    rocket.fuseParticles = TurnedEffectChild(prefab, Manifest::Rockets::kFuseSparks, Vector3f(0.0f, -0.4f, -0.12f), 180.0f, content);
    rocket.thrustParticles = TurnedEffectChild(prefab, Manifest::Rockets::kExhaust, Vector3f(0.0f, -0.45f, -0.12f), 180.0f, content);
    AttachRocketFlash(prefab, content);
    return rocket;
}

Cobblecart::BasePart& AttachRope(GameObject& prefab, const PartScripts& scripts, GameLevelContent& content)
{
    auto& rope = AttachContentScript<Cobblecart::RopePart>(prefab, *scripts.rope, content);
    rope.nodePrefab = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(scripts.ropeNode));
    rope.lineMaterial = static_cast<ZizavEngine::Material*>(Scripting::ScriptingWrapperFor(scripts.ropeLine));
    return rope;
}

Cobblecart::BasePart& AttachHangingWeight(GameObject& prefab, const PartScripts& scripts, GameLevelContent& content)
{
    auto& weight = AttachContentScript<Cobblecart::HangingWeightPart>(prefab, *scripts.weight, content);
    weight.size = 1;
    weight.lineMaterial = static_cast<ZizavEngine::Material*>(Scripting::ScriptingWrapperFor(scripts.ropeLine));
    return weight;
}

// The propeller or, standing on the part below it, the rotor.
Cobblecart::BasePart& AttachPropeller(GameObject& prefab, bool rotor, const PartScripts& scripts, GameLevelContent& content)
{
    auto& propeller = rotor ? AttachContentScript<Cobblecart::AltPropellerPart>(prefab, *scripts.altPropeller, content)
                            : AttachContentScript<Cobblecart::PropellerPart>(prefab, *scripts.propeller, content);
    propeller.loopSounds = scripts.thrustLoops;
    // The air the blades throw back while it runs: from the propeller's front backward, from the
    // rotor's top downward (the effect starts its particles along its up axis, turned so).
    propeller.particles = TurnedEffectChild(prefab, Manifest::Thrust::kWashEffect, rotor ? Vector3f(0.0f, 0.42f, -0.1f) : Vector3f(0.4f, 0.0f, -0.1f), rotor ? 180.0f : 90.0f, content);
    return propeller;
}

Cobblecart::BasePart& AttachLauncher(GameObject& prefab, const PartScripts& scripts, GameLevelContent& content)
{
    auto& launcher = AttachContentScript<Cobblecart::LauncherPart>(prefab, *scripts.launcher, content);
    launcher.spawnPrefab = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(scripts.bomb));
    launcher.launchSounds = scripts.launchSounds;
    launcher.fireParticles = CharacterContent::EffectChild(prefab, Manifest::Launchers::kFirePuff, Vector3f(0.0f, 0.0f, -0.15f), content);
    return launcher;
}

Cobblecart::BasePart& AttachDetacher(GameObject& prefab, const PartScripts& scripts, GameLevelContent& content)
{
    auto& detacher = AttachContentScript<Cobblecart::DetacherPart>(prefab, *scripts.detacher, content);
    detacher.detachSound = scripts.detachSound;
    return detacher;
}

Cobblecart::BasePart& AttachPartScript(GameObject& prefab, PartClass partClass, const PartScripts& scripts, GameLevelContent& content)
{
    switch (partClass)
    {
    case PartClass::kMotorWheel: return AttachMotorWheel(prefab, scripts, content);
    case PartClass::kToggle: return AttachContentScript<Cobblecart::PowerTogglePart>(prefab, *scripts.toggle, content);
    case PartClass::kExplosive: return AttachExplosive(prefab, scripts, content);
    case PartClass::kImpactExplosive: return AttachImpactExplosive(prefab, scripts, content);
    case PartClass::kBalloon: return AttachBalloon(prefab, scripts, content);
    case PartClass::kWing: return AttachWing(prefab, scripts, content);
    case PartClass::kForcePulse: return AttachForcePulse(prefab, scripts, content);
    case PartClass::kConnectorDisplay: return AttachContentScript<Cobblecart::ConnectorDisplayPart>(prefab, *scripts.connector, content);
    case PartClass::kSpringLink: return AttachSpringLink(prefab, scripts, content);
    case PartClass::kSpringPusher: return AttachSpringPusher(prefab, scripts, content);
    case PartClass::kWheel: return AttachContentScript<Cobblecart::WheelPart>(prefab, *scripts.wheel, content);
    case PartClass::kTypeTen: return CharacterContent::AttachCharacter(prefab, scripts.characterVoices, content);
    case PartClass::kPassenger: return PassengerContent::AttachPart(prefab, scripts.characterVoices, content);
    case PartClass::kGearbox: return AttachContentScript<Cobblecart::GearboxPart>(prefab, *scripts.gearbox, content);
    case PartClass::kRocket: return AttachRocket(prefab, scripts, content);
    case PartClass::kRope: return AttachRope(prefab, scripts, content);
    case PartClass::kHangingWeight: return AttachHangingWeight(prefab, scripts, content);
    case PartClass::kPropeller: return AttachPropeller(prefab, false, scripts, content);
    case PartClass::kAltPropeller: return AttachPropeller(prefab, true, scripts, content);
    case PartClass::kLauncher: return AttachLauncher(prefab, scripts, content);
    case PartClass::kDetacher: return AttachDetacher(prefab, scripts, content);
    case PartClass::kRolling: return AttachContentScript<Cobblecart::RollingPart>(prefab, MakeContentScript(*Cobblecart::RollingPart::StaticClass(), content), content);
    case PartClass::kPlain:
    case PartClass::kAreaEffect:
    case PartClass::kCanopy:
    case PartClass::kSwitchableEffect:
    case PartClass::kStickyLauncher: break;
    }
    return AttachContentScript<Cobblecart::BasePart>(prefab, *scripts.plain, content);
}

// The part type's picture, one unit across, on the prefab.
void AttachPartSprite(GameObject& prefab, const PartPrefabSetup& setup, const float color[4], Material& spriteLook, GameLevelContent& content)
{
    AttachContentPicture(prefab, setup.name, LevelArt::PartPicture(setup.partType, color), float(LevelArt::kPartPixels), spriteLook, content);
}

// A part prefab's colliders: a tyre sphere for wheels, else a box.
void AddPartColliders(GameObject& prefab, const PartPrefabSetup& setup, PhysicMaterial& tyre, GameLevelContent& content)
{
    if (setup.wheel)
    {
        SphereCollider* sphere = static_cast<SphereCollider*>(AddComponent(prefab, TypeOf<SphereCollider>()));
        sphere->SetRadius(0.45f);
        sphere->SetMaterial(&tyre);
        content.objects.push_back(sphere);
    }
    else
    {
        content.objects.push_back(AddComponent(prefab, TypeOf<BoxCollider>()));
    }
}

// The part's own picture on the prefab, or its area effect's or canopy's.
void AttachPartLook(GameObject& prefab, const PartPrefabSetup& setup, const float color[4], Material& spriteLook, GameLevelContent& content)
{
    if (setup.partClass == PartClass::kAreaEffect)
        AreaEffectContent::AttachPartPicture(prefab, setup.partType, color, spriteLook, content);
    else if (setup.partClass == PartClass::kCanopy)
        AirContent::AttachCanopyPicture(prefab, color, spriteLook, content);
    else if (setup.partClass == PartClass::kSwitchableEffect)
        SwitchableEffectContent::AttachPartPicture(prefab, color, spriteLook, content);
    else if (setup.partClass == PartClass::kStickyLauncher)
        StickyLauncherContent::AttachPartPicture(prefab, color, spriteLook, content);
    else
        AttachPartSprite(prefab, setup, color, spriteLook, content);
}

// Drawn children that the part's script finds by name.
void AddNamedPartChildren(GameObject& prefab, const PartPrefabSetup& setup, const PartScripts& scripts, const float color[4], Material& spriteLook,
    GameLevelContent& content)
{
    if (setup.partClass == PartClass::kSpringLink)
        // The thin rod stretched between the link's two ends while the machine runs.
        AddPartChild(prefab, Cobblecart::SpringLinkPart::kStretchVisualName, Vector3f(0.15f, 1.0f, 0.15f), color, spriteLook, content);
    if (setup.partClass == PartClass::kSpringPusher)
    {
        AddPartChild(prefab, Cobblecart::SpringPusherPart::kRodName, Vector3f(0.15f, 1.0f, 0.15f), color, spriteLook, content);
        AddPartChild(prefab, Cobblecart::SpringPusherPart::kTurningName, Vector3f(0.5f, 0.2f, 0.5f), color, spriteLook, content);
    }
    if (setup.partClass == PartClass::kExplosive)
        // The visual turns and mirrors in place of the part.
        AddPartChild(prefab, Level::kExplosiveVisual, Vector3f(0.8f, 0.4f, 0.8f), color, spriteLook, content);
    if (setup.partClass == PartClass::kImpactExplosive)
        for (size_t i = 0; i < std::size(Level::kIndicatorNames); ++i)
        {
            GameObject& indicator = AddPartChild(prefab, Level::kIndicatorNames[i], Vector3f(0.15f, 0.15f, 0.15f), color, spriteLook, content);
            indicator.GetTransform().SetLocalPosition(Vector3f(Level::kIndicatorOffsets[i][0], Level::kIndicatorOffsets[i][1], -0.1f));
        }
    if (setup.partClass == PartClass::kWheel)
    {
        // The rim turns with the distance rolled, the hub shakes; both stand in front of the wheel.
        AddPartChild(prefab, Cobblecart::WheelPart::kRollingChildName, Vector3f(0.8f, 0.25f, 1.1f), color, spriteLook, content);
        AddPartChild(prefab, Cobblecart::WheelPart::kWobbleChildName, Vector3f(0.3f, 0.3f, 1.2f), color, spriteLook, content);
    }
    if (setup.partClass == PartClass::kMotorWheel)
    {
        // The hub spins with the ground speed and the spokes rock with it, in front of the tyre;
        // a trigger sphere of the tyre's size is the wheel's own child collider.
        namespace M = Manifest::MotorWheels;
        AddPartChild(prefab, M::kHubChild, Vector3f(0.3f, 0.3f, 1.2f), color, spriteLook, content);
        AddPartChild(prefab, M::kWobbleChild, Vector3f(0.7f, 0.2f, 1.1f), color, spriteLook, content);
        GameObject& sensor = MakeContentObject(M::kColliderChild, &prefab, Vector3f(0.0f, 0.0f, 0.0f), content);
        sensor.SetLayer(Level::kPartLayer);
        SphereCollider* own = static_cast<SphereCollider*>(AddComponent(sensor, TypeOf<SphereCollider>()));
        own->SetRadius(0.45f);
        own->SetIsTrigger(true);
        content.objects.push_back(own);
    }
    if (setup.partClass == PartClass::kTypeTen)
    {
        // The accessory's mount at the top of the core, and the face it stands in for.
        GameObject& mount = MakeContentObject(Level::kAccessoryMount, &prefab, Vector3f(0.0f, 0.3f, -0.2f), content);
        mount.SetLayer(Level::kPartLayer);
        GameObject& face = CharacterContent::AddCharacterLook(prefab, color, spriteLook, content);
        AttachContentScript<Cobblecart::VisualSwitch>(face, *scripts.visualSwitch, content);
        AddRiderMount(prefab, content);
    }
}

// Drawn children that the part's script holds in its fields.
struct LinkedPartChildren
{
    GameObject* rocketBody = nullptr;
    GameObject* rocketLights[2] = {};
    GameObject* blades = nullptr;
    GameObject* ropeCoil = nullptr;
    GameObject* weightLooks[2] = {};
    GameObject* balloonLooks[2] = {};
};

LinkedPartChildren AddLinkedPartChildren(GameObject& prefab, const PartPrefabSetup& setup, const float color[4], Material& spriteLook, GameLevelContent& content)
{
    LinkedPartChildren children;
    if (setup.partClass == PartClass::kRocket)
    {
        // The body shakes on the fuse and throws its cap; the side markers show its joins.
        children.rocketBody = &AddPartChild(prefab, Manifest::Rockets::kBodyChild, Vector3f(0.3f, 0.7f, 0.3f), color, spriteLook, content);
        const float capColor[4] = {0.92f, 0.92f, 0.95f, 1.0f};
        GameObject& cap = AddPartChild(*children.rocketBody, Manifest::Rockets::kCapChild, Vector3f(0.8f, 0.3f, 1.0f), capColor, spriteLook, content);
        cap.GetTransform().SetLocalPosition(Vector3f(0.0f, 0.55f, -0.05f));
        AttachContentScript<Cobblecart::FallingDebris>(cap, MakeContentScript(*Cobblecart::FallingDebris::StaticClass(), content), content);
        for (size_t i = 0; i < std::size(Level::kIndicatorNames); ++i)
        {
            GameObject& marker = AddPartChild(prefab, Level::kIndicatorNames[i], Vector3f(0.15f, 0.15f, 0.15f), color, spriteLook, content);
            marker.GetTransform().SetLocalPosition(Vector3f(Level::kIndicatorOffsets[i][0], Level::kIndicatorOffsets[i][1], -0.1f));
        }
        // The lit fuse's glow at its foot, and the flare at its nozzle that the glow fades into.
        const float glowColor[4] = {1.0f, 0.6f, 0.2f, 1.0f};
        const float flareColor[4] = {1.0f, 0.9f, 0.55f, 1.0f};
        children.rocketLights[0] = &AddPictureChild(prefab, Manifest::Rockets::kFuseGlow, Vector3f(0.0f, -0.38f, -0.14f), Vector3f(0.22f, 0.22f, 1.0f),
            LevelArt::FlashPicture(glowColor), spriteLook, content);
        children.rocketLights[0]->SetLayer(Level::kPartLayer);
        children.rocketLights[1] = &AddPictureChild(prefab, Manifest::Rockets::kFlare, Vector3f(0.0f, -0.5f, -0.15f), Vector3f(0.7f, 0.7f, 1.0f),
            LevelArt::FlashPicture(flareColor), spriteLook, content);
        children.rocketLights[1]->SetLayer(Level::kPartLayer);
    }
    if (setup.partClass == PartClass::kPropeller || setup.partClass == PartClass::kAltPropeller)
    {
        // The propeller's blades turn about its thrust at its front; the rotor's lie on its top.
        const bool rotor = setup.partType == PartTypes::kRotor;
        const float bladeColor[4] = {0.86f, 0.86f, 0.9f, 1.0f};
        children.blades = &AddPartChild(prefab, Manifest::Thrust::kBladesChild, rotor ? Vector3f(1.0f, 0.12f, 0.12f) : Vector3f(0.14f, 0.95f, 0.14f), bladeColor, spriteLook, content);
        children.blades->GetTransform().SetLocalPosition(rotor ? Vector3f(0.0f, 0.42f, -0.08f) : Vector3f(0.4f, 0.0f, -0.08f));
    }
    if (setup.partClass == PartClass::kLauncher)
        // The connector pieces toward the cells the launcher joins, the mirrored set the same.
        for (size_t i = 0; i < std::size(Manifest::Launchers::kConnectorNames); ++i)
        {
            GameObject& piece = AddPartChild(prefab, Manifest::Launchers::kConnectorNames[i], Vector3f(0.15f, 0.15f, 0.15f), color, spriteLook, content);
            // The offsets are left, right, up, down; the mirrored set runs left, down, up, right.
            constexpr int kSides[] = {0, 1, 2, 3, 0, 3, 2, 1};
            const float* offset = Level::kIndicatorOffsets[kSides[i]];
            piece.GetTransform().SetLocalPosition(Vector3f(offset[0], offset[1], -0.1f));
        }
    if (setup.partClass == PartClass::kToggle)
        // The switch's arms toward the cells it joins: straight left, right, up and its default
        // arm below; the diagonal set left, down, up, right.
        for (size_t i = 0; i < std::size(Manifest::Toggles::kArmNames); ++i)
        {
            GameObject& arm = AddPartChild(prefab, Manifest::Toggles::kArmNames[i], Vector3f(0.15f, 0.15f, 0.15f), color, spriteLook, content);
            constexpr int kSides[] = {0, 1, 2, 3, 0, 3, 2, 1};
            const float* offset = Level::kIndicatorOffsets[kSides[i]];
            arm.GetTransform().SetLocalPosition(Vector3f(offset[0], offset[1], -0.1f));
        }
    if (setup.partClass == PartClass::kDetacher)
        // One model per rotation, on the side the detacher faces.
        for (size_t i = 0; i < std::size(Manifest::Detachers::kModelNames); ++i)
        {
            GameObject& model = AddPartChild(prefab, Manifest::Detachers::kModelNames[i], Vector3f(0.2f, 0.2f, 0.2f), color, spriteLook, content);
            const float* offset = Level::kIndicatorOffsets[i == 0 ? 1 : i == 1 ? 2
                                                                    : i == 2   ? 0
                                                                               : 3];
            model.GetTransform().SetLocalPosition(Vector3f(offset[0], offset[1], -0.1f));
        }
    if (setup.partClass == PartClass::kRope)
        children.ropeCoil = &AddPartChild(prefab, Manifest::Ropes::kBuildMarker, Vector3f(0.3f, 0.3f, 0.3f), color, spriteLook, content);
    if (setup.partClass == PartClass::kHangingWeight)
    {
        children.weightLooks[0] = &AddPartChild(prefab, Manifest::Ropes::kWeightBuilderLook, Vector3f(0.3f, 0.3f, 0.3f), color, spriteLook, content);
        children.weightLooks[1] = &AddPartChild(prefab, Manifest::Ropes::kWeightRunLook, Vector3f(0.3f, 0.3f, 0.3f), color, spriteLook, content);
    }
    if (setup.partClass == PartClass::kBalloon)
    {
        // The sandbag under the balloon's knot, and the string it trails once it flies.
        children.balloonLooks[0] = &AddPartChild(prefab, Level::kBalloonBuildLook, Vector3f(0.34f, 0.22f, 1.0f), color, spriteLook, content);
        children.balloonLooks[0]->GetTransform().SetLocalPosition(Vector3f(0.0f, -0.4f, -0.06f));
        children.balloonLooks[1] = &AddPartChild(prefab, Level::kBalloonFlightLook, Vector3f(0.16f, 0.6f, 1.0f), color, spriteLook, content);
        children.balloonLooks[1]->GetTransform().SetLocalPosition(Vector3f(0.0f, -0.72f, -0.04f));
    }
    if (setup.partClass == PartClass::kWing)
        AirContent::AddWingPieces(prefab, color, spriteLook, content);
    return children;
}

// The part script's fields: its linked children and the setup's connection and power rules.
void AuthorPartFields(Cobblecart::BasePart& part, const PartPrefabSetup& setup, const LinkedPartChildren& children)
{
    const auto wrapObject = [](GameObject* object) { return object != nullptr ? static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(object)) : nullptr; };
    const auto spriteOf = [](GameObject* object) {
        return object != nullptr ? static_cast<ZizavEngine::SpriteRenderer*>(Scripting::ScriptingWrapperFor(object->QueryComponent<SpriteRenderer>())) : nullptr;
    };
    if (auto* rocket = plat::do2rur::As<Cobblecart::RocketPart>(&part))
    {
        rocket->body = wrapObject(children.rocketBody);
        rocket->fuseGlowRenderer = spriteOf(children.rocketLights[0]);
        rocket->flareRenderer = spriteOf(children.rocketLights[1]);
    }
    if (auto* rope = plat::do2rur::As<Cobblecart::RopePart>(&part))
        rope->buildMarker = wrapObject(children.ropeCoil);
    if (auto* propeller = plat::do2rur::As<Cobblecart::PropellerPart>(&part))
    {
        // The propeller pushes forward, the rotor lifts; the rotor's speed limit is low enough
        // for it to hover rather than climb away.
        const bool rotor = setup.partType == PartTypes::kRotor;
        propeller->blades = static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&children.blades->GetTransform()));
        propeller->baseDirection = rotor ? 1 : 0;
        propeller->horizontalRotor = rotor;
        propeller->thrustForce = rotor ? Manifest::Thrust::kRotorForce : Manifest::Thrust::kPropellerForce;
        propeller->maxSpeed = rotor ? Manifest::Thrust::kRotorSpeed : Manifest::Thrust::kPropellerSpeed;
    }
    if (auto* balloon = plat::do2rur::As<Cobblecart::BalloonPart>(&part))
    {
        balloon->buildVisual = wrapObject(children.balloonLooks[0]);
        balloon->flightVisual = wrapObject(children.balloonLooks[1]);
    }
    if (auto* weight = plat::do2rur::As<Cobblecart::HangingWeightPart>(&part))
    {
        weight->builderVisual = wrapObject(children.weightLooks[0]);
        weight->simulationVisual = wrapObject(children.weightLooks[1]);
    }
    part.partType = setup.partType;
    part.connectionRule = setup.connectionRule;
    // Only the variants below are offered by their marks.
    part.flagA = part.flagB = false;
    part.primaryConnection = setup.primaryConnection;
    // The spring link's one side is its bottom; the gearbox's axis is horizontal.
    // The rope makes its own joints to both sides, the weight hangs on its own spring.
    part.secondaryConnection = setup.partType == PartTypes::kSpringLink                                        ? 4
                               : (setup.partType == PartTypes::kGearbox || setup.partType == PartTypes::kRope) ? 5
                               : setup.partType == PartTypes::kHangingWeight                                   ? 2
                                                                                                               : 7;
    part.autoOrientMode = setup.autoOrientMode;
    part.powerDemand = setup.powerDemand;
    part.powerOutput = setup.powerOutput;
    part.jointStrengthClass = setup.strengthClass;
    part.locked = setup.partType == PartTypes::kCore;
    part.supportsParts = setup.partType == PartTypes::kFrameBox;
    // Wheels knock with the second impact set, everything else with the first.
    part.collisionSoundKind = setup.wheel ? 2 : 1;
}

GameObject& MakePartPrefab(const PartPrefabSetup& setup, const PartScripts& scripts, const float color[4], Material& spriteLook, PhysicMaterial& tyre, GameLevelContent& content)
{
    GameObject& prefab = MakeContentObject(setup.name, nullptr, Vector3f(0, -20, 0), content);
    prefab.SetLayer(Level::kPartLayer);
    AddPartColliders(prefab, setup, tyre, content);
    AttachPartLook(prefab, setup, color, spriteLook, content);
    AddNamedPartChildren(prefab, setup, scripts, color, spriteLook, content);
    const LinkedPartChildren children = AddLinkedPartChildren(prefab, setup, color, spriteLook, content);
    Cobblecart::BasePart& part = setup.partClass == PartClass::kAreaEffect         ? AreaEffectContent::AttachPart(prefab, setup.partType, color, spriteLook, content)
                                 : setup.partClass == PartClass::kCanopy           ? AirContent::AttachCanopy(prefab, color, spriteLook, content)
                                 : setup.partClass == PartClass::kSwitchableEffect ? SwitchableEffectContent::AttachPart(prefab, color, spriteLook, content)
                                 : setup.partClass == PartClass::kStickyLauncher   ? StickyLauncherContent::AttachPart(prefab, color, spriteLook, content)
                                                                                   : AttachPartScript(prefab, setup.partClass, scripts, content);
    AuthorPartFields(part, setup, children);
    prefab.SetActive(false);
    return prefab;
}

}

namespace PartPrefabContent
{
GameObject& AddPartChild(GameObject& parent, const char* name, const Vector3f& scale, const float color[4], Material& spriteLook, GameLevelContent& content)
{
    GameObject& child = AddPictureChild(parent, name, Vector3f(0, 0, -0.05f), scale, LevelArt::PartChildPicture(name, scale.x, scale.y, color), spriteLook, content);
    child.SetLayer(Level::kPartLayer);
    return child;
}

size_t PrefabCount()
{
    return std::size(kPartPrefabs);
}

GameObject& MakePrefab(size_t index, const PartScripts& scripts, Material& spriteLook, PhysicMaterial& tyre, GameLevelContent& content, const char* name, const float* color)
{
    PartPrefabSetup setup = kPartPrefabs[index];
    if (name != nullptr)
        setup.name = name;
    return MakePartPrefab(setup, scripts, color != nullptr ? color : kPartColors[index], spriteLook, tyre, content);
}

// The launcher's bomb: a small heavy ball with its fuse, waiting inactive.
GameObject& MakeBombPrefab(GameLevelContent& content, Material& spriteLook, ZizavEngine::GameObject* explosionEffect)
{
    namespace L = Manifest::Launchers;
    GameObject& bomb = MakeContentObject(L::kBombPrefab, nullptr, Vector3f(0, -20, 0), content);
    bomb.GetTransform().SetLocalScale(Vector3f(0.4f, 0.4f, 0.4f));
    SphereCollider* ball = static_cast<SphereCollider*>(AddComponent(bomb, TypeOf<SphereCollider>()));
    ball->SetRadius(0.5f);
    content.objects.push_back(ball);
    Rigidbody* body = static_cast<Rigidbody*>(AddComponent(bomb, TypeOf<Rigidbody>()));
    body->SetMass(L::kBombMass);
    body->SetConstraints(Cobblecart::BasePart::kConstraints);
    content.objects.push_back(body);
    AttachContentPicture(bomb, L::kBombPrefab, LevelArt::BombPicture(), float(LevelArt::kPartPixels), spriteLook, content);
    auto& projectile = AttachContentScript<Cobblecart::BombProjectile>(bomb, MakeContentScript(*Cobblecart::BombProjectile::StaticClass(), content), content);
    projectile.explosionForce = L::kBombForce;
    projectile.explosionRadius = L::kBombRadius;
    projectile.launchImpulse = L::kBombImpulse;
    projectile.fuseTime = L::kBombFuse;
    projectile.explosionEffect = explosionEffect;
    bomb.SetActive(false);
    return bomb;
}
}
