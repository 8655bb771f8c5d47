// Stored avatar data as outside bytes (its binary form inside an avatar asset): refused unless
// it holds together; accepted data is compiled, a humanoid's pose is retargeted onto it and read
// back from its skeleton, and the data is written and read again to the same bytes.
#include "Runtime/Animation/avatar/Avatar.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace A = vuzuriz::animation;
    AvatarConstantData stored;
    char reason[256];
    if (!ReadAvatarData(data, size, stored) || !CheckAvatarData(stored, reason, sizeof(reason)) || stored.m_AvatarSkeleton.m_Node.empty())
        return 0;
    vuzuriz::memory::VuzurizAllocator allocator(kMemAnimation);
    AvatarCompiled compiled = CompileAvatarData(stored, allocator);
    const A::AvatarConstant& constant = *compiled.constant;
    if (constant.IsHuman())
    {
        A::AvatarEvaluationInput* input = A::CreateAvatarEvaluationInput(allocator);
        A::AvatarWorkspace* workspace = A::CreateAvatarWorkspace(constant, allocator);
        A::AvatarOutput* output = A::CreateAvatarOutput(constant, true, allocator);
        vuzuriz::human::HumanPoseReset(*output->m_HumanPose);
        for (float& muscle : output->m_HumanPose->m_DoFArray)
            muscle = 0.5f;
        output->m_HumanPose->m_RootX.t.y = 1.0f;
        A::RetargetHumanToSkeleton(constant, *input, *workspace, vuzuriz::math::xform(), *output);
        vuzuriz::human::HumanPose back;
        vuzuriz::human::HumanPoseReset(back);
        vuzuriz::human::HumanPoseFromSkeletonPose(*constant.m_Human, *workspace->m_SkeletonPose, vuzuriz::math::xform(), back, *workspace->m_SkeletonPoseGlobal);
        A::DestroyAvatarOutput(output, allocator);
        A::DestroyAvatarWorkspace(workspace, allocator);
        A::DestroyAvatarEvaluationInput(input, allocator);
    }
    ReleaseCompiledAvatar(compiled, allocator);

    const dynamic_array<uint8_t> written = WriteAvatarData(stored);
    AvatarConstantData again;
    if (!ReadAvatarData(written.data(), written.size(), again))
        std::abort();
    const dynamic_array<uint8_t> rewritten = WriteAvatarData(again);
    if (rewritten.size() != written.size() || std::memcmp(rewritten.data(), written.data(), written.size()) != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}
