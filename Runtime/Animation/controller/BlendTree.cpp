/*
 * Turns parameter values into weighted clips for one blend tree. EvaluateBlendTree gives the root
 * weight 1, walks the node array once from front to back, and multiplies each node's weight by its
 * child weights, which come from ComputeBlendWeights or, for direct blends, from the walk itself.
 * Leaves with positive weight are packed into the output with a blended duration. The buffers come
 * from CreateBlendTreeScratch, which must run first, and they are overwritten by each evaluation.
 * CheckBlendTree enforces the node order and array sizes relied on here.
 */
#include "Runtime/Animation/controller/BlendTree.h"

#include <algorithm>
#include <cmath>

namespace vuzuriz::animation
{
namespace
{
const ValueConstant* FindParameterEntry(const ParameterSource& source, uint32_t id)
{
    const int32_t index = FindValueIndex(source.constant, id);
    return index < 0 ? nullptr : &source.constant->m_ValueArray[uint32_t(index)];
}

// Scores child i against neighbour k in polar terms, x being an angle and y a distance from the
// origin. The score is 1 minus the projection of the input's offset onto the stored pair vector,
// so a zero offset scores 1. Pair data for (i, k) sits at k * n + i.
float DirectionalPairWeight(const Blend2dDataConstant& data, const Vector2f* pairs, uint32_t i, uint32_t k, const Vector2f& input)
{
    const uint32_t n = data.m_ChildPositionCount;
    const Vector2f& pair = data.m_ChildPairVectorArray[k * n + i];
    const float s = data.m_ChildPairAvgMagInvArray[k * n + i];
    float qx = pair.x;
    const float qy = pair.y;
    float alpha = pairs[i].x;
    const Vector2f& pi = data.m_ChildPositionArray[i];
    const Vector2f& pk = data.m_ChildPositionArray[k];
    // A child at the origin has no direction, so the stored pair angle is replaced by an angle
    // measured to the input. An input at the origin has none either and takes the pair's own
    // angle.
    if (pi.x == 0 && pi.y == 0)
        qx = pairs[k].x, alpha = 0;
    else if (pk.x == 0 && pk.y == 0)
        qx = pairs[i].x;
    else if (qx == 0)
        alpha = 0;
    else if (input.x == 0 && input.y == 0)
        alpha = qx;
    return 1.0f - (qx * alpha + qy * pairs[i].y * s) / (qx * qx + qy * qy);
}
}

// The value is written only on success. The direct case of EvaluateBlendTree depends on that to
// keep 0 for a missing parameter.
bool GetFloatParameter(const ParameterSource& source, uint32_t id, float& value)
{
    const ValueConstant* entry = FindParameterEntry(source, id);
    if (entry == nullptr || entry->m_Type != kFloatType || source.values == nullptr || entry->m_Index >= source.values->m_FloatCount)
        return false;
    value = source.values->m_FloatValues[entry->m_Index];
    return true;
}

// Triggers are accepted too: their values live in the bool array.
bool GetBoolParameter(const ParameterSource& source, uint32_t id, bool& value)
{
    const ValueConstant* entry = FindParameterEntry(source, id);
    if (entry == nullptr || (entry->m_Type != kBoolType && entry->m_Type != kTriggerType) || source.values == nullptr || entry->m_Index >= source.values->m_BoolCount)
        return false;
    value = source.values->m_BoolValues[entry->m_Index];
    return true;
}

// A tree has no more leaves than nodes, and a checked node has fewer children than the tree has
// nodes, so one size fits all four buffers.
void CreateBlendTreeScratch(uint32_t nodeCount, memory::Allocator& allocator, BlendTreeOutput& output, BlendTreeWorkspace& workspace)
{
    output.capacity = nodeCount;
    output.duration = 0;
    output.leaves = NewBlobArray<BlendTreeLeaf>(allocator, nodeCount);
    workspace.nodeCount = nodeCount;
    workspace.nodeWeights = NewBlobArray<float>(allocator, nodeCount);
    workspace.childWeights = NewBlobArray<float>(allocator, nodeCount);
    workspace.pairs = NewBlobArray<Vector2f>(allocator, nodeCount);
}

// Each child looks at the neighbouring threshold on the side where x lies. With thresholds 0, 1, 2
// and x = 1.5, child 0 gets 0 because threshold 1 is already below x, child 1 gets (1.5 - 2) / (1
// - 2) = 0.5 and child 2 gets (1.5 - 1) / (2 - 1) = 0.5.
void Blend1dWeights(const Blend1dDataConstant& data, float* weights, float x)
{
    const uint32_t n = data.m_ChildCount;
    if (n == 0)
        return;
    const float* t = data.m_ChildThresholdArray.Get();
    // Inputs beyond the ends play the end child. The inner max keeps the upper bound from dropping
    // below the lower one, which std::clamp does not allow.
    x = std::clamp(x, t[0], std::max(t[0], t[n - 1]));
    for (uint32_t i = 0; i < n; ++i)
    {
        if (t[i] > x)
        {
            if (i == 0)
                weights[i] = 1;
            else
            {
                const float g = t[i - 1];
                weights[i] = g > x ? 0.0f : (t[i] - g == 0 ? 1.0f : (x - g) / (t[i] - g));
            }
        }
        else if (i == n - 1)
            weights[i] = 1;
        else
        {
            const float g = t[i + 1];
            // Past the first test, a zero difference means both thresholds equal x; the child then
            // takes 1 instead of 0 / 0.
            weights[i] = g < x ? 0.0f : (t[i] - g == 0 ? 1.0f : (x - g) / (t[i] - g));
        }
    }
}

void SimpleDirectionalWeights(const Blend2dDataConstant& data, float* weights, float x, float y)
{
    const uint32_t n = data.m_ChildPositionCount;
    const Vector2f* p = data.m_ChildPositionArray.Get();
    std::fill(weights, weights + n, 0.0f);
    if (n == 0)
        return;
    if (n == 1)
    {
        weights[0] = 1;
        return;
    }
    // Without a direction the side test below cannot pick neighbours, so a child at the origin
    // takes everything, or all children share evenly.
    if (x == 0 && y == 0)
    {
        for (uint32_t i = 0; i < n; ++i)
            if (p[i].x == 0 && p[i].y == 0)
            {
                weights[i] = 1;
                return;
            }
        for (uint32_t i = 0; i < n; ++i)
            weights[i] = 1.0f / float(n);
        return;
    }
    int32_t centre = -1, a = -1, b = -1;
    float bestA = -100000.0f, bestB = -100000.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (p[i].x == 0 && p[i].y == 0)
        {
            // A second child at the origin ends the call with all weights still zero.
            if (centre >= 0)
                return;
            centre = int32_t(i);
            continue;
        }
        const float length = std::sqrt(p[i].x * p[i].x + p[i].y * p[i].y);
        const float dx = p[i].x / length, dy = p[i].y / length;
        // A positive cross product means the input lies counterclockwise of the child. The dot
        // product with the unit direction ranks closeness in angle, so a and b become the closest
        // child on each side; a child exactly in line counts for b.
        const float side = dx * y - dy * x;
        const float dot = dx * x + dy * y;
        if (side > 0)
        {
            if (dot > bestA)
                bestA = dot, a = int32_t(i);
        }
        else if (dot > bestB)
            bestB = dot, b = int32_t(i);
    }
    float c = 1;
    if (a >= 0 && b >= 0)
    {
        const Vector2f& pa = p[a];
        const Vector2f& pb = p[b];
        // Solves input = wa * pa + wb * pb; the remainder c belongs to the centre. For pa = (0,
        // -1), pb = (1, 0) and input (0.5, 0), det is 1, wa is 0, wb is 0.5 and c is 0.5.
        const float det = pa.x * pb.y - pa.y * pb.x;
        float wa = (x * pb.y - y * pb.x) / det;
        float wb = (pa.x * y - pa.y * x) / det;
        c = 1 - wa - wb;
        // Beyond the line through both children c is negative, so the pair is rescaled to sum to
        // 1: weights 0 and 2 become 0 and 1.
        if (c < 0)
        {
            const float sum = wa + wb;
            wa /= sum, wb /= sum, c = 0;
        }
        else if (c > 1)
            wa = wb = 0, c = 1;
        weights[a] = wa;
        weights[b] = wb;
    }
    // With children on one side only, c is still 1 and goes entirely to the centre or evenly to
    // all. The sharing adds, because a and b may already hold weight.
    if (centre >= 0)
        weights[centre] = c;
    else
        for (uint32_t i = 0; i < n; ++i)
            weights[i] += c / float(n);
}

