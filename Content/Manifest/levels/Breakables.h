#pragma once

namespace Manifest
{
// The level's breakable props and tethered floaters.
namespace Breakables
{
// The crate's splinters, played as it breaks, and the gate's glints, shown until it is passed.
inline constexpr const char* kSplinters = "CrateSplinters";
inline constexpr const char* kGateGlints = "GateGlints";
// Layers of kLayers: a prop hanging on its break joint moves to the first; proxy colliders live
// on the second; colliders on the last two get no proxy.
inline constexpr const char* kJointModeLayer = "Cart";
inline constexpr const char* kProxyLayer = "Ground";
inline constexpr const char* kNoProxyLayers[2] = {"NoTap", "Overlay"};
inline constexpr const char* kProxyPrefix = "ColliderProxy";
inline constexpr const char* kProxyMaterial = "Physics/ProxyMaterial";
inline constexpr const char* kPrefab = "BreakableCrate";
inline constexpr float kThreshold = 1.5f;
inline constexpr float kMass = 0.4f;
inline constexpr const char* kFloaterPrefab = "TetheredFloater";
inline constexpr const char* kFloaterPost = "FloaterPost";
inline constexpr float kFloaterLift = 6.0f;
inline constexpr float kFloaterPopSpeed = 1.0f;
inline constexpr float kFloaterMass = 0.3f;
inline constexpr float kFloaterRadius = 0.45f;
// The woodpile's gate: a goal that counts only for a machine that drives on motor wheels; a
// goal of the first tag ignores colliders of the second.
inline constexpr const char* kGatePrefab = "PartGate";
inline constexpr float kGateSize[3] = {0.6f, 3.0f, 4.0f};
inline constexpr float kGateX = 20.0f;
// The colour property an object without a key turns black.
inline constexpr const char* kEmptyKeyColour = "_Color";
}
} // namespace Manifest
