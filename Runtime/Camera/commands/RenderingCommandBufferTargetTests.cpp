// The command buffer's render targets on the recording device: temporaries, copies, global
// textures and shadow modes, random-write targets, compute commands, instance identifiers and
// custom blits.
#include "Runtime/Camera/commands/RenderingCommandBufferTesting.h"

// Render textures on the recording device: the capabilities take the default format and the
// back buffer has surfaces of its own.
class RenderingCommandBufferTargetTests : public RenderingCommandBufferTests
{
protected:
    // The base registrations run first, then Texture ahead of RenderTexture, which derives from
    // it.
    void RegisterTestClasses() override
    {
        RenderingCommandBufferTests::RegisterTestClasses();
        Texture::RegisterClass();
        RenderTexture::RegisterClass();
    }
    void SetUp() override
    {
        RenderingCommandBufferTests::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderbufferSize = 1024;
        // Index 0 is the colour format MakeTarget uses unless told otherwise, so the plain targets
        // of these tests can be created.
        caps.renderTextures.supportsFormat[0] = true;
        caps.renderTextures.needsNoFlip = true;
        backColor.width = backDepth.width = 64;
        backColor.height = backDepth.height = 64;
        // Both surfaces share one struct type, and this flag is what marks the second as depth
        // rather than colour.
        backDepth.color = false;
        programDevice.SetBackBufferColorDepthSurface(&backColor, &backDepth);
        SetRenderTextureCameraHooks({});
        tempA = ShaderLab::GetPropertyID("_TempA");
        tempB = ShaderLab::GetPropertyID("_TempB");
    }
    // Undoes the set-up in dependency order. The active target is dropped first so that no render
    // texture is still bound when the buffers go and the pool is emptied. The base tear-down comes
    // last because the lines above still use the device and the buffer list.
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        buffers.clear();
        GetRenderBufferManager().Cleanup();
        for (RenderSurfaceBase* surface : {programDevice.GetBackBufferColorSurface(), programDevice.GetBackBufferDepthSurface()})
        {
            RenderSurfaceHandle handle(surface);
            // The back-buffer mark comes off before the surface is handed to the device for
            // release.
            surface->backBuffer = false;
            programDevice.ReleaseRenderSurface(handle);
        }
        RenderingCommandBufferTests::TearDown();
    }

    // A square colour render texture without depth, not yet created.
    static RenderTexture* MakeTarget(int size, int colorFormat = 0)
    {
        RenderTexture* texture = CreateObjectOfType<RenderTexture>();
        texture->Reset();
        RenderTextureDesc desc;
        desc.width = desc.height = size;
        desc.depthFormat = 0;
        desc.colorFormat = colorFormat;
        texture->SetRenderTextureDesc(desc);
        texture->OnLoaded(4);
        // The test owns the result and ends its life with DestroySingleObject, either directly or
        // from a plug-in event in mid-stream. A test that needs a valid texture ID has to call
        // Create itself.
        return texture;
    }

    RenderSurfaceBase backColor, backDepth;
    // Until SetUp looks the names up these hold -1, the ID that in an identifier means "keep the
    // table's texture" and so names no temporary.
    int tempA = -1, tempB = -1;
};

