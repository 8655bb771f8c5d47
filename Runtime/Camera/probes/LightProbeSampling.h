#pragma once

#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>

class GameObject;
class LightProbes;
class Object;
class Renderer;
struct ProbeOcclusionState;
struct SHState;

// Probe modes: bit 2 takes the baked coefficients, bit 4 the realtime GI's (when attached).
enum ProbeMode : int
{
    kProbeModeAmbient = 0,
    kProbeModeCustomSH = 1,
    kProbeModeBaked = 2,
    kProbeModeRealtime = 4,
};
// The mode objects sample the scene's probes in: baked, plus realtime while realtime GI feeds them.
int SceneProbeMode(const LightProbes& probes);

// The cell an object was last found in and its weights; index -1 when none.
struct ProbeTetrahedronCache
{
    float weights[4] = {0, 0, 0, 0};
    int32_t index = -1;
};

// Searches the cell holding the position from the hint; false (index -1) without cells.
bool FindProbeTetrahedron(const LightProbes& probes, const Vector3f& position, int hint, ProbeTetrahedronCache& cache);
void ResetProbeTetrahedron(int index, ProbeTetrahedronCache& cache);
// One probe's coefficients for the mode (zero when the mode or the probe has none).
void SampleProbeSH(const LightProbes& probes, int probe, int mode, SphericalHarmonicsL2& out);
// The cell's probes (three for an outer cell) weighted; zero for an invalid cell.
void InterpolateProbeSH(const LightProbes& probes, const ProbeTetrahedronCache& cache, int mode, SphericalHarmonicsL2& out);

// The four shadow-mask channels' occlusion at a probe, or interpolated over a cell; (1, 1, 1, 1)
// without occlusion data (and, for a cell, in channels no slot names).
Vector4f ProbeOcclusionAtProbe(const LightProbes& probes, int probe);
Vector4f InterpolateProbeOcclusion(const LightProbes& probes, const ProbeTetrahedronCache& cache);
// How much of light `light` reaches the cell or the probe: 1 for a light not among the slots.
float LightOcclusionAtTetrahedron(const LightProbes& probes, const ProbeTetrahedronCache& cache, int light);
float LightOcclusionAtProbe(const LightProbes& probes, int probe, int light);

// What the scene's probes give an object at the position: its coefficients and occlusion. The
// hint is the cell the object was last found in, updated. False when the scene has no probes.
bool SampleLightProbesAt(const Vector3f& position, int32_t& hint, SphericalHarmonicsL2& sh, Vector4f& occlusion);

// Where an object's probe lighting comes from: one fixed probe, or the cell it was found in.
struct ObjectProbeSource
{
    bool fixedProbe = false;
    int probe = -1;
    ProbeTetrahedronCache tetrahedron;
};

// Uploads the object's coefficients for the mode through the cache: mode 1 the given ones, 2, 4
// and 6 the probes', any other the ambient ones; the same values in the same mode again send
// nothing. The probe keyword is on for every mode but 0.
void SetObjectSH(SHState& state, const SphericalHarmonicsL2* coefficients, const LightProbes* probes, const ObjectProbeSource& source, int mode);
// The object's probe occlusion ((1, 1, 1, 1) unless the flag is 1) handed to the state.
void GetProbeOcclusion(ProbeOcclusionState& state, const LightProbes* probes, const ObjectProbeSource& source, int perObject);

// Whether the scene's objects may be lit through light-probe proxy volumes.
struct ProxyVolumeUsage
{
    uint8_t usable = 0;
    int32_t reserved = 0;
};
// Which renderers and devices the volumes run on, and whether they take 3D textures.
bool IsLightProbeProxyVolumeSupported(int renderer, bool has3DTextures);
// Probes in the scene, a device that takes volumes and the current tier's "enableLPPV".
void IsProxyVolumeUsable(ProxyVolumeUsage& out);

// The proxy volumes' registry: the volume index of a game object's volume component.
class ProxyVolumeRegistry
{
public:
    // -1 when the game object has no volume component.
    virtual int FindVolumeIndex(const GameObject& gameObject) const = 0;

protected:
    ~ProxyVolumeRegistry() = default;
};
// The volume of a renderer that asks for one (probe usage 2): on its own game object (renderer
// types up to 10 have one), else on its override game object; -1 without a registry or volume.
int GetProxyVolumeIndex(const ProxyVolumeRegistry* registry, const Renderer& renderer);
// The object of an instance ID; null for 0 or an unknown ID.
Object* FindObjectByInstanceID(int32_t instanceID);