void FreeformDirectionalWeights(const Blend2dDataConstant& data, float* weights, Vector2f* pairs, float x, float y)
{
    const uint32_t n = data.m_ChildPositionCount;
    const Vector2f* p = data.m_ChildPositionArray.Get();
    const Vector2f input(x, y);
    const float r = std::sqrt(x * x + y * y);
    for (uint32_t i = 0; i < n; ++i)
    {
        float angle = 0;
        if (!(x == 0 && y == 0) && !(p[i].x == 0 && p[i].y == 0))
        {
            const float length = data.m_ChildMagnitudeArray[i];
            // Rounding can push the cosine past 1 or -1, where acos gives NaN. The cross product
            // below restores the sign that acos loses.
            angle = std::acos(std::clamp((p[i].x * x + p[i].y * y) / (r * length), -1.0f, 1.0f));
            if (p[i].x * y - p[i].y * x < 0)
                angle = -angle;
        }
        pairs[i] = Vector2f(angle, r - data.m_ChildMagnitudeArray[i]);
    }
    float sum = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        // Starts at 1 for a child in line with the input and falls with the angle: 0.5 at a right
        // angle, about 0 when opposite.
        float w = 1.0f + std::fabs(pairs[i].x) * -0.31830987f;
        const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
        for (uint32_t j = 0; j < neighbours.m_Count; ++j)
        {
            const float h = DirectionalPairWeight(data, pairs, i, neighbours.m_NeighborArray[j], input);
            // The weight is the smallest neighbour score, so a score of 0 or less settles it.
            if (h <= 0)
            {
                w = 0;
                break;
            }
            w = std::min(w, h);
        }
        weights[i] = w;
        sum += w;
    }
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = sum > 0 ? weights[i] / sum : 1.0f / float(n);
}

