#pragma once

#include "Content/Manifest/TextureSets.h"

namespace Manifest
{
// The flash copies' tint and the shader value a flash drives.
namespace Flash
{
inline constexpr const char* kColorProperty = TextureSets::kColorProperty;
inline constexpr const char* kValueProperty = "_FlashAmount";
}
} // namespace Manifest
