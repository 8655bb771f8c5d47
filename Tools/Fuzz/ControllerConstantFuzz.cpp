// Controller constants as outside bytes (their binary form inside a controller asset): read
// into a chained allocator and checked; an accepted constant then runs every state machine
// for a few frames, and is written and read again to the same shape.
#include "Runtime/Animation/controller/ControllerConstant.h"
#include "Runtime/Animation/controller/StateMachine.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/ValueTypeTransfers.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdlib>

namespace
{
using namespace vuzuriz;
using namespace vuzuriz::animation;

// The record, and what the transfer allocates while the scope is in place, belong to the caller's
// allocator. Nothing is freed here, so the returned pointer is good only as long as that allocator
// lives. The constant comes back even after an overrun, so callers look at the flag first.
ControllerConstant* ReadConstant(const void* data, size_t size, memory::ChainedAllocator& allocator, bool& overrun)
{
    ControllerConstant* constant = NewBlobRecord<ControllerConstant>(allocator);
    BinaryReadTransfer read(data, size, 0);
    ScopedBlobTransferAllocator scope(&allocator);
    read.Transfer(*constant, "m_Controller");
    // Read after the transfer, since only then does the flag cover the whole input.
    overrun = read.HasOverrun();
    return constant;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    memory::ChainedAllocator allocator(kMemAnimation, 4096);
    bool overrun = false;
    ControllerConstant* constant = ReadConstant(data, size, allocator, overrun);
    char error[256];
    // The loops below index arrays by the constant's own counts, so nothing may run before this
    // check. An overrun ends the input without asking the validator.
    if (overrun || !ValidateControllerConstant(*constant, 0, error, sizeof(error)))
        return 0;

    ControllerRuntimeState* runtime = CreateControllerRuntimeState(*constant, allocator);
    // The extra byte keeps the array from being empty: 0 bools give 1 byte, 5 give 6. All state
    // machines share it, and it is not cleared between them.
    uint8_t* consumed = NewBlobArray<uint8_t>(allocator, runtime->m_Values->m_BoolCount + 1);
    const float clipLengths[2] = {1.0f, 0.5f};
    StateMachineContext context;
    for (uint32_t m = 0; m < constant->m_StateMachineCount; ++m)
    {
        StateMachineScratch* scratch = CreateStateMachineScratch(*constant->m_StateMachineArray[m], allocator);
        GotoStateRequest request;
        StateMachineInput input;
        input.clips = ClipLengths {clipLengths, 2};
        input.parameters = ParameterSource {constant->m_Values.Get(), runtime->m_Values.Get()};
        input.request = &request;
        input.context = &context;
        input.consumedTriggers = consumed;
        StateMachineResult result;
        StateMachineRuntimeState& state = *runtime->m_StateMachineMemory[m];
        // The initial evaluation comes before the frames, which go on with the same state and
        // scratch. Eight frames of 0.25 add up to 2.0, twice the 1.0 clip length and four times
        // the 0.5 one.
        EvaluateStateMachineInitial(*constant->m_StateMachineArray[m], input, result, state, *scratch);
        input.deltaTime = 0.25f;
        for (int frame = 0; frame < 8; ++frame)
            EvaluateStateMachine(*constant->m_StateMachineArray[m], input, result, state, *scratch);
    }

    dynamic_array<uint8_t> written;
    BinaryWriteTransfer write(written, 0);
    write.Transfer(*constant, "m_Controller");
    // This overwrites the first read's overrun flag, which has done its work by now. The shared
    // allocator keeps both constants alive for the comparison.
    ControllerConstant* again = ReadConstant(written.data(), written.size(), allocator, overrun);
    if (overrun || again->m_LayerCount != constant->m_LayerCount || again->m_StateMachineCount != constant->m_StateMachineCount || !ValidateControllerConstant(*again, 0, error, sizeof(error)))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}
