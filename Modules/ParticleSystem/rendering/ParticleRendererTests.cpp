/*
 * Checks particle rendering from the vertex layout up to finished draws, by comparing the bytes
 * the writers produce with values worked out by hand. The first tests call free functions on small
 * hand-filled particle buffers: stream layouts, sorting, sheet coordinates, math helpers and
 * billboard corners. Most billboard tests go through one helper that builds the layout, prepares
 * constants and scratch arrays, writes the quads and returns the raw vertex bytes. The later tests
 * use a fixture with real game objects, and cover serialization, mesh caching, geometry
 * preparation, draw submission and bounds. Layouts are built once and then kept, and the global
 * graphics device is swapped in some tests, so the order of calls and the restoring of state
 * matter throughout.
 */
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ColorModules.h"
#include "Modules/ParticleSystem/rendering/ParticleGeometry.h"
#include "Modules/ParticleSystem/rendering/ParticleMeshGeometry.h"
#include "Modules/ParticleSystem/modules/ParticleSheetModule.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Modules/ParticleSystem/rendering/ParticleSystemRenderer.h"
#include "Modules/ParticleSystem/rendering/ParticleVertexStreams.h"
#include "Modules/ParticleSystem/modules/TrailModule.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/GfxDevice/DynamicVBOTesting.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Graphics/renderer/RendererUpdateManager.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/CurveTransfers.h"
#include "Runtime/Serialize/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Builds settings for a given stream list. Passing custom as false leaves the flag off, and the
// layout then comes out as the default one whatever the list holds, as the first case of the
// layout test shows.
ParticleRendererSettings Streams(std::initializer_list<ParticleVertexStream> list, bool custom = true)
{
    ParticleRendererSettings s;
    int n = 0;
    for (ParticleVertexStream stream : list)
        s.m_VertexStreams[n++] = StreamByte(stream);
    // The terminator goes right behind the last stream, so the array needs one slot more than the
    // list. With an empty list it lands in slot 0, which makes a custom layout of no streams at
    // all.
    s.m_VertexStreams[n] = StreamByte(ParticleVertexStream::StreamListEnd);
    s.m_UseCustomVertexStreams = custom ? 1 : 0;
    return s;
}

struct LayoutCase
{
    const char* name;
    ParticleRendererSettings settings;
    // Bytes per vertex, colour counted as 4 bytes and other components as 4 bytes each.
    int stride;
    // Floats held by texture coordinate channels 0 to 3, which are entries 3 to 6 of the channel
    // table.
    int texcoordDims[4];
};

// Floats that follow position, normal and colour are packed into texture coordinates four at a
// time, in list order, and a stream may straddle two channels.
TEST(ParticleVertexStreams, LayoutsFollowTheStreamList)
{
    // The strides add up from the streams. The default is 12 + 12 + 4 + 8 = 36. Position, colour,
    // uv0, age and four random numbers give 12 + 4 + 8 + 4 + 16 = 44, and their 2 + 1 + 4 = 7
    // loose floats fill one channel of 4 and one of 3. Three uv sets give 12 + 24 = 36 with 6
    // floats split 4 and 2. Twenty floats give 12 + 80 = 92.
    const LayoutCase cases[] = {
        {"default billboard", Streams({}, false), 36, {2, 0, 0, 0}},
        {"position colour uv0 age random4", Streams({ParticleVertexStream::Position, ParticleVertexStream::Color, ParticleVertexStream::UV0, ParticleVertexStream::NormalizedAge, ParticleVertexStream::StableRandomXYZW}), 44, {4, 3, 0, 0}},
        {"three uv sets", Streams({ParticleVertexStream::Position, ParticleVertexStream::UV0, ParticleVertexStream::UV1, ParticleVertexStream::UV2}), 36, {4, 2, 0, 0}},
        {"empty custom list", Streams({}), 0, {0, 0, 0, 0}},
        // Past sixteen floats the stride keeps the extra ones and the last channel is reused.
        {"twenty texcoord floats",
            Streams({ParticleVertexStream::Position, ParticleVertexStream::StableRandomXYZW, ParticleVertexStream::VaryingRandomXYZW,
                ParticleVertexStream::CustomData1XYZW, ParticleVertexStream::CustomData2XYZW, ParticleVertexStream::StableRandomXYZW}),
            92, {4, 4, 4, 4}},
        {"invalid stream skipped", Streams({ParticleVertexStream::Position, ParticleVertexStream(50), ParticleVertexStream::UV0}), 20, {2, 0, 0, 0}},
    };
    for (const LayoutCase& c : cases)
    {
        // Building writes the stride, the channel table and the key into the settings, so it works
        // on a copy of the constant case.
        ParticleRendererSettings s = c.settings;
        BuildParticleVertexFormat(s);
        EXPECT_EQ(c.stride, s.vertexStride) << c.name;
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(c.texcoordDims[t], s.channelDimension[3 + t]) << c.name << " texcoord " << t;
        // A layout that has been built carries a key other than zero, even for a list of no
        // streams. That lets zero mean that the layout still has to be built.
        EXPECT_NE(0u, s.streamLayoutKey) << c.name;
    }
    // The default layout: position, normal, colour bytes, two floats of texcoord 0.
    ParticleRendererSettings s = Streams({}, false);
    BuildParticleVertexFormat(s);
    // Channel 0 is the position, channel 1 the normal and channel 2 the colour, so texture
    // coordinates start at channel 3.
    EXPECT_EQ(3, s.channelDimension[0]);
    EXPECT_EQ(3, s.channelDimension[1]);
    EXPECT_EQ(2, s.channelFormat[2]);
    // A built layout is kept until its key is cleared.
    s.m_UseCustomVertexStreams = 1;
    // A rebuild would now use the empty custom list and give a stride of 0, as in the table above.
    // The stride staying at 36 shows that the second call returned early, so code that changes the
    // streams must clear the key as well.
    BuildParticleVertexFormat(s);
    EXPECT_EQ(36, s.vertexStride);
    // A value past the last stream is told once and takes no room.
    ParticleRendererSettings bad = Streams({ParticleVertexStream::Position, ParticleVertexStream(50)});
    // The capture starts after the table loop, because the case with the invalid stream has
    // already logged the same message there.
    ScopedLogCapture log;
    BuildParticleVertexFormat(bad);
    // Just the 12 bytes of the position remain.
    EXPECT_EQ(12, bad.vertexStride);
    EXPECT_EQ((std::vector<std::string> {"Unexpected Particle System vertex stream (50)"}), log.Messages());
}

// Recomputes the hash independently, so that the random numbers a seed leads to cannot shift
// unnoticed. Shaders and effects that use the random streams see exactly these values.
TEST(ParticleVertexStreams, RandomHashIsOneXorshiftStep)
{
    // The inputs cover zero, the smallest step from it, a mixed pattern and the value where the
    // additions wrap. Zero does not hash to zero: t is 0, but w is 0x714ACB3F, so r is 0x4AC516
    // and the result is about 0.584.
    for (uint32_t x : {0u, 1u, 0x12345678u, 0xFFFFFFFFu})
    {
        // Unsigned arithmetic wraps modulo 2^32, and the hash relies on that for large seeds.
        const uint32_t w = x * 0x6AB51B9Du + 0x714ACB3Fu;
        const uint32_t t = x ^ (x << 11);
        // Keeping 23 bits makes the integer fit a float exactly.
        const uint32_t r = (w ^ (w >> 19) ^ t ^ (t >> 8)) & 0x7FFFFFu;
        EXPECT_EQ(float(r) * 1.1920930e-07f, ParticleRandomHash(x)) << x;
        EXPECT_GE(ParticleRandomHash(x), 0.0f);
        // The upper bound is inclusive. The factor is a hair above 2^-23, so the largest 23-bit
        // value, 8388607, rounds to exactly 1 when multiplied. Code that scales this number to an
        // index has to allow for 1.
        EXPECT_LE(ParticleRandomHash(x), 1.0f);
    }
}

// Two particles whose optional arrays are all present, so that each kind reads its own array.
struct WriterParticles
{
    ParticleBuffer p;
    // Position of each particle in its sheet as a fraction from 0 to 1. With the four frames set
    // further down, 0.3 becomes frame 1.2 and 0.6 becomes 2.4. The last two entries repeat the
    // second particle, filling up a group of four.
    float frames[4] = {0.3f, 0.6f, 0.6f, 0.6f};
    // With full set, the optional arrays used by the stream tests are turned on before they are
    // filled. Otherwise just x size and z rotation are written, and the writer has to fall back
    // for the rest. The second set of custom data and the second noise output stay off in both
    // variants.
    explicit WriterParticles(bool full)
    {
        // The count is set first, because the loops below write straight into the arrays by
        // particle index.
        p.Resize(2);
        if (full)
        {
            p.SetUses3DSize(true);
            p.SetUsesCurrentSize();
            p.SetUses3DRotation(true);
            p.SetUsesAngularVelocity();
            p.SetUsesCustomData(0);
            p.SetUsesAccumulatedNoise();
        }
        for (int i = 0; i < 2; ++i)
        {
            const float f = float(i);
            for (int a = 0; a < (full ? 3 : 1); ++a)
            {
                // Start sizes run 1, 11, 21 for the first particle and 2, 12, 22 for the second,
                // while current sizes run 5, 15, 25 and 6, 16, 26. No value occurs twice, so
                // reading the wrong array, axis or particle shows up as a wrong number.
                p.startSize[a][i] = 1.0f + f + 10.0f * float(a);
                if (full)
                    p.currentSize[a][i] = 5.0f + f + 10.0f * float(a);
            }
            // Without three-dimensional rotation the single angle lives in axis 2, so the loop
            // starts there.
            for (int a = full ? 0 : 2; a < 3; ++a)
                p.rotation[a][i] = 0.25f * float(a + 1) + f;
            for (int a = 0; full && a < 3; ++a)
            {
                // Spin and noise have the same magnitudes but opposite signs, so that one cannot
                // pass for the other.
                p.angularVelocity[a][i] = float(a + 1) + f;
                p.accumulatedNoise[a][i] = -float(a + 1) - f;
            }
            for (int c = 0; full && c < 4; ++c)
                p.customData[0][c][i] = 0.5f + float(c) + f;
            // Ages are in percent, 25 and 50, while the age stream is expected as a fraction, 0.25
            // and 0.5.
            p.agePercent[i] = 25.0f * (f + 1.0f);
            // Gives 0.5 and 0.25, the reciprocals of lifetimes of 2 and 4 seconds.
            p.invStartLifetime[i] = 0.5f / (f + 1.0f);
            p.randomSeed[i] = 7u + uint32_t(i);
        }
    }
};

struct WrittenStream
{
    ParticleVertexStream stream;
    // Expected floats for the first and second particle. The length of the first list also fixes
    // how much room the stream takes in the record, so it must be right even for streams whose
    // values are not compared. An empty list, used for the position, takes none.
    std::vector<float> first, second;
};

// Writes the list for the particles and compares every particle's record with the table; the
// writer-filled kinds get their slot, the others are filled stream by stream.
void ExpectWrittenStreams(WriterParticles& w, bool rotation3D, const std::vector<WrittenStream>& table)
{
    // Builds the raw list, the stride and the expected offsets from the same table, so that one
    // table entry describes a stream completely.
    std::vector<uint8_t> list;
    uint32_t stride = 0;
    for (const WrittenStream& entry : table)
    {
        list.push_back(StreamByte(entry.stream));
        stride += uint32_t(4 * entry.first.size());
    }
    // An invalid value is reported and takes no room.
    list.insert(list.begin() + 2, 50);
    list.push_back(StreamByte(ParticleVertexStream::StreamListEnd));
    // The filler makes untouched bytes visible. Where a stream falls back to 0, the writer must
    // really store the zero, because 0xEEEEEEEE read as a float is a huge negative number.
    std::vector<uint8_t> records(2 * stride, 0xEE);
    ParticleRenderConstants constants;
    constants.frameCount = 4.0f;
    ParticleScratchArrays scratch;
    // The scratch structure just borrows the array here. It was not allocated through the scratch
    // functions, so it is not handed to the function that frees them.
    scratch.animationFrames = w.frames;
    // One pointer per stream kind, indexed by the stream's value. The array is left uninitialised
    // on purpose of the checks below: kinds that are listed but already written must come back as
    // null, so the writer has to clear their entries itself.
    uint8_t* slots[45];
    ScopedLogCapture log;
    WriteCustomStreams(list.data(), records.data(), stride, rotation3D, constants, w.p, scratch, slots);
    // The list is walked for two particles, yet the message appears once.
    EXPECT_EQ(std::vector<std::string> {"Unexpected Particle System vertex stream (50)"}, log.Messages());
    // Runs along the record as the writer should have laid it out, without counting the invalid
    // value.
    uint32_t offset = 0;
    for (const WrittenStream& entry : table)
    {
        const int kind = StreamByte(entry.stream);
        // The position and the first uv set differ from corner to corner, so the per-particle pass
        // cannot fill them. It hands back where they go in the first record instead: the position
        // at the start, the uv at its offset.
        if (entry.stream == ParticleVertexStream::Position)
            EXPECT_EQ(records.data(), slots[kind]);
        else if (entry.stream == ParticleVertexStream::UV0)
            EXPECT_EQ(records.data() + offset, slots[kind]);
        else
        {
            // A null slot tells the caller that nothing is left to fill in for this kind.
            EXPECT_EQ(nullptr, slots[kind]) << kind;
            for (int i = 0; i < 2; ++i)
            {
                const std::vector<float>& expected = i == 0 ? entry.first : entry.second;
                for (size_t c = 0; c < expected.size(); ++c)
                {
                    float value;
                    // Copied rather than read through a cast pointer, since the bytes are not
                    // float objects and need not be aligned.
                    std::memcpy(&value, records.data() + i * stride + offset + 4 * c, 4);
                    EXPECT_FLOAT_EQ(expected[c], value) << "kind " << kind << " particle " << i << " component " << c;
                }
            }
        }
        offset += uint32_t(4 * entry.first.size());
    }
}

// Each kind must come from its own array when that array exists. Size streams give the current
// size 5, not the start size 1, and the single rotation and spin values are those of the z axis.
TEST(ParticleVertexStreams, TheWriterFillsEachKindFromItsParticleArray)
{
    WriterParticles w(true);
    // Component k of a random stream is the hash of the seed plus k. Neighbouring seeds therefore
    // overlap: the second component for seed 7 is the first one for seed 8.
    auto stable = [](uint32_t seed, int k) { return ParticleRandomHash(seed + 0x3FB09A55u + uint32_t(k)); };
    // The age enters as a whole number of 1/100000 percent, so 25 percent is 2500000 and 50
    // percent is 5000000.
    auto varying = [](uint32_t seed, uint32_t age, int k) { return ParticleRandomHash(seed + age + 0x3FB09A55u + uint32_t(k)); };
    using enum ParticleVertexStream;
    // The frame streams split one number: 0.3 of 4 frames is 1.2, so AnimFrame holds 1.2 and
    // AnimBlend the remaining 0.2 toward the next frame. The second custom data and second noise
    // streams have no array even here, and read as zeros.
    ExpectWrittenStreams(w, true,
        {
            {Position, {}, {}},
            {UV0, {0, 0}, {0, 0}},
            {AnimBlend, {0.2f}, {0.4f}},
            {AnimFrame, {1.2f}, {2.4f}},
            {SizeX, {5}, {6}},
            {SizeXYZ, {5, 15, 25}, {6, 16, 26}},
            {Rotation, {0.75f}, {1.75f}},
            {Rotation3D, {0.25f, 0.5f, 0.75f}, {1.25f, 1.5f, 1.75f}},
            {RotationSpeed, {3}, {4}},
            {RotationSpeed3D, {1, 2, 3}, {2, 3, 4}},
            {NormalizedAge, {0.25f}, {0.5f}},
            {InverseStartLifetime, {0.5f}, {0.25f}},
            {StableRandomXY, {stable(7, 0), stable(7, 1)}, {stable(8, 0), stable(8, 1)}},
            {VaryingRandomX, {varying(7, 2500000, 0)}, {varying(8, 5000000, 0)}},
            {CustomData1XYZW, {0.5f, 1.5f, 2.5f, 3.5f}, {1.5f, 2.5f, 3.5f, 4.5f}},
            {CustomData2XY, {0, 0}, {0, 0}},
            {NoiseAXYZ, {-1, -2, -3}, {-2, -3, -4}},
            {NoiseBX, {0}, {0}},
        });
}

