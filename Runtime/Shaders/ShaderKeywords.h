#pragma once

#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Utilities/EngineString.h"

#include <vector>

// Built-in keywords, registered first in this order so their indices are constants.
enum BuiltinShaderKeyword
{
    kKeywordSpot = 0,
    kKeywordDirectional = 1,
    kKeywordShadowsDepth = 5,
    kKeywordShadowsScreen = 6,
    kKeywordShadowsCube = 7,
    kKeywordShadowsSoft = 8,
    kKeywordShadowsSplitSpheres = 9,
    kKeywordShadowsSingleCascade = 10,
    kKeywordLightmapOn = 11,
    kKeywordDirLightmapCombined = 12,
    kKeywordDynamicLightmapOn = 13,
    kKeywordFogLinear = 17,
    kKeywordFogExp = 18,
    kKeywordFogExp2 = 19,
    kKeywordSoftParticlesOn = 22,
    kKeywordHDROn = 23,
    kKeywordInstancingOn = 26,
    kKeywordProceduralInstancingOn = 27,
    kKeywordSinglePassStereo = 28,
    kKeywordStereoInstancingOn = 30,
    kKeywordStereoMultiviewOn = 31,
    kKeywordEditorVisualization = 32,
    kBuiltinKeywordCount = 33,
};

// The process-wide keyword table: names to dense indices 0 to 255, never renumbered. Any thread.
// Names past the limit give 255 and log (once per distinct text) the limit message.
int GetShaderKeywordIndex(const char* name);
// The table's own name of an index; "" for an index no entry has.
const char* GetShaderKeywordName(int index);
int GetShaderKeywordCount();

// Creates the table with the built-in keywords; Cleanup forgets everything added since.
void InitShaderKeywords();
void CleanupShaderKeywords();

// Space-separated names into a set (cleared first); only 0x20 separates names.
void ParseShaderKeywords(const EngineString& text, ShaderKeywordSet& set);
// The names of a set, sorted by byte order.
void ShaderKeywordSetToNames(const ShaderKeywordSet& set, std::vector<EngineString>& names);
// The sorted names joined by single spaces.
void ShaderKeywordSetToString(const ShaderKeywordSet& set, EngineString& text);
