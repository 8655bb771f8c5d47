/*
 * Tests the list of quality levels: what a reset builds, how out-of-range values and indexes are
 * brought back, and whether levels survive storing and reading. Clamping starts from data
 * assembled by hand, so bad values enter the manager as stored ones would, and CheckConsistency
 * then corrects them. The storing test writes a whole manager, checks its size and type tree, and
 * reads it into a second one.
 */
#include "Runtime/Camera/QualitySettings.h"

#include "Runtime/BaseClasses/ObjectTesting.h"
#include "Runtime/Serialize/ObjectReading.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <cmath>

namespace
{
class QualitySettingsTests : public ObjectSystemTest
{
protected:
    void RegisterManagers() override { QualitySettings::RegisterClass(); }
};

// A manager read from stored data whose only level is the given one.
QualitySettings* WithOneLevel(const QualitySetting& level)
{
    // The bytes must follow the manager's stored order: current index, level count, the level,
    // then one trailing word. The level goes through its own Transfer, so its fields need no
    // second listing here.
    QualitySettings* edited = CreateObjectOfType<QualitySettings>();
    dynamic_array<uint8_t> levelBytes(kMemTempAlloc);
    BinaryWriteTransfer write(levelBytes, 0);
    QualitySetting copy = level;
    copy.Transfer(write);
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    const int32_t header[] = {0, 1}; // current index, level count
    stored.insert(stored.end(), reinterpret_cast<const uint8_t*>(header), reinterpret_cast<const uint8_t*>(header) + sizeof(header));
    stored.insert(stored.end(), levelBytes.begin(), levelBytes.end());
    const int32_t stripped = 0;
    stored.insert(stored.end(), reinterpret_cast<const uint8_t*>(&stripped), reinterpret_cast<const uint8_t*>(&stripped) + 4);
    ReadObjectFromBytes(*edited, stored, 0);
    return edited;
}
}

TEST_F(QualitySettingsTests, ResetBuildsTheSixLevelsWithUltraCurrent)
{
    QualitySettings* settings = CreateObjectOfType<QualitySettings>();
    EXPECT_TRUE(settings->GetLevels().empty());
    settings->Reset();
    const char* const names[] = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    const int32_t antiAliasing[] = {0, 0, 0, 0, 2, 2};
    const int32_t budgets[] = {4, 16, 64, 256, 1024, 4096};
    ASSERT_EQ(6u, settings->GetLevels().size());
    for (size_t i = 0; i < 6; ++i)
    {
        const QualitySetting& level = settings->GetLevels()[i];
        EXPECT_STREQ(names[i], level.name.c_str());
        EXPECT_EQ(antiAliasing[i], level.antiAliasing) << names[i];
        EXPECT_EQ(budgets[i], level.particleRaycastBudget) << names[i];
        EXPECT_EQ(1.0f, level.resolutionScalingFixedDPIFactor);
        EXPECT_EQ(1, level.shadowProjection);
    }
    EXPECT_EQ(5, settings->GetCurrentIndex());
    EXPECT_STREQ("Ultra", settings->GetCurrent().name.c_str());
    EXPECT_TRUE(settings->GetLevels()[3].billboardsFaceCameraPosition);
    EXPECT_FALSE(settings->GetLevels()[3].softParticles);
}

TEST_F(QualitySettingsTests, ConsistencyClampsStoredValues)
{
    struct Case
    {
        int32_t cascades, expectedCascades;
        int32_t antiAliasing, expectedAntiAliasing;
        float lodBias, expectedLodBias;
    };
    // Cascades drop to the nearest of 1, 2 and 4, so 3 gives 2 and 7 gives 4, while 0 rises to 1.
    // Anti-aliasing drops likewise to 0, 2, 4 or 8: 6 gives 4. NAN has a row because ordered
    // comparisons with it are false, so a clamp can let it through, depending on how it is
    // written.
    const Case cases[] = {
        {3, 2, 3, 2, 0.0f, 0.01f},
        {0, 1, 6, 4, -1.0f, 0.01f},
        {7, 4, 16, 8, 0.5f, 0.5f},
        {4, 4, 1, 0, NAN, 0.01f},
    };
    for (const Case& c : cases)
    {
        QualitySetting level;
        level.shadowCascades = c.cascades;
        level.antiAliasing = c.antiAliasing;
        level.lodBias = c.lodBias;
        // These three are the same for each row: 3 goes down to 2, 11 to 10, and the negative
        // distance up to 0.
        level.blendWeights = 3;
        level.textureQuality = 11;
        level.shadowDistance = -2.0f;
        QualitySettings* settings = WithOneLevel(level);
        settings->CheckConsistency();
        ASSERT_EQ(1u, settings->GetLevels().size());
        const QualitySetting& checked = settings->GetCurrent();
        EXPECT_EQ(c.expectedCascades, checked.shadowCascades) << c.cascades;
        EXPECT_EQ(c.expectedAntiAliasing, checked.antiAliasing) << c.antiAliasing;
        EXPECT_FLOAT_EQ(c.expectedLodBias, checked.lodBias) << c.lodBias;
        EXPECT_EQ(2, checked.blendWeights);
        EXPECT_EQ(10, checked.textureQuality);
        EXPECT_EQ(0.0f, checked.shadowDistance);
    }
}

