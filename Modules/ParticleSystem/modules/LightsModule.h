#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBase.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class Light;
class ParticleBuffer;
struct ParticleSystemModuleBlock;
struct ParticleSystemRuntimeState;
struct ParticleSystemMainSettings;
struct SharedLightData;
class ActiveLightList;
struct LightCullingContext;

// The serialized reference to the template light. Lights are not serialized objects in this
// engine, so a stored reference is kept as it was read and the template is given by code.
struct ParticleLightReference
{
    static const char* GetTypeString() { return "PPtr<Light>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferPPtr(instanceID, transfer);
    }
    int32_t instanceID = 0;
};

// Gives a share of the particles pooled copies of a template light that follow them.
class LightsModule : public ParticleSystemModule
{
public:
    explicit LightsModule(MemLabelId label);
    ~LightsModule() override;
    LightsModule(const LightsModule&) = delete;
    LightsModule& operator=(const LightsModule&) = delete;
    void Reset();
    void ResetRandom(uint32_t seed)
    {
        random.Seed(seed);
        accumulator = 0.0f;
    }
    static const char* GetTypeString() { return "LightsModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void Clamp();

    // The light the instances copy; null for none.
    void SetTemplateLight(const Light* light) { m_TemplateLight = light; }
    const Light* GetTemplateLight() const { return m_TemplateLight; }
    // Main thread, before an update: holds the template's render data, dropping the
    // instances when the template changed.
    void UpdateTemplate();
    // Which of the particles [first, count) carry a light.
    void SelectParticles(ParticleBuffer& particles, size_t first, size_t newCount);
    // Recycles instances the renderer let go of and moves one onto each chosen particle.
    void Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, const ParticleSystemModuleBlock& modules, bool meshParticles,
        const ParticleBuffer& particles);
    // At most maxLights instances of the gathered type for a camera.
    // Appends the module's visible lights of the kind for one camera, counting them.
    void AddLights(const LightCullingContext& context, int kind, ActiveLightList& out, int& count) const;
    void ReleaseLights();

    size_t ActiveCount() const { return m_Active.size(); }
    size_t FreeCount() const { return m_Free.size(); }
    const std::vector<SharedLightData*>& GetActive() const { return m_Active; }

    float ratio;
    ParticleLightReference light;
    bool randomDistribution;
    bool color;
    bool range;
    bool intensity;
    MinMaxCurve rangeCurve;
    MinMaxCurve intensityCurve;
    int32_t maxLights;
    XorShift128 random;
    float accumulator;

private:
    void ClearLists();

    // Most recently used first.
    std::vector<SharedLightData*> m_Active;
    std::vector<SharedLightData*> m_Free;
    SharedLightData* m_TemplateData;
    const Light* m_TemplateLight;
    const Light* m_TemplateFor;
};

enum : uint32_t
{
    kSaltLightRange = 0xAAA0982Au,
    kSaltLightIntensity = 0x5B5B290Au,
};

template<class TransferFunction>
void LightsModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(ratio, "ratio");
    transfer.Transfer(light, "light");
    transfer.Transfer(randomDistribution, "randomDistribution");
    transfer.Transfer(color, "color");
    transfer.Transfer(range, "range");
    transfer.Transfer(intensity, "intensity");
    transfer.Align();
    transfer.Transfer(rangeCurve, "rangeCurve");
    transfer.Transfer(intensityCurve, "intensityCurve");
    transfer.Transfer(maxLights, "maxLights");
    Clamp();
}
