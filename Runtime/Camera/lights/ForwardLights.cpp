/*
 * Decides which active lights reach each render node and turns the result into shader parameters
 * and keywords. Lights are culled against a node and sorted by importance, either directly or in
 * parallel jobs that merge the per-node lists into one shared array. BuildForwardLightBlock then
 * walks a sorted list and splits it into a main light, per-pixel lights, vertex lights and
 * spherical harmonics, and the setup functions write that block into BuiltinShaderParamValues. The
 * sort order matters because both the split and the fades between neighbouring lights rely on it.
 * Blocks hold pointers into the ActiveLightList records, so that list must stay alive and
 * unchanged while a block is in use.
 */
#include "Runtime/Camera/lights/ForwardLights.h"
#include "Runtime/Camera/lights/LightColorBindings.h"

#include "Runtime/Camera/lights/ActiveLights.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Camera/shadows/ShadowMapRendering.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Jobs/JobRanges.h"
#include "Runtime/Jobs/Jobs.h"

#include <algorithm>
#include <cmath>

namespace
{
// Four, because positions and attenuations are packed one light per component into four-component
// vectors.
constexpr int kMaxForwardVertexLights = 4;
constexpr int kMaxVertexLitLights = 8;
constexpr float kDegToRad = 3.14159265f / 180.0f;

// Built-in parameter indices of the light values, looked up once.
struct LightParams
{
    // vertexColor0, vertexPosition0, spotDirection0 and lightAtten0 are bases: the writers below
    // add a light number from 0 to 7 to them, so the indices of each array must be consecutive.
    int worldSpaceLightPos0, lightColor0, lightPosX, lightPosY, lightPosZ, lightAtten4, vertexColor0, vertexPosition0, spotDirection0,
        lightAtten0, vertexLightParams, worldToLight;

    LightParams()
    {
        FindBuiltinVectorParam("_WorldSpaceLightPos0", &worldSpaceLightPos0);
        FindBuiltinVectorParam("_LightColor0", &lightColor0);
        FindBuiltinVectorParam("zizav_4LightPosX0", &lightPosX);
        FindBuiltinVectorParam("zizav_4LightPosY0", &lightPosY);
        FindBuiltinVectorParam("zizav_4LightPosZ0", &lightPosZ);
        FindBuiltinVectorParam("zizav_4LightAtten0", &lightAtten4);
        FindBuiltinVectorParam("zizav_LightColor0", &vertexColor0);
        FindBuiltinVectorParam("zizav_LightPosition0", &vertexPosition0);
        FindBuiltinVectorParam("zizav_SpotDirection0", &spotDirection0);
        FindBuiltinVectorParam("zizav_LightAtten0", &lightAtten0);
        FindBuiltinVectorParam("zizav_VertexLightParams", &vertexLightParams);
        FindBuiltinMatrixParam("zizav_WorldToLight", &worldToLight);
    }
};

// The function-local static puts the lookup off until the first call instead of running it at
// program start, and C++ guarantees that it is constructed once even when threads race here.
const LightParams& Params()
{
    static const LightParams s_Params;
    return s_Params;
}

// Overwrites all four components but leaves values.dirty alone; the setup functions set it once
// after their last write.
void Put(BuiltinShaderParamValues& values, int index, float x, float y, float z, float w)
{
    values.vectors[index] = BuiltinShaderParamValues::Vector {x, y, z, w};
}

int KeywordIndex(const char* name)
{
    return GetShaderKeywordIndex(name);
}

// Masking with 31 keeps the shift defined for an out-of-range layer, which then wraps: layer 33
// tests bit 1.
bool ContainsLayer(uint32_t mask, int layer)
{
    return (mask & (1u << (layer & 31))) != 0;
}

// A mixed light in the mode whose direct light the lightmaps hold (bake class 1).
bool IsBakedIntoLightmaps(const ActiveLightRecord& record)
{
    return record.bakeClass == 1;
}

// Reads record.state for directional lights that pass the render-mode test, so those records need
// a valid state pointer.
bool CanBeMainLight(const ActiveLightRecord& record)
{
    return record.type == kLightDirectional && record.renderMode != kLightRenderNotImportant && !record.state->excludeFromMainLight;
}

// The fade of candidate k between its neighbours' importances; 1 without both neighbours or
// across a render-mode gap.
bool ComputeFade(const LightCandidate* candidates, int count, int k, float& fade)
{
    // Callers pass k = -1 when they have no light to fade, so this test also covers that case. On
    // a false return fade keeps the caller's value.
    if (k <= 0 || k >= count - 1)
        return false;
    const float gap = candidates[k - 1].importance - candidates[k + 1].importance;
    // GetLightImportanceBias sets render modes 1000 apart, so a gap this wide means that the
    // neighbours differ by mode rather than by brightness, and fading between them would be
    // meaningless.
    if (gap >= 1000.0f)
        return false;
    // Importances 10, 6 and 2 around k give 4 / 8.001, about 0.5. The light reaches 0 as it sinks
    // to its lower neighbour's importance, which is where the two would swap places. The 0.001
    // keeps three equal importances from dividing zero by zero.
    fade = std::clamp((candidates[k].importance - candidates[k + 1].importance) / (gap + 0.001f), 0.0f, 1.0f);
    return true;
}
}

// The bias is added to an importance based on brightness, so mode 1 sorts ahead and mode 2 behind
// as long as the brightness terms differ by less than 1000. Modes outside 0 to 2 get no bias.
float GetLightImportanceBias(int renderMode)
{
    static const float kBias[3] = {0.0f, 1000.0f, -1000.0f};
    return renderMode >= 0 && renderMode < 3 ? kBias[renderMode] : 0.0f;
}

