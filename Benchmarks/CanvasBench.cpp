// A canvas of 1,000 images and 200 twelve-glyph texts rebuilt and drawn every iteration: its
// batches built from the elements on the job workers, the geometry job writing into the device
// buffers mapped for the canvas's totals, and its draw calls made through the OpenGL ES device;
// then the same canvas drawn again unchanged (its batches and buffers kept); beside them, raw GL
// on the same context uploading the same vertices into one buffer and drawing them. After the
// table it prints the canvas's time over raw GL's (goal: at most 2x on llvmpipe).
#include "BestTimeReporter.h"

#include "Modules/UI/CanvasBatching.h"
#include "Platform/GLES/GLESContext.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// The capability detection asks the shell's device generation; these run without the shell.
namespace
{
// The lambda runs during static initialisation, before main, so the services stand before the
// device is first made; the constant itself only gives it a place to run.
const bool s_BenchShell = [] {
    ShellServices services;
    services.deviceGeneration = [] { return int32_t {18}; };
    SetShellServices(services);
    return true;
}();
}

namespace
{
// Together 13,600 vertices and 20,400 indices: 1,000 x 4 plus 200 x 12 x 4, and the same with 6
// per quad. The buffers and the mapping are sized from these constants, so elements added beyond
// them would not fit.
constexpr int kImages = 1000;
constexpr int kTexts = 200;
constexpr int kGlyphs = 12;

// One source holds both stages, divided by VERTEX and FRAGMENT. No texture is sampled and the
// texture coordinates go unused, so the drawing cost is that of plain coloured quads.
const char* const kProgram = "#version 300 es\n"
                             "#ifdef VERTEX\n"
                             "in vec4 _glesVertex;\n"
                             "in vec4 _glesColor;\n"
                             "in vec2 _glesMultiTexCoord0;\n"
                             "uniform mat4 zizav_ObjectToWorld;\n"
                             "uniform mat4 zizav_MatrixVP;\n"
                             "out vec4 colour;\n"
                             "void main() { colour = _glesColor; gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * _glesVertex); }\n"
                             "#endif\n"
                             "#ifdef FRAGMENT\n"
                             "in vec4 colour;\n"
                             "out vec4 fragColor;\n"
                             "void main() { fragColor = colour; }\n"
                             "#endif\n";

struct SharedDataRelease
{
    void operator()(MeshSharedData* d) const { d->Release(); }
};

// `quads` unit squares side by side, white, with 16-bit indices.
std::unique_ptr<MeshSharedData, SharedDataRelease> MakeQuads(uint32_t quads)
{
    std::unique_ptr<MeshSharedData, SharedDataRelease> data(MeshSharedData::Create(kMemGeometry));
    const uint32_t channels = kShaderChannelsVertexBit | kShaderChannelsColorBit | (1u << kShaderChannelTexCoord0);
    data->vertexData.Resize(quads * 4, channels, 0, kDefaultStreamMasks, kDefaultChannelFormats);
    for (uint32_t q = 0; q < quads; ++q)
    {
        const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (uint32_t k = 0; k < 4; ++k)
        {
            const uint32_t v = q * 4 + k;
            // Each square is only 0.8 wide, which leaves a gap of 0.2 before the next: square 2
            // runs from 2.0 to 2.8.
            const float p[3] = {float(q) + corners[k][0] * 0.8f, corners[k][1], 0};
            std::memcpy(data->vertexData.MakeStrideIterator(kShaderChannelVertex, v).pointer, p, sizeof(p));
            const uint8_t white[4] = {255, 255, 255, 255};
            std::memcpy(data->vertexData.MakeStrideIterator(kShaderChannelColor, v).pointer, white, 4);
        }
        // Two triangles over the corners 0-1-2 and 2-3-0: square 1 gives 4, 5, 6, 6, 7, 4. The
        // 16-bit indices reach up to 16,384 squares.
        const uint16_t idx[6] = {uint16_t(q * 4), uint16_t(q * 4 + 1), uint16_t(q * 4 + 2), uint16_t(q * 4 + 2), uint16_t(q * 4 + 3), uint16_t(q * 4)};
        const size_t at = data->indexBuffer.size();
        data->indexBuffer.resize_uninitialized(at + sizeof(idx));
        std::memcpy(data->indexBuffer.data() + at, idx, sizeof(idx));
    }
    return data;
}

// `quads` has to match the mesh, as the counts and the bounds are worked out from it and not read
// from the mesh. The element keeps a bare pointer, so the mesh must outlive it.
UI::CanvasRenderElement Element(MeshSharedData* mesh, uint32_t quads, float x, float y, float size, int32_t texture)
{
    UI::CanvasRenderElement e;
    e.geometry = mesh;
    e.submeshCount = 1;
    e.submeshes[0].indexCount = quads * 6;
    e.submeshes[0].vertexCount = quads * 4;
    e.materialCount = 1;
    e.materials[0] = 1;
    e.textureID = texture;
    Matrix4x4f m = Matrix4x4f::identity;
    // The matrix is stored by columns: 0 and 5 scale, 12 and 13 move. With size 5 at (6, 12), the
    // corner (0, 1) lands on (6, 17).
    m.m_Data[0] = size;
    m.m_Data[5] = size;
    m.m_Data[12] = x;
    m.m_Data[13] = y;
    // The box is given as centre and half size: twelve glyphs have centre (6, 0.5) and half size
    // (6, 0.5), covering 0 to 12 by 0 to 1.
    e.SetMatrixAndBounds(m, AABB(Vector3f(float(quads) * 0.5f, 0.5f, 0), Vector3f(float(quads) * 0.5f, 0.5f, 0)));
    return e;
}

// One device on one context with the program, the canvas's elements and a small target.
struct Scene
{
    // Members are destroyed in reverse order, so the context, declared first, is still there when
    // the device goes.
    std::shared_ptr<plat::GLESContext> context;
    std::unique_ptr<GfxDeviceGLES> device;
    GpuProgram* program = nullptr;
    CreateGpuProgramOutput output;
    VertexDeclaration* declaration = nullptr;
    RenderSurfaceBase* target = nullptr;
    std::unique_ptr<MeshSharedData, SharedDataRelease> image, text;
    std::vector<UI::CanvasRenderElement> elements;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;

