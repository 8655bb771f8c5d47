#pragma once

#include <string>
#include <vector>

// The fingerprint of a machine's layout: cell, type and mirror of every part, in list order,
// digested with SHA-1 over the text's UTF-16 units and written in standard Base64.
namespace Cobblecart
{
struct GridPart;

std::string ComputeLayoutHash(const std::vector<GridPart*>& parts);
}