// Evaluates 1 / (1 + 25 d²/r²) for four lights: 1 at the light, about 0.138 at half the range and
// 1/26 at the full range. It does not reach zero there, so cutting off by range is left to the
// culling tests. The lower bound on r² avoids a division by zero.
void ComputeQuadraticAttenuation4(float out[4], const float distancesSquared[4], const float rangesSquared[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = 1.0f / (1.0f + distancesSquared[i] * 25.0f / std::max(rangesSquared[i], 1e-30f));
}

// Distance lowers the importance of positional lights only. A point light of brightness 1 and
// range 10 at distance 5 scores 1 / 7.25, about 0.138, while a directional light of the same
// brightness scores 1, or 16 when it has shadows.
void AddLightCandidate(const ActiveLightList& lights, const Vector3f& nodeCenter, int lightIndex, std::vector<LightCandidate>& out)
{
    const ActiveLightRecord& record = lights.records[size_t(lightIndex)];
    float importance = record.brightness;
    if (record.type == kLightDirectional)
    {
        if (record.state != nullptr && record.state->HasShadows())
            importance *= 16.0f;
    }
    else
    {
        // Only the first lane carries a light; the other three are filler, with a range of 1 so
        // that their division stays harmless.
        const float d2[4] = {SqrMagnitude(nodeCenter - record.position), 0, 0, 0};
        const float r2[4] = {record.range * record.range, 1, 1, 1};
        float attenuation[4];
        ComputeQuadraticAttenuation4(attenuation, d2, r2);
        importance *= attenuation[0];
    }
    out.push_back(LightCandidate {lightIndex, importance + GetLightImportanceBias(record.renderMode)});
}

// Returns true when the light can be skipped. The cheap lightmap, layer and box tests run first,
// so the frustum is built only for lights that pass them.
bool IsSpotLightCulledForNode(const ActiveLightRecord& light, int layer, bool nodeLightmapped, const AABB& nodeWorldBounds, const AABB& nodeLocalBounds,
    const Matrix4x4f& nodeLocalToWorld)
{
    if ((nodeLightmapped && IsBakedIntoLightmaps(light)) || !ContainsLayer(light.cullingMask, layer) || !IntersectAABBAABB(nodeWorldBounds, light.bounds))
        return true;
    const SharedLightData& state = *light.state;
    const float range = state.GetRange();
    // Near and far scale with the range but stay apart even when it is zero: range 0 gives 0.0001
    // and 0.0002, so the projection never divides by a zero depth.
    const float zNear = std::max(0.00001f * range, 0.0001f);
    const float zFar = std::max(zNear + 0.0001f, range);
    // spotAngle is the full cone in degrees: 60 gives a half angle of 30 degrees and a cotangent
    // of about 1.73.
    const float halfAngle = state.spotAngle * 0.5f * kDegToRad;
    Matrix4x4f frustum;
    frustum.SetPerspectiveCotan(1.0f / std::tan(halfAngle), zNear, zFar);
    // Negates z between the light's space, where the cone opens along positive z, and the
    // projection, which looks down negative z.
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    frustum *= flip;
    frustum *= state.worldToLight;
    // In the node's own space its box is tight, however the node turns.
    frustum *= nodeLocalToWorld;
    // The matrix now runs from node space through world and light space to clip space, so the
    // extracted planes are in node space and must be tested against the local box, not the world
    // one.
    Plane planes[6];
    ExtractFrustumPlanes(frustum, planes);
    return !IntersectAABBFrustum(nodeLocalBounds, planes);
}

namespace
{
// Whether a world-space sphere reaches a box given in the space of `localToWorld`: the centre is
// taken into that space and the radius grown by the matrix's smallest axis scale.
bool SphereReachesLocalBox(const Vector3f& centre, float radius, const Matrix4x4f& localToWorld, const AABB& localBox)
{
    Matrix4x4f worldToLocal;
    // Dividing by the smallest scale gives the largest local radius. With axis scales 2, 1 and 4,
    // a radius of 3 becomes 3 rather than 1.5 or 0.75, so uneven scaling makes the test keep a
    // light too many instead of dropping one that reaches the box.
    const float smallest = std::min(localToWorld.GetAxisXLength(), std::min(Magnitude(localToWorld.GetAxisY()), Magnitude(localToWorld.GetAxisZ())));
    // Flattened or non-invertible nodes cannot be tested in their own space, so they count as
    // reached and the earlier world-box result stands. The negated comparison also catches NaN.
    if (!(smallest > 1e-12f) || !Matrix4x4f::InvertFull(localToWorld, worldToLocal))
        return true;
    const Vector3f local = worldToLocal.MultiplyPoint3(centre);
    const float localRadius = radius / smallest;
    const Vector3f lo = localBox.GetMin(), hi = localBox.GetMax();
    const Vector3f closest(std::clamp(local.x, lo.x, hi.x), std::clamp(local.y, lo.y, hi.y), std::clamp(local.z, lo.z, hi.z));
    return SqrMagnitude(closest - local) <= localRadius * localRadius;
}
}

// Replaces the contents of out with the lights that reach the node, most important first. An empty
// result is valid and means that no light beyond the main one applies.
void GatherLightCandidates(const ActiveLightList& lights, const RenderNode& node, std::vector<LightCandidate>& out)
{
    out.clear();
    const int layer = int(node.layer);
    const AABB& bounds = node.worldAABB;
    // Indices 0xFFFE and 0xFFFF count as not lightmapped here.
    const bool lightmapped = node.lightmapIndex <= 0xFFFD;
    // The main light is record 0 and is left out, because BuildForwardLightBlock takes it straight
    // from the records; listing it as well would apply it twice.
    const int first = lights.hasMainLight ? 1 : 0;
    // Lights of the off-screen groups light what is in view too; a light of the on-screen groups
    // found beyond the far plane does not.
    const int offscreenFirst = lights.directionalCount + lights.onscreenSpotCount + lights.onscreenPointCount;
    for (int i = first; i < int(lights.records.size()); ++i)
    {
        const ActiveLightRecord& record = lights.records[size_t(i)];
        if (!record.visible && i < offscreenFirst)
            continue;
        if (record.type == kLightSpot)
        {
            if (IsSpotLightCulledForNode(record, layer, lightmapped, bounds, node.localAABB, node.worldMatrix))
                continue;
        }
        else
        {
            if ((lightmapped && IsBakedIntoLightmaps(record)) || !ContainsLayer(record.cullingMask, layer))
                continue;
            if (record.type != kLightDirectional)
            {
                const Vector3f centre(record.boundingSphere.x, record.boundingSphere.y, record.boundingSphere.z);
                const Vector3f lo = bounds.GetMin(), hi = bounds.GetMax();
                // The box point nearest to the sphere's centre; a centre inside the box is its own
                // nearest point, giving distance zero and a light that is kept.
                const Vector3f closest(std::clamp(centre.x, lo.x, hi.x), std::clamp(centre.y, lo.y, hi.y), std::clamp(centre.z, lo.z, hi.z));
                const float radius = record.boundingSphere.w;
                if (SqrMagnitude(closest - centre) > radius * radius)
                    continue;
                // A turned node's world box is loose: the sphere must reach its own box too.
                if (!SphereReachesLocalBox(centre, radius, node.worldMatrix, node.localAABB))
                    continue;
            }
        }
        AddLightCandidate(lights, bounds.m_Center, i, out);
    }
    // A stable sort keeps lights of equal importance in record order, so ties do not make lights
    // trade places between runs over the same records.
    std::stable_sort(out.begin(), out.end(), [](const LightCandidate& a, const LightCandidate& b) { return a.importance > b.importance; });
}

// Needs the fence of ScheduleRendererLightLists to have completed, since listed is filled at
// scheduling but offsets and candidates only by the combining job. Returns false and leaves out
// untouched for a node without a list, whereas a listed node that no light reaches returns true
// with an empty list.
bool RendererLightLists::Copy(int node, std::vector<LightCandidate>& out) const
{
    if (node < 0 || size_t(node) >= listed.size() || listed[size_t(node)] == 0)
        return false;
    // Offsets also carry the off-screen flag, so it must be stripped from both ends before they
    // serve as positions. The entry at node + 1 exists for the last node too, because the
    // combining job appends a closing total.
    const uint32_t first = offsets[size_t(node)] & ~kOffscreenBit;
    const uint32_t end = offsets[size_t(node) + 1] & ~kOffscreenBit;
    out.assign(candidates.begin() + long(first), candidates.begin() + long(end));
    return true;
}

namespace
{
// The queue a node's material slot draws in: its own, else its shader's.
int SlotQueue(const RenderMaterialSlot& slot)
{
    // A negative custom queue means that the slot has none. A slot without a usable shader falls
    // back to 2000, which NodeNeedsLightList does not count as a late queue.
    if (slot.customQueue >= 0)
        return slot.customQueue;
    const Shader* shader = slot.material != nullptr ? slot.material->GetShader() : nullptr;
    const ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    return runtime != nullptr ? runtime->GetRenderQueue() : 2000;
}

// Outside the forward path only the nodes drawn with forward lights need a list.
bool NodeNeedsLightList(int renderingPath, const RenderNode& node, const ActiveLightList& lights, int renderTargetCount)
{
    if (renderingPath < 2)
        return true;
    if (renderTargetCount <= 4 && node.lightmapIndex != 0xFFFF)
        return true;
    // Directional lights come first in the records, so with at least one present record 0 is
    // directional.
    if (lights.directionalCount > 0 && IsBakedIntoLightmaps(lights.records[0]) && node.lightmapIndex < 0xFFFE)
        return true;
    if ((node.probeFlags & 3) != 0)
        return true;
    // One slot is enough: a node with queues 2000 and 3000 gets a list, while a node whose highest
    // queue is exactly 2500 does not on this account.
    for (uint32_t i = 0; i < node.materialCount; ++i)
        if (SlotQueue(node.materials[i]) > 2500)
            return true;
    return false;
}

// State shared by the range jobs and the combining job. It is allocated on the heap at scheduling
// and freed by the combining job. The nodes, lights and output are borrowed, so they must outlive
// the fence.
struct RendererLightListJob
{
    // Each range writes only to its own vectors, which lets the range jobs run in parallel without
    // locks.
    struct Range
    {
        JobRange range;
        std::vector<LightCandidate> candidates;
        // The range's block starts within its own candidates.
        std::vector<uint32_t> offsets;
    };
    const RenderNode* nodes = nullptr;
    const ActiveLightList* lights = nullptr;
    RendererLightLists* out = nullptr;
    int rangeCount = 0;
    Range ranges[kMaxJobRanges];
};

// Appends one offset for every node, even one without a list, so that offsets can be indexed
// directly by node number after merging.
void RendererLightListRangeJob(void* userData, unsigned index)
{
    RendererLightListJob& job = *static_cast<RendererLightListJob*>(userData);
    RendererLightListJob::Range& range = job.ranges[index];
    const ActiveLightList& lights = *job.lights;
    const int offscreenFirst = lights.directionalCount + lights.onscreenSpotCount + lights.onscreenPointCount;
    // Reused for all nodes of the range to save allocations; GatherLightCandidates clears it each
    // time.
    std::vector<LightCandidate> block;
    for (uint32_t i = range.range.start; i < range.range.start + range.range.count; ++i)
    {
        // The start is taken before the node's candidates are appended. The flag set below records
        // that at least one of them comes from the off-screen groups.
        uint32_t offset = uint32_t(range.candidates.size());
        if (job.out->listed[i] != 0)
        {
            GatherLightCandidates(lights, job.nodes[i], block);
            for (const LightCandidate& candidate : block)
                if (candidate.index >= offscreenFirst)
                    offset |= RendererLightLists::kOffscreenBit;
            range.candidates.insert(range.candidates.end(), block.begin(), block.end());
        }
        range.offsets.push_back(offset);
    }
}

// Runs after the range jobs and joins their results in range order, which keeps offset i belonging
// to node i.
void CombineRendererLightListsJob(void* userData)
{
    RendererLightListJob* job = static_cast<RendererLightListJob*>(userData);
    RendererLightLists& out = *job->out;
    size_t total = 0;
    for (int r = 0; r < job->rangeCount; ++r)
        total += job->ranges[r].candidates.size();
    out.candidates.reserve(total);
    for (int r = 0; r < job->rangeCount; ++r)
    {
        // Turns range-relative starts into positions in the merged array. If the first range held
        // 5 candidates, a start of 2 in the second becomes 7. The flag is split off before the
        // addition and put back afterwards so that the sum cannot disturb it.
        const uint32_t shift = uint32_t(out.candidates.size());
        for (uint32_t offset : job->ranges[r].offsets)
            out.offsets.push_back(((offset & ~RendererLightLists::kOffscreenBit) + shift) | (offset & RendererLightLists::kOffscreenBit));
        out.candidates.insert(out.candidates.end(), job->ranges[r].candidates.begin(), job->ranges[r].candidates.end());
    }
    // The closing total gives the last node an end position, so there is one more offset than
    // there are nodes.
    out.offsets.push_back(uint32_t(out.candidates.size()));
    delete job;
}
}

// Starts the jobs and returns without waiting. The output is cleared at once, so jobs from an
// earlier call on the same lists must have finished. With no nodes or no lights nothing is
// scheduled, the fence is not touched and Copy returns false for any node.
void ScheduleRendererLightLists(int renderingPath, const RenderNodeQueue& nodes, const ActiveLightList& lights, RendererLightLists& out, JobFence& fence)
{
    out.candidates.clear();
    out.offsets.clear();
    out.listed.clear();
    const int nodeCount = int(nodes.nodes.size());
    const int lightCount = int(lights.records.size());
    if (nodeCount == 0 || lightCount == 0)
        return;
    const int renderTargetCount = GetGraphicsCaps().maxMRTs;
    out.listed.resize(size_t(nodeCount));
    // Decided before the jobs start, because they read listed to know which nodes to gather for.
    for (int i = 0; i < nodeCount; ++i)
        out.listed[size_t(i)] = NodeNeedsLightList(renderingPath, nodes.nodes[size_t(i)], lights, renderTargetCount) ? 1 : 0;
    RendererLightListJob* job = new RendererLightListJob();
    job->nodes = nodes.nodes.data();
    job->lights = &lights;
    job->out = &out;
    // About 500 node-light pairs a job.
    const int64_t pairs = int64_t(nodeCount) * lightCount;
    // 100 nodes and 20 lights make 2000 pairs, hence 4 jobs of 25 nodes. With few nodes and many
    // lights the division can give 0, as for 3 nodes and 6 jobs, so each job gets at least one
    // node.
    const int jobs = int((pairs + 499) / 500);
    const int perJob = std::max(1, nodeCount / std::max(1, jobs));
    JobRange ranges[kMaxJobRanges];
    job->rangeCount = SplitJobRanges(ranges, nodeCount, perJob);
    for (int r = 0; r < job->rangeCount; ++r)
    {
        job->ranges[r].range = ranges[r];
        // Room for five lights per node is only an estimate; the vector grows if more are found.
        job->ranges[r].candidates.reserve(size_t(ranges[r].count) * 5);
        job->ranges[r].offsets.reserve(ranges[r].count);
    }
    // From here on the job belongs to the scheduled work and must not be touched, since the
    // combining job may already have deleted it.
    ScheduleJobRange(fence, &RendererLightListRangeJob, job, job->rangeCount, &CombineRendererLightListsJob);
}

// Adds any light as if it were directional, seen from the centre of the bounds, with its distance
// falloff folded into the colour.
void AddLightToSH(SphericalHarmonicsL2& sh, const SharedLightData& light, const AABB& bounds, float weight)
{
    const ColorRGBAf& c = light.finalColor;
    if (light.type == kLightDirectional)
    {
        // forward points away from the light, while the harmonics take the direction towards it,
        // hence the minus sign.
        sh.AddDirectionalLight(Vector4f(-light.forward, 0.0f), ColorRGBAf(c.r * weight, c.g * weight, c.b * weight, c.a * weight));
        return;
    }
    const Vector3f toLight = light.position - bounds.m_Center;
    const float d2 = SqrMagnitude(toLight);
    // A light at the centre of the bounds has no direction; the zero vector avoids dividing by
    // zero.
    const Vector3f direction = d2 <= 1e-30f ? Vector3f(0, 0, 0) : toLight / std::sqrt(d2);
    const float e2 = SqrMagnitude(bounds.m_Extent);
    const float range = light.GetRange();
    const float r2 = range * range;
    // Using the larger of the distance and the extent keeps a light inside a big object from
    // lighting all of it at full strength. With squared extent 16, squared range 4 and distance 0
    // this gives 1/101, and the step below scales it by 4/16 to about 0.0025.
    float attenuation = 1.0f / (1.0f + std::max(d2, e2) * 25.0f / std::max(r2, 1e-30f));
    if (e2 > r2)
        attenuation *= r2 / e2;
    const float scale = weight * attenuation;
    sh.AddDirectionalLight(Vector4f(direction, 0.0f), ColorRGBAf(c.r * scale, c.g * scale, c.b * scale, c.a * scale));
}

// Expects candidates sorted by falling importance, as GatherLightCandidates leaves them.
// Everything in out is reset first, so one block can be reused from object to object.
void BuildForwardLightBlock(const ActiveLightList& lights, const LightCandidate* candidates, int count, int layer, const AABB& bounds,
    const ObjectLightRequest& request, ForwardObjectLights& out)
{
    const uint8_t flags = request.flags;
    const int pixelLightLimit = request.pixelLightLimit;
    out.sh.Clear();
    out.mainLight = nullptr;
    out.mainLightOcclusion = 1.0f;
    out.pixelLights.clear();
    out.vertexLights.clear();
    out.pixelFade = out.vertexFade = 1.0f;
    // Takes a position in the candidate list, not a record index; the two differ once the lights
    // are sorted.
    auto record = [&](int c) -> const ActiveLightRecord& { return lights.records[size_t(candidates[c].index)]; };

    if ((flags & kObjectLightsVertexLit) != 0)
    {
        for (int c = 0; c < std::min(count, kMaxVertexLitLights); ++c)
            out.vertexLights.push_back(&record(c));
        return;
    }
    // An unlit forward object takes no light at all, not even the main one.
    if ((flags & kObjectLightsUnlit) != 0)
        return;
    if (lights.hasMainLight && !lights.records.empty())
    {
        const ActiveLightRecord& main = lights.records[0];
        if (ContainsLayer(main.cullingMask, layer) && !main.state->excludeFromMainLight)
            out.mainLight = &main;
    }

    const bool noPixel = (flags & kObjectLightsNoPixelLights) != 0;
    // A lightmapped object's lightmap stands in for the lights that are not per pixel.
    const bool dropOthers = (flags & kObjectLightsLightmapped) != 0;
    int lastAutomaticPixel = -1;
    for (int c = 0; c < count; ++c)
    {
        const ActiveLightRecord& light = record(c);
        // Without a main light from record 0, the first suitable directional candidate takes the
        // role. As the list is sorted, that is the most important one.
        if (out.mainLight == nullptr && CanBeMainLight(light))
        {
            out.mainLight = &light;
            continue;
        }
        // Important lights become pixel lights even beyond the limit, yet they use up slots. With
        // a limit of 2 and one important light, just one automatic light still fits and the next
        // falls through to the cases below.
        if (!noPixel && (light.renderMode == kLightRenderImportant ||
                            (light.renderMode != kLightRenderNotImportant && int(out.pixelLights.size()) < pixelLightLimit)))
        {
            out.pixelLights.push_back(&light);
            // Remembers the automatic light that took the last slot, as it is the one that would
            // pop when the order changes. If an important light fills the limit, nothing is
            // remembered and no pixel fade follows.
            if (light.renderMode != kLightRenderImportant && int(out.pixelLights.size()) == pixelLightLimit)
                lastAutomaticPixel = c;
            continue;
        }
        if (dropOthers)
            continue;
        // Directional lights go to the harmonics because the vertex-light arrays hold positions
        // and ranges; so do positional lights once all four vertex slots are taken.
        if (light.type == kLightDirectional || int(out.vertexLights.size()) == kMaxForwardVertexLights)
            AddLightToSH(out.sh, *light.state, bounds, 1.0f);
        else
            out.vertexLights.push_back(&light);
    }

    bool pushedOut = false;
    float fade = 1.0f;
    // With a limit of 2 and importances 10, 6 and 2, the second light fills the last slot and gets
    // a pixelFade of about 0.5. The other half is handed to the cheaper lighting below, so the
    // total stays even while the light changes over.
    if (ComputeFade(candidates, count, lastAutomaticPixel, fade))
    {
        out.pixelFade = fade;
        // Lightmapped objects collected no vertex lights, so there is nothing left to hand over or
        // fade.
        if (dropOthers)
            return;
        const ActiveLightRecord& light = record(lastAutomaticPixel);
        if (light.type == kLightDirectional)
            AddLightToSH(out.sh, *light.state, bounds, 1.0f - fade);
        else
        {
            // The light's remaining part goes on as the first vertex light.
            pushedOut = int(out.vertexLights.size()) == kMaxForwardVertexLights;
            // The last and least important vertex light makes room, keeping the list within its
            // four slots.
            if (pushedOut)
                out.vertexLights.pop_back();
            out.vertexLights.insert(out.vertexLights.begin(), &light);
        }
    }
    if (!out.vertexLights.empty())
    {
        // The candidate position of the last vertex light when the lights so far went to these two
        // lists: 2 pixel and 4 vertex lights give 5. After a push-out the handed-over light is
        // counted in both lists, so one more comes off and the last is candidate 4.
        const int k = int(out.pixelLights.size() + out.vertexLights.size()) - 1 - (pushedOut ? 1 : 0);
        if (ComputeFade(candidates, count, k, fade))
            out.vertexFade = fade;
    }
}

// Clears keyword bits 0 to 4 before enabling one by name, so that the previous light's type does
// not linger. Spot lights need no separate cookie keyword: BindForwardLightCookie gives them a
// default cookie when they lack their own.
void SetupLightKeywords(const SharedLightData& light, ShaderKeywordSet& keywords)
{
    for (int bit = 0; bit <= 4; ++bit)
        keywords.Disable(bit);
    switch (light.type)
    {
    case kLightSpot:
        keywords.Enable(KeywordIndex("SPOT"));
        break;
    case kLightDirectional:
        keywords.Enable(KeywordIndex(light.hasCookie ? "DIRECTIONAL_COOKIE" : "DIRECTIONAL"));
        break;
    case kLightPoint:
        keywords.Enable(KeywordIndex(light.hasCookie ? "POINT_COOKIE" : "POINT"));
        break;
    default:
        break;
    }
}

// Returns false and leaves out untouched for directional lights without a cookie and for other
// types. Matrices apply from right to left, so the world-to-light step acts first.
bool GetLightMatrix(const SharedLightData& light, Matrix4x4f& out)
{
    // The lower bound keeps a zero range from dividing by zero. After this scaling, a point at the
    // full range lies at distance 1 from the light.
    const float range = std::max(light.range, 0.00001f);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(1.0f / range, 1.0f / range, 1.0f / range));
    if (light.type == kLightPoint)
    {
        out = scale;
        out *= light.worldToLight;
        return true;
    }
    if (light.type == kLightSpot)
    {
        // Projects the cone onto its cookie: w takes z scaled by the cone's width.
        const float coneFactor = std::tan(light.spotAngle * 0.5f * kDegToRad);
        Matrix4x4f projection(Matrix4x4f::identity);
        projection.Get(3, 2) = coneFactor > 0.0f ? 2.0f * coneFactor : 0.0f;
        projection.Get(3, 3) = 0.0f;
        out = projection;
        out *= scale;
        out *= light.worldToLight;
        return true;
    }
    if (light.type == kLightDirectional && light.hasCookie)
    {
        // One repeat of the cookie per cookie size across the light's x and y.
        const float size = light.cookieSize != 0.0f ? light.cookieSize : 1.0f;
        Matrix4x4f tile;
        tile.SetScale(Vector3f(1.0f / size, 1.0f / size, 0.0f));
        // Puts the light's axis at the middle of the cookie. With size 10, x = 0 maps to 0.5 and x
        // = 5 to 1. Depth is flattened because the pattern is the same all along the light.
        out.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        out *= tile;
        out *= light.worldToLight;
        return true;
    }
    return false;
}