// Without the optional arrays: start sizes, x for every axis, z rotation alone, no spin.
TEST(ParticleVertexStreams, TheWriterFallsBackWhereTheParticlesLackAnArray)
{
    using enum ParticleVertexStream;
    // This buffer has no current size, no x or y angle, no spin, no custom data and no noise.
    WriterParticles plain(false);
    // The start sizes 1 and 2 are repeated for y and z, and the missing angles and spins read as
    // 0. The streams still take their full width, so the layout does not depend on which arrays a
    // system happens to use.
    ExpectWrittenStreams(plain, true,
        {
            {SizeXY, {1, 1}, {2, 2}},
            {SizeXYZ, {1, 1, 1}, {2, 2, 2}},
            {Rotation3D, {0, 0, 0.75f}, {0, 0, 1.75f}},
            {RotationSpeed, {0}, {0}},
            {RotationSpeed3D, {0, 0, 0}, {0, 0, 0}},
            {CustomData1X, {0}, {0}},
            {NoiseAXY, {0, 0}, {0, 0}},
        });
    // Three-dimensional rotation the writer does not draw keeps only z, of angle and of spin.
    WriterParticles full(true);
    // The arrays are all there, but the rotation3D argument is off, so x and y come out as 0
    // although the buffer holds 0.25 and 0.5 for them.
    ExpectWrittenStreams(full, false,
        {
            {Rotation3D, {0, 0, 0.75f}, {0, 0, 1.75f}},
            {RotationSpeed3D, {0, 0, 3}, {0, 0, 4}},
        });
}

// The varying random numbers move only when the age, in steps of 1/100000 percent, does.
TEST(ParticleVertexStreams, VaryingRandomNumbersFollowTheTruncatedAge)
{
    WriterParticles w(false);
    // Writes one random number per particle for a given age and returns that of the first.
    auto written = [&](float age) {
        w.p.agePercent[0] = age;
        const uint8_t list[] = {StreamByte(ParticleVertexStream::VaryingRandomX), StreamByte(ParticleVertexStream::StreamListEnd)};
        // The buffer holds two particles and the record is 4 bytes, so two floats are needed
        // although just the first is looked at.
        float records[2] = {};
        uint8_t* slots[45];
        WriteCustomStreams(list, reinterpret_cast<uint8_t*>(records), 4, false, ParticleRenderConstants(), w.p, ParticleScratchArrays(), slots);
        return records[0];
    };
    // Both ages become step 1000000 once truncated, and the hash gets the same input.
    EXPECT_EQ(written(10.000001f), written(10.000002f));
    // Here the ages are far enough apart to fall on different whole steps, and the seed sum
    // changes.
    EXPECT_NE(written(10.00001f), written(10.00002f));
}

// Resizes the buffer to one particle per depth, puts them on the z axis, newborn and with a
// lifetime of 1 second, and returns the same buffer. It does not pad the buffer to a group of
// four.
ParticleBuffer& Particles(ParticleBuffer& p, std::initializer_list<float> depths)
{
    p.Resize(depths.size());
    size_t i = 0;
    for (float z : depths)
    {
        p.position[0][i] = 0.0f;
        p.position[1][i] = 0.0f;
        p.position[2][i] = z;
        p.agePercent[i] = 0.0f;
        p.invStartLifetime[i] = 1.0f;
        ++i;
    }
    return p;
}

// Sorting is ascending by view depth. Depth is negative in front of the camera, so the most
// negative and farthest comes first, and nearer particles are drawn over it.
TEST(ParticleSort, ByDistanceFarthestFirstAndBehindTheCameraLast)
{
    // A camera at the origin looking down -z: view depth = z.
    ParticleBuffer p;
    Particles(p, {-2.0f, 3.0f, -10.0f});
    // The sorter writes whole groups of four, so three particles need room for four entries.
    ParticleSortEntry entries[4];
    SortParticles(Matrix4x4f::identity, Matrix4x4f::identity, p, 1, entries);
    EXPECT_EQ(2u, entries[0].index);
    EXPECT_EQ(0u, entries[1].index);
    EXPECT_EQ(1u, entries[2].index);
    // Depth 3 lies behind the camera. Its key is held at -1e-6 and not at 3, just below zero and
    // after the two visible ones.
    EXPECT_FLOAT_EQ(-1e-6f, entries[2].key);
    // Padded with the last entry.
    EXPECT_EQ(1u, entries[3].index);
}

// A camera that scales and moves the simulation space: the depth axis is taken at unit length
// from the camera's position in that space; five particles fill two groups of four, the last
// sorted one repeated.
TEST(ParticleSort, ByDistanceAlongTheUnitDepthAxisFromTheCameraInSimulationSpace)
{
    // Five particles round up to eight entries.
    ParticleBuffer p;
    Particles(p, {1.0f, -3.0f, 2.0f, -10.0f, 2.4f});
    Matrix4x4f toCamera = Matrix4x4f::identity;
    // The scale of 2 is there to catch a depth axis used at its raw length. That would give 2z -
    // 5, so -25 for z = -10, where the unit axis gives -12.5.
    for (int i = 0; i < 3; ++i)
        toCamera.Get(i, i) = 2.0f;
    // With the scale, the camera sits where 2z - 5 = 0, at z = 2.5 in simulation space. All five
    // particles lie in front of it.
    toCamera.SetPosition(Vector3f(0, 0, -5));
    Matrix4x4f fromCamera;
    // The sorter takes both directions of the transform, so the inverse has to match the matrix
    // passed with it.
    ASSERT_TRUE(InvertAffine(toCamera, fromCamera));
    ParticleSortEntry entries[8];
    SortParticles(toCamera, fromCamera, p, 1, entries);
    // Depth z - 2.5: -12.5, -5.5, -1.5, -0.5, -0.1.
    const uint32_t order[8] = {3, 1, 0, 2, 4, 4, 4, 4};
    // Entries 5 to 7 repeat particle 4, the last one sorted, and the key is repeated with it.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(order[i], entries[i].index) << i;
    EXPECT_FLOAT_EQ(-12.5f, entries[0].key);
    EXPECT_NEAR(-0.1f, entries[7].key, 1e-5f);
}

TEST(ParticleSort, ByRemainingLifetime)
{
    // Modes 2 and 3 sort by the lifetime that is left and are the reverse of each other. Mode 2
    // puts the particle with most time left first, mode 3 the one with least.
    ParticleBuffer p;
    Particles(p, {0, 0, 0});
    // Remaining 0.5 s, 2 s and 1 s.
    const float lifetimes[3] = {1.0f, 4.0f, 2.0f};
    for (int i = 0; i < 3; ++i)
    {
        // All are half way through their life, so only the lifetimes decide: 1, 4 and 2 seconds.
        p.invStartLifetime[i] = 1.0f / lifetimes[i];
        p.agePercent[i] = 50.0f;
    }
    ParticleSortEntry entries[4];
    SortParticles(Matrix4x4f::identity, Matrix4x4f::identity, p, 2, entries);
    EXPECT_EQ(1u, entries[0].index);
    EXPECT_EQ(2u, entries[1].index);
    EXPECT_EQ(0u, entries[2].index);
    // The key is the remaining percentage times the lifetime: (100 - 50) x 4 = 200, a hundred
    // times the seconds left. Distances play no part, as all depths are 0.
    EXPECT_FLOAT_EQ(200.0f, entries[0].key);
    SortParticles(Matrix4x4f::identity, Matrix4x4f::identity, p, 3, entries);
    EXPECT_EQ(0u, entries[0].index);
    EXPECT_EQ(2u, entries[1].index);
    EXPECT_EQ(1u, entries[2].index);
}

// A frame number is cut to its whole part, which picks the cell row by row from the top left. The
// cell after it is returned as a second set of coordinates, for blending.
TEST(ParticleSheet, GridFramesAndTheNextFrame)
{
    UVModule uv(kMemTempAlloc);
    uv.enabled = 1;
    uv.tilesX = 4;
    uv.tilesY = 2;
    ParticleRenderConstants c;
    // The column count sits in the low bits and the row count starts at bit 12. The inverse counts
    // and the frame count have to agree with it, since they are set by hand here.
    c.sheetInfo = 4u | (2u << 12);
    c.inverseTilesX = 0.25f;
    c.inverseTilesY = 0.5f;
    c.frameCount = 8.0f;
    float uv0[4][2], uv1[4][2];
    // 5.7 is cut to 5 = 1 x 4 + 1. Column 1 spans u from 0.25 to 0.5. Row 1 is the lower of two,
    // and since v grows upward it spans v from 0 to 0.5.
    ComputeSheetUVs(c, 5.7f, 3, uv, false, uv0, uv1);
    // Frame 5: row 1, column 1.
    EXPECT_FLOAT_EQ(0.25f, uv0[0][0]);
    EXPECT_FLOAT_EQ(0.5f, uv0[1][0]);
    EXPECT_FLOAT_EQ(0.5f, uv0[0][1]);
    EXPECT_FLOAT_EQ(0.0f, uv0[3][1]);
    // Next frame 6: column 2.
    EXPECT_FLOAT_EQ(0.5f, uv1[0][0]);
    // The next frame of the last cell lies one row below the sheet.
    ComputeSheetUVs(c, 7.2f, 3, uv, false, uv0, uv1);
    EXPECT_FLOAT_EQ(-0.5f, uv1[3][1]);
    EXPECT_FLOAT_EQ(0.0f, uv1[0][1]);
}

// With a sprite list the successor does wrap, unlike in the grid.
TEST(ParticleSheet, SpriteFramesWrap)
{
    UVModule uv(kMemTempAlloc);
    uv.enabled = 1;
    uv.mode = 1;
    // The frames start at u = 0, 0.1 and 0.2, so the u of corner 0 tells which frame was picked.
    for (int i = 0; i < 3; ++i)
        uv.spriteFrames.push_back(SpriteFrameInfo {{0.1f * float(i), 0.0f}, {0.1f * float(i) + 0.05f, 1.0f}, {0, 0}, {1, 1}});
    ParticleRenderConstants c;
    c.frameCount = 3.0f;
    float uv0[4][2], uv1[4][2];
    // 2.4 picks frame 2 at u = 0.2, and the next one would be 3, which wraps to frame 0 at u = 0.
    ComputeSheetUVs(c, 2.4f, 3, uv, false, uv0, uv1);
    EXPECT_FLOAT_EQ(0.2f, uv0[0][0]);
    EXPECT_FLOAT_EQ(0.0f, uv1[0][0]);
}

// The result lists, for each quad corner, the texture corner it takes. Corners run top-left,
// top-right, bottom-right, bottom-left. A flip in u swaps left and right within each row, one in v
// swaps the rows, and both together amount to a half turn.
TEST(ParticleSheet, FlipsMirrorTheCorners)
{
    int corners[4];
    ParticleFlipCorners(7, 0.0f, 0.0f, corners);
    EXPECT_EQ((std::vector<int> {0, 1, 2, 3}), std::vector<int>(corners, corners + 4));
    ParticleFlipCorners(7, 1.0f, 0.0f, corners);
    EXPECT_EQ((std::vector<int> {1, 0, 3, 2}), std::vector<int>(corners, corners + 4));
    ParticleFlipCorners(7, 0.0f, 1.0f, corners);
    EXPECT_EQ((std::vector<int> {3, 2, 1, 0}), std::vector<int>(corners, corners + 4));
    ParticleFlipCorners(7, 1.0f, 1.0f, corners);
    EXPECT_EQ((std::vector<int> {2, 3, 0, 1}), std::vector<int>(corners, corners + 4));
}

// The cosine takes its argument in turns, not in radians. The inverse takes and returns three
// columns.
TEST(ParticleMath, CosTurnsAndSafeInverse)
{
    for (float angle : {0.0f, 0.5f, 1.0f, 2.0f, -3.0f, 10.0f})
    {
        // The factor is 1 / (2 pi).
        const float y = angle * 0.15915494f;
        EXPECT_NEAR(std::cos(angle), CosTurns(y), 2e-6f) << angle;
        // The sine is the cosine a quarter turn earlier. Negative angles and angles beyond one
        // turn are included, so the reduction to a single turn is covered too.
        EXPECT_NEAR(std::sin(angle), CosTurns(y - 0.25f), 2e-6f) << angle;
    }
    struct Case
    {
        Vector3f in[3];
        Vector3f expected[3];
    };
    // The cases are a plain scale, a matrix with one empty column, an empty matrix and a quarter
    // turn. An empty column stays empty while the others are still inverted, and the empty matrix
    // gives zeros in place of infinities. The inverse of the turn is its transpose.
    const Case cases[] = {
        {{Vector3f(2, 0, 0), Vector3f(0, 2, 0), Vector3f(0, 0, 2)}, {Vector3f(0.5f, 0, 0), Vector3f(0, 0.5f, 0), Vector3f(0, 0, 0.5f)}},
        {{Vector3f(1, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 1)}, {Vector3f(1, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 1)}},
        {{Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)}, {Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)}},
        {{Vector3f(0, 1, 0), Vector3f(-1, 0, 0), Vector3f(0, 0, 1)}, {Vector3f(0, -1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)}},
    };
    for (const Case& c : cases)
    {
        Vector3f out[3];
        SafeInverse3x3(c.in, out);
        for (int col = 0; col < 3; ++col)
            for (int r = 0; r < 3; ++r)
                EXPECT_NEAR(c.expected[col][r], out[col][r], 1e-4f) << col << "," << r;
    }
}

// One particle at (1, 2, -5) of size 1 before a camera at the origin looking down -z.
struct OneParticle
{
    // The members stay open, so a test can change particles, constants or settings between
    // construction and Write. Constants that Write does not compute keep the values set here.
    ParticleBuffer particles;
    ParticleRenderConstants constants;
    ParticleRendererSettings settings;
    UVModule uv {kMemTempAlloc};

    // Sets just what a billboard needs. Velocity, rotation and the optional arrays are left to the
    // tests that need them.
    OneParticle()
    {
        particles.Resize(1);
        particles.position[0][0] = 1.0f;
        particles.position[1][0] = 2.0f;
        particles.position[2][0] = -5.0f;
        particles.startSize[0][0] = 1.0f;
        particles.color[0] = 0x80402010u;
        particles.agePercent[0] = 10.0f;
        particles.invStartLifetime[0] = 0.5f;
        particles.randomSeed[0] = 99;
        // The writers work on groups of four, so the unused slots repeat the last particle. A test
        // that changes slot 0 afterwards and looks at the first quad alone need not pad again, but
        // one that turns on another array should.
        particles.PadToFour();
        // No size limit.
        constants.maxSizeOffset = -1.0f;
        settings.m_MaxParticleSize = 100.0f;
    }

