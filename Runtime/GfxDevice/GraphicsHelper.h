#pragma once

#include <cstdint>
#include <vector>

class GpuProgram;
class GpuProgramParameters;
class ShaderPropertySheet;

// Device-level helpers shared by pass application and the render loops.
namespace GraphicsHelper
{
inline constexpr int kStageCount = 6;

// One shader stage of a pass: its program and what the program reads; both null when absent.
struct StageProgram
{
    GpuProgram* program = nullptr;
    const GpuProgramParameters* parameters = nullptr;
};

// Fills the values of every present stage into one buffer (from the sheet, else the global
// sheet) and gives each stage its program, its parameters and its values' start in the buffer,
// as the threadable device's SetShadersThreadable takes them. Absent stages get nulls. The
// value pointers stay valid until the buffer changes.
void SetupShaderParameters(std::vector<uint8_t>& buffer, const StageProgram stages[kStageCount], const ShaderPropertySheet& properties,
    uint32_t flags, GpuProgram* programs[kStageCount], const GpuProgramParameters* parameters[kStageCount],
    const uint8_t* parameterData[kStageCount]);
}
