#pragma once

#include "Scripts/Game/terrain/GeneratorSettings.h"
#include "Scripts/Game/terrain/TerrainMath.h"

#include <cstdint>
#include <functional>
#include <vector>

// The four height-profile generators the terrain generator mixes: each fills n samples (sample
// i at t = i / (n - 1) across the quad) and tells whether the caller should normalise them.
namespace Cobblecart
{
// A uniform value in [0, 1]; the engine's global generator unless a test gives its own.
using TerrainRandom = std::function<float()>;
TerrainRandom EngineTerrainRandom();

// The quad the profile spans: (-w/2, -h/2, w, h).
struct ProfileQuad
{
    float width = 0, height = 0;
};

class HeightProfile
{
public:
    HeightProfile(std::int32_t count, std::int32_t featureCount, float roughness, std::vector<TerrainPoint> anchors);
    void Generate(const TerrainRandom& random);
    float operator[](std::size_t i) const { return m_Heights[i]; }
    std::size_t Length() const { return m_Heights.size(); }
    std::int32_t Step() const { return m_Step; }

private:
    std::vector<float> m_Heights;
    std::int32_t m_Count;
    std::int32_t m_Step;
    float m_Roughness;
    std::vector<TerrainPoint> m_Anchors;
};

class NoiseLayer
{
public:
    NoiseLayer(float amplitude, std::int32_t sampleCount);
    void Randomize(const TerrainRandom& random);
    float Sample(float t) const;
    std::int32_t SampleCount() const { return m_SampleCount; }
    float Amplitude() const { return m_Amplitude; }

private:
    float m_Amplitude;
    std::int32_t m_SampleCount;
    std::vector<float> m_Samples;
};

class OctaveNoise
{
public:
    OctaveNoise(std::int32_t octaves, float amplitude, std::int32_t baseSamples, float persistence);
    void Randomize(const TerrainRandom& random);
    float Sample(float t) const;
    const std::vector<NoiseLayer>& Layers() const { return m_Layers; }

private:
    std::vector<NoiseLayer> m_Layers;
};

class ControlCurve
{
public:
    ControlCurve(std::vector<TerrainPoint> points, std::int32_t mode, float sharpness);
    float Evaluate(float t) const;
    const std::vector<TerrainPoint>& Nodes() const { return m_Nodes; }

private:
    std::vector<TerrainPoint> m_Points;
    std::vector<TerrainPoint> m_Nodes;
    std::int32_t m_Mode;
    float m_Sharpness;
};

// Anchors in the unit square: the guides first (in quad coordinates), then random ones.
std::vector<TerrainPoint> MakeAnchors(std::int32_t count, float variation, bool useGuides, const std::vector<TerrainPoint>& guides, const ProfileQuad& quad, const TerrainRandom& random);

bool FillOctaveNoise(std::vector<float>& samples, const OctaveNoiseSettings& settings, const ProfileQuad& quad, const TerrainRandom& random);
bool FillDisplacement(std::vector<float>& samples, const DisplacementSettings& settings, const std::vector<TerrainPoint>& guides, const ProfileQuad& quad, const TerrainRandom& random);
bool FillControlCurve(std::vector<float>& samples, const ControlCurveSettings& settings, const std::vector<TerrainPoint>& guides, const ProfileQuad& quad, const TerrainRandom& random);
bool FillSlopeWalk(std::vector<float>& samples, const SlopeWalkSettings& settings, const ProfileQuad& quad, const TerrainRandom& random);
}
