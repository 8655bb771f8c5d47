#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/textures/GLTextureSettings.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Utilities/EngineString.h"

struct AsyncUploadCommand;
struct AsyncUploadDesc;

// The base of every texture: the device handle, the sampler settings and their application,
// and the process-wide texture state.
class Texture : public NamedObject
{
    DECLARE_OBJECT_CLASS(Texture, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    Texture(MemLabelId label, ObjectCreationMode mode);

    void PreDestroyCleanup() override;
    void CheckConsistency() override;
    void Reset() override;
    void SetName(const char* name) override;
    bool IgnoresGarbageDependencyTracking() const override { return true; }

    virtual void ApplySettings();
    virtual TextureID GetUnscaledTextureID() const { return m_TexID; }
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual Vector2f GetTexelSize() const { return Vector2f(m_TexelSizeX, m_TexelSizeY); }
    virtual bool HasMipMap() const { return m_MipCount > 1; }
    virtual int CountMipmaps() const { return m_MipCount; }
    virtual int GetShadowSamplingMode() const { return 2; }
    virtual bool IsNPOTSupported() const { return false; }
    virtual bool HasReloadableData() const { return true; }
    virtual int GetDataWidth() const { return 0; }
    virtual int GetDataHeight() const { return 0; }
    virtual int GetImageCount() const { return 1; }
    virtual int GetDimension() const { return kTexDim2D; }
    // Depth contents copy on the device only as whole levels.
    virtual bool IsDepthResource() const { return false; }
    // Bound to shaders as a multisampled texture (which only multisampled samplers may read).
    virtual bool IsMultisampled() const { return false; }
    // When true, the texture setters of property sheets bind no texture for this one.
    virtual bool IsBindingSuppressed() const { return false; }
    // A word that goes with the texture into a property's binding record.
    virtual int GetBindingExtra() const { return 0; }
    virtual bool GetIsReadable() const { return true; }
    virtual void UnloadFromGfxDevice(bool) {}
    virtual void UploadToGfxDevice() {}

    TextureID GetTextureID() const { return m_TexID; }
    const StreamingInfo& GetStreamData() const { return m_StreamData; }
    // True while the upload of the streamed pixels has not reached the device.
    bool IsAsyncUploadPending() const;
    // The upload command last queued for the streamed pixels (null when none) and its sequence.
    const AsyncUploadCommand* GetAsyncUploadCommand() const { return m_UploadCommand; }
    uint32_t GetAsyncUploadSequence() const { return m_UploadSequence; }
    // Does the upload work on this thread until the streamed pixels reached the device.
    void AwaitAsyncUpload();
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettings() { return m_TextureSettings; }
    int GetUsageMode() const { return m_UsageMode; }
    int GetStoredColorSpace() const { return m_ColorSpace; }

    void SetFilterMode(int mode);
    void SetAnisoLevel(int level);
    void SetWrapMode(int mode);
    void SetUsageMode(int mode);
    void SetStoredColorSpace(int space);
    void SetStoredColorSpaceNoApply(int space) { m_ColorSpace = space; }

    // Number of top mip levels dropped at upload.
    static void SetMasterTextureLimit(int limit, bool reloadNow);
    static int GetMasterTextureLimit();
    // Run after a limit change or a reload of every texture: textures generated at run time (the
    // procedural ones) are rebuilt by their owner (unload uploaded, regenerate).
    using MipLimitRebuildHook = void (*)(bool unloadUploaded, bool regenerate);
    static void SetMipLimitRebuildHook(MipLimitRebuildHook hook);
    static MipLimitRebuildHook GetMipLimitRebuildHook();
    // 0 disabled, 1 per texture, 2 forced on.
    static void SetAnisotropicFiltering(int mode, bool force);
    static void ReloadAllTextures(bool unload, bool load, bool forceUnloadAll);
    // The texture whose pixels reached the device under the ID; null when none.
    static Texture* FindTextureByID(TextureID texture);

protected:
    // The colour space the device sees: the stored one while the project renders linear.
    int GetActiveTextureColorSpace() const;
    // Answers a device ID, taking one when the texture was made before a device existed.
    TextureID EnsureTextureID();
    static void RegisterTextureID(TextureID texture, Texture* owner);
    static void UnregisterTextureID(TextureID texture);
    // Point filtering for half and float pixels the device cannot filter.
    void RestrictFilterForFormat(int32_t textureFormat);
    // Queues the upload of the pixels in the resource stream; false when there is none or the
    // type refuses it.
    bool RequestAsyncUpload();
    // The type's part of an upload command; false when its pixels cannot be streamed.
    virtual bool FillAsyncUploadCommand(AsyncUploadDesc&) { return false; }

    GLTextureSettings m_TextureSettings;
    TextureID m_TexID;
    int m_UsageMode;
    int m_ColorSpace;
    int m_ForcedFallbackFormat;
    bool m_DownscaleFallback;
    float m_TexelSizeX;
    float m_TexelSizeY;
    int m_MipCount;
    StreamingInfo m_StreamData;
    AsyncUploadCommand* m_UploadCommand;
    uint32_t m_UploadSequence;
};

template<class TransferFunction>
void Texture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ForcedFallbackFormat, "m_ForcedFallbackFormat");
    transfer.Transfer(m_DownscaleFallback, "m_DownscaleFallback");
    transfer.Align();
}
