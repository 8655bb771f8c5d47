/*
 * Keeps the list of quality levels and the index of the current one, and passes the current
 * level's values on to textures, level-of-detail groups and the screen. Loading reads the levels,
 * with a conversion for older file versions, then OnLoaded lets the player's saved choice replace
 * the stored index and applies the level. CheckConsistency brings each value into range and makes
 * sure that at least one level exists. Readers go through GetCurrent, which falls back to a
 * default level when the index fits no entry.
 */
#include "Runtime/Camera/settings/QualitySettings.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/Graphics/Mesh/LODGroupManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Misc/PlayerPrefs.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(QualitySettings)
IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

namespace
{
// Both constants are row numbers in kBuiltinLevels: 3 is "High" and 5 is "Ultra". They must follow
// if rows are added or moved.
constexpr int kHighLevel = 3;
constexpr int kUltraLevel = 5;

// One row of the table below. Rows are filled by position, so the order of these members has to
// match the order of the values there.
struct BuiltinLevel
{
    const char* name;
    int32_t pixelLightCount, shadows, shadowResolution, shadowCascades;
    float shadowDistance;
    int32_t shadowmaskMode, blendWeights, textureQuality, anisotropicTextures, antiAliasing, vSyncCount;
    // otherSwitches stands for three switches that are equal in each built-in level: soft
    // vegetation, realtime reflection probes and billboards facing the camera position.
    bool softParticles, otherSwitches;
    float lodBias;
    int32_t particleRaycastBudget;
};

// The row order matters beyond this table: the current quality is stored as an index, and the
// conversion of old files pairs rows with old names by position.
const BuiltinLevel kBuiltinLevels[QualitySettings::kBuiltinLevelCount] = {
    {"Very Low", 0, 0, 0, 1, 15.0f, 0, 1, 1, 0, 0, 0, false, false, 0.3f, 4},
    {"Low", 0, 0, 0, 1, 20.0f, 0, 2, 0, 0, 0, 0, false, false, 0.4f, 16},
    {"Medium", 1, 1, 0, 1, 20.0f, 0, 2, 0, 1, 0, 1, false, false, 0.7f, 64},
    {"High", 2, 2, 1, 2, 40.0f, 1, 2, 0, 1, 0, 1, false, true, 1.0f, 256},
    {"Very High", 3, 2, 2, 2, 70.0f, 1, 4, 0, 2, 2, 1, true, true, 1.5f, 1024},
    {"Ultra", 4, 2, 2, 4, 150.0f, 1, 4, 0, 2, 2, 1, true, true, 2.0f, 4096},
};

// Only 1, 2 and 4 survive; 3 becomes 2.
int32_t ClampToOneTwoOrFour(int32_t value)
{
    // Clamping first leaves 3 as the only value to correct: 0 becomes 1, 7 becomes 4.
    value = std::clamp(value, 1, 4);
    return value == 3 ? 2 : value;
}

// Rounds down to a sample count of 0, 2, 4 or 8: 1 gives 0, 3 gives 2, 5 gives 4 and 16 gives 8.
int32_t ClampAntiAliasing(int32_t samples)
{
    if (samples <= 1)
        return 0;
    if (samples <= 3)
        return 2;
    if (samples <= 7)
        return 4;
    return 8;
}
}

void QualitySettings::RegisterClass()
{
    RegisterObjectClass<QualitySettings>(47, "QualitySettings");
}

QualitySettings::QualitySettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_QualitySettings(label)
    , m_StrippedMaximumLODLevel(0)
    , m_CurrentQuality(0)
{
    // The dynamic scale's frame records carry the current level's vertical-sync count.
    SetDynamicScaleVSyncCountSource([]() -> int {
        // Looks the manager up on each call and holds no pointer to this object, so the count is 0
        // while the slot has no quality settings.
        const QualitySettings* quality = FindQualitySettings();
        return quality != nullptr ? quality->GetCurrent().vSyncCount : 0;
    });
}