// Follows two temporaries through one execution, one released by a command and one left to
// CleanupAfterExecute, then compares an execution that puts the targets back with one that keeps
// them.
TEST_F(RenderingCommandBufferTargetTests, TemporariesAreHeldByNameUntilReleasedOrCleanedUpAndTheTargetsComeBack)
{
    RenderingCommandBuffer& buffer = NewBuffer("Temporaries");
    // The two sizes differ, 16 and 8, so the width checked after the run proves which texture
    // stayed in the list and not just which name.
    AppendTemporary(buffer, tempA, 16);
    AppendTemporary(buffer, tempB, 8);
    AppendSetTarget(buffer, -1, 0, tempA);
    // The release names the temporary that is the current target at that moment, so the stream
    // also covers giving up a bound texture without a message.
    buffer.AppendCommand(RenderCommandType::ReleaseTemporaryRT, &tempA, sizeof(tempA));
    ScopedLogCapture log;
    buffer.Execute(context, 0);
    EXPECT_TRUE(log.Messages().empty());

    // The released one went back to the pool during the execution; the other waits for the
    // clean-up. Both were global textures of the pass.
    ASSERT_EQ(1u, buffer.GetOwnTempRTs().size());
    EXPECT_EQ(tempB, buffer.GetOwnTempRTs()[0].nameID);
    EXPECT_EQ(8, buffer.GetOwnTempRTs()[0].texture->GetDataWidth());
    // Releasing a temporary takes its pair off the list but leaves the property set under its
    // name, so the entry for the released one is still found here.
    EXPECT_NE(nullptr, properties.GetTexture(tempA));
    EXPECT_NE(nullptr, properties.GetTexture(tempB));
    // The back buffer is active again.
    EXPECT_EQ(nullptr, RenderTexture::GetActive(0));
    // The engine's record of the active texture and the device's bound surface are checked
    // separately, since either could be right without the other.
    EXPECT_EQ(programDevice.GetBackBufferColorSurface(), programDevice.GetActiveRenderColorSurface(0));
    buffer.CleanupAfterExecute();
    EXPECT_TRUE(buffer.GetOwnTempRTs().empty());

    // Kept in force when the caller asks.
    RenderingCommandBuffer& kept = NewBuffer("Kept");
    AppendTemporary(kept, tempA, 16);
    AppendSetTarget(kept, -1, 0, tempA);
    // With this flag the temporary is still the active target after the run. The test does not
    // reset it; TearDown does.
    kept.Execute(context, RenderingCommandBuffer::kKeepDeviceState);
    ASSERT_EQ(1u, kept.GetOwnTempRTs().size());
    EXPECT_EQ(kept.GetOwnTempRTs()[0].texture, RenderTexture::GetActive(0));
    kept.CleanupAfterExecute();
}

// A target command that can't resolve one of its identifiers must leave the previous target in
// force. A known texture is bound first, and the run keeps the device state so that the target can
// be read afterwards.
TEST_F(RenderingCommandBufferTargetTests, MissingTemporariesAndBuiltinSlotsWarnOnceAndChangeNoTarget)
{
    RenderTexture* explicitTarget = MakeTarget(4);

    RenderingCommandBuffer& buffer = NewBuffer("Missing");
    const int target = buffer.AddRenderTarget(explicitTarget->GetInstanceID());
    AppendTemporary(buffer, tempA, 16);
    // The table's texture with name -1 is kept; an empty camera slot (2) is the back buffer.
    AppendSetTarget(buffer, target, 0, -1);
    // Colour 0 and depth both name the temporary that exists, while colour 1 names one that was
    // never made. The one missing surface makes the whole command do nothing: no partial set of
    // targets is bound.
    SetTargetsBlock multi {};
    multi.count = 2;
    multi.indices[0] = multi.indices[1] = -1;
    multi.names[0] = tempA;
    multi.names[1] = tempB;
    multi.depth = RenderTargetIdentifier {-1, 0, tempA};
    buffer.AppendCommand(RenderCommandType::SetRenderTargetMulti, &multi, sizeof(multi));
    // The same failing command is recorded twice, yet the expected log holds its message once, so
    // a repeated failure does not flood the log.
    AppendSetTarget(buffer, -1, 5, -1);
    AppendSetTarget(buffer, -1, 5, -1);
    ScopedLogCapture log;
    buffer.Execute(context, RenderingCommandBuffer::kKeepDeviceState);
    EXPECT_EQ((std::vector<std::string> {"CommandBuffer: temporary render texture _TempB not found while executing Missing (SetRenderTarget color buffer)",
                  "CommandBuffer: built-in render texture type 5 not found while executing Missing (SetRenderTarget)"}),
        log.Messages());
    // Still the texture of the first target command, although three failing ones followed it.
    EXPECT_EQ(explicitTarget, RenderTexture::GetActive(0));

    RenderingCommandBuffer& camera = NewBuffer("Camera");
    AppendSetTarget(camera, -1, 2, -1);
    camera.Execute(context, RenderingCommandBuffer::kKeepDeviceState);
    EXPECT_EQ(nullptr, RenderTexture::GetActive(0));
    EXPECT_EQ(programDevice.GetBackBufferColorSurface(), programDevice.GetActiveRenderColorSurface(0));
    // A camera target given to the execution stands for slot 2.
    camera.Execute(context, RenderingCommandBuffer::kKeepDeviceState, RenderingCommandBuffer::kGraphicsQueue, nullptr, explicitTarget);
    EXPECT_EQ(explicitTarget, RenderTexture::GetActive(0));
    buffer.CleanupAfterExecute();
    camera.CleanupAfterExecute();
    // The kept state leaves explicitTarget active, so it has to be unbound before it is destroyed.
    RenderTexture::SetActive(nullptr);
    DestroySingleObject(explicitTarget);
}

