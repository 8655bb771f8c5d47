#pragma once

#include <string>
#include <vector>

// The keyword of the instanced single-pass stereo programs.
inline constexpr const char* kStereoInstancingKeyword = "STEREO_INSTANCING_ON";

// Every variant again with the instanced stereo keyword, after the originals.
std::vector<std::vector<const char*>> WithStereoInstancingVariants(const std::vector<std::vector<const char*>>& variants);

// Whether the variant's programs are the instanced stereo ones.
bool IsStereoInstancingVariant(const std::vector<const char*>& keywords);

// The OpenGL ES 3 text of a program drawn once for both eyes: each instance is drawn twice,
// the even copy for the left eye and the odd one for the right; the vertex stage takes the
// eye's view-projection (and view) from the "ZizavStereoGlobals" block, places the eye in its
// half of the viewport by the block's scale-offset, and the fragment stage drops what lies
// outside the eye's half, as the eye's own viewport would. Throws std::runtime_error when the
// text has no vertex or fragment block or no vertex entry point.
std::string StereoInstancingProgramText(const std::string& es3);
