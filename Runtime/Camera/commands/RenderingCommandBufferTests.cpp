// The command buffer's stream as the camera and the lights run it on the recording device: draws,
// global values, plug-in events, sync objects, queues, instanced, indirect and renderer draws.
#include "Runtime/Camera/commands/RenderingCommandBufferTesting.h"

namespace
{
// The event callback receives just an integer, so it reaches the pass context through this
// pointer.
const CommandBufferPassContext* s_EventContext = nullptr;
std::vector<int> s_LightEventBytes;
void RecordLightEventByte(int)
{
    // Samples the byte while the event runs. With no context set it records -1, a value the byte
    // itself cannot have.
    s_LightEventBytes.push_back(s_EventContext != nullptr ? s_EventContext->lightEvent : -1);
}
}

// A light's events run in the pass context they are given with its light-event byte set, the
// earlier value back after each.
TEST_F(RenderingCommandBufferTests, ALightsEventsRunWithThePassContextsLightEventByteSet)
{
    SharedLightData light;
    light.commandBuffers = std::make_shared<RenderingEvents>(kLightEventCount);
    // One buffer serves both events, so the two lists hold the same stream and each run adds one
    // sample.
    RenderingCommandBuffer& buffer = NewBuffer("Mask events");
    const PluginEventBlock block {&RecordLightEventByte, 1};
    buffer.AppendCommand(RenderCommandType::IssuePluginEvent, &block, sizeof(block));
    light.commandBuffers->AddCommandBuffer(kLightEventBeforeScreenspaceMask, buffer, kShadowMapPassAll);
    light.commandBuffers->AddCommandBuffer(kLightEventAfterScreenspaceMask, buffer, kShadowMapPassAll);
    s_EventContext = &context;
    s_LightEventBytes.clear();
    // Both starting values are needed: with 0 alone, code that simply cleared the byte afterwards
    // would pass as well as code that restores it.
    for (const uint8_t before : {uint8_t(0), uint8_t(1)})
    {
        context.lightEvent = before;
        ExecuteLightCommandBuffers(light, kLightEventBeforeScreenspaceMask, kShadowMapPassAll, context);
        EXPECT_EQ(before, context.lightEvent);
        ExecuteLightCommandBuffers(light, kLightEventAfterScreenspaceMask, kShadowMapPassAll, context);
        EXPECT_EQ(before, context.lightEvent);
    }
    // The pointer names a fixture member, so it must not outlive this test.
    s_EventContext = nullptr;
    // Two starting values times two events give four samples, each 1 whatever the byte held
    // before.
    EXPECT_EQ((std::vector<int> {1, 1, 1, 1}), s_LightEventBytes);
    light.commandBuffers.reset();
}

// The viewport is given four different non-zero values first, so a state reset, or a restore of
// the wrong rectangle, would show.
TEST_F(RenderingCommandBufferTests, AnEmptyStreamChangesNothing)
{
    RenderingCommandBuffer& buffer = NewBuffer("Empty");
    programDevice.SetViewport(RectInt {1, 2, 3, 4});
    buffer.Execute(context, 0);
    EXPECT_EQ(0, context.commandBufferFlag);
    EXPECT_EQ((RectInt {1, 2, 3, 4}), programDevice.GetViewport());
    EXPECT_TRUE(programDevice.draws.empty());
}

// Pass -1 draws both passes of the shader, pass 1 draws one, and pass 5 draws nothing and logs an
// error that names the index.
TEST_F(RenderingCommandBufferTests, DrawMeshDrawsEveryPassOrTheOneAskedAndRefusesAPassBeyondTheShader)
{
    Mesh& mesh = Quad();
    Material& material = TwoPassMaterial();
    ASSERT_EQ(2, material.GetPassCount());
    struct Case
    {
        int pass;
        size_t draws;
        std::vector<std::string> errors;
    } cases[] = {{-1, 2, {}}, {1, 1, {}}, {5, 0, {"RenderingCommandBuffer: invalid pass index 5 in DrawMesh"}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pass);
        // The device lives across the cases, so draws from the case before would be counted again.
        programDevice.draws.clear();
        RenderingCommandBuffer& buffer = NewBuffer("Draws");
        AppendDrawMesh(buffer, mesh, material, c.pass, Vector3f(3, 0, 0));
        // Capture starts after the buffer is filled, so what it holds comes from Execute.
        ScopedLogCapture log;
        buffer.Execute(context, 0);
        // Compared even when the list is empty, so the valid passes must also stay silent.
        EXPECT_EQ(c.errors, log.Errors());
        ASSERT_EQ(c.draws, programDevice.draws.size());
        for (const RecordingMeshDevice::Draw& draw : programDevice.draws)
        {
            // A quad is two triangles, hence six indices. The matrix check reads the x translation
            // of 3 from the draw itself, since the device's own matrix is put back at the end.
            EXPECT_EQ(6u, draw.range.indexCount);
            EXPECT_EQ(3.0f, draw.world.Get(0, 3));
        }
    }
    // The world matrix the commands set is put back.
    EXPECT_EQ(0.0f, programDevice.GetWorldMatrix().Get(0, 3));
}

// The material a plug-in event destroys while the buffer runs.
Material* g_MaterialToDestroy = nullptr;

// Clears the global after the destruction, so no pointer to the dead material is left behind.
void DestroyMaterialEvent(int)
{
    DestroySingleObject(g_MaterialToDestroy);
    g_MaterialToDestroy = nullptr;
}

// The stream is draw, destroy, draw. Both draws name the material through the buffer's table of
// instance IDs, so the second must notice that the object is gone although the first had just used
// it. It is skipped without an error.
TEST_F(RenderingCommandBufferTests, AMaterialDestroyedWhileTheStreamRunsDrawsNothingAfterwards)
{
    Mesh& mesh = Quad();
    Material& material = TwoPassMaterial();
    RenderingCommandBuffer& buffer = NewBuffer("Destroyed");
    AppendDrawMesh(buffer, mesh, material, 0, Vector3f::zero);
    const PluginEventBlock destroy {&DestroyMaterialEvent, 0};
    buffer.AppendCommand(RenderCommandType::IssuePluginEvent, &destroy, sizeof(destroy));
    AppendDrawMesh(buffer, mesh, material, 0, Vector3f::zero);
    // Set after the stream is built, because appending a draw needs the material's instance ID.
    g_MaterialToDestroy = &material;
    programDevice.draws.clear();
    ScopedLogCapture log;
    buffer.Execute(context, 0);
    // One of two: the draw before the event. A count of 2 would mean that the second draw still
    // used the destroyed material.
    EXPECT_EQ(1u, programDevice.draws.size());
    EXPECT_TRUE(log.Errors().empty());
    // Runs with the material already gone, so releasing what the execution held must not need the
    // material object.
    buffer.CleanupAfterExecute();
}

