#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// One graphics quality level. The defaults are those of the lowest built-in level, "Very Low".
struct QualitySetting
{
    EngineString name {"Very Low"};
    int32_t pixelLightCount = 0;
    int32_t shadows = 0;
    int32_t shadowResolution = 0;
    int32_t shadowProjection = 1;
    int32_t shadowCascades = 1;
    float shadowDistance = 15.0f;
    float shadowNearPlaneOffset = 3.0f;
    float shadowCascade2Split = 0.33333334f;
    Vector3f shadowCascade4Split {0.06666667f, 0.2f, 0.46666667f};
    int32_t shadowmaskMode = 0;
    int32_t blendWeights = 1;
    int32_t textureQuality = 1;
    int32_t anisotropicTextures = 0;
    int32_t antiAliasing = 0;
    int32_t vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    bool realtimeReflectionProbes = false;
    bool billboardsFaceCameraPosition = false;
    float lodBias = 0.3f;
    int32_t maximumLODLevel = 0;
    int32_t particleRaycastBudget = 4;
    int32_t asyncUploadTimeSlice = 2;
    int32_t asyncUploadBufferSize = 4;
    float resolutionScalingFixedDPIFactor = 1.0f;

    DECLARE_SERIALIZE(QualitySetting)
};

// The project's list of graphics quality levels and the level in force (global manager
// slot 11). Rendering reads the current level's values.
class QualitySettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(QualitySettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kBuiltinLevelCount = 6;

    QualitySettings(MemLabelId label, ObjectCreationMode mode);

    // The six built-in levels, "Ultra" current.
    void Reset() override;
    // Clamps every level's values to what rendering accepts; an empty list becomes "High".
    void CheckConsistency() override;

    // The six built-in levels, "Very Low" to "Ultra".
    static void BuildBuiltinLevels(dynamic_array<QualitySetting>& levels);

    // After a load: the player preference "ZizavGraphicsQuality" may choose another level;
    // then the level is applied.
    void OnLoaded(int mode) override;
    // Pushes the current level into the systems that own its consequences: the texture
    // anisotropy mode and mip limit, the LOD group manager's bias and maximum level. With expensive
    // changes, a level that differs from the previous one in anti-aliasing or swap interval
    // makes the screen request its resolution again.
    void ApplySettings(int previousIndex, bool applyExpensiveChanges);
    float GetCurrentShadowDistance() const { return GetCurrent().shadowDistance; }
    // Negative distances are stored as 0.
    void SetShadowDistance(float distance);
    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }

    // The level at the current index; the default level while the list is empty.
    const QualitySetting& GetCurrent() const;
    int GetCurrentIndex() const { return m_CurrentQuality; }
    // Clamped to the levels there are.
    void SetCurrentIndex(int index);
    const dynamic_array<QualitySetting>& GetLevels() const { return m_QualitySettings; }

private:
    dynamic_array<QualitySetting> m_QualitySettings;
    int32_t m_StrippedMaximumLODLevel;
    int32_t m_CurrentQuality;
};

// The player preference that keeps the level chosen at run time.
inline constexpr const char* kGraphicsQualityPreference = "ZizavGraphicsQuality";

// The manager of global slot 11: GetQualitySettings once the managers are loaded,
// FindQualitySettings null when there is none.
QualitySettings& GetQualitySettings();
QualitySettings* FindQualitySettings();

template<class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(name, "name");
    transfer.Transfer(pixelLightCount, "pixelLightCount");
    transfer.Transfer(shadows, "shadows");
    transfer.Transfer(shadowResolution, "shadowResolution");
    transfer.Transfer(shadowProjection, "shadowProjection");
    transfer.Transfer(shadowCascades, "shadowCascades");
    transfer.Transfer(shadowDistance, "shadowDistance");
    transfer.Transfer(shadowNearPlaneOffset, "shadowNearPlaneOffset");
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split");
    transfer.Transfer(shadowCascade4Split, "shadowCascade4Split");
    transfer.Transfer(shadowmaskMode, "shadowmaskMode");
    transfer.Transfer(blendWeights, "blendWeights");
    transfer.Transfer(textureQuality, "textureQuality");
    transfer.Transfer(anisotropicTextures, "anisotropicTextures");
    transfer.Transfer(antiAliasing, "antiAliasing");
    transfer.Transfer(softParticles, "softParticles");
    transfer.Transfer(softVegetation, "softVegetation", kHideInEditorMetaFlag);
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes");
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition");
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount");
    transfer.Transfer(lodBias, "lodBias");
    transfer.Transfer(maximumLODLevel, "maximumLODLevel");
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget");
    transfer.Transfer(asyncUploadTimeSlice, "asyncUploadTimeSlice");
    transfer.Transfer(asyncUploadBufferSize, "asyncUploadBufferSize");
    transfer.Transfer(resolutionScalingFixedDPIFactor, "resolutionScalingFixedDPIFactor");
    transfer.Align();
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        if (transfer.FileVersionAtMost(1))
        {
            bool syncToVBL = false;
            transfer.Transfer(syncToVBL, "syncToVBL");
            vSyncCount = syncToVBL ? 1 : 0;
        }
    }
}
