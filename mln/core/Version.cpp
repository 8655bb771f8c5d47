#include "mln/core/Version.h"

namespace mln
{

Version::Version(int major, int minor, int revision, int hotfix)
    : Major(major)
    , Minor(minor)
    , Revision(revision)
    , Hotfix(hotfix)
    , String(std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision) + "." +
             std::to_string(hotfix))
{
}

Version sdkVersion(5, 1, 1, 0);
Version engineVersion(1, 6, 33, 0);

} // namespace mln