    bool Make()
    {
        // The context has to be current on this thread before the device starts, because GL calls
        // go to whichever context is current.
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
        source.shaderName = "CanvasBench";
        program = device->CreateGpuProgram(GetGraphicsCaps().gles.programKinds[0], source, output);
        if (program == nullptr || !program->IsSupported())
            return false;
        VertexChannelsLayout layout;
        // Position takes 12 bytes, colour 4 and the texture coordinate 8, so a vertex has 24. That
        // stride is repeated as a number in the buffers, the draw stream and the raw GL case, and
        // they have to change together.
        layout.channels[kShaderChannelVertex] = VertexChannelInfo {0, 0, kVertexFormatFloat, 3};
        layout.channels[kShaderChannelColor] = VertexChannelInfo {0, 12, kVertexFormatColorUNorm8, 4};
        layout.channels[kShaderChannelTexCoord0] = VertexChannelInfo {0, 16, kVertexFormatFloat, 2};
        declaration = device->GetVertexDeclaration(layout);
        target = device->CreateRenderColorSurface(device->CreateTextureID(), 256, 256, 1, 1, kTexDim2D, 0, 0);
        RenderTargetSetup setup;
        setup.color[0] = target;
        setup.colorCount = 1;
        device->SetRenderTargets(setup);
        // Program and parameters sit at the same index of their arrays; the raw GL case sets the
        // same pair again when it is done.
        GpuProgram* programs[6] = {nullptr, program};
        const GpuProgramParameters* parameters[6] = {nullptr, &output.parameters};
        device->SetShadersThreadable(programs, parameters, nullptr);
        Matrix4x4f ortho;
        ortho.SetOrtho(0, 256, 0, 256, -1000, 1000);
        device->SetProjectionMatrix(ortho);
        device->SetViewMatrix(Matrix4x4f::identity);
        device->SetWorldMatrix(Matrix4x4f::identity);
        image = MakeQuads(1);
        text = MakeQuads(kGlyphs);
        // Forty images to a row, 6 units apart and 5 high: image 41 stands at (6, 6) and the last
        // at (234, 144). All of them share one mesh and differ in their matrix.
        for (int i = 0; i < kImages; ++i)
            elements.push_back(Element(image.get(), 1, float(i % 40) * 6, float(i / 40) * 6, 5, 1));
        // Texts begin at y 160, above the images' top at 149. Their rows are 2 apart while glyphs
        // are 4 high, so neighbouring rows overlap.
        for (int i = 0; i < kTexts; ++i)
            elements.push_back(Element(text.get(), kGlyphs, float(i % 4) * 60, 160 + float(i / 4) * 2, 4, 2));
        const uint32_t vertexBytes = (kImages * 4 + kTexts * kGlyphs * 4) * 24;
        const uint32_t indexBytes = (kImages * 6 + kTexts * kGlyphs * 6) * 2;
        // As the canvas makes its buffers: rewritten whenever the batches change.
        GfxBufferDesc desc;
        desc.usage = 1;
        desc.size = vertexBytes;
        desc.stride = 24;
        vertices = device->CreateBuffer(desc, nullptr);
        desc.size = indexBytes;
        desc.stride = 2;
        desc.target = kGfxBufferTargetIndex;
        indices = device->CreateBuffer(desc, nullptr);
        return true;
    }
};

Scene& TheScene()
{
    static Scene s_Scene;
    // Function statics run Make once, at the first benchmark that asks. Without a context `device`
    // stays null, and the benchmarks test that before they use the scene.
    static const bool s_Made = s_Scene.Make();
    if (!s_Made)
        std::fprintf(stderr, "CanvasBench: no OpenGL ES 3 device here\n");
    return s_Scene;
}

// The canvas's build as the canvas schedules it: the buffers mapped for the totals, the chain
// of jobs, then the buffers unmapped with what the geometry job wrote.
void RebuildIntoDevice(Scene& scene, UI::CanvasBatchData& batches, const UI::CanvasMaterialAlive& alive)
{
    const uint32_t totalVertices = kImages * 4 + kTexts * kGlyphs * 4;
    const uint32_t totalIndices = kImages * 6 + kTexts * kGlyphs * 6;
    UI::CanvasBatchData::Jobs& jobs = batches.jobs;
    jobs.mappedVertices = static_cast<uint8_t*>(scene.device->BeginBufferWrite(scene.vertices, 0, size_t(totalVertices) * 24));
    jobs.mappedIndices = static_cast<uint16_t*>(scene.device->BeginBufferWrite(scene.indices, 0, size_t(totalIndices) * 2));
    jobs.mappedVertexBytes = size_t(totalVertices) * 24;
    jobs.mappedIndexCount = totalIndices;
    UI::ScheduleCanvasBatchGeneration(batches, scene.elements.data(), int(scene.elements.size()), ColorRGBAf(1, 1, 1, 1), {}, alive);
    // Waits for the jobs. Unmapping earlier would take the memory away while the workers still
    // write to it, and the counts used below are read only after this.
    UI::CompleteCanvasBatchGeneration(batches);
    scene.device->EndBufferWrite(scene.vertices, size_t(batches.vertexCount) * batches.stride);
    scene.device->EndBufferWrite(scene.indices, size_t(batches.indexCount) * 2);
    // The addresses are void once the buffers are unmapped, and `batches` is used again in the
    // next iteration, so they are cleared.
    jobs.mappedVertices = nullptr;
    jobs.mappedIndices = nullptr;
}

// `batches` supplies only ranges and properties here, while the vertices come from the scene's
// buffers, so the last RebuildIntoDevice must have been made with the same `batches`.
int DrawBatches(Scene& scene, const UI::CanvasBatchData& batches, ShaderPropertySheet& sheet)
{
    static const int sampleAdd = ShaderLab::GetPropertyID("_TextureSampleAdd");
    VertexStreamSource stream;
    stream.buffer = scene.vertices;
    stream.stride = 24;
    int draws = 0;
    for (const UI::CanvasSubBatch& sub : batches.subBatches)
    {
        sheet.SetVector(sampleAdd, sub.properties.textureSampleAdd.GetPtr());
        scene.device->SetShaderPropertiesCopied(sheet);
        DrawBuffersRange range;
        range.firstIndexByte = sub.range.firstIndexByte;
        range.indexCount = sub.range.indexCount;
        range.baseVertex = sub.range.baseVertex;
        range.vertexCount = sub.range.vertexCount;
        scene.device->DrawBuffers(scene.indices, &stream, 1, &range, 1, scene.declaration, 0x0D);
        ++draws;
    }
    return draws;
}

const UI::CanvasMaterialAlive kAlive = [](int32_t id) { return id != 0; };

void Canvas_RebuildAndDraw(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.device)
        return state.SkipWithError("no device");
    UI::CanvasBatchData batches;
    ShaderPropertySheet sheet;
    GLESCallLayer& layer = *scene.device->GetCallLayer();
    int draws = 0;
    for (auto _ : state)
    {
        RebuildIntoDevice(scene, batches, kAlive);
        // If the geometry went elsewhere, the draws would read whatever the buffers held before
        // and the time would mean nothing, so the case stops.
        if (!batches.jobs.wroteMapped)
            return state.SkipWithError("the geometry did not go to the mapped buffers");
        draws = DrawBatches(scene, batches, sheet);
        layer.Flush(1);
    }
    state.counters["draws"] = draws;
    // An item is a canvas element, 1,200 per iteration, in all three cases.
    state.SetItemsProcessed(state.iterations() * (kImages + kTexts));
}

