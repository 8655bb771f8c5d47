#pragma once

#include "Runtime/Math/Rectf.h"

#include <cstdint>
#include <vector>

class Camera;
class RenderTexture;
struct RenderSurfaceBase;
struct RenderTextureDesc;

// The render-texture format of a camera's intermediate target: an HDR format when the tier and
// the camera want one, else the 10-bit format unless excluded, else the default format.
int ChooseCameraTargetFormat(bool wantsHdr, bool deferred, bool excludeTenBit);
// The current quality level's anti-aliasing samples, 1..8; 1 without multisampled targets.
int GetQualityAntiAliasingSamples();
// The half and full float formats.
bool IsHDRRenderTextureFormat(int format);
// Whether the active tier's settings allow HDR.
bool TierUsesHDR();

// What makes consecutive cameras one stack: the same viewport and the same target.
struct CameraStackKey
{
    Rectf viewport;
    RenderTexture* targetTexture = nullptr;
    RenderSurfaceBase* colorSurfaces[8] = {};
    RenderSurfaceBase* depthSurface = nullptr;
    int reserved = 0;
    // Target colour surfaces that are not the back buffer's; not compared.
    int offscreenSurfaceCount = 0;
    bool stereo = false;
    int stereoMode = 0;

    bool operator==(const CameraStackKey& other) const;
    bool operator!=(const CameraStackKey& other) const { return !(*this == other); }
};

void ComputeCameraStackKey(const Camera& camera, CameraStackKey& out);

// Consecutive cameras of a display that draw into one target, with what they need together.
struct CameraStack
{
    std::vector<int32_t> cameras;
    CameraStackKey key;
    bool needsIntermediate = false;
    bool hdr = false;
    bool deferred = false;
    bool msaa = false;
    bool dynamicResolution = false;
    bool commandBuffers = false;
};

// Groups the enabled cameras of the list (instance IDs in render order) into stacks.
void BuildCameraStacks(const std::vector<int32_t>& cameras, std::vector<CameraStack>& out);

// How the cameras of a stack reach their target.
enum CameraStackTargetType
{
    kStackTargetIntermediate = 0,
    kStackTargetDirect = 1,
    kStackTargetBackBuffer = 2,
    kStackTargetStereo = 3,
    kStackTargetStereoDirect = 4,
    kStackTargetStereoIntermediate = 5,
};

inline constexpr int kBuiltinTemporaryCount = 20;

// The state of the stack being rendered: its cameras, flags and target, the intermediate the
// cameras share, and the temporary built-in textures its passes ask for.
class CameraStackState
{
public:
    CameraStackState() = default;
    CameraStackState(const CameraStackState&) = delete;
    CameraStackState& operator=(const CameraStackState&) = delete;
    ~CameraStackState();

    void Init();
    void FillFromStack(const CameraStack& stack, bool firstOfDisplay);
    void FillForCamera(Camera& camera);
    void SetCurrentCamera(Camera* camera);
    Camera* GetCurrentCamera() const;
    bool IsLastCamera() const { return m_CurrentCamera != 0 && m_CurrentCamera == m_LastCamera; }
    bool IsFirstCamera() const { return m_CurrentCamera != 0 && m_CurrentCamera == m_FirstCamera; }
    void SetTargetTextureOverride(RenderTexture* texture) { m_Key.targetTexture = texture; }
    const CameraStackKey& GetKey() const { return m_Key; }
    int GetTargetType() const { return m_TargetType; }
    bool NeedsIntermediate() const { return m_NeedsIntermediate; }
    bool IsHDR() const { return m_HDR; }

    int ChooseTargetType() const;
    // Null means the screen. Type 0 always answers the intermediate, made on first use.
    RenderTexture* GetIntermediateOrTarget();
    // The last camera of a type-0 stack answers its own target.
    RenderTexture* GetFinalOrTarget();
    RenderTexture* GetCameraTarget() const;
    void DescribeIntermediate(RenderTextureDesc& out) const;
    bool UsesDynamicScale() const;

    // The first request of a type makes a pooled texture that later requests of the stack share.
    RenderTexture* GetTemporaryBuiltin(int type, int width, int height, int depthFormat, int colorFormat, uint32_t flags,
        int readWrite, int reserved, int antiAliasing);
    void ReleaseTemporaries();
    // The stereo module is absent: nothing to hand over.
    void FinishStereo() {}

    RenderTexture* GetIntermediate() const { return m_Intermediate[0]; }
    // The temporary built-in texture of the type made so far; null for none.
    RenderTexture* GetTemporary(int type) const { return type >= 0 && type < kBuiltinTemporaryCount ? m_Temporaries[type] : nullptr; }

private:
    RenderTexture* m_Temporaries[kBuiltinTemporaryCount] = {};
    // One texture per eye; the second stays empty without stereo.
    RenderTexture* m_Intermediate[2] = {};
    bool m_IntermediateAllocated = false;
    int m_TargetType = 0;
    int32_t m_CurrentCamera = 0;
    int32_t m_FirstCamera = 0;
    int32_t m_LastCamera = 0;
    int32_t m_LastLeftEyeCamera = 0;
    int32_t m_LastRightEyeCamera = 0;
    CameraStackKey m_Key;
    int m_CurrentEye = 0;
    bool m_NeedsIntermediate = false;
    bool m_HDR = false;
    bool m_Deferred = false;
    bool m_MSAA = false;
    bool m_DynamicResolution = false;
    bool m_CommandBuffers = false;
    bool m_FirstOfDisplay = false;
};

// A one-camera stack for a camera rendered outside the render manager's loop.
class CameraStackScope
{
public:
    explicit CameraStackScope(Camera& camera);
    ~CameraStackScope();
    CameraStackScope(const CameraStackScope&) = delete;
    CameraStackScope& operator=(const CameraStackScope&) = delete;
    CameraStackState& GetState() { return m_State; }

private:
    CameraStackState m_State;
    int32_t m_SavedCamera;
    CameraStackState* m_SavedState;
};