    // Runs the steps in the order drawing needs: layout, scratch arrays, constants, vertices, then
    // freeing the scratch. The modules are optional and matter for the colours. The settings and
    // constants keep the results afterwards, so tests can read the stride or the base normal.
    std::vector<uint8_t> Write(const ParticleSystemModuleBlock* modules = nullptr)
    {
        // Comes first because the buffer size below depends on the stride. Since a built layout is
        // kept, streams must be set before the first Write.
        BuildParticleVertexFormat(settings);
        ParticleScratchArrays scratch;
        // Must match what the writer will read: frames if the sheet animates, and sort entries if
        // a sort mode is set.
        AllocateParticleScratch(scratch, 1, uv.AnimationInUse(), settings.m_SortMode != 0);
        ComputeParticleRenderConstants(uv, scratch, particles, constants, settings, modules);
        // Room for 4 particles with 4 corners, as even a single particle is written as a whole
        // group.
        std::vector<uint8_t> bytes(16 * size_t(settings.vertexStride));
        // A fatal assertion is not possible in a function that returns a value, and it would also
        // skip the freeing of the scratch arrays.
        EXPECT_TRUE(WriteParticleBillboards(bytes.data(), constants, settings, uv, particles, scratch));
        FreeParticleScratch(scratch);
        return bytes;
    }
};

// Reads the float at a byte offset by copying, since vertex records mix floats with colour bytes.
float FloatAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    float f;
    std::memcpy(&f, bytes.data() + offset, 4);
    return f;
}

// The normals lean from the corner direction toward the view by the normal direction: 0 keeps
// the corners' (0.70710677 of them for billboards), 1 gives the camera's own axis alone.
TEST(ParticleRenderConstants, TheNormalConstantsFollowTheNormalDirection)
{
    // The view is turned 45 degrees about y, as 0.38268343 is the sine of 22.5 degrees. Its z axis
    // therefore has two parts that are not zero, and the world axis could not pass for it.
    Matrix4x4f view = Matrix4x4f::identity;
    view.SetTR(Vector3f(1, 2, 3), Quaternionf(0.0f, 0.38268343f, 0.0f, 0.92387953f));
    struct Case
    {
        int renderMode;
        float normalDirection;
        float wantBend;
        bool wantViewAxis;
    };
    // Mode 0 bends at most by 0.70710677, mode 1, the stretched quads, by the full 1.
    const Case cases[] = {
        {0, 0.0f, 0.70710677f, false},
        {0, 1.0f, 0.0f, true},
        {1, 0.0f, 1.0f, false},
        {1, 1.0f, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        OneParticle one;
        one.settings.m_RenderMode = c.renderMode;
        one.settings.m_NormalDirection = c.normalDirection;
        // The view basis has to be in place before the constants are computed, since the base
        // normal is taken from it.
        SetupRenderMatrices(one.constants, view, Matrix4x4f::identity, Matrix4x4f::identity);
        ParticleScratchArrays scratch;
        ComputeParticleRenderConstants(one.uv, scratch, one.particles, one.constants, one.settings);
        EXPECT_NEAR(c.wantBend, one.constants.normalBend, 1e-6f) << c.renderMode << " " << c.normalDirection;
        const Matrix4x4f& basis = one.constants.viewBasis;
        // The third column of the basis, which is the camera's z axis. With a normal direction of
        // 0 the base normal vanishes and the corner directions are all that is left.
        const Vector3f want = c.wantViewAxis ? Vector3f(basis.Get(0, 2), basis.Get(1, 2), basis.Get(2, 2)) : Vector3f(0, 0, 0);
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(want[a], one.constants.baseNormal[a], 1e-6f) << c.renderMode << " " << c.normalDirection << " axis " << a;
    }
}

// The simplest full path: default layout, no rotation, identity view. Size 1 reaches 0.5 to each
// side of the centre (1, 2).
TEST(ParticleBillboards, ViewAlignedCornersAroundTheCentre)
{
    OneParticle one;
    const std::vector<uint8_t> v = one.Write();
    // Corner 0 top-left, then top-right, bottom-right, bottom-left; 36 bytes each.
    const float expected[4][2] = {{0.5f, 2.5f}, {1.5f, 2.5f}, {1.5f, 1.5f}, {0.5f, 1.5f}};
    // The top corners have v = 1, the bottom ones v = 0.
    const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int c = 0; c < 4; ++c)
    {
        // Offsets in the default record: position at 0, normal at 12, colour at 24, uv at 28.
        EXPECT_FLOAT_EQ(expected[c][0], FloatAt(v, 36 * c + 0)) << c;
        EXPECT_FLOAT_EQ(expected[c][1], FloatAt(v, 36 * c + 4)) << c;
        EXPECT_FLOAT_EQ(-5.0f, FloatAt(v, 36 * c + 8)) << c;
        uint32_t colour;
        std::memcpy(&colour, v.data() + 36 * c + 24, 4);
        EXPECT_EQ(0x80402010u, colour);
        EXPECT_FLOAT_EQ(uvs[c][0], FloatAt(v, 36 * c + 28)) << c;
        EXPECT_FLOAT_EQ(uvs[c][1], FloatAt(v, 36 * c + 32)) << c;
    }
    // Normal direction 1: the normals are the camera's backward axis.
    EXPECT_NEAR(1.0f, FloatAt(v, 20), 1e-5f);
}

// A custom list of channels alone (no per-particle record) still writes those channels.
TEST(ParticleBillboards, ACustomListWithoutRecordStreamsWritesItsChannels)
{
    // Guards the case in which the per-particle pass has nothing to write: the writer still has to
    // fill the position, normal and colour.
    OneParticle one;
    one.settings.m_UseCustomVertexStreams = 1;
    const ParticleVertexStream streams[] = {ParticleVertexStream::Position, ParticleVertexStream::Normal, ParticleVertexStream::Color, ParticleVertexStream::StreamListEnd};
    // Copies the enum values as bytes, which works because a stream value takes one byte. The
    // terminator is part of the array and has to be copied too.
    std::memcpy(one.settings.m_VertexStreams, streams, sizeof(streams));
    const std::vector<uint8_t> v = one.Write();
    // 12 + 12 + 4. The normal's z part is then at byte 20 and the colour at byte 24, as in the
    // default layout.
    ASSERT_EQ(28, one.settings.vertexStride);
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_FLOAT_EQ(-5.0f, FloatAt(v, 28 * c + 8)) << c;
        EXPECT_NEAR(1.0f, FloatAt(v, 28 * c + 20), 1e-5f) << c;
        uint32_t colour;
        std::memcpy(&colour, v.data() + 28 * c + 24, 4);
        EXPECT_EQ(0x80402010u, colour) << c;
    }
}

// The vertices take the colours the particles are drawn with: their own, tinted by the colour
// over lifetime and the colour by speed when those are on.
TEST(ParticleBillboards, TheColourModulesTintTheVertexColours)
{
    struct Case
    {
        const char* name;
        bool overLifetime, bySpeed;
    } const cases[] = {{"no module", false, false}, {"over lifetime", true, false}, {"by speed", false, true}, {"both", true, true}};
    for (const Case& c : cases)
    {
        OneParticle one;
        // Gives the particle a speed for the colour by speed to work on.
        one.particles.velocity[1][0] = 0.5f;
        ParticleSystemModuleBlock modules(kMemParticles);
        modules.color.enabled = c.overLifetime;
        modules.colorBySpeed.enabled = c.bySpeed;
        // Both keys of each gradient hold the same colour, so the tint does not depend on the
        // particle's exact age or speed.
        const GradientColorKey lifetimeKeys[2] = {{ColorRGBAf(0.5f, 1.0f, 0.25f, 1.0f), 0.0f}, {ColorRGBAf(0.5f, 1.0f, 0.25f, 1.0f), 1.0f}};
        const GradientColorKey speedKeys[2] = {{ColorRGBAf(1.0f, 0.5f, 1.0f, 1.0f), 0.0f}, {ColorRGBAf(1.0f, 0.5f, 1.0f, 1.0f), 1.0f}};
        modules.color.gradient.AcquireMaxGradient().SetColorKeys(lifetimeKeys, 2);
        modules.colorBySpeed.gradient.AcquireMaxGradient().SetColorKeys(speedKeys, 2);
        uint32_t expected[4] = {};
        // The reference comes from the function that computes particle colours elsewhere, so the
        // test demands that both agree instead of fixing the rounding of the tint.
        ComputeParticleColors(modules, one.particles, expected);
        if (c.overLifetime || c.bySpeed)
        {
            // Without this, modules that changed nothing would let the comparison below succeed
            // for no reason.
            ASSERT_NE(0x80402010u, expected[0]) << c.name;
        }
        const std::vector<uint8_t> v = one.Write(&modules);
        for (int corner = 0; corner < 4; ++corner)
        {
            uint32_t colour;
            std::memcpy(&colour, v.data() + 36 * corner + 24, 4);
            EXPECT_EQ(expected[0], colour) << c.name << " corner " << corner;
        }
    }
}

// Size 1 is cut to 0.5, so the left edge is at 1 - 0.25 = 0.75. A particle at 100 percent of its
// age is dead, and its corners fall together on its centre (1, 2).
TEST(ParticleBillboards, SizeLimitsAndDeadParticles)
{
    OneParticle one;
    one.constants.maxSizeOffset = 0.5f;
    std::vector<uint8_t> v = one.Write();
    EXPECT_FLOAT_EQ(0.75f, FloatAt(v, 0));
    OneParticle dead;
    dead.particles.agePercent[0] = 100.0f;
    v = dead.Write();
    EXPECT_FLOAT_EQ(1.0f, FloatAt(v, 0));
    EXPECT_FLOAT_EQ(2.0f, FloatAt(v, 4));
}

