#pragma once

#include "Content/Manifest/levels/Level.h"

namespace Manifest
{
// The camera a drag lever maps touches through, found by its object's name.
namespace DragLever
{
inline constexpr const char* CameraLookupName = Level::kCamera;
}
} // namespace Manifest
