// Transform-feedback skinning on the OpenGL ES device: generated vertex programs (cached by
// layout, bone count and feeding method) read the source vertices, the influences and the bone
// rows and write the skinned vertices into the output buffer with rasterisation off.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESSkinning.h"

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <map>
#include <string>

namespace
{
// Dereferences the current call layer without a check, so a caller needs a live layer. The code
// here that may run without one tests for it first, as ~TextureTFMethod does.
GLESCallLayer& Layer()
{
    return *GetCurrentCallLayer();
}

// One linked program of the cache. Queued requests keep pointers to these entries, which works
// because std::map never moves its elements when others are inserted.
struct SkinningProgram
{
    int32_t program = 0;
    // Kept beside the program because DestroySkinningPrograms has to delete both.
    int32_t vertexShader = 0;
    // The location of the "bones" uniform or sampler, or the block index of MtxBlock when the rows
    // come from a uniform buffer.
    int bonesLocation = -1;
};

// Everything one draw needs at flush time. The pointers own nothing, so a resource that is about
// to go away must first pass through FlushSkinningRequestsUsing.
struct SkinningRequest
{
    VertexStreamSource source;
    const SkinningProgram* program = nullptr;
    GfxBuffer* output = nullptr;
    TransformFeedbackSkinPoseBuffer* pose = nullptr;
    GfxBuffer* influences = nullptr;
    int vertexCount = 0;
    int bonesPerVertex = 4;
    uint32_t channels = kSkinPosition;
};

// The cache of the device's skinning programs and the requests waiting for a flush.
struct SkinningState
{
    std::map<uint64_t, SkinningProgram> programs;
    // Keyed by GL program name, so a flush walks the requests grouped by program. Requests with
    // the same program keep the order in which they were queued.
    std::multimap<uint32_t, SkinningRequest> queue;
    int32_t fragmentShader = 0;
};
// A function-local static: it is built on first use and shared by everything in the process that
// skins through this code.
SkinningState& State()
{
    static SkinningState state;
    return state;
}

// Assembles the vertex program text. Attribute locations are handed out consecutively in the order
// position, normal, indices, weights, tangent, the ascending order of channels 0, 1, 4, 5 and 7
// that the flush enables. With normal, tangent and four bones they are 0, 1, 2, 3 and 4; with
// position and one bone only 0 and 1 are used.
std::string BuildVertexSource(bool es, int boneCount, int bonesPerVertex, int kind, uint32_t channels)
{
    const bool normal = (channels & kSkinNormal) != 0, tangent = (channels & kSkinTangent) != 0;
    const std::string precision = es ? " highp " : " ";
    std::string s = std::string("#version ") + (es ? "300 es\n" : "150\n") + "\n";
    // GLSL 1.50 has no layout(location) on vertex inputs without this extension, while GLSL ES
    // 3.00 has it built in.
    if (!es)
        s += "#extension GL_ARB_explicit_attrib_location : enable\n";
    // half_texel moves a lookup to the middle of a bone's row. With 24 bones, bone 5 is read at
    // 5/24 + 0.5/24, about 0.229.
    s += "const int max_bone_count = " + std::to_string(boneCount) + ";\nconst" + precision +
         "float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst" + precision +
         "float half_texel = 0.5 * max_bone_count_inv; \nlayout(location=0) in vec3 in_vertex;\n";
    int location = 1;
    if (normal)
        s += "layout(location=" + std::to_string(location++) + ") in vec3 in_normal;\n";
    // The indices arrive as integer attributes, so they are read as unsigned integers.
    if (bonesPerVertex == 2 || bonesPerVertex == 4)
    {
        const std::string n = std::to_string(bonesPerVertex);
        s += "layout(location=" + std::to_string(location) + ") in uvec" + n + " in_boneIndices;\n";
        s += "layout(location=" + std::to_string(location + 1) + ") in vec" + n + " in_boneWeights;\n";
        location += 2;
    }
    else
        s += "layout(location=" + std::to_string(location++) + ") in " + (es ? "highp uint" : "uint") +
             " in_boneIndices;\n";
    if (tangent)
        s += "layout(location=" + std::to_string(location) + ") in vec4 in_tangent;\n";
    // Position is declared whatever the channels say, because main also derives gl_Position from
    // it.
    s += "out vec3 out_pos;\n";
    if (normal)
        s += "out vec3 out_normal;\n";
    if (tangent)
        s += "out vec4 out_tangent;\n";
    s += "\n";
    if (kind == TFMethod::kUniform)
        s += "uniform vec4 bones[max_bone_count*3];\n";
    else if (kind == TFMethod::kUniformBuffer)
        s += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
    else
        // A sampler is lowp by default in OpenGL ES vertex shaders: the rows would lose precision.
        s += es ? "uniform highp sampler2D bones;\n" : "uniform sampler2D bones;\n";
    // GET_MATRIX hands the three stored rows to mat4, which takes them as columns. The result is
    // the transposed bone matrix, which is why main multiplies with the vector on the left. In the
    // array forms, bone 5 reads elements 15, 16 and 17.
    s += "#define GET_MATRIX(idx) ";
    if (kind == TFMethod::kUniform)
        s += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
    else if (kind == TFMethod::kUniformBuffer)
        s += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
    else
        s += "mat4(textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
    // The constant last row completes the matrix, so three rows per bone are enough to upload.
    s += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    if (bonesPerVertex == 1)
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    else
    {
        // The first influence is applied unconditionally, the later ones only when their weight is
        // above zero, which spares the row reads. Weights are not normalised here, so they have to
        // sum to one or the vertex is scaled.
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n";
        s += "\tif(in_boneWeights[1] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n ";
        if (bonesPerVertex == 4)
        {
            s += "\tif(in_boneWeights[2] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * "
                 "in_boneWeights[2] ;\n ";
            s += "\tif(in_boneWeights[3] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * "
                 "in_boneWeights[3] ;\n ";
        }
    }
    s += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    // A w of 0 keeps the bone's translation out of normals and tangents. The results are not
    // renormalised, and the tangent's own w passes through unchanged.
    if (normal)
        s += "\tout_normal = ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix).xyz;\n";
    if (tangent)
        s += "\tout_tangent = vec4( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix).xyz, in_tangent.w);\n";
    s += "}\n";
    return s;
}

// Compiles, links and caches the program for one key. A failure returns null before anything is
// stored under the key, so the next request with that key tries again.
const SkinningProgram* BuildProgram(uint64_t key, int boneCount, int bonesPerVertex, int kind, uint32_t channels)
{
    GLESCallLayer& layer = Layer();
    SkinningState& state = State();
    const int level = GetGraphicsCaps().gles.level;
    const bool es = level >= 1 && level <= 4;
    // One fragment shader serves all the programs and is compiled on first need. Its output is
    // never seen because rasterisation is off, but OpenGL ES needs a fragment stage for the
    // program to link.
    if (state.fragmentShader == 0)
    {
        std::string text = std::string("#version ") + (es ? "300 es" : "150") + "\n" + "\n";
        if (es)
            text += "precision lowp float;\n";
        text += "out vec4 outcol;\nvoid main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";
        int32_t shader = int32_t(layer.CompileShader(4, text.c_str()));
        if (!layer.CheckShader(shader, 0))
        {
            ConsolePrintf("ERROR: Unable to compile Transform Feedback fragment shader!\n");
            return nullptr;
        }
        state.fragmentShader = shader;
    }
    const std::string text = BuildVertexSource(es, boneCount, bonesPerVertex, kind, channels);
    int32_t vertexShader = int32_t(layer.CompileShader(0, text.c_str()));
    if (!layer.CheckShader(vertexShader, 0))
    {
        ConsolePrintf("ERROR: Unable to compile Transform Feedback vertex shader!\n");
        return nullptr;
    }
    // The slots are indexed by stage, with the same numbers CompileShader was given: 0 for vertex
    // and 4 for fragment. The stages between stay empty.
    const int32_t shaders[5] = {vertexShader, 0, 0, 0, state.fragmentShader};
    int32_t program = int32_t(layer.CreateProgram(shaders));
    const char* varyings[3];
    int count = 0;
    // The order of the names is the order of the data in the output vertex. All three give 12
    // bytes of position, 12 of normal and 16 of tangent, 40 bytes per vertex.
    if ((channels & kSkinPosition) != 0)
        varyings[count++] = "out_pos";
    if ((channels & kSkinNormal) != 0)
        varyings[count++] = "out_normal";
    if ((channels & kSkinTangent) != 0)
        varyings[count++] = "out_tangent";
    // The captured outputs take effect at link time, so this has to come before LinkProgram.
    layer.Entry<decltype(&glTransformFeedbackVaryings)>(kGL_glTransformFeedbackVaryings)(
        GLuint(program), count, varyings, GL_INTERLEAVED_ATTRIBS);
    layer.LinkProgram(uint32_t(program));
    if (!layer.CheckProgram(program))
    {
        ConsolePrintf("ERROR: Unable to link Transform Feedback shader!\n");
        layer.DeleteShader(vertexShader);
        return nullptr;
    }
    SkinningProgram entry;
    entry.program = program;
    entry.vertexShader = vertexShader;
    if (kind == TFMethod::kUniformBuffer)
    {
        const GLuint block =
            layer.Entry<decltype(&glGetUniformBlockIndex)>(kGL_glGetUniformBlockIndex)(GLuint(program), "MtxBlock");
        // Ties the block to binding point 0, the one UniformBufferTFMethod::Bind fills.
        layer.Entry<decltype(&glUniformBlockBinding)>(kGL_glUniformBlockBinding)(GLuint(program), block, 0);
        entry.bonesLocation = int(block);
    }
    else
    {
        entry.bonesLocation =
            layer.Entry<decltype(&glGetUniformLocation)>(kGL_glGetUniformLocation)(GLuint(program), "bones");
        if (kind == TFMethod::kTexture)
        {
            // glUniform1i writes to the program in use, hence the switch. The sampler's unit never
            // changes afterwards, so setting it once to unit 0, where TextureTFMethod::Bind puts
            // the texture, is enough.
            layer.UseProgram(uint32_t(program), false);
            layer.Entry<decltype(&glUniform1i)>(kGL_glUniform1i)(entry.bonesLocation, 0);
        }
    }
    return &(state.programs[key] = entry);
}
}