// The larger size is held between the lines' sizes at the particle's depth: a lower line of 0
// still draws, a negative one (behind the camera) leaves a point, a negative upper line is no
// limit and wins over a larger lower one; a dead particle and one of no size stay points.
TEST(ParticleBillboards, TheSizeLinesHoldTheQuadBetweenThem)
{
    // Size limits are given as offsets at the particle's depth, and half is the expected half
    // width of the quad. In the case where the upper line wins, 1 is raised toward 3 but held at
    // 0.6, so half is 0.3. A size of 0 is not raised to the lower line of 2.
    struct Case
    {
        const char* name;
        float minSize, maxSize, age, size, half;
    } const cases[] = {
        {"no limits", 0.0f, -1.0f, 10.0f, 1.0f, 0.5f},
        {"behind the camera", -0.001f, -1.0f, 10.0f, 1.0f, 0.0f},
        {"grown to the lower line", 2.0f, -5.0f, 10.0f, 1.0f, 1.0f},
        {"the upper line wins", 3.0f, 0.6f, 10.0f, 1.0f, 0.3f},
        {"just alive", 0.0f, -1.0f, 99.9f, 1.0f, 0.5f},
        {"dead", 0.0f, -1.0f, 100.0f, 1.0f, 0.0f},
        {"no size", 2.0f, -1.0f, 10.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        OneParticle one;
        one.constants.minSizeOffset = c.minSize;
        one.constants.maxSizeOffset = c.maxSize;
        one.particles.agePercent[0] = c.age;
        one.particles.startSize[0][0] = c.size;
        const std::vector<uint8_t> v = one.Write();
        // Corner 0 is top-left, so x is 1 - half and y is 2 + half. A point gives the centre
        // itself.
        EXPECT_NEAR(1.0f - c.half, FloatAt(v, 0), 1e-6f) << c.name;
        EXPECT_NEAR(2.0f + c.half, FloatAt(v, 4), 1e-6f) << c.name;
    }
}

// A dead particle's corners sit on its centre: with no corner direction, every corner's normal is
// the base normal alone, where a live one's lean by the bend.
TEST(ParticleBillboards, ADeadParticlesCornersAllTakeTheBaseNormal)
{
    // The live particle is the counter-check: its corner normals must not match the base normal.
    for (const float age : {10.0f, 100.0f})
    {
        OneParticle one;
        // Half way, so that both the base normal and the bend are there. At 1 the bend is 0, and
        // live and dead particles would look the same.
        one.settings.m_NormalDirection = 0.5f;
        one.particles.agePercent[0] = age;
        const std::vector<uint8_t> v = one.Write();
        // Makes sure that the bend is large enough for a live corner to differ visibly.
        ASSERT_GT(one.constants.normalBend, 0.1f);
        bool allBase = true;
        // The normal starts at byte 12 of each 36-byte vertex.
        for (int c = 0; c < 4; ++c)
            for (int a = 0; a < 3; ++a)
                allBase = allBase && std::fabs(FloatAt(v, 36 * size_t(c) + 12 + 4 * size_t(a)) - one.constants.baseNormal[a]) < 1e-6f;
        EXPECT_EQ(age >= 100.0f, allBase) << age;
    }
}

// Without the normal and colour streams a vertex is its position and the block; the block's
// vertex index is the corner's, and the tangent after it runs from corner 0 to corner 1.
TEST(ParticleBillboards, CustomStreamsCarryTheCornerIndexAndTheQuadsTangent)
{
    OneParticle one;
    one.settings = Streams({ParticleVertexStream::Position, ParticleVertexStream::VertexIndex, ParticleVertexStream::Tangent});
    // Replacing the settings has also replaced the generous size limit of the constructor, so it
    // is set again.
    one.settings.m_MaxParticleSize = 100.0f;
    // Twice the unit size, so that the tangent is seen to be of unit length.
    one.particles.startSize[0][0] = 2.0f;
    const std::vector<uint8_t> v = one.Write();
    // Position, index and a four-part tangent make 32 bytes, with the index at 12 and the tangent
    // at 16.
    ASSERT_EQ(12 + 4 + 16, int(one.settings.vertexStride));
    const size_t stride = one.settings.vertexStride;
    // Measured from the written corners, so the expected tangent does not rest on any assumption
    // about the view.
    float edge[3];
    for (int a = 0; a < 3; ++a)
        edge[a] = FloatAt(v, stride + 4 * size_t(a)) - FloatAt(v, 4 * size_t(a));
    const float length = std::sqrt(edge[0] * edge[0] + edge[1] * edge[1] + edge[2] * edge[2]);
    // The edge should be 2 long. A tangent copied without normalising would then be twice too long
    // and fail below.
    ASSERT_GT(length, 1.5f);
    for (int c = 0; c < 4; ++c)
    {
        const size_t at = stride * size_t(c);
        EXPECT_FLOAT_EQ(float(c), FloatAt(v, at + 12)) << "corner " << c;
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(edge[a] / length, FloatAt(v, at + 16 + 4 * size_t(a)), 1e-5f) << "corner " << c << " axis " << a;
        // The fourth part of the tangent is the handedness, the same on all corners.
        EXPECT_FLOAT_EQ(-1.0f, FloatAt(v, at + 28)) << "corner " << c;
    }
}

TEST(ParticleBillboards, CustomStreamsInTheirLayout)
{
    OneParticle one;
    // In this layout the position is at 0, the colour at 12, the uv at 16, the age at 24 and the
    // centre at 28. The centre is split over two texture coordinate channels, yet lies contiguous
    // in memory.
    one.settings = Streams({ParticleVertexStream::Position, ParticleVertexStream::Color, ParticleVertexStream::UV0, ParticleVertexStream::NormalizedAge, ParticleVertexStream::Center});
    one.settings.m_MaxParticleSize = 100.0f;
    const std::vector<uint8_t> v = one.Write();
    ASSERT_EQ(12 + 4 + 8 + 4 + 12, int(one.settings.vertexStride));
    const size_t stride = one.settings.vertexStride;
    // Per-particle streams are repeated on the four corners, so that each vertex can be read on
    // its own.
    for (int c = 0; c < 4; ++c)
    {
        const size_t at = stride * size_t(c);
        uint32_t colour;
        std::memcpy(&colour, v.data() + at + 12, 4);
        EXPECT_EQ(0x80402010u, colour);
        // 10 percent as a fraction.
        EXPECT_FLOAT_EQ(0.1f, FloatAt(v, at + 24)) << "age";
        EXPECT_FLOAT_EQ(1.0f, FloatAt(v, at + 28)) << "centre x";
        EXPECT_FLOAT_EQ(2.0f, FloatAt(v, at + 32)) << "centre y";
        EXPECT_FLOAT_EQ(-5.0f, FloatAt(v, at + 36)) << "centre z";
    }
    // The uv, in contrast, differs by corner: u is 1 at the top right, and v is 0 at the bottom
    // left.
    EXPECT_FLOAT_EQ(1.0f, FloatAt(v, stride + 16)) << "u of corner 1";
    EXPECT_FLOAT_EQ(0.0f, FloatAt(v, 3 * stride + 20)) << "v of corner 3";
}

// Each quad kind's corners for one particle of size 1, from its mode, alignment, position,
// velocity and z rotation, against corners worked out by hand (camera at the origin, identity
// view).
TEST(ParticleBillboards, EachKindPlacesItsCorners)
{
    // Half the size times the cosine of 45 degrees. Horizontal and vertical quads put their
    // corners on a circle of radius 0.5, so their sides are 0.707 long, where those of the other
    // billboards are 1.
    constexpr float h = 0.35355339f;
    // Mode 0 is the plain billboard, which alone looks at the alignment; 1 is stretched, 2
    // horizontal and 3 vertical. Alignment 3 faces the camera and 4 follows the velocity.
    struct Case
    {
        const char* name;
        int mode, alignment;
        Vector3f position, velocity;
        float rotation;
        float velocityScale;
        Vector3f corners[4];
    } const cases[] = {
        {"facing ahead", 0, 3, {0, 0, 5}, {0, 0, 0}, 0, 0, {{-0.5f, 0.5f, 5}, {0.5f, 0.5f, 5}, {0.5f, -0.5f, 5}, {-0.5f, -0.5f, 5}}},
        {"facing to the side", 0, 3, {5, 0, 0}, {0, 0, 0}, 0, 0, {{5, 0.5f, 0.5f}, {5, 0.5f, -0.5f}, {5, -0.5f, -0.5f}, {5, -0.5f, 0.5f}}},
        {"facing straight above", 0, 3, {0, 5, 0}, {0, 0, 0}, 0, 0, {{-0.5f, 5, -0.5f}, {0.5f, 5, -0.5f}, {0.5f, 5, 0.5f}, {-0.5f, 5, 0.5f}}},
        {"facing turned", 0, 3, {0, 0, 5}, {0, 0, 0}, 1.5707964f, 0, {{0.5f, 0.5f, 5}, {0.5f, -0.5f, 5}, {-0.5f, -0.5f, 5}, {-0.5f, 0.5f, 5}}},
        {"velocity along x", 0, 4, {1, 2, -5}, {3, 0, 0}, 0, 0, {{1, 1.5f, -4.5f}, {1, 2.5f, -4.5f}, {1, 2.5f, -5.5f}, {1, 1.5f, -5.5f}}},
        {"velocity along -z", 0, 4, {1, 2, -5}, {0, 0, -2}, 0, 0, {{0.5f, 1.5f, -5}, {1.5f, 1.5f, -5}, {1.5f, 2.5f, -5}, {0.5f, 2.5f, -5}}},
        {"velocity at rest", 0, 4, {1, 2, -5}, {0, 0, 0}, 0, 0, {{0.5f, 2.5f, -5}, {1.5f, 2.5f, -5}, {1.5f, 1.5f, -5}, {0.5f, 1.5f, -5}}},
        {"horizontal", 2, 0, {1, 2, -5}, {0, 0, 0}, 0, 0, {{1 - h, 2, -5 + h}, {1 + h, 2, -5 + h}, {1 + h, 2, -5 - h}, {1 - h, 2, -5 - h}}},
        {"vertical", 3, 0, {1, 2, -5}, {0, 0, 0}, 0, 0, {{1 + h, 2 + h, -5}, {1 - h, 2 + h, -5}, {1 - h, 2 - h, -5}, {1 + h, 2 - h, -5}}},
        {"vertical diamond", 3, 0, {1, 2, -5}, {0, 0, 0}, 0.7853982f, 0, {{1, 2.5f, -5}, {0.5f, 2, -5}, {1, 1.5f, -5}, {1.5f, 2, -5}}},
        {"stretched", 1, 0, {1, 2, -5}, {0, 2, 0}, 0, 0, {{1.5f, 2, -5}, {1.5f, 0, -5}, {0.5f, 0, -5}, {0.5f, 2, -5}}},
        {"stretched by speed", 1, 0, {1, 2, -5}, {0, 2, 0}, 0, 0.5f, {{1.5f, 2, -5}, {1.5f, -1, -5}, {0.5f, -1, -5}, {0.5f, 2, -5}}},
        {"stretched at rest", 1, 0, {1, 2, -5}, {0, 0, 0}, 0, 0, {{1, 2, -5}, {1, 2, -5}, {1, 2, -5}, {1, 2, -5}}},
    };
    for (const Case& c : cases)
    {
        OneParticle one;
        one.settings.m_RenderMode = uint16_t(c.mode);
        one.settings.m_RenderAlignment = c.alignment;
        one.settings.m_VelocityScale = c.velocityScale;
        for (int a = 0; a < 3; ++a)
        {
            one.particles.position[a][0] = c.position[a];
            one.particles.velocity[a][0] = c.velocity[a];
        }
        // Axis 2 is the single angle, in radians. A quarter turn moves corner 0 to the place where
        // corner 1 was.
        one.particles.rotation[2][0] = c.rotation;
        const std::vector<uint8_t> v = one.Write();
        for (int k = 0; k < 4; ++k)
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(c.corners[k][a], FloatAt(v, 36 * size_t(k) + 4 * size_t(a)), 2e-5f) << c.name << " corner " << k << " axis " << a;
    }
}

// A camera at the origin with the given axes in world space.
Matrix4x4f ViewFromAxes(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    // The axes become the columns, and the position stays at the origin.
    Matrix4x4f m = Matrix4x4f::identity;
    for (int r = 0; r < 3; ++r)
    {
        m.Get(r, 0) = x[r];
        m.Get(r, 1) = y[r];
        m.Get(r, 2) = z[r];
    }
    return m;
}

// Horizontal and vertical quads of one particle at (1, 2, -5): the world left and up directions
// and the pivot shift worked out by hand for the camera, the corners then on the ellipse
// (hx cos phi, hy sin phi) of those directions, phi = the z rotation + 45 degrees, then + 90 for
// each next corner. The pivot goes along the camera's axes, not along the quad's.
// Billboards of an alignment other than world (1), local (2), facing (3) and velocity (4) lie in
// the view's basis; the other render modes draw whatever the alignment.
TEST(ParticleBillboards, AnyOtherAlignmentIsTheViewsAndTheOtherModesIgnoreIt)
{
    Matrix4x4f view = Matrix4x4f::identity;
    // A 45 degree turn about y, so the view's basis differs from the world's and a mix-up would
    // show.
    view.SetTR(Vector3f(0, 0, 0), Quaternionf(0.0f, 0.38268343f, 0.0f, 0.92387953f));
    // Returns the vertices for one mode and alignment, with the rest the same.
    const auto write = [&](int mode, int alignment) {
        OneParticle one;
        one.settings.m_RenderMode = uint16_t(mode);
        one.settings.m_RenderAlignment = alignment;
        // The velocity (1, 2, 3) gives the stretched quads a length, and it would show if an
        // unknown alignment were taken for the velocity one.
        for (int a = 0; a < 3; ++a)
            one.particles.velocity[a][0] = float(a + 1);
        SetupRenderMatrices(one.constants, view, Matrix4x4f::identity, Matrix4x4f::identity);
        return one.Write();
    };
    for (int mode : {0, 1, 2, 3})
    {
        const std::vector<uint8_t> byView = write(mode, 0);
        // One value below the known range and two above it.
        for (int alignment : {-1, 5, 7})
        {
            const std::vector<uint8_t> other = write(mode, alignment);
            ASSERT_EQ(byView.size(), other.size());
            // Compares the first quad bit for bit through floats, colour included. That works
            // because the colour 0x80402010 is not a NaN pattern, which would not equal itself.
            for (size_t at = 0; at + 4 <= 4 * 36; at += 4)
                EXPECT_EQ(FloatAt(byView, at), FloatAt(other, at)) << "mode " << mode << " alignment " << alignment << " byte " << at;
        }
    }
    // The world basis is not the view's here, so a world-aligned billboard differs.
    EXPECT_NE(FloatAt(write(0, 0), 8), FloatAt(write(0, 1), 8));
}

// A pivot whose squared length is not above 1e-5 takes the writers without a pivot: its shift
// is not applied at all; a longer one shifts the quad by pivot x size.
TEST(ParticleBillboards, OnlyAPivotLongerThanTheThresholdShiftsTheQuad)
{
    // Returns the x of corner 0 for a pivot along x.
    const auto cornerX = [](float pivotX) {
        OneParticle one;
        one.settings.m_Pivot = Vector3f(pivotX, 0, 0);
        return FloatAt(one.Write(), 0);
    };
    const float unshifted = cornerX(0.0f);
    // 0.003 squared is 9e-6, below the threshold, so the result must be exactly equal and not
    // merely near.
    EXPECT_EQ(unshifted, cornerX(0.003f));
    // 0.004 squared is 1.6e-5, above the threshold. With size 1 the shift is the pivot itself.
    EXPECT_NEAR(unshifted + 0.004f, cornerX(0.004f), 1e-6f);
}

// Uses cameras that are turned, where a pivot along the camera's axes and one along the quad's own
// axes end up in different places.
TEST(ParticleBillboards, HorizontalAndVerticalQuadsLieInTheirPlanes)
{
    // Turned 90 degrees about y (its x axis along world -z) and looking straight down.
    const Matrix4x4f yawed = ViewFromAxes(Vector3f(0, 0, -1), Vector3f(0, 1, 0), Vector3f(1, 0, 0));
    const Matrix4x4f down = ViewFromAxes(Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0));
    constexpr float kEighth = 0.7853982f;
    // left and up are the quad's directions in world space, shift is where the pivot moves the
    // centre, and hx and hy are the half sizes along left and up.
    struct Case
    {
        const char* name;
        int mode;
        const Matrix4x4f* view;
        Vector3f pivot;
        bool size3D, rotation3D;
        float rotation, age;
        Vector3f left, up, shift;
        float hx, hy;
    } const cases[] = {
        {"horizontal", 2, &yawed, {0, 0, 0}, false, false, 0, 10, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}, 0.5f, 0.5f},
        {"vertical faces the camera", 3, &yawed, {0, 0, 0}, false, false, 0, 10, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}, 0.5f, 0.5f},
        {"horizontal, pivot y along the camera's z", 2, &yawed, {0, 1, 0}, false, false, 0, 10, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0.5f, 0.5f},
        {"horizontal, pivot z along the camera's y", 2, &yawed, {0, 0, 1}, false, false, 0, 10, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0.5f, 0.5f},
        {"vertical, pivot x along the camera's x", 3, &yawed, {1, 0, 0}, false, false, 0, 10, {0, 0, 1}, {0, 1, 0}, {0, 0, -1}, 0.5f, 0.5f},
        {"vertical, pivot z along the camera's z", 3, &yawed, {0, 0, 1}, false, false, 0, 10, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, 0.5f, 0.5f},
        {"vertical, pivot turned by the rotation", 3, &yawed, {1, 0, 0}, false, false, 2 * kEighth, 10, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}, 0.5f, 0.5f},
        {"vertical under a camera looking down", 3, &down, {0, 0, 0}, false, false, 0, 10, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, 0.5f, 0.5f},
        {"horizontal diamond", 2, &yawed, {0, 0, 0}, false, false, kEighth, 10, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}, 0.5f, 0.5f},
        {"horizontal rhombus of a 3D size", 2, &yawed, {0, 0, 0}, true, false, kEighth, 10, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}, 0.5f, 0.25f},
        {"only the z rotation turns", 2, &yawed, {0, 0, 0}, false, true, 0, 10, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}, 0.5f, 0.5f},
        {"a dead particle sits at its pivot", 2, &yawed, {0, 1, 0}, false, false, 0, 100, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        OneParticle one;
        one.settings.m_RenderMode = uint16_t(c.mode);
        one.settings.m_Pivot = c.pivot;
        one.particles.SetUses3DSize(c.size3D);
        if (c.size3D)
        {
            // The y size halves hy to 0.25. The z size has no effect on a flat quad.
            one.particles.startSize[1][0] = 0.5f;
            one.particles.startSize[2][0] = 1.0f;
        }
        one.particles.SetUses3DRotation(c.rotation3D);
        if (c.rotation3D)
        {
            // Angles about x and y that must not show, as these quads turn about their own normal
            // alone.
            one.particles.rotation[0][0] = 0.7f;
            one.particles.rotation[1][0] = 0.3f;
        }
        one.particles.rotation[2][0] = c.rotation;
        one.particles.agePercent[0] = c.age;
        // The optional arrays were switched on after the constructor padded the buffer, so it is
        // padded again.
        one.particles.PadToFour();
        // The basis and its inverse are set together, because the preparation reads both and they
        // must describe the same camera.
        one.constants.viewBasis = *c.view;
        InvertAffine(*c.view, one.constants.cameraMatrix);
        const std::vector<uint8_t> v = one.Write();
        const Vector3f centre = Vector3f(1, 2, -5) + c.shift;
        for (int k = 0; k < 4; ++k)
        {
            // Starts at 45 degrees and goes on by 90 for each corner.
            const float phi = c.rotation + kEighth + 2 * kEighth * float(k);
            const Vector3f expected = centre + c.left * (c.hx * std::cos(phi)) + c.up * (c.hy * std::sin(phi));
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(expected[a], FloatAt(v, 36 * size_t(k) + 4 * size_t(a)), 2e-5f) << c.name << " corner " << k << " axis " << a;
        }
    }
}

