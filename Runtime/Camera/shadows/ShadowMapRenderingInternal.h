#pragma once

// What the shadow-map sources of this folder share among themselves: the state of the current
// render's maps and bindings, the frame's statistics, and the helpers more than one of them calls.

#include "Runtime/Camera/shadows/ShadowCulling.h"
#include "Runtime/Camera/shadows/ShadowMapJob.h"
#include "Runtime/Camera/shadows/ShadowMapRendering.h"
#include "Runtime/Camera/shadows/ShadowMapSetup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"

#include <cstdint>

class Camera;
class RenderTexture;
class ShadowCache;
struct ActiveLightRecord;
struct BuiltinShaderParamValues;
struct CullingResults;
struct QualitySetting;
struct SharedLightData;
struct TierGraphicsSettings;

namespace shadow_rendering
{
// The render's maps as its lights' passes bind them (null outside a render that drew any).
extern const ForwardShadowMap* s_CurrentShadowMap;
// The map whose binding the shaders hold; the passes of one light in a row bind it once.
extern const RenderTexture* s_BoundShadowTexture;
extern ForwardShadowStats s_LastStats;
// How often a map or a screen-space mask took the render target.
extern int s_ShadowTargetsTaken;
// The cache of the render whose maps a ForwardShadowScope drew, for the lights drawn after them.
extern ShadowCache* s_ScopeCache;

// The device's single-pass stereo mode and its keyword off for the scope, then back.
class MonoShadowPassScope
{
public:
    explicit MonoShadowPassScope(GfxDevice& device)
        : m_Device(device), m_Mode(device.GetSinglePassStereo())
    {
        if (m_Mode == 0)
            return;
        m_Device.SetSinglePassStereo(0);
        ShaderLab::GetGlobalShaderKeywords().Disable(Keyword(m_Mode));
    }
    ~MonoShadowPassScope()
    {
        if (m_Mode == 0)
            return;
        m_Device.SetSinglePassStereo(m_Mode);
        ShaderLab::GetGlobalShaderKeywords().Enable(Keyword(m_Mode));
    }
    MonoShadowPassScope(const MonoShadowPassScope&) = delete;
    MonoShadowPassScope& operator=(const MonoShadowPassScope&) = delete;

private:
    static int Keyword(int mode)
    {
        return mode == 2 ? kKeywordStereoInstancingOn : mode == 3 ? kKeywordStereoMultiviewOn
                                                                  : kKeywordSinglePassStereo;
    }

    GfxDevice& m_Device;
    const int m_Mode;
};

// What the local lights' maps of a render read: the quality level, the camera's shadow cull data
// and the device's limits; false when no local light casts (or shadows are off).
struct LocalShadowInput
{
    const QualitySetting* quality = nullptr;
    ShadowCullData data;
    uint32_t cullingMask = 0;
    ShadowMapDeviceLimits limits;
    bool reversed = false;
};

// The frame's statistics of the map (or mask) the render's main shadow light drew.
void RecordStats(const ForwardShadowMap& map);
void PutVector(BuiltinShaderParamValues& values, const char* name, const Vector4f& v);
// The camera's fade centre and type for the receivers' shaders, and the fade its lights' shadow
// data take.
ShadowFade PublishShadowFade(GfxDevice& device, const ShadowCullData& data, float farClip);
void PutSoftShadowOffsets(BuiltinShaderParamValues& values, int width, int height);
// The graphics settings' tier for the active graphics tier, null without graphics settings.
const TierGraphicsSettings* CurrentTier();
// The map's cascade values for its receivers; matrix 0 is the render loop's to publish.
void SetCascadeParameters(GfxDevice& device, const ForwardShadowMap& map);
bool SoftShadowsAllowed();
// What every map's preparation reads of the camera, the quality level and the device.
ShadowMapPrepareInput MakePrepareInput(const Camera& camera, const CullingResults& visible, const QualitySetting& quality, const ShadowCullData& data,
    const ShadowMapDeviceLimits& limits);
// The camera's shadow range and fade (the quality level's projection decides the fade sphere);
// false when the camera has no culling parameters.
bool CameraShadowCullData(const Camera& camera, const QualitySetting* quality, ShadowCullData& data, uint32_t* cullingMask = nullptr);

// The casters whose shadows can reach the camera's shadow range from a light of that kind at
// that position (a direction for the directional light), within the light's and data's masks.
void CullLightCasters(const Camera& camera, const CullingResults& visible, const ShadowCullData& data, const SharedLightData& light, int lightType,
    const Vector3f& where, uint32_t cullingMask, ShadowCasterLists& casters);

// The forward loop collects a directional light's shadow over the screen on a tier with cascaded maps.
bool CollectsScreenSpaceShadows(const Camera& camera, const CullingResults& visible);
// The collection itself, over whatever "_CameraDepthTexture" holds.
RenderTexture* CollectShadowMask(GfxDevice& device, Camera& camera, const ForwardShadowMap& map, int lightShadowType, int shadowProjection);

// The main light's casters culled and its map job started; null when it gets no map.
ShadowMapJobHeader* PrepareMainLightJob(const Camera& camera, const CullingResults& visible, const QualitySetting& quality, const ShadowCullData& data,
    const ActiveLightRecord& record, int& casterCount);
// A visible directional light's shadow-casting state for the camera: its shared data and the
// quality level, null when it draws no shadow map.
SharedLightData* ShadowedDirectionalLight(const Camera& camera, const CullingResults& visible, int index, const QualitySetting*& quality, ShadowCullData& data);
// The camera's main light (the first visible light) when it draws a shadow map.
SharedLightData* MainShadowLight(const Camera& camera, const CullingResults& visible, const QualitySetting*& quality, ShadowCullData& data);
// The main light's map for the render from its entry's prepared job (taken over), or prepared
// here when the entry has none; see RenderMainLightShadowMap.
bool RenderMainLightShadowMapFrom(GfxDevice& device, Camera& camera, const CullingResults& visible, ForwardShadowMap& out, const ForwardShadowMap* cached,
    bool keepMap, ForwardShadowLight* entry);

// What every shadowed light's preparation reads; false when shadows are off for the camera.
bool MakeShadowEntryInput(const Camera& camera, LocalShadowInput& input);
// A spot or point light's map job, its casters culled first: a point light's within its range
// (each face later draws those inside its four side planes), a spot light's within the camera's
// shadow range and then in its cone. Null when it gets no map (a point light on a device without
// cube shadows, no caster).
ShadowMapJobHeader* PrepareLocalShadowJob(const Camera& camera, const CullingResults& visible, const ActiveLightRecord& record, const LocalShadowInput& input,
    int& casterCount);
// A local light's map into out's next local map: the cache's (the job, when one was started, is
// given back), else drawn from its job (taken over) and stored in the cache.
void TakeOrDrawLocalShadowMap(GfxDevice& device, const ActiveLightRecord& record, ShadowCache* cache, ShadowMapJobHeader* job, int casterCount,
    ForwardShadowMap& out);
void ResetLocalShadowStats();
// The frame's statistics of the render's local maps: how many, and the first one's of each kind.
void RecordLocalShadowStats(const ForwardShadowMap& out);

// A main light's map drawn in this render goes into the cache: in stereo the map itself is kept,
// and each eye collects its own mask from it; outside stereo the mask stands for the map.
void StoreMainShadowMap(ShadowCache& cache, ForwardShadowMap& map);
}