// The shadow map a plug-in event looks at while the buffer runs: its sampling and filter modes.
RenderTexture* g_WatchedShadowMap = nullptr;
// Each pair is the sampling mode, then the filter mode, as they stood when the event ran.
std::vector<std::pair<int, int>> g_ShadowModesSeen;

// A plug-in callback receives just an event number, so what it inspects and what it finds pass
// through the two globals above.
void RecordShadowModes(int)
{
    g_ShadowModesSeen.emplace_back(g_WatchedShadowMap->GetShadowSamplingMode(), g_WatchedShadowMap->GetSettings().m_FilterMode);
}

// One stream runs good and bad copies, global textures and shadow modes. It ends with a plug-in
// event that sees the state in mid-run, which can't be read after Execute because the shadow mode
// has been put back by then.
TEST_F(RenderingCommandBufferTargetTests, CopiesGlobalTexturesAndShadowModesFindTheirTexturesAndTheShadowModeGoesBackAtTheEnd)
{
    RenderTexture* a = MakeTarget(8);
    RenderTexture* b = MakeTarget(8);
    // The colour format 3 is what sets this texture apart from a and b, which use 0.
    RenderTexture* shadowMap = MakeTarget(8, 3);
    // Starts at filter 1 so that both the change to 0 during the run and the return to 1 are
    // visible.
    shadowMap->SetFilterMode(1);
    // Only these two are created, because the checks below read their texture IDs; for the shadow
    // map only the modes are read.
    ASSERT_TRUE(a->Create() && b->Create());

    RenderingCommandBuffer& buffer = NewBuffer("Lookups");
    const int sourceA = buffer.AddSourceTexture(a->GetInstanceID());
    const int sourceB = buffer.AddSourceTexture(b->GetInstanceID());
    const int shadowTarget = buffer.AddRenderTarget(shadowMap->GetInstanceID());
    // Source textures and render targets are separate tables, so b is entered in both, and an
    // index from one must not be used with the other.
    const int plainTarget = buffer.AddRenderTarget(b->GetInstanceID());
    AppendTemporary(buffer, tempA, 8);
    struct CopyBlock
    {
        RenderTargetIdentifier source;
        int32_t sourceElement, sourceMip, x, y, width, height;
        RenderTargetIdentifier destination;
        int32_t destinationElement, destinationMip, dx, dy, mode;
    };
    // Two identifiers of 12 bytes and eleven words of 4 give 24 + 44 = 68. Padding would shift the
    // fields, since the block is recorded as raw bytes.
    static_assert(sizeof(CopyBlock) == 68);
    const RenderTargetIdentifier tableA {sourceA, 0, -1}, tableB {sourceB, 0, -1};
    const RenderTargetIdentifier namedA {-1, 0, tempA}, namedB {-1, 0, tempB};
    // Mode 1 gives a whole copy and mode 4 a region. The region takes 3x4 texels from 1,2 and puts
    // them at 5,4, where it ends exactly at the edge of the 8x8 destination: 5 + 3 = 8 and 4 + 4 =
    // 8.
    const CopyBlock copies[4] = {
        {tableA, 0, 0, 0, 0, 0, 0, tableB, 0, 0, 0, 0, 1},
        // The source by name: the temporary.
        {namedA, 0, 0, 1, 2, 3, 4, tableB, 0, 0, 5, 4, 4},
        // A name no temporary holds copies nothing; nor does an unknown mode.
        {namedB, 0, 0, 0, 0, 0, 0, tableB, 0, 0, 0, 0, 1},
        {tableA, 0, 0, 0, 0, 0, 0, tableB, 0, 0, 0, 0, 9},
    };
    for (const CopyBlock& copy : copies)
        buffer.AppendCommand(RenderCommandType::CopyTexture, &copy, sizeof(copy));
    const int globalA = ShaderLab::GetPropertyID("_GlobalA"), globalB = ShaderLab::GetPropertyID("_GlobalB"), globalC = ShaderLab::GetPropertyID("_GlobalC");
    // The table's texture as it is (-1), a temporary by name, and a missing one (skipped).
    const int32_t globals[3][4] = {{globalA, sourceA, -1, -1}, {globalB, -1, 0, tempA}, {globalC, -1, 0, tempB}};
    // Each row is the property to set, followed by an identifier as table index, type and name.
    for (const auto& global : globals)
        buffer.AppendCommand(RenderCommandType::SetGlobalTexture, global, sizeof(global));
    // Only a shadow-map render texture is touched; mode 1 also samples it by point.
    const int32_t shadowModes[2][4] = {{shadowTarget, 0, -1, 1}, {plainTarget, 0, -1, 1}};
    for (const auto& mode : shadowModes)
        buffer.AppendCommand(RenderCommandType::SetShadowSamplingMode, mode, sizeof(mode));
    // Recorded after the shadow-mode commands so that it sees their effect, and run before the end
    // of Execute undoes it.
    const PluginEventBlock look {&RecordShadowModes, 0};
    buffer.AppendCommand(RenderCommandType::IssuePluginEvent, &look, sizeof(look));
    g_WatchedShadowMap = shadowMap;
    g_ShadowModesSeen.clear();
    // Drops the calls recorded so far, so the expected list holds only those of the execution.
    programDevice.calls.clear();

    ScopedLogCapture log;
    buffer.Execute(context, 0);
    ASSERT_EQ(1u, buffer.GetOwnTempRTs().size());
    // The pair's texture stays valid until CleanupAfterExecute, so the checks that use it come
    // before that call.
    const RenderTexture* temporary = buffer.GetOwnTempRTs()[0].texture;
    const std::string idA = std::to_string(a->GetTextureID().m_ID), idB = std::to_string(b->GetTextureID().m_ID);
    EXPECT_EQ((std::vector<std::string> {"queue 3", "copy " + idA + " -> " + idB,
                  "copy region " + std::to_string(temporary->GetTextureID().m_ID) + " 1,2 3x4 -> " + idB + " 5,4"}),
        programDevice.calls);
    // The same missing name is reported twice because the purpose in the message differs. The copy
    // with the unknown mode 9 adds no message.
    EXPECT_EQ((std::vector<std::string> {"CommandBuffer: temporary render texture _TempB not found while executing Lookups (Copy source)",
                  "CommandBuffer: temporary render texture _TempB not found while executing Lookups (SetGlobalTexture)"}),
        log.Messages());
    ASSERT_NE(nullptr, properties.GetTexture(globalA));
    EXPECT_EQ(a->GetTextureID(), properties.GetTexture(globalA)->texture);
    ASSERT_NE(nullptr, properties.GetTexture(globalB));
    EXPECT_EQ(temporary->GetTextureID(), properties.GetTexture(globalB)->texture);
    // A missing temporary leaves the property unset, unlike a table texture that has been
    // destroyed, which sets it to an invalid texture.
    EXPECT_EQ(nullptr, properties.GetTexture(globalC));
    // While the buffer ran the shadow map compared by point; afterwards it is back as it was.
    EXPECT_EQ((std::vector<std::pair<int, int>> {{1, 0}}), g_ShadowModesSeen);
    EXPECT_EQ(0, shadowMap->GetShadowSamplingMode());
    EXPECT_EQ(1, shadowMap->GetSettings().m_FilterMode);
    // Mode 2 and not the requested 1 shows that the command left this ordinary colour texture
    // alone.
    EXPECT_EQ(2, b->GetShadowSamplingMode());
    buffer.CleanupAfterExecute();
    for (RenderTexture* texture : {a, b, shadowMap})
        DestroySingleObject(texture);
}