// Without a pivot the two writers compute the same thing: only the axes of the preparation tell
// a horizontal quad from a vertical one.
TEST(ParticleBillboards, HorizontalAndVerticalWritersDifferOnlyByTheirAxes)
{
    OneParticle one;
    one.particles.rotation[2][0] = 0.4f;
    // The constants are prepared once, for vertical quads.
    one.settings.m_RenderMode = 3;
    one.constants.viewBasis = ViewFromAxes(Vector3f(0, 0, -1), Vector3f(0, 1, 0), Vector3f(1, 0, 0));
    InvertAffine(one.constants.viewBasis, one.constants.cameraMatrix);
    BuildParticleVertexFormat(one.settings);
    ParticleScratchArrays scratch;
    AllocateParticleScratch(scratch, 1, false, false);
    ComputeParticleRenderConstants(one.uv, scratch, one.particles, one.constants, one.settings);
    // Both buffers hold a whole group of four, and the second is sized like the first.
    std::vector<uint8_t> vertical(16 * size_t(one.settings.vertexStride)), horizontal(vertical.size());
    ASSERT_TRUE(WriteParticleBillboards(vertical.data(), one.constants, one.settings, one.uv, one.particles, scratch));
    // The mode changes but the constants are not computed again, on purpose. The horizontal writer
    // then works with the vertical axes and has to give exactly the same corners.
    one.settings.m_RenderMode = 2;
    ASSERT_TRUE(WriteParticleBillboards(horizontal.data(), one.constants, one.settings, one.uv, one.particles, scratch));
    FreeParticleScratch(scratch);
    for (int k = 0; k < 4; ++k)
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(FloatAt(vertical, 36 * size_t(k) + 4 * size_t(a)), FloatAt(horizontal, 36 * size_t(k) + 4 * size_t(a))) << k << " " << a;
}

// Several particles of size 1 in one write (a group of four and a padded one) before the same
// camera: the quad axes X = corner 1 - corner 0 and Y = corner 0 - corner 3 of each, per kind,
// against axes worked out by hand for its place, travel and turn.
TEST(ParticleBillboards, FacingAndVelocityQuadsOfSeveralParticlesTakeTheirOwnAxes)
{
    // The value is pi / 2, which is 90 degrees.
    constexpr float kHalfTurn = 1.5707964f;
    // x and y are the expected quad axes with their lengths, which for size 1 are the axis scales.
    struct Particle
    {
        Vector3f position, velocity, angles, x, y;
    };
    // axisScale stands for the emitter's scale, which stretches the quad's axes.
    struct Case
    {
        const char* name;
        int alignment;
        bool rotation3D;
        Vector3f axisScale;
        std::vector<Particle> particles;
    };
    // The tables include the directions where a cross product breaks down: straight above and
    // below the camera, at the camera itself, and a velocity along the axis it is compared with. A
    // speed of 1e-16 counts as standing still and gets the same axes as no velocity at all.
    const Case cases[] = {
        {"facing", 3, false, {1, 1, 1},
            {{{0, 0, 5}, {}, {}, {1, 0, 0}, {0, 1, 0}}, {{5, 0, 0}, {}, {}, {0, 0, -1}, {0, 1, 0}}, {{0, 0, -5}, {}, {}, {-1, 0, 0}, {0, 1, 0}},
                {{0, 5, 0}, {}, {}, {1, 0, 0}, {0, 0, -1}}, {{0, -5, 0}, {}, {}, {1, 0, 0}, {0, 0, 1}},
                {{0, 0, 5}, {}, {0, 0, kHalfTurn}, {0, -1, 0}, {1, 0, 0}},
                // At the camera itself the quad faces along the view's z axis.
                {{0, 0, 0}, {}, {}, {1, 0, 0}, {0, 1, 0}}}},
        {"facing, turned in three axes", 3, true, {1, 1, 1},
            {{{0, 0, 5}, {}, {kHalfTurn, 0, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 5}, {}, {0, kHalfTurn, 0}, {0, 0, 1}, {0, 1, 0}},
                {{0, 0, 5}, {}, {0, 0, kHalfTurn}, {0, -1, 0}, {1, 0, 0}}}},
        {"facing, scaled axes", 3, false, {2, 3, 4}, {{{0, 0, 5}, {}, {}, {2, 0, 0}, {0, 3, 0}}, {{5, 0, 0}, {}, {}, {0, 0, -2}, {0, 3, 0}}}},
        {"velocity", 4, false, {1, 1, 1},
            {{{1, 2, -5}, {0, 0, 0}, {}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, -5}, {0, 0, 3}, {}, {1, 0, 0}, {0, 1, 0}},
                {{1, 2, -5}, {0, 0, -2}, {}, {1, 0, 0}, {0, -1, 0}}, {{1, 2, -5}, {4, 0, 0}, {}, {0, 1, 0}, {0, 0, 1}},
                {{1, 2, -5}, {0, 2, 0}, {}, {-1, 0, 0}, {0, 0, 1}}, {{1, 2, -5}, {0, 0, 1e-16f}, {}, {1, 0, 0}, {0, 1, 0}}}},
        {"velocity, turned in three axes", 4, true, {1, 1, 1},
            {{{1, 2, -5}, {0, 0, 1}, {kHalfTurn, 0, 0}, {1, 0, 0}, {0, 0, -1}}, {{1, 2, -5}, {0, 0, 1}, {0, kHalfTurn, 0}, {0, 0, 1}, {0, 1, 0}}}},
        {"velocity, scaled axes", 4, false, {2, 3, 4}, {{{1, 2, -5}, {4, 0, 0}, {}, {0, 2, 0}, {0, 0, 3}}}},
        // The shared bases: the world's y is scaled by the third value and its z by the second; a
        // turn about z alone is the same with or without the three-axis rotation.
        {"world, scaled axes", 1, false, {1, 2, 3}, {{{1, 2, -5}, {}, {}, {1, 0, 0}, {0, 3, 0}}, {{1, 2, -5}, {}, {0, 0, kHalfTurn}, {0, -3, 0}, {1, 0, 0}}}},
        {"world, turned in three axes and scaled", 1, true, {1, 2, 3},
            {{{1, 2, -5}, {}, {kHalfTurn, 0, 0}, {1, 0, 0}, {0, 0, -2}}, {{1, 2, -5}, {}, {0, 0, kHalfTurn}, {0, -3, 0}, {1, 0, 0}}}},
        {"view, turned in three axes", 0, true, {1, 1, 1}, {{{1, 2, -5}, {}, {0, kHalfTurn, 0}, {0, 0, 1}, {0, 1, 0}}}},
    };
    for (const Case& c : cases)
    {
        const size_t n = c.particles.size();
        ParticleBuffer particles;
        // Decides whether the x and y angles exist, so the loop below writes them under the same
        // condition.
        particles.SetUses3DRotation(c.rotation3D);
        particles.Resize(n);
        for (size_t i = 0; i < n; ++i)
        {
            for (int a = 0; a < 3; ++a)
            {
                particles.position[a][i] = c.particles[i].position[a];
                particles.velocity[a][i] = c.particles[i].velocity[a];
                if (c.rotation3D || a == 2)
                    particles.rotation[a][i] = c.particles[i].angles[a];
            }
            particles.startSize[0][i] = 1.0f;
            particles.agePercent[i] = 10.0f;
            particles.invStartLifetime[i] = 0.5f;
            particles.randomSeed[i] = uint32_t(i + 1);
        }
        particles.PadToFour();
        // Borrowed for its settings and constants. Its own particle is not drawn here.
        OneParticle one;
        one.settings.m_RenderMode = 0;
        one.settings.m_RenderAlignment = c.alignment;
        one.constants.axisScale = c.axisScale;
        BuildParticleVertexFormat(one.settings);
        ParticleScratchArrays scratch;
        AllocateParticleScratch(scratch, uint32_t(n), false, false);
        ComputeParticleRenderConstants(one.uv, scratch, particles, one.constants, one.settings);
        // Rounds up to whole groups: 7 particles are written as 8, and 2 as 4.
        const size_t written = (n + 3) / 4 * 4;
        std::vector<uint8_t> v(4 * written * size_t(one.settings.vertexStride));
        ASSERT_TRUE(WriteParticleBillboards(v.data(), one.constants, one.settings, one.uv, particles, scratch)) << c.name;
        FreeParticleScratch(scratch);
        // Corner k of particle i as a point. Quads follow each other in particle order, four
        // vertices each.
        const auto corner = [&](size_t i, int k) {
            const size_t at = (4 * i + size_t(k)) * one.settings.vertexStride;
            return Vector3f(FloatAt(v, at), FloatAt(v, at + 4), FloatAt(v, at + 8));
        };
        for (size_t i = 0; i < n; ++i)
        {
            const Particle& p = c.particles[i];
            const Vector3f x = corner(i, 1) - corner(i, 0), y = corner(i, 0) - corner(i, 3);
            // The middle between two opposite corners is the quad's centre, which must be the
            // particle's position however the quad is turned.
            const Vector3f middle = (corner(i, 0) + corner(i, 2)) * 0.5f;
            for (int a = 0; a < 3; ++a)
            {
                EXPECT_NEAR(p.x[a], x[a], 2e-5f) << c.name << " particle " << i << " X axis " << a;
                EXPECT_NEAR(p.y[a], y[a], 2e-5f) << c.name << " particle " << i << " Y axis " << a;
                EXPECT_NEAR(p.position[a], middle[a], 2e-5f) << c.name << " particle " << i << " centre axis " << a;
            }
        }
        // The padding repeats the last particle.
        for (size_t i = n; i < written; ++i)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(0.0f, Magnitude(corner(i, k) - corner(n - 1, k)), 1e-6f) << c.name << " padding " << i;
    }
}

