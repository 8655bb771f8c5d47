#pragma once

namespace Manifest
{
// The particle burst at a delivered purchase: its sound among the level's sounds.
namespace ItemBurst
{
inline constexpr const char* kBurstSound = "ItemBurstSound";
}
} // namespace Manifest
