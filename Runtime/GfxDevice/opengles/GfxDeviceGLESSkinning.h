// Skinning on the OpenGL ES device with transform feedback: the pose buffers holding a mesh's
// bone rows and the three ways of feeding them to the skinning program.
#pragma once

#include "Runtime/GfxDevice/GPUSkinning.h"

#include <cstdint>
#include <memory>
#include <vector>

class DataBufferGLES;
class GLESCallLayer;

// Feeds bone rows (three vec4 per bone) to the skinning program.
class TFMethod
{
public:
    enum Kind : int32_t
    {
        kUniform = 0,
        kUniformBuffer = 1,
        kTexture = 2,
    };
    explicit TFMethod(int32_t kind)
        : m_Kind(kind) {}
    virtual ~TFMethod() = default;
    // Where the caller writes `values` 32-bit values (12 floats per bone).
    virtual float* Map(int values) = 0;
    virtual void Unmap() = 0;
    // `location`: the program's "bones" uniform (used by the uniform method).
    virtual void Bind(int location) = 0;
    virtual void AfterDraw() = 0;
    virtual bool CanHandle(int bones) const = 0;
    int32_t GetKind() const { return m_Kind; }

private:
    int32_t m_Kind;
};

class UniformTFMethod : public TFMethod
{
public:
    UniformTFMethod()
        : TFMethod(kUniform) {}
    float* Map(int values) override;
    void Unmap() override {}
    void Bind(int location) override;
    void AfterDraw() override {}
    bool CanHandle(int bones) const override { return Handles(bones); }
    static bool Handles(int bones);

private:
    std::vector<float> m_Values;
};

class UniformBufferTFMethod : public TFMethod
{
public:
    UniformBufferTFMethod()
        : TFMethod(kUniformBuffer) {}
    ~UniformBufferTFMethod() override;
    float* Map(int values) override;
    void Unmap() override;
    void Bind(int location) override;
    void AfterDraw() override;
    bool CanHandle(int bones) const override { return Handles(bones); }
    static bool Handles(int bones);
    DataBufferGLES* GetBuffer() const { return m_Buffer; }

private:
    DataBufferGLES* m_Buffer = nullptr;
};

class TextureTFMethod : public TFMethod
{
public:
    TextureTFMethod();
    ~TextureTFMethod() override;
    float* Map(int values) override;
    void Unmap() override;
    void Bind(int location) override;
    void AfterDraw() override;
    bool CanHandle(int bones) const override;
    uint32_t GetTexture(int entry) const { return m_Textures[entry]; }
    int GetRingIndex() const { return m_Ring; }

private:
    std::vector<float> m_Values;
    int m_BoneCount = 0;
    uint32_t m_Textures[3] = {};
    int m_Ring = 0;
    int m_Rows[3] = {};
};

class TransformFeedbackSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    int GetBoneCount() const override { return boneCount; }

    // The count last uploaded, rounded up to a multiple of 8.
    int boneCount = 0;
    std::unique_ptr<TFMethod> method;
};