// The velocity-aligned quad follows the integrated velocity: the speed multiplier scales it, so
// a zero multiplier leaves only the fallback direction and a negative one turns the quad round.
TEST(ParticleBillboards, VelocityAlignedQuadsFollowTheSpeedMultiplier)
{
    struct Case
    {
        float multiplier;
        Vector3f x, y;
    };
    // The velocity is (4, 0, 0). Multipliers of 1 and 2.5 give the same axes, since the direction
    // alone counts. At 0 there is none left, and the quad takes the axes of a particle at rest. At
    // -1 the direction is -x and the X axis turns over.
    const Case cases[] = {
        {1.0f, {0, 1, 0}, {0, 0, 1}},
        {2.5f, {0, 1, 0}, {0, 0, 1}},
        {0.0f, {1, 0, 0}, {0, 1, 0}},
        {-1.0f, {0, -1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        OneParticle one;
        // Turns the array on before it is written. The padding afterwards copies the value to the
        // rest of the group.
        one.particles.SetUsesSpeedMultiplier();
        one.particles.velocity[0][0] = 4.0f;
        one.particles.speedMultiplier[0] = c.multiplier;
        one.particles.PadToFour();
        one.settings.m_RenderAlignment = 4;
        // One.Write is called after the alignment is set, because the preparation picks its bases
        // by alignment.
        const std::vector<uint8_t> v = one.Write();
        const auto corner = [&](int k) {
            const size_t at = size_t(k) * one.settings.vertexStride;
            return Vector3f(FloatAt(v, at), FloatAt(v, at + 4), FloatAt(v, at + 8));
        };
        const Vector3f x = corner(1) - corner(0), y = corner(0) - corner(3);
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(c.x[a], x[a], 2e-5f) << c.multiplier << " X axis " << a;
            EXPECT_NEAR(c.y[a], y[a], 2e-5f) << c.multiplier << " Y axis " << a;
        }
    }
}

// A stretched quad's length follows the integrated velocity, speed multiplier included.
TEST(ParticleBillboards, StretchedQuadsGrowWithTheSpeedMultiplier)
{
    // With a speed of 4, the lengths come out as 4, 2 and 8.
    for (const float multiplier : {1.0f, 0.5f, 2.0f})
    {
        OneParticle one;
        one.particles.SetUsesSpeedMultiplier();
        one.particles.velocity[0][0] = 4.0f;
        one.particles.speedMultiplier[0] = multiplier;
        one.particles.PadToFour();
        one.settings.m_RenderMode = 1;
        one.settings.m_VelocityScale = 1.0f;
        // Without the parts for size and camera motion the length is purely speed times velocity
        // scale.
        one.settings.m_LengthScale = 0.0f;
        one.settings.m_CameraVelocityScale = 0.0f;
        const std::vector<uint8_t> v = one.Write();
        const auto corner = [&](int k) {
            const size_t at = size_t(k) * one.settings.vertexStride;
            return Vector3f(FloatAt(v, at), FloatAt(v, at + 4), FloatAt(v, at + 8));
        };
        // Head (corner 0) to tail (corner 1): the speed times the velocity scale.
        EXPECT_NEAR(4.0f * multiplier, Magnitude(corner(1) - corner(0)), 1e-4f) << multiplier;
    }
}

// A streak is as long as the length scale times its size plus the velocity scale times its speed,
// and as wide as the particle: at rest it has neither, and seen end on it has no width.
TEST(ParticleBillboards, StretchedQuadsTakeTheirLengthFromTheMotionAndTheirWidthFromTheSize)
{
    // Separates the two sides of the quad: its length comes from corners 0 and 1, its width from
    // corners 0 and 3.
    struct Case
    {
        const char* name;
        Vector3f velocity;
        float length, width;
    } const cases[] = {
        {"at rest", {0, 0, 0}, 0.0f, 0.0f},
        {"across the view", {3, 0, 0}, 2.0f, 1.0f},
        {"straight away from the eye", {1, 2, -5}, 2.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        OneParticle one;
        for (int a = 0; a < 3; ++a)
            one.particles.velocity[a][0] = c.velocity[a];
        one.particles.PadToFour();
        one.settings.m_RenderMode = 1;
        one.settings.m_VelocityScale = 0.0f;
        // The length is 2 x size 1 = 2 whatever the speed, as long as the particle moves at all.
        one.settings.m_LengthScale = 2.0f;
        one.settings.m_CameraVelocityScale = 0.0f;
        const std::vector<uint8_t> v = one.Write();
        const auto corner = [&](int k) {
            const size_t at = size_t(k) * one.settings.vertexStride;
            return Vector3f(FloatAt(v, at), FloatAt(v, at + 4), FloatAt(v, at + 8));
        };
        EXPECT_NEAR(c.length, Magnitude(corner(1) - corner(0)), 1e-4f) << c.name;
        EXPECT_NEAR(c.width, Magnitude(corner(0) - corner(3)), 1e-4f) << c.name;
        // The head is the particle, the streak runs back from it.
        EXPECT_NEAR(0.0f, Magnitude((corner(0) + corner(3)) * 0.5f - Vector3f(1, 2, -5)), 1e-4f) << c.name;
    }
}

// Combines cell and flip. Cell 0 of a 2 x 2 sheet spans u from 0 to 0.5 and v from 0.5 to 1.
TEST(ParticleBillboards, SheetCellsAndFlips)
{
    OneParticle one;
    one.uv.enabled = 1;
    one.uv.tilesX = 2;
    one.uv.tilesY = 2;
    // At 1 the particle is flipped whatever its seed.
    one.uv.flipU = 1.0f;
    one.constants.sheetInfo = 2u | (2u << 12);
    // Age 10 %: frame 0.1 of the sheet, cell 0 (top left).
    const std::vector<uint8_t> v = one.Write();
    // Flipped in u: corner 0 takes the cell's top-right texture corner.
    EXPECT_FLOAT_EQ(0.5f, FloatAt(v, 28));
    EXPECT_FLOAT_EQ(1.0f, FloatAt(v, 32));
    // Corner 1 gets the left edge of the cell and corner 2 its lower edge at v = 0.5, so the flip
    // swaps u and leaves v alone.
    EXPECT_FLOAT_EQ(0.0f, FloatAt(v, 36 + 28));
    EXPECT_FLOAT_EQ(0.5f, FloatAt(v, 2 * 36 + 32));
}

// Holds the objects a test makes and destroys them at the end. Tests add the root of each
// hierarchy to m_Objects. A test that destroys one itself must take it off the list, otherwise it
// would be destroyed twice.
class ParticleRendererComponentTests : public GameObjectTest
{
protected:
    // The types have to be known before a test can create objects of them.
    void RegisterTestClasses() override
    {
        Renderer::RegisterClass();
        Mesh::RegisterClass();
        ParticleSystem::RegisterClass();
        ParticleSystemRenderer::RegisterClass();
    }
    void TearDown() override
    {
        // Destroys whole hierarchies, so children need not be listed. It comes before the base
        // class is torn down, while the objects' surroundings still exist.
        for (GameObject* object : m_Objects)
            DestroyGameObjectHierarchy(*object);
        GameObjectTest::TearDown();
    }
    // Makes a renderer without a particle system beside it. The object's name is part of the
    // warning one test expects.
    ParticleSystemRenderer& Make()
    {
        GameObject& object = MakeObject("Effect");
        m_Objects.push_back(&object);
        return AddComponentOf<ParticleSystemRenderer>(object);
    }
    // A readable mesh of one triangle.
    static Mesh& Triangle()
    {
        Mesh& mesh = *CreateObjectOfType<Mesh>();
        const Vector3f corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        const uint32_t triangle[] = {0, 1, 2};
        mesh.SetVertices(corners, 3);
        mesh.SetTriangles(triangle, 3, 0, true);
        mesh.SetIsReadable(true);
        return mesh;
    }
    std::vector<GameObject*> m_Objects;
};

// The particle fields of an older file, with the stream mask of versions before 3.
struct StoredRenderer
{
    // The type name and the field names must be those of the real renderer, because the reader
    // matches the stored fields by name.
    static const char* GetTypeString() { return "ParticleSystemRenderer"; }
    int version;
    uint16_t renderMode;
    Vector3f pivot;
    // Separates a file without a mask from one whose mask is 0.
    bool writeMask;
    int32_t mask;
    bool useCustom;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version goes with the data, and the conversions are chosen by it.
        transfer.SetVersion(version);
        transfer.Transfer(renderMode, "m_RenderMode");
        transfer.Transfer(pivot, "m_Pivot");
        transfer.Transfer(useCustom, "m_UseCustomVertexStreams");
        // Pads after the one-byte flag, so the mask starts on a four-byte boundary.
        transfer.Align();
        if (writeMask)
            transfer.Transfer(mask, "m_VertexStreamMask");
    }
};

// The defaults are part of the file format in practice: a field an older file lacks keeps the
// value checked here.
TEST_F(ParticleRendererComponentTests, ANewRendererHasItsDefaultsAndTwoMaterialsAfterLoading)
{
    ParticleSystemRenderer& renderer = Make();
    const ParticleRendererSettings& s = renderer.GetRenderSettings();
    EXPECT_EQ(8, renderer.GetRendererType());
    EXPECT_EQ(0, renderer.GetCastShadows());
    EXPECT_FALSE(renderer.GetReceiveShadows());
    EXPECT_EQ(0u, renderer.GetLightProbeUsage());
    EXPECT_EQ(0u, renderer.GetReflectionProbeUsage());
    EXPECT_EQ(0, s.m_RenderMode);
    EXPECT_EQ(0, s.m_RenderAlignment);
    EXPECT_EQ(2.0f, s.m_LengthScale);
    EXPECT_EQ(0.5f, s.m_MaxParticleSize);
    EXPECT_EQ(1.0f, s.m_NormalDirection);
    EXPECT_EQ(0, renderer.GetMaskInteraction());
    // Position, normal, colour and the first texture coordinates.
    EXPECT_EQ((std::vector<uint8_t> {0, 1, 3, 4}), std::vector<uint8_t>(s.m_VertexStreams, s.m_VertexStreams + 4));
    EXPECT_EQ(StreamByte(ParticleVertexStream::StreamListEnd), s.m_VertexStreams[4]);
    for (const Mesh* mesh : s.m_CachedMeshes)
        EXPECT_EQ(nullptr, mesh);
    renderer.SetMaterialCount(1);
    // Loading raises the number of materials to two, since the second one is for trails. It does
    // not cut a larger number, so three stay three.
    renderer.OnLoaded(0);
    EXPECT_EQ(2, renderer.GetMaterialCount());
    renderer.SetMaterialCount(3);
    renderer.OnLoaded(0);
    EXPECT_EQ(3, renderer.GetMaterialCount());
    ASSERT_NE(nullptr, renderer.GetPropertyBlock());
}

// The writable settings go round the setters, so wrong values are let in and the consistency check
// has to catch them.
TEST_F(ParticleRendererComponentTests, ConsistencyClampsSizesAndNormalDirection)
{
    ParticleSystemRenderer& renderer = Make();
    ParticleRendererSettings& s = renderer.GetRenderSettingsWritable();
    s.m_MinParticleSize = -1.0f;
    // Below both the lower limit and zero. Each size is brought up to 0.
    s.m_MaxParticleSize = -2.0f;
    s.m_NormalDirection = 1.5f;
    renderer.CheckConsistency();
    EXPECT_EQ(0.0f, s.m_MinParticleSize);
    EXPECT_EQ(0.0f, s.m_MaxParticleSize);
    EXPECT_EQ(1.0f, s.m_NormalDirection);
    s.m_NormalDirection = -0.5f;
    renderer.CheckConsistency();
    EXPECT_EQ(0.0f, s.m_NormalDirection);
}

// Sends values other than the defaults through a write and a read into a second renderer.
TEST_F(ParticleRendererComponentTests, AWrittenRendererReadsBackAndRebuildsItsLayout)
{
    ParticleSystemRenderer& renderer = Make();
    renderer.SetRenderMode(ParticleSystemRenderer::kRenderStretch);
    renderer.SetSortMode(ParticleSystemRenderer::kSortYoungestInFront);
    renderer.SetPivot(Vector3f(1, 2, 3));
    const ParticleVertexStream streams[] = {ParticleVertexStream::Position, ParticleVertexStream::Color, ParticleVertexStream::UV0, ParticleVertexStream::NormalizedAge};
    // Four streams without a terminator. The setter adds it, as the check on entry 4 further down
    // shows for the copy.
    renderer.SetVertexStreams(streams, 4, true);
    renderer.SetMaskInteraction(2);
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, 0);
    renderer.TransferWrite(write);

    ParticleSystemRenderer& copy = Make();
    // Builds a layout on the copy first. The read then has something to throw away, and the key of
    // 0 at the end shows that it did, so the new streams will not be drawn with the old layout.
    BuildParticleVertexFormat(copy.GetRenderSettingsWritable());
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    copy.TransferRead(read);
    const ParticleRendererSettings& s = copy.GetRenderSettings();
    EXPECT_EQ(1, s.m_RenderMode);
    EXPECT_EQ(3, s.m_SortMode);
    EXPECT_EQ(Vector3f(1, 2, 3), s.m_Pivot);
    EXPECT_EQ(1, s.m_UseCustomVertexStreams);
    // Compares the first four bytes, one per stream.
    EXPECT_EQ(0, std::memcmp(streams, s.m_VertexStreams, 4));
    EXPECT_EQ(StreamByte(ParticleVertexStream::StreamListEnd), s.m_VertexStreams[4]);
    EXPECT_EQ(2, copy.GetMaskInteraction());
    EXPECT_EQ(0u, s.streamLayoutKey);
}

// Covers the steps between versions: stream masks before version 3, then pivots and mesh alignment
// in version 3 itself.
TEST_F(ParticleRendererComponentTests, OlderFilesAreConverted)
{
    struct Case
    {
        StoredRenderer stored;
        std::vector<uint8_t> streams;
        bool custom;
        Vector3f pivot;
        int alignment;
    };
    // Mask 27 has bits 0, 1, 3 and 4. Bits 0 to 3 give the stream of the same number, while bit 4
    // stands for streams 4 and 5 together. Mask 31 adds bit 2 and so stream 2. Any mask other than
    // 27 would draw differently from the old default, so custom streams are turned on for it.
    const Case cases[] = {
        // Version 2, mask 27: the stream list from its bits, custom flag as read.
        {{2, 0, Vector3f(0, 0, 0), true, 27, false}, {0, 1, 3, 4, 5}, false, Vector3f(0, 0, 0), 0},
        // Version 1 with another mask: custom streams on.
        {{1, 0, Vector3f(0, 0, 0), true, 31, false}, {0, 1, 2, 3, 4, 5}, true, Vector3f(0, 0, 0), 0},
        // Version 2 without a mask: the default mask 27.
        {{2, 0, Vector3f(0, 0, 0), false, 0, false}, {0, 1, 3, 4, 5}, false, Vector3f(0, 0, 0), 0},
        // Version 3: stretched pivots are halved, mesh particles align locally; streams kept.
        {{3, 1, Vector3f(1, 2, 3), false, 0, false}, {0, 1, 3, 4}, false, Vector3f(0.5f, 1, 1.5f), 0},
        {{3, 4, Vector3f(1, 2, 3), false, 0, false}, {0, 1, 3, 4}, false, Vector3f(1, 2, 3), 2},
    };
    for (const Case& c : cases)
    {
        ParticleSystemRenderer& renderer = Make();
        StoredRenderer stored = c.stored;
        // Describes the stored fields. The checked reader walks the bytes by this description and
        // not by the renderer's current layout, which is what lets it read older files.
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0);
        build.Transfer(stored, "Base");
        dynamic_array<uint8_t> bytes;
        BinaryWriteTransfer write(bytes, kSerializedFileTransfer);
        write.Transfer(stored, "Base");
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), kSerializedFileTransfer);
        renderer.TransferSafeRead(read);
        const ParticleRendererSettings& s = renderer.GetRenderSettings();
        std::vector<uint8_t> list;
        // Collects the list up to its terminator, so a missing or extra stream shows as a
        // different length.
        for (int i = 0; s.m_VertexStreams[i] != StreamByte(ParticleVertexStream::StreamListEnd); ++i)
            list.push_back(s.m_VertexStreams[i]);
        EXPECT_EQ(c.streams, list) << c.stored.version << " " << c.stored.mask;
        EXPECT_EQ(c.custom, s.m_UseCustomVertexStreams != 0) << c.stored.version;
        EXPECT_EQ(c.pivot, s.m_Pivot) << c.stored.version;
        EXPECT_EQ(c.alignment, s.m_RenderAlignment) << c.stored.version;
    }
}
}

// The renderer is a user of each distinct cached mesh, once: a destroyed mesh is forgotten
// before its memory goes, a slot changed away from a mesh leaves its list, and a renderer that
// goes leaves every list.
TEST_F(ParticleRendererComponentTests, CachedMeshesKeepTheRendererInTheirUserLists)
{
    // Follows two meshes through sharing, moving, destruction of a mesh and destruction of the
    // renderer.
    Mesh& a = Triangle();
    Mesh& b = Triangle();
    ParticleSystemRenderer& renderer = Make();
    renderer.SetRenderMode(ParticleSystemRenderer::kRenderMesh);
    const ParticleRendererSettings& settings = renderer.GetRenderSettings();

    // The first mesh fills two slots and must still count the renderer once. If it were added
    // twice, one removal would leave a stale entry behind.
    renderer.SetMesh(0, a.GetInstanceID());
    renderer.SetMesh(1, a.GetInstanceID());
    renderer.SetMesh(2, b.GetInstanceID());
    renderer.UpdateCachedMeshes();
    EXPECT_EQ(1u, a.GetUserCount());
    EXPECT_EQ(1u, b.GetUserCount());
    // Updating again without a change must not register the renderer a second time.
    renderer.UpdateCachedMeshes();
    EXPECT_EQ(1u, a.GetUserCount());

    // The first mesh leaves both of its slots and loses its user, while the second merely changes
    // its slot and keeps one.
    renderer.SetMesh(0, b.GetInstanceID());
    renderer.SetMesh(1, 0);
    renderer.SetMesh(2, 0);
    renderer.UpdateCachedMeshes();
    EXPECT_EQ(0u, a.GetUserCount());
    EXPECT_EQ(1u, b.GetUserCount());
    EXPECT_EQ(&b, settings.m_CachedMeshes[0]);

    renderer.SetMesh(1, b.GetInstanceID());
    renderer.UpdateCachedMeshes();
    ASSERT_EQ(&b, settings.m_CachedMeshes[1]);
    // The mesh fills two slots at this point, and both must be emptied although the renderer is
    // registered once. Otherwise the next draw would read freed memory.
    DestroySingleObject(&b);
    for (const Mesh* cached : settings.m_CachedMeshes)
        EXPECT_EQ(nullptr, cached);

    renderer.SetMesh(0, a.GetInstanceID());
    renderer.UpdateCachedMeshes();
    ASSERT_EQ(1u, a.GetUserCount());
    DestroyGameObjectHierarchy(*m_Objects.back());
    // The object is gone, so it must not stay in the list that the fixture destroys at the end.
    m_Objects.pop_back();
    EXPECT_EQ(0u, a.GetUserCount());
}

// A mesh is usable when it is readable or keeps its vertices; one with neither is warned about,
// naming both objects, and its slot forgets it.
TEST_F(ParticleRendererComponentTests, MeshSlotsTakeMeshesWhoseDataStays)
{
    // Either flag is enough, and just the combination of neither is refused.
    struct Case
    {
        bool readable, keepVertices;
        bool cached;
    } const cases[] = {
        {true, false, true},
        {false, true, true},
        {true, true, true},
        {false, false, false},
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = Triangle();
        mesh.SetName("Rock");
        mesh.SetIsReadable(c.readable);
        mesh.SetKeepVertices(c.keepVertices);
        ParticleSystemRenderer& renderer = Make();
        renderer.SetMesh(0, mesh.GetInstanceID());
        // Opened right before the update, so that it holds nothing from the setup.
        ScopedLogCapture log;
        renderer.UpdateCachedMeshes();
        const ParticleRendererSettings& s = renderer.GetRenderSettings();
        // A refused mesh leaves the slot null, so drawing later treats it like an empty one.
        EXPECT_EQ(c.cached ? &mesh : nullptr, s.m_CachedMeshes[0]) << c.readable << c.keepVertices;
        const std::vector<std::string> messages = log.Messages();
        if (c.cached)
            EXPECT_TRUE(messages.empty()) << c.readable << c.keepVertices;
        else
        {
            ASSERT_EQ(1u, messages.size());
            EXPECT_EQ("No mesh data available for mesh Rock on particle system Effect. Make sure Read/Write Enabled is set in the importer to work on the "
                      "particle system renderer",
                messages[0]);
        }
        // The slot of a mesh without data is saved empty.
        dynamic_array<uint8_t> bytes;
        BinaryWriteTransfer write(bytes, 0);
        renderer.TransferWrite(write);
        ParticleSystemRenderer& copy = Make();
        BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
        copy.TransferRead(read);
        copy.UpdateCachedMeshes();
        EXPECT_EQ(c.cached ? &mesh : nullptr, copy.GetRenderSettings().m_CachedMeshes[0]) << c.readable << c.keepVertices;
    }
}

