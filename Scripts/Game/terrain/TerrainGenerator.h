#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/terrain/TerrainProfiles.h"

// Makes a new ground path for the path terrain beside it: a mix of the four height profiles by
// weight, laid along the bottom of a rotated rectangle (the quad) from its bottom edge (0) to its
// top (1), either in place of the whole path or spliced into the stretch of path crossing the
// quad. Two tools act on that stretch: smoothing, and edge styles by height and slope.
namespace Cobblecart
{
class PathTerrain;

// A designer-placed point in the quad's own frame.
class GuidePoint : public System::Object
{
    DO2RUR_CLASS(GuidePoint, System::Object)
public:
    DO2RUR_FIELD(Public, float, x)
    DO2RUR_FIELD(Public, float, y)

    void Ctor(float px, float py)
    {
        x = px;
        y = py;
    }
    DO2RUR_METHOD(Ctor)
    DO2RUR_END
};

class TerrainGenerator : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TerrainGenerator, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, bool, replaceWholePath)
    DO2RUR_FIELD(Public, float, sampleSpacing)
    DO2RUR_FIELD(Public, ZizavEngine::Vector2, center)
    DO2RUR_FIELD(Public, ZizavEngine::Vector2, size)
    DO2RUR_FIELD(Public, float, angle)
    // The settings of each profile kind; the first preset of each by default.
    DO2RUR_FIELD(Public, OctaveNoiseSettings*, octaveSettings)
    DO2RUR_FIELD(Public, ControlCurveSettings*, curveSettings)
    DO2RUR_FIELD(Public, DisplacementSettings*, displacementSettings)
    DO2RUR_FIELD(Public, SlopeWalkSettings*, slopeSettings)
    // Designer points in the quad's own frame, which the control-point profiles may use.
    DO2RUR_FIELD(Public, System::Collections::Generic::List<GuidePoint*>*, guides)
    // The mixing weights of the octave noise, displacement, control curve and slope walk.
    DO2RUR_FIELD(Public, plat::do2rur::Array<float>*, weights)
    DO2RUR_FIELD(Public, std::int32_t, smoothIterations)
    DO2RUR_FIELD(Public, std::int32_t, steepStyle)
    DO2RUR_FIELD(Public, float, steepAngle)
    DO2RUR_FIELD(Public, plat::do2rur::Array<float>*, styleWeights)
    DO2RUR_FIELD(Private, PathTerrain*, terrain)
    DO2RUR_FIELD(Private, System::Object*, cachedState)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void OnValidate() { ClampSettings(); }
    DO2RUR_METHOD(OnValidate)

    void Generate();
    // The profile of the current weights and settings, n samples.
    std::vector<float> MixProfile(std::int32_t n);
    std::int32_t SampleCount();
    // Bottom-left, top-left, top-right, bottom-right, in the terrain's plane.
    std::vector<TerrainPoint> QuadCorners();
    // The quad in its own frame, (-w/2, -h/2, w, h), and the plane's axis-aligned box around it.
    ZizavEngine::Rect QuadRect();
    ZizavEngine::Rect QuadBounds();
    TerrainPoint QuadToPlane(TerrainPoint local);
    TerrainPoint PlaneToQuad(TerrainPoint point);
    bool InsideQuad(TerrainPoint point);
    void Apply(const std::vector<TerrainPoint>& points, bool wholePath);
    std::pair<std::int32_t, std::int32_t> FindRange();
    void SmoothRange();
    void AssignStyles();
    PathTerrain* GetTerrain();
    void ResetState() { cachedState = nullptr; }
    void ClampSettings();
    DO2RUR_END

private:
    void RebuildTerrain();
};
}
