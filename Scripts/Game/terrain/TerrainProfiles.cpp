/*
 * Fills sample arrays with terrain height profiles by four methods: summed noise octaves, midpoint
 * displacement, a curve through control points, and a walk that bends at intervals. The Fill
 * functions size their features from the quad's width, build and randomize a helper object where
 * they need one, then read it at evenly spaced positions from 0 to 1. Randomness comes in through
 * a callable, so the same sequence of draws gives the same profile. Guides, given relative to the
 * quad's centre, become anchors in 0..1 units through MakeAnchors. Displacement and control curve
 * return false when guides are in use; the other two return true.
 */
#include "Scripts/Game/terrain/TerrainProfiles.h"

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Game/terrain/GeometryConstants.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Mathf;
constexpr float kProfilePi = 3.14159265f;
// The curve's power range (mode 1) and jump factor (mode 2), the slope walk's range factor.
constexpr float kCurvePowerLow = 0.6f;
constexpr float kCurvePowerHigh = 2.5f;
constexpr float kCurveJumpFactor = 4.0f;
constexpr float kSlopeRangeFactor = 2.0f;

// The engine's power-of-two rounding, here so the profiles need no running engine.
std::int32_t NextPowerOfTwoOf(std::int32_t value)
{
    if (value <= 0)
        return 0;
    // Gives 5 -> 8 and 8 -> 8. The cap at 2^30 keeps the shift from overflowing, so larger values
    // also give 2^30.
    std::int32_t power = 1;
    while (power < value && power < (1 << 30))
        power <<= 1;
    return power;
}

std::int32_t ClosestPowerOfTwoOf(std::int32_t value)
{
    const std::int32_t next = NextPowerOfTwoOf(value);
    const std::int32_t previous = next >> 1;
    // A tie goes up: 6 lies 2 from both 4 and 8 and gives 8, while 5 gives 4.
    return value - previous < next - value ? previous : next;
}

float ProfileT(std::size_t i, std::size_t n)
{
    // The last sample lands on exactly 1; a lone sample gets 0 instead of a division by zero.
    return n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
}
}

TerrainRandom EngineTerrainRandom()
{
    return [] { return ZizavEngine::Random::get_value(); };
}

HeightProfile::HeightProfile(std::int32_t count, std::int32_t featureCount, float roughness, std::vector<TerrainPoint> anchors)
    : m_Count(count)
    , m_Roughness(roughness)
    , m_Anchors(std::move(anchors))
{
    // Midpoint displacement needs a power of two plus one heights, so 201 samples get 257 and the
    // surplus goes unread.
    const std::int32_t span = NextPowerOfTwoOf(std::max(count - 1, 0));
    m_Heights.assign(static_cast<std::size_t>(span) + 1, 0.0f);
    // featureCount acts as the distance in samples between coarse points: 10 becomes a step of 8.
    // As a power of two no larger than the span, the step divides it, so coarse points and
    // midpoints together fill every slot.
    m_Step = std::clamp(ClosestPowerOfTwoOf(featureCount), 1, std::max(span, 1));
}

void HeightProfile::Generate(const TerrainRandom& random)
{
    const float factor = std::pow(2.0f, Mathf::Lerp(GeometryConstants::decayExponentLow, GeometryConstants::decayExponentHigh, m_Roughness));
    std::fill(m_Heights.begin(), m_Heights.end(), -1.0f);
    const std::size_t length = m_Heights.size();
    const std::size_t step = static_cast<std::size_t>(m_Step);
    for (std::size_t i = 0; i < length; i += step)
        m_Heights[i] = 0.05f + 0.9f * random();
    // Anchors snap to the nearest coarse point, as a midpoint would be overwritten below. With 201
    // samples and a step of 8, x = 0.25 gives 50 / 8 = 6.25, hence index 48. This has to follow
    // the random fill and precede the midpoints, which then lead towards the anchor. On a shared
    // index the later anchor wins.
    for (const TerrainPoint& anchor : m_Anchors)
    {
        const std::int32_t index = Mathf::RoundToInt(anchor.x * static_cast<float>(m_Count - 1) / static_cast<float>(m_Step)) * m_Step;
        if (index >= 0 && static_cast<std::size_t>(index) < length)
            m_Heights[static_cast<std::size_t>(index)] = anchor.y;
    }
    float range = 0.9f;
    for (std::size_t s = step; s >= 2; s /= 2)
    {
        // Shrinks before use, so the first midpoints already vary by 0.9 * factor. A midpoint is
        // its neighbours' mean plus or minus half the range and can leave 0..1.
        range *= factor;
        for (std::size_t i = 0; i + s < length; i += s)
            m_Heights[i + s / 2] = (m_Heights[i] + m_Heights[i + s]) / 2.0f + random() * range - range / 2.0f;
    }
}