// The type is worked out from the matrix alone: (1, 1, 1) has no scale, (2, 2, 2) scales evenly,
// and (1, 3, 1) differs on one axis. All three sit in one stream, so the type also has to change
// from draw to draw.
TEST_F(RenderingCommandBufferTests, DrawMeshSetsTheTransformTypeOfItsMatrixScale)
{
    Mesh& mesh = Quad();
    Material& material = TwoPassMaterial();
    RenderingCommandBuffer& buffer = NewBuffer("Scales");
    for (const Vector3f& scale : {Vector3f(1, 1, 1), Vector3f(2, 2, 2), Vector3f(1, 3, 1)})
    {
        Matrix4x4f m;
        m.SetScale(scale);
        AppendDrawMesh(buffer, mesh, material, 0, m);
    }
    buffer.Execute(context, 0);
    EXPECT_EQ((std::vector<uint32_t> {kNoScaleTransform, kUniformScaleTransform, kNonUniformScaleTransform}), programDevice.drawTypes);
}

// The stream is valid, unknown, valid. The first command changes state that must be put back, and
// the last would leave a depth bias if the reader went on past the unknown kind.
TEST_F(RenderingCommandBufferTests, AnUnknownKindStopsTheStreamAndTheStateIsStillRestored)
{
    RenderingCommandBuffer& buffer = NewBuffer("Broken");
    ViewProjectionBlock matrices {};
    Matrix4x4f projection;
    // A translation of 7 along z is easy to find again as element (2, 3), which is 0 in the
    // projection that was in force before.
    projection.SetTranslate(Vector3f(0, 0, 7));
    memcpy(matrices.projection, projection.m_Data, 64);
    memcpy(matrices.view, Matrix4x4f::identity.m_Data, 64);
    // setView stays 0, so the view matrix travels in the block but is not asked for.
    matrices.setProjection = 1;
    buffer.AppendCommand(RenderCommandType::SetViewProjectionMatrices, &matrices, sizeof(matrices));
    const int32_t bogus = 0;
    buffer.AppendCommand(static_cast<RenderCommandType>(99), &bogus, 4);
    const float bias[2] = {1.0f, 2.0f};
    buffer.AppendCommand(RenderCommandType::SetGlobalDepthBias, bias, sizeof(bias));
    ScopedLogCapture log;
    buffer.Execute(context, 0);
    // The message names the unknown kind, the kind before it and the buffer, which is what one
    // needs to find a block of the wrong size.
    EXPECT_EQ(std::vector<std::string> {"Unknown RenderingCommandBuffer command: 99 (previous command: 31) in Broken"}, log.Errors());
    // Starts at -1, so a getter that wrote nothing could not be mistaken for a bias of 0.
    float depthBias = -1, slope = -1;
    programDevice.GetGlobalDepthBias(depthBias, slope);
    EXPECT_EQ(0.0f, depthBias);
    // Stopping early must not skip the restore: the 7 set by the first command is gone again.
    EXPECT_EQ(0.0f, programDevice.GetProjectionMatrix().Get(2, 3));

    // Kept in force when the caller asks.
    RenderingCommandBuffer& kept = NewBuffer("Kept");
    kept.AppendCommand(RenderCommandType::SetViewProjectionMatrices, &matrices, sizeof(matrices));
    kept.Execute(context, RenderingCommandBuffer::kKeepDeviceState);
    // The same block as before, but with the flag the projection survives Execute, so the 7 is
    // still there.
    EXPECT_EQ(7.0f, programDevice.GetProjectionMatrix().Get(2, 3));
}

// Each value is appended as a small local struct whose fields follow the order the command is read
// in: the name first, then a count for arrays, then the values.
TEST_F(RenderingCommandBufferTests, GlobalValuesKeywordsAndTheViewportReachThePassContextAndTheDevice)
{
    RenderingCommandBuffer& buffer = NewBuffer("Globals");
    struct
    {
        int32_t name;
        float value;
    } globalFloat {11, 0.25f};
    buffer.AppendCommand(RenderCommandType::SetGlobalFloat, &globalFloat, sizeof(globalFloat));
    struct
    {
        int32_t name;
        float value[4];
    } globalVector {12, {1, 2, 3, 4}};
    buffer.AppendCommand(RenderCommandType::SetGlobalVector, &globalVector, sizeof(globalVector));
    struct
    {
        int32_t name;
        int32_t count;
        // The count of 3 must match the values behind it, since it tells the reader how many to
        // take.
        float values[3];
    } globalArray {13, 3, {5, 6, 7}};
    buffer.AppendCommand(RenderCommandType::SetGlobalFloatArray, &globalArray, sizeof(globalArray));
    struct
    {
        uint32_t index;
        uint8_t enable;
        // Fills the one-byte flag up to four bytes. The command's size is taken with sizeof, so
        // these bytes are part of the stream.
        uint8_t padding[3];
    } keyword {37, 1, {}};
    buffer.AppendCommand(RenderCommandType::SetShaderKeyword, &keyword, sizeof(keyword));
    const int32_t viewport[4] = {10, 20, 30, 40};
    buffer.AppendCommand(RenderCommandType::SetViewport, viewport, sizeof(viewport));
    // A marker sets nothing; it is here to show that one in the stream does no harm to the
    // results.
    const int32_t marker = 5;
    buffer.AppendCommand(RenderCommandType::MarkerA, &marker, sizeof(marker));
    buffer.Execute(context, 0);
    int count = 0;
    // The sheet is the fixture's own, reached by the commands through the pass context and read
    // here by the same number.
    const float* value = properties.GetFloats(11, &count);
    ASSERT_NE(nullptr, value);
    EXPECT_EQ(0.25f, value[0]);
    value = properties.GetFloats(12, &count);
    ASSERT_EQ(4, count);
    // The third of 1, 2, 3, 4, so a read that started one float early or late would give 2 or 4.
    EXPECT_EQ(3.0f, value[2]);
    value = properties.GetFloats(13, &count);
    ASSERT_EQ(3, count);
    EXPECT_EQ(7.0f, value[2]);
    EXPECT_TRUE(keywords.IsEnabled(37));
    EXPECT_EQ((RectInt {10, 20, 30, 40}), programDevice.GetViewport());
    // Back at 0 once Execute has returned.
    EXPECT_EQ(0, context.commandBufferFlag);
}

