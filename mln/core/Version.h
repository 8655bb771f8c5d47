#pragma once

#include <string>

namespace mln
{

struct Version
{
    Version(int major, int minor, int revision, int hotfix);
    int Major;
    int Minor;
    int Revision;
    int Hotfix;
    // The four numbers joined by ".".
    std::string String;
};

extern const Version sdkVersion;
extern const Version engineVersion;

} // namespace mln
