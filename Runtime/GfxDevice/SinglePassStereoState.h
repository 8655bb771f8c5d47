#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/VectorInt.h"

#include <cstdint>

class GfxDevice;

// What the stereo state hands a back end: per-eye viewports, scissors and constant blocks.
class ISinglePassStereoImpl
{
public:
    virtual ~ISinglePassStereoImpl() = default;
    virtual void SetViewport(const RectInt& rect) = 0;
    virtual void EnableScissor() = 0;
    virtual void SetScissor(const RectInt& rect) = 0;
    virtual void SetActiveEye(int eye, bool switching) = 0;
    virtual void CreateConstantBuffer(int block, int nameID, int size, const void* data) = 0;
    virtual void UploadConstantBuffer(int block, const void* data) = 0;
    virtual void UploadMatrix(int block, int offset, const float matrix[16]) = 0;
    virtual void UploadVector(int block, int offset, const float vector[4]) = 0;
    // One draw of the device's arguments (opaque here); instanced serves both eyes.
    virtual void DrawBuffers(const void* drawArguments, bool instancedStereo) = 0;

    // The back end takes the eye index as a 32-byte pair of vectors.
    bool eyeIndexAsVectorPair = false;
};

// The back end of devices without stereo: nothing happens.
class DefaultGfxDeviceImpl : public ISinglePassStereoImpl
{
public:
    void SetViewport(const RectInt&) override {}
    void EnableScissor() override {}
    void SetScissor(const RectInt&) override {}
    void SetActiveEye(int, bool) override {}
    void CreateConstantBuffer(int, int, int, const void*) override {}
    void UploadConstantBuffer(int, const void*) override {}
    void UploadMatrix(int, int, const float[16]) override {}
    void UploadVector(int, int, const float[4]) override {}
    void DrawBuffers(const void*, bool) override {}
};

// The CPU side of single-pass stereo: per-eye matrices in a mono block (eye index 2) and a
// left/right block, per-eye viewports and scissors, the active eye, and the eye-switching or
// instanced draws.
class SinglePassStereoState
{
public:
    static constexpr int kBlockSize = 1088;
    // Byte offsets of the block.
    enum
    {
        kOffsetProjection = 0,
        kOffsetView = 128,
        kOffsetInverseView = 256,
        kOffsetViewProjection = 384,
        kOffsetType16 = 512,
        kOffsetType17 = 640,
        kOffsetType4 = 768,
        kOffsetType5 = 896,
        kOffsetPosition = 1024,
        kOffsetScaleOffset = 1056,
    };

    SinglePassStereoState();
    void Initialize(ISinglePassStereoImpl* impl, GfxDevice* device);
    void SetMode(int mode);
    void SetMatrix(int eye, int type, const Matrix4x4f& matrix);
    void GetMatrix(int eye, int type, Matrix4x4f& out) const;
    void UpdateViewProjection(int eye, bool deviceSideOnly);
    void SetEyeViewport(int eye, const RectInt& rect, bool noApply);
    void SetEyeScissorRects(const RectInt rects[2]);
    void SaveConstants();
    void RestoreConstants();
    void SwitchEye();
    void BeginDraw();
    void EndDraw();
    void Draw(const void* drawArguments);
    // The device's matrices after it changed them: projection (kind 0), view (1) or the
    // view-projection (2), into the mono block.
    void UploadSingleEyeMatrices(int kind);

    const uint8_t* GetBlock(int block) const { return m_Blocks[block]; }
    int GetActiveEye() const { return m_ActiveEye; }
    const RectInt& GetEyeViewport(int eye) const { return m_Viewports[eye == 1 ? 1 : 0]; }
    const RectInt& GetEyeScissor(int eye) const { return m_Scissors[eye == 1 ? 1 : 0]; }
    bool GetMirror() const { return m_Mirror; }
    void SetMirror(bool mirror) { m_Mirror = mirror; }
    bool IsSaved() const { return m_Saved; }
    bool GetInstancedDraw() const { return m_InstancedDraw; }
    ISinglePassStereoImpl& GetImpl() const { return *m_Impl; }

private:
    enum DeviceMatrix
    {
        kDeviceProjection,
        kDeviceView,
        kDeviceViewProjection,
        kDeviceType16,
        kDeviceType17,
        kDeviceType4,
        kDeviceType5,
        kGivenProjection,
        kDeviceMatrixCount
    };

    float* BlockMatrix(int block, int offset, int eye) { return reinterpret_cast<float*>(m_Blocks[block] + offset + eye * 64); }
    void UploadBlockMatrix(int block, int offset, int eye);
    void ZeroOtherEye(bool restore);

    alignas(16) uint8_t m_Blocks[3][kBlockSize];
    RectInt m_Viewports[2];
    RectInt m_Scissors[2];
    Matrix4x4f m_Matrices[kDeviceMatrixCount][2];
    int32_t m_ActiveEye;
    ISinglePassStereoImpl* m_Impl;
    GfxDevice* m_Device;
    bool m_Mirror;
    bool m_Saved;
    bool m_InstancedDraw;
};
