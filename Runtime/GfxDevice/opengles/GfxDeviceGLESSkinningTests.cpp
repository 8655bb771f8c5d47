// Transform-feedback skinning on Mesa's software rasterizer: every feeding method, bone count per
// vertex and channel set gives the vertices of a plain CPU skin, read back from the output.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESSkinning.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESTesting.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

namespace
{
using namespace gles_testing;

constexpr int kVertices = 100;
constexpr int kBones = 20;

struct SkinCase
{
    const char* name;
    int method;
    int bonesPerVertex;
    uint32_t channels;
};

class GfxDeviceGLESSkinningTests : public GfxDeviceGLESTests
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTests::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (m_ES2)
            GTEST_SKIP() << "no transform feedback on OpenGL ES 2.0";
        // The detection leaves GPU skinning off on this back end; the path is there for callers
        // that turn it on.
        EXPECT_FALSE(GetGraphicsCaps().hasGPUSkinning);
        EXPECT_EQ(nullptr, m_Device->CreateGPUSkinPoseBuffer());
        GetGraphicsCaps().hasGPUSkinning = true;
    }

    // The method the upload chooses follows the caps: shrink them to reach the other two.
    void ForceMethod(int method)
    {
        GraphicsCapsGLES& gl = GetGraphicsCaps().gles;
        if (method >= TFMethod::kUniformBuffer)
            gl.maxVertexUniformComponents = 40;
        if (method == TFMethod::kTexture)
            gl.hasUniformBuffers = false;
    }

    GfxBuffer* Buffer(GfxDevice& device, const void* data, uint32_t bytes, std::vector<GfxBuffer*>& made)
    {
        GfxBufferDesc desc;
        desc.size = bytes;
        GfxBuffer* buffer = device.CreateBuffer(desc, data);
        made.push_back(buffer);
        return buffer;
    }

    // Rows of a skinned vertex as the CPU computes them.
    static void CpuSkin(const float* source, bool normal, bool tangent, const int* indices, const float* weights,
        int count, const std::vector<Matrix4x4f>& bones, std::vector<float>& out)
    {
        float pos[3] = {}, nrm[3] = {}, tan[3] = {};
        for (int k = 0; k < count; ++k)
        {
            const Matrix4x4f& m = bones[size_t(indices[k])];
            const float w = weights[k];
            const Vector3f p = m.MultiplyPoint3(Vector3f(source[0], source[1], source[2]));
            pos[0] += w * p.x, pos[1] += w * p.y, pos[2] += w * p.z;
            if (normal)
            {
                const Vector3f n = m.MultiplyVector3(Vector3f(source[3], source[4], source[5]));
                nrm[0] += w * n.x, nrm[1] += w * n.y, nrm[2] += w * n.z;
            }
            if (tangent)
            {
                const float* t = source + (normal ? 6 : 3);
                const Vector3f v = m.MultiplyVector3(Vector3f(t[0], t[1], t[2]));
                tan[0] += w * v.x, tan[1] += w * v.y, tan[2] += w * v.z;
            }
        }
        out.insert(out.end(), pos, pos + 3);
        if (normal)
            out.insert(out.end(), nrm, nrm + 3);
        if (tangent)
        {
            out.insert(out.end(), tan, tan + 3);
            out.push_back(source[normal ? 9 : 6]);
        }
    }

    // A request of the case with its pose uploaded, and the vertices the CPU skins from it.
    struct PreparedSkin
    {
        SkinJobDescription job;
        std::vector<float> expected;
        // The device (behind the client, its render thread) reads them until the output is read.
        std::vector<float> source;
        std::vector<Matrix4x4f> bones;
        std::vector<uint8_t> influences;
    };

    // Through the given device (a client in front of this one), or on this one.
    void Run(const SkinCase& c, GfxDevice* through = nullptr)
    {
        GfxDevice& device = through != nullptr ? *through : *m_Device;
        std::vector<GfxBuffer*> clientBuffers;
        std::vector<GfxBuffer*>& made = through != nullptr ? clientBuffers : m_Buffers;
        SCOPED_TRACE(c.name);
        PreparedSkin prepared;
        Prepare(c, device, through != nullptr, made, prepared);
        if (HasFatalFailure())
            return;
        device.SkinWithPoseBuffer(prepared.job);
        Check(prepared, device, through == nullptr);
        for (GfxBuffer* buffer : clientBuffers)
            device.DeleteBuffer(buffer);
    }

    void Prepare(const SkinCase& c, GfxDevice& device, bool behindClient, std::vector<GfxBuffer*>& made, PreparedSkin& prepared)
    {
        ForceMethod(c.method);
        const bool normal = (c.channels & kSkinNormal) != 0, tangent = (c.channels & kSkinTangent) != 0;
        const int inFloats = 3 + (normal ? 3 : 0) + (tangent ? 4 : 0);
        std::mt19937 random(1234);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::vector<float>& source = prepared.source;
        source.resize(size_t(kVertices * inFloats));
        for (float& f : source)
            f = unit(random);
        std::vector<Matrix4x4f>& bones = prepared.bones;
        bones.resize(kBones);
        for (Matrix4x4f& m : bones)
        {
            m.SetIdentity();
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 4; ++column)
                    m.Get(row, column) = (row == column ? 1.0f : 0.0f) + 0.5f * unit(random);
        }
        // Influences in the device's layout: weights then indices.
        const int b = c.bonesPerVertex;
        const int stride = b == 1 ? 4 : b * 8;
        std::vector<uint8_t>& influences = prepared.influences;
        influences.resize(size_t(kVertices * stride));
        std::vector<float>& expected = prepared.expected;
        for (int v = 0; v < kVertices; ++v)
        {
            int indices[4] = {};
            float weights[4] = {1, 0, 0, 0};
            float sum = 0;
            for (int k = 0; k < b; ++k)
            {
                indices[k] = int(random() % kBones);
                weights[k] = b == 1 ? 1.0f : 0.1f + std::fabs(unit(random));
                sum += weights[k];
            }
            for (int k = 0; k < b; ++k)
                weights[k] /= sum;
            uint8_t* record = influences.data() + size_t(v * stride);
            if (b == 1)
                memcpy(record, &indices[0], 4);
            else
            {
                memcpy(record, weights, size_t(b) * 4);
                for (int k = 0; k < b; ++k)
                {
                    const uint32_t index = uint32_t(indices[k]);
                    memcpy(record + b * 4 + k * 4, &index, 4);
                }
            }
            CpuSkin(source.data() + v * inFloats, normal, tangent, indices, weights, b, bones, expected);
        }
        const int outFloats = 3 + (normal ? 3 : 0) + (tangent ? 4 : 0);

        GPUSkinPoseBuffer* pose = device.CreateGPUSkinPoseBuffer();
        ASSERT_NE(nullptr, pose);
        SkinInfo* info = new SkinInfo;
        info->bones = bones.data();
        info->boneCount = kBones;
        info->destroy = [](SkinInfo* self) { delete self; };
        // The device takes the caller's reference and lets go of it once it has read the bones.
        device.UpdateSkinPoseBuffer(pose, *info);
        if (!behindClient)
        {
            EXPECT_EQ(24, pose->GetBoneCount());
            ASSERT_TRUE(static_cast<TransformFeedbackSkinPoseBuffer*>(pose)->method);
            EXPECT_EQ(c.method, static_cast<TransformFeedbackSkinPoseBuffer*>(pose)->method->GetKind());
        }
        else
        {
            // The client's wrapper tells the pose's own count.
            EXPECT_EQ(kBones, pose->GetBoneCount());
        }

        SkinJobDescription& job = prepared.job;
        job.source = VertexStreamSource {Buffer(device, source.data(), uint32_t(source.size() * 4), made), uint32_t(inFloats * 4)};
        job.influences = Buffer(device, influences.data(), uint32_t(influences.size()), made);
        job.output = Buffer(device, nullptr, uint32_t(kVertices * outFloats * 4), made);
        job.pose = pose;
        job.vertexCount = kVertices;
        job.bonesPerVertex = b;
        job.channels = c.channels;
    }

    // The request's output against the CPU's vertices; lets go of its pose.
    void Check(const PreparedSkin& prepared, GfxDevice& device, bool checkErrors)
    {
        std::vector<float> skinned(prepared.expected.size(), -99.0f);
        device.GetBufferData(prepared.job.output, skinned.data(), 0, int(skinned.size() * 4));
        if (checkErrors)
        {
            EXPECT_TRUE(m_Layer->CheckErrors("skinning", __FILE__, __LINE__));
        }
        device.DeleteGPUSkinPoseBuffer(prepared.job.pose);
        for (size_t i = 0; i < skinned.size(); ++i)
            ASSERT_NEAR(prepared.expected[i], skinned[i], 1e-4f) << "value " << i;
    }
};