// A still canvas: nothing changed, so its batches and buffers are drawn as they are.
void Canvas_DrawUnchanged(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.device)
        return state.SkipWithError("no device");
    UI::CanvasBatchData batches;
    ShaderPropertySheet sheet;
    GLESCallLayer& layer = *scene.device->GetCallLayer();
    RebuildIntoDevice(scene, batches, kAlive);
    for (auto _ : state)
    {
        DrawBatches(scene, batches, sheet);
        layer.Flush(1);
    }
    state.SetItemsProcessed(state.iterations() * (kImages + kTexts));
}

void Canvas_RawGL(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.device)
        return state.SkipWithError("no device");
    // The same quads, transformed once beforehand; each iteration uploads and draws them.
    UI::CanvasBatchData batches;
    // The jobs' mapped pointers are left unset here, and the loop uploads from the arrays in
    // `batches` instead.
    UI::BuildCanvasBatches(batches, scene.elements.data(), int(scene.elements.size()), ColorRGBAf(1, 1, 1, 1), {}, [](int32_t id) { return id != 0; });
    // The raw calls below set neither the render target nor the matrices, so they depend on what
    // the device has put on the context.
    scene.device->BeforeDrawCall();
    const GLuint program = static_cast<GlslGpuProgramGLES*>(scene.program)->GetGLProgram();
    glUseProgram(program);
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    const GLint position = glGetAttribLocation(program, "_glesVertex");
    const GLint colour = glGetAttribLocation(program, "_glesColor");
    for (auto _ : state)
    {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batches.vertices.size()), batches.vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(batches.indices.size() * 2), batches.indices.data(), GL_STREAM_DRAW);
        if (position >= 0)
        {
            glEnableVertexAttribArray(GLuint(position));
            glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, 24, nullptr);
        }
        if (colour >= 0)
        {
            glEnableVertexAttribArray(GLuint(colour));
            // The pointer argument is an offset into the bound buffer: 12 skips the position.
            // GL_TRUE maps a colour byte of 255 to 1.0.
            glVertexAttribPointer(GLuint(colour), 4, GL_UNSIGNED_BYTE, GL_TRUE, 24, reinterpret_cast<const void*>(12));
        }
        for (const UI::CanvasSubBatch& sub : batches.subBatches)
            glDrawElements(GL_TRIANGLES, GLsizei(sub.range.indexCount), GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(uintptr_t(sub.range.firstIndexByte)));
        // Waits until the drawing is done, so the iteration's time includes the rasterizing and
        // not just handing over the calls.
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * (kImages + kTexts));
    glDeleteBuffers(2, buffers);
    // The device's cache no longer tells the truth about the context.
    scene.device->InvalidateState();
    GpuProgram* programs[6] = {nullptr, scene.program};
    const GpuProgramParameters* parameters[6] = {nullptr, &scene.output.parameters};
    // glUseProgram above went round the device, so the scene's program is set again for whichever
    // case or repetition comes next.
    scene.device->SetShadersThreadable(programs, parameters, nullptr);
}