// The first array fixes the length for its name. The second sends 4, 5, 6 for a name made with 2
// entries, so 4 and 5 replace the old values and 6 is dropped, with a message.
TEST_F(RenderingCommandBufferTests, GlobalArraysKeepTheLengthTheyWereMadeWithAndSayWhenTheyCap)
{
    // Real property IDs are needed here, since the message prints the name and not a number.
    const int weights = ShaderLab::GetPropertyID("_Weights");
    const int poses = ShaderLab::GetPropertyID("_Poses");
    RenderingCommandBuffer& buffer = NewBuffer("Arrays");
    struct
    {
        int32_t name;
        int32_t count;
        float values[2];
    } shortArray {weights, 2, {1, 2}};
    buffer.AppendCommand(RenderCommandType::SetGlobalFloatArray, &shortArray, sizeof(shortArray));
    struct
    {
        int32_t name;
        int32_t count;
        float values[3];
    } longArray {weights, 3, {4, 5, 6}};
    buffer.AppendCommand(RenderCommandType::SetGlobalFloatArray, &longArray, sizeof(longArray));
    struct
    {
        int32_t name;
        int32_t count;
        float values[2][4];
    } vectors {poses, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}}};
    buffer.AppendCommand(RenderCommandType::SetGlobalVectorArray, &vectors, sizeof(vectors));
    ScopedLogCapture log;
    buffer.Execute(context, 0);
    // The whole list is compared, so the first array and the vector array, which are set for the
    // first time, must not log anything.
    EXPECT_EQ(std::vector<std::string> {"Property (_Weights) exceeds previous array size (3 vs 2). Cap to previous size."}, log.Messages());
    int count = 0;
    const float* value = properties.GetFloats(weights, &count);
    ASSERT_EQ(2, count);
    EXPECT_EQ(4.0f, value[0]);
    EXPECT_EQ(5.0f, value[1]);
    value = properties.GetFloats(poses, &count);
    // Two vectors of four floats are counted as 8 floats, and the last is w of the second vector.
    ASSERT_EQ(8, count);
    EXPECT_EQ(8.0f, value[7]);
}

// Three commands run on a queue that is not the graphics queue. The draw is reported, and the two
// markers behind it add no message of their own.
TEST_F(RenderingCommandBufferTests, AnAsyncQueueReportsADrawOnceAndMarkersNever)
{
    Mesh& mesh = Quad();
    Material& material = TwoPassMaterial();
    RenderingCommandBuffer& buffer = NewBuffer("Async");
    AppendDrawMesh(buffer, mesh, material, 0, Vector3f::zero);
    const int32_t marker = 1;
    buffer.AppendCommand(RenderCommandType::MarkerB, &marker, sizeof(marker));
    buffer.AppendCommand(RenderCommandType::MarkerA, &marker, sizeof(marker));
    ScopedLogCapture log;
    // The third argument is the queue, here 0; without it the buffer runs on the graphics queue.
    buffer.Execute(context, 0, 0);
    EXPECT_EQ(std::vector<std::string> {"Command buffer Async contains at least one command (command type: 1) that is not suitable to be executed in async "
                                        "compute: (previous command: 43)"},
        log.Errors());
}

// Adding a buffer to a list shares it, while copying a list copies its buffers. A change made
// through one list's copy therefore cannot reach another.
TEST_F(RenderingCommandBufferTests, CopiedEventListsHoldIndependentBuffersWithEqualStreams)
{
    RenderingCommandBuffer& buffer = NewBuffer("Shared");
    const int32_t viewport[4] = {0, 0, 8, 8};
    buffer.AppendCommand(RenderCommandType::SetViewport, viewport, sizeof(viewport));
    RenderingEvents events(25);
    events.AddCommandBuffer(3, buffer, 1);
    // One reference belongs to the fixture and one to the list.
    EXPECT_EQ(2, buffer.GetRefCount());
    RenderingEvents copy(events);
    RenderingEvents second(copy);
    EXPECT_EQ(1, second.GetCommandBufferCount());
    // An assertion that stops the test, because the steps below clear the copy's buffer and would
    // empty the original if the two were the same object.
    ASSERT_NE(&buffer, copy.GetCommandBuffer(3, 0));
    EXPECT_EQ(buffer.GetStream(), copy.GetCommandBuffer(3, 0)->GetStream());
    copy.GetCommandBuffer(3, 0)->ClearCommands();
    EXPECT_TRUE(copy.GetCommandBuffer(3, 0)->GetStream().empty());
    // The second list was copied from the first copy before that one was cleared, so it must still
    // have the full stream.
    EXPECT_EQ(buffer.GetStream(), second.GetCommandBuffer(3, 0)->GetStream());

    // Only buffers whose flags share a bit with the mask run.
    programDevice.SetViewport(RectInt {});
    // The buffer was added with flags 1. Mask 2 shares no bit with it, so nothing runs and the
    // width stays 0; mask 1 does, and the width becomes 8.
    events.ExecuteCommandBuffers(3, 2, context);
    EXPECT_EQ(0, programDevice.GetViewport().width);
    events.ExecuteCommandBuffers(3, 1, context);
    EXPECT_EQ(8, programDevice.GetViewport().width);
    events.RemoveAllCommandBuffers();
    // The list has given up its reference, and the fixture's is the one left.
    EXPECT_EQ(1, buffer.GetRefCount());
    EXPECT_EQ(0, events.GetCommandBufferCount());
}

