// A clip's muscle constant as outside bytes (its binary form inside an animation clip): read
// into a chained allocator and repaired as a clip's load repairs it; an accepted constant is
// then evaluated through the clip node's steps at times before, inside, across and past its
// range (sampling, root motion, values, the human pose), and written and read again.
#include "Runtime/Animation/clips/ClipMuscleConstantTransfer.h"
#include "Runtime/Animation/playables/ClipPlayableSteps.h"
#include "Runtime/Animation/avatar/HumanPose.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdlib>

namespace
{
using namespace vuzuriz;
using namespace vuzuriz::animation;

// Reads a constant from bytes, repairs it, plays it through the generic and humanoid clip steps,
// then writes it and reads it again. Both reads go through this function, which reports running
// past the end through overrun and leaves the constant in the caller's allocator. That allocator
// must therefore outlive every use of the constant.
ClipMuscleConstant* ReadConstant(const void* data, size_t size, memory::ChainedAllocator& allocator, bool& overrun)
{
    ClipMuscleConstant* constant = NewBlobRecord<ClipMuscleConstant>(allocator);
    BinaryReadTransfer read(data, size, 0);
    ScopedBlobTransferAllocator scope(&allocator);
    read.Transfer(*constant, "m_MuscleClip");
    overrun = read.HasOverrun();
    return constant;
}

// The output's value callback: context carries the ValueSum, and count must equal the number of
// floats passed. Adding them up makes sure each one is really read.
struct ValueSum
{
    uint32_t count;
    float sum = 0;
    static void Add(void* context, const float* values)
    {
        ValueSum& total = *static_cast<ValueSum*>(context);
        for (uint32_t i = 0; i < total.count; ++i)
            total.sum += values[i];
    }
};

// Needs a constant whose m_Clip is not null. The stream cache and the sample are made once and
// reused for all the times, so each step meets the state left by the one before.
void Evaluate(const ClipMuscleConstant& constant)
{
    const Clip& clip = *constant.m_Clip.Get();
    const uint32_t curves = ClipCurveCount(clip);
    memory::VuzurizAllocator allocator(kMemAnimation);
    StreamCache* memory = CreateStreamCache(clip, curves, allocator);
    ClipOutput* sample = CreateClipOutput(clip, allocator);
    MotionOutput motion;
    human::HumanPose pose;
    human::HumanPoseReset(pose);
    ValueSum values {curves};
    ClipStepOutput output;
    output.motion = &motion;
    output.pose = &pose;
    output.writeValues = &ValueSum::Add;
    output.context = &values;
    // The order matters as well as the values: 1.75 to 0.5 and 3.25 to -2 jump backwards, after
    // mostly forward steps.
    const float times[] = {-0.5f, 0.0f, 0.25f, 0.999f, 1.0f, 1.75f, 0.5f, 3.25f, -2.0f};
    float previous = 0;
    for (float t : times)
    {
        ClipStepInput input;
        input.clip = &constant;
        input.memory = memory;
        input.sample = sample;
        input.time.normalizedTime = t;
        input.time.timeIsNegative = t < 0;
        // The sign follows the direction of the step: -0.5 after the initial 0 gives -1, then 0
        // after -0.5 gives 1.
        input.time.speed = t < previous ? -1.0f : 1.0f;
        input.previousNormalizedTime = previous;
        // True for 1.75 and 3.25; relativePose below is true for 3.25 alone.
        input.mirror = t > 1.5f;
        input.relativePose = t > 3.0f;
        EvaluateGenericClipParts(input, output, true, true);
        EvaluateHumanoidClipParts(input, output, true, true);
        previous = t;
    }
    DestroyClipOutput(sample, allocator);
    DestroyStreamCache(memory, allocator);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    memory::ChainedAllocator allocator(kMemAnimation, 4096);
    bool overrun = false;
    ClipMuscleConstant* constant = ReadConstant(data, size, allocator, overrun);
    if (overrun)
        return 0;
    // Must come before Evaluate, which relies on the repaired constant. The null check follows the
    // repair, so it sees the clip as the repair left it.
    RepairLoadedClipConstant(*constant);
    if (!constant->m_Clip.IsNull())
        Evaluate(*constant);

    // A constant without a clip skips evaluation but is still written and read back.
    dynamic_array<uint8_t> written(kMemTempAlloc);
    BinaryWriteTransfer write(written, 0);
    write.Transfer(*constant, "m_MuscleClip");
    ClipMuscleConstant* again = ReadConstant(written.data(), written.size(), allocator, overrun);
    // The second read has set overrun anew. Only the delta count and the presence of a clip are
    // compared, not the whole constant.
    if (overrun || again->m_ValueArrayDeltaCount != constant->m_ValueArrayDeltaCount || again->m_Clip.IsNull() != constant->m_Clip.IsNull())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}
