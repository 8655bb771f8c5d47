/*
 * Checks the draw record by noting programs, states and draws as a back end would, then comparing
 * what Take returns with whole description lines or single fields. The tests switch recording on
 * through a scope, note a program and then draw, since a record carries the state noted before it.
 * They cover ranges and dynamic chunks, streams with stride 0, and draws a device makes of its
 * own.
 */
#include "Runtime/GfxDevice/GfxDrawRecording.h"

#include <gtest/gtest.h>

namespace
{
// Recording is switched off in the destructor, so a failed ASSERT, which leaves the test early,
// cannot leave it on for the next test.
struct RecordingScope
{
    RecordingScope() { GfxDrawRecording::SetEnabled(true); }
    ~RecordingScope() { GfxDrawRecording::SetEnabled(false); }
};
}

// Four records are expected: two from the draw with two ranges, one from the chunk draw and one
// from the draw without indices.
TEST(GfxDrawRecording, EachRangeIsRecordedWithTheStateAskedForLastAndChunkOffsetsAreLeftOut)
{
    DeviceBlendState blend;
    blend.sourceState.renderTargets[0].srcBlend = 5;
    blend.sourceState.renderTargets[0].dstBlend = 10;
    DeviceDepthState depth;
    depth.sourceState.depthWrite = 0;
    // Given as 42 and then 17, so that the expected textures=17,42 shows the sorting.
    const GfxTextureParam textures[2] = {{TextureID(42), 1}, {TextureID(17), 0}};
    DrawBuffersRange ranges[2];
    ranges[0].firstIndexByte = 12;
    ranges[0].indexCount = 6;
    ranges[0].baseVertex = 3;
    ranges[0].vertexCount = 4;
    // The second range differs in its index count alone, which is how record 1 is told from record
    // 0.
    ranges[1] = ranges[0];
    ranges[1].indexCount = 9;
    VertexStreamSource stream;
    stream.stride = 24;

    // Nothing is noted while the recording is off.
    GfxDrawRecording::NoteProgram("Before");
    GfxDrawRecording::NoteDraw(true, &stream, 1, ranges, 1, RectInt {0, 0, 8, 8});
    EXPECT_TRUE(GfxDrawRecording::Take().empty());

    RecordingScope recording;
    GfxDrawRecording::NoteProgram("Sprites/Default");
    GfxDrawRecording::NoteBlend(&blend);
    GfxDrawRecording::NoteDepth(&depth);
    GfxDrawRecording::NoteTextures(2, textures);
    GfxDrawRecording::NoteDraw(true, &stream, 1, ranges, 2, RectInt {0, 0, 667, 375});
    {
        // The range of record 0 is drawn again, but inside the scope it reads first=0/0 and base=0
        // instead of first=12/0 and base=3.
        GfxDrawRecording::DynamicChunkScope chunk;
        GfxDrawRecording::NoteDraw(true, &stream, 1, ranges, 1, RectInt {0, 0, 667, 375});
    }
    // A new program starts with no textures.
    GfxDrawRecording::NoteProgram("GUI/Text");
    // The range still carries 12 and 6 for its indices; a draw without indices records them as 0,
    // while the vertex count 4 and base 3 stay.
    GfxDrawRecording::NoteDraw(false, &stream, 1, ranges, 1, RectInt {1, 2, 3, 4});
    const std::vector<GfxDrawRecord> draws = GfxDrawRecording::Take();
    ASSERT_EQ(4u, draws.size());
    // This part is the same in the compared lines because no state is noted after the first draw;
    // only the program and its textures change.
    const std::string shared = " streams=1:24 blend=5,10,1,0,0,0,mask15 depth=4,nowrite stencil=off cull=2 ";
    EXPECT_EQ("program=Sprites/Default topology=0 indexed first=12/0 count=6/4 base=3 instances=1" + shared + "textures=17,42 viewport=0,0,667,375",
        GfxDrawRecording::Describe(draws[0]));
    EXPECT_EQ(9u, draws[1].indexCount);
    EXPECT_EQ("program=Sprites/Default topology=0 indexed chunk first=0/0 count=6/4 base=0 instances=1" + shared + "textures=17,42 viewport=0,0,667,375",
        GfxDrawRecording::Describe(draws[2]));
    EXPECT_EQ("program=GUI/Text topology=0 arrays first=0/0 count=0/4 base=3 instances=1" + shared + "textures= viewport=1,2,3,4",
        GfxDrawRecording::Describe(draws[3]));
    EXPECT_TRUE(GfxDrawRecording::Take().empty()) << "taken once";
}

