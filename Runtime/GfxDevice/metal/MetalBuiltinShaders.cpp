/*
 * Draws the device's two built-in quads with Metal source compiled at run time: a textured blit
 * into a target texture, and a clear done as geometry. BlitToTexture works on the encoder
 * directly, through one process-wide blitter guarded by a mutex, and must close an open render
 * encoder before it starts its own pass. ClearWithQuad goes through the device's ordinary state
 * setters and immediate-mode drawing inside the current state, so it saves what it replaces and
 * puts it back after the draw. Both create their shaders on first use and keep them for later
 * calls.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include "Platform/Metal/MetalDevice.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDrawRecording.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace
{
// The vertex stage expects clip-space xy and the texture coordinate packed into one float4. The
// sampler is a constant in the source, so the caller binds a texture but no sampler state.
const char kBlitSource[] =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct AppData\n"
    "{\n"
    "    float4 in_pos [[attribute(0)]];\n"
    "};\n"
    "struct VProgOutput\n"
    "{\n"
    "    float4 out_pos [[position]];\n"
    "    float2 texcoord;\n"
    "};\n"
    "struct FShaderOutput\n"
    "{\n"
    "    half4 frag_data [[color(0)]];\n"
    "};\n"
    "vertex VProgOutput vprog(AppData input [[stage_in]])\n"
    "{\n"
    "    VProgOutput out = { float4(input.in_pos.xy, 0, 1), input.in_pos.zw };\n"
    "    return out;\n"
    "}\n"
    "constexpr sampler blit_tex_sampler(address::clamp_to_edge, filter::linear);\n"
    "fragment FShaderOutput fshader(VProgOutput input [[stage_in]], texture2d<half> tex [[texture(0)]])\n"
    "{\n"
    "    FShaderOutput out = { tex.sample(blit_tex_sampler, input.texcoord) };\n"
    "    return out;\n"
    "}\n";
// The size includes the terminating zero, so an edit to the text has to change this number by the
// same amount.
static_assert(sizeof(kBlitSource) == 658);

// One text holds both stages, picked by entry name. The vertex stage applies ObjectToWorld and
// then MatrixVP, each as four columns, and hands the vertex colour on; the fragment stage writes
// it out unchanged.
const char kClearSource[] =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct VGlobals_Type\n"
    "{\n"
    "    float4 hlslcc_mtx4x4zizav_ObjectToWorld[4];\n"
    "    float4 hlslcc_mtx4x4zizav_MatrixVP[4];\n"
    "};\n"
    "struct Mtl_VertexIn\n"
    "{\n"
    "    float4 POSITION0 [[ attribute(0) ]] ;\n"
    "    half4 COLOR0 [[ attribute(1) ]] ;\n"
    "};\n"
    "struct Mtl_VertexOut\n"
    "{\n"
    "    float4 mtl_Position [[ position ]];\n"
    "    half4 COLOR0 [[ user(COLOR0) ]];\n"
    "};\n"
    "vertex Mtl_VertexOut mtlClearVertexShader(\n"
    "    constant VGlobals_Type& VGlobals [[ buffer(0) ]],\n"
    "    Mtl_VertexIn input [[ stage_in ]])\n"
    "{\n"
    "    Mtl_VertexOut output;\n"
    "    float4 u_xlat0;\n"
    "    float4 u_xlat1;\n"
    "    u_xlat0 = input.POSITION0.yyyy * VGlobals.hlslcc_mtx4x4zizav_ObjectToWorld[1];\n"
    "    u_xlat0 = VGlobals.hlslcc_mtx4x4zizav_ObjectToWorld[0] * input.POSITION0.xxxx + u_xlat0;\n"
    "    u_xlat0 = VGlobals.hlslcc_mtx4x4zizav_ObjectToWorld[2] * input.POSITION0.zzzz + u_xlat0;\n"
    "    u_xlat0 = u_xlat0 + VGlobals.hlslcc_mtx4x4zizav_ObjectToWorld[3];\n"
    "    u_xlat1 = u_xlat0.yyyy * VGlobals.hlslcc_mtx4x4zizav_MatrixVP[1];\n"
    "    u_xlat1 = VGlobals.hlslcc_mtx4x4zizav_MatrixVP[0] * u_xlat0.xxxx + u_xlat1;\n"
    "    u_xlat1 = VGlobals.hlslcc_mtx4x4zizav_MatrixVP[2] * u_xlat0.zzzz + u_xlat1;\n"
    "    output.mtl_Position = VGlobals.hlslcc_mtx4x4zizav_MatrixVP[3] * u_xlat0.wwww + u_xlat1;\n"
    "    output.COLOR0 = input.COLOR0;\n"
    "    return output;\n"
    "}\n"
    "struct Mtl_FragmentIn\n"
    "{\n"
    "    half4 COLOR0 [[ user(COLOR0) ]] ;\n"
    "};\n"
    "struct Mtl_FragmentOut\n"
    "{\n"
    "    half4 SV_Target0 [[ color(0) ]];\n"
    "};\n"
    "fragment Mtl_FragmentOut mtlClearFragmentShader(\n"
    "    Mtl_FragmentIn input [[ stage_in ]])\n"
    "{\n"
    "    Mtl_FragmentOut output;\n"
    "    output.SV_Target0 = input.COLOR0;\n"
    "    return output;\n"
    "}\n";
static_assert(sizeof(kClearSource) == 1602);

// The display blit and the texture-copy blit: a full-target quad of the blit library.
struct MetalBlitter
{
    // The device that the objects below were made on. Prepare compares against it, since Metal
    // objects can't be used with another device.
    std::shared_ptr<plat::MTLDevice> device;
    std::shared_ptr<plat::MTLFunction> vertex, fragment;
    std::shared_ptr<plat::MTLBuffer> vertices, indices;
    std::shared_ptr<plat::MTLVertexDescriptor> layout;
    std::shared_ptr<plat::MTLRenderPipelineState> pipeline;
    // The target of the last Prepare, kept for its pixel format. Holding it here also keeps that
    // texture alive until the next Prepare or a device change.
    std::shared_ptr<plat::MTLTexture> target;
    uint32_t pipelineFormat = 0;

    // Builds in two steps: the functions, buffers and layout once per device, the pipeline again
    // when the target's pixel format changes. Returns false if the vertex function is missing, and
    // then the blit is skipped.
    bool Prepare(const std::shared_ptr<plat::MTLDevice>& on, const std::shared_ptr<plat::MTLTexture>& to)
    {
        if (device != on)
        {
            *this = MetalBlitter();
            // Set before compiling, so a source that failed to compile is not compiled again while
            // the device stays the same.
            device = on;
            if (std::shared_ptr<plat::MTLLibrary> library =
                    CompileLibrary(*device, kBlitSource, sizeof(kBlitSource), true, kMetalIdentityRemap, kMetalIdentityRemap))
            {
                vertex = library->NewFunctionWithName("vprog");
                fragment = library->NewFunctionWithName("fshader");
            }
            // Four vertices of clip x, y and texture u, v. The top left corner (-1, 1) gets (0, 0)
            // because Metal textures start at the top row. The two triangles 0 1 2 and 2 3 0 share
            // a diagonal.
            const float quad[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
            const uint16_t order[6] = {0, 1, 2, 2, 3, 0};
            vertices = device->NewBuffer(quad, sizeof(quad));
            indices = device->NewBuffer(order, sizeof(order));
            layout = std::make_shared<plat::MTLVertexDescriptor>();
            // One float4 at offset 0 of buffer 0, with a stride of 16 bytes for its four floats.
            // This has to agree with in_pos in the source and with the buffer index used at the
            // draw.
            layout->attributes[0] = {plat::kMTLVertexFormatFloat4, 0, 0};
            layout->layouts[0] = {16, 1, 1};
        }
        // A Metal pipeline is tied to the pixel format of its colour attachment. Two targets of
        // the same format share the pipeline, even when their sizes differ.
        if (!pipeline || !target || !to || target->PixelFormat() != to->PixelFormat())
        {
            plat::MTLRenderPipelineDescriptor descriptor;
            descriptor.colorAttachments[0].pixelFormat = to ? to->PixelFormat() : 0;
            descriptor.vertexFunction = vertex;
            descriptor.fragmentFunction = fragment;
            descriptor.vertexDescriptor = layout;
            descriptor.label = "Final Blit";
            std::string error;
            pipeline = vertex ? device->NewRenderPipelineState(descriptor, &error) : nullptr;
            if (!pipeline)
                ConsolePrintf("Metal: Error creating pipeline state: %s\n%s\n", error.c_str(), "");
            pipelineFormat = descriptor.colorAttachments[0].pixelFormat;
        }
        target = to;
        return vertex != nullptr;
    }
};

// One instance serves every caller, so hold BlitterMutex for as long as the returned reference is
// in use. Callers that alternate between devices make Prepare rebuild everything each time.
MetalBlitter& DisplayBlitter()
{
    static MetalBlitter blitter;
    return blitter;
}

std::mutex& BlitterMutex()
{
    static std::mutex mutex;
    return mutex;
}
}

// Draws one slice and level of the source over one slice and level of the target. Fit mode 1 keeps
// the source's aspect ratio and leaves black bars; other modes stretch to the full target.
void GfxDeviceMetal::BlitToTexture(const std::shared_ptr<plat::MTLTexture>& source, const std::shared_ptr<plat::MTLTexture>& target, int fitMode,
    uint32_t sourceSlice, uint32_t sourceLevel, uint32_t targetSlice, uint32_t targetLevel)
{
    if (!source || !target)
        return;
    // Held to the end of the function, because another thread's Prepare could replace the pipeline
    // and buffers while they are being encoded.
    std::lock_guard<std::mutex> lock(BlitterMutex());
    MetalBlitter& blitter = DisplayBlitter();
    if (!blitter.Prepare(m_Device, target))
        return;
    std::shared_ptr<plat::MTLTexture> from = source;
    // The shader declares a plain texture2d and picks no slice, so anything but slice 0, level 0
    // of a 2D texture is wrapped in a view of one level and one slice. This comes before the
    // current pass is ended, so a skipped blit leaves that pass running.
    if (sourceSlice != 0 || sourceLevel != 0 || source->TextureType() != plat::kMTLTextureType2D)
    {
        if (!GetGraphicsCaps().metal.hasTextureViews)
        {
            ConsolePrintf("Metal: device doesn't support creating texture view with specific slice and level, skipping blit\n");
            return;
        }
        from = source->NewTextureView(source->PixelFormat(), plat::kMTLTextureType2D, sourceLevel, 1, sourceSlice, 1);
        if (!from)
            return;
    }
    const bool wasOpen = m_PassOpen;
    // A Metal command buffer can have only one encoder open at a time.
    if (m_Command.renderEncoder)
        EndRenderEncoder();
    // The pass the blit interrupted reopens (loading what it drew) at the next draw.
    m_PassOpen = false;
    (void)wasOpen;
    // With a view, this is the size of the chosen level and not of the whole source.
    const int sw = int(from->Width()), sh = int(from->Height());
    const int tw = int(target->LevelWidth(targetLevel)), th = int(target->LevelHeight(targetLevel));
    int fw = tw, fh = th;
    // Cross-multiplying compares the aspect ratios without division, in 64 bits so the products
    // can't overflow. A 500x1000 source in a 1000x1000 target is narrower, so fw = 500 * 1000 /
    // 1000 = 500. A 1920x1080 source there gives fh = 1080 * 1000 / 1920 = 562.
    if (fitMode == 1 && sw > 0 && sh > 0)
    {
        if (int64_t(sw) * th < int64_t(sh) * tw)
            fw = int(int64_t(sw) * th / sh);
        else
            fh = int(int64_t(sh) * tw / sw);
    }
    const bool letterbox = fw != tw || fh != th;
    plat::MTLRenderPassDescriptor pass;
    plat::MTLRenderPassColorAttachmentDescriptor& attachment = pass.colorAttachments[0];
    attachment.texture = target;
    attachment.slice = targetSlice;
    attachment.level = targetLevel;
    // The bars are not covered by the quad, so they come from the clear to opaque black. Without
    // bars the quad overwrites every pixel and the old content need not be loaded.
    attachment.loadAction = letterbox ? plat::kMTLLoadActionClear : plat::kMTLLoadActionDontCare;
    attachment.clearColor = {0, 0, 0, 1};
    attachment.storeAction = plat::kMTLStoreActionStore;
    BeginRenderEncoder(pass);
    plat::MTLRenderCommandEncoder* encoder = m_Command.renderEncoder.get();
    if (encoder == nullptr)
        return;
    // Centres the picture: with fh = 562 in a height of 1000, the viewport starts at y = 219.
    if (letterbox)
        encoder->SetViewport({double((tw - fw) / 2), double((th - fh) / 2), double(fw), double(fh), 0, 1});
    encoder->SetRenderPipelineState(blitter.pipeline);
    encoder->SetCullMode(0);
    encoder->SetVertexBuffer(blitter.vertices, 0, 0);
    encoder->SetFragmentTexture(from, 0);
    encoder->DrawIndexedPrimitives(plat::kMTLPrimitiveTypeTriangle, 6, plat::kMTLIndexTypeUInt16, blitter.indices, 0);
    EndRenderEncoder();
    // The pipeline, buffer and texture above were set on the encoder without the device's own
    // setters, and encoder state ends with its encoder.
    InvalidateState();
}

// Compiles the clear programs and describes their constants on the first call; once the vertex
// program exists, later calls return at once.
bool GfxDeviceMetal::EnsureClearShader()
{
    if (m_ClearVertex != nullptr)
        return true;
    GpuProgramMetal* vertex = new GpuProgramMetal(*this);
    if (vertex->CreateFromSource(1, kClearSource, sizeof(kClearSource), "mtlClearVertexShader"))
    {
        vertex->label = "Hidden/InternalClearMetal";
        m_ClearVertex = vertex;
    }
    else
        delete vertex;
    GpuProgramMetal* fragment = new GpuProgramMetal(*this);
    if (fragment->CreateFromSource(2, kClearSource, sizeof(kClearSource), "mtlClearFragmentShader"))
    {
        fragment->label = "Hidden/InternalClearMetal";
        m_ClearFragment = fragment;
    }
    else
        delete fragment;
    m_ClearVertexParameters = std::make_unique<GpuProgramParameters>();
    // 128 bytes are two 4x4 float matrices of 64 bytes each, hence the offsets 0 and 64. They must
    // match the order of the members in VGlobals_Type.
    const int buffer = m_ClearVertexParameters->AddConstantBuffer("VGlobals", 128, 2, 0);
    m_ClearVertexParameters->AddMatrixParam("zizav_ObjectToWorld", 0, 0, kShaderParamFloat, 4, 4, buffer, -1, 1, nullptr);
    m_ClearVertexParameters->AddMatrixParam("zizav_MatrixVP", 64, 0, kShaderParamFloat, 4, 4, buffer, -1, 1, nullptr);
    m_ClearVertexParameters->MakeReady();
    m_ClearFragmentParameters = std::make_unique<GpuProgramParameters>();
    m_ClearFragmentParameters->MakeReady();
    if (m_ClearVertex != nullptr)
    {
        // Replaces whatever mapping the program had: channel 0 feeds attribute 0 (POSITION0) and
        // channel 2 feeds attribute 1 (COLOR0). Vertex streams start at buffer 1 because VGlobals
        // occupies buffer 0.
        std::fill(std::begin(m_ClearVertex->channelToAttribute), std::end(m_ClearVertex->channelToAttribute), int8_t(-1));
        m_ClearVertex->channelToAttribute[0] = 0;
        m_ClearVertex->channelToAttribute[2] = 1;
        m_ClearVertex->firstVertexBufferIndex = 1;
    }
    return m_ClearVertex != nullptr;
}

// Clears the parts named in the flags by drawing a quad in the given colour. It takes no depth
// value: the depth written is that of the quad itself.
void GfxDeviceMetal::ClearWithQuad(uint32_t clearFlags, const ColorRGBAf& color)
{
    EnsureClearShader();
    const GfxDrawRecording::DeviceOwnScope deviceOwn;
    const DeviceBlendState* blend = m_Blend;
    const DeviceDepthState* depth = m_Depth;
    const DeviceStencilState* stencil = m_Stencil;
    const int stencilRef = m_StencilRef;
    const DeviceRasterState* raster = m_Raster;
    // The clear program's matrices pass through the device's constant buffers, so their contents
    // are saved before its programs are bound.
    m_ConstantBuffers.Save();
    GpuProgram* programs[6];
    const GpuProgramParameters* parameters[6];
    for (int stage = 0; stage < 6; ++stage)
    {
        programs[stage] = m_Programs[stage];
        parameters[stage] = m_ProgramParameters[stage];
    }

    // The slots line up with the program kinds: 1 is vertex, 2 is fragment, and the rest are
    // unbound for the clear.
    GpuProgram* clearPrograms[6] = {nullptr, m_ClearVertex, m_ClearFragment, nullptr, nullptr, nullptr};
    const GpuProgramParameters* clearParameters[6] = {nullptr, m_ClearVertexParameters.get(), m_ClearFragmentParameters.get(), nullptr, nullptr, nullptr};
    SetShadersThreadable(clearPrograms, clearParameters, nullptr);

    GfxBlendState blendState;
    // Parts that are not being cleared must survive the draw. With only kClearDepth set, the
    // colour mask is 0, depth writes are on and stencil is off.
    blendState.renderTargets[0].writeMask = (clearFlags & kClearColor) != 0 ? 15 : 0;
    SetBlendState(CreateBlendState(blendState));
    GfxDepthState depthState;
    depthState.depthWrite = (clearFlags & kClearDepth) != 0 ? 1 : 0;
    depthState.depthFunc = 8;
    SetDepthState(CreateDepthState(depthState));
    GfxStencilState stencilState;
    stencilState.stencilEnable = (clearFlags & kClearStencil) != 0 ? 1 : 0;
    stencilState.stencilFuncFront = stencilState.stencilFuncBack = 8;
    stencilState.stencilPassOpFront = stencilState.stencilPassOpBack = (clearFlags & kClearStencil) != 0 ? 1 : 0;
    SetStencilState(CreateStencilState(stencilState), 0);
    GfxRasterState rasterState;
    rasterState.cullMode = 0;
    SetRasterState(CreateRasterState(rasterState));

    const bool wireframe = m_WireframeMetal;
    SetWireframe(false);
    // Copies, not references, since the setters below replace the device's matrices.
    const Matrix4x4f world = m_WorldMatrix;
    const Matrix4x4f view = m_BuiltinParamValues->matrices[kShaderMatView];
    const Matrix4x4f projection = m_ProjectionMatrix;
    Matrix4x4f ortho;
    // Maps x and y from 0..1 onto the whole target. The view looks down negative z, so the
    // vertices at z = -100 lie on the far plane at 100.
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    SetProjectionMatrix(ortho);
    Matrix4x4f identity;
    identity.SetIdentity();
    SetViewMatrix(identity);
    // The quad covers the whole target only untransformed.
    SetWorldMatrix(identity);

    ImmediateBegin(GfxDevice::kImmediateQuads, 5);
    ImmediateColor(color.r, color.g, color.b, color.a);
    ImmediateVertex(0, 0, -100);
    ImmediateVertex(0, 1, -100);
    ImmediateVertex(1, 1, -100);
    ImmediateVertex(1, 0, -100);
    ImmediateEnd();

    SetWireframe(wireframe);
    SetShadersThreadable(programs, parameters, nullptr);
    m_ConstantBuffers.Restore();
    SetBlendState(blend);
    SetDepthState(depth);
    SetStencilState(stencil, stencilRef);
    SetRasterState(raster);
    SetProjectionMatrix(projection);
    SetViewMatrix(view);
    SetWorldMatrix(world);
}
