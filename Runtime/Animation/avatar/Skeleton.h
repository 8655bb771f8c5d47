#pragma once

// Skeletons of the animation runtime: flat node arrays whose parents come before their
// children, and poses of them as flat transform arrays, local (relative to the parent) or
// global (relative to the skeleton root).

#include "Runtime/Animation/VuzurizMath.h"
#include "Runtime/Animation/VuzurizMemory.h"

#include <cstddef>
#include <cstdint>

namespace vuzuriz::skeleton
{
using math::float4;
using math::xform;

// How a humanoid joint's rotation relates to its muscle values.
struct alignas(16) JointAxes
{
    enum Kind : uint32_t
    {
        kHalfTangent = 0,
        kSwingTwist = 1,
        kTwistSwing = 2,
        kEuler = 3,
    };

    float4 preRotation {0, 0, 0, 1};
    float4 postRotation {0, 0, 0, 1};
    float4 signs {1, 1, 1, 1};
    float4 limitMin {-1, -1, -1, 0};
    float4 limitMax {1, 1, 1, 0};
    float length = 0;
    uint32_t kind = kHalfTangent;
};

struct SkeletonNode
{
    int32_t parentIndex;
    int32_t axesIndex;
};

struct Skeleton
{
    uint32_t nodeCount = 0;
    OffsetPtr<SkeletonNode> nodes;
    OffsetPtr<uint32_t> nodeIds;
    uint32_t axesCount = 0;
    OffsetPtr<JointAxes> axes;
};

struct SkeletonPose
{
    uint32_t count = 0;
    OffsetPtr<xform> values;
};

// Columns: three rotation-and-scale columns, then the translation.
struct alignas(16) AffineX
{
    float4 c[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}};
};

struct SkeletonAffinePose
{
    uint32_t count = 0;
    OffsetPtr<AffineX> values;
};

struct SkeletonMaskElement
{
    uint32_t m_PathHash;
    float m_Weight;
};

struct SkeletonMask
{
    uint32_t count = 0;
    OffsetPtr<SkeletonMaskElement> m_Data;
};

// A skeleton of `nodeCount` nodes (parents -1, no axes, IDs 0) and `axesCount` default axes,
// in one block.
Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator);
void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator);

// Header and elements share one block: a self-relative offset between two separate heap
// blocks need not fit in 32 bits on a 64-bit machine.
SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);
SkeletonAffinePose* CreateSkeletonAffinePose(const Skeleton& skeleton, memory::Allocator& allocator);
void DestroySkeletonAffinePose(SkeletonAffinePose* pose, memory::Allocator& allocator);
SkeletonMask* CreateSkeletonMask(uint32_t count, const SkeletonMaskElement* elements, memory::Allocator& allocator);
void DestroySkeletonMask(SkeletonMask* mask, memory::Allocator& allocator);

// A skeleton blob from outside bytes (16-byte aligned): null unless the header, the three
// arrays and every node's parent and axes index lie within the blob and parents come before
// their children. Nothing outside [data, data + size) is read.
const Skeleton* ReadSkeletonBlob(const void* data, size_t size);
// The blob of a skeleton made by CreateSkeleton: its one block, as bytes.
size_t SkeletonBlobSize(uint32_t nodeCount, uint32_t axesCount);

void SkeletonPoseCopy(const SkeletonPose& src, SkeletonPose& dst);
void SkeletonPoseCopyToIndices(const SkeletonPose& src, SkeletonPose& dst, uint32_t count, const int32_t* indices);

void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t index, int32_t stopIndex);
void SkeletonPoseComputeLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t index, int32_t stopIndex);
void SkeletonPoseComputeGlobalQ(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t index, int32_t stopIndex);
void SkeletonPoseComputeLocalQ(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t index, int32_t stopIndex);
float4 SkeletonGetGlobalRotation(const Skeleton& skeleton, const SkeletonPose& local, int32_t index);
void SkeletonPoseToAffine(const SkeletonPose& src, SkeletonAffinePose& dst);
void SkeletonAffinePoseComputeGlobal(const Skeleton& skeleton, const SkeletonAffinePose& local, SkeletonAffinePose& global);

int32_t SkeletonFindNode(const Skeleton& skeleton, uint32_t id);
void SkeletonBuildIndexArray(int32_t* out, const Skeleton& from, const Skeleton& to);
void SkeletonBuildReverseIndexArray(int32_t* out, const int32_t* indexArray, const Skeleton& from, const Skeleton& to);

// Joint axes conversions: muscle values (x, y, z, 0; ±1 at the limits) from and to the local
// rotation of a node that has an axes record.
float4 JointRotationToDoF(const Skeleton& skeleton, const SkeletonPose& pose, int32_t nodeIndex);
void JointDoFToRotation(const Skeleton& skeleton, SkeletonPose& pose, const float4& dof, int32_t nodeIndex);
float4 JointAxesRotationToDoF(const JointAxes& axes, const float4& q);
float4 JointAxesDoFToRotation(const JointAxes& axes, const float4& dof);
// Turns `rotation` so its bone axis points like `reference`'s, keeping its twist.
void AlignJointAxis(const Skeleton& skeleton, const float4& reference, float4& rotation, int32_t nodeIndex);
}