void BindForwardLightCookie(const SharedLightData& light, ShaderPropertySheet& properties, const Texture* defaultSpot, const Texture* defaultPoint)
{
    static const int lightTexture = ShaderLab::GetPropertyID("_LightTexture0");
    TextureID texture = light.hasCookie ? light.cookie : TextureID();
    int dimension = light.cookieDimension;
    const Texture* fallback = light.type == kLightSpot ? defaultSpot : light.type == kLightPoint ? defaultPoint
                                                                                                 : nullptr;
    // Only spot and point lights have a fallback. A directional light without a cookie leaves the
    // texture property as it was, and its keyword then selects the variant without a cookie.
    if (!light.hasCookie && fallback != nullptr)
    {
        texture = fallback->GetTextureID();
        dimension = fallback->GetDimension();
    }
    if (texture.IsValid())
        properties.SetTextureProperty(lightTexture, texture, dimension);
}

namespace
{
// Shared by the base and the additive setup. The w component tells shaders what they get: 1 for a
// position, 0 for a direction towards the light.
void SetMainLightValues(const SharedLightData& light, float colourScale, bool local, BuiltinShaderParamValues& values, ShaderKeywordSet& keywords)
{
    const LightParams& p = Params();
    if (local)
        Put(values, p.worldSpaceLightPos0, light.position.x, light.position.y, light.position.z, 1.0f);
    else
        Put(values, p.worldSpaceLightPos0, -light.forward.x, -light.forward.y, -light.forward.z, 0.0f);
    Matrix4x4f worldToLight;
    // Without a matrix for this light, the previous value stays in place.
    if (GetLightMatrix(light, worldToLight))
        values.matrices[p.worldToLight] = worldToLight;
    SetupLightKeywords(light, keywords);
    // The cookie: the light's own, else the render settings' spot cookie for a spot light and
    // the attenuation texture for a point light.
    const RenderSettings* settings = GetRenderSettingsPtr();
    // Missing render settings just mean that there is no default spot cookie.
    const Texture2D* spotCookie = settings != nullptr ? static_cast<Texture2D*>(settings->m_SpotCookie) : nullptr;
    // The cookie goes into the global property sheet, which is shared, so the most recently set-up
    // light determines what later draws see.
    SetupLightColorAndCookie(light, colourScale, values, GetGlobalShaderProperties(), spotCookie, builtintex::GetAttenuationTexture());
}
}

