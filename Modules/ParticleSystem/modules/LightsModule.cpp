/*
 * Puts copies of a template light on chosen particles and hands the visible ones to a camera.
 * SelectParticles flags particles, UpdateTemplate takes hold of the template's data, Update then
 * places one instance per flagged particle, and AddLights culls and records them. Instances move
 * between an active and a free list, and their reference counts decide when one may be reused. The
 * binding functions at the end reach ten values by index.
 */
#include "Modules/ParticleSystem/modules/LightsModule.h"
#include "Runtime/Camera/lights/LightColorBindings.h"

#include "Modules/ParticleSystem/modules/ColorModules.h"
#include "Modules/ParticleSystem/modules/ModuleCurveForms.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBindings.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/lights/LightManager.h"

#include <cmath>

LightsModule::LightsModule(MemLabelId label)
    : rangeCurve(label)
    , intensityCurve(label)
    , m_TemplateData(nullptr)
    , m_TemplateLight(nullptr)
    , m_TemplateFor(nullptr)
{
    random.Seed(0);
    // Reset ends in ReleaseLights, which releases a template pointer that isn't null, so the
    // pointers have to be set before this call.
    Reset();
}

LightsModule::~LightsModule()
{
    ReleaseLights();
}

void LightsModule::Reset()
{
    enabled = false;
    ratio = 0.0f;
    randomDistribution = color = range = intensity = true;
    rangeCurve.ResetToMode(kMMCScalar, 1.0f);
    intensityCurve.ResetToMode(kMMCScalar, 1.0f);
    maxLights = 20;
    accumulator = 0.0f;
    ReleaseLights();
}

void LightsModule::Clamp()
{
    ratio = std::clamp(ratio, 0.0f, 1.0f);
    rangeCurve.ClampScalars(0.0f, INFINITY);
    intensityCurve.ClampScalars(0.0f, INFINITY);
    maxLights = std::max(maxLights, 0);
}

void LightsModule::ClearLists()
{
    for (std::vector<SharedLightData*>* list : {&m_Active, &m_Free})
    {
        for (SharedLightData* instance : *list)
            instance->Release();
        list->clear();
    }
}

void LightsModule::ReleaseLights()
{
    if (m_TemplateData != nullptr)
        m_TemplateData->Release();
    m_TemplateData = nullptr;
    m_TemplateFor = nullptr;
    ClearLists();
}

void LightsModule::UpdateTemplate()
{
    if (m_TemplateData != nullptr)
        m_TemplateData->Release();
    m_TemplateData = nullptr;
    if (m_TemplateLight == nullptr)
        return;
    m_TemplateData = m_TemplateLight->GetSharedState();
    m_TemplateData->AddRef();
    if (m_TemplateLight != m_TemplateFor)
    {
        // Instances keep the fields Update doesn't rewrite from the light they were copied from,
        // so they can't serve another one.
        ClearLists();
        m_TemplateFor = m_TemplateLight;
    }
}

void LightsModule::SelectParticles(ParticleBuffer& p, size_t first, size_t newCount)
{
    if (!p.UsesLightFlags())
        return;
    for (size_t i = first; i < p.Count(); ++i)
    {
        bool chosen = false;
        // A ratio of 0 is tested first because a draw of 0 would pass the comparison; it also uses
        // up no random number.
        if (randomDistribution)
            chosen = ratio != 0.0f && random.NextFloat() <= ratio;
        else if (newCount > 0)
        {
            // Spreads lights evenly: with a ratio of 0.75 the accumulator runs 0.75, 1.5, 1.25,
            // 1.0 from 0, so the first particle gets none and the next three do. The remainder
            // carries over to the next call.
            --newCount;
            accumulator += ratio;
            if (accumulator >= 1.0f)
            {
                chosen = true;
                accumulator -= 1.0f;
            }
        }
        p.lightFlags[i] = chosen ? 1u : 0u;
    }
}

