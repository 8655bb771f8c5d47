#pragma once

namespace Manifest
{
// The protected text files: the default key their writer and reader share (each caller may take
// its own from its setting).
namespace ProtectedFiles
{
inline constexpr const char* kDefaultKeyText = "cobblecart-texts";
}
} // namespace Manifest