TEST_F(GfxDeviceGLESSkinningTests, SkinsLikeTheCpuWithUniformBones)
{
    const SkinCase cases[] = {{"1 bone, position", 0, 1, kSkinPosition},
        {"2 bones, position and normal", 0, 2, kSkinPosition | kSkinNormal},
        {"4 bones, all channels", 0, 4, kSkinPosition | kSkinNormal | kSkinTangent},
        {"4 bones, position and tangent", 0, 4, kSkinPosition | kSkinTangent}};
    for (const SkinCase& c : cases)
        Run(c);
}

TEST_F(GfxDeviceGLESSkinningTests, SkinsLikeTheCpuWithBonesInAUniformBuffer)
{
    Run({"uniform buffer, 4 bones, all channels", 1, 4, kSkinPosition | kSkinNormal | kSkinTangent});
    Run({"uniform buffer, 2 bones, position", 1, 2, kSkinPosition});
}

TEST_F(GfxDeviceGLESSkinningTests, SkinsLikeTheCpuWithBonesInATexture)
{
    Run({"texture, 4 bones, position and normal", 2, 4, kSkinPosition | kSkinNormal});
    Run({"texture, 1 bone, all channels", 2, 1, kSkinPosition | kSkinNormal | kSkinTangent});
}

// The bone texture goes through a unit behind the device's unit records: a draw's binding on
// that unit afterwards still lands, and on the unit it names.
TEST_F(GfxDeviceGLESSkinningTests, BonesInATextureLeaveTheDrawsBindingsRight)
{
    const uint8_t texel[4] = {1, 2, 3, 4};
    TextureID textures[2];
    for (TextureID& texture : textures)
    {
        texture = m_Device->CreateTextureID();
        m_Device->UploadTexture2D(texture, kTexDim2D, texel, 4, 1, 1, 8, 1, 0, 0);
    }
    GfxTextureParam drawn[2];
    drawn[0].texture = textures[0];
    drawn[1].texture = textures[1];
    drawn[1].textureUnit = 3;
    // Unit 3 is the device's active unit when skinning starts.
    m_Device->SetTextures(0, 2, drawn);
    PreparedSkin prepared;
    Prepare({"texture, 2 bones, position", 2, 2, kSkinPosition}, *m_Device, false, m_Buffers, prepared);
    ASSERT_FALSE(HasFatalFailure());
    m_Device->SkinWithPoseBuffer(prepared.job);
    m_Device->SetTextures(0, 2, drawn);
    for (const GfxTextureParam& param : drawn)
    {
        glActiveTexture(GLenum(GL_TEXTURE0 + param.textureUnit));
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLint(m_Device->FindTexture(param.texture)->name), bound) << param.textureUnit;
    }
    Check(prepared, *m_Device, true);
    m_Device->InvalidateState();
    for (const TextureID texture : textures)
        m_Device->DeleteTexture(texture);
}

