#pragma once

// The boot scene on the player and the default data set: the local test server serving the
// configuration text as the content service, the suite's clock, and the fixture that boots the
// player. Each case is a start of its own (the engine starts once per process), so each is a
// source of its own.

#include "Content/Manifest/Boot.h"
#include "Content/Manifest/levels/CarrierCreature.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/Wren.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/menus/SpriteSheet.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Platform/Testing/LocalHttpServer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/Backend/Api/BackendClientApi.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"
#include "Scripts/Game/boot/ContentDownloader.h"
#include "Scripts/Game/boot/UpdateGate.h"
#include "Scripts/Game/boot/UpdateNotice.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/boot/BootLoader.h"
#include "Scripts/Game/boot/BootSequence.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/sprites/SmallRecords.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Cobblecart
{
template<class T>
class GenericSingleton;
class LevelFlowManager;
class GameProgress;
} // namespace Cobblecart

namespace ZizavEngine
{
class Time;
class Texture;
class Material;
class SpriteRenderer;
} // namespace ZizavEngine

namespace ZizavEngine::SceneManagement
{
class SceneManager;
} // namespace ZizavEngine::SceneManagement

namespace boot_testing
{
namespace Menus = Manifest::Menus;
namespace Boot = Manifest::Boot;
using Cobblecart::UpdateGate;

// The content service of the tests: each asked name is fetched from the local server's
// "/content/" folder into a file, and the answer given at once; a missing one fails the list.
class ServedContentLoader : public Cobblecart::Assets
{
public:
    void Load(Names* names, System::Object* target, FilesLoaded loaded, AssetsFailed failed, AssetsProgress) override
    {
        httplib::Client client("127.0.0.1", port);
        auto* paths = plat::do2rur::NewArray<System::String*>(names->Length());
        for (std::int32_t i = 0; i < names->Length(); ++i)
        {
            const std::string name = Text((*names)[i]);
            asked.push_back(name);
            const httplib::Result answer = client.Get("/content/" + name);
            if (!answer || answer->status != 200)
            {
                failed(target, names, nullptr, -1, System::String::New("Assets not found"));
                return;
            }
            const std::filesystem::path file = folder / name;
            std::ofstream(file, std::ios::binary) << answer->body;
            (*paths)[i] = System::String::New(file.string().c_str());
        }
        loaded(target, names, paths);
    }
    int port = 0;
    std::filesystem::path folder;
    std::vector<std::string> asked;
};

class GameBootStartup : public ::testing::Test
{
protected:
    // Boots the player; with a configuration text, the local server serves it as the update
    // gate's entry of the content service.
    void Boot(const char* configuration, void (*before)() = nullptr)
    {
        m_Bundle = CopyDataSetBundle("/tmp/cobble-boot-XXXXXX");
        if (configuration != nullptr)
        {
            m_Server = std::make_unique<plat::testing::LocalHttpServer>();
            const std::string body = configuration;
            m_Server->Handle("GET", std::string("/content/") + Menus::kUpdateConfigKey,
                [body](const plat::testing::LocalHttpServer::Request&) { return plat::testing::LocalHttpServer::Response {200, {{"Content-Type", "text/plain"}}, body}; });
            s_Loader.port = m_Server->Port();
            s_Loader.folder = *m_Bundle;
            s_Before = before;
            m_Harness = NewGameHarness(*m_Bundle);
            ASSERT_TRUE(LaunchPlayer(*m_Harness, [] {
                Cobblecart::GameServices::set_ContentLoader(&s_Loader);
                if (s_Before != nullptr)
                    s_Before();
            }));
        }
        else
        {
            s_Before = before;
            m_Harness = NewGameHarness(*m_Bundle);
            ASSERT_TRUE(LaunchPlayer(*m_Harness, [] {
                if (s_Before != nullptr)
                    s_Before();
            }));
        }
    }
    void TearDown() override
    {
        Cobblecart::GameServices::set_ContentLoader(nullptr);
        if (m_Harness != nullptr)
            EndPlayer(m_Harness);
        if (m_Bundle != nullptr)
            RemoveBundle(m_Bundle);
    }

    bool Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            if (!m_Harness->Frames(1))
                return false;
            Thread::Sleep(0.0002);
        }
        return true;
    }
    // Frames until the boot has asked for its first screen or holds after its splashes.
    bool WaitForStage(std::int32_t stage, int frames = 600)
    {
        for (int frame = 0; frame < frames && Cobblecart::BootSequence::get_Stage() < stage; ++frame)
            if (!Frames(1))
                return false;
        return Cobblecart::BootSequence::get_Stage() >= stage;
    }
    static std::string LabelOf(ZizavEngine::GameObject* root, const char* child)
    {
        ZizavEngine::Transform* found = root->get_transform()->Find(System::String::New(child));
        if (found == nullptr)
            return "(no " + std::string(child) + ")";
        ZizavEngine::Transform* label = found->Find(System::String::New(Menus::kButtonLabel));
        auto* mesh = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>((label != nullptr ? label : found)->get_gameObject());
        return mesh != nullptr ? Text(mesh->get_text()) : "(no text)";
    }

    std::filesystem::path* m_Bundle = nullptr;
    plat::testing::LifecycleHarness* m_Harness = nullptr;
    std::unique_ptr<plat::testing::LocalHttpServer> m_Server;
    inline static ServedContentLoader s_Loader;
    inline static void (*s_Before)() = nullptr;
};

inline std::int64_t s_Clock = 2000000000;
inline std::int64_t TestNow()
{
    return s_Clock;
}
} // namespace boot_testing
