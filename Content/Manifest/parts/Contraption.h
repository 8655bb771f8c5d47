#pragma once

namespace Manifest
{
// The machine's own fixed texts.
namespace Contraption
{
// Between the numbers of a part in the text whose digest fingerprints a layout.
inline constexpr const char* kLayoutHashSeparator = "|";
}
} // namespace Manifest