void FreeformCartesianWeights(const Blend2dDataConstant& data, float* weights, Vector2f* pairs, float x, float y)
{
    const uint32_t n = data.m_ChildPositionCount;
    const Vector2f* p = data.m_ChildPositionArray.Get();
    for (uint32_t i = 0; i < n; ++i)
        pairs[i] = Vector2f(x - p[i].x, y - p[i].y);
    float sum = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        float w = 1;
        const MotionNeighborList& neighbours = data.m_ChildNeighborListArray[i];
        for (uint32_t j = 0; j < neighbours.m_Count; ++j)
        {
            const uint32_t k = neighbours.m_NeighborArray[j];
            if (k == i)
                continue;
            const Vector2f& pair = data.m_ChildPairVectorArray[k * n + i];
            // An offset of (0.5, 0) against a pair vector (1, 0) with factor 1 scores 0.5.
            const float h = 1.0f - (pairs[i].x * pair.x + pairs[i].y * pair.y) * data.m_ChildPairAvgMagInvArray[k * n + i];
            if (h < 0)
            {
                w = 0;
                break;
            }
            w = std::min(w, h);
        }
        weights[i] = w;
        sum += w;
    }
    // Points outside every band leave no weight: share it evenly rather than divide by zero.
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = sum > 0 ? weights[i] / sum : 1.0f / float(n);
}

// Types without a case leave childWeights as it was, so the caller must fill it first. The
// freeform types overwrite workspace.pairs, which needs one entry per child.
void ComputeBlendWeights(const BlendTreeNodeConstant& node, const BlendTreeWorkspace& workspace, float* childWeights, float x, float y)
{
    switch (node.m_BlendType)
    {
    case kBlend1D:
        Blend1dWeights(*node.m_Blend1dData, childWeights, x);
        break;
    case kBlendSimpleDirectional2D:
        SimpleDirectionalWeights(*node.m_Blend2dData, childWeights, x, y);
        break;
    case kBlendFreeformDirectional2D:
        FreeformDirectionalWeights(*node.m_Blend2dData, childWeights, workspace.pairs, x, y);
        break;
    case kBlendFreeformCartesian2D:
        FreeformCartesianWeights(*node.m_Blend2dData, childWeights, workspace.pairs, x, y);
        break;
    default:
        // Direct blends are weighed by the tree walk; other types give no weight.
        break;
    }
}

