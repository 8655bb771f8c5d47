#include "Runtime/GfxDevice/GraphicsHelper.h"

#include "Runtime/GfxDevice/GpuProgram.h"

namespace GraphicsHelper
{
void SetupShaderParameters(std::vector<uint8_t>& buffer, const StageProgram stages[kStageCount], const ShaderPropertySheet& properties,
    uint32_t, GpuProgram* programs[kStageCount], const GpuProgramParameters* parameters[kStageCount],
    const uint8_t* parameterData[kStageCount])
{
    buffer.clear();
    size_t offsets[kStageCount] = {};
    for (int stage = 0; stage < kStageCount; ++stage)
    {
        programs[stage] = nullptr;
        parameters[stage] = nullptr;
        parameterData[stage] = nullptr;
        if (stages[stage].program == nullptr)
            continue;
        offsets[stage] = buffer.size();
        if (stages[stage].parameters != nullptr)
            stages[stage].parameters->AppendValues(properties, buffer);
        programs[stage] = stages[stage].program;
        parameters[stage] = stages[stage].parameters;
    }
    // Appending may move the buffer: the pointers are formed once it is complete.
    for (int stage = 0; stage < kStageCount; ++stage)
        if (parameters[stage] != nullptr)
            parameterData[stage] = buffer.data() + offsets[stage];
}
}