// Pass 2 is the first index beyond a shader with passes 0 and 1, so the third case tests the
// boundary itself.
TEST_F(RenderingCommandBufferTests, DrawProceduralDrawsEachPassAtTheCommandsMatrixOrRefusesAPassBeyondTheShader)
{
    Material& material = TwoPassMaterial();
    struct Case
    {
        int pass;
        size_t draws;
        std::vector<std::string> errors;
    } cases[] = {{-1, 2, {}}, {0, 1, {}}, {2, 0, {"RenderingCommandBuffer: invalid pass index 2 in DrawProcedural"}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pass);
        programDevice.procedural.clear();
        RenderingCommandBuffer& buffer = NewBuffer("Procedural");
        // The commands differ between the cases in the pass alone.
        ProceduralBlock block {};
        Matrix4x4f m;
        // The 4 along y turns up as element (1, 3) of each recorded world matrix.
        m.SetTranslate(Vector3f(0, 4, 0));
        memcpy(block.matrix, m.m_Data, sizeof(block.matrix));
        block.material = buffer.AddMaterial(material.GetInstanceID());
        block.pass = c.pass;
        block.topology = 0;
        block.vertexCount = 36;
        block.instanceCount = 1;
        block.propertyBlock = -1;
        buffer.AppendCommand(RenderCommandType::DrawProcedural, &block, sizeof(block));
        ScopedLogCapture log;
        buffer.Execute(context, 0);
        EXPECT_EQ(c.errors, log.Errors());
        ASSERT_EQ(c.draws, programDevice.procedural.size());
        for (const ProgramMeshDevice::ProceduralDraw& draw : programDevice.procedural)
        {
            EXPECT_EQ(36, draw.vertexCount);
            EXPECT_EQ(1, draw.instanceCount);
            EXPECT_EQ(4.0f, draw.world.Get(1, 3));
            EXPECT_EQ(1u, draw.transformType);
        }
    }
    // The commands set the world matrix for their draws; after Execute the translation is gone
    // again.
    EXPECT_EQ(0.0f, programDevice.GetWorldMatrix().Get(1, 3));
}

// The tag bits in a name decide where the value goes: a vector command with a vector tag and a
// matrix command with a matrix tag write to the device's tables, at the index in the lower bits.
TEST_F(RenderingCommandBufferTests, BuiltinNamesGoToTheDevicesTablesAndBuffersToThePassContext)
{
    RenderingCommandBuffer& buffer = NewBuffer("Builtins");
    const int vectorIndex = 5, matrixIndex = 7;
    struct
    {
        uint32_t name;
        float value[4];
    } builtinVector {ShaderLab::kBuiltinTagVector | vectorIndex, {1, 2, 3, 4}};
    buffer.AppendCommand(RenderCommandType::SetGlobalVector, &builtinVector, sizeof(builtinVector));
    struct
    {
        uint32_t name;
        float value[16];
    } builtinMatrix {ShaderLab::kBuiltinTagMatrix | matrixIndex, {}};
    // One element out of sixteen is set, so finding 9 at the same index of the table shows that
    // the floats are not transposed on the way.
    builtinMatrix.value[12] = 9.0f;
    buffer.AppendCommand(RenderCommandType::SetGlobalMatrix, &builtinMatrix, sizeof(builtinMatrix));
    // A vector command naming a built-in matrix is an ordinary property.
    struct
    {
        uint32_t name;
        // Tag and command disagree here. Four floats cannot fill a matrix, so the value goes to
        // the property sheet under the whole tagged number.
        float value[4];
    } mismatched {ShaderLab::kBuiltinTagMatrix | 3, {5, 6, 7, 8}};
    buffer.AppendCommand(RenderCommandType::SetGlobalVector, &mismatched, sizeof(mismatched));
    const struct
    {
        int32_t name;
        // A global buffer travels as a 32-bit ID and not as a pointer.
        uint32_t value;
    } globalBuffer {21, 77};
    buffer.AppendCommand(RenderCommandType::SetGlobalBuffer, &globalBuffer, sizeof(globalBuffer));

    // Cleared before the run, so a non-zero value afterwards comes from these commands.
    programDevice.GetBuiltinParamValues().dirty = 0;
    buffer.Execute(context, 0);
    const BuiltinShaderParamValues& values = programDevice.GetBuiltinParamValues();
    EXPECT_EQ(3.0f, values.vectors[vectorIndex].z);
    EXPECT_EQ(9.0f, values.matrices[matrixIndex].m_Data[12]);
    EXPECT_NE(0, values.dirty);
    // A built-in value goes to the table instead of the sheet, not to both.
    EXPECT_FALSE(properties.HasProperty(int(ShaderLab::kBuiltinTagVector | vectorIndex)));
    int count = 0;
    const float* value = properties.GetFloats(int(ShaderLab::kBuiltinTagMatrix | 3), &count);
    ASSERT_NE(nullptr, value);
    // The third of 5, 6, 7, 8, found under the mismatched name.
    EXPECT_EQ(7.0f, value[2]);
    EXPECT_TRUE(properties.HasProperty(21));
}

// The count goes 1 for the test's own reference, 2 with the buffer, 3 with the copy, 2 after the
// buffer is cleared, and 1 when the copy is released.
TEST_F(RenderingCommandBufferTests, PropertyBlocksAreHeldByTheBufferAndItsCopiesUntilCleared)
{
    ShaderPropertySheet* block = new ShaderPropertySheet(kMemShader);
    RenderingCommandBuffer& buffer = NewBuffer("Blocks");
    // The return value is the block's index in the buffer, the number that a draw command stores
    // as its propertyBlock.
    EXPECT_EQ(0, buffer.AddPropertyBlock(*block));
    EXPECT_EQ(2, block->GetRefCount());
    RenderingCommandBuffer* copy = ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)(buffer);
    EXPECT_EQ(1, copy->GetPropertyBlockCount());
    EXPECT_EQ(3, block->GetRefCount());
    // Clearing drops the table along with the stream, while the copy keeps its own hold.
    buffer.ClearCommands();
    EXPECT_EQ(0, buffer.GetPropertyBlockCount());
    EXPECT_EQ(2, block->GetRefCount());
    copy->Release();
    EXPECT_EQ(1, block->GetRefCount());
    block->Release();
}