// The scale multiplies alpha as well as the colour.
void SetupLightColorAndCookie(const SharedLightData& light, float intensityScale, BuiltinShaderParamValues& values, ShaderPropertySheet& properties,
    const Texture* defaultSpot, const Texture* defaultPoint)
{
    const ColorRGBAf& c = light.finalColor;
    Put(values, Params().lightColor0, c.r * intensityScale, c.g * intensityScale, c.b * intensityScale, c.a * intensityScale);
    BindForwardLightCookie(light, properties, defaultSpot, defaultPoint);
}

// Fills every vertex-light slot and both main-light values on each call, so nothing carries over
// from the previous object. Returns what the shadow-mask setup reported.
bool SetupForwardBaseLights(const ForwardObjectLights& block, BuiltinShaderParamValues& values, ShaderKeywordSet& keywords)
{
    const LightParams& p = Params();
    float x[4] = {}, y[4] = {}, z[4] = {}, atten[4] = {1, 1, 1, 1};
    const int count = std::min(int(block.vertexLights.size()), kMaxForwardVertexLights);
    for (int i = 0; i < kMaxForwardVertexLights; ++i)
    {
        if (i >= count)
        {
            // A black colour is what switches an unused slot off; its position and attenuation
            // keep the harmless defaults from above.
            Put(values, p.vertexColor0 + i, 0, 0, 0, 0);
            continue;
        }
        const SharedLightData& light = *block.vertexLights[size_t(i)]->state;
        x[i] = light.position.x;
        y[i] = light.position.y;
        z[i] = light.position.z;
        const float range = std::max(light.GetRange(), 0.00001f);
        // The same falloff factor as in ComputeQuadraticAttenuation4, with the range folded in:
        // range 5 gives 1 and range 10 gives 0.25.
        atten[i] = 25.0f / (range * range);
        float fade = 1.0f;
        // The complement of the pixel pass: a pixel light faded to 0.7 leaves 0.3 for its copy at
        // the head of this list. When one light is both first and last, this case takes precedence
        // over vertexFade.
        if (i == 0 && block.pixelFade != 1.0f)
            fade = 1.0f - block.pixelFade;
        else if (i == count - 1)
            fade = block.vertexFade;
        const ColorRGBAf& c = light.finalColor;
        Put(values, p.vertexColor0 + i, c.r * fade, c.g * fade, c.b * fade, c.a * fade);
    }
    // Packed by axis rather than by light: each vector holds one coordinate of all four lights.
    Put(values, p.lightPosX, x[0], x[1], x[2], x[3]);
    Put(values, p.lightPosY, y[0], y[1], y[2], y[3]);
    Put(values, p.lightPosZ, z[0], z[1], z[2], z[3]);
    Put(values, p.lightAtten4, atten[0], atten[1], atten[2], atten[3]);
    const int vertexKeyword = KeywordIndex("VERTEXLIGHT_ON");
    if (count > 0)
        keywords.Enable(vertexKeyword);
    else
        keywords.Disable(vertexKeyword);

    bool shadowMask = false;
    if (block.mainLight != nullptr)
    {
        SetMainLightValues(*block.mainLight->state, block.mainLightOcclusion, false, values, keywords);
        shadowMask = SetupShadowMaskForLight(*block.mainLight->state, keywords, 1, values);
    }
    else
    {
        Put(values, p.worldSpaceLightPos0, 0, 0, 0, 0);
        Put(values, p.lightColor0, 0, 0, 0, 0);
        // A default light still goes through the shadow-mask setup, so its keywords and values are
        // refreshed for objects without a main light too.
        SharedLightData none;
        shadowMask = SetupShadowMaskForLight(none, keywords, 1, values);
    }
    values.dirty = 1;
    return shadowMask;
}