Texture* g_TextureToDestroy = nullptr;

// Runs from inside Execute. The global is cleared as well, so no pointer to the destroyed texture
// remains in it.
void DestroyTextureEvent(int)
{
    DestroySingleObject(g_TextureToDestroy);
    g_TextureToDestroy = nullptr;
}

// The tables hold texture pointers for the length of an execution, so a texture that dies in
// mid-stream must be noticed when a later command looks its entry up. The event that destroys it
// is therefore recorded ahead of the two commands that name it.
TEST_F(RenderingCommandBufferTargetTests, ATextureDestroyedWhileTheStreamRunsIsNoLongerNamedByTheTables)
{
    RenderTexture* target = MakeTarget(4);
    // Created first, so that the invalid ID found after the run comes from the destruction and not
    // from a texture that never had one.
    ASSERT_TRUE(target->Create());

    RenderingCommandBuffer& buffer = NewBuffer("Gone");
    const int source = buffer.AddSourceTexture(target->GetInstanceID());
    const int global = ShaderLab::GetPropertyID("_GoneTexture");
    const int32_t setGlobal[4] = {global, source, -1, -1};
    const PluginEventBlock destroy {&DestroyTextureEvent, 0};
    buffer.AppendCommand(RenderCommandType::IssuePluginEvent, &destroy, sizeof(destroy));
    buffer.AppendCommand(RenderCommandType::SetGlobalTexture, setGlobal, sizeof(setGlobal));
    AppendSetTarget(buffer, buffer.AddRenderTarget(target->GetInstanceID()), 0, -1);
    g_TextureToDestroy = target;
    ScopedLogCapture log;
    buffer.Execute(context, 0);
    // The global texture is set to none and the back buffer stays the target.
    ASSERT_NE(nullptr, properties.GetTexture(global));
    // The property exists but names no texture: the command still ran and was not skipped.
    EXPECT_FALSE(properties.GetTexture(global)->texture.IsValid());
    EXPECT_EQ(nullptr, RenderTexture::GetActive(0));
    buffer.CleanupAfterExecute();
}

