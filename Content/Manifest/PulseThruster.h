/*
 * Keeps the pulse thruster's visual name as one compile-time text constant.
 */
#pragma once

namespace Manifest
{
namespace PulseThruster
{
inline constexpr const char* kVisualName = "Bellows";
}
} // namespace Manifest