// Sets up one pixel light for an additive pass. It overwrites the position, colour, matrix and
// cookie that the base setup wrote, so each light must be set up right before its own draw.
bool SetupForwardAddLight(const ActiveLightRecord& light, float colourScale, BuiltinShaderParamValues& values, ShaderKeywordSet& keywords)
{
    SetMainLightValues(*light.state, colourScale, light.type != kLightDirectional, values, keywords);
    const bool shadowMask = SetupShadowMaskForLight(*light.state, keywords, 0, values);
    values.dirty = 1;
    return shadowMask;
}

// Takes world-space lights and writes them in view space. The count is clamped to 0 to 8, and all
// eight slots are written so that lights of an earlier object do not remain.
void WriteVertexLitLightConstants(const VertexLitLight* lights, int count, const Matrix4x4f& view, BuiltinShaderParamValues& values,
    ShaderKeywordSet& keywords)
{
    const LightParams& p = Params();
    count = std::clamp(count, 0, kMaxVertexLitLights);
    bool anySpot = false, anyPoint = false;
    for (int i = 0; i < kMaxVertexLitLights; ++i)
    {
        if (i >= count)
        {
            Put(values, p.vertexColor0 + i, 0, 0, 0, 0);
            Put(values, p.vertexPosition0 + i, 0, 0, 1, 0);
            continue;
        }
        const VertexLitLight& light = lights[i];
        const ColorRGBAf& c = light.color;
        Put(values, p.vertexColor0 + i, c.r, c.g, c.b, 1.0f);
        // Transformed as a vector, so the view's translation does not affect it.
        const Vector3f viewForward = view.MultiplyVector3(light.forward);
        if (light.type == kLightDirectional)
            Put(values, p.vertexPosition0 + i, -viewForward.x, -viewForward.y, -viewForward.z, 0.0f);
        else
        {
            const Vector3f position = view.MultiplyPoint3(light.position);
            Put(values, p.vertexPosition0 + i, position.x, position.y, position.z, 1.0f);
        }
        const float range = light.range;
        const float attenuationTerm = 25.0f / std::max(range * range, 1e-30f);
        if (light.type == kLightSpot && light.spotAngle > 0.0f)
        {
            anySpot = true;
            const float angle = light.spotAngle * kDegToRad;
            // The cone fades between its edge and halfway in. For 60 degrees the cosines are 0.866
            // at 30 degrees and 0.966 at 15, so the scale is about 10 and turns that span of
            // cosines into 0 to 1. A zero difference falls back to a scale of 1.
            const float cosHalf = std::cos(angle * 0.5f);
            const float difference = std::cos(angle * 0.25f) - cosHalf;
            Put(values, p.spotDirection0 + i, -viewForward.x, -viewForward.y, -viewForward.z, 0.0f);
            Put(values, p.lightAtten0 + i, cosHalf, difference != 0.0f ? 1.0f / difference : 1.0f, attenuationTerm, range * range);
        }
        else
        {
            anyPoint = anyPoint || light.type == kLightPoint;
            Put(values, p.spotDirection0 + i, 0, 0, 1, 0);
            // No cosine falls below -1, so this limit does not cut off any direction for lights
            // without a cone.
            Put(values, p.lightAtten0 + i, -1, 1, attenuationTerm, range * range);
        }
    }
    Put(values, p.vertexLightParams, float(count), 0, 1, 0);
    for (int bit = 0; bit <= 4; ++bit)
        keywords.Disable(bit);
    // Spot takes precedence when both kinds are present. With directional lights alone, all five
    // bits stay off.
    if (anySpot)
        keywords.Enable(KeywordIndex("SPOT"));
    else if (anyPoint)
        keywords.Enable(KeywordIndex("POINT"));
    values.dirty = 1;
}