// Temporaries are looked up in the list the current execution uses. Before Execute there is none,
// and the lookup gives null with an error instead of searching the buffer's own list.
TEST_F(RenderingCommandBufferTargetTests, LookingATemporaryUpOutsideAnExecutionIsAnError)
{
    RenderingCommandBuffer& buffer = NewBuffer("Idle");
    ScopedLogCapture log;
    EXPECT_EQ(nullptr, buffer.FindTempRTPair(tempA));
    EXPECT_EQ(std::vector<std::string> {"CommandBuffer Idle FindTempRTPair _TempA called while command buffer is not setup for execution (m_ActiveTempRTs is NULL)"},
        log.Errors());

    // A pair list lent by the caller takes the temporaries instead of the buffer's own.
    AppendTemporary(buffer, tempA, 4);
    // The list must outlive the execution, and its textures become the caller's to return, which
    // ReleaseTempRTPairs does below.
    dynamic_array<TempRTPair> lent;
    buffer.Execute(context, 0, RenderingCommandBuffer::kGraphicsQueue, &lent);
    EXPECT_EQ(1u, lent.size());
    EXPECT_TRUE(buffer.GetOwnTempRTs().empty());
    RenderingCommandBuffer::ReleaseTempRTPairs(lent);
    EXPECT_TRUE(lent.empty());
    buffer.CleanupAfterExecute();
}

// Three slots cover the three outcomes: a writable temporary is bound, a plain one is refused with
// an error, and a missing one is only warned about.
TEST_F(RenderingCommandBufferTargetTests, RandomWriteTargetsBindOnlyTexturesThatAllowRandomWrites)
{
    RenderingCommandBuffer& buffer = NewBuffer("RandomWrites");
    TemporaryBlock writable {};
    writable.name = tempA;
    writable.desc.width = writable.desc.height = 8;
    writable.desc.depthFormat = 0;
    // This flag is the difference that matters between the two temporaries, as the other is made
    // without it.
    writable.desc.flags = kRTRandomWrite;
    buffer.AppendCommand(RenderCommandType::GetTemporaryRT, &writable, sizeof(writable));
    AppendTemporary(buffer, tempB, 8);
    const int missing = ShaderLab::GetPropertyID("_Missing");
    for (const auto& [slot, name] : {std::pair {1, tempA}, std::pair {2, tempB}, std::pair {3, missing}})
    {
        RandomWriteTextureBlock block {slot, RenderTargetIdentifier {-1, 0, name}};
        buffer.AppendCommand(RenderCommandType::SetRandomWriteTargetTexture, &block, sizeof(block));
    }
    // This command has no block, so only its kind word goes into the stream.
    buffer.AppendCommand(RenderCommandType::ClearRandomWriteTargets, nullptr, 0);
    ScopedLogCapture log;
    buffer.Execute(context, 0);

    ASSERT_EQ(2u, buffer.GetOwnTempRTs().size());
    const uint32_t writableID = buffer.GetOwnTempRTs()[0].texture->GetTextureID().m_ID;
    // Has to be non-zero, or a bound slot would look the same as the refused one, which gets 0.
    EXPECT_NE(0u, writableID);
    // The slot of a missing temporary is left alone; the plain texture binds nothing.
    EXPECT_EQ((std::vector<std::pair<int, uint32_t>> {{1, writableID}, {2, 0u}, {-1, 0u}}), programDevice.randomWrites);
    // The name is read back from the texture because the test did not choose it.
    const std::string name = buffer.GetOwnTempRTs()[1].texture->GetName();
    const std::string refused = "CommandBuffer: RenderTexture '" + name + "' cannot be used with SetRandomWriteTarget because it does not have random write enabled";
    // Only the refusal counts as an error; the missing temporary appears in the full message list
    // alone.
    EXPECT_EQ(std::vector<std::string> {refused}, log.Errors());
    EXPECT_EQ((std::vector<std::string> {refused, "CommandBuffer: temporary render texture _Missing not found while executing RandomWrites (SetRWTexture target)"}),
        log.Messages());
    buffer.CleanupAfterExecute();
}

