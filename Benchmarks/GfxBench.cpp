// 10,000 small draws of one mesh, each with its own colour, through the OpenGL ES device and as
// raw GL calls on the same context, in one run; after the table it prints draws per second and
// the device's time over raw GL's (goal: at most 1.5x on llvmpipe).
#include "BestTimeReporter.h"

#include "Platform/GLES/GLESContext.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

// The capability detection asks the shell's device generation; these run without the shell.
namespace
{
const bool s_BenchShell = [] {
    ShellServices services;
    services.deviceGeneration = [] { return int32_t {18}; };
    SetShellServices(services);
    return true;
}();
}

namespace
{
constexpr int kDraws = 10000;

const char* const kProgram = "#version 300 es\n"
                             "#ifdef VERTEX\n"
                             "in vec4 _glesVertex;\n"
                             "uniform mat4 zizav_ObjectToWorld;\n"
                             "uniform mat4 zizav_MatrixVP;\n"
                             "void main() { gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * _glesVertex); }\n"
                             "#endif\n"
                             "#ifdef FRAGMENT\n"
                             "uniform vec4 _Color;\n"
                             "out vec4 fragColor;\n"
                             "void main() { fragColor = _Color; }\n"
                             "#endif\n";

// One device on one context, with a program, a one-triangle mesh and a small target.
struct Scene
{
    std::shared_ptr<plat::GLESContext> context;
    std::unique_ptr<GfxDeviceGLES> device;
    GpuProgram* program = nullptr;
    CreateGpuProgramOutput output;
    GfxBuffer* mesh = nullptr;
    VertexDeclaration* declaration = nullptr;
    RenderSurfaceBase* target = nullptr;
    int colorID = 0;

    bool Make()
    {
        context = plat::GLESContext::Create(3);
        if (!context || !plat::SetCurrentGLESContext(context))
            return false;
        device = std::make_unique<GfxDeviceGLES>(11);
        if (!device->Init(kGLLevelES30))
            return false;
        SetGfxDevice(device.get());
        SetRealGfxDevice(device.get());
        GpuProgramSource source;
        source.text = kProgram;
        source.shaderName = "GfxBench";
        program = device->CreateGpuProgram(GetGraphicsCaps().gles.programKinds[0], source, output);
        if (program == nullptr || !program->IsSupported())
            return false;
        const float vertices[9] = {-1.0f, -1.0f, 0.0f, -1.0f, -0.9f, 0.0f, -0.9f, -1.0f, 0.0f};
        GfxBufferDesc desc;
        desc.size = sizeof(vertices);
        desc.stride = 12;
        mesh = device->CreateBuffer(desc, vertices);
        VertexChannelsLayout layout;
        layout.channels[0] = VertexChannelInfo {0, 0, 0, 3};
        declaration = device->GetVertexDeclaration(layout);
        target = device->CreateRenderColorSurface(device->CreateTextureID(), 64, 64, 1, 1, kTexDim2D, 0, 0);
        RenderTargetSetup setup;
        setup.color[0] = target;
        setup.colorCount = 1;
        device->SetRenderTargets(setup);
        GpuProgram* programs[6] = {nullptr, program};
        const GpuProgramParameters* parameters[6] = {nullptr, &output.parameters};
        device->SetShadersThreadable(programs, parameters, nullptr);
        Matrix4x4f identity;
        identity.SetIdentity();
        device->SetProjectionMatrix(identity);
        device->SetViewMatrix(identity);
        device->SetWorldMatrix(identity);
        colorID = ShaderLab::FastPropertyName("_Color").index;
        return true;
    }
};

Scene& TheScene()
{
    static Scene s_Scene;
    static const bool s_Made = s_Scene.Make();
    if (!s_Made)
        std::fprintf(stderr, "GfxBench: no OpenGL ES 3 device here\n");
    return s_Scene;
}

float ColorOf(int draw)
{
    return float(draw % 255) / 255.0f;
}

void Draws_Device(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.device)
        return state.SkipWithError("no device");
    ShaderPropertySheet sheet;
    VertexStreamSource stream;
    stream.buffer = scene.mesh;
    stream.stride = 12;
    DrawBuffersRange range;
    range.vertexCount = 3;
    GLESCallLayer& layer = *scene.device->GetCallLayer();
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            const float color[4] = {ColorOf(i), 0.5f, 0.25f, 1.0f};
            sheet.SetFloats(scene.colorID, color, 4);
            scene.device->SetShaderPropertiesCopied(sheet);
            scene.device->DrawBuffers(nullptr, &stream, 1, &range, 1, scene.declaration, 1);
        }
        layer.Flush(1);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}

void Draws_RawGL(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.device)
        return state.SkipWithError("no device");
    // The same program, mesh and target, bound once; then only the colour and the draw.
    scene.device->BeforeDrawCall();
    const GLuint program = static_cast<GlslGpuProgramGLES*>(scene.program)->GetGLProgram();
    const GLint location = glGetUniformLocation(program, "_Color");
    glUseProgram(program);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<BufferGLES*>(scene.mesh)->GetGLName());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            const float color[4] = {ColorOf(i), 0.5f, 0.25f, 1.0f};
            glUniform4fv(location, 1, color);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    // The device's cache no longer tells the truth about the context.
    scene.device->InvalidateState();
    GpuProgram* programs[6] = {nullptr, scene.program};
    const GpuProgramParameters* parameters[6] = {nullptr, &scene.output.parameters};
    scene.device->SetShadersThreadable(programs, parameters, nullptr);
}

// The software rasterizer shares the machine: the best of a few repetitions is compared.
BENCHMARK(Draws_Device)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(4));
BENCHMARK(Draws_RawGL)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(4));

class RatioReporter : public BestTimeReporter
{
public:
    void PrintRatios() const
    {
        const double device = Seconds("Draws_Device");
        const double raw = Seconds("Draws_RawGL");
        if (device <= 0 || raw <= 0)
            return;
        std::printf("\n%d draws with a colour each: device %.0f draws/s, raw GL %.0f draws/s\n", kDraws, kDraws / device,
            kDraws / raw);
        std::printf("device / raw GL time: %.2fx (goal: at most 1.5x)\n", device / raw);
    }
};
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    return 0;
}
