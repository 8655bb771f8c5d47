/*
 * Turns a renderer's choice of vertex streams into a vertex layout and fills the per-particle
 * values those streams need. The build step lists the active streams, gives position, normal,
 * tangent and colour their own channels, packs the rest into texcoords, then fetches a shared
 * format and hashes the list into a key. The write step walks a stream list in the same order: it
 * computes what the particle arrays can give and records in a slot table where the vertex writers
 * put the rest. Both steps take their sizes from one table of floats per kind, so the layout and
 * the written data agree.
 */
#include "Modules/ParticleSystem/rendering/ParticleVertexStreams.h"

#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/rendering/ParticleGeometry.h"
#include "Modules/ParticleSystem/rendering/ParticleSystemRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Logging/LogAssert.h"

#include <xxhash.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kStreamLayoutSeed = 0x8F37154B;
constexpr uint32_t kStreamRandomSalt = 0x3FB09A55;

// Floats per kind, 0 for invalid; the colour is one packed word.
constexpr int8_t kStreamFloats[45] = {3, 3, 4, 1, 2, 2, 2, 2, 1, 1, 3, 1, 1, 2, 3, 1, 3, 1, 3, 3, 1, 1, 1, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1,
    2, 3, 4, 1, 2, 3, 1, 2, 3};

// The four fixed kinds lie below UV0 and invalid bytes lie above the terminator, so once the fixed
// kinds are handled, false means an invalid byte.
bool InTexcoordArea(ParticleVertexStream stream)
{
    return stream >= ParticleVertexStream::UV0 && stream < ParticleVertexStream::StreamListEnd;
}

// The table has no entry for the terminator or anything above it, so callers must reject those
// bytes before asking.
int FloatsOf(ParticleVertexStream stream)
{
    return kStreamFloats[StreamByte(stream)];
}

// These close a texcoord channel wherever they begin.
bool IsFourFloatKind(ParticleVertexStream stream)
{
    using enum ParticleVertexStream;
    return stream == StableRandomXYZW || stream == VaryingRandomXYZW || stream == CustomData1XYZW || stream == CustomData2XYZW;
}

void ReportBadStream(int stream, int32_t instanceID)
{
    char message[96];
    std::snprintf(message, sizeof(message), "Unexpected Particle System vertex stream (%d)", stream);
    LogString(message, 0, __FILE__, __LINE__, kLogModeError, instanceID);
}

// The format of the channels the build described, in channel order at running offsets.
MeshVertexFormat* SharedVertexFormat(const ParticleRendererSettings& s)
{
    ChannelLayout layout;
    uint32_t offset = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        // A dimension of 0 marks a channel that no stream set, and it takes no space.
        if (s.channelDimension[c] == 0)
            continue;
        layout.channels[c] = ChannelInfo {0, uint8_t(offset), s.channelFormat[c], s.channelDimension[c]};
        // Colour components take one byte each, the others four: a colour adds 4 bytes, a
        // three-float position 12. With all fixed channels and four full texcoords the sum is 108,
        // which fits the 8-bit offset.
        offset += s.channelFormat[c] == kVertexFormatColorUNorm8 ? s.channelDimension[c] : 4u * s.channelDimension[c];
    }
    return GetMeshVertexFormatManager().GetMeshVertexFormat(layout);
}
}

// Keeps no state: the same seed gives the same number, which is what lets stable random streams
// hold their value from frame to frame. The result has 23 bits, scaled by about 2^-23; the
// largest, 0x7FFFFF, rounds to exactly 1, so the upper end of the range can occur.
float ParticleRandomHash(uint32_t x)
{
    const uint32_t w = x * 0x6AB51B9Du + 0x714ACB3Fu;
    const uint32_t s = x ^ (x << 11);
    const uint32_t r = ((w ^ s ^ (s >> 8)) & 0x7FFFFFu) ^ (w >> 19);
    return float(r & 0x7FFFFFu) * 1.1920930e-07f;
}

