/*
 * Keeps the rope's and hanging weight's object and texture names as shared literals, so code using
 * them agrees on spelling.
 */
#pragma once

namespace Manifest
{
namespace Ropes
{
inline constexpr const char* kNode = "RopeNode";
inline constexpr const char* kSecondLine = "RopeLineB";
inline constexpr const char* kBuildMarker = "RopeCoil";
inline constexpr const char* kLineTexture = "RopeLine";
inline constexpr const char* kWeightBuilderLook = "WeightBuilder";
inline constexpr const char* kWeightRunLook = "WeightHanging";
}
} // namespace Manifest