NoiseLayer::NoiseLayer(float amplitude, std::int32_t sampleCount)
    : m_Amplitude(amplitude)
    , m_SampleCount(sampleCount)
    , m_Samples(static_cast<std::size_t>(std::max(sampleCount, 1)), 0.0f)
{
}

void NoiseLayer::Randomize(const TerrainRandom& random)
{
    for (float& sample : m_Samples)
        sample = m_Amplitude * random();
}

float NoiseLayer::Sample(float t) const
{
    const float x = static_cast<float>(m_SampleCount - 1) * t;
    const std::size_t last = m_Samples.size() - 1;
    // Negative values are raised to zero before the cast, as converting them to an unsigned type
    // is undefined; the upper limit holds the last sample.
    const std::size_t i0 = std::min(static_cast<std::size_t>(std::max(std::floor(x), 0.0f)), last);
    const std::size_t i1 = std::min(static_cast<std::size_t>(std::max(std::ceil(x), 0.0f)), last);
    const float f = x - std::floor(x);
    // Cosine easing levels the curve at the samples: f = 0.5 gives c = 0.5, but f = 0.25 gives
    // only about 0.15.
    const float c = (1.0f - std::cos(f * kProfilePi)) / 2.0f;
    return m_Samples[i0] * (1.0f - c) + m_Samples[i1] * c;
}

OctaveNoise::OctaveNoise(std::int32_t octaves, float amplitude, std::int32_t baseSamples, float persistence)
{
    octaves = std::max(octaves, 1);
    baseSamples = baseSamples <= 1 ? 2 : baseSamples;
    amplitude = amplitude <= 0.0f ? 0.1f : amplitude;
    // Octave k has persistence^k of the amplitude and 2^k times the samples: with persistence 0.5
    // and 5 base samples, amplitudes 1, 0.5, 0.25 go over 5, 10 and 20 samples. The sum isn't
    // normalised and can exceed 1. The shift stops growing at 20.
    for (std::int32_t k = 0; k < octaves; ++k)
        m_Layers.emplace_back(amplitude * std::pow(persistence, static_cast<float>(k)), baseSamples * (1 << std::min(k, 20)));
}

void OctaveNoise::Randomize(const TerrainRandom& random)
{
    for (NoiseLayer& layer : m_Layers)
        layer.Randomize(random);
}

float OctaveNoise::Sample(float t) const
{
    float sum = 0.0f;
    for (const NoiseLayer& layer : m_Layers)
        sum += layer.Sample(t);
    return sum;
}

ControlCurve::ControlCurve(std::vector<TerrainPoint> points, std::int32_t mode, float sharpness)
    : m_Points(std::move(points))
    , m_Mode(mode)
    , m_Sharpness(sharpness)
{
    // Evaluate needs ascending x; points with equal x keep their given order.
    std::stable_sort(m_Points.begin(), m_Points.end(), [](const TerrainPoint& a, const TerrainPoint& b) { return a.x < b.x; });
    const std::size_t count = m_Points.size();
    if (count == 0)
        return;
    // Nodes are the valleys: one at each end and one midway between neighbouring points, count + 1
    // in total. Until the loop below, y holds the negated distance to the nearest point rather
    // than a height.
    m_Nodes.push_back({0.0f, -m_Points[0].x});
    for (std::size_t i = 1; i < count; ++i)
        m_Nodes.push_back({(m_Points[i - 1].x + m_Points[i].x) / 2.0f, -std::fabs(m_Points[i].x - m_Points[i - 1].x) / 2.0f});
    m_Nodes.push_back({1.0f, -(1.0f - m_Points[count - 1].x)});
    float lowest = 0.0f;
    for (const TerrainPoint& node : m_Nodes)
        lowest = std::min(lowest, node.y);
    for (std::size_t i = 0; i < m_Nodes.size(); ++i)
    {
        // The widest gap gives 0 and a zero gap 1, so valleys dip deeper between distant points.
        // Points at 0.1, 0.3 and 0.9 have distances 0.1, 0.1, 0.3 and 0.1, and so factors 2/3,
        // 2/3, 0 and 2/3.
        const float g = lowest != 0.0f ? (m_Nodes[i].y - lowest) / -lowest : 1.0f;
        const bool inner = i > 0 && i < count;
        const float base = i == 0 ? m_Points[0].y : (i == count ? m_Points[count - 1].y : std::min(m_Points[i - 1].y, m_Points[i].y));
        float height = g * base;
        if (m_Mode == 0)
        {
            // Sharpness 0.5 leaves the valleys as they are. Above it, inner valleys rise to the
            // lower neighbour's height at 1; below it, all of them sink to zero at 0.
            if (m_Sharpness > 0.5f && inner)
                height = Mathf::Lerp(height, std::min(m_Points[i - 1].y, m_Points[i].y), (m_Sharpness - 0.5f) * 2.0f);
            else if (m_Sharpness <= 0.5f)
                height = height * m_Sharpness * 2.0f;
        }
        m_Nodes[i].y = height;
    }
}