// Keeps the array at exactly the requested size, because Bind works out the number of vectors from
// it.
float* UniformTFMethod::Map(int values)
{
    if (int(m_Values.size()) != values)
        m_Values.resize(size_t(values));
    return m_Values.data();
}

// Sends the rows to the program in use, so UseProgram must come first. For 24 bones, 288 floats
// make 72 vectors, three per bone.
void UniformTFMethod::Bind(int location)
{
    Layer().Entry<decltype(&glUniform4fv)>(kGL_glUniform4fv)(location, GLsizei(m_Values.size() / 4), m_Values.data());
}

bool UniformTFMethod::Handles(int bones)
{
    // Components are counted as vec4s, ten are held back, and a bone costs three. A limit of 1024
    // gives (256 - 10) / 3 = 82, so 80 bones pass and 88 do not.
    return bones < (GetGraphicsCaps().gles.maxVertexUniformComponents / 4 - 10) / 3;
}

UniformBufferTFMethod::~UniformBufferTFMethod()
{
    if (m_Buffer != nullptr)
        m_Buffer->Release();
}

// Each upload swaps the held buffer for one from the pool instead of rewriting it. The method
// holds one reference, given up here at the next upload or in the destructor. The result can be
// null if mapping fails.
float* UniformBufferTFMethod::Map(int values)
{
    if (m_Buffer != nullptr)
        m_Buffer->Release();
    const uint32_t bytes = uint32_t(values) * 4;
    m_Buffer = DataBufferPoolGLES::Get().Acquire(bytes, kDataBufferUsageUniform, false);
    if (!m_Buffer->IsAllocated())
        m_Buffer->Allocate(m_Buffer->GetSize(), nullptr);
    return static_cast<float*>(m_Buffer->Map(0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
}

void UniformBufferTFMethod::Unmap()
{
    if (m_Buffer == nullptr)
        return;
    m_Buffer->Unmap();
    m_Buffer->Touch();
}

// The location is ignored: BuildProgram has already tied the block to binding point 0.
void UniformBufferTFMethod::Bind(int)
{
    if (m_Buffer != nullptr)
        Layer().BindUniformBufferBase(0, m_Buffer->GetGLName());
}

void UniformBufferTFMethod::AfterDraw()
{
    if (m_Buffer != nullptr)
        m_Buffer->MarkUsedByGPU();
}

bool UniformBufferTFMethod::Handles(int bones)
{
    const GraphicsCapsGLES& gl = GetGraphicsCaps().gles;
    // A bone takes 48 bytes, three rows of four floats. A 16384-byte block holds 341, so 336 bones
    // fit and 344 do not.
    return gl.hasUniformBuffers && gl.maxUniformBlockSize / 48 >= bones;
}

TextureTFMethod::TextureTFMethod()
    : TFMethod(kTexture)
{
    // Creates only the names; storage follows in Unmap, once the bone count is known.
    Layer().Entry<decltype(&glGenTextures)>(kGL_glGenTextures)(3, m_Textures);
}

TextureTFMethod::~TextureTFMethod()
{
    // The pose may be destroyed when no call layer is current, and then no GL call can be made.
    if (GLESCallLayer* layer = GetCurrentCallLayer())
    {
        for (uint32_t name : m_Textures)
            layer->UnbindTextureEverywhere(name);
        layer->Entry<decltype(&glDeleteTextures)>(kGL_glDeleteTextures)(3, m_Textures);
    }
}

// Twelve floats make one bone. The array only grows, since Unmap takes its upload size from
// m_BoneCount and not from the array.
float* TextureTFMethod::Map(int values)
{
    m_BoneCount = values / 12;
    if (int(m_Values.size()) < values)
        m_Values.resize(size_t(values));
    return m_Values.data();
}

void TextureTFMethod::Unmap()
{
    GLESCallLayer& layer = Layer();
    // A reference, so a newly generated name goes straight back into its ring slot.
    uint32_t& name = m_Textures[m_Ring];
    if (m_Rows[m_Ring] < m_BoneCount)
    {
        // Storage made by glTexStorage2D cannot be resized, so a larger one needs a new texture.
        // The old name is unbound first, as GL may hand the same number out again.
        layer.UnbindTextureEverywhere(name);
        layer.Entry<decltype(&glDeleteTextures)>(kGL_glDeleteTextures)(1, &name);
        layer.Entry<decltype(&glGenTextures)>(kGL_glGenTextures)(1, &name);
        layer.BindTexture(name, GL_TEXTURE_2D);
        layer.Entry<decltype(&glTexStorage2D)>(kGL_glTexStorage2D)(GL_TEXTURE_2D, 1,
            layer.GetEnumTables().Format(52).internalFormat, 3, m_BoneCount);
        // Rows are fetched exactly; no filtering between bones.
        layer.Entry<decltype(&glTexParameteri)>(kGL_glTexParameteri)(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        layer.Entry<decltype(&glTexParameteri)>(kGL_glTexParameteri)(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        m_Rows[m_Ring] = m_BoneCount;
    }
    else
        layer.BindTexture(name, GL_TEXTURE_2D);
    // Each bone is one texture row of three RGBA float texels, one texel per matrix row.
    layer.Entry<decltype(&glTexSubImage2D)>(kGL_glTexSubImage2D)(
        GL_TEXTURE_2D, 0, 0, 0, 3, m_BoneCount, GL_RGBA, GL_FLOAT, m_Values.data());
}

void TextureTFMethod::Bind(int)
{
    Layer().BindTextureOnUnit(0, m_Textures[m_Ring], GL_TEXTURE_2D);
    // A sampler left on the unit would filter between bone rows.
    if (GetGraphicsCaps().gles.hasSamplerObjects)
        Layer().BindSampler(0, 0);
}

void TextureTFMethod::AfterDraw()
{
    Layer().BindTextureOnUnit(0, 0, GL_TEXTURE_2D);
    // Steps through 0, 1, 2 and back to 0, so the next upload goes to another texture than the one
    // this draw has just read.
    m_Ring = (m_Ring + 1) % 3;
}

bool TextureTFMethod::CanHandle(int bones) const
{
    // Bones are stacked vertically, one per texture row, so the height limit is what counts.
    return GetGraphicsCaps().maxTextureSize >= bones;
}

// Returns null where skinning or OpenGL ES 3.0 features are unavailable, so the caller has to
// check. A new pose has no feeding method until its first bone upload.
GPUSkinPoseBuffer* GfxDeviceGLES::CreateGPUSkinPoseBuffer()
{
    if (!GetGraphicsCaps().hasGPUSkinning || m_Level < kGLLevelES30)
        return nullptr;
    return new TransformFeedbackSkinPoseBuffer;
}

void GfxDeviceGLES::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* pose)
{
    // Queued requests hold the raw pose pointer, so they must be drawn before the delete.
    FlushSkinningRequestsUsing(pose);
    delete pose;
}

void GfxDeviceGLES::FlushSkinningRequestsUsing(const void* resource)
{
    if (resource == nullptr)
        return;
    for (const auto& [name, request] : State().queue)
        if (request.source.buffer == resource || request.influences == resource || request.output == resource || request.pose == resource)
        {
            // The empty description queues nothing and serves only to trigger the flush, which
            // relies on its default flush value being true. The flush clears the queue this loop
            // is walking, so the loop must end here.
            SkinWithTransformFeedback(SkinJobDescription {});
            return;
        }
}

void GfxDeviceGLES::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* pose, const SkinInfo& info)
{
    if (info.fence.group != nullptr)
    {
        // The bones may still be being written by a job, so its fence is completed before they are
        // read. A copy is used because info is const.
        JobFence fence = info.fence;
        CompleteFence(fence);
    }
    if (pose != nullptr && m_CallLayer)
        UploadSkinBones(*static_cast<TransformFeedbackSkinPoseBuffer*>(pose), info.bones, info.boneCount);
    // Reached on every path, including a null pose, so the info is released whether or not an
    // upload took place.
    info.Release();
}

void GfxDeviceGLES::UploadSkinBones(TransformFeedbackSkinPoseBuffer& pose, const Matrix4x4f* bones, int boneCount)
{
    // Rounds up to a multiple of 8 so that poses of similar size share a program: 17 bones become
    // 24, and 16 stay 16.
    const int n = (boneCount + 7) / 8 * 8;
    // The method is replaced only when the new count no longer fits it. A pose that has moved on
    // to a later method therefore keeps it when it shrinks.
    if (n != pose.boneCount && pose.method && !pose.method->CanHandle(n))
        pose.method.reset();
    pose.boneCount = n;
    if (!pose.method)
    {
        // Tried in order: plain uniforms, uniform buffer, then texture, which is taken without a
        // test.
        if (UniformTFMethod::Handles(n))
            pose.method = std::make_unique<UniformTFMethod>();
        else if (UniformBufferTFMethod::Handles(n))
            pose.method = std::make_unique<UniformBufferTFMethod>();
        else
            pose.method = std::make_unique<TextureTFMethod>();
    }
    float* rows = pose.method->Map(n * 12);
    if (rows == nullptr)
        return;
    const int written = std::min(n, boneCount);
    // Rows past boneCount are left unwritten, so influence indices must stay below the real count,
    // not the rounded one.
    for (int i = 0; i < written && bones != nullptr; ++i)
    {
        const float* m = bones[i].GetPtr();
        float* out = rows + i * 12;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                out[row * 4 + column] = m[column * 4 + row];
    }
    pose.method->Unmap();
    // The bone textures went through the call layer alone.
    ForgetStaleTextureUnitsGLES(m_DeviceState, *m_CallLayer);
}

void GfxDeviceGLES::SkinWithPoseBuffer(const SkinJobDescription& job)
{
    SkinWithTransformFeedback(job);
}

// Queues a request and, if the job asks for it, draws the whole queue. Until then the source,
// influences, output and pose must stay alive.
void GfxDeviceGLES::SkinWithTransformFeedback(const SkinJobDescription& job)
{
    if (!m_CallLayer)
        return;
    TransformFeedbackSkinPoseBuffer* pose = static_cast<TransformFeedbackSkinPoseBuffer*>(job.pose);
    SkinningState& state = State();
    // A request with nothing to skin is dropped; when it flushes, the queued ones still run.
    const bool valid = pose != nullptr && pose->method && job.source.buffer != nullptr && job.influences != nullptr &&
                       job.output != nullptr && job.vertexCount > 0;
    // Anything but 1 or 2 is treated as 4, so a count of 3 or 0 needs influences in the four-bone
    // layout.
    const int bones = job.bonesPerVertex == 1 || job.bonesPerVertex == 2 ? job.bonesPerVertex : 4;
    const SkinningProgram* program = nullptr;
    if (valid)
    {
        const int kind = pose->method->GetKind();
        // Packs what shapes the program text into separate bit ranges: channels from bit 0,
        // influences at 16 to 18, the method kind from 19 and the rounded bone count from 25. Four
        // influences set bit 18, just below the kind, so a wider value in any field would run into
        // the next.
        const uint64_t key = uint64_t(job.channels) + (uint64_t(bones) << 16) + (uint64_t(kind) << 19) +
                             (uint64_t(pose->boneCount) << 25);
        auto found = state.programs.find(key);
        program = found != state.programs.end() ? &found->second : BuildProgram(key, pose->boneCount, bones, kind, job.channels);
    }
    // A program that failed to build has nothing to draw with: the request is dropped.
    if (program != nullptr)
    {
        SkinningRequest request;
        request.source = job.source;
        request.program = program;
        request.output = job.output;
        request.pose = pose;
        request.influences = job.influences;
        request.vertexCount = job.vertexCount;
        request.bonesPerVertex = bones;
        request.channels = job.channels;
        state.queue.emplace(uint32_t(program->program), request);
    }
    if (!job.flush || state.queue.empty())
        return;
    // Even with rasterisation off a draw needs a complete framebuffer: the pending target's.
    ApplyPending();
    m_CallLayer->Enable(gles::kEnableRasterizerDiscard);
    for (auto& [name, request] : state.queue)
    {
        BufferGLES& output = *static_cast<BufferGLES*>(request.output);
        // A buffer handed back here is no longer the output's storage, and releasing it falls to
        // this code.
        if (DataBufferGLES* replaced = output.TakeDataBuffer(output.GetSize()))
            replaced->Release();
        if (!output.dataBuffer->IsAllocated())
            output.dataBuffer->Allocate(output.dataBuffer->GetSize(), nullptr);
        output.definedEnd = output.GetSize();
        m_CallLayer->BindTransformFeedbackBufferBase(0, output.dataBuffer->GetGLName());
        m_CallLayer->UseProgram(name, false);
        // The graphics program is bound again before the next draw.
        m_Program = nullptr;
        // Done per request, after UseProgram, because requests sharing a program can have
        // different poses.
        request.pose->method->Bind(request.program->bonesLocation);

        const bool normal = (request.channels & kSkinNormal) != 0, tangent = (request.channels & kSkinTangent) != 0;
        VertexChannelsLayout layout;
        layout.channels[0] = VertexChannelInfo {0, 0, 0, 3};
        if (normal)
            layout.channels[1] = VertexChannelInfo {0, 12, 0, 3};
        // The tangent follows the normal if there is one: offset 24 with it, 12 right after the
        // position without it.
        if (tangent)
            layout.channels[7] = VertexChannelInfo {0, uint8_t(normal ? 24 : 12), 0, 4};
        const int b = request.bonesPerVertex;
        // Weights come first in an influence and indices after them, so the indices start at 16
        // bytes for four bones and 8 for two. A single bone has no weights and starts at 0. The
        // strides below follow: 32, 16 and 4 bytes.
        layout.channels[4] = VertexChannelInfo {1, uint8_t(b == 4 ? 16 : b == 2 ? 8
                                                                                : 0),
            11, uint8_t(b)};
        if (b > 1)
            layout.channels[5] = VertexChannelInfo {1, 0, 0, uint8_t(b)};
        VertexStreamSource streams[2] = {request.source, {request.influences, uint32_t(b == 1 ? 4 : b == 2 ? 16
                                                                                                           : 32)}};
        // 0x11 selects position and indices, channels 0 and 4, and 0x31 adds the weights in
        // channel 5. The mask 0x82 passes channels 1 and 7, so it relies on the normal and tangent
        // flags being those bits.
        const uint32_t channels = (b == 1 ? 0x11u : 0x31u) | (request.channels & 0x82u);
        const VertexDeclarationGLES& declaration =
            static_cast<const VertexDeclarationGLES&>(*m_VertexDeclarations.GetVertexDecl(layout));
        SetVertexAttributes(channels, declaration, streams, 2, 0, 0);
        m_CallLayer->DrawWithTransformFeedback(5, request.vertexCount);
        // Must follow the draw: it marks the uniform buffer as used, or unbinds the bone texture
        // and advances the ring.
        request.pose->method->AfterDraw();
        output.dataBuffer->MarkUsedByGPU();
        MarkBuffersUsed(nullptr, streams, 2);
    }
    state.queue.clear();
    // The bone textures went through the call layer alone.
    ForgetStaleTextureUnitsGLES(m_DeviceState, *m_CallLayer);
    m_CallLayer->Disable(gles::kEnableRasterizerDiscard);
    if (GetGraphicsCaps().gles.maxUniformBufferBindings > 0)
        m_CallLayer->BindUniformBufferBase(0, 0);
    // Detaches the last output, so that it is not still bound for capture when later draws read it
    // as vertex data.
    m_CallLayer->BindTransformFeedbackBufferBase(0, 0);
}

void GfxDeviceGLES::DestroySkinningPrograms(bool withGL)
{
    SkinningState& state = State();
    // The requests point into the program cache, so they are dropped, undrawn, before the entries
    // go.
    state.queue.clear();
    // Without a layer or a usable context the names are simply forgotten and no GL call is made.
    // The zeroed fragment shader makes the next BuildProgram compile it again.
    if (!m_CallLayer || !withGL)
    {
        state.programs.clear();
        state.fragmentShader = 0;
        return;
    }
    if (state.fragmentShader > 0)
        m_CallLayer->DeleteShader(state.fragmentShader);
    state.fragmentShader = 0;
    for (auto& [key, entry] : state.programs)
    {
        m_CallLayer->DeleteProgram(entry.program);
        m_CallLayer->DeleteShader(entry.vertexShader);
    }
    state.programs.clear();
}