// The same four commands are recorded for a destroyed shader and then for a living one. What
// reaches the kernel state, the constant buffer and the device must come from the second set
// alone.
TEST_F(RenderingCommandBufferTargetTests, ComputeCommandsReachTheShaderOfTheirInstanceIDAndOneThatIsGoneIsSteppedOver)
{
    GetGraphicsCaps().shaderCaps |= kShaderCapsCompute;
    const int input = ShaderLab::GetPropertyID("Input"), output = ShaderLab::GetPropertyID("Output"), scale = ShaderLab::GetPropertyID("Scale");
    ComputeShader& shader = *CreateObjectOfType<ComputeShader>();
    ComputeShaderVariant& variant = shader.FindVariant(ComputeShader::kPlatformCurrent, 0);
    ComputeShaderConstantBuffer globals;
    globals.nameID = ShaderLab::GetPropertyID("Globals");
    globals.byteSize = 16;
    // The value lies at byte offset 4 of the 16-byte buffer, which is where the check after the
    // run reads it.
    globals.params = {{scale, 4, 0, 0, 1}};
    variant.constantBuffers = {globals};
    ComputeShaderKernel kernel;
    kernel.constantBuffers = {{globals.nameID, 0}};
    kernel.textures = {{input, 0}};
    kernel.buffers = {{output, 0}};
    variant.kernels = {kernel};
    // The program is a made-up non-null address, so nothing on the recording device may
    // dereference it.
    shader.SetActiveVariant(variant, {reinterpret_cast<ComputeProgram*>(uintptr_t(0x1000))});
    ComputeShader& gone = *CreateObjectOfType<ComputeShader>();
    // The ID is taken while the object still exists; after the destruction it is a well-formed ID
    // that finds nothing.
    const int32_t goneID = gone.GetInstanceID();
    DestroySingleObject(&gone);

    RenderingCommandBuffer& buffer = NewBuffer("Compute");
    AppendTemporary(buffer, tempA, 8);
    GfxBuffer outputGfx(GfxBufferDesc {16, kGfxBufferTargetVertex, 0, 4, ComputeBufferID()});
    // The stream stores the bare pointer to this local, so it has to live until the execution is
    // over.
    ComputeBuffer written(0, &outputGfx, ComputeBufferID(9));
    // The destroyed shader comes first, so the run only passes if its commands are stepped over
    // and the stream goes on.
    for (const int32_t id : {goneID, shader.GetInstanceID()})
    {
        // The block is a header of shader, property and byte count with the value's bytes right
        // behind it.
        struct
        {
            int32_t shader, name, bytes;
            float value;
        } value {id, scale, 4, 2.5f};
        buffer.AppendCommand(RenderCommandType::SetComputeValueParam, &value, sizeof(value));
        // No texture of its own: the temporary of the name.
        const int32_t texture[6] = {id, 0, input, 0, 0, tempA};
        buffer.AppendCommand(RenderCommandType::SetComputeTextureParam, texture, sizeof(texture));
        const SetComputeBufferParamBlock bufferParam {id, 0, output, &written};
        buffer.AppendCommand(RenderCommandType::SetComputeBufferParam, &bufferParam, sizeof(bufferParam));
        // With no argument buffer the group counts 4, 2 and 1 are used directly.
        const DispatchComputeBlock dispatch {id, 0, 4, 2, 1, nullptr, 0};
        buffer.AppendCommand(RenderCommandType::DispatchCompute, &dispatch, sizeof(dispatch));
    }
    ScopedLogCapture log;
    buffer.Execute(context, 0);
    EXPECT_TRUE(log.Messages().empty());
    ASSERT_EQ(1u, buffer.GetOwnTempRTs().size());
    EXPECT_EQ(buffer.GetOwnTempRTs()[0].texture->GetTextureID().m_ID, shader.GetKernelState(0).textures[0].texture.m_ID);
    EXPECT_EQ(&written, shader.GetKernelState(0).buffers[0]);
    float stored = 0.0f;
    memcpy(&stored, shader.GetConstantBufferData(0).data() + 4, sizeof(stored));
    EXPECT_EQ(2.5f, stored);
    // One dispatch for two recorded ones: the destroyed shader's never reached the device.
    EXPECT_EQ((std::vector<std::string> {"queue 3", "dispatch 4 2 1"}), programDevice.calls);
    buffer.CleanupAfterExecute();
}