namespace
{
// The streams a renderer writes, ended by the list's end: its own list when it uses custom
// streams, else the defaults for meshes (by the mesh's channels) or for billboards.
void ListActiveStreams(ParticleRendererSettings& s, int meshUVSets, bool meshNormals, bool meshTangents)
{
    using enum ParticleVertexStream;
    int n = 0;
    if (s.m_UseCustomVertexStreams != 0)
    {
        // The bound leaves n at 45 at most, which is the last entry of the list storage, so the
        // terminator written at the end still fits.
        while (n < kParticleMaxVertexStreams && s.m_VertexStreams[n] != StreamByte(StreamListEnd))
        {
            s.activeStreams[n] = s.m_VertexStreams[n];
            ++n;
        }
    }
    else if (s.m_RenderMode == ParticleSystemRenderer::kRenderMesh && s.m_CachedMeshes[0] != nullptr)
    {
        s.activeStreams[n++] = StreamByte(Position);
        if (meshNormals)
            s.activeStreams[n++] = StreamByte(Normal);
        s.activeStreams[n++] = StreamByte(Color);
        for (int uv = 0; uv < meshUVSets && uv < 4; ++uv)
            s.activeStreams[n++] = uint8_t(StreamByte(UV0) + uv);
        if (meshTangents)
            s.activeStreams[n++] = StreamByte(Tangent);
        // Pays in advance for texcoord 1, which is declared four floats wide although UV1 adds
        // just two to the texcoord stride. With position, normal, colour, UV0 and UV1 the total is
        // 8 + 28 + 16 = 52 bytes, equal to the channels' 12 + 12 + 4 + 8 + 16. The layout step
        // adds to this value, so it must not clear it.
        if (meshUVSets >= 2)
            s.vertexStride = 8;
    }
    else
    {
        for (ParticleVertexStream stream : {Position, Normal, Color, UV0})
            s.activeStreams[n++] = StreamByte(stream);
    }
    s.activeStreams[n] = StreamByte(StreamListEnd);
}

// Each active stream's channel, format and dimension and the vertex and texcoord strides:
// fixed channels first, the rest packed into texcoords.
void LayOutStreamChannels(ParticleRendererSettings& s, int32_t contextInstanceID)
{
    using enum ParticleVertexStream;
    const bool custom = s.m_UseCustomVertexStreams != 0;
    s.needsNoiseA = s.needsNoiseB = 0;

    auto setChannel = [&](int channel, uint8_t format, uint8_t dimension) {
        s.channelFormat[channel] = format;
        s.channelDimension[channel] = dimension;
    };
    // floats counts those packed but not yet in a closed channel; texcoord counts the channels
    // closed so far.
    int floats = 0, texcoord = 0;
    auto closeTexcoord = [&](uint8_t dimension) {
        setChannel(kShaderChannelTexCoord0 + std::min(texcoord, 3), kVertexFormatFloat, dimension);
        ++texcoord;
    };
    for (int i = 0; i < kParticleMaxVertexStreams && s.activeStreams[i] != StreamByte(StreamListEnd); ++i)
    {
        const ParticleVertexStream stream = ParticleVertexStream(s.activeStreams[i]);
        switch (stream)
        {
        case Position:
            s.vertexStride += 12;
            setChannel(kShaderChannelVertex, kVertexFormatFloat, 3);
            continue;
        case Normal:
            s.vertexStride += 12;
            setChannel(kShaderChannelNormal, kVertexFormatFloat, 3);
            continue;
        case Tangent:
            s.vertexStride += 16;
            setChannel(kShaderChannelTangent, kVertexFormatFloat, 4);
            continue;
        case Color:
            s.vertexStride += 4;
            setChannel(kShaderChannelColor, kVertexFormatColorUNorm8, 4);
            continue;
        default:
            break;
        }
        // An unknown byte is reported and adds nothing to the strides or channels, and it never
        // reaches the float table.
        if (!InTexcoordArea(stream))
        {
            ReportBadStream(StreamByte(stream), contextInstanceID);
            continue;
        }
        const int k = FloatsOf(stream);
        s.texcoordStride = uint16_t(s.texcoordStride + 4 * k);
        if (stream >= UV0 && stream <= UV3)
            ++s.uvStreamCount;
        if (stream >= NoiseAX && stream <= NoiseAXYZ)
            s.needsNoiseA = 1;
        if (stream >= NoiseBX && stream <= NoiseBXYZ)
            s.needsNoiseB = 1;
        // Four more floats fill one channel and leave the pending remainder as it was, so floats
        // stays untouched. UV0, StableRandomXYZW and UV1 in a custom list close one channel at the
        // second stream and another at the third: 8 floats in two channels.
        if (IsFourFloatKind(stream))
        {
            // The packed run is cut into fours regardless of where streams begin.
            closeTexcoord(4);
            continue;
        }
        // Custom streams are packed tightly: UV0 and Velocity make 5 floats, one full channel and
        // 1 left over. In a default list each UV set counts as a whole channel, so that sets never
        // share one.
        floats += custom ? k : 4;
        while (floats >= 4)
        {
            // The default lists declare their UV channels as two floats, except texcoord 1 of
            // a mesh with two or more sets.
            closeTexcoord(!custom && texcoord != 1 ? 2 : 4);
            floats -= 4;
        }
    }
    // The last channel of a custom list is declared with just the 1 to 3 floats left. Default
    // lists leave none.
    if (floats != 0)
        closeTexcoord(uint8_t(floats));
}
}