// A strip sub-mesh is turned into a triangle list when the meshes are cached, degenerate
// triangles dropped and odd ones flipped; the list follows its mesh to the front and is what the
// mesh particles draw.
TEST_F(ParticleRendererComponentTests, StripMeshesAreCachedAsTriangleLists)
{
    // Covers the conversion, the packing of the slots and the use of the converted list by the
    // drawing code.
    Mesh& strip = *CreateObjectOfType<Mesh>();
    const Vector3f corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}};
    strip.SetVertices(corners, 5);
    const uint32_t first[] = {0, 1, 2};
    ASSERT_TRUE(strip.SetTriangles(first, 3, 0, false));
    // The strip gives the triangles (0,1,2), (1,2,2), (2,2,3) and (2,3,4). The middle two repeat
    // an index and are dropped. The last is at an odd place, where strips wind the other way, so
    // it is stored as (3,2,4).
    const uint32_t indices[] = {0, 1, 2, 2, 3, 4};
    ASSERT_TRUE(strip.SetIndices(indices, 6, 0, kPrimitiveTriangleStrip, 0, 0));
    Mesh& list = Triangle();
    ParticleSystemRenderer& renderer = Make();
    renderer.SetRenderMode(ParticleSystemRenderer::kRenderMesh);
    // Slot 0 is left empty. The cached meshes are packed to the front, so the strip from slot 1 is
    // expected at 0 and the plain mesh from slot 2 at 1.
    renderer.SetMesh(1, strip.GetInstanceID());
    renderer.SetMesh(2, list.GetInstanceID());
    renderer.UpdateCachedMeshes();
    const ParticleRendererSettings& s = renderer.GetRenderSettings();
    ASSERT_EQ(&strip, s.m_CachedMeshes[0]);
    ASSERT_EQ(&list, s.m_CachedMeshes[1]);
    // Points at four lists, one per mesh slot, which the renderer owns. The pointer stays good
    // over the later update, and the lists are read through it again.
    const dynamic_array<uint32_t>* lists = renderer.GetMeshTriangleIndices();
    EXPECT_EQ((std::vector<uint32_t> {0, 1, 2, 3, 2, 4}), std::vector<uint32_t>(lists[0].begin(), lists[0].end()));
    // The plain mesh needs no converted list, its own indices are used.
    for (int k = 1; k < 4; ++k)
        EXPECT_TRUE(lists[k].empty()) << k;

    ParticleBuffer particles;
    particles.Resize(1);
    ParticleMeshDrawInfo draw;
    PrepareMeshParticleDraw(s, lists, particles, draw, 0);
    // The converted list has 32-bit indices, even though the strip was small.
    EXPECT_EQ(1, draw.meshes[0].indexFormat);
    EXPECT_EQ(6u, draw.meshes[0].indexCount);
    // The draw holds the converted triangles and not the strip's six raw indices, although the
    // index count happens to be 6 in both.
    EXPECT_EQ((std::vector<uint32_t> {0, 1, 2, 3, 2, 4}), draw.meshes[0].converted);

    // Moved away from the strip, the slot's list goes with it.
    renderer.SetMesh(1, 0);
    renderer.UpdateCachedMeshes();
    ASSERT_EQ(&list, s.m_CachedMeshes[0]);
    // The plain mesh has moved to place 0, where the strip's list was. A list left there would be
    // drawn with the wrong mesh.
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(lists[k].empty()) << k;
}