void EvaluateBlendTree(const BlendTreeConstant& tree, const ParameterSource& parameters, BlendTreeOutput& output, BlendTreeWorkspace& workspace, const ClipLengths& clips)
{
    // Marks all slots as the end of the list, so leaves of an earlier call cannot be read again. A
    // tree of one weighted leaf fills its single slot, so readers must also stop at capacity.
    for (uint32_t i = 0; i < output.capacity; ++i)
        output.leaves[i].clipID = -1;
    output.duration = 0;
    const uint32_t nodeCount = std::min(tree.m_NodeCount, workspace.nodeCount);
    if (nodeCount == 0)
    {
        output.duration = 1;
        return;
    }
    // A parent's weight must be final before its children are reached; this single pass works
    // because children come later in the array.
    std::fill(workspace.nodeWeights, workspace.nodeWeights + nodeCount, 0.0f);
    workspace.nodeWeights[0] = 1;
    float weightSum = 0;
    int32_t leafOrdinal = 0;
    uint32_t written = 0;
    for (uint32_t n = 0; n < nodeCount; ++n)
    {
        const BlendTreeNodeConstant& node = *tree.m_NodeArray[n];
        const float w = workspace.nodeWeights[n];
        if (node.m_ClipID != kNoIndex)
        {
            if (w > 0 && written < output.capacity)
            {
                const float length = clips.Get(node.m_ClipID);
                output.leaves[written++] = BlendTreeLeaf {w, int32_t(node.m_ClipID), node.m_Duration == 0 ? 1.0f : 1.0f / node.m_Duration, node.m_Mirror, node.m_CycleOffset, leafOrdinal};
                output.duration += w * std::fabs(length * node.m_Duration);
                weightSum += w;
            }
            // Weightless leaves count too, so a leaf keeps its ordinal while weights change.
            ++leafOrdinal;
            continue;
        }
        const uint32_t children = std::min(node.m_ChildCount, workspace.nodeCount);
        if (children == 0)
            continue;
        float* childWeights = workspace.childWeights;
        // A node whose parameters are missing passes no weight on.
        std::fill(childWeights, childWeights + children, 0.0f);
        float x = 0, y = 0;
        switch (node.m_BlendType)
        {
        case kBlend1D:
            if (GetFloatParameter(parameters, node.m_BlendEventID, x))
                ComputeBlendWeights(node, workspace, childWeights, x, 0);
            break;
        case kBlendSimpleDirectional2D:
        case kBlendFreeformDirectional2D:
        case kBlendFreeformCartesian2D:
            if (GetFloatParameter(parameters, node.m_BlendEventID, x) && GetFloatParameter(parameters, node.m_BlendEventYID, y))
                ComputeBlendWeights(node, workspace, childWeights, x, y);
            break;
        case kBlendDirect:
        {
            const BlendDirectDataConstant& direct = *node.m_BlendDirectData;
            float sum = 0;
            for (uint32_t c = 0; c < children; ++c)
            {
                float v = 0;
                const uint32_t id = direct.m_ChildBlendEventIDArray[c];
                if (id != kNoIndex)
                    GetFloatParameter(parameters, id, v);
                // Negative values give no weight but still lower the sum, which decides whether to
                // normalize.
                childWeights[c] = std::max(v, 0.0f);
                sum += v;
            }
            if (sum > 1 && direct.m_NormalizedBlendValues)
                for (uint32_t c = 0; c < children; ++c)
                    childWeights[c] /= sum;
            break;
        }
        default:
            break;
        }
        for (uint32_t c = 0; c < children; ++c)
            if (node.m_ChildIndices[c] < nodeCount)
                workspace.nodeWeights[node.m_ChildIndices[c]] = childWeights[c] * w;
    }
    // A total below 1 would shorten the duration: one leaf of 2 seconds at weight 0.5 adds 1, and
    // 1 / 0.5 restores 2.
    if (weightSum == 0)
        output.duration = 1;
    else if (weightSum < 1)
        output.duration /= weightSum;
}
}