void BuildParticleVertexFormat(ParticleRendererSettings& s, int meshUVSets, bool meshNormals, bool meshTangents, int32_t contextInstanceID)
{
    // A set key makes this a no-op, so whoever changes the streams, the render mode or the mesh
    // must zero the key for the change to take effect.
    if (s.streamLayoutKey != 0)
        return;
    // The strides are cleared before the list is made because listing may already put bytes into
    // the vertex stride.
    s.vertexStride = 0;
    s.texcoordStride = 0;
    s.uvStreamCount = 0;
    std::memset(s.channelFormat, 0, sizeof(s.channelFormat));
    std::memset(s.channelDimension, 0, sizeof(s.channelDimension));
    // The key hashes the whole array, so bytes left from a longer earlier list would give equal
    // lists different keys. Zeros after the terminator are harmless, since readers stop there.
    std::memset(s.activeStreams, 0, sizeof(s.activeStreams));
    ListActiveStreams(s, meshUVSets, meshNormals, meshTangents);
    LayOutStreamChannels(s, contextInstanceID);
    // Added after the layout, when the texcoord sum is final. The texcoord stride also stays
    // available by itself.
    s.vertexStride = uint16_t(s.vertexStride + s.texcoordStride);
    s.vertexFormat = SharedVertexFormat(s);
    s.streamLayoutKey = XXH32(s.activeStreams, sizeof(s.activeStreams), kStreamLayoutSeed);
    // A key of 0 means "not built".
    if (s.streamLayoutKey == 0)
        s.streamLayoutKey = 1;
}

