/*
 * Drives the Metal layer from shader text to finished bytes: libraries are compiled, their
 * functions go into pipelines, draws and dispatches are encoded, and textures or buffers are read
 * back on the CPU. The entry points have empty bodies, so what a draw or dispatch computes comes
 * from the C++ twins registered for them. That registry is shared by the tests, and a twin has to
 * be in it before the command buffer runs, or the draw is skipped. Encoding keeps one order: set
 * the state, draw or dispatch, EndEncoding, Commit, then read the results.
 */
#include "Platform/Metal/MetalDevice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace plat
{
namespace
{
// A vertex twin that passes attribute 0 through as the clip position and attribute 1 as colour,
// and a fragment twin that writes that colour.
void RegisterPassThroughTwins()
{
    // Each copy moves 16 bytes, the four floats of one attribute. The position is handed on
    // undivided, so the rasterizer still applies w and the viewport to it.
    RegisterMTLVertexTwin("testPassVertex", [](const MTLTwinVertexIn& in, const MTLTwinResources&, MTLTwinVarying& out) {
        memcpy(out.position, in.attributes[0], 16);
        memcpy(out.values[0], in.attributes[1], 16);
    });
    // Reads the same slot the vertex twin fills, values[0]; the two have to agree on it because
    // nothing else links them. Returning true keeps the fragment.
    RegisterMTLFragmentTwin("testPassFragment", [](const MTLTwinVarying& in, const MTLTwinResources&, float color[4]) {
        memcpy(color, in.values[0], 16);
        return true;
    });
}

// Only the qualifier, return type and name of each entry point matter here. Both names must match
// the strings the twins are registered under.
const char kPassSource[] = "vertex V testPassVertex(A in [[stage_in]]) {}\nfragment F testPassFragment(V in [[stage_in]]) {}\n";

// Builds a pipeline for the pass-through pair. Each call compiles the same text again, so
// functions from separate calls still share their name and source and resolve to the same twin.
// The error text stays local, so a caller sees a failure only as a null result.
std::shared_ptr<MTLRenderPipelineState> PassPipeline(MTLDevice& device, uint32_t format, bool depth)
{
    std::string error;
    std::shared_ptr<MTLLibrary> library = device.NewLibraryWithSource(kPassSource, MTLCompileOptions(), &error);
    MTLRenderPipelineDescriptor descriptor;
    descriptor.vertexFunction = library->NewFunctionWithName("testPassVertex");
    descriptor.fragmentFunction = library->NewFunctionWithName("testPassFragment");
    descriptor.colorAttachments[0].pixelFormat = format;
    // Format 0 stands for no depth attachment, for passes that bind a colour target alone.
    descriptor.depthAttachmentPixelFormat = depth ? uint32_t(kMTLPixelFormatDepth32Float) : 0u;
    auto layout = std::make_shared<MTLVertexDescriptor>();
    // One vertex is eight floats in buffer 0: position at byte 0, colour at byte 16, stride 32,
    // stepped once per vertex. The float arrays in the tests are laid out to match, so a change
    // here has to be made there as well.
    layout->attributes[0] = {kMTLVertexFormatFloat4, 0, 0};
    layout->attributes[1] = {kMTLVertexFormatFloat4, 16, 0};
    layout->layouts[0] = {32, 1, 1};
    descriptor.vertexDescriptor = layout;
    return device.NewRenderPipelineState(descriptor, &error);
}

// Makes a square texture usable both as a render target and for shader reads. The tests index its
// bytes as tightly packed rows of `size` texels.
std::shared_ptr<MTLTexture> Target(MTLDevice& device, uint32_t format, uint32_t size)
{
    MTLTextureDescriptor descriptor = MTLTextureDescriptor::Texture2D(format, size, size, false);
    descriptor.usage = kMTLTextureUsageRenderTarget | kMTLTextureUsageShaderRead;
    return device.NewTexture(descriptor);
}

TEST(MetalPipeline, LibrariesListTheirEntryPointsAndAnErrorLineFailsTheCompile)
{
    auto device = std::make_shared<MTLDevice>();
    std::string error;
    std::shared_ptr<MTLLibrary> library = device->NewLibraryWithSource(
        "#include <metal_stdlib>\nvertex VOut vs_main(uint id [[vertex_id]])\n{}\nfragment half4 fs_main(VOut in [[stage_in]]) {}\n"
        "kernel void computeMain(device float* out [[buffer(0)]]) {}\nfloat helper(float x) { return x; }\n",
        MTLCompileOptions(), &error);
    ASSERT_NE(nullptr, library);
    EXPECT_EQ("", error);
    // The names come back in alphabetical order, not in source order, because the library keeps
    // its functions in a std::map.
    EXPECT_EQ((std::vector<std::string> {"computeMain", "fs_main", "vs_main"}), library->FunctionNames());
    EXPECT_EQ(uint32_t(kMTLFunctionTypeKernel), library->NewFunctionWithName("computeMain")->functionType);
    // A plain function without a vertex, fragment or kernel qualifier is no entry point, so asking
    // for it gives null.
    EXPECT_EQ(nullptr, library->NewFunctionWithName("helper"));

    EXPECT_EQ(nullptr, device->NewLibraryWithSource("#define A 1\n#error no such type\n", MTLCompileOptions(), &error));
    // The message is a fixed prefix followed by the text after #error.
    EXPECT_EQ("compile error: no such type", error);

    // A pipeline needs a vertex function; a kernel is no fragment function.
    MTLRenderPipelineDescriptor descriptor;
    // The descriptor is still empty here, so the missing vertex function alone makes this fail.
    EXPECT_EQ(nullptr, device->NewRenderPipelineState(descriptor, &error));
    descriptor.vertexFunction = library->NewFunctionWithName("vs_main");
    descriptor.fragmentFunction = library->NewFunctionWithName("computeMain");
    EXPECT_EQ(nullptr, device->NewRenderPipelineState(descriptor, &error));
    EXPECT_EQ("the fragment function is not a fragment function", error);
    descriptor.fragmentFunction = library->NewFunctionWithName("fs_main");
    EXPECT_NE(nullptr, device->NewRenderPipelineState(descriptor, &error));
    // Three pipelines were asked for and two were refused; only the one that succeeded is counted.
    EXPECT_EQ(1u, device->Counts().renderPipelines);
    EXPECT_EQ(1u, device->Counts().libraries) << "a failed compile makes no library";
}

TEST(MetalPipeline, DrawsWithTwinsRasterizeWithDepthBlendAndCulling)
{
    RegisterPassThroughTwins();
    auto device = std::make_shared<MTLDevice>();
    device->SetDrawLogEnabled(true);
    std::shared_ptr<MTLTexture> color = Target(*device, kMTLPixelFormatRGBA8Unorm, 4);
    std::shared_ptr<MTLTexture> depth = Target(*device, kMTLPixelFormatDepth32Float, 4);
    // Two triangles covering the target: red at depth 0.5, then green at 0.25 (nearer with a
    // less test), then a back-facing one that culling drops.
    const float quad[] = {-1, -1, 0.5f, 1, 1, 0, 0, 1, -1, 1, 0.5f, 1, 1, 0, 0, 1, 1, 1, 0.5f, 1, 1, 0, 0, 1,
        -1, -1, 0.5f, 1, 1, 0, 0, 1, 1, 1, 0.5f, 1, 1, 0, 0, 1, 1, -1, 0.5f, 1, 1, 0, 0, 1};
    std::vector<float> nearer(std::begin(quad), std::end(quad));
    // Rewrites each of the six vertices, eight floats apart: index 2 is z, 4 and 5 are red and
    // green, 7 is alpha. Alpha becomes 0.5 so that the green texels also differ from the red ones
    // in their last byte, 128 against 255.
    for (size_t v = 0; v < 6; ++v)
    {
        nearer[v * 8 + 2] = 0.25f;
        nearer[v * 8 + 4] = 0.0f;
        nearer[v * 8 + 5] = 1.0f;
        nearer[v * 8 + 7] = 0.5f;
    }
    auto buffer = device->NewBuffer(quad, sizeof(quad));
    auto nearBuffer = device->NewBuffer(nearer.data(), nearer.size() * 4);
    std::shared_ptr<MTLRenderPipelineState> opaque = PassPipeline(*device, kMTLPixelFormatRGBA8Unorm, true);
    ASSERT_NE(nullptr, opaque);
    MTLDepthStencilDescriptor less;
    // With a less test, 0.5 passes against the cleared 1.0, and 0.25 then passes against the
    // stored 0.5. Depth writes must be on for the second comparison to see the first quad's depth.
    less.depthCompareFunction = kMTLCompareFunctionLess;
    less.depthWriteEnabled = true;
    auto depthState = device->NewDepthStencilState(less);

    auto queue = device->NewCommandQueue();
    auto commands = queue->CommandBuffer();
    MTLRenderPassDescriptor pass;
    pass.colorAttachments[0].texture = color;
    pass.colorAttachments[0].loadAction = kMTLLoadActionClear;
    pass.colorAttachments[0].storeAction = kMTLStoreActionStore;
    pass.depthAttachment.texture = depth;
    pass.depthAttachment.loadAction = kMTLLoadActionClear;
    pass.depthAttachment.clearDepth = 1.0;
    pass.depthAttachment.storeAction = kMTLStoreActionStore;
    auto encoder = commands->RenderCommandEncoder(pass);
    encoder->SetRenderPipelineState(opaque);
    encoder->SetDepthStencilState(depthState);
    encoder->SetVertexBuffer(buffer, 0, 0);
    // Draws the red quad with the encoder's initial cull mode and winding, filling colour and
    // depth before the state is changed.
    encoder->DrawPrimitives(kMTLPrimitiveTypeTriangle, 0, 6);
    encoder->SetVertexBuffer(nearBuffer, 0, 0);
    // The green quad's left half is pushed behind: its first triangle is drawn after culling.
    encoder->SetCullMode(2);
    // Winding 1 makes counter-clockwise triangles the front. The next triangle's corners land at
    // (0,4), (0,0) and (4,0) in the window, which is clockwise, so it is a back face and cull mode
    // 2 drops it.
    encoder->SetFrontFacingWinding(1);
    encoder->DrawPrimitives(kMTLPrimitiveTypeTriangle, 0, 3);
    encoder->SetCullMode(0);
    // Starts at vertex 3, the quad's second triangle. It is clockwise as well, and is drawn only
    // because culling was switched off again just before.
    encoder->DrawPrimitives(kMTLPrimitiveTypeTriangle, 3, 3);
    encoder->EndEncoding();
    commands->Commit();
    commands->WaitUntilCompleted();

    // Window y points down: the lower-right triangle is green over red; the upper-left one was
    // culled as a back face (counter-clockwise fronts) and stays red.
    auto texel = [&](uint32_t x, uint32_t y) {
        // Rows are four texels of four bytes, so texel (3, 3) starts at byte 60.
        const uint8_t* p = color->Bytes() + (y * 4 + x) * 4;
        return std::vector<uint8_t> {p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ((std::vector<uint8_t> {255, 0, 0, 255}), texel(0, 0)) << "culled: red stays";
    EXPECT_EQ((std::vector<uint8_t> {0, 255, 0, 128}), texel(3, 3)) << "nearer green wins the depth test";
    float stored = 0;
    // The depth texel is also four bytes wide, so the same offset of 60 applies. The value is
    // copied out as a float to compare it with the nearer quad's 0.25.
    memcpy(&stored, depth->Bytes() + (3 * 4 + 3) * 4, 4);
    EXPECT_FLOAT_EQ(0.25f, stored);
    // A culled triangle must leave depth alone too, so texel (0, 0) keeps the red quad's 0.5.
    memcpy(&stored, depth->Bytes(), 4);
    EXPECT_FLOAT_EQ(0.5f, stored);
    // No gaps along the shared diagonal.
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(255, texel(x, y)[0] + texel(x, y)[1]) << x << "," << y;
    // The count includes the culled draw: it is taken once a draw's twins and primitive type are
    // accepted, before any triangle is looked at.
    EXPECT_EQ(3u, device->ExecutedDrawCount());
    const std::vector<MTLDrawRecord> log = device->TakeDrawLog();
    ASSERT_EQ(3u, log.size());
    // Each record holds the state as it stood when its draw was encoded. The second therefore
    // still shows cull mode 2, although the encoder went back to 0 before the third draw.
    EXPECT_EQ(opaque, log[1].state.pipeline);
    EXPECT_EQ(2u, log[1].state.cullMode);
    EXPECT_EQ(nearBuffer, log[2].state.vertex.buffers[0].buffer);
    EXPECT_EQ(std::vector<std::string>(), device->TakeUsageErrors());
}

TEST(MetalPipeline, BlendingFollowsTheFactorsAndTheWriteMask)
{
    RegisterPassThroughTwins();
    auto device = std::make_shared<MTLDevice>();
    struct Case
    {
        const char* name;
        uint32_t source, destination, mask;
        uint8_t expected[4];
    };
    // The target holds (0, 0, 255, 255); the quad draws (255, 0, 0, 128).
    const Case cases[] = {
        {"opaque", 1, 0, 15, {255, 0, 0, 128}},
        {"alpha blend", 4, 5, 15, {128, 0, 127, 191}},
        {"additive", 1, 1, 15, {255, 0, 255, 255}},
        {"red and alpha only", 1, 0, 8 | 1, {255, 0, 255, 128}},
    };
    // The alpha blend row works out as follows: source alpha is 0.5, so red is 1 * 0.5 = 0.5, blue
    // is 1 * (1 - 0.5) = 0.5, and alpha is 0.5 * 0.5 + 1 * 0.5 = 0.75, or 191. In the additive row
    // alpha reaches 1.5 and has to saturate at 255. A fresh target for each case keeps one result
    // from feeding the next.
    for (const Case& c : cases)
    {
        std::shared_ptr<MTLTexture> color = Target(*device, kMTLPixelFormatRGBA8Unorm, 2);
        for (size_t i = 0; i < 4; ++i)
        {
            const uint8_t blue[4] = {0, 0, 255, 255};
            memcpy(color->Bytes() + i * 4, blue, 4);
        }
        std::string error;
        std::shared_ptr<MTLLibrary> library = device->NewLibraryWithSource(kPassSource, MTLCompileOptions(), &error);
        MTLRenderPipelineDescriptor descriptor;
        descriptor.vertexFunction = library->NewFunctionWithName("testPassVertex");
        descriptor.fragmentFunction = library->NewFunctionWithName("testPassFragment");
        MTLRenderPipelineColorAttachmentDescriptor& attachment = descriptor.colorAttachments[0];
        attachment.pixelFormat = kMTLPixelFormatRGBA8Unorm;
        // Blending stays on even for the opaque row, so factors one and zero have to reproduce the
        // source through the blend arithmetic itself.
        attachment.blendingEnabled = true;
        attachment.sourceRGBBlendFactor = attachment.sourceAlphaBlendFactor = c.source;
        attachment.destinationRGBBlendFactor = attachment.destinationAlphaBlendFactor = c.destination;
        attachment.writeMask = c.mask;
        auto layout = std::make_shared<MTLVertexDescriptor>();
        layout->attributes[0] = {kMTLVertexFormatFloat4, 0, 0};
        layout->attributes[1] = {kMTLVertexFormatFloat4, 16, 0};
        layout->layouts[0] = {32, 1, 1};
        descriptor.vertexDescriptor = layout;
        auto pipeline = device->NewRenderPipelineState(descriptor, &error);
        // A strip of four corners covering the whole 2x2 target. Its inner diagonal passes exactly
        // through the centres of texels (0, 0) and (1, 1); were those covered by both triangles,
        // alpha blending would apply twice and red would come out near 191 instead of 128.
        const float strip[] = {-1, -1, 0, 1, 1, 0, 0, 0.5f, -1, 1, 0, 1, 1, 0, 0, 0.5f, 1, -1, 0, 1, 1, 0, 0, 0.5f, 1, 1, 0, 1, 1, 0, 0, 0.5f};
        auto buffer = device->NewBuffer(strip, sizeof(strip));
        auto commands = device->NewCommandQueue()->CommandBuffer();
        MTLRenderPassDescriptor pass;
        pass.colorAttachments[0].texture = color;
        // The pass has to load, not clear, because the blue written by hand above is the
        // destination being blended with.
        pass.colorAttachments[0].loadAction = kMTLLoadActionLoad;
        pass.colorAttachments[0].storeAction = kMTLStoreActionStore;
        auto encoder = commands->RenderCommandEncoder(pass);
        encoder->SetRenderPipelineState(pipeline);
        encoder->SetVertexBuffer(buffer, 0, 0);
        encoder->DrawPrimitives(kMTLPrimitiveTypeTriangleStrip, 0, 4);
        encoder->EndEncoding();
        // The texels are read straight after this call without waiting, so the test depends on the
        // work having run by the time Commit returns. The tolerance of 1 below allows for halves
        // such as 127.5 rounding either way.
        commands->Commit();
        for (size_t i = 0; i < 4; ++i)
            for (size_t channel = 0; channel < 4; ++channel)
                EXPECT_NEAR(c.expected[channel], color->Bytes()[i * 4 + channel], 1) << c.name << " texel " << i << " channel " << channel;
    }
}

TEST(MetalPipeline, AFunctionsOwnTwinComesBeforeTheTwinOfItsEntryName)
{
    RegisterPassThroughTwins();
    // Two libraries with the same entry names: the second's fragment function has a twin of its
    // own that writes blue; the first keeps the entry name's twin.
    const std::string other = std::string(kPassSource) + "// another program\n";
    auto device = std::make_shared<MTLDevice>();
    std::string error;
    std::shared_ptr<MTLLibrary> second = device->NewLibraryWithSource(other, MTLCompileOptions(), &error);
    // Registers by function instead of by name. The appended comment line makes this library's
    // source differ from kPassSource, and that difference alone separates the two fragment
    // functions, since their names are equal.
    RegisterMTLFragmentTwin(*second->NewFunctionWithName("testPassFragment"), [](const MTLTwinVarying&, const MTLTwinResources&, float color[4]) {
        const float blue[4] = {0, 0, 1, 1};
        memcpy(color, blue, 16);
        return true;
    });
    // The pipeline's function comes from the unchanged source, so its lookup has to fall back to
    // the very twin stored under the name, even though the other program's twin is already
    // registered.
    EXPECT_EQ(FindMTLFragmentTwin("testPassFragment"), FindMTLFragmentTwin(*PassPipeline(*device, kMTLPixelFormatRGBA8Unorm, false)->descriptor.fragmentFunction));
    for (bool own : {false, true})
    {
        std::shared_ptr<MTLRenderPipelineState> pipeline = PassPipeline(*device, kMTLPixelFormatRGBA8Unorm, false);
        if (own)
        {
            // A pipeline state's descriptor is const, so it is copied, given the other fragment
            // function and built into a new state. The vertex function and layout stay the same,
            // which leaves the fragment twin as the only cause of a different colour.
            MTLRenderPipelineDescriptor descriptor = pipeline->descriptor;
            descriptor.fragmentFunction = second->NewFunctionWithName("testPassFragment");
            pipeline = device->NewRenderPipelineState(descriptor, &error);
        }
        std::shared_ptr<MTLTexture> color = Target(*device, kMTLPixelFormatRGBA8Unorm, 2);
        const float strip[] = {-1, -1, 0, 1, 1, 0, 0, 1, -1, 1, 0, 1, 1, 0, 0, 1, 1, -1, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0, 1};
        auto commands = device->NewCommandQueue()->CommandBuffer();
        MTLRenderPassDescriptor pass;
        pass.colorAttachments[0].texture = color;
        pass.colorAttachments[0].loadAction = kMTLLoadActionClear;
        pass.colorAttachments[0].storeAction = kMTLStoreActionStore;
        auto encoder = commands->RenderCommandEncoder(pass);
        encoder->SetRenderPipelineState(pipeline);
        encoder->SetVertexBuffer(device->NewBuffer(strip, sizeof(strip)), 0, 0);
        encoder->DrawPrimitives(kMTLPrimitiveTypeTriangleStrip, 0, 4);
        encoder->EndEncoding();
        commands->Commit();
        // The strip's vertices are red: the name's twin passes that through, while the function's
        // own twin ignores its input and gives blue.
        const uint8_t expected[4] = {uint8_t(own ? 0 : 255), 0, uint8_t(own ? 255 : 0), 255};
        EXPECT_EQ(0, memcmp(expected, color->Bytes(), 4)) << own;
    }
}

TEST(MetalPipeline, ThreeDimensionalTexturesFilterAcrossTheirDepth)
{
    auto device = std::make_shared<MTLDevice>();
    // The texture is 2 wide, 1 high and 2 deep, with 16 bytes per texel. One depth plane is thus
    // 32 bytes, and texel (x, z) starts at (z * 2 + x) * 16.
    MTLTextureDescriptor descriptor = MTLTextureDescriptor::Texture2D(kMTLPixelFormatRGBA32Float, 2, 1, false);
    descriptor.textureType = kMTLTextureType3D;
    descriptor.depth = 2;
    std::shared_ptr<MTLTexture> texture = device->NewTexture(descriptor);
    ASSERT_NE(nullptr, texture);
    // Red runs along x, green along z: texels (x, z) hold (x, z, 0, 1).
    for (int z = 0; z < 2; ++z)
        for (int x = 0; x < 2; ++x)
        {
            const float texel[4] = {float(x), float(z), 0, 1};
            memcpy(texture->Bytes() + (size_t(z) * 2 + size_t(x)) * 16, texel, 16);
        }
    struct Case
    {
        uint32_t filter;
        float u, w;
        float red, green;
    };
    // Texel centres lie at 0.25 and 0.75 on each axis. Linear at w 0.625 gives 0.625 * 2 - 0.5 =
    // 0.75 of the way from plane 0 to plane 1, hence green 0.75. Coordinates 1.5 and -1 clamp to
    // the last and first texel. Nearest takes floor(0.6 * 2) = 1 and floor(0.4 * 2) = 0.
    const Case cases[] = {{1, 0.5f, 0.5f, 0.5f, 0.5f}, {1, 0.25f, 0.625f, 0.0f, 0.75f}, {1, 1.5f, -1.0f, 1.0f, 0.0f}, {0, 0.6f, 0.4f, 1.0f, 0.0f}};
    for (const Case& c : cases)
    {
        MTLSamplerDescriptor sampler;
        sampler.minFilter = sampler.magFilter = c.filter;
        float out[4] = {};
        SampleMTLTexture3D(*texture, sampler, c.u, 0.5f, c.w, out);
        EXPECT_FLOAT_EQ(c.red, out[0]) << c.u << "," << c.w;
        EXPECT_FLOAT_EQ(c.green, out[1]) << c.u << "," << c.w;
        EXPECT_FLOAT_EQ(1.0f, out[3]);
    }
}

TEST(MetalPipeline, DispatchesRunTheKernelsTwinAndIndirectOnesReadTheirGroupsWhenTheyRun)
{
    RegisterMTLComputeTwin("testSquares", [](const MTLComputeThread& thread, const MTLTwinResources& resources) {
        uint32_t* out = reinterpret_cast<uint32_t*>(resources.Buffer(0));
        const uint32_t index = thread.position[0];
        // The element's end, (index + 1) * 4, has to fit in the bound bytes. A thread past the end
        // writes nothing.
        if (out != nullptr && (index + 1) * 4 <= resources.BufferSize(0))
            out[index] = index * index;
    });
    auto device = std::make_shared<MTLDevice>();
    std::string error;
    auto library = device->NewLibraryWithSource("kernel void testSquares(device uint* out [[buffer(0)]]) {}", MTLCompileOptions(), &error);
    auto state = device->NewComputePipelineState(library->NewFunctionWithName("testSquares"), &error);
    ASSERT_NE(nullptr, state);
    auto out = device->NewBuffer(64 * 4);
    auto arguments = device->NewBuffer(12);
    auto commands = device->NewCommandQueue()->CommandBuffer();
    auto encoder = commands->ComputeCommandEncoder();
    encoder->SetComputePipelineState(state);
    encoder->SetBuffer(out, 0, 0);
    const uint32_t groups[3] = {2, 1, 1}, threads[3] = {8, 1, 1};
    // Two groups of eight threads give positions 0 to 15 across the whole grid, so the second
    // group carries on at 8 instead of starting over.
    encoder->DispatchThreadgroups(groups, threads);
    // Rebinding at byte 64 makes element 0 of the next dispatch land on values[16], behind the
    // first dispatch's sixteen results.
    encoder->SetBuffer(out, 16 * 4, 0);
    // The argument buffer has not been filled yet. Only the encoding happens here, so the group
    // counts must be fetched when the command buffer runs.
    encoder->DispatchThreadgroupsIndirect(arguments, 0, threads);
    encoder->EndEncoding();
    // Written after the dispatch was encoded, before the buffer runs.
    const uint32_t indirect[3] = {1, 1, 1};
    memcpy(arguments->Contents(), indirect, 12);
    commands->Commit();
    const uint32_t* values = reinterpret_cast<const uint32_t*>(out->Contents());
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(i * i, values[i]) << i;
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(i * i, values[16 + i]) << "indirect " << i;
    // The indirect dispatch is one group of eight and ends at values[23]. A nonzero value here
    // would mean that too many groups ran.
    EXPECT_EQ(0u, values[24]);
    EXPECT_EQ(std::vector<std::string>(), device->TakeUsageErrors());
}
}
}