// Requests of one layout and bone count share one program.
TEST_F(GfxDeviceGLESSkinningTests, ProgramsAreCachedByLayoutAndBoneCount)
{
    const uint64_t before = m_Layer->CallCount(kGL_glTransformFeedbackVaryings);
    Run({"first", 0, 4, kSkinPosition | kSkinNormal});
    Run({"second", 0, 4, kSkinPosition | kSkinNormal});
    EXPECT_EQ(before + 1, m_Layer->CallCount(kGL_glTransformFeedbackVaryings));
    Run({"other layout", 0, 2, kSkinPosition | kSkinNormal});
    EXPECT_EQ(before + 2, m_Layer->CallCount(kGL_glTransformFeedbackVaryings));
}

// A lost context took the cached programs with it: the next request builds its program anew
// instead of drawing with a name the driver no longer knows.
TEST_F(GfxDeviceGLESSkinningTests, ALostContextDropsTheCachedPrograms)
{
    Run({"before the loss", 0, 4, kSkinPosition | kSkinNormal});
    const uint64_t built = m_Layer->CallCount(kGL_glTransformFeedbackVaryings);
    GfxDeviceGLESShellGlue glue;
    glue.queryContextLost = [](bool* lost) {
        *lost = true;
        return true;
    };
    m_Device->SetShellGlue(glue);
    SetReloadAllTexturesFunction([](bool, bool, bool) {});
    EXPECT_TRUE(m_Device->HandleInvalidState());
    SetReloadAllTexturesFunction(nullptr);
    m_Device->SetShellGlue(GfxDeviceGLESShellGlue());
    Run({"after the loss", 0, 4, kSkinPosition | kSkinNormal});
    EXPECT_EQ(built + 1, m_Layer->CallCount(kGL_glTransformFeedbackVaryings));
}

