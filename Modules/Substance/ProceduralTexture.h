#pragma once

#include "Modules/Substance/SubstanceTypes.h"
#include "Runtime/Graphics/textures/Texture.h"

class ProceduralMaterial;

// One generated output of a ProceduralMaterial, as a 2D texture: baked pixels at load, a one-texel
// placeholder when nothing else exists, or the generated output the system delivers.
struct ImageReference;

// One output image: pixels of the whole mip chain (owned by the caller).
struct SubstanceOutputImage
{
    void* pixels = nullptr;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t format = 0;
    uint8_t extra = 0;
    // 0: the full chain for the size; written back by the upload.
    uint8_t mipCount = 0;
};

class ProceduralTexture : public Texture
{
    DECLARE_OBJECT_CLASS(ProceduralTexture, Texture)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kClassID = 186;

    ProceduralTexture(MemLabelId label, ObjectCreationMode mode);
    ~ProceduralTexture() override;

    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;
    void LoadingPreparation(int mode) override;

    bool HasMipMap() const override { return m_TextureParameters.mipLevels != 1; }
    int CountMipmaps() const override { return m_TextureParameters.mipLevels; }
    int GetDataWidth() const override { return m_TextureParameters.width; }
    int GetDataHeight() const override { return m_TextureParameters.height; }
    int GetDimension() const override { return 2; }
    void UnloadFromGfxDevice(bool) override { ReleaseGpuTexture(); }
    // A limit change leaves these to their material's rebuild, which must still see what was
    // uploaded to regenerate it.
    bool HasReloadableData() const override { return false; }
    void UploadToGfxDevice() override;

    static ProceduralTexture* CreateClone(ProceduralTexture& source, ProceduralMaterial* owner);
    void UploadGenerated(SubstanceOutputImage& image);
    void UploadBaked();
    void UploadPlaceholder();
    void ReleaseGpuTexture();
    void RebindMaterialProperties();
    // The generated top mip as RGBA bytes (width x 4 a row); false (with the warnings) when
    // the output is not RAW or its material not readable.
    bool ReadPixels32(uint8_t* destination);
    // Into the image: straight for RGBA32, else converted with the blit mode from the baked
    // size; "Texture data not accessible." when the pixels cannot be read.
    bool ExtractImage(const ImageReference& image, int mode);

    // Engine texture format of a kit output format (error and 4 for unknown ones).
    static int32_t EngineFormatOfKitFormat(uint8_t kitFormat);
    // Output texture format of a record's Format choice.
    static int32_t OutputFormatOfFormat(int32_t format);

    ProceduralTextureRecord& GetRecord() { return m_Record; }
    const TextureParameters& GetTextureParameters() const { return m_TextureParameters; }
    const TextureParameters& GetBakedParameters() const { return m_BakedParameters; }
    TextureParameters& GetBakedParameters() { return m_BakedParameters; }
    dynamic_array<uint8_t>& GetBakedData() { return m_BakedData; }
    bool HasContent() const { return m_HasContent; }
    int32_t GetOwnerMaterialID() const { return m_OwnerMaterialID; }
    void SetOwnerMaterialID(int32_t id) { m_OwnerMaterialID = id; }
    PPtr<ProceduralMaterial>& SubstanceMaterial() { return m_SubstanceMaterial; }
    int32_t GetReplacedTextureID() const { return m_ReplacedTextureID; }
    // Authoring (the data tool and tests).
    void SetRecord(const ProceduralTextureRecord& record) { m_Record = record; }

private:
    void ApplySamplerSettings(int mipCount);
    void DerivePreparedFormats();

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    int32_t m_OwnerMaterialID = 0;
    TextureParameters m_TextureParameters;
    dynamic_array<uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;
    int32_t m_ReplacedTextureID = 0;
    ProceduralTextureRecord m_Record;
    bool m_HasContent = false;
};