// The draw entries become render nodes when the execution starts: a mesh entry's node holds its
// geometry (from the node pages) until the clean-up, an entry without a mesh keeps a clear slot.
TEST_F(RenderingCommandBufferTests, DrawEntriesBecomeNodesThatHoldTheirMeshesGeometryUntilTheCleanUp)
{
    Mesh& mesh = Quad();
    Material& material = TwoPassMaterial();
    RenderingCommandBuffer& buffer = NewBuffer("Nodes");
    AppendDrawMesh(buffer, mesh, material, -1, Vector3f::zero);
    CommandBufferDrawEntry gone;
    // An ID that no mesh has, so this entry cannot be resolved. It sits between two good ones to
    // show that the entries after it keep their index.
    gone.meshInstanceID = 987654;
    gone.materialIndex = 0;
    buffer.AddDrawEntry(gone);
    AppendDrawMesh(buffer, mesh, material, 0, Vector3f(1, 0, 0));
    // Takes a reference of the test's own, so the count can still be read after the clean-up. It
    // is included in before and given back at the end.
    MeshSharedData* data = mesh.AcquireSharedMeshData();
    const int before = data->refCount.load();

    buffer.Execute(context, 0);
    ASSERT_NE(nullptr, buffer.GetEntryNodes());
    const RenderNodeQueue& nodes = *buffer.GetEntryNodes();
    // Three entries give three nodes. The middle one stays in the list as an empty slot and its
    // index reads -1, so entry 2 still maps to node 2.
    ASSERT_EQ(3u, nodes.nodes.size());
    EXPECT_EQ(0, buffer.GetEntryNodeIndex(0));
    EXPECT_EQ(-1, buffer.GetEntryNodeIndex(1));
    EXPECT_EQ(2, buffer.GetEntryNodeIndex(2));
    EXPECT_EQ(nullptr, nodes.nodes[1].drawData);
    const CustomMeshGeometry* geometry = static_cast<const CustomMeshGeometry*>(nodes.nodes[0].drawData);
    ASSERT_NE(nullptr, geometry);
    EXPECT_EQ(data, geometry->sharedData);
    // One reference for each of the two nodes with a mesh, not one for each draw.
    EXPECT_EQ(before + 2, data->refCount.load());
    // Pass -1 gives two draws and pass 0 gives one; the entry without a mesh has no command.
    EXPECT_EQ(3u, programDevice.draws.size());
    EXPECT_EQ(1, nodes.pages.GetPageCount());

    buffer.CleanupAfterExecute();
    EXPECT_EQ(before, data->refCount.load());
    // The queue object stays and can still be asked, but its nodes are gone and the indices read
    // -1 again.
    EXPECT_TRUE(buffer.GetEntryNodes()->nodes.empty());
    EXPECT_EQ(-1, buffer.GetEntryNodeIndex(0));
    data->Release();
}

// The hold is per material and not per draw: pass -1 draws twice, yet the count rises by one.
TEST_F(RenderingCommandBufferTests, AnExecutionHoldsThePresentMaterialsDataUntilTheCleanUp)
{
    Mesh& mesh = Quad();
    Material& material = TwoPassMaterial();
    RenderingCommandBuffer& buffer = NewBuffer("Materials");
    AppendDrawMesh(buffer, mesh, material, -1, Vector3f::zero);
    // A material that is gone gives nothing to hold.
    buffer.AddMaterial(987654);
    // The test's own reference, taken before the count is read, so the expected values are
    // relative to it.
    SharedMaterialData* data = material.AcquireSharedMaterialData();
    const int before = data->refCount.load();
    buffer.Execute(context, 0);
    EXPECT_EQ(1, buffer.GetHeldMaterialDataCount());
    EXPECT_EQ(before + 1, data->refCount.load());
    buffer.CleanupAfterExecute();
    // The materials remain in the buffer's table; what the clean-up gives up is the data held for
    // one execution.
    EXPECT_EQ(0, buffer.GetHeldMaterialDataCount());
    EXPECT_EQ(before, data->refCount.load());
    data->Release();
}

// Pointers ride in the stream at the native size, so the command after them is read where it
// was written; the viewport at the end shows the reader stayed in step.
TEST_F(RenderingCommandBufferTests, PointerCommandsReachTheDeviceAndTheStreamStaysInStep)
{
    g_PluginCalls.clear();
    // The sizes 16 and 32 differ because the recorder writes sizes in place of pointers.
    GfxBuffer sourceGfx(GfxBufferDesc {16, kGfxBufferTargetVertex, 0, 4, ComputeBufferID()});
    GfxBuffer destinationGfx(GfxBufferDesc {32, kGfxBufferTargetVertex, 0, 4, ComputeBufferID()});
    // This buffer has a counter and the next has none, so a copy or a reset can be traced to the
    // right one.
    ComputeBuffer counted(ComputeBuffer::kTypeCounter, &sourceGfx, ComputeBufferID(7));
    ComputeBuffer plain(0, &destinationGfx, ComputeBufferID(8));
    GfxSyncObject* sync = GfxSyncObject::Create();
    int pluginData = 42;

    RenderingCommandBuffer& buffer = NewBuffer("Pointers");
    // The stream holds a bare pointer; this reference is what keeps the object alive for it.
    buffer.AddSyncObject(*sync);
    const PluginEventBlock event {&RecordPluginEvent, 5};
    buffer.AppendCommand(RenderCommandType::IssuePluginEvent, &event, sizeof(event));
    // The address of a local goes into the stream, which works because the buffer runs before the
    // test returns.
    const PluginEventAndDataBlock eventAndData {&RecordPluginEventAndData, 9, &pluginData};
    buffer.AppendCommand(RenderCommandType::IssuePluginEventAndData, &eventAndData, sizeof(eventAndData));
    const GpuSyncBlock syncA {sync, 3};
    buffer.AppendCommand(RenderCommandType::GpuSyncA, &syncA, sizeof(syncA));
    const GpuSyncBlock syncB {sync, 4};
    buffer.AppendCommand(RenderCommandType::GpuSyncB, &syncB, sizeof(syncB));
    const CopyCounterValueBlock copy {&counted, &plain, 12};
    buffer.AppendCommand(RenderCommandType::CopyCounterValue, &copy, sizeof(copy));
    // Slot 1 asks for a counter reset, slot 2 keeps the counter, and slot 3 has no buffer at all,
    // which must bind ID 0 and not read through the null pointer.
    for (const auto& [slot, keep, target] : {std::tuple {1, uint8_t(0), &counted}, std::tuple {2, uint8_t(1), &counted}, std::tuple {3, uint8_t(0), (ComputeBuffer*)nullptr}})
    {
        const SetRandomWriteTargetBufferBlock block {slot, keep, {}, target};
        buffer.AppendCommand(RenderCommandType::SetRandomWriteTargetBuffer, &block, sizeof(block));
    }
    const PluginCustomTextureUpdateBlock update {&RecordPluginCallback, 77, 11};
    buffer.AppendCommand(RenderCommandType::IssuePluginCustomTextureUpdate, &update, sizeof(update));
    const int32_t viewport[4] = {1, 2, 30, 40};
    buffer.AppendCommand(RenderCommandType::SetViewport, viewport, sizeof(viewport));

    ScopedLogCapture log;
    buffer.Execute(context, 0);
    EXPECT_TRUE(log.Messages().empty());
    // The last entry comes from the device: it answered the texture update by calling the callback
    // with event 7.
    EXPECT_EQ((std::vector<std::string> {"event 5", "event 9 data 42", "texture event 7"}), g_PluginCalls);
    // The second value was sent as 4; the recorder adds 1000 to mark it as the other kind of sync.
    EXPECT_EQ((std::vector<std::pair<GfxSyncObject*, uint32_t>> {{sync, 3u}, {sync, 1004u}}), programDevice.syncs);
    // Only a buffer with a counter has one to copy or reset; keep-counter leaves it.
    EXPECT_EQ((std::vector<std::string> {"queue 3", "copy count 16 -> 32 at 12", "counter 16 = 0", "rw buffer 1 = 7", "rw buffer 2 = 7",
                  "rw buffer 3 = 0", "texture update 77 user 11 no data"}),
        programDevice.calls);
    EXPECT_EQ((RectInt {1, 2, 30, 40}), programDevice.GetViewport());
    // The buffer itself lives until the fixture ends, so its hold is dropped here and the release
    // below gives up the last reference.
    buffer.ClearCommands();
    sync->Release();
}