float ControlCurve::Evaluate(float t) const
{
    const std::size_t count = m_Points.size();
    if (count == 0)
        return t;
    // k counts the points at or before t, so node k is the valley between points k - 1 and k.
    std::size_t k = 0;
    while (k < count && !(m_Points[k].x > t))
        ++k;
    const TerrainPoint a = m_Nodes[k];
    TerrainPoint b;
    if (k == count)
        b = m_Points[count - 1];
    else
        b = a.x > t && k > 0 ? m_Points[k - 1] : m_Points[k];
    // l runs from 0 at the valley to 1 at the point on t's side of it. For points at 0.2 and 0.6,
    // t = 0.3 has its valley at 0.4 and l = 0.5. With the last point at 1, t = 1 gives 0 / 0,
    // hence the NaN check.
    float l = (t - a.x) / (b.x - a.x);
    if (std::isnan(l))
        l = 0.0f;
    switch (m_Mode)
    {
    case 0: return a.y + (b.y - a.y) * Mathf::Clamp01(l);
    case 1:
    {
        const float power = Mathf::Lerp(kCurvePowerLow, kCurvePowerHigh, m_Sharpness);
        // The power shifts where the sine rises while both ends stay fixed. At 2.5 over nine
        // tenths of the rise is done halfway up; at 1 it would be half.
        const float bend = std::pow(1.0f - l, power);
        const float s = std::sin((1.0f - bend) * kProfilePi - kProfilePi / 2.0f);
        return a.y + (b.y - a.y) * 0.5f * (s + 1.0f);
    }
    case 2:
    {
        const float w = Mathf::Lerp(1.0f, kCurveJumpFactor, m_Sharpness);
        // A parabola that reaches the point's height at l = 1 / w and stays level from there; with
        // w = 4 that is a quarter of the way.
        return l * w > 1.0f ? b.y : a.y + (l * w) * (l * w) * (b.y - a.y);
    }
    default: return t;
    }
}

std::vector<TerrainPoint> MakeAnchors(std::int32_t count, float variation, bool useGuides, const std::vector<TerrainPoint>& guides, const ProfileQuad& quad, const TerrainRandom& random)
{
    count = std::max(count, 2);
    std::vector<TerrainPoint> anchors;
    bool topReached = false;
    if (useGuides)
        for (const TerrainPoint& guide : guides)
        {
            // Moves the origin from the quad's centre to its bottom-left corner and scales to
            // 0..1: with a width of 20, x = -10 gives 0 and x = 0 gives 0.5.
            const TerrainPoint unit {(guide.x + quad.width / 2.0f) / quad.width, (guide.y + quad.height / 2.0f) / quad.height};
            topReached = topReached || std::fabs(unit.y - 1.0f) < 1e-6f;
            anchors.push_back(unit);
        }
    const std::size_t firstRandom = anchors.size();
    while (static_cast<std::int32_t>(anchors.size()) < count)
    {
        const float r = random();
        // variation is the chance that an anchor gets a height at all. The number of draws depends
        // on it, which shifts later draws.
        const float height = r <= variation ? random() : 0.0f;
        anchors.push_back({random(), height});
    }
    // Without a guide at the top, random anchors are scaled so that their highest reaches 1: 0.2
    // and 0.5 become 0.4 and 1. Guides keep their heights, and all-zero heights are left alone.
    if (!topReached)
    {
        float highest = 0.0f;
        for (std::size_t i = firstRandom; i < anchors.size(); ++i)
            highest = std::max(highest, anchors[i].y);
        if (highest > std::numeric_limits<float>::denorm_min())
            for (std::size_t i = firstRandom; i < anchors.size(); ++i)
                anchors[i].y /= highest;
    }
    return anchors;
}

