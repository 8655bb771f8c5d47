#include "Runtime/Settings/BuildSettings.h"

#include "Platform/Core/Process.h"
#include "Runtime/BaseClasses/ObjectTesting.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

namespace
{
class BuildSettingsTests : public ObjectSystemTest
{
protected:
    void RegisterManagers() override { BuildSettings::RegisterClass(); }
    void SetUp() override
    {
        ObjectSystemTest::SetUp();
        settings = CreateObjectOfType<BuildSettings>(kMemManager);
        SetGlobalManager(kBuildSettingsSlot, settings);
    }
    BuildSettings* settings = nullptr;
};

struct ExitCalled
{
    int code;
};

void ThrowOnExit(int code)
{
    throw ExitCalled {code};
}

TEST_F(BuildSettingsTests, DefaultsAreTheDocumentedOnes)
{
    EXPECT_EQ(settings, GetBuildSettingsPtr());
    EXPECT_STREQ("1.6.0", settings->m_Version.c_str());
    const uint8_t expected[14] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1, 0};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(expected[i], settings->flags[i]) << "byte " << i;
    EXPECT_TRUE(settings->GetUsesOnMouseEvents());
    EXPECT_FALSE(settings->GetIsEmbedded());
    EXPECT_EQ(0, settings->GetSceneCount());
}

TEST_F(BuildSettingsTests, SceneIndexByNameOrPath)
{
    settings->scenes.push_back(EngineString("Assets/Scenes/Menu.zizav"));
    settings->scenes.push_back(EngineString("Assets/Scenes/Level1.zizav"));
    const struct
    {
        const char* query;
        int index;
    } cases[] = {
        {"Level1", 1},
        {"level1", 1},
        {"LEVEL1", 1},
        {"Menu", 0},
        {"Assets/Scenes/Menu.zizav", 0},
        {"assets/scenes/menu.zizav", 0},
        {"Scenes/Menu", 0},
        {"Scenes/Level1", 1},
        {"Other", -1},
        {"Scenes/Other", -1},
        {"Level", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.index, settings->GetSceneIndex(EngineString(c.query))) << c.query;
    EXPECT_STREQ("Assets/Scenes/Level1.zizav", settings->GetScenePathAt(1).c_str());
    EXPECT_TRUE(settings->GetScenePathAt(2).empty());
    EXPECT_TRUE(settings->GetScenePathAt(-1).empty());
}

TEST(SceneNameToAssetPath, AddsTheFolderAndExtensionOnlyWhenMissing)
{
    const struct
    {
        const char* name;
        const char* path;
    } cases[] = {
        {"Menu", "Assets/Menu.zizav"},
        {"assets/Menu.zizav", "assets/Menu.zizav"},
        {"ASSETS/Sub/Menu.zizav", "ASSETS/Sub/Menu.zizav"},
        {"AssetsMenu", "Assets/AssetsMenu.zizav"},
        {"Assets/Menu.ZIZAV", "Assets/Menu.ZIZAV.zizav"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.path, SceneNameToAssetPath(EngineString(c.name)).c_str()) << c.name;
}

TEST_F(BuildSettingsTests, ReadBackKeepsFieldsRebuildsLevelNamesAndKeepsUnknownClassHashes)
{
    settings->scenes.push_back(EngineString("Assets/A.zizav"));
    settings->scenes.push_back(EngineString("Assets/B.zizav"));
    settings->scenes.push_back(EngineString("Assets/C.zizav"));
    settings->m_Version = EngineString("2017.4.26f1");
    settings->flags[12] = 0;
    settings->buildGUID = GUID {{1, 2, 3, 4}};
    Hash128 hash {};
    hash.bytes[0] = 7;
    settings->runtimeClassHashes.push_back(BuildSettings::ClassHash {GetPlaceholderRuntimeType(9999), hash});
    settings->runtimeClassHashes.push_back(BuildSettings::ClassHash {TypeOf<BuildSettings>(), hash});
    settings->m_GraphicsAPIs.push_back(11);

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*settings, bytes, 0);
    BuildSettings* read = CreateObjectOfType<BuildSettings>(kMemManager);
    ReadObjectFromBytes(*read, bytes, 0);
    read->OnLoaded(0);

    ASSERT_EQ(3, read->GetSceneCount());
    ASSERT_EQ(3u, read->GetLevelFileNames().size());
    EXPECT_STREQ("level0", read->GetLevelFileNames()[0].c_str());
    EXPECT_STREQ("level2", read->GetLevelFileNames()[2].c_str());
    EXPECT_FALSE(read->GetUsesOnMouseEvents());
    EXPECT_EQ(settings->buildGUID, read->buildGUID);
    EXPECT_EQ(hash, read->GetRuntimeClassHash(TypeOf<BuildSettings>()));
    ASSERT_EQ(2u, read->runtimeClassHashes.size());
    const RuntimeTypeInfo* placeholder = FindRuntimeTypeByClassID(9999) == nullptr ? GetPlaceholderRuntimeType(9999) : nullptr;
    EXPECT_EQ(hash, read->GetRuntimeClassHash(placeholder));
    EXPECT_EQ(Hash128 {}, read->GetRuntimeClassHash(nullptr));
    ASSERT_EQ(1u, read->m_GraphicsAPIs.size());
    EXPECT_EQ(11, read->m_GraphicsAPIs[0]);
}

TEST_F(BuildSettingsTests, ScriptHashesAreFoundByKey)
{
    for (uint8_t k : {1, 5, 9})
    {
        BuildSettings::ScriptHash entry {};
        entry.key.bytes[0] = k;
        entry.hash.bytes[15] = static_cast<uint8_t>(k + 100);
        settings->scriptHashes.push_back(entry);
    }
    Hash128 key {};
    key.bytes[0] = 5;
    EXPECT_EQ(105, settings->GetScriptHash(key).bytes[15]);
    key.bytes[0] = 6;
    EXPECT_EQ(Hash128 {}, settings->GetScriptHash(key));
}

TEST_F(BuildSettingsTests, ARecordOlderThanFiveEndsTheProcessWithExitCodeOne)
{
    settings->m_Version = EngineString("4.7.2f1");
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*settings, bytes, 0);
    BuildSettings* read = CreateObjectOfType<BuildSettings>(kMemManager);
    ScopedLogCapture logs;
    plat::ExitHook previous = plat::SetExitHook(&ThrowOnExit);
    int code = 0;
    try
    {
        ReadObjectFromBytes(*read, bytes, 0);
    }
    catch (const ExitCalled& exit)
    {
        code = exit.code;
    }
    plat::SetExitHook(previous);
    EXPECT_EQ(1, code);
    EXPECT_EQ(std::vector<std::string> {"Incompatible build settings."}, logs.Errors());
}
}