namespace
{
// Writes a stream the particles' data gives (animation frames, sizes, rotations, ages,
// randoms, custom data, noise) for each particle at `dest`, `stride` bytes apart.
void WriteComputedStream(ParticleVertexStream stream, uint8_t* dest, uint32_t stride, bool rotation3D, const ParticleRenderConstants& constants,
    const ParticleBuffer& p, const ParticleScratchArrays& scratch)
{
    using enum ParticleVertexStream;
    const size_t count = p.Count();
    const int k = FloatsOf(stream);
    // Goes through memcpy, so the destination needs no float alignment.
    auto put = [&](size_t particle, int component, float value) {
        std::memcpy(dest + particle * stride + 4 * component, &value, 4);
    };
    const ParticleBuffer::FloatArray* sizes = p.usesCurrentSize ? p.currentSize : p.startSize;
    for (size_t i = 0; i < count; ++i)
    {
        switch (stream)
        {
        case AnimBlend:
        case AnimFrame:
        {
            // The stored frame is a fraction of the sheet: 0.4 of 8 frames gives 3.2, so AnimFrame
            // writes 3.2 and AnimBlend 0.2. Without animation both are 0.
            const float f = scratch.animationFrames != nullptr ? scratch.animationFrames[i] * constants.frameCount : 0.0f;
            put(i, 0, stream == AnimFrame ? f : f - std::trunc(f));
            break;
        }
        case SizeX:
        case SizeXY:
        case SizeXYZ:
        {
            const float x = sizes[0][i];
            // Particles with a single size repeat x in each component, and their y and z arrays
            // are not read.
            for (int c = 0; c < k; ++c)
                put(i, c, c == 0 || !p.uses3DSize ? x : sizes[c][i]);
            break;
        }
        case Rotation:
            put(i, 0, p.rotation[2][i]);
            break;
        case Rotation3D:
            // The z angle is written in any case; x and y need both the caller's flag and
            // particles that carry 3D rotation, else they are 0.
            for (int c = 0; c < 3; ++c)
                put(i, c, c == 2 || (rotation3D && p.uses3DRotation) ? p.rotation[c][i] : 0.0f);
            break;
        case RotationSpeed:
            put(i, 0, p.UsesAngularVelocity() ? p.angularVelocity[2][i] : 0.0f);
            break;
        case RotationSpeed3D:
            for (int c = 0; c < 3; ++c)
            {
                const bool present = p.UsesAngularVelocity() && (c == 2 || (rotation3D && p.uses3DRotation));
                put(i, c, present ? p.angularVelocity[c][i] : 0.0f);
            }
            break;
        case NormalizedAge:
            // Age is kept in percent, so 25 becomes 0.25.
            put(i, 0, p.agePercent[i] * 0.01f);
            break;
        case InverseStartLifetime:
            put(i, 0, p.invStartLifetime[i]);
            break;
        default:
            if (stream >= StableRandomX && stream <= StableRandomXYZW)
            {
                // Each component hashes the next seed, so the first components agree between the
                // one- to four-float kinds of the same particle.
                for (int c = 0; c < k; ++c)
                    put(i, c, ParticleRandomHash(p.randomSeed[i] + kStreamRandomSalt + uint32_t(c)));
            }
            else if (stream >= VaryingRandomX && stream <= VaryingRandomXYZW)
            {
                // Age joins the seed, so the number changes as the particle ages yet is repeatable
                // for the same age. At 50 percent the term is 5000000, and at 100 percent it is
                // 10000000, well inside int32.
                const uint32_t age = uint32_t(int32_t(p.agePercent[i] * 100000.0f));
                for (int c = 0; c < k; ++c)
                    put(i, c, ParticleRandomHash(p.randomSeed[i] + age + kStreamRandomSalt + uint32_t(c)));
            }
            else if (stream >= CustomData1X && stream <= CustomData2XYZW)
            {
                // Streams the particles do not carry read as zeros.
                const int custom = stream >= CustomData2X ? 1 : 0;
                for (int c = 0; c < k; ++c)
                    put(i, c, p.UsesCustomData(custom) ? p.customData[custom][c][i] : 0.0f);
            }
            else
            {
                // The noise kinds are what remains here, because the caller keeps the
                // writer-filled kinds away. A streams read the accumulated noise, B streams the
                // current one.
                const bool sumA = stream <= NoiseAXYZ;
                const bool present = sumA ? p.UsesAccumulatedNoise() : p.UsesCurrentNoise();
                for (int c = 0; c < k; ++c)
                    put(i, c, present ? (sumA ? p.accumulatedNoise : p.currentNoise)[c][i] : 0.0f);
            }
            break;
        }
    }
}
}

// The caller's stride must cover the floats of all non-fixed streams in the list, since blocks of
// neighbouring particles would otherwise overlap.
void WriteCustomStreams(const uint8_t* streamList, uint8_t* dest, uint32_t stride, bool rotation3D, const ParticleRenderConstants& constants,
    const ParticleBuffer& p, const ParticleScratchArrays& scratch, uint8_t* slotTable[45])
{
    using enum ParticleVertexStream;
    for (int i = 0; i < 45; ++i)
        slotTable[i] = nullptr;
    // Offset inside one particle's block. It advances for writer-filled streams as well as
    // computed ones: UV0, StableRandomX and Center start at 0, 8 and 12, and the block ends at 24.
    uint32_t o = 0;
    for (int e = 0; e < kParticleMaxVertexStreams && streamList[e] != StreamByte(StreamListEnd); ++e)
    {
        if (streamList[e] > StreamByte(StreamListEnd))
        {
            ReportBadStream(streamList[e], 0);
            continue;
        }
        const ParticleVertexStream stream = ParticleVertexStream(streamList[e]);
        const int k = FloatsOf(stream);
        switch (stream)
        {
        // The fixed kinds take no room in the block. Their entry just has to be non-null, to show
        // that the layout has the channel.
        case Position:
        case Normal:
        case Tangent:
        case Color:
            slotTable[streamList[e]] = dest;
            continue;
        case UV0:
        case UV1:
        case UV2:
        case UV3:
        case Center:
        case VertexIndex:
        case Velocity:
        case Speed:
            // Points into the first particle's block; the same stream of particle i lies i strides
            // further.
            slotTable[streamList[e]] = dest + o;
            o += 4 * k;
            continue;
        default:
            break;
        }
        WriteComputedStream(stream, dest + o, stride, rotation3D, constants, p, scratch);
        o += 4 * k;
    }
}