// The default vertex stream: a device whose caps read zero-stride streams is given the buffer at
// stride 0, another at its element's stride; both were asked for the same draw.
TEST(GfxDrawRecording, AZeroStrideStreamIsRecordedAtItsBuffersElementStride)
{
    GfxBufferDesc desc;
    desc.stride = 16;
    GfxBuffer defaults(desc);
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    VertexStreamSource mesh;
    mesh.stride = 32;
    RecordingScope recording;
    GfxDrawRecording::NoteProgram("Sprites/Default");
    for (uint32_t stride : {0u, 16u})
    {
        // Stride 0 with a buffer of 16-byte elements and stride 16 must both read streams=2:32,16.
        const VertexStreamSource streams[2] = {mesh, VertexStreamSource {&defaults, stride}};
        GfxDrawRecording::NoteDraw(true, streams, 2, &range, 1, RectInt {0, 0, 8, 8});
    }
    // A zero-stride stream without a buffer stays as it is.
    const VertexStreamSource bare[1] = {VertexStreamSource {nullptr, 0}};
    GfxDrawRecording::NoteDraw(true, bare, 1, &range, 1, RectInt {0, 0, 8, 8});
    const std::vector<GfxDrawRecord> draws = GfxDrawRecording::Take();
    ASSERT_EQ(3u, draws.size());
    EXPECT_EQ(GfxDrawRecording::Describe(draws[0]), GfxDrawRecording::Describe(draws[1]));
    EXPECT_NE(std::string::npos, GfxDrawRecording::Describe(draws[0]).find(" streams=2:32,16 "));
    EXPECT_NE(std::string::npos, GfxDrawRecording::Describe(draws[2]).find(" streams=1:0 "));
}

// A clear the Metal device draws as a quad inside its pass is its own: the engine asked for a
// clear, which the OpenGL ES device does without a draw.
TEST(GfxDrawRecording, ABackEndsOwnDrawAndStatesAreNotNotedAndTheAskedForStateStays)
{
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    VertexStreamSource stream;
    stream.stride = 24;
    DeviceBlendState own;
    // A mask of 0 would show in the record if the scope let it through; 15 is expected below.
    own.sourceState.renderTargets[0].writeMask = 0;
    RecordingScope recording;
    GfxDrawRecording::NoteProgram("Sprites/Default");
    {
        // The inner block closes this scope before the last draw, which has to be noted again.
        const GfxDrawRecording::DeviceOwnScope deviceOwn;
        EXPECT_FALSE(GfxDrawRecording::IsEnabled());
        GfxDrawRecording::NoteProgram("Hidden/InternalClearMetal");
        GfxDrawRecording::NoteBlend(&own);
        GfxDrawRecording::NoteDraw(false, &stream, 1, &range, 1, RectInt {0, 0, 8, 8});
    }
    EXPECT_TRUE(GfxDrawRecording::IsEnabled());
    GfxDrawRecording::NoteDraw(true, &stream, 1, &range, 1, RectInt {0, 0, 8, 8});
    const std::vector<GfxDrawRecord> draws = GfxDrawRecording::Take();
    ASSERT_EQ(1u, draws.size());
    EXPECT_EQ("Sprites/Default", draws[0].program);
    EXPECT_EQ(15, int(draws[0].blend.writeMask));
    EXPECT_TRUE(draws[0].indexed);
}
