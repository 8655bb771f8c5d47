/*
 * Keeps a generated material's inputs, flags and loading behavior together in one
 * ProceduralMaterialData block, with the package, the textures, the size and the animation
 * settings beside it as members. Input changes come in by name or through an input reference,
 * while ApplyRequestData takes a whole block. Several inline accessors hand out the members
 * themselves, so a caller can change the data, the texture list or the package without passing
 * through the methods that check or clamp.
 */
#pragma once

#include "Modules/Substance/SubstanceTypes.h"
#include "Runtime/Shaders/ShaderLab/Material.h"

class ProceduralTexture;
class SubstanceArchive;

// A material whose textures the procedural-texture kit generates from a package's graph and a
// list of named inputs. All linking and generation goes through the SubstanceSystem, which
// works on copies of the material's data block.
class ProceduralMaterial : public Material
{
    DECLARE_OBJECT_CLASS(ProceduralMaterial, Material)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kClassID = 185;

    ProceduralMaterial(MemLabelId label, ObjectCreationMode mode);
    ~ProceduralMaterial() override;

    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;

    void SetInputByName(const char* name, const float values[4]);
    SubstanceInput* FindInput(const char* name);
    bool CheckInputsSettable();
    // Raises the script error when the material is frozen.
    void CheckNotFrozen(const char* operation);
    void SetInputValue(SubstanceInput& input, const SubstanceValue& value);
    // Changes only the value passed in; the input and the material are const here, so storing the
    // result is up to the caller.
    void ClampInputValue(const SubstanceInput& input, SubstanceValue& value) const;
    // Takes a running time in seconds, not the length of a frame.
    void UpdateAnimation(float time);
    void RequestGeneration();
    void BindTextures();
    void ResolveAlphaSources();
    void ReleaseLinkedData();
    static ProceduralMaterial* Clone(ProceduralMaterial& source, MemLabelId label);
    void SetUpClone(bool rename);
    void ApplyRequestData(const ProceduralMaterialData& block);
    static void RebuildAfterTextureLimitChange(bool unloadUploaded, bool regenerate);

    ProceduralMaterialData& GetData() { return m_Data; }
    const ProceduralMaterialData& GetData() const { return m_Data; }
    int32_t GetPendingGenerations() const { return pendingGenerations; }
    // Replaces the count rather than adding to it.
    void SetPendingGenerations(int32_t count) { pendingGenerations = count; }
    // Has no floor at zero, so the count must have been set high enough beforehand.
    void DecrementPendingGenerations() { --pendingGenerations; }
    int32_t GetLoadingBehavior() const { return m_Data.loadingBehavior; }
    dynamic_array<PPtr<ProceduralTexture>>& GetTextures() { return m_Textures; }
    PPtr<SubstanceArchive>& SubstancePackage() { return m_SubstancePackage; }
    int32_t GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    void SetAnimationUpdateRate(int32_t rate) { m_AnimationUpdateRate = rate; }
    float GetAnimationTime() const { return m_AnimationTime; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    bool GetGenerateMipmaps() const { return m_GenerateMipmaps; }
    int32_t GetSystemGeneration() const { return systemGeneration; }

private:
    void ApplyPrototypeNameRule();

    int32_t pendingGenerations = 0;
    PPtr<SubstanceArchive> m_SubstancePackage;
    int32_t m_Width = 9;
    int32_t m_Height = 9;
    bool m_GenerateMipmaps = true;
    dynamic_array<PPtr<ProceduralTexture>> m_Textures;
    ProceduralMaterialData m_Data;
    // Milliseconds that must pass between time updates; 0 stops them.
    int32_t m_AnimationUpdateRate = 42;
    float m_AnimationTime = 0;
    int32_t systemGeneration = 0;
};