// These lookups run with no execution under way. That works because none of the identifiers names
// a temporary; a name would need the list that exists only while a buffer executes.
TEST_F(RenderingCommandBufferTargetTests, AnInstanceIdentifierGivesItsObjectWhateverItIsAndOtherwiseTheResolvedTarget)
{
    RenderingCommandBuffer& buffer = NewBuffer("Identifiers");
    Material& material = TwoPassMaterial();
    ScopedLogCapture log;
    // A material is used on purpose: a non-zero instance ID wins over type and name, and the
    // object isn't checked for being a texture.
    EXPECT_EQ(&material, buffer.ResolveTextureIdentifier(0, -1, material.GetInstanceID(), "Plugin Custom Blit Source"));
    // The camera slot stands for the back buffer when empty; a name-typed identifier without a
    // name keeps its (absent) texture.
    EXPECT_EQ(nullptr, buffer.ResolveTextureIdentifier(2, -1, 0, "Plugin Custom Blit Source"));
    EXPECT_EQ(nullptr, buffer.ResolveTextureIdentifier(0, -1, 0, "Plugin Custom Blit Destination"));
    EXPECT_TRUE(log.Messages().empty());
    // An empty slot other than the camera's counts as missing, so null comes with a warning here,
    // whereas the two null results above are silent.
    EXPECT_EQ(nullptr, buffer.ResolveTextureIdentifier(5, -1, 0, "Plugin Custom Blit Destination"));
    EXPECT_EQ(std::vector<std::string> {"CommandBuffer: built-in render texture type 5 not found while executing Identifiers (Plugin Custom Blit Destination)"},
        log.Messages());
}

TEST_F(RenderingCommandBufferTargetTests, ACustomBlitHandsThePluginBothResolvedTexturesAndItsWords)
{
    // The call list is a global shared between tests, so earlier entries must go first.
    g_PluginCalls.clear();
    RenderingCommandBuffer& buffer = NewBuffer("CustomBlit");
    AppendTemporary(buffer, tempA, 8);
    AppendTemporary(buffer, tempB, 8);
    // Identifiers here are in instance form, so the three words are type, name and instance ID,
    // not table index, type and name. The instance ID of 0 leaves the name to decide.
    const PluginCustomBlitBlock toTemporary {&RecordPluginCallback, 4, {0, tempA, 0}, {0, tempB, 0}, 5, 6};
    buffer.AppendCommand(RenderCommandType::IssuePluginCustomBlit, &toTemporary, sizeof(toTemporary));
    // No source and the empty camera slot: the plug-in gets 0 and the back buffer.
    const PluginCustomBlitBlock toBackBuffer {&RecordPluginCallback, 1, {0, -1, 0}, {2, -1, 0}, 2, 3};
    buffer.AppendCommand(RenderCommandType::IssuePluginCustomBlit, &toBackBuffer, sizeof(toBackBuffer));
    ScopedLogCapture log;
    buffer.Execute(context, 0);
    ASSERT_EQ(2u, buffer.GetOwnTempRTs().size());
    const uint32_t sourceID = buffer.GetOwnTempRTs()[0].texture->GetTextureID().m_ID;
    // Non-zero, so the first blit's source can't be confused with the 0 the second one passes for
    // "no source".
    EXPECT_NE(0u, sourceID);
    EXPECT_EQ((std::vector<std::string> {"blit " + std::to_string(sourceID) + " to surface command 4 argument 5 flags 6",
                  "blit 0 to back buffer command 1 argument 2 flags 3"}),
        g_PluginCalls);
    EXPECT_TRUE(log.Messages().empty());
    buffer.CleanupAfterExecute();
}