// The software rasterizer shares the machine: the best of a few repetitions is compared.
BENCHMARK(Canvas_RebuildAndDraw)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(4));
BENCHMARK(Canvas_DrawUnchanged)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(4));
BENCHMARK(Canvas_RawGL)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(4));

class RatioReporter : public BestTimeReporter
{
public:
    void PrintRatios() const
    {
        const double canvas = Seconds("Canvas_RebuildAndDraw");
        const double raw = Seconds("Canvas_RawGL");
        if (canvas <= 0 || raw <= 0)
            return;
        std::printf("\n%d images and %d texts: canvas %.3f ms, raw GL %.3f ms per frame\n", kImages, kTexts, canvas * 1e3, raw * 1e3);
        std::printf("canvas / raw GL time: %.2fx (goal: at most 2x)\n", canvas / raw);
        // The unchanged canvas is optional here, as a filter may leave it out, while the main
        // ratio needs both other cases. A canvas at 6 ms against raw GL at 4 ms prints 1.50x.
        const double still = Seconds("Canvas_DrawUnchanged");
        if (still > 0)
            std::printf("unchanged canvas drawn: %.3f ms, %.2fx raw GL\n", still * 1e3, still / raw);
    }
};
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The canvas builds on the job workers, as in the player.
    InitializeJobSystems();
    std::printf("the canvas built on %d job workers\n", GetJobQueueWorkerCount());
    // Flushed so that the line is written out before any message on stderr, also when the output
    // goes to a file.
    std::fflush(stdout);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    // Every rebuild waits for its own jobs, so none of them is left running when the workers go.
    CleanupJobSystems();
    return 0;
}
