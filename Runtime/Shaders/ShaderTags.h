#pragma once

#include "Runtime/Utilities/EngineString.h"

// Tag IDs of the process-wide, case-insensitive tag-name table. 0 is the empty or invalid tag.
namespace ShaderLab
{
enum BuiltinShaderTag
{
    kTagInvalid = 0,
    kTagLightMode = 1,
    kTagShadowCaster = 2,
    kTagShadowCollector = 3,
    kTagVertex = 4,
    kTagVertexLM = 5,
    kTagVertexLMRGBM = 6,
    kTagTrue = 7,
    kTagQueue = 8,
    kTagRequireOptions = 9,
    kTagForceNoShadowCasting = 10,
    kTagIgnoreProjector = 11,
    kTagShadowSupport = 12,
    kTagPassFlags = 13,
    kTagRenderType = 14,
    kTagDisableBatching = 15,
    kTagLodFading = 16,
    kTagRenderPipeline = 17,
};

// Light-mode kinds: the value of a pass's "LIGHTMODE" tag.
enum LightModeKind
{
    kLightModeAlways = 0,
    kLightModeVertex = 1,
    kLightModeVertexLM = 2,
    kLightModeVertexLMRGBM = 3,
    kLightModeForwardBase = 4,
    kLightModeForwardAdd = 5,
    kLightModePrepassBase = 6,
    kLightModePrepassFinal = 7,
    kLightModeShadowCaster = 8,
    kLightModeShadowCollector = 9,
    kLightModeDeferred = 10,
    kLightModeMeta = 11,
    kLightModeMotionVectors = 12,
    kLightModeNeverExecuted = 13,
    kLightModeSRPDefaultUnlit = 14,
    kLightModeCount = 15,
};

// The tag IDs of the light-mode names, by kind.
extern int LightModeTagIDs[kLightModeCount];

// Adds the name when new; "" gives 0 without touching the table. Any thread.
int GetShaderTagID(const char* name);
int GetShaderTagID(const EngineString& name);
// The name as first registered; "" for 0, "<unknown tag>" for an ID never handed out.
EngineString GetShaderTagName(int id);

void InitShaderTags();
void CleanupShaderTags();
}
