/*
 * Turns a list of stream kinds into a vertex layout, then into the bytes each particle supplies
 * for it. BuildParticleVertexFormat stores the list, strides, channel table and layout key in the
 * renderer settings; GetParticleVertexFormat reads that channel table, so the build has to come
 * first. WriteCustomStreams walks such a list over packed per-particle blocks: it writes what it
 * can take from the particle arrays and leaves pointers in the slot table for the rest. Sizes come
 * from kStreamFloats, which is indexed by stream number and must keep the order of the enum.
 */
#include "Modules/ParticleSystem/ParticleVertexStreams.h"

#include "Modules/ParticleSystem/ParticleData.h"
#include "Modules/ParticleSystem/ParticleGeometry.h"
#include "Modules/ParticleSystem/ParticleSystemRenderer.h"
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

// The four kinds below kStreamUV0 have shader channels of their own; the others share the texcoord
// channels as one packed run of floats.
bool InTexcoordArea(int stream)
{
    return stream >= kStreamUV0 && stream < kStreamListEnd;
}

void ReportBadStream(int stream, int32_t instanceID)
{
    char message[96];
    std::snprintf(message, sizeof(message), "Unexpected Particle System vertex stream (%d)", stream);
    LogString(message, 0, __FILE__, __LINE__, kLogModeError, instanceID);
}
}

int ParticleStreamFloats(int stream)
{
    return stream >= 0 && stream < 45 ? kStreamFloats[stream] : 0;
}

float ParticleRandomHash(uint32_t x)
{
    const uint32_t w = x * 0x6AB51B9Du + 0x714ACB3Fu;
    const uint32_t s = x ^ (x << 11);
    // Keeps 23 bits, scaled below by about 2^-23: 0x400000 gives about 0.5, and 0x7FFFFF gives 1
    // to within rounding. w >> 19 has at most 13 bits, so it stirs the low end alone.
    const uint32_t r = ((w ^ s ^ (s >> 8)) & 0x7FFFFFu) ^ (w >> 19);
    return float(r & 0x7FFFFFu) * 1.1920930e-07f;
}

