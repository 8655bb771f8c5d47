// Skeleton blobs as outside bytes: refused unless every offset and count stays inside them;
// an accepted skeleton then runs the whole-pose and chain conversions and the lookups.
#include "Runtime/Animation/avatar/Skeleton.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vuzuriz::skeleton;
    // The reader takes 16-byte aligned bytes, as blobs are loaded.
    std::vector<vuzuriz::math::float4> storage(size / sizeof(vuzuriz::math::float4) + 1);
    if (size != 0)
        std::memcpy(storage.data(), data, size);
    const Skeleton* skeleton = ReadSkeletonBlob(storage.data(), size);
    if (skeleton == nullptr)
        return 0;
    vuzuriz::memory::VuzurizAllocator allocator(kMemAnimation);
    SkeletonPose* local = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPoseComputeGlobal(*skeleton, *local, *global);
    const int32_t last = static_cast<int32_t>(skeleton->nodeCount) - 1;
    SkeletonPoseComputeGlobal(*skeleton, *local, *global, last, 0);
    SkeletonPoseComputeLocal(*skeleton, *global, *local, last, 0);
    SkeletonGetGlobalRotation(*skeleton, *local, last);
    if (skeleton->nodes[static_cast<size_t>(last)].axesIndex != -1)
        JointDoFToRotation(*skeleton, *local, JointRotationToDoF(*skeleton, *local, last), last);
    std::vector<int32_t> indices(skeleton->nodeCount), reverse(skeleton->nodeCount);
    SkeletonBuildIndexArray(indices.data(), *skeleton, *skeleton);
    SkeletonBuildReverseIndexArray(reverse.data(), indices.data(), *skeleton, *skeleton);
    DestroySkeletonPose(global, allocator);
    DestroySkeletonPose(local, allocator);
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}
