#pragma once

namespace Manifest
{
// The first level's guided tutorial: its stored stage and introduction flag, the two objects its
// hand points at (the motor wheel's tray slot, the run button), the hand and its tap marker,
// and the introduction card.
// The three markers the level's effect pool shows at a place for a moment (the catalogue's
// marker prefabs, in its field order), and how long one stays.
namespace EffectMarkers
{
inline constexpr const char* kPrefabNames[] = {"ImpactMarker", "RingMarker", "StarMarker"};
inline constexpr float kSize = 0.8f;
inline constexpr float kShowSeconds = 1.5f;
}
} // namespace Manifest
