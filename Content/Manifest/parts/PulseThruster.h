/*
 * Names the pulse thruster's visual in one compile-time text.
 */
#pragma once

namespace Manifest
{
namespace PulseThruster
{
inline constexpr const char* ThrusterVisualName = "Bellows";
}
} // namespace Manifest
