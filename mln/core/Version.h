#pragma once

#include <string>

namespace mln
{

struct Version
{
    // All numbers 0 and an empty text.
    Version() = default;
    Version(int major, int minor, int revision, int hotfix);
    int Major = 0;
    int Minor = 0;
    int Revision = 0;
    int Hotfix = 0;
    // The four numbers joined by ".".
    std::string String;
};

// Not const: scripts hold their addresses and may write the fields.
extern Version sdkVersion;
extern Version engineVersion;

} // namespace mln