void BuildParticleVertexFormat(ParticleRendererSettings& s, int meshUVSets, bool meshNormals, bool meshTangents, int32_t contextInstanceID)
{
    // While the key is nonzero the arguments are ignored, so a change of stream list, render mode
    // or mesh takes effect after the key is set back to 0.
    if (s.streamLayoutKey != 0)
        return;
    s.vertexStride = 0;
    s.texcoordStride = 0;
    s.uvStreamCount = 0;
    std::memset(s.channelFormat, 0, sizeof(s.channelFormat));
    std::memset(s.channelDimension, 0, sizeof(s.channelDimension));
    // The whole array is hashed for the key, tail included; stale bytes behind the end mark would
    // give equal lists different keys.
    std::memset(s.activeStreams, 0, sizeof(s.activeStreams));
    const bool custom = s.m_UseCustomVertexStreams != 0;
    int n = 0;
    if (custom)
    {
        while (n < kParticleMaxVertexStreams && s.m_VertexStreams[n] != kParticleStreamListEnd)
        {
            s.activeStreams[n] = s.m_VertexStreams[n];
            ++n;
        }
    }
    else if (s.m_RenderMode == ParticleSystemRenderer::kRenderMesh && s.m_CachedMeshes[0] != nullptr)
    {
        s.activeStreams[n++] = kStreamPosition;
        if (meshNormals)
            s.activeStreams[n++] = kStreamNormal;
        s.activeStreams[n++] = kStreamColor;
        for (int uv = 0; uv < meshUVSets && uv < 4; ++uv)
            s.activeStreams[n++] = uint8_t(kStreamUV0 + uv);
        if (meshTangents)
            s.activeStreams[n++] = kStreamTangent;
        // Texcoord 1 is declared four floats wide below although its stream counts two, so the
        // stride starts with the missing 8 bytes. Two UV sets with normals and tangents: 8 + 12 +
        // 12 + 4 + 16, plus 16 of texcoords, makes 68, the sum of the declared channels.
        if (meshUVSets >= 2)
            s.vertexStride = 8;
    }
    else
    {
        // Mesh mode without a first cached mesh lands here too. The stride comes to 12 + 12 + 4 +
        // 8 = 36 bytes.
        const uint8_t defaults[4] = {kStreamPosition, kStreamNormal, kStreamColor, kStreamUV0};
        for (uint8_t stream : defaults)
            s.activeStreams[n++] = stream;
    }
    s.activeStreams[n] = kParticleStreamListEnd;
    s.needsNoiseA = s.needsNoiseB = 0;

    auto setChannel = [&](int channel, uint8_t format, uint8_t dimension) {
        s.channelFormat[channel] = format;
        s.channelDimension[channel] = dimension;
    };
    int floats = 0, texcoord = 0;
    auto closeTexcoord = [&](uint8_t dimension) {
        setChannel(kShaderChannelTexCoord0 + std::min(texcoord, 3), kVertexFormatFloat, dimension);
        ++texcoord;
    };
    for (int i = 0; i < kParticleMaxVertexStreams && s.activeStreams[i] != kParticleStreamListEnd; ++i)
    {
        const int stream = s.activeStreams[i];
        switch (stream)
        {
        // The four kinds with their own channel skip the packing below, so a colour listed between
        // two texcoord streams does not break the run of floats.
        case kStreamPosition:
            s.vertexStride += 12;
            setChannel(kShaderChannelVertex, kVertexFormatFloat, 3);
            continue;
        case kStreamNormal:
            s.vertexStride += 12;
            setChannel(kShaderChannelNormal, kVertexFormatFloat, 3);
            continue;
        case kStreamTangent:
            s.vertexStride += 16;
            setChannel(kShaderChannelTangent, kVertexFormatFloat, 4);
            continue;
        case kStreamColor:
            s.vertexStride += 4;
            setChannel(kShaderChannelColor, kVertexFormatColorUNorm8, 4);
            continue;
        default:
            break;
        }
        if (!InTexcoordArea(stream))
        {
            ReportBadStream(stream, contextInstanceID);
            continue;
        }
        const int k = kStreamFloats[stream];
        s.texcoordStride = uint16_t(s.texcoordStride + 4 * k);
        if (stream >= kStreamUV0 && stream <= kStreamUV3)
            ++s.uvStreamCount;
        if (stream >= kStreamNoiseAX && stream <= kStreamNoiseAXYZ)
            s.needsNoiseA = 1;
        if (stream >= kStreamNoiseBX && stream <= kStreamNoiseBXYZ)
            s.needsNoiseB = 1;
        // A four-float stream fills one texcoord and leaves the open remainder as it was. UV0 and
        // then kStreamStableRandomXYZW closes texcoord 0 with four floats, and the two still open
        // become texcoord 1 after the loop: six floats, as listed.
        if (stream == kStreamStableRandomXYZW || stream == kStreamVaryingRandomXYZW || stream == kStreamCustomData1XYZW || stream == kStreamCustomData2XYZW)
        {
            // The packed run is cut into fours regardless of where streams begin.
            closeTexcoord(4);
            continue;
        }
        // Custom streams are packed tightly: UV0 and UV1 (2 + 2) share one texcoord. In the
        // default lists each UV set counts as a full four, so that each closes a texcoord of its
        // own.
        floats += custom ? k : 4;
        while (floats >= 4)
        {
            // The default lists declare their UV channels as two floats, except texcoord 1 of
            // a mesh with two or more sets.
            closeTexcoord(!custom && texcoord != 1 ? 2 : 4);
            floats -= 4;
        }
    }
    // One to three floats can be left over from a custom list; the last texcoord is declared just
    // that wide.
    if (floats != 0)
        closeTexcoord(uint8_t(floats));
    s.vertexStride = uint16_t(s.vertexStride + s.texcoordStride);
    s.streamLayoutKey = XXH32(s.activeStreams, sizeof(s.activeStreams), kStreamLayoutSeed);
    // A key of 0 means "not built".
    if (s.streamLayoutKey == 0)
        s.streamLayoutKey = 1;
}

MeshVertexFormat* GetParticleVertexFormat(const ParticleRendererSettings& s)
{
    ChannelLayout layout;
    uint32_t offset = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (s.channelDimension[c] == 0)
            continue;
        layout.channels[c] = ChannelInfo {0, uint8_t(offset), s.channelFormat[c], s.channelDimension[c]};
        // Channels lie in channel order, whatever the order of the stream list. Four colour
        // components take 4 bytes, three floats 12. The offset is stored in one byte, so a channel
        // has to begin within the first 256.
        offset += s.channelFormat[c] == kVertexFormatColorUNorm8 ? s.channelDimension[c] : 4u * s.channelDimension[c];
    }
    return GetMeshVertexFormatManager().GetMeshVertexFormat(layout);
}