// Feeds the block built for vertex-lit objects, which may hold up to eight lights, into the shared
// writer.
void SetupVertexLitLights(const ForwardObjectLights& block, const Matrix4x4f& view, BuiltinShaderParamValues& values, ShaderKeywordSet& keywords)
{
    const int count = std::min(int(block.vertexLights.size()), kMaxVertexLitLights);
    VertexLitLight lights[kMaxVertexLitLights];
    for (int i = 0; i < count; ++i)
    {
        const ActiveLightRecord& record = *block.vertexLights[size_t(i)];
        const SharedLightData& light = *record.state;
        // A light just off screen fades out by its record's scale rather than popping.
        const ColorRGBAf& c = light.finalColor;
        const ColorRGBAf color(c.r * record.fade, c.g * record.fade, c.b * record.fade, 1.0f);
        // Aggregate initialisation goes by position, so these values must follow the member order
        // of VertexLitLight.
        lights[i] = VertexLitLight {light.type, light.position, light.forward, color, light.GetRange(), light.spotAngle};
    }
    WriteVertexLitLightConstants(lights, count, view, values, keywords);
}

// Directional lights get an attenuation of 0, meaning no falloff, and a spot value of -1 stands
// for a light without a cone.
void FillLightShaderData(const SharedLightData& light, bool linearColorSpace, LightShaderData& out)
{
    out.type = light.type;
    const float range = light.GetRange();
    const float attenuation = 25.0f / std::max(range * range, 1e-30f);
    switch (light.type)
    {
    case kLightSpot:
        out.position = Vector4f(light.position, 1.0f);
        out.direction = Vector4f(light.forward, 0.0f);
        out.attenuation = attenuation;
        out.spot = light.spotAngle;
        break;
    case kLightDirectional:
        out.position = Vector4f(light.forward, 0.0f);
        out.direction = Vector4f(1, 0, 0, 0);
        out.attenuation = 0.0f;
        out.spot = -1.0f;
        break;
    case kLightPoint:
        out.position = Vector4f(light.position, 1.0f);
        out.direction = Vector4f(1, 0, 0, 0);
        out.attenuation = attenuation;
        out.spot = -1.0f;
        break;
    case kLightArea:
        break;
    default:
        LogString("Unsupported light type", 0, __FILE__, __LINE__, 1, light.instanceID);
        break;
    }
    const ColorRGBAf& c = light.finalColor;
    // Encodes a linear channel with the sRGB curve: 0.5 becomes about 0.735. Negative values clamp
    // to 0, while values above 1 use a plain 1/2.2 power, so bright lights are not cut off and 2
    // becomes about 1.37. Both curves meet at 1. Alpha is passed through unconverted.
    auto toGamma = [](float x) {
        if (x <= 0.0f)
            return 0.0f;
        if (x <= 0.0031308f)
            return 12.92f * x;
        if (x < 1.0f)
            return 1.055f * std::pow(x, 1.0f / 2.4f) - 0.055f;
        if (x == 1.0f)
            return 1.0f;
        return std::pow(x, 1.0f / 2.2f);
    };
    out.color = linearColorSpace ? Vector4f(c.r, c.g, c.b, c.a) : Vector4f(toGamma(c.r), toGamma(c.g), toGamma(c.b), c.a);
    out.range = range;
}

// Also turns off the vertex-light keyword that SetupForwardBaseLights may have enabled, so that
// later draws do not inherit any of these light variants.
void ClearLightKeywords(ShaderKeywordSet& keywords)
{
    for (int bit = 0; bit <= 4; ++bit)
        keywords.Disable(bit);
    keywords.Disable(KeywordIndex("VERTEXLIGHT_ON"));
    keywords.Disable(KeywordIndex("LIGHTPROBE_SH"));
}

float LightAttenuationCurve(float d)
{
    const float a = 1.0f / (1.0f + 25.0f * d);
    if (d < 0.64f)
        return a;
    if (d <= 1.0f)
        return a * (1.0f - (d - 0.64f) / 0.36f);
    return 0.0f;
}
