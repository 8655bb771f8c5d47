#pragma once

namespace Manifest
{
// The game objects of the second scene.
namespace Workshop
{
inline constexpr const char* kWorkbench = "Workbench";
inline constexpr const char* kVise = "Vise"; // child of kWorkbench
inline constexpr const char* kLamp = "Lamp";
}
} // namespace Manifest