void WriteCustomStreams(const uint8_t* streamList, uint8_t* dest, uint32_t stride, bool rotation3D, const ParticleRenderConstants& constants,
    const ParticleData& p, const ParticleScratchArrays& scratch, uint8_t* slotTable[45])
{
    // Cleared first, so that an entry still null afterwards means the list lacks that stream.
    for (int i = 0; i < 45; ++i)
        slotTable[i] = nullptr;
    const size_t count = p.Count();
    uint32_t o = 0;
    auto put = [&](size_t particle, int component, float value) {
        std::memcpy(dest + o + particle * stride + 4 * component, &value, 4);
    };
    for (int e = 0; e < kParticleMaxVertexStreams && streamList[e] != kParticleStreamListEnd; ++e)
    {
        const int stream = streamList[e];
        if (stream > kParticleMaxVertexStreams)
        {
            ReportBadStream(stream, 0);
            continue;
        }
        const int k = kStreamFloats[stream];
        switch (stream)
        {
        case kStreamPosition:
        case kStreamNormal:
        case kStreamTangent:
        case kStreamColor:
            // These take no room in the block, as o stays put; the entry just marks the stream as
            // present.
            slotTable[stream] = dest;
            continue;
        case kStreamUV0:
        case kStreamUV1:
        case kStreamUV2:
        case kStreamUV3:
        case kStreamCenter:
        case kStreamVertexIndex:
        case kStreamVelocity:
        case kStreamSpeed:
            // Room is set aside but not filled here: the vertex writer finds it through the slot.
            // With UV0 and then kStreamCenter, the slots lie at bytes 0 and 8 and the next stream
            // starts at 20.
            slotTable[stream] = dest + o;
            o += 4 * k;
            continue;
        default:
            break;
        }
        const ParticleData::FloatArray* sizes = p.UsesCurrentSize() ? p.currentSize : p.startSize;
        for (size_t i = 0; i < count; ++i)
        {
            switch (stream)
            {
            case kStreamAnimBlend:
            case kStreamAnimFrame:
            {
                // A stored frame of 0.3 with a frameCount of 16 gives 4.8: kStreamAnimFrame gets
                // 4.8 and kStreamAnimBlend its fraction, 0.8. Without frame data both are 0.
                const float f = scratch.animationFrames != nullptr ? scratch.animationFrames[i] * constants.frameCount : 0.0f;
                put(i, 0, stream == kStreamAnimFrame ? f : f - std::trunc(f));
                break;
            }
            case kStreamSizeX:
            case kStreamSizeXY:
            case kStreamSizeXYZ:
            {
                const float x = sizes[0][i];
                // Particles without 3D size repeat x in the other components, and their y and z
                // arrays are not read.
                for (int c = 0; c < k; ++c)
                    put(i, c, c == 0 || !p.UsesSize3D() ? x : sizes[c][i]);
                break;
            }
            case kStreamRotation:
                put(i, 0, p.rotation[2][i]);
                break;
            case kStreamRotation3D:
                // The z angle is read in any case; x and y need both the caller's flag and
                // particles that carry 3D rotation, else they are 0.
                for (int c = 0; c < 3; ++c)
                    put(i, c, c == 2 || (rotation3D && p.UsesRotation3D()) ? p.rotation[c][i] : 0.0f);
                break;
            case kStreamRotationSpeed:
                put(i, 0, p.UsesAngularVelocity() ? p.angularVelocity[2][i] : 0.0f);
                break;
            case kStreamRotationSpeed3D:
                for (int c = 0; c < 3; ++c)
                {
                    const bool present = p.UsesAngularVelocity() && (c == 2 || (rotation3D && p.UsesRotation3D()));
                    put(i, c, present ? p.angularVelocity[c][i] : 0.0f);
                }
                break;
            case kStreamNormalizedAge:
                put(i, 0, p.aliveTimePercent[i] * 0.01f);
                break;
            case kStreamInverseStartLifetime:
                put(i, 0, p.invStartLifetime[i]);
                break;
            default:
                if (stream >= kStreamStableRandomX && stream <= kStreamStableRandomXYZW)
                {
                    // The component number is part of the seed, so X has the same value in the
                    // one-float and the four-float stream, and it holds for the particle's whole
                    // life.
                    for (int c = 0; c < k; ++c)
                        put(i, c, ParticleRandomHash(p.randomSeed[i] + kStreamRandomSalt + uint32_t(c)));
                }
                else if (stream >= kStreamVaryingRandomX && stream <= kStreamVaryingRandomXYZW)
                {
                    // The age joins the seed, so the numbers change as the particle ages and
                    // repeat for an equal age: 25 percent adds 2500000. The full 100 percent gives
                    // 10000000, well within int32_t.
                    const uint32_t age = uint32_t(int32_t(p.aliveTimePercent[i] * 100000.0f));
                    for (int c = 0; c < k; ++c)
                        put(i, c, ParticleRandomHash(p.randomSeed[i] + age + kStreamRandomSalt + uint32_t(c)));
                }
                else if (stream >= kStreamCustomData1X && stream <= kStreamCustomData2XYZW)
                {
                    // Streams the particles do not carry read as zeros.
                    const int custom = stream >= kStreamCustomData2X ? 1 : 0;
                    for (int c = 0; c < k; ++c)
                        put(i, c, p.UsesCustomData(custom) ? p.customData[custom][c][i] : 0.0f);
                }
                else
                {
                    const bool sumA = stream <= kStreamNoiseAXYZ;
                    const bool present = sumA ? p.UsesNoiseSumA() : p.UsesNoiseSumB();
                    for (int c = 0; c < k; ++c)
                        put(i, c, present ? (sumA ? p.noiseSumA : p.noiseSumB)[c][i] : 0.0f);
                }
                break;
            }
        }
        // Advanced once per stream, outside the particle loop, so the offsets are the same with no
        // particles at all.
        o += 4 * k;
    }
}