void LightsModule::Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& playback, const ParticleSystemModuleBlock& modules,
    bool meshParticles, const ParticleBuffer& p)
{
    // Instances only this module holds go back to the pool, most recent first.
    for (size_t i = m_Active.size(); i-- > 0;)
        if (m_Active[i]->refCount.load() == 1)
        {
            // Going backwards, the erase doesn't shift entries still to be visited, and A, B, C
            // arrive in the pool in that order. An instance referenced elsewhere stays active and
            // isn't overwritten below.
            m_Free.insert(m_Free.begin(), m_Active[i]);
            m_Active.erase(m_Active.begin() + static_cast<std::ptrdiff_t>(i));
        }
    // Comes after the recycling, so instances return to the pool even without a template.
    if (m_TemplateData == nullptr || !p.UsesLightFlags())
        return;
    const SharedLightData& from = *m_TemplateData;
    const Matrix4x4f& toWorld = settings.moveWithTransform == kSimulationSpaceWorld ? Matrix4x4f::identity : playback.simulationMatrix;
    const Vector3f& s = playback.simulationScale;
    // One factor for an uneven scale, the cube root of its volume: (1, 1, 8) gives 2. The absolute
    // value covers mirrored axes, and the floor keeps it above 0.
    const float k = std::max(0.00001f, std::cbrt(std::fabs(s.x * s.y * s.z)));
    const ParticleBuffer::FloatArray* sizes = p.usesCurrentSize ? p.currentSize : p.startSize;
    std::vector<uint32_t> colors;
    if (color || intensity)
    {
        colors.resize(RoundUp4(p.Count()));
        ComputeParticleColors(modules, p, colors.data());
    }
    for (size_t i = 0; i < p.Count(); ++i)
    {
        if (p.lightFlags[i] == 0)
            continue;
        SharedLightData* instance;
        if (!m_Free.empty())
        {
            instance = m_Free.front();
            m_Free.erase(m_Free.begin());
        }
        else
        {
            instance = new SharedLightData(from);
            instance->instanceID = TakeNextInstanceID();
        }
        m_Active.insert(m_Active.begin(), instance);
        const Vector3f position = toWorld.MultiplyPoint3(Vector3f(p.position[0][i], p.position[1][i], p.position[2][i]));
        Vector3f forward(1, 0, 0);
        if (from.type != kLightPoint)
        {
            const Vector3f v(p.velocity[0][i] + p.animatedVelocity[0][i], p.velocity[1][i] + p.animatedVelocity[1][i],
                p.velocity[2][i] + p.animatedVelocity[2][i]);
            const float length = std::sqrt(Dot(v, v));
            // A particle at rest keeps +x, which is still turned by the simulation matrix below;
            // in a world simulation it stays +x.
            if (length > 0.00001f)
                forward = v / length;
            forward = NormalizeSafe(toWorld.MultiplyVector3(forward), Vector3f(1, 0, 0));
        }
        // A basis looking along the direction, up (0, 1, 0) or, when that is degenerate, (1, 0, 0).
        Vector3f right = Cross(Vector3f(0, 1, 0), forward);
        // The squared sine of the angle between forward and the vertical. For forward (0, 1, 0)
        // the fallback gives right (0, 0, 1) and up (1, 0, 0).
        if (Dot(right, right) < 1e-10f)
            right = Cross(Vector3f(1, 0, 0), forward);
        right = NormalizeSafe(right, Vector3f(1, 0, 0));
        const Vector3f up = Cross(forward, right);
        if (from.type == kLightPoint)
            instance->lightToWorld.SetTranslate(position);
        else
            instance->lightToWorld.SetPositionAndOrthoNormalBasis(position, right, up, forward);
        Matrix4x4f::InvertAffine(instance->lightToWorld, instance->worldToLight);
        instance->position = position;
        instance->forward = forward;
        const float start = p.StartLifetime(i);
        const float t = start != 0.0f ? (start - p.RemainingLifetime(i)) / start : 0.0f;
        // Drawn from the particle's own seed, so it stays the same between updates whichever
        // instance the particle gets. Separate salts give range and intensity their own draws.
        const float rangeScale = rangeCurve.Evaluate(t, ParticleRandom01(p.randomSeed[i], kSaltLightRange)) * k;
        const float intensityScale = intensityCurve.Evaluate(t, ParticleRandom01(p.randomSeed[i], kSaltLightIntensity));
        const uint32_t c = colors.empty() ? 0xFFFFFFFFu : colors[i];
        // Red is in the lowest byte and alpha in the highest: 0x80FF0000 is pure blue with an
        // alpha of 128/255.
        instance->color = color ? ColorRGBAf(float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float((c >> 16) & 0xFF) / 255.0f,
                                      float(c >> 24) / 255.0f)
                                : from.color;
        instance->intensity = from.intensity * intensityScale * (intensity ? float(c >> 24) / 255.0f : 1.0f);
        float size = sizes[0][i];
        // A geometric mean: sizes (1, 2, 4) give 2 for a mesh, while otherwise only the first two
        // axes count, so (1, 4) gives 2.
        if (p.uses3DSize)
            size = meshParticles ? std::cbrt(sizes[0][i] * sizes[1][i] * sizes[2][i]) : std::sqrt(sizes[0][i] * sizes[1][i]);
        const float lightRange = from.GetRange() * rangeScale * (range ? size : 1.0f);
        instance->range = lightRange;
        instance->areaRange = from.type == kLightArea ? lightRange : from.areaRange;
        // Copied on each update because a pooled instance may still hold older settings of the
        // template.
        instance->type = from.type;
        instance->cullingMask = from.cullingMask;
        instance->spotAngle = from.spotAngle;
        instance->shadowType = from.shadowType;
        instance->shadowStrength = from.shadowStrength;
        instance->renderMode = from.renderMode;
    }
}