TEST_F(QualitySettingsTests, EmptyListBecomesHighAndTheIndexStaysInRange)
{
    QualitySettings* settings = CreateObjectOfType<QualitySettings>();
    EXPECT_EQ(0, settings->GetCurrent().antiAliasing); // the default level while empty
    settings->CheckConsistency();
    ASSERT_EQ(1u, settings->GetLevels().size());
    EXPECT_STREQ("High", settings->GetCurrent().name.c_str());
    EXPECT_EQ(0, settings->GetCurrentIndex());

    settings->Reset();
    // Against six levels 99 stops at 5 and -5 at 0, while 2 passes unchanged.
    for (const auto& [requested, expected] : {std::pair {99, 5}, std::pair {-5, 0}, std::pair {2, 2}})
    {
        settings->SetCurrentIndex(requested);
        EXPECT_EQ(expected, settings->GetCurrentIndex()) << requested;
    }
}

TEST_F(QualitySettingsTests, StoredFormKeepsEveryLevelField)
{
    QualitySettings* settings = CreateObjectOfType<QualitySettings>();
    settings->Reset();
    // Index 4 differs from the 5 that Reset leaves and the 0 of a new manager, so finding it after
    // the read shows that it was stored.
    settings->SetCurrentIndex(4);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*settings, bytes, 0);
    // Current index, count, then per level: the name, 16 words (the cascade splits are three),
    // 4 switch bytes, 7 words; then the stripped LOD level.
    size_t expected = 4 + 4 + 4;
    // A name is a four-byte length plus its characters padded to four: "Very High" has 9 and takes
    // 12. The rest of a level is 64 + 4 + 28 = 96 bytes, so that level takes 112; all six, with
    // the 12 bytes outside them, come to 656.
    for (const QualitySetting& level : settings->GetLevels())
        expected += 4 + (level.name.size() + 3) / 4 * 4 + 16 * 4 + 4 + 7 * 4;
    EXPECT_EQ(expected, bytes.size());

    TypeTree tree;
    BuildTypeTreeOfObject(*settings, tree, 0);
    EXPECT_EQ(5, tree.Node(0).m_Version);
    const int list = tree.FindChild(0, "m_QualitySettings");
    ASSERT_NE(TypeTree::kNoNode, list);
    // The element is the second node under the list's first child, hence the step to a sibling.
    const int element = tree.NextSibling(tree.FirstChild(tree.FirstChild(list)));
    EXPECT_STREQ("QualitySetting", tree.Type(element));
    EXPECT_EQ(2, tree.Node(element).m_Version);
    EXPECT_EQ(kHideInEditorMetaFlag, tree.Node(tree.FindChild(element, "softVegetation")).m_MetaFlag);

    QualitySettings* read = CreateObjectOfType<QualitySettings>();
    // The tree built above guides this read, so it has to describe the same layout as the bytes.
    CheckedReadTransfer transfer(tree, bytes.data(), bytes.size(), 0);
    read->TransferSafeRead(transfer);
    ASSERT_EQ(6u, read->GetLevels().size());
    EXPECT_EQ(4, read->GetCurrentIndex());
    EXPECT_STREQ("Very High", read->GetCurrent().name.c_str());
    EXPECT_EQ(2, read->GetCurrent().antiAliasing);
    EXPECT_FLOAT_EQ(0.46666667f, read->GetCurrent().shadowCascade4Split.z);
    EXPECT_TRUE(read->GetCurrent().softVegetation);
}