// Replaces the content of the given list. Fields without a table column, such as shadowProjection
// and maximumLODLevel, keep the defaults of QualitySetting.
void QualitySettings::BuildBuiltinLevels(dynamic_array<QualitySetting>& levels)
{
    levels.clear();
    for (const BuiltinLevel& builtin : kBuiltinLevels)
    {
        QualitySetting level;
        level.name = builtin.name;
        level.pixelLightCount = builtin.pixelLightCount;
        level.shadows = builtin.shadows;
        level.shadowResolution = builtin.shadowResolution;
        level.shadowCascades = builtin.shadowCascades;
        level.shadowDistance = builtin.shadowDistance;
        level.shadowmaskMode = builtin.shadowmaskMode;
        level.blendWeights = builtin.blendWeights;
        level.textureQuality = builtin.textureQuality;
        level.anisotropicTextures = builtin.anisotropicTextures;
        level.antiAliasing = builtin.antiAliasing;
        level.vSyncCount = builtin.vSyncCount;
        level.softParticles = builtin.softParticles;
        level.softVegetation = builtin.otherSwitches;
        level.realtimeReflectionProbes = builtin.otherSwitches;
        level.billboardsFaceCameraPosition = builtin.otherSwitches;
        level.lodBias = builtin.lodBias;
        level.particleRaycastBudget = builtin.particleRaycastBudget;
        levels.push_back(level);
    }
}

void QualitySettings::Reset()
{
    Super::Reset();
    BuildBuiltinLevels(m_QualitySettings);
    // Index 5 is valid only because the list was just rebuilt with all built-in levels.
    m_CurrentQuality = kUltraLevel;
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    // An empty list gets the single level "High", so the index clamp at the end has an entry to
    // point to.
    if (m_QualitySettings.empty())
    {
        dynamic_array<QualitySetting> builtin(kMemTempAlloc);
        BuildBuiltinLevels(builtin);
        m_QualitySettings.push_back(builtin[kHighLevel]);
    }
    for (QualitySetting& level : m_QualitySettings)
    {
        level.pixelLightCount = std::max(level.pixelLightCount, 0);
        level.shadows = std::clamp(level.shadows, 0, 2);
        level.shadowResolution = std::clamp(level.shadowResolution, 0, 3);
        level.shadowProjection = std::clamp(level.shadowProjection, 0, 1);
        level.shadowCascades = ClampToOneTwoOrFour(level.shadowCascades);
        level.antiAliasing = ClampAntiAliasing(level.antiAliasing);
        level.shadowDistance = std::max(level.shadowDistance, 0.0f);
        level.shadowNearPlaneOffset = std::max(level.shadowNearPlaneOffset, 0.0f);
        level.blendWeights = ClampToOneTwoOrFour(level.blendWeights);
        level.textureQuality = std::clamp(level.textureQuality, 0, 10);
        level.anisotropicTextures = std::clamp(level.anisotropicTextures, 0, 2);
        level.vSyncCount = std::clamp(level.vSyncCount, 0, 4);
        // Written so that a NaN bias becomes the minimum as well.
        if (!(level.lodBias > 0.01f))
            level.lodBias = 0.01f;
        level.maximumLODLevel = std::clamp(level.maximumLODLevel, 0, 7);
    }
    // Must come after the list is filled. A stored index of 5 with only the one fallback level
    // becomes 0.
    SetCurrentIndex(m_CurrentQuality);
}

// The returned reference points into the level list or to a shared default, so it should not be
// kept across a change to the list.
const QualitySetting& QualitySettings::GetCurrent() const
{
    static const QualitySetting kDefaultLevel;
    if (m_CurrentQuality < 0 || static_cast<size_t>(m_CurrentQuality) >= m_QualitySettings.size())
        return kDefaultLevel;
    return m_QualitySettings[static_cast<size_t>(m_CurrentQuality)];
}

void QualitySettings::SetCurrentIndex(int index)
{
    const int last = static_cast<int>(m_QualitySettings.size()) - 1;
    // For an empty list last is -1; raising it to 0 keeps the clamp's upper bound from falling
    // below its lower one, which std::clamp requires.
    m_CurrentQuality = std::clamp(index, 0, std::max(last, 0));
}

void QualitySettings::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // The saved player preference wins over the index from the file, which serves as the fallback.
    // A negative value becomes 0, and SetCurrentIndex limits the upper end.
    SetCurrentIndex(std::max(PlayerPrefs::GetInt(kGraphicsQualityPreference, m_CurrentQuality), 0));
    // With no previous level and expensive changes off, this never asks for a new resolution.
    ApplySettings(-1, false);
}