namespace
{
// A particle of size 1 moving along z at 4 units a second, in a system whose renderer draws it
// stretched by half its speed and twice its size: its box reaches back to the quad's tail.
// A device without a dynamic buffer gives the geometry no room: nothing is drawn, and each
// renderer's job still hands back the reference it took on its particles, billboards and mesh
// particles alike.
TEST_F(ParticleRendererComponentTests, WithoutRoomForItsGeometryARendererLetsGoOfItsParticles)
{
    RecordingMeshDevice device;
    // Null if no device was set, and null is then put back at the end.
    GfxDevice* const saved = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    SetGfxDevice(&device);
    Mesh& mesh = Triangle();
    // Both kinds are tried because they go through different preparation, and each has to release
    // its reference when it gives up.
    for (const int mode : {int(ParticleSystemRenderer::kRenderBillboard), int(ParticleSystemRenderer::kRenderMesh)})
    {
        GameObject& object = MakeObject("NoRoom");
        m_Objects.push_back(&object);
        ParticleSystem& system = AddComponentOf<ParticleSystem>(object);
        ParticleSystemRenderer* renderer = FindParticleSystemRenderer(system);
        ASSERT_NE(nullptr, renderer);
        renderer->SetRenderMode(mode);
        renderer->SetMesh(0, mesh.GetInstanceID());
        renderer->UpdateCachedMeshes();
        // Clearing the system and turning emission off makes Emit the sole source of particles, so
        // the count is exactly 3.
        system.Stop(false, kStopEmittingAndClear);
        system.GetModules().emission.enabled = false;
        system.Emit(3);
        ASSERT_EQ(3u, system.GetParticles().Count());
        // Taken before the preparation. A reference that was not given back would make the buffer
        // look shared from then on.
        const int references = system.GetParticles().References();
        ParticleSystemRenderer* list[] = {renderer};
        PrepareParticleGeometry(list, 1, ParticleCameraData(), Matrix4x4f::identity);
        EXPECT_EQ(references, system.GetParticles().References()) << mode;
        // With a count of 0, later drawing has nothing to submit, so it does not touch geometry
        // that was never written.
        EXPECT_EQ(0u, renderer->GetPrepared().particleCount) << mode;
    }
    // The device is a local of this test and must not stay set after it.
    SetGfxDevice(saved);
}

// A mesh device whose dynamic vertex buffer is plain memory, so that geometry has room.
class RoomyMeshDevice : public RecordingMeshDevice
{
public:
    // Each call makes a new buffer, which passes to the device that asked for it.
    DynamicVBO* CreateDynamicVBO() override { return new MemoryDynamicVBO(); }
};

TEST_F(ParticleRendererComponentTests, RibbonTrailsAreDrawnWithoutParticlesButNotForAMeshRendererWithoutAMesh)
{
    // A ribbon joins the particles themselves, so it does not need them to be drawn.
    RoomyMeshDevice device;
    GfxDevice* const saved = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    SetGfxDevice(&device);
    struct Case
    {
        int mode;
        bool withMesh;
        // Vertices expected for the trail of one system.
        uint32_t trailVertices;
    };
    // Three particles in one ribbon: (3 + 1) * 2 vertices.
    const Case cases[] = {
        {int(ParticleSystemRenderer::kRenderNone), false, 8u},
        {int(ParticleSystemRenderer::kRenderBillboard), false, 8u},
        {int(ParticleSystemRenderer::kRenderMesh), true, 8u},
        {int(ParticleSystemRenderer::kRenderMesh), false, 0u},
    };
    for (const Case& c : cases)
    {
        GameObject& object = MakeObject("Ribbon");
        m_Objects.push_back(&object);
        ParticleSystem& system = AddComponentOf<ParticleSystem>(object);
        ParticleSystemRenderer* renderer = FindParticleSystemRenderer(system);
        ASSERT_NE(nullptr, renderer);
        renderer->SetRenderMode(c.mode);
        if (c.withMesh)
            renderer->SetMesh(0, Triangle().GetInstanceID());
        // The slots must be cached before the preparation, which decides by the cached meshes.
        renderer->UpdateCachedMeshes();
        system.GetModules().trail.enabled = true;
        // The mode is set before any particle is emitted.
        system.GetModules().trail.mode = TrailMode::Ribbon;
        system.Stop(false, kStopEmittingAndClear);
        system.GetModules().emission.enabled = false;
        system.Emit(3);
        ASSERT_EQ(3u, system.GetParticles().Count());
        ParticleSystemRenderer* list[] = {renderer};
        PrepareParticleGeometry(list, 1, ParticleCameraData(), Matrix4x4f::identity);
        EXPECT_EQ(c.trailVertices, renderer->GetPrepared().trailVertexCount) << c.mode << " " << c.withMesh;
    }
    SetGfxDevice(saved);
}

// A batch of nodes is drawn with at most two chunk draws: every trail of the batch in one, then
// every particle quad in one, each a range of the frame's shared chunk.
TEST_F(ParticleRendererComponentTests, ABatchDrawsItsTrailsInOneDrawAndItsParticlesInAnother)
{
    RoomyMeshDevice device;
    // Put back on every way out, failed assertions included: the device is this test's.
    struct DeviceScope
    {
        GfxDevice* saved;
        ~DeviceScope() { SetGfxDevice(saved); }
    } scope {IsGfxDevice() ? &GetGfxDevice() : nullptr};
    SetGfxDevice(&device);
    ParticleSystemRenderer* renderers[2] = {};
    // Iterates by reference, so that each renderer found is stored in the array.
    for (ParticleSystemRenderer*& renderer : renderers)
    {
        GameObject& object = MakeObject("Ribbon");
        m_Objects.push_back(&object);
        ParticleSystem& system = AddComponentOf<ParticleSystem>(object);
        renderer = FindParticleSystemRenderer(system);
        ASSERT_NE(nullptr, renderer);
        system.GetModules().trail.enabled = true;
        system.GetModules().trail.mode = TrailMode::Ribbon;
        system.Stop(false, kStopEmittingAndClear);
        system.GetModules().emission.enabled = false;
        system.Emit(3);
    }
    // Both renderers are prepared in one call, so their geometry lands in shared chunks and can be
    // drawn as ranges of one draw.
    PrepareParticleGeometry(renderers, 2, ParticleCameraData(), Matrix4x4f::identity);
    RenderNodeQueue queue;
    queue.nodes.resize_initialized(2);
    for (int n = 0; n < 2; ++n)
    {
        // Both kinds of geometry have to be there, otherwise fewer draws than two could be right.
        ASSERT_NE(0u, renderers[n]->GetPrepared().trailVertexCount);
        ASSERT_NE(0u, renderers[n]->GetPrepared().particleCount);
        renderers[n]->SetRenderNodeDraw(queue, n);
    }
    // Material 1 of each node is its trail, material 0 its particles.
    const RenderNodeItem items[] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    RenderNodeBatch batch;
    batch.items = items;
    batch.count = 4;
    // The cast holds because the device above creates exactly this kind of buffer.
    MemoryDynamicVBO& vbo = static_cast<MemoryDynamicVBO&>(*device.GetDynamicVBOIfAny());
    vbo.draws.clear();
    // The callback of the first node draws the whole batch, including the items of the second
    // node.
    queue.nodes[0].draw.multi(device, queue, batch, kShaderChannelsVertexBit);
    ASSERT_EQ(2u, vbo.draws.size());
    // The first draw is the trails, with one range per node in the order of the items.
    EXPECT_EQ(renderers[0]->GetPrepared().trailChunk.chunkIndex, vbo.draws[0].chunk);
    ASSERT_EQ(2u, vbo.draws[0].ranges.size());
    for (int n = 0; n < 2; ++n)
    {
        EXPECT_EQ(renderers[n]->GetPrepared().trailVertexByteOffset, vbo.draws[0].ranges[size_t(n)].firstVertex) << n;
        EXPECT_EQ(renderers[n]->GetPrepared().trailVertexCount, vbo.draws[0].ranges[size_t(n)].vertexCount) << n;
    }
    // The second draw is the particle quads, likewise with one range per node.
    EXPECT_EQ(renderers[0]->GetPrepared().geometryChunk.chunkIndex, vbo.draws[1].chunk);
    EXPECT_EQ(2u, vbo.draws[1].ranges.size());
    queue.Clear();
}

// A node joins a batch unless its mesh particles have 32-bit indices: those draw alone, with
// indices of their own size, and the batch beside them keeps the 16-bit ones.
TEST_F(ParticleRendererComponentTests, MeshParticlesWith32BitIndicesAreDrawnOutsideTheBatches)
{
    RoomyMeshDevice device;
    // Puts back both globals this test changes, the device and the capability flag, on any way
    // out.
    struct Restore
    {
        GfxDevice* savedDevice;
        bool saved32;
        ~Restore()
        {
            SetGfxDevice(savedDevice);
            GetGraphicsCaps().has32BitIndexBuffer = saved32;
        }
    } restore {IsGfxDevice() ? &GetGfxDevice() : nullptr, GetGraphicsCaps().has32BitIndexBuffer};
    SetGfxDevice(&device);
    // Set so that the wide mesh keeps its 32-bit indices whatever the machine supports.
    GetGraphicsCaps().has32BitIndexBuffer = true;
    Mesh& narrow = Triangle();
    Mesh& wide = Triangle();
    wide.SetIndexFormat(kIndexFormat32);
    const uint32_t triangle[] = {0, 1, 2};
    // The triangle is given again after the format change, and the format is then checked, so the
    // case really has the wide indices.
    ASSERT_TRUE(wide.SetTriangles(triangle, 3, 0, true));
    ASSERT_EQ(kIndexFormat32, wide.GetIndexFormat());
    struct Case
    {
        // indexSize is in bytes, 2 for 16-bit and 4 for 32-bit indices.
        const char* name;
        int mode;
        Mesh* mesh;
        bool batchable;
        uint32_t indexSize;
    };
    const Case cases[] = {
        {"billboards", ParticleSystemRenderer::kRenderBillboard, nullptr, true, 2},
        {"16-bit mesh", ParticleSystemRenderer::kRenderMesh, &narrow, true, 2},
        {"32-bit mesh", ParticleSystemRenderer::kRenderMesh, &wide, false, 4},
    };
    for (const Case& c : cases)
    {
        GameObject& object = MakeObject("Meshes");
        m_Objects.push_back(&object);
        ParticleSystem& system = AddComponentOf<ParticleSystem>(object);
        ParticleSystemRenderer* renderer = FindParticleSystemRenderer(system);
        ASSERT_NE(nullptr, renderer);
        renderer->SetRenderMode(c.mode);
        if (c.mesh != nullptr)
            renderer->SetMesh(0, c.mesh->GetInstanceID());
        renderer->UpdateCachedMeshes();
        system.Stop(false, kStopEmittingAndClear);
        system.GetModules().emission.enabled = false;
        system.Emit(2);
        ParticleSystemRenderer* list[] = {renderer};
        PrepareParticleGeometry(list, 1, ParticleCameraData(), Matrix4x4f::identity);
        // Geometry has to exist, or the checks on the draw would mean nothing.
        ASSERT_NE(0u, renderer->GetPrepared().particleCount) << c.name;
        RenderNodeQueue queue;
        queue.nodes.resize_initialized(1);
        renderer->SetRenderNodeDraw(queue, 0);
        // The flag is what the batching code looks at. A node without it must be drawn through its
        // single callback.
        EXPECT_EQ(c.batchable, (queue.nodes[0].draw.batchWords[0] & kRenderNodeBatchable) != 0) << c.name;
        MemoryDynamicVBO& vbo = static_cast<MemoryDynamicVBO&>(*device.GetDynamicVBOIfAny());
        // Drops whatever the preparation may have recorded, so that the one draw counted below is
        // this node's.
        vbo.draws.clear();
        EXPECT_EQ(1, queue.nodes[0].draw.single(device, queue, 0, kShaderChannelsVertexBit, 0)) << c.name;
        ASSERT_EQ(1u, vbo.draws.size()) << c.name;
        ASSERT_EQ(1u, vbo.draws[0].ranges.size()) << c.name;
        // The stride has to match the indices written, since 32-bit indices read as 16-bit ones
        // would give other triangles.
        EXPECT_EQ(c.indexSize, vbo.draws[0].indexStride) << c.name;
        queue.Clear();
    }
}

// The job's copy of the settings and its constants, against the system's transform and modules.
TEST_F(ParticleRendererComponentTests, AJobRecordTakesTheEmitterScaleAndTheShapesAlignment)
{
    // The job gets its own copy of the settings, so changes made for drawing do not reach the
    // component.
    struct Case
    {
        int scalingMode;
        bool shapeEnabled, alignToDirection;
        int alignment;
        Vector3f axisScale;
    };
    const Case cases[] = {
        {0, false, true, 0, {2, 3, 4}},
        {1, true, false, 0, {2, 3, 4}},
        {2, true, false, 0, {1, 1, 1}},
        // Aligning to the direction draws in the system's axes; the renderer keeps its own.
        {0, true, true, 2, {2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        GameObject& object = MakeObject("Scaled");
        m_Objects.push_back(&object);
        object.GetTransform().SetLocalScale(Vector3f(2, 3, 4));
        ParticleSystem& system = AddComponentOf<ParticleSystem>(object);
        ParticleSystemRenderer* renderer = FindParticleSystemRenderer(system);
        ASSERT_NE(nullptr, renderer);
        renderer->GetRenderSettingsWritable().m_RenderAlignment = 0;
        system.GetSettings().scalingMode = c.scalingMode;
        system.GetModules().shape.enabled = c.shapeEnabled;
        system.GetModules().shape.alignToDirection = c.alignToDirection;
        system.Simulate(0.001f, false, false, false);
        ParticleRenderConstants constants;
        ParticleRendererSettings settings;
        SetupParticleJobRecord(*renderer, system, ParticleCameraData(), Matrix4x4f::identity, constants, settings);
        // Checks the copy, and the next line the component, which must still hold 0.
        EXPECT_EQ(c.alignment, settings.m_RenderAlignment) << c.scalingMode << c.shapeEnabled << c.alignToDirection;
        EXPECT_EQ(0, renderer->GetRenderSettings().m_RenderAlignment);
        EXPECT_EQ(c.axisScale, constants.axisScale) << c.scalingMode;
    }
}

// The size limits are lines over depth: offsets for an orthographic camera, slopes for a
// perspective one; a limit that is not finite means none (a minimum of 0, a maximum of -1).
TEST_F(ParticleRendererComponentTests, TheSizeLimitsAreLinesOverDepthAndAnInfiniteLimitIsNone)
{
    // The numbers are chosen so that each limit and each kind of camera gives a different result.
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        bool orthographic;
        float minSize, maxSize, sizeFactor, projectionFactor;
        float minSlope, maxSlope, minOffset, maxOffset;
    };
    // For the orthographic camera the offset is the size times the size factor: 0.1 x 10 = 1 and
    // 0.5 x 10 = 5. For the perspective one the slope is minus the size times the size factor over
    // the projection factor: -0.1 x 2 / 4 = -0.05 and -0.5 x 2 / 4 = -0.25. The part that does not
    // apply is 0.
    const Case cases[] = {
        {true, 0.1f, 0.5f, 10.0f, 1.0f, 0.0f, 0.0f, 1.0f, 5.0f},
        {false, 0.1f, 0.5f, 2.0f, 4.0f, -0.05f, -0.25f, 0.0f, 0.0f},
        {false, 0.1f, inf, 2.0f, 4.0f, -0.05f, -1.0f, 0.0f, 0.0f},
        {true, std::nanf(""), inf, 10.0f, 1.0f, 0.0f, 0.0f, 0.0f, -1.0f},
    };
    GameObject& object = MakeObject("Limited");
    m_Objects.push_back(&object);
    ParticleSystem& system = AddComponentOf<ParticleSystem>(object);
    ParticleSystemRenderer* renderer = FindParticleSystemRenderer(system);
    ASSERT_NE(nullptr, renderer);
    for (const Case& c : cases)
    {
        // Written past the setters, so infinity and NaN reach the job setup unchanged.
        renderer->GetRenderSettingsWritable().m_MinParticleSize = c.minSize;
        renderer->GetRenderSettingsWritable().m_MaxParticleSize = c.maxSize;
        ParticleCameraData camera;
        camera.orthographic = c.orthographic;
        camera.sizeFactor = c.sizeFactor;
        camera.projectionFactor = c.projectionFactor;
        ParticleRenderConstants constants;
        ParticleRendererSettings settings;
        SetupParticleJobRecord(*renderer, system, camera, Matrix4x4f::identity, constants, settings);
        EXPECT_FLOAT_EQ(c.minSlope, constants.minSizeSlope) << c.orthographic << " " << c.minSize << " " << c.maxSize;
        EXPECT_FLOAT_EQ(c.maxSlope, constants.maxSizeSlope) << c.orthographic << " " << c.minSize << " " << c.maxSize;
        EXPECT_FLOAT_EQ(c.minOffset, constants.minSizeOffset) << c.orthographic << " " << c.minSize << " " << c.maxSize;
        EXPECT_FLOAT_EQ(c.maxOffset, constants.maxSizeOffset) << c.orthographic << " " << c.minSize << " " << c.maxSize;
    }
}

// Bounds updates within one pass leave the previous matrix where the pass found it.
TEST_F(ParticleRendererComponentTests, ThePreviousMatrixIsTakenOncePerPass)
{
    // A pass is told by the manager's stamp. The first update with a new stamp saves the old
    // matrix, and later updates with the same stamp change just the current one.
    ParticleSystemRenderer& renderer = Make();
    Transform& transform = renderer.GetGameObject().GetTransform();
    RendererUpdateManager& manager = GetRendererUpdateManager();
    transform.SetPosition(Vector3f(0, 0, 0));
    renderer.UpdateTransformInfo();
    // A reference, so the checks below see each update.
    const RendererTransformInfo& info = renderer.GetTransformInfo();
    EXPECT_EQ(0.0f, info.previousWorldMatrix.GetPosition().x);
    const struct
    {
        bool newPass;
        float x, previous;
    } steps[] = {
        {true, 1, 0},
        {false, 2, 0},
        {false, 3, 0},
        {true, 4, 3},
        {false, 5, 3},
        {true, 5, 5},
    };
    for (const auto& s : steps)
    {
        // The stamp has to move before the update that belongs to the new pass.
        if (s.newPass)
            manager.AdvanceStamp();
        transform.SetPosition(Vector3f(s.x, 0, 0));
        renderer.UpdateTransformInfo();
        EXPECT_EQ(s.x, info.worldMatrix.GetPosition().x) << s.x;
        EXPECT_EQ(s.previous, info.previousWorldMatrix.GetPosition().x) << s.x;
        // The stored stamp is how the next update can tell that the pass has been seen.
        EXPECT_EQ(manager.GetStamp(), info.stamp) << s.x;
    }
}

// The local box is the particles' world box taken back through the renderer's transform: the
// full inverse for scaling mode 0 (a pseudo-inverse when a parent flattens it), the rigid one
// otherwise, where a parent's negative scale mirrors the rotations below it. Without a particle
// system the world box is a point at the transform and the local box is empty.
TEST_F(ParticleRendererComponentTests, TheLocalBoxIsTheParticlesWorldBoxTakenBackThroughTheTransform)
{
    // 90 degrees about z.
    const Quaternionf quarterTurn(0, 0, 0.70710678f, 0.70710678f);
    struct Case
    {
        const char* name;
        int scalingMode;
        Vector3f parentScale;
        Quaternionf childRotation;
        Vector3f centre, extent;
    };
    // The child ends up at (-4 + 1, 0.5 + 2, 2 + 3) = (-3, 2.5, 5), and the world box has its
    // centre at (10, -3, 4), which gives (13, -5.5, -1) locally. Under the mirrored parent the
    // child is at y = -1.5, so the offset is (13, -1.5, -1). Undoing the reversed turn maps (x, y)
    // to (-y, x), which gives (1.5, 13), and the x and y extents change places.
    const Case cases[] = {
        {"hierarchy", 0, {1, 1, 1}, Quaternionf(0, 0, 0, 1), {13, -5.5f, -1}, {1, 2, 0.5f}},
        {"local", 1, {1, 1, 1}, Quaternionf(0, 0, 0, 1), {13, -5.5f, -1}, {1, 2, 0.5f}},
        {"shape", 2, {1, 1, 1}, Quaternionf(0, 0, 0, 1), {13, -5.5f, -1}, {1, 2, 0.5f}},
        // A quarter turn under a parent mirrored in y turns the other way.
        {"mirrored", 1, {1, -1, 1}, quarterTurn, {1.5f, 13, -1}, {2, 1, 0.5f}},
    };
    for (const Case& c : cases)
    {
        GameObject& parent = MakeObject("Parent");
        m_Objects.push_back(&parent);
        parent.GetTransform().SetLocalPositionRotationAndScale(Vector3f(-4, 0.5f, 2), Quaternionf(0, 0, 0, 1), c.parentScale);
        GameObject& child = MakeObject("Child");
        // The child hangs below the parent, so destroying the parent at the end takes it along.
        child.GetTransform().SetParent(&parent.GetTransform(), 0);
        child.GetTransform().SetLocalPositionRotationAndScale(Vector3f(1, 2, 3), c.childRotation, Vector3f(1, 1, 1));
        ParticleSystem& system = AddComponentOf<ParticleSystem>(child);
        ParticleSystemRenderer* renderer = FindParticleSystemRenderer(system);
        ASSERT_NE(nullptr, renderer);
        // In world space the particles' bounds are already world coordinates and can be given
        // directly.
        system.GetSettings().moveWithTransform = kSimulationSpaceWorld;
        system.GetSettings().scalingMode = c.scalingMode;
        // The bounds are written by hand and nothing is simulated, so the box is known exactly.
        system.GetPlayback().boundsMin = Vector3f(9, -5, 3.5f);
        system.GetPlayback().boundsMax = Vector3f(11, -1, 4.5f);
        renderer->UpdateTransformInfo();
        const RendererTransformInfo& info = renderer->GetTransformInfo();
        EXPECT_NEAR(10.0f, info.worldAABB.m_Center.x, 1e-4f) << c.name;
        EXPECT_NEAR(2.0f, info.worldAABB.m_Extent.y, 1e-4f) << c.name;
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(c.centre[a], info.localAABB.m_Center[a], 1e-4f) << c.name << " axis " << a;
            EXPECT_NEAR(c.extent[a], info.localAABB.m_Extent[a], 1e-4f) << c.name << " axis " << a;
        }
        // The mirrored parent puts the child at another height, so this position holds for the
        // other cases.
        if (c.parentScale.y > 0.0f)
        {
            EXPECT_EQ(Vector3f(-3, 2.5f, 5), info.worldMatrix.GetPosition()) << c.name;
        }
    }

    // A parent flattened in y: the pseudo-inverse keeps the box finite.
    GameObject& flat = MakeObject("Flat");
    m_Objects.push_back(&flat);
    // A scale of 0 in y makes the matrix singular, and a plain inverse would divide by zero.
    flat.GetTransform().SetLocalScale(Vector3f(1, 0, 1));
    GameObject& flattened = MakeObject("Flattened");
    flattened.GetTransform().SetParent(&flat.GetTransform(), 0);
    ParticleSystem& system = AddComponentOf<ParticleSystem>(flattened);
    system.GetSettings().moveWithTransform = kSimulationSpaceWorld;
    system.GetSettings().scalingMode = 0;
    system.GetPlayback().boundsMin = Vector3f(9, -5, 3.5f);
    system.GetPlayback().boundsMax = Vector3f(11, -1, 4.5f);
    ParticleSystemRenderer* renderer = FindParticleSystemRenderer(system);
    ASSERT_NE(nullptr, renderer);
    renderer->UpdateTransformInfo();
    for (int a = 0; a < 3; ++a)
    {
        // Just finiteness is checked, as a flattened axis has no single right answer. An infinite
        // or NaN box would upset culling.
        EXPECT_TRUE(std::isfinite(renderer->GetTransformInfo().localAABB.m_Center[a])) << a;
        EXPECT_TRUE(std::isfinite(renderer->GetTransformInfo().localAABB.m_Extent[a])) << a;
    }

    // No particle system: a point at the transform, and nothing locally.
    ParticleSystemRenderer& alone = Make();
    alone.GetGameObject().GetTransform().SetPosition(Vector3f(3, 4, 5));
    alone.UpdateTransformInfo();
    EXPECT_EQ(Vector3f(3, 4, 5), alone.GetTransformInfo().worldAABB.m_Center);
    // The world box has no extent, but it does follow the transform, so the object still has a
    // place.
    EXPECT_EQ(Vector3f(0, 0, 0), alone.GetTransformInfo().worldAABB.m_Extent);
    EXPECT_EQ(Vector3f(0, 0, 0), alone.GetTransformInfo().localAABB.m_Center);
    EXPECT_EQ(Vector3f(0, 0, 0), alone.GetTransformInfo().localAABB.m_Extent);
}

TEST_F(ParticleRendererComponentTests, AStretchedParticlesBoxReachesItsTail)
{
    // Compares a plain billboard with a stretched one under the same motion. Their boxes may
    // differ at the tail alone.
    struct Case
    {
        int renderMode;
        float lowZ; // after a step of 1 ms: the head at z 0.004
    };
    // The head moves 4 x 0.001 = 0.004. The stretch per unit of velocity is 0.5 + 2 x 1 / 4 = 1,
    // the size part divided by the speed, so the tail lies 4 x 1 = 4 behind the head.
    const Case cases[] = {
        {ParticleSystemRenderer::kRenderBillboard, 0.004f - 0.5f},
        // tail = head - 4 x (0.5 + 2 x 1 / 4), less half the size
        {ParticleSystemRenderer::kRenderStretch, 0.004f - 4.0f - 0.5f},
    };
    for (const Case& c : cases)
    {
        GameObject& object = MakeObject("Stretched");
        m_Objects.push_back(&object);
        ParticleSystem& system = AddComponentOf<ParticleSystem>(object);
        ParticleSystemRenderer* renderer = FindParticleSystemRenderer(system);
        ASSERT_NE(nullptr, renderer);
        renderer->SetRenderMode(c.renderMode);
        // Set for the billboard too, whose box must not react to them.
        renderer->GetRenderSettingsWritable().m_VelocityScale = 0.5f;
        renderer->GetRenderSettingsWritable().m_LengthScale = 2.0f;
        system.Stop(false, kStopEmittingAndClear);
        system.GetSettings().moveWithTransform = kSimulationSpaceWorld;
        system.GetModules().emission.enabled = false;
        // Without gravity the velocity stays at 4 along z over the step.
        system.GetModules().initial.gravityModifier.ResetToMode(kMMCScalar, 0.0f);
        system.Emit(1);
        // Emission picks its own position, velocity and size, so they are overwritten before the
        // step that computes the bounds.
        ParticleBuffer& p = system.GetParticles();
        ASSERT_EQ(1u, p.Count());
        for (int a = 0; a < 3; ++a)
        {
            p.position[a][0] = 0.0f;
            p.velocity[a][0] = a == 2 ? 4.0f : 0.0f;
        }
        p.startSize[0][0] = 1.0f;
        // The current size exists in some systems and not in others, and it must agree with the
        // start size where it does.
        if (p.usesCurrentSize)
            p.currentSize[0][0] = 1.0f;
        system.Simulate(0.001f, false, false, false);
        EXPECT_NEAR(c.lowZ, system.GetPlayback().boundsMin.z, 1e-4f) << c.renderMode;
        // The front of the box is the same in both modes: the head plus half the size.
        EXPECT_NEAR(0.004f + 0.5f, system.GetPlayback().boundsMax.z, 1e-4f) << c.renderMode;
        // Sideways the box is half the size as well, so the stretch adds nothing across the
        // direction of motion.
        EXPECT_NEAR(-0.5f, system.GetPlayback().boundsMin.x, 1e-4f) << c.renderMode;
    }
}
}
