/*
 * Compile-time values that the fill, edge and collider builders read straight from here, so a
 * change holds for every terrain and needs a rebuild of the program. Some are tied to code
 * elsewhere: the child names are lookup keys and the style count must fit a texel's channels.
 */
#pragma once

#include <cstdint>

// The shared fixed settings of the levels' run-time geometry: terrain children, fill texture
// coordinates, collider depth and the generator's defaults. Nothing writes them.
namespace Cobblecart
{
struct GeometryColor
{
    float r, g, b, a;
};

struct GeometryConstants
{
    // While this is false, PathTerrain::Validate skips its crossing test and leaves
    // selfIntersecting as it was.
    static constexpr bool validateSelfIntersection = false;
    static constexpr GeometryColor colorA {1.0f, 1.0f, 1.0f, 0.6f};
    static constexpr GeometryColor colorB {1.0f, 0.2f, 0.2f, 0.9f};
    static constexpr GeometryColor colorC {0.2f, 1.0f, 0.2f, 0.9f};
    static constexpr float tuningA[8] = {0.15f, 0.05f, 1.0f, 1.1f, 2.0f, 2.0f, 5.0f, 10.0f};
    static constexpr float colliderDepth = 10.0f;
    // One style per colour channel of a lookup texel. LookupTexel picks from four channels by
    // remainder, so a value above 4 would index past them. With 4, nine styles take three pages.
    static constexpr std::int32_t stylesPerMaterial = 4;
    // Children are found by these names and created under them when missing, so after a rename a
    // saved terrain gets new children beside its old ones.
    static constexpr const char* fillChildName = "Terrain Fill";
    static constexpr const char* edgeChildName = "Terrain Edge";
    static constexpr const char* colliderChildName = "Terrain Collider";
    // UvAt divides by the scale, so neither part may be zero.
    static constexpr float defaultFillUvScale[2] = {1.0f, 1.0f};
    static constexpr float defaultFillUvOffset[2] = {0.0f, 0.0f};
    static constexpr bool defaultClosed = false;
    static constexpr bool defaultNoCollider = false;
    static constexpr std::int32_t countA = 1;
    static constexpr float tuningB[8] = {20.0f, 20.0f, 0.1f, 10.0f, 0.0f, 5.0f, 50.0f, 78.0f};
    static constexpr GeometryColor colors[6] = {
        {0.8f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.3f, 1.0f, 0.3f}, {0.0f, 0.0f, 1.0f, 0.3f}, {0.0f, 0.5f, 0.5f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.5f}, {1.0f, 0.0f, 0.0f, 0.8f}};
    static constexpr float tuningC[12] = {0.1f, 0.2f, 2.5f, 0.2f, 0.1f, 2.0f, 0.05f, 40.0f, 150.0f, 2.0f, 40.0f, 0.3f};
    static constexpr std::int32_t countsA[6] = {1, 50, 15, 0, 100, 50};
    static constexpr float tuningD[4] = {0.0f, 0.001f, 0.001f, 0.2f};
    static constexpr std::int32_t countsB[2] = {1, 20};
    static constexpr float tuningE[12] = {0.001f, 1.0f, 0.001f, 0.2f, 0.001f, 1.0f, 0.0f, 0.0f, 0.6f, 2.5f, 4.0f, 0.001f};
    static constexpr float tuningF[3] = {0.2f, 0.0f, 1.0f};
    static constexpr float decayExponentLow = -2.0f;
    static constexpr float decayExponentHigh = -0.5f;
    static constexpr float tuningG[3] = {0.001f, 0.5f, 0.0f};
    static constexpr float tuningH = 100.0f;
    static constexpr std::int32_t countB = 0;
    static constexpr float tuningI = 2.0f;
    static constexpr std::int32_t countsC[2] = {1, 100};
    static constexpr bool generatorFlag = true;
    static constexpr float generatorValue = 0.5f;
    static constexpr float generatorSizeA[2] = {50.0f, 50.0f};
    static constexpr float generatorSizeB[2] = {100.0f, 100.0f};
    static constexpr std::int32_t generatorMode = 0;
    static constexpr float tuningJ[8] = {0.0f, 0.5f, 1.0f, 0.7f, 1.0f, 0.0f, 0.0f, 0.9f};
    static constexpr float tuningK[2] = {0.01f, 0.15f};
};
}
