#pragma once

namespace Manifest
{
// The detacher's models by rotation and its sound; the wind blower's prefab, blades and sounds.
namespace Detachers
{
inline constexpr const char* kModelNames[4] = {"DetacherRight", "DetacherUp", "DetacherLeft", "DetacherDown"};
inline constexpr const char* kDetachSound = "DetachSound";
}
} // namespace Manifest