// Executing does not use up a hold. The count is 3 with the test, the buffer and its copy, and
// stays 3 over two runs and two clean-ups.
TEST_F(RenderingCommandBufferTests, SyncObjectsAreHeldAcrossExecutionsUntilClearedAndEachCopyHoldsItsOwn)
{
    GfxSyncObject* sync = GfxSyncObject::Create();
    RenderingCommandBuffer& buffer = NewBuffer("Syncs");
    buffer.AddSyncObject(*sync);
    const GpuSyncBlock block {sync, 1};
    buffer.AppendCommand(RenderCommandType::GpuSyncA, &block, sizeof(block));
    EXPECT_EQ(2, sync->GetRefCount());
    RenderingCommandBuffer* copy = ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)(buffer);
    EXPECT_EQ(3, sync->GetRefCount());
    EXPECT_EQ(1, copy->GetSyncObjectCount());

    // The stream still names the object after a clean-up, so the clean-up keeps it alive.
    for (int run = 0; run < 2; ++run)
    {
        buffer.Execute(context, 0);
        buffer.CleanupAfterExecute();
        EXPECT_EQ(3, sync->GetRefCount());
    }
    EXPECT_EQ((std::vector<std::pair<GfxSyncObject*, uint32_t>> {{sync, 1u}, {sync, 1u}}), programDevice.syncs);
    // Clearing removes the commands that name the object, so the buffer can let go of it; the copy
    // still has such a command and keeps its reference.
    buffer.ClearCommands();
    EXPECT_EQ(0, buffer.GetSyncObjectCount());
    EXPECT_EQ(2, sync->GetRefCount());
    copy->Release();
    EXPECT_EQ(1, sync->GetRefCount());
    sync->Release();
}