// Expects m_CurrentQuality to hold the new level already; previousIndex names the one left behind
// and serves only to decide whether the screen must be set up again.
void QualitySettings::ApplySettings(int previousIndex, bool applyExpensiveChanges)
{
    const QualitySetting& level = GetCurrent();
    Texture::SetAnisotropicFiltering(level.anisotropicTextures, false);
    Texture::SetMasterTextureLimit(level.textureQuality, true);
    if (LODGroupManager* lods = GetLODGroupManagerPtr())
    {
        lods->SetLODBias(level.lodBias);
        // A playing build has no geometry below the stripped level.
        lods->SetMaximumLODLevel(IsPlaying() ? std::max(level.maximumLODLevel, m_StrippedMaximumLODLevel) : level.maximumLODLevel);
    }
    if (!applyExpensiveChanges || previousIndex < 0 || static_cast<size_t>(previousIndex) >= m_QualitySettings.size())
        return;
    const QualitySetting& previous = m_QualitySettings[static_cast<size_t>(previousIndex)];
    // Only anti-aliasing and vertical sync need the screen request. "Medium" to "High" has 0 and 1
    // on both sides and skips it, while "High" to "Very High" raises anti-aliasing from 0 to 2 and
    // makes it.
    if (previous.antiAliasing == level.antiAliasing && previous.vSyncCount == level.vSyncCount)
        return;
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->RequestCurrentResolution();
}

void QualitySettings::SetShadowDistance(float distance)
{
    // GetCurrent's shared default level must not be written to, so an index outside the list
    // leaves everything as it is.
    if (m_CurrentQuality < 0 || static_cast<size_t>(m_CurrentQuality) >= m_QualitySettings.size())
        return;
    m_QualitySettings[static_cast<size_t>(m_CurrentQuality)].shadowDistance = std::max(distance, 0.0f);
}

// The order of the calls is the stored layout, so moving a field changes the format. The
// conversions of older versions are compiled only into the checked reader, which knows the file's
// version.
template<class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality");
    transfer.Transfer(m_QualitySettings, "m_QualitySettings");
    transfer.Align();
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        // Files up to version 4 had separate default indices, of which the mobile one becomes the
        // current level. The built-in names are put in only when the list has exactly as many
        // levels as the table, as they are matched by position.
        if (transfer.FileVersionAtMost(4))
        {
            int32_t standalone = 3, mobile = 2, editor = 0;
            transfer.Transfer(standalone, "m_DefaultStandaloneQuality");
            transfer.Transfer(mobile, "m_DefaultMobileQuality");
            transfer.Transfer(editor, "m_EditorQuality");
            m_CurrentQuality = mobile;
            if (m_QualitySettings.size() == kBuiltinLevelCount)
                for (int i = 0; i < kBuiltinLevelCount; ++i)
                    m_QualitySettings[static_cast<size_t>(i)].name = kBuiltinLevels[i].name;
        }
        // Files up to version 3 stored each level as a field of its own under an old name. Each
        // starts from the built-in row at the same position, so "Good" is read over "High". Such a
        // file has passed through the version 4 step too, so its index is already set.
        if (transfer.FileVersionAtMost(3))
        {
            static const char* const kOldNames[kBuiltinLevelCount] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
            dynamic_array<QualitySetting> levels(kMemTempAlloc);
            BuildBuiltinLevels(levels);
            for (int i = 0; i < kBuiltinLevelCount; ++i)
                transfer.Transfer(levels[static_cast<size_t>(i)], kOldNames[i]);
            if (transfer.FileVersionAtMost(2))
                for (QualitySetting& level : levels)
                    level.shadowProjection = 0;
            // Replaces whatever list was read above, since the levels of these files come from the
            // named fields.
            m_QualitySettings = levels;
        }
    }
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

// Requires the slot to hold a QualitySettings, because the result is dereferenced without a test.
// Code that may run before that uses FindQualitySettings.
QualitySettings& GetQualitySettings()
{
    return *FindQualitySettings();
}

QualitySettings* FindQualitySettings()
{
    GameManager* manager = GetGlobalManager(kQualitySettingsSlot);
    // The class test comes before the cast, so a manager of another class in the slot gives null
    // as an empty slot does.
    return manager != nullptr && manager->Is<QualitySettings>() ? static_cast<QualitySettings*>(manager) : nullptr;
}