// Requests that do not flush wait in the queue; the next flushing one runs them all, in one pass
// with rasterisation off, also when it has nothing to skin itself.
TEST_F(GfxDeviceGLESSkinningTests, QueuedRequestsRunTogetherAtTheFlushingOne)
{
    PreparedSkin first, second;
    Prepare({"first", 0, 4, kSkinPosition | kSkinNormal}, *m_Device, false, m_Buffers, first);
    Prepare({"second", 0, 2, kSkinPosition}, *m_Device, false, m_Buffers, second);
    ASSERT_FALSE(HasFatalFailure());
    const uint64_t draws = m_Layer->CallCount(kGL_glBeginTransformFeedback);
    const uint64_t enables = m_Layer->CallCount(kGL_glEnable);
    first.job.flush = false;
    second.job.flush = false;
    m_Device->SkinWithPoseBuffer(first.job);
    m_Device->SkinWithPoseBuffer(second.job);
    EXPECT_EQ(draws, m_Layer->CallCount(kGL_glBeginTransformFeedback));
    // A flush alone, as the batch's last request that could not be made.
    m_Device->SkinWithPoseBuffer(SkinJobDescription {});
    EXPECT_EQ(draws + 2, m_Layer->CallCount(kGL_glBeginTransformFeedback));
    EXPECT_EQ(enables + 1, m_Layer->CallCount(kGL_glEnable)) << "rasterisation is switched off once for the batch";
    Check(first, *m_Device, true);
    Check(second, *m_Device, true);
    // With nothing queued a flush draws nothing.
    m_Device->SkinWithPoseBuffer(SkinJobDescription {});
    EXPECT_EQ(draws + 2, m_Layer->CallCount(kGL_glBeginTransformFeedback));
}

// A queued request runs before a buffer it reads goes: the mesh's buffers may be made again
// between two renderers of one batch.
TEST_F(GfxDeviceGLESSkinningTests, AQueuedRequestRunsBeforeABufferItReadsIsDeleted)
{
    PreparedSkin prepared;
    Prepare({"queued", 0, 4, kSkinPosition | kSkinNormal}, *m_Device, false, m_Buffers, prepared);
    ASSERT_FALSE(HasFatalFailure());
    prepared.job.flush = false;
    m_Device->SkinWithPoseBuffer(prepared.job);
    const uint64_t draws = m_Layer->CallCount(kGL_glBeginTransformFeedback);
    m_Buffers.erase(std::find(m_Buffers.begin(), m_Buffers.end(), prepared.job.influences));
    m_Device->DeleteBuffer(prepared.job.influences);
    EXPECT_EQ(draws + 1, m_Layer->CallCount(kGL_glBeginTransformFeedback));
    Check(prepared, *m_Device, true);
}

// Behind the device client the pose buffers are the client's wrappers: with the render thread
// their commands are replayed there on the real ones, without it they call the device at once;
// both skin as the device does directly.
TEST_F(GfxDeviceGLESSkinningTests, SkinsBehindTheDeviceClientAsOnTheDevice)
{
    const SkinCase c {"client, 4 bones, position and normal", 0, 4, kSkinPosition | kSkinNormal};
    SetEngineMainContextGLES(m_Context);
    {
        GfxDeviceClient client(m_Device.get(), true);
        client.StartWorkerThread();
        Run(c, &client);
        client.FinishRenderingAndWait();
    }
    SetEngineMainContextGLES(nullptr);
    GfxDeviceClient direct(m_Device.get(), false);
    Run(c, &direct);
}
}