// Queue 3 is the graphics queue. A run there sets it once, and a run on another queue sets that
// one and then 3 again.
TEST_F(RenderingCommandBufferTests, AnAsyncQueueIsSwitchedBackToTheGraphicsQueueEvenWhenTheStateIsKept)
{
    const struct
    {
        int queue;
        uint32_t flags;
        // The third case asks for the device state to be kept, which covers matrices and the like
        // but not the queue.
        std::vector<std::string> calls;
    } cases[] = {
        {3, 0, {"queue 3"}},
        {0, 0, {"queue 0", "queue 3"}},
        {1, RenderingCommandBuffer::kKeepDeviceState, {"queue 1", "queue 3"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.queue);
        programDevice.calls.clear();
        RenderingCommandBuffer& buffer = NewBuffer("Queues");
        const int32_t marker = 0;
        buffer.AppendCommand(RenderCommandType::MarkerA, &marker, sizeof(marker));
        buffer.Execute(context, c.flags, c.queue);
        EXPECT_EQ(c.calls, programDevice.calls);
        EXPECT_EQ(3, programDevice.GetActiveQueue());
    }
}

TEST_F(RenderingCommandBufferTests, IndirectDrawsDrawEachPassFromTheArgumentsBuffer)
{
    // Adds to the capability bits instead of replacing them; TearDown resets them.
    GetGraphicsCaps().shaderCaps |= 0x800 | 0x4000;
    Mesh& mesh = Quad();
    Material& material = TwoPassMaterial();
    // Twenty bytes are five 32-bit arguments. No draw reads them here, since the recorder just
    // notes the buffer's ID and the offset.
    GfxBuffer argumentsGfx(GfxBufferDesc {20, kGfxBufferTargetVertex, 0, 4, ComputeBufferID()});
    ComputeBuffer arguments(0, &argumentsGfx, ComputeBufferID(9));
    // The same set that the pass context points to, so the recorder sees what the commands switch
    // on.
    programDevice.watchedKeywords = &keywords;
    const struct
    {
        int pass;
        std::vector<std::string> calls;
        // With pass 2 both commands log an error, so the first bad pass does not stop the stream.
        std::vector<std::string> errors;
    } cases[] = {
        {-1,
            {"queue 3", "procedural indirect 2 9 at 8 y 4", "procedural indirect 2 9 at 8 y 4", "mesh indirect with buffers 9 at 16 PROCEDURAL_INSTANCING_ON",
                "mesh indirect with buffers 9 at 16 PROCEDURAL_INSTANCING_ON"},
            {}},
        {1, {"queue 3", "procedural indirect 2 9 at 8 y 4", "mesh indirect with buffers 9 at 16 PROCEDURAL_INSTANCING_ON"}, {}},
        {2, {"queue 3"},
            {"RenderingCommandBuffer: invalid pass index 2 in DrawProceduralIndirect", "RenderingCommandBuffer: invalid pass index 2 in DrawMeshInstancedIndirect"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pass);
        programDevice.calls.clear();
        // The cases share the once-only log, so it is cleared to let each case report its own
        // errors.
        ClearLogOnce();
        RenderingCommandBuffer& buffer = NewBuffer("Indirect");
        DrawProceduralIndirectBlock procedural {};
        Matrix4x4f m;
        m.SetTranslate(Vector3f(0, 4, 0));
        memcpy(procedural.matrix, m.m_Data, sizeof(procedural.matrix));
        procedural.material = buffer.AddMaterial(material.GetInstanceID());
        procedural.pass = c.pass;
        procedural.topology = 2;
        procedural.arguments = &arguments;
        // The two commands use offsets 8 and 16 into one buffer, so a mixed-up offset would show
        // in the recorded text.
        procedural.argumentsOffset = 8;
        procedural.propertyBlock = -1;
        buffer.AppendCommand(RenderCommandType::DrawProceduralIndirect, &procedural, sizeof(procedural));
        // The matrix stays zero; the text recorded for this draw does not include it.
        DrawMeshInstancedIndirectBlock instanced {};
        instanced.material = procedural.material;
        instanced.pass = static_cast<int16_t>(c.pass);
        instanced.arguments = &arguments;
        instanced.argumentsOffset = 16;
        instanced.propertyBlock = -1;
        CommandBufferDrawEntry entry;
        entry.meshInstanceID = mesh.GetInstanceID();
        entry.materialIndex = instanced.material;
        instanced.drawEntry = buffer.AddDrawEntry(entry);
        buffer.AppendCommand(RenderCommandType::DrawMeshInstancedIndirect, &instanced, sizeof(instanced));
        ScopedLogCapture log;
        buffer.Execute(context, 0);
        EXPECT_EQ(c.errors, log.Errors());
        EXPECT_EQ(c.calls, programDevice.calls);
        // The keyword holds for the command only.
        EXPECT_FALSE(keywords.IsEnabled(27));
    }
}

// Two conditions are checked one at a time: a material without instancing is refused at a valid
// pass, and one with instancing is refused at pass 3 of a two-pass shader. The middle case meets
// both and logs nothing.
TEST_F(RenderingCommandBufferTests, AnInstancedDrawNeedsAMaterialWithInstancingAndAPassTheShaderHas)
{
    Mesh& mesh = Quad();
    Material& material = TwoPassMaterial();
    // The message quotes the material's name, so it is given one that can be compared.
    material.SetName("Plain");
    const struct
    {
        bool instancing;
        int pass;
        std::vector<std::string> errors;
    } cases[] = {
        {false, 0, {"CommandBuffer: material 'Plain' cannot be used with DrawMeshInstanced because it doesn't enable instancing."}},
        {true, 0, {}},
        {true, 3, {"RenderingCommandBuffer: invalid pass index 3 in DrawMeshInstanced"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pass);
        ClearLogOnce();
        material.SetEnableInstancingVariants(c.instancing);
        RenderingCommandBuffer& buffer = NewBuffer("Instanced");
        ShaderPropertySheet* block = new ShaderPropertySheet();
        const Matrix4x4f matrices[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
        // The per-instance matrices travel as an array in the property block; the command itself
        // has no room for them. Two matrices make two instances.
        block->SetArray(ShaderLab::GetPropertyID("zizav_ObjectToWorldArray"), ShaderPropertySheet::kKindMatrix, matrices, 2);
        DrawMeshInstancedBlock command {};
        command.material = buffer.AddMaterial(material.GetInstanceID());
        command.pass = static_cast<int16_t>(c.pass);
        command.propertyBlock = buffer.AddPropertyBlock(*block);
        // The buffer has taken its own reference, so this leaves the buffer as the sole owner.
        block->Release();
        CommandBufferDrawEntry entry;
        entry.meshInstanceID = mesh.GetInstanceID();
        entry.materialIndex = command.material;
        // Set for the instanced draw; the other draw entries in these tests leave flags at the
        // default.
        entry.flags = 1;
        command.drawEntry = buffer.AddDrawEntry(entry);
        buffer.AppendCommand(RenderCommandType::DrawMeshInstanced, &command, sizeof(command));
        ScopedLogCapture log;
        buffer.Execute(context, 0);
        EXPECT_EQ(c.errors, log.Errors());
        // The instancing keyword holds for the command only.
        EXPECT_FALSE(keywords.IsEnabled(26));
        buffer.CleanupAfterExecute();
    }
}

// Four kinds of draw go through the same check: during the draw the context has its own keyword
// plus the material's two, and after Execute it is exactly as before.
TEST_F(RenderingCommandBufferTests, MaterialDrawsHoldTheMaterialsKeywordsInThePassContextForTheCommandOnly)
{
    GetGraphicsCaps().shaderCaps |= 0x800 | 0x4000;
    Mesh& mesh = Quad();
    Material& material = TwoPassMaterial();
    material.EnableKeyword("MATERIAL_KEYWORD_A");
    material.EnableKeyword("MATERIAL_KEYWORD_B");
    const int first = GetShaderKeywordIndex("MATERIAL_KEYWORD_A"), second = GetShaderKeywordIndex("MATERIAL_KEYWORD_B");
    // Belongs to the context and not to the material, to show that the material's keywords are
    // added and do not replace what was there.
    const int before = GetShaderKeywordIndex("CONTEXT_KEYWORD");
    ASSERT_TRUE(material.IsKeywordEnabled("MATERIAL_KEYWORD_A"));
    GfxBuffer argumentsGfx(GfxBufferDesc {20, kGfxBufferTargetVertex, 0, 4, ComputeBufferID()});
    ComputeBuffer arguments(0, &argumentsGfx, ComputeBufferID(9));
    programDevice.watchedKeywords = &keywords;

    using Append = std::function<void(RenderingCommandBuffer&)>;
    const struct
    {
        const char* kind;
        Append append;
        // The keyword the command itself switches on, or -1 when it adds none.
        int builtin;
    } cases[] = {
        {"DrawMesh", [&](RenderingCommandBuffer& b) { AppendDrawMesh(b, mesh, material, -1, Vector3f(0, 0, 0)); },
            -1},
        {"DrawProcedural",
            [&](RenderingCommandBuffer& b) {
                // The matrix and topology stay zero, as this test looks at the keywords and not at
                // the geometry.
                ProceduralBlock block {};
                block.material = b.AddMaterial(material.GetInstanceID());
                block.pass = -1;
                block.vertexCount = 3;
                block.instanceCount = 1;
                block.propertyBlock = -1;
                b.AppendCommand(RenderCommandType::DrawProcedural, &block, sizeof(block));
            },
            -1},
        {"DrawProceduralIndirect",
            [&](RenderingCommandBuffer& b) {
                DrawProceduralIndirectBlock block {};
                block.material = b.AddMaterial(material.GetInstanceID());
                block.pass = -1;
                block.arguments = &arguments;
                block.propertyBlock = -1;
                b.AppendCommand(RenderCommandType::DrawProceduralIndirect, &block, sizeof(block));
            },
            -1},
        {"DrawMeshInstancedIndirect",
            [&](RenderingCommandBuffer& b) {
                // Needs a draw entry for its mesh, which the two procedural blocks do without.
                DrawMeshInstancedIndirectBlock block {};
                block.material = b.AddMaterial(material.GetInstanceID());
                block.pass = -1;
                block.arguments = &arguments;
                block.propertyBlock = -1;
                CommandBufferDrawEntry entry;
                entry.meshInstanceID = mesh.GetInstanceID();
                entry.materialIndex = block.material;
                block.drawEntry = b.AddDrawEntry(entry);
                b.AppendCommand(RenderCommandType::DrawMeshInstancedIndirect, &block, sizeof(block));
            },
            27},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // Starts each case from the same set, so a keyword left over from one case cannot help the
        // next to pass.
        keywords.Reset();
        keywords.Enable(before);
        // A copy and not a reference, because keywords itself changes while the buffer runs.
        const ShaderKeywordSet original = keywords;
        programDevice.keywordsAtDraws.clear();
        RenderingCommandBuffer& buffer = NewBuffer("Keywords");
        c.append(buffer);
        buffer.Execute(context, 0);
        // Both passes draw, each with the context's own keyword and the material's.
        ASSERT_EQ(2u, programDevice.keywordsAtDraws.size());
        for (const ShaderKeywordSet& atDraw : programDevice.keywordsAtDraws)
        {
            // Built up from the original set, so equality also rules out an extra keyword and not
            // just a missing one.
            ShaderKeywordSet expected = original;
            expected.Enable(first);
            expected.Enable(second);
            if (c.builtin >= 0)
                expected.Enable(c.builtin);
            EXPECT_EQ(expected, atDraw);
        }
        EXPECT_EQ(original, keywords);
    }
}

// A renderer of another kind than the mesh renderer draws through its render node: once per
// pass asked, from what the node draws (here the skinned copy of the mesh).
GameObject* g_ObjectToDestroy = nullptr;

void DestroyObjectEvent(int)
{
    // Destroys the whole object and so the renderer on it, then clears the global that pointed
    // there.
    DestroyGameObjectHierarchy(*g_ObjectToDestroy);
    g_ObjectToDestroy = nullptr;
}

// The renderer's counterpart of the material test above: draw, destroy, draw, with one draw
// expected.
TEST_F(RenderingCommandBufferTests, ARendererDestroyedWhileTheStreamRunsDrawsNothingAfterwards)
{
    Mesh& mesh = Quad();
    Material& material = TwoPassMaterial();
    // The null pointer ends the list of component names.
    GameObject& gameObject = CreateGameObjectWithComponents("Doomed", "Transform", "SkinnedMeshRenderer", nullptr);
    SkinnedMeshRenderer& renderer = *gameObject.QueryComponent<SkinnedMeshRenderer>();
    renderer.SetMesh(&mesh);
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(material.GetInstanceID(), 0);
    RenderingCommandBuffer& buffer = NewBuffer("Doomed renderer");
    CommandBufferDrawEntry entry;
    // Entries for a renderer carry its instance ID in place of a mesh ID, so a dead renderer can
    // be noticed by looking the ID up.
    entry.rendererInstanceID = renderer.GetInstanceID();
    const int32_t materialIndex = buffer.AddMaterial(material.GetInstanceID());
    entry.materialIndex = materialIndex;
    const int32_t drawEntry = buffer.AddDrawEntry(entry);
    // Written field by field at fixed offsets: material index at 0, sub-mesh at 4, pass at 6 and
    // draw entry at 8, for 12 bytes in all.
    uint8_t block[12] = {};
    const int16_t subMesh = 0, pass = 0;
    memcpy(block, &materialIndex, 4);
    memcpy(block + 4, &subMesh, 2);
    memcpy(block + 6, &pass, 2);
    memcpy(block + 8, &drawEntry, 4);
    buffer.AppendCommand(RenderCommandType::DrawRenderer, block, sizeof(block));
    const PluginEventBlock destroy {&DestroyObjectEvent, 0};
    buffer.AppendCommand(RenderCommandType::IssuePluginEvent, &destroy, sizeof(destroy));
    // The same bytes again, so both commands name one draw entry and differ just in running before
    // or after the event.
    buffer.AppendCommand(RenderCommandType::DrawRenderer, block, sizeof(block));
    g_ObjectToDestroy = &gameObject;
    programDevice.draws.clear();
    buffer.Execute(context, 0);
    EXPECT_EQ(1u, programDevice.draws.size());
    // Must cope with an entry whose renderer no longer exists.
    buffer.CleanupAfterExecute();
}

// Pass -1 gives two draws and pass 1 gives one. Each must read its vertices from the renderer's
// skinned buffer and not from the mesh.
TEST_F(RenderingCommandBufferTests, DrawRendererOfASkinnedRendererDrawsItsSkinnedVerticesOncePerPass)
{
    Mesh& mesh = Quad();
    Material& material = TwoPassMaterial();
    GameObject& gameObject = CreateGameObjectWithComponents("Skinned", "Transform", "SkinnedMeshRenderer", nullptr);
    SkinnedMeshRenderer& renderer = *gameObject.QueryComponent<SkinnedMeshRenderer>();
    renderer.SetMesh(&mesh);
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(material.GetInstanceID(), 0);
    for (const auto& [pass, draws] : {std::pair {-1, size_t(2)}, std::pair {1, size_t(1)}})
    {
        RenderingCommandBuffer& buffer = NewBuffer("Renderer");
        CommandBufferDrawEntry entry;
        entry.rendererInstanceID = renderer.GetInstanceID();
        const int32_t materialIndex = buffer.AddMaterial(material.GetInstanceID());
        entry.materialIndex = materialIndex;
        const int32_t drawEntry = buffer.AddDrawEntry(entry);
        uint8_t block[12] = {};
        const int16_t subMesh = 0;
        // The block has 16 bits for the pass; -1 keeps its meaning when narrowed.
        const int16_t passIndex = int16_t(pass);
        memcpy(block, &materialIndex, 4);
        memcpy(block + 4, &subMesh, 2);
        memcpy(block + 6, &passIndex, 2);
        memcpy(block + 8, &drawEntry, 4);
        buffer.AppendCommand(RenderCommandType::DrawRenderer, block, sizeof(block));
        programDevice.draws.clear();
        buffer.Execute(context, 0);
        buffer.CleanupAfterExecute();
        ASSERT_EQ(draws, programDevice.draws.size()) << "pass " << pass;
        // Still there after the clean-up, so the buffer belongs to the renderer and not to the
        // execution. Without this check two null pointers would compare equal below.
        ASSERT_NE(nullptr, renderer.GetSkinnedBuffer());
        for (const RecordingMeshDevice::Draw& draw : programDevice.draws)
        {
            // Stops before the first stream is read, since a draw without streams has none to
            // compare.
            ASSERT_FALSE(draw.streams.empty());
            EXPECT_EQ(renderer.GetSkinnedBuffer(), draw.streams[0].buffer);
        }
    }
}