void LightsModule::AddLights(const LightCullingContext& context, int kind, ActiveLightList& out, int& count) const
{
    if (m_TemplateData == nullptr || m_TemplateData->type != kind || !IsLightRenderable(*m_TemplateData, context.cullingMask))
        return;
    // Limits how many are examined, not how many are added: of 30 instances with a limit of 20,
    // five culled ones leave 15. Update inserts at the front, so the buffer's last particles come
    // first.
    const size_t examined = std::min(m_Active.size(), static_cast<size_t>(maxLights));
    for (size_t i = 0; i < examined; ++i)
    {
        SharedLightData& instance = *m_Active[i];
        if (instance.GetRange() < 0.000001f || instance.intensity < 0.000001f)
            continue;
        PrecalculateLight(instance);
        const Vector4f sphere(instance.position.x, instance.position.y, instance.position.z, instance.range);
        if (GetDistanceOutsidePlanes(context.planes, context.planeCount, instance.position) >= sphere.w)
            continue;
        Rectf rects[2];
        ComputeLightScreenRects(&context.worldToClip, 1, instance, rects);
        // The record holds a reference until the camera's list is cleared, which keeps Update from
        // recycling the instance before then.
        FillLocalActiveLightRecord(context.camera, instance, sphere, rects, false, true, 1.0f, out.AppendActiveLightRecord());
        ++count;
    }
}

void LightsModulePropertyBindings::RegisterPaths(PropertyBindingTable& table) const
{
    // A path's position is the index that the read and write functions switch on, so both have to
    // follow a change of order here.
    const char* const paths[10] = {"LightsModule.enabled", "LightsModule.ratio", "LightsModule.randomDistribution", "LightsModule.useParticleColor",
        "LightsModule.sizeAffectsRange", "LightsModule.alphaAffectsIntensity", "LightsModule.rangeCurve.scalar", "LightsModule.rangeCurve.minScalar",
        "LightsModule.intensityCurve.scalar", "LightsModule.intensityCurve.minScalar"};
    for (int i = 0; i < 10; ++i)
        AddPropertyBinding(table, paths[i], i == 0 || (i >= 2 && i <= 5), i);
}

namespace
{
bool* LightsFlagOf(LightsModule& m, int index)
{
    switch (index)
    {
    case 0:
        return &m.enabled;
    case 2:
        return &m.randomDistribution;
    case 3:
        return &m.color;
    case 4:
        return &m.range;
    case 5:
        return &m.intensity;
    default:
        return nullptr;
    }
}
}

float LightsModulePropertyBindings::ReadModuleValue(LightsModule& m, int index) const
{
    if (bool* flag = LightsFlagOf(m, index))
        return *flag ? 1.0f : 0.0f;
    switch (index)
    {
    case 1:
        return m.ratio;
    case 6:
        return m.rangeCurve.scalar;
    case 7:
        return m.rangeCurve.minScalar;
    case 8:
        return m.intensityCurve.scalar;
    case 9:
        return m.intensityCurve.minScalar;
    default:
        return 0.0f;
    }
}

void LightsModulePropertyBindings::WriteModuleValue(LightsModule& m, int index, float value) const
{
    if (bool* flag = LightsFlagOf(m, index))
    {
        *flag = BoundBool(value);
        return;
    }
    if (index == 1)
    {
        m.ratio = std::clamp(value, 0.0f, 1.0f);
        return;
    }
    if (index < 6 || index > 9)
        return;
    // 6 and 7 are the range curve, 8 and 9 the intensity curve; the even index is the scalar, so 9
    // sets intensityCurve.minScalar.
    MinMaxCurve& curve = index <= 7 ? m.rangeCurve : m.intensityCurve;
    (index % 2 == 0 ? curve.scalar : curve.minScalar) = value;
    // Keeps a written value within the limits that loading applies, so -2 ends up as 0.
    curve.ClampScalars(0.0f, INFINITY);
}
