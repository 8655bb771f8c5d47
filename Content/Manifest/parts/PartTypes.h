#pragma once

namespace Manifest
{
// The game's part types: the numbers saved in a machine's layout and carried by the part prefabs.
// The balloon's 1, the core part's 10 and the spring link's 28 are the game's own fixed numbers.
namespace PartTypes
{
inline constexpr int kConnector = 5;
inline constexpr int kFrameBox = 7;
// The plain wheel's 38 is the rolling sound's own number.
inline constexpr int kWheel = 38;
inline constexpr int kCore = 10;
inline constexpr int kMotorWheel = 13;
inline constexpr int kBalloon = 1;
inline constexpr int kSwitch = 16;
inline constexpr int kWing = 17;
inline constexpr int kExplosive = 19;
inline constexpr int kPusher = 21;
inline constexpr int kForcePulse = 22;
inline constexpr int kSpringLink = 28;
// The gearbox's 30 is the game's own fixed number too.
inline constexpr int kGearbox = 30;
inline constexpr int kImpactExplosive = 27;
// The rocket, the rope (the gearbox holds the rope's old number) and the hanging weight.
inline constexpr int kRocket = 26;
inline constexpr int kRope = 31;
inline constexpr int kHangingWeight = 33;
// The propeller pushes toward its side; the rotor lifts and brakes the machine above its speed
// limit (the force pulse already holds 22, the rotor's number elsewhere).
inline constexpr int kPropeller = 4;
inline constexpr int kRotor = 24;
// The launcher fires bombs; the detacher cuts its joints when tapped.
inline constexpr int kLauncher = 40;
inline constexpr int kDetacher = 41;
// The powered drive wheel, the effect toggle and the pulse thruster.
inline constexpr int kDriveWheel = 44;
inline constexpr int kEffectToggle = 45;
inline constexpr int kPulseThruster = 46;
// The pulsing sphere: a toggle whose area breathes while it is on.
inline constexpr int kPulsingSphere = 47;
// The canopy opens and closes on a tap and drags through the air while open.
inline constexpr int kCanopy = 55;
// The sparkler: switched on and off in the run, it sparkles, smokes, hums and shakes.
inline constexpr int kSparkler = 25;
// The passenger: a character riding in the machine, whose face shows how the ride goes.
inline constexpr int kPassenger = 56;
// The sticky launcher: tapped in the run, it fires a shot on an elastic line that sticks where
// it hits and reels the machine toward it.
inline constexpr int kStickyLauncher = 51;
// The rolling part: a loose drum that rolls along with the machine and rumbles as it goes.
inline constexpr int kRolling = 34;
// The race flag: the part a race's machine must carry; the race's direction marker points to the
// side it went.
inline constexpr int kRaceFlag = 48;
// Every type a saved layout may name.
inline constexpr int kKnown[] = {kConnector, kFrameBox, kWheel, kCore, kMotorWheel, kBalloon, kSwitch, kWing, kExplosive, kPusher, kForcePulse, kSpringLink, kGearbox, kImpactExplosive, kRocket, kRope,
    kHangingWeight,
    kPropeller, kRotor, kLauncher, kDetacher,
    kDriveWheel, kEffectToggle, kPulseThruster, kPulsingSphere,
    kCanopy, kSparkler, kPassenger, kStickyLauncher, kRolling, kRaceFlag};
}
} // namespace Manifest