bool FillOctaveNoise(std::vector<float>& samples, const OctaveNoiseSettings& settings, const ProfileQuad& quad, const TerrainRandom& random)
{
    // Intervals plus one: a frequency of 0.1 over a width of 100 gives 11 samples.
    const std::int32_t baseSamples = std::max(Mathf::RoundToInt(settings.frequency * quad.width) + 1, 2);
    OctaveNoise noise(settings.octaves, 1.0f, baseSamples, settings.persistence);
    noise.Randomize(random);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = noise.Sample(ProfileT(i, samples.size()));
    return true;
}

bool FillDisplacement(std::vector<float>& samples, const DisplacementSettings& settings, const std::vector<TerrainPoint>& guides, const ProfileQuad& quad, const TerrainRandom& random)
{
    const std::int32_t n = static_cast<std::int32_t>(samples.size());
    std::vector<TerrainPoint> anchors;
    if (settings.useGuides)
        anchors = MakeAnchors(static_cast<std::int32_t>(guides.size()), 0.0f, true, guides, quad, random);
    // This is samples per feature: 201 samples at frequency 0.1 over width 100 give 20, which
    // HeightProfile turns into a step of 16.
    const std::int32_t featureCount = Mathf::RoundToInt(static_cast<float>(n) / (settings.featureFrequency * quad.width));
    HeightProfile profile(n, featureCount, settings.roughness, anchors);
    profile.Generate(random);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = settings.useGuides ? Mathf::Clamp01(profile[i]) : profile[i];
    return !settings.useGuides;
}

bool FillControlCurve(std::vector<float>& samples, const ControlCurveSettings& settings, const std::vector<TerrainPoint>& guides, const ProfileQuad& quad, const TerrainRandom& random)
{
    const std::int32_t anchorCount = Mathf::RoundToInt(settings.frequency * quad.width);
    const ControlCurve curve(MakeAnchors(anchorCount, settings.variation, settings.useGuides, guides, quad, random), settings.mode, settings.sharpness);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = curve.Evaluate(ProfileT(i, samples.size()));
    return !settings.useGuides;
}

bool FillSlopeWalk(std::vector<float>& samples, const SlopeWalkSettings& settings, const ProfileQuad& quad, const TerrainRandom& random)
{
    const std::size_t n = samples.size();
    if (n == 0)
        return true;
    samples[0] = 0.5f;
    if (n == 1)
        return true;
    const float spacing = quad.width / static_cast<float>(n - 1);
    const float dt = 1.0f / static_cast<float>(n - 1);
    // The share of the width between two bends, at most 1.
    const float period = Mathf::Clamp01(1.0f / (settings.bendFrequency * quad.width));
    float height = 0.5f, angle = 0.0f, lowest = 0.5f, highest = 0.5f;
    for (std::size_t i = 1; i < n; ++i)
    {
        const float t = static_cast<float>(i) * dt;
        const float m = period > 0.0f ? std::fmod(t, period) : 0.0f;
        const float d = std::min(m, period - m);
        // The tenth power confines turning to the neighbourhood of whole periods: the weight is 1
        // there, but about 0.001 a quarter period away.
        const float e = period > 0.0f ? std::pow(1.0f - 2.0f * d / period, 10.0f) : 0.0f;
        angle += (2.0f * random() - 1.0f) * e * settings.turnRate * spacing;
        // Wraps to -180..180 before limiting, so 190 counts as -170 and becomes -80. The limit
        // keeps the tangent finite.
        angle = std::clamp(Mathf::Repeat(angle + 180.0f, 360.0f) - 180.0f, -80.0f, 80.0f);
        float h = height + std::tan(angle * kProfilePi / 180.0f) * dt;
        // The spread between lowest and highest may grow to this margin: at t = 0.5 with flatness
        // 1 it is 0.25. The inner max keeps the upper limit from falling below the lower one,
        // which std::clamp requires.
        const float margin = (kSlopeRangeFactor - settings.flatness) * t * 0.5f;
        const float clamped = std::clamp(h, highest - margin, std::max(highest - margin, lowest + margin));
        // Levels the walk at the limit, so that it doesn't keep pressing against it.
        if (clamped != h)
            angle = 0.0f;
        h = clamped;
        lowest = std::min(lowest, h);
        highest = std::max(highest, h);
        height = h;
        samples[i] = h;
    }
    return true;
}
}
