// The promotion panel on the player and the default data set: it loads its content from the
// local server and keeps working from its cache, keeps each panel's apps apart, lays out any
// grid with columns and rows, slides its tab in and open over the menus, draws its apps within
// its strip, opens an app or offers its store page through its host, turns its pages, hides with
// its host or another scene, and takes its content from the ads placement.
// Runs in a process of its own.
#include "Platform/Testing/FunctionRef.h"
#include "Scripts/Game/testing/GameShopTesting.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/MatrixMath.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/counters/FlyToCounter.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/testing/PromoTesting.h"
#include "Platform/ScriptRuntime/RuntimeState.h"
#include "Content/Manifest/menus/Credits.h"
#include "Content/Manifest/menus/MenuLinks.h"
#include "Content/Manifest/menus/MuteButton.h"
#include "Content/Manifest/menus/Notices.h"
#include "Scripts/Game/screens/InputParticleBurst.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Game/screens/SceneBehaviours.h"
#include "Scripts/Game/input/ScreenInput.h"
#include "Scripts/Game/dialogs/MessageDialog.h"
#include "Scripts/Game/dialogs/Notice.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace game_promo_panel_player_startup_tests
{
namespace
{
using namespace shop_testing;

// The booted player of the shop's tests, on its own.
class GamePromoPanelStartup : public GameShopStartup
{
};

// A PNG of the size, shaded so that every pixel differs from its neighbours.
std::string PromoPng(int width, int height)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4));
    for (int i = 0; i < width * height; ++i)
    {
        pixels[i * 4 + 0] = static_cast<std::uint8_t>(i * 7);
        pixels[i * 4 + 1] = static_cast<std::uint8_t>(255 - i * 3);
        pixels[i * 4 + 2] = 180;
        pixels[i * 4 + 3] = 255;
    }
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string bytes(size, '\0');
    png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
    bytes.resize(size);
    return bytes;
}

std::string ReadDataFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

namespace
{
// The local server answers GET requests of the path with the body, of the type.
void Serve(plat::testing::LocalHttpServer& server, const std::string& path, const std::string& type, const std::string& body)
{
    server.Handle("GET", path, [type, body](const plat::testing::LocalHttpServer::Request&) {
        return plat::testing::LocalHttpServer::Response {200, {{"Content-Type", type}}, body};
    });
}
}

TEST_F(GamePromoPanelStartup, ThePromotionPanelLoadsFromTheLocalServerAndKeepsWorkingFromItsCache)
{
    auto server = std::make_unique<plat::testing::LocalHttpServer>();
    const std::string sheetDescription = R"({"meta": {"version": "1.0"}, "frames": [
        {"filename": "art/icon_a.png", "frame": {"x": 0, "y": 0, "w": 16, "h": 16}, "rotated": false},
        {"filename": "art/icon_b.png", "frame": {"x": 16, "y": 0, "w": 16, "h": 16}, "rotated": false},
        {"filename": "art/tab.png", "frame": {"x": 0, "y": 16, "w": 32, "h": 16}, "rotated": false}]})";
    const std::string content = std::string(R"({"layout": )") + PromoLayoutJson("tab", "tab", "tab", "tab", "icon_b", "tab", "tab") + R"(,
        "items": [)" + PromoItemJson("one", "icon_a", "icon_a", "icon_a", "one", "", "1") +
                                ", " + PromoItemJson("two", "icon_b", "icon_b", "icon_a", "two", "", "2") + R"(],
        "resources": {"sheets": [{"description": ")" +
                                server->URL("/promo/sheet.json") + R"(", "image": ")" + server->URL("/promo/sheet.png") +
                                R"("}], "fonts": {"badge": {"data": ")" + server->URL("/promo/font.bin") + R"(", "image": ")" +
                                server->URL("/promo/font.png") + R"("}}}})";
    const std::string sheetPng = PromoPng(32, 32);
    // The badge font the data tool drew from DejaVu Sans Bold.
    const std::string fontPng = ReadDataFile(*s_Bundle / "Data" / Manifest::Promo::kBadgeFontImage);
    const std::string fontFile = ReadDataFile(*s_Bundle / "Data" / Manifest::Promo::kBadgeFontFile);
    ASSERT_FALSE(fontPng.empty());
    ASSERT_FALSE(fontFile.empty());
    Serve(*server, "/promo/content.json", "application/json", content);
    Serve(*server, "/promo/sheet.json", "application/json", sheetDescription);
    Serve(*server, "/promo/sheet.png", "image/png", sheetPng);
    Serve(*server, "/promo/font.bin", "application/octet-stream", fontFile);
    Serve(*server, "/promo/font.png", "image/png", fontPng);
    const std::string contentUrl = server->URL("/promo/content.json");
    std::error_code ignored;
    std::filesystem::remove_all(Cobblecart::PromoPanel::CacheFolder(), ignored);

    // A new panel each time, as a new start of the game makes one.
    const auto load = [&]() -> Cobblecart::PromoPanel* {
        Cobblecart::PromoPanel* panel = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("PromoPanel"));
            panel = Cobblecart::AddComponentTo<Cobblecart::PromoPanel>(holder);
            panel->contentUrl = System::String::New(contentUrl.c_str());
        }));
        for (int frame = 0; frame < 3000 && panel != nullptr && !panel->contentReady && !panel->loadFailed; ++frame)
        {
            EXPECT_TRUE(s_Harness->Frames(1));
            Thread::Sleep(0.001);
        }
        return panel;
    };
    const auto done = [&](Cobblecart::PromoPanel* panel) {
        EXPECT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(panel->get_gameObject()); }));
        EXPECT_TRUE(s_Harness->Frames(1));
    };

    Cobblecart::PromoPanel* first = load();
    ASSERT_NE(nullptr, first);
    ASSERT_TRUE(first->contentReady);
    EXPECT_FALSE(first->loadFailed || first->loadIncomplete || first->contentBlocked);
    EXPECT_EQ(5, first->networkFetches);
    EXPECT_EQ(0, first->cacheHits);
    EXPECT_EQ(5u, server->Requests().size());
    ASSERT_EQ(2u, first->get_Items().size());
    EXPECT_EQ("two", first->get_Items()[1].data.id);
    // The picture two apps show gets a sprite each.
    const auto& sprites = first->get_Sprites();
    for (const char* name : {"icon_a", "icon_a_1", "icon_a_2", "icon_b", "tab"})
        EXPECT_EQ(1u, sprites.count(name)) << name;
    EXPECT_FLOAT_EQ(0.5f, sprites.at("icon_b").uv[0]);
    EXPECT_FLOAT_EQ(0.5f, sprites.at("tab").uv[1]);
    EXPECT_EQ(8.0f, sprites.at("tab").offset[1]);
    // The badge writes the count of listed apps in the content's font, centred on the point.
    const Cobblecart::PromoFont& font = first->get_Font();
    EXPECT_EQ(Manifest::Promo::kBadgeFontName, font.get_Name());
    EXPECT_EQ(std::string(Manifest::Promo::kBadgeFontCharacters).size(), font.get_Glyphs().size());
    const Cobblecart::PromoFrameInfo& two = font.get_Glyphs().at(u'2');
    EXPECT_GT(two.rect[2], 4.0f);
    EXPECT_GT(two.rect[3], 8.0f);
    Cobblecart::PromoTextMesh badge;
    ASSERT_TRUE(first->BuildBadgeMesh(100.0f, 20.0f, badge));
    ASSERT_EQ(12u, badge.vertices.size());
    EXPECT_EQ(100.0f - static_cast<float>(static_cast<int>(two.rect[2]) >> 1), badge.vertices[0]);
    EXPECT_FLOAT_EQ(two.uv[0], badge.uvs[0]);
    done(first);

    // The next start fetches only the content: its sheets and font come from the cache.
    Cobblecart::PromoPanel* second = load();
    ASSERT_TRUE(second->contentReady);
    EXPECT_EQ(1, second->networkFetches);
    EXPECT_EQ(4, second->cacheHits);
    done(second);

    // A damaged cached picture is refused and fetched again.
    const std::string sheetFile = Cobblecart::PromoPanel::Downloader().PathOf(Cobblecart::PromoDownloader::FileNameForUrl(server->URL("/promo/sheet.png")));
    {
        std::fstream file(sheetFile, std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(file.good());
        file.seekp(60);
        file.put('\x5a');
    }
    Cobblecart::PromoPanel* third = load();
    ASSERT_TRUE(third->contentReady);
    EXPECT_EQ(2, third->networkFetches);
    EXPECT_EQ(3, third->cacheHits);
    done(third);

    // Without the server the cached content and files serve.
    server.reset();
    Cobblecart::PromoPanel* fourth = load();
    ASSERT_TRUE(fourth->contentReady);
    EXPECT_FALSE(fourth->loadFailed);
    EXPECT_EQ(4, fourth->cacheHits);
    EXPECT_EQ(2u, fourth->get_Items().size());
    done(fourth);

    // A damaged cached content with the server gone: nothing to show, and the panel says so.
    {
        const std::string contentFile = Cobblecart::PromoPanel::Downloader().PathOf(Manifest::Promo::kContentFile);
        std::fstream file(contentFile, std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(file.good());
        file.seekp(40);
        file.put('#');
    }
    Cobblecart::PromoPanel* fifth = load();
    EXPECT_TRUE(fifth->loadFailed);
    EXPECT_FALSE(fifth->contentReady);
    EXPECT_FALSE(fifth->contentBlocked);
    EXPECT_FALSE(std::filesystem::exists(Cobblecart::PromoPanel::Downloader().PathOf(Manifest::Promo::kContentFile)));
    done(fifth);
}

// Two panels at once, as while a released panel's load still runs beside its successor's: each
// keeps the apps, sprites and font of its own content.
TEST_F(GamePromoPanelStartup, TwoPromotionPanelsKeepTheAppsOfTheirOwnContent)
{
    auto server = std::make_unique<plat::testing::LocalHttpServer>();
    const std::string sheetDescription = R"({"meta": {"version": "1.0"}, "frames": [
        {"filename": "art/icon_a.png", "frame": {"x": 0, "y": 0, "w": 16, "h": 16}, "rotated": false},
        {"filename": "art/icon_b.png", "frame": {"x": 16, "y": 0, "w": 16, "h": 16}, "rotated": false},
        {"filename": "art/tab.png", "frame": {"x": 0, "y": 16, "w": 32, "h": 16}, "rotated": false}]})";
    const auto contentOf = [&](const std::string& items) {
        return std::string(R"({"layout": )") + PromoLayoutJson("tab", "tab", "tab", "tab", "icon_b", "tab", "tab") + R"(, "items": [)" + items +
               R"(], "resources": {"sheets": [{"description": ")" + server->URL("/promo/sheet.json") + R"(", "image": ")" + server->URL("/promo/sheet.png") +
               R"("}], "fonts": {"badge": {"data": ")" + server->URL("/promo/font.bin") + R"(", "image": ")" + server->URL("/promo/font.png") + R"("}}}})";
    };
    Serve(*server, "/promo/first.json", "application/json",
        contentOf(PromoItemJson("one", "icon_a", "icon_a", "icon_a", "one", "", "1") + ", " + PromoItemJson("two", "icon_b", "icon_b", "icon_a", "two", "", "2")));
    Serve(*server, "/promo/second.json", "application/json", contentOf(PromoItemJson("three", "icon_b", "icon_b", "icon_b", "three", "", "3")));
    Serve(*server, "/promo/sheet.json", "application/json", sheetDescription);
    Serve(*server, "/promo/sheet.png", "image/png", PromoPng(32, 32));
    Serve(*server, "/promo/font.bin", "application/octet-stream", ReadDataFile(*s_Bundle / "Data" / Manifest::Promo::kBadgeFontFile));
    Serve(*server, "/promo/font.png", "image/png", ReadDataFile(*s_Bundle / "Data" / Manifest::Promo::kBadgeFontImage));
    std::error_code ignored;
    std::filesystem::remove_all(Cobblecart::PromoPanel::CacheFolder(), ignored);
    const auto load = [&](const char* path) -> Cobblecart::PromoPanel* {
        Cobblecart::PromoPanel* panel = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(path));
            panel = Cobblecart::AddComponentTo<Cobblecart::PromoPanel>(holder);
            panel->contentUrl = System::String::New(server->URL(path).c_str());
        }));
        for (int frame = 0; frame < 3000 && panel != nullptr && !panel->contentReady && !panel->loadFailed; ++frame)
        {
            EXPECT_TRUE(s_Harness->Frames(1));
            Thread::Sleep(0.001);
        }
        return panel;
    };
    const auto ids = [](Cobblecart::PromoPanel* panel) {
        std::vector<std::string> out;
        for (const Cobblecart::PromoItem& item : panel->get_Items())
            out.push_back(item.data.id);
        return out;
    };
    Cobblecart::PromoPanel* first = load("/promo/first.json");
    ASSERT_TRUE(first->contentReady);
    Cobblecart::PromoPanel* second = load("/promo/second.json");
    ASSERT_TRUE(second->contentReady);
    EXPECT_EQ((std::vector<std::string> {"one", "two"}), ids(first));
    EXPECT_EQ(std::vector<std::string> {"three"}, ids(second));
    EXPECT_EQ(1u, first->get_Sprites().count("icon_a_1"));
    EXPECT_EQ(0u, second->get_Sprites().count("icon_a_1"));
    // Each draws its own apps: the first still counts two for its badge.
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(2, first->badgeCount);
    EXPECT_EQ(1, second->badgeCount);
    EXPECT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(first->get_gameObject());
        ZizavEngine::Object::Destroy(second->get_gameObject());
    }));
    EXPECT_TRUE(s_Harness->Frames(1));
}

// The content's grid numbers come from the server: a grid without a column or a row is refused
// as content that does not read, and numbers near the 32-bit limit, or no apps at all, are laid
// out without the panel's process going down.
TEST_F(GamePromoPanelStartup, ThePromotionPanelRefusesAGridWithoutColumnsOrRowsAndLaysOutAnyOther)
{
    auto server = std::make_unique<plat::testing::LocalHttpServer>();
    Serve(*server, "/promo/sheet.json", "application/json", R"({"meta": {"version": "1.0"}, "frames": [
        {"filename": "art/icon_a.png", "frame": {"x": 0, "y": 0, "w": 16, "h": 16}, "rotated": false},
        {"filename": "art/tab.png", "frame": {"x": 0, "y": 16, "w": 32, "h": 16}, "rotated": false}]})");
    Serve(*server, "/promo/sheet.png", "image/png", PromoPng(32, 32));
    Serve(*server, "/promo/font.bin", "application/octet-stream", ReadDataFile(*s_Bundle / "Data" / Manifest::Promo::kBadgeFontFile));
    Serve(*server, "/promo/font.png", "image/png", ReadDataFile(*s_Bundle / "Data" / Manifest::Promo::kBadgeFontImage));
    const struct
    {
        const char* columns;
        const char* rows;
        bool withApps;
        bool loads;
    } cases[] = {
        {"0", "1", true, false},
        {"-1", "1", true, false},
        {"2", "-1", true, false},
        {"1", "0", true, false},
        {"2147483647", "2147483647", true, true},
        {"1", "1", true, true},
        {"2", "1", false, true},
    };
    int served = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.columns) + " x " + c.rows + (c.withApps ? "" : ", no apps"));
        std::string layout = PromoLayoutJson("tab", "tab", "tab", "tab", "tab", "tab", "tab");
        layout.replace(layout.find(R"("columns": 2)"), std::strlen(R"("columns": 2)"), std::string(R"("columns": )") + c.columns);
        layout.replace(layout.find(R"("rows": 1)"), std::strlen(R"("rows": 1)"), std::string(R"("rows": )") + c.rows);
        const std::string apps = c.withApps ? PromoItemJson("one", "icon_a", "icon_a", "icon_a", "one", "", "1") + ", " + PromoItemJson("two", "icon_a", "icon_a", "icon_a", "two", "", "2") : "";
        const std::string path = "/promo/grid" + std::to_string(served++) + ".json";
        Serve(*server, path, "application/json",
            R"({"layout": )" + layout + R"(, "items": [)" + apps + R"(], "resources": {"sheets": [{"description": ")" + server->URL("/promo/sheet.json") +
                R"(", "image": ")" + server->URL("/promo/sheet.png") + R"("}], "fonts": {"badge": {"data": ")" + server->URL("/promo/font.bin") + R"(", "image": ")" +
                server->URL("/promo/font.png") + R"("}}}})");
        std::error_code ignored;
        std::filesystem::remove_all(Cobblecart::PromoPanel::CacheFolder(), ignored);
        Cobblecart::PromoPanel* panel = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(path.c_str()));
            panel = Cobblecart::AddComponentTo<Cobblecart::PromoPanel>(holder);
            panel->contentUrl = System::String::New(server->URL(path).c_str());
        }));
        for (int frame = 0; frame < 3000 && !panel->contentReady && !panel->loadFailed; ++frame)
        {
            ASSERT_TRUE(s_Harness->Frames(1));
            Thread::Sleep(0.001);
        }
        EXPECT_EQ(c.loads, panel->contentReady);
        EXPECT_EQ(!c.loads, panel->loadFailed);
        // Laid out and drawn: the rebuild's layout runs on the next frame.
        ASSERT_TRUE(s_Harness->Frames(3));
        if (c.loads)
        {
            EXPECT_FALSE(panel->rebuildPending);
            EXPECT_EQ(c.withApps ? 2 : 0, panel->badgeCount);
        }
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(panel->get_gameObject()); }));
        ASSERT_TRUE(s_Harness->Frames(1));
    }
}

std::vector<std::string> s_PromoOpened;
bool PromoRecordOpen(const char* url)
{
    s_PromoOpened.push_back(url != nullptr ? url : "");
    return true;
}
// The gear app is installed in the listed version, the star app in another one.
bool PromoProbe(const char* url)
{
    const std::string text = url != nullptr ? url : "";
    return text == "gear://open" || text == "star://open";
}

// The pointer position (1024 × 768, origin bottom left) of a point in the panel's space.
ZizavEngine::Vector3 PromoPointerAt(Cobblecart::PromoPanel* panel, float x, float y)
{
    const float width = static_cast<float>(ZizavEngine::Screen::get_width());
    const float height = static_cast<float>(ZizavEngine::Screen::get_height());
    const float screenX = (x + width / panel->scale + panel->shownSlidePosition) * panel->scale;
    const float screenTop = (y + panel->verticalOffset / panel->scale) * panel->scale;
    return ZizavEngine::Vector3 {screenX * kScreenWidth / width, (height - screenTop) * kScreenHeight / height, 0.0f};
}

// The centre of a sprite's last quad, on the page now shown.
ZizavEngine::Vector3 PromoCentre(Cobblecart::PromoPanel* panel, Cobblecart::PromoSprite* sprite, bool onPage)
{
    return PromoPointerAt(panel, sprite->rect.m_XMin + sprite->rect.m_Width * 0.5f + (onPage ? panel->shownScroll : 0.0f), sprite->rect.m_YMin + sprite->rect.m_Height * 0.5f);
}

// The longer tests' phases, each a check of its own.
struct GameShopStartupPhases : GameShopStartup
{
    // The sheet and the badge font the data tool drew.
    static void ServeThePromotionContent(plat::testing::LocalHttpServer& server)
    {
        namespace Promo = Manifest::Promo;
        Serve(server, "/promo/sheet.json", "application/json", ReadDataFile(*s_Bundle / "Data" / Promo::kPanelSheetFile));
        Serve(server, "/promo/sheet.png", "image/png", ReadDataFile(*s_Bundle / "Data" / Promo::kPanelSheetImage));
        Serve(server, "/promo/font.bin", "application/octet-stream", ReadDataFile(*s_Bundle / "Data" / Promo::kBadgeFontFile));
        Serve(server, "/promo/font.png", "image/png", ReadDataFile(*s_Bundle / "Data" / Promo::kBadgeFontImage));
        const std::string content = std::string(R"({"layout": )") +
                                    PromoLayoutJson("panel_background", "panel_tab", "panel_badge", "overlay_new", "overlay_update", "page_dot", "page_dot_current") +
                                    R"(, "items": [)" + PromoItemJson("gear", "app_gear", "app_gear", "app_gear", "gear", "", "101") + ", " +
                                    PromoItemJson("star", "app_star", "app_star", "app_star", "star", "v2", "102") + ", " +
                                    PromoItemJson("cart", "app_cart", "app_cart", "app_cart", "cart", "", "103") + R"(],
            "resources": {"sheets": [{"description": ")" +
                                    server.URL("/promo/sheet.json") +
                                    R"(", "image": ")" + server.URL("/promo/sheet.png") + R"("}], "fonts": {"badge": {"data": ")" + server.URL("/promo/font.bin") +
                                    R"(", "image": ")" + server.URL("/promo/font.png") + R"("}}}})";
        Serve(server, "/promo/content.json", "application/json", content);
    }
};

// The promotion panel's tests each start from a panel of the one host that loaded the local
// server's content and slid its tab in; each puts the player's panel back as it found it.
struct PromoPanelSteps : GameShopStartup
{
    using P = Cobblecart::PromoPanel;
    using Events = std::vector<std::pair<std::string, std::int32_t>>;

    struct Scene
    {
        ~Scene()
        {
            if (!prepared)
                return;
            plat::SetURLOpener(openerBefore);
            plat::SetURLProbe(probeBefore);
            if (loaded)
            {
                EXPECT_TRUE(s_Harness->Step([&] {
                    host->ReleasePanel();
                    Cobblecart::AdPlacements::set_Service(adsBefore);
                    host->EnsurePanel(true);
                }));
            }
        }

        // The menu, the server with the content, the recording opener, and the host with its
        // panel.
        void Prepare()
        {
            ASSERT_NE(nullptr, BackToMenu(*s_Harness, kMenuWait));
            server = std::make_unique<plat::testing::LocalHttpServer>();
            ASSERT_NO_FATAL_FAILURE(GameShopStartupPhases::ServeThePromotionContent(*server));
            std::error_code ignored;
            std::filesystem::remove_all(Cobblecart::PromoPanel::CacheFolder(), ignored);
            openerBefore = plat::SetURLOpener(&PromoRecordOpen);
            probeBefore = plat::SetURLProbe(&PromoProbe);
            prepared = true;
            s_PromoOpened.clear();
            host = Cobblecart::StateToggleHost::get_Instance();
            ASSERT_TRUE(IsAlive(host));
            if (!host->get_HasPanel())
            {
                // A test before released the panel: the menu loaded again makes it anew.
                ASSERT_TRUE(s_Harness->Step([] {
                    Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance()->ShowScreen3(System::String::New(Manifest::Menus::kMainMenuScene));
                }));
                for (int frame = 0; frame < 1500 && !host->get_HasPanel(); ++frame)
                    ASSERT_TRUE(s_Harness->Frames(1));
                ASSERT_NE(nullptr, BackToMenu(*s_Harness, kMenuWait));
            }
        }
        // With content to show, a new panel loads it and slides its tab in; the ads service of
        // the scene hears of it. The modes the panel passed are kept.
        void Load()
        {
            ASSERT_TRUE(s_Harness->Step([&] {
                Cobblecart::AdPlacements::set_Service(&service);
                host->ReleasePanel();
                Cobblecart::StateToggleHost::set_ContentUrl(server->URL("/promo/content.json"));
                host->EnsurePanel(true);
            }));
            loaded = true;
            Cobblecart::StateToggleHost::set_ContentUrl("");
            panel = host->panel;
            ASSERT_TRUE(IsAlive(panel));
            ASSERT_TRUE(RunUntil([&] { return panel->contentReady && panel->mode == P::kClosed; }, 4000)) << panel->mode;
        }
        void PrepareAndLoad()
        {
            ASSERT_NO_FATAL_FAILURE(Prepare());
            ASSERT_NO_FATAL_FAILURE(Load());
        }
        bool RunUntil(plat::testing::FunctionRef<bool()> done, int maxFrames)
        {
            for (int frame = 0; frame < maxFrames && !done(); ++frame)
            {
                if (!s_Harness->Frames(1))
                    return false;
                if (modes.empty() || modes.back() != panel->mode)
                    modes.push_back(panel->mode);
                Thread::Sleep(0.0005);
            }
            return done();
        }
        static bool Tap(ZizavEngine::Vector3 at)
        {
            s_Pointer.position = at;
            s_Pointer.pressed = true;
            s_Pointer.held = true;
            s_Pointer.touchCount = 1;
            bool ok = s_Harness->Frames(1);
            s_Pointer.released = true;
            s_Pointer.held = false;
            s_Pointer.touchCount = 0;
            return ok && s_Harness->Frames(1);
        }
        // A tap on the tab slides the panel open.
        void OpenThePanel()
        {
            modes.clear();
            ASSERT_TRUE(Tap(PromoCentre(panel, panel->FindSprite(std::string("panel_tab")), false)));
            ASSERT_TRUE(RunUntil([&] { return panel->mode == P::kOpen; }, 600)) << panel->mode;
            ASSERT_TRUE(s_Harness->Frames(2));
        }
        // A quick swipe to the left from the star app; the pointer is up after it.
        void SwipeLeft()
        {
            ZizavEngine::Vector3 from = PromoCentre(panel, panel->FindSprite(std::string("app_star")), true);
            s_Pointer.position = from;
            s_Pointer.pressed = true;
            s_Pointer.held = true;
            s_Pointer.touchCount = 1;
            ASSERT_TRUE(s_Harness->Frames(1));
            for (int step = 1; step <= 3; ++step)
            {
                s_Pointer.position.x = from.x - 60.0f * static_cast<float>(step);
                ASSERT_TRUE(s_Harness->Frames(1));
            }
            s_Pointer.released = true;
            s_Pointer.held = false;
            s_Pointer.touchCount = 0;
            ASSERT_TRUE(s_Harness->Frames(1));
        }

        std::unique_ptr<plat::testing::LocalHttpServer> server;
        plat::URLOpener openerBefore = nullptr;
        plat::URLProbe probeBefore = nullptr;
        Cobblecart::LocalAdsService service;
        Cobblecart::AdsService* adsBefore = Cobblecart::AdPlacements::get_Service();
        Cobblecart::StateToggleHost* host = nullptr;
        Cobblecart::PromoPanel* panel = nullptr;
        std::vector<std::int32_t> modes;
        bool prepared = false;
        bool loaded = false;
    };
};

TEST_F(GamePromoPanelStartup, ThePromotionPanelOfTheOneHostLoadsItsContentAndSlidesItsTabIn)
{
    namespace Promo = Manifest::Promo;
    using P = PromoPanelSteps::P;
    PromoPanelSteps::Scene scene;
    ASSERT_NO_FATAL_FAILURE(scene.Prepare());
    // One host across scenes; it made its panel when the main menu loaded.
    ASSERT_EQ(1u, AllOf<Cobblecart::StateToggleHost>().size());
    Cobblecart::StateToggleHost* host = scene.host;
    EXPECT_EQ(Promo::kHostObject, Text(host->get_gameObject()->get_name()));
    EXPECT_TRUE(host->get_HasPanel());
    EXPECT_FALSE(host->get_AwaitingPanel());
    ASSERT_NO_FATAL_FAILURE(scene.Load());
    Cobblecart::PromoPanel* panel = scene.panel;
    // The host hands the panel the session's ads service.
    EXPECT_EQ(&scene.service, panel->get_Ads());
    EXPECT_EQ((std::vector<std::int32_t> {P::kWaiting, P::kAppearing, P::kClosed}), scene.modes);
    EXPECT_EQ((PromoPanelSteps::Events {{Promo::kPlacement, 0}}), scene.service.events);
    // The gear app is installed as listed, the star app in another version, the cart app not.
    EXPECT_EQ((std::vector<std::int32_t> {2, 1, 0}), panel->get_ItemStates());
    EXPECT_EQ(2, panel->badgeCount);
    EXPECT_EQ(1, panel->lastPage);
    EXPECT_FLOAT_EQ(-600.0f, panel->openExtreme);
    // Closed: only the tab, its stripe, the badge and its count are drawn.
    EXPECT_EQ(4, panel->drawnMeshes);
    EXPECT_TRUE(IsAlive(panel->badgeText));
}

// A tap on the tab slides the panel open; open, it counts as a dialog.
TEST_F(GamePromoPanelStartup, ATapOnThePromotionPanelsTabSlidesItOpenAsADialog)
{
    using P = PromoPanelSteps::P;
    PromoPanelSteps::Scene scene;
    ASSERT_NO_FATAL_FAILURE(scene.PrepareAndLoad());
    Cobblecart::PromoPanel* panel = scene.panel;
    const std::int32_t dialogsBefore = Cobblecart::GuiManager::get_OpenDialogCount();
    ASSERT_NO_FATAL_FAILURE(scene.OpenThePanel());
    EXPECT_EQ((std::vector<std::int32_t> {P::kOpening, P::kOpen}), scene.modes);
    EXPECT_TRUE(scene.host->dialogRegistered);
    EXPECT_EQ(dialogsBefore + 1, Cobblecart::GuiManager::get_OpenDialogCount());
    // Open on the first page: the dimming, the background, the two icons of the page and the
    // star app's overlay, two page dots, the tab with its stripe, the badge and its count.
    EXPECT_EQ(1 + 1 + 2 + 1 + 2 + 2 + 2, panel->drawnMeshes);
    // A single page has no dots.
    const std::int32_t lastPage = panel->lastPage;
    ASSERT_TRUE(s_Harness->Step([&] { panel->lastPage = 0; }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ(1 + 1 + 2 + 1 + 2 + 2, panel->drawnMeshes);
    ASSERT_TRUE(s_Harness->Step([&] { panel->lastPage = lastPage; }));
}

// The software renderer's device names neither zero-to-one depth interface, so the depth terms
// stay those of -1..1 for near 0.01 and far 10. A point drawn through a narrowed viewport and
// its corrected projection lands on the pixel it has on the whole screen.
TEST_F(GamePromoPanelStartup, ThePromotionPanelsNarrowedProjectionKeepsEachPointOnItsPixel)
{
    PromoPanelSteps::Scene scene;
    ASSERT_NO_FATAL_FAILURE(scene.PrepareAndLoad());
    ASSERT_NO_FATAL_FAILURE(scene.OpenThePanel());
    Cobblecart::PromoPanel* panel = scene.panel;
    ASSERT_TRUE(s_Harness->Step([&] {
        using ZizavEngine::Matrix4x4Math;
        const std::string device = Text(ZizavEngine::SystemInfo::get_graphicsDeviceVersion());
        ASSERT_EQ(std::string::npos, device.find("Direct3D 11")) << device;
        ASSERT_EQ(std::string::npos, device.find("Metal")) << device;
        EXPECT_NEAR(-2.0f / 9.99f, Matrix4x4Math::At(panel->projection, 2, 2), 1e-6f);
        EXPECT_NEAR(-10.01f / 9.99f, Matrix4x4Math::At(panel->projection, 2, 3), 1e-6f);
        const float W = float(ZizavEngine::Screen::get_width()), H = float(ZizavEngine::Screen::get_height());
        const ZizavEngine::Rect clips[] = {{W * 0.3f, 0, W * 0.7f, H}, {W * 0.25f, H * 0.2f, W * 0.5f, H * 0.6f}, {0, 0, W, H}};
        for (const ZizavEngine::Rect& clip : clips)
        {
            const ZizavEngine::Matrix4x4 narrowed = panel->ClipProjection(clip);
            for (const ZizavEngine::Vector2 at : {ZizavEngine::Vector2 {0.5f, 0.5f}, ZizavEngine::Vector2 {0.9f, 0.3f}, ZizavEngine::Vector2 {0.35f, 0.75f}})
            {
                const ZizavEngine::Vector3 p {at.x * W / panel->scale, at.y * H / panel->scale, -1.0f};
                const ZizavEngine::Vector3 whole = Matrix4x4Math::MultiplyPoint(panel->projection, p);
                const ZizavEngine::Vector3 part = Matrix4x4Math::MultiplyPoint(narrowed, p);
                EXPECT_NEAR((whole.x + 1) * 0.5f * W, clip.m_XMin + (part.x + 1) * 0.5f * clip.m_Width, 0.01f) << clip.m_XMin << " " << at.x;
                EXPECT_NEAR((whole.y + 1) * 0.5f * H, clip.m_YMin + (part.y + 1) * 0.5f * clip.m_Height, 0.01f) << clip.m_YMin << " " << at.y;
            }
        }
        ZizavEngine::GL::Viewport(ZizavEngine::Rect {0, 0, W, H});
    }));
}

// A page's icon is drawn only while wholly inside the visible strip, from the clip's left edge
// to the screen's right one, each edge included; a pressed icon is drawn darker.
TEST_F(GamePromoPanelStartup, APromotionIconIsDrawnOnlyWhollyInsideTheVisibleStripAndDarkerWhenPressed)
{
    PromoPanelSteps::Scene scene;
    ASSERT_NO_FATAL_FAILURE(scene.PrepareAndLoad());
    ASSERT_NO_FATAL_FAILURE(scene.OpenThePanel());
    Cobblecart::PromoPanel* panel = scene.panel;
    ASSERT_TRUE(s_Harness->Step([&] {
        ASSERT_GT(panel->iconLayer->count, 0);
        ZizavEngine::Material* material = (*panel->iconLayer->materials)[0];
        ZizavEngine::Mesh* icon = (*panel->iconLayer->meshes)[0];
        auto* single = plat::do2rur::New<Cobblecart::PromoLayer>();
        single->Add(material, icon);
        const ZizavEngine::Bounds b = icon->get_bounds();
        const float minX = b.m_Center.x - b.m_Extents.x, maxX = b.m_Center.x + b.m_Extents.x;
        const float right = float(ZizavEngine::Screen::get_width()) / panel->scale;
        const float clipLeft = minX + 40.0f;
        const struct
        {
            const char* name;
            float shift;
            bool drawn;
        } cases[] = {
            {"left edge on the clip", clipLeft - minX, true},
            {"half past the clip", clipLeft - minX - 0.5f * (maxX - minX), false},
            {"right edge on the screen's", right - maxX, true},
            {"just past the screen", right - maxX + 1.0f, false},
        };
        const std::int32_t flags = icon->get_hideFlags();
        for (const std::int32_t pressed : {0, 52})
        {
            icon->set_hideFlags(pressed);
            for (const auto& c : cases)
            {
                material->SetVector(System::String::New(Manifest::Promo::kTintProperty), ZizavEngine::Vector4 {0, 0, 0, 0});
                panel->drawnMeshes = 0;
                const ZizavEngine::Matrix4x4 cull = ZizavEngine::Matrix4x4Math::TRS(ZizavEngine::Vector3 {c.shift, 0, 0}, ZizavEngine::Quaternion {0, 0, 0, 1}, ZizavEngine::Vector3 {1, 1, 1});
                panel->DrawLayerClipped(single, panel->panelTransform, cull, clipLeft);
                EXPECT_EQ(c.drawn ? 1 : 0, panel->drawnMeshes) << c.name;
                const float tint = c.drawn ? (pressed == 0 ? 1.0f : 0.5f) : 0.0f;
                EXPECT_EQ(tint, material->GetColor(System::String::New(Manifest::Promo::kTintProperty)).r) << c.name << " " << pressed;
            }
        }
        icon->set_hideFlags(flags);
    }));
}

// The installed app opens; the other version's app offers its store page. A quick swipe to the
// left turns to the second page, whose app, not installed, offers its store page too.
TEST_F(GamePromoPanelStartup, APromotionAppOpensOrOffersItsStorePageAndASwipeTurnsThePage)
{
    namespace Promo = Manifest::Promo;
    using P = PromoPanelSteps::P;
    using Scene = PromoPanelSteps::Scene;
    Scene scene;
    ASSERT_NO_FATAL_FAILURE(scene.PrepareAndLoad());
    ASSERT_NO_FATAL_FAILURE(scene.OpenThePanel());
    Cobblecart::PromoPanel* panel = scene.panel;
    ASSERT_TRUE(Scene::Tap(PromoCentre(panel, panel->FindSprite(std::string("app_gear")), true)));
    ASSERT_TRUE(Scene::Tap(PromoCentre(panel, panel->FindSprite(std::string("app_star")), true)));
    ASSERT_EQ(2u, s_PromoOpened.size());
    EXPECT_EQ("gear://open", s_PromoOpened[0]);
    EXPECT_NE(std::string::npos, s_PromoOpened[1].find("102")) << s_PromoOpened[1];
    EXPECT_EQ((PromoPanelSteps::Events {{Promo::kPlacement, 0}, {Promo::kPlacement, 1}, {Promo::kPlacement, 1}}), scene.service.events);
    EXPECT_EQ((std::vector<std::string> {"", "gear", "click-star"}), scene.service.eventValues);
    EXPECT_EQ(P::kOpen, panel->mode);

    ASSERT_NO_FATAL_FAILURE(scene.SwipeLeft());
    EXPECT_EQ(1, panel->targetPage);
    ASSERT_TRUE(scene.RunUntil([&] { return std::fabs(panel->scroll - panel->targetScroll) < 0.5f; }, 600));
    EXPECT_EQ(1, panel->get_CurrentPage());
    EXPECT_EQ(2u, s_PromoOpened.size());
    ASSERT_TRUE(s_Harness->Frames(2));
    // The second page shows the cart app and its overlay only.
    EXPECT_EQ(1 + 1 + 1 + 1 + 2 + 2 + 2, panel->drawnMeshes);
    // The app not installed shows its new picture, a sprite of its own, and offers its store page.
    ASSERT_TRUE(Scene::Tap(PromoCentre(panel, panel->FindSprite(std::string("app_cart_1")), true)));
    ASSERT_EQ(3u, s_PromoOpened.size());
    EXPECT_NE(std::string::npos, s_PromoOpened[2].find("103")) << s_PromoOpened[2];
}

// A tap beside the pages closes the panel, back on the first page, and the dialog ends.
TEST_F(GamePromoPanelStartup, ATapBesideThePromotionPagesClosesThePanelOnItsFirstPage)
{
    using P = PromoPanelSteps::P;
    PromoPanelSteps::Scene scene;
    ASSERT_NO_FATAL_FAILURE(scene.PrepareAndLoad());
    Cobblecart::PromoPanel* panel = scene.panel;
    const std::int32_t dialogsBefore = Cobblecart::GuiManager::get_OpenDialogCount();
    ASSERT_NO_FATAL_FAILURE(scene.OpenThePanel());
    ASSERT_NO_FATAL_FAILURE(scene.SwipeLeft());
    ASSERT_TRUE(scene.RunUntil([&] { return std::fabs(panel->scroll - panel->targetScroll) < 0.5f; }, 600));
    ASSERT_EQ(1, panel->get_CurrentPage());
    scene.modes.clear();
    ASSERT_TRUE(PromoPanelSteps::Scene::Tap(PromoPointerAt(panel, -300.0f, 300.0f)));
    ASSERT_TRUE(scene.RunUntil([&] { return panel->mode == P::kClosed; }, 600)) << panel->mode;
    EXPECT_EQ((std::vector<std::int32_t> {P::kClosing, P::kClosed}), scene.modes);
    EXPECT_EQ(0, panel->get_CurrentPage());
    EXPECT_FALSE(scene.host->dialogRegistered);
    EXPECT_EQ(dialogsBefore, Cobblecart::GuiManager::get_OpenDialogCount());
}

// Hidden by its host the panel draws nothing; shown again it slides its tab in anew. Loading
// another scene hides it; the main menu's load makes no second panel.
TEST_F(GamePromoPanelStartup, ThePromotionPanelHidesWithItsHostOrAnotherSceneAndTheMenuMakesNoSecondOne)
{
    using P = PromoPanelSteps::P;
    PromoPanelSteps::Scene scene;
    ASSERT_NO_FATAL_FAILURE(scene.PrepareAndLoad());
    Cobblecart::StateToggleHost* host = scene.host;
    Cobblecart::PromoPanel* panel = scene.panel;
    ASSERT_TRUE(s_Harness->Step([&] { host->SetState(false); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(host->get_IsShowing());
    EXPECT_EQ(0, panel->drawnMeshes);
    ASSERT_TRUE(s_Harness->Step([&] { host->SetState(true); }));
    EXPECT_EQ(P::kAppearing, panel->mode);
    ASSERT_TRUE(scene.RunUntil([&] { return panel->mode == P::kClosed; }, 600));
    EXPECT_TRUE(host->get_IsShowing());

    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kEpisodeSelectScene));
    EXPECT_FALSE(panel->visible);
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Menus::kMainMenuScene));
    EXPECT_EQ(panel, host->panel);
    EXPECT_EQ(1u, AllOf<Cobblecart::PromoPanel>().size());
}

TEST_F(GamePromoPanelStartup, TheHostMakesItsPanelOnlyOnceTheGamesServicesAreReady)
{
    PromoPanelSteps::Scene scene;
    ASSERT_NO_FATAL_FAILURE(scene.Prepare());
    Cobblecart::StateToggleHost* host = scene.host;
    const bool wasReady = Cobblecart::GameServices::get_IsReady();
    const bool wasShowing = host->get_IsShowing();
    ASSERT_TRUE(s_Harness->Step([&] {
        host->ReleasePanel();
        Cobblecart::GameServices::set_IsReady(false);
        host->Initialize();
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(host->get_HasPanel());
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameServices::set_IsReady(true); }));
    EXPECT_TRUE(host->get_HasPanel());
    EXPECT_FALSE(host->get_IsShowing());
    // Ready already: at once, and the panel made is kept.
    Cobblecart::PromoPanel* made = host->panel;
    ASSERT_TRUE(s_Harness->Step([&] { host->Initialize(); }));
    EXPECT_EQ(made, host->panel);
    EXPECT_EQ(1u, AllOf<Cobblecart::PromoPanel>().size());
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameServices::set_IsReady(wasReady);
        host->SetState(wasShowing);
    }));
}

TEST_F(GamePromoPanelStartup, ThePanelsContentArrivesFromTheAdsPlacementDownloadsThroughTheCacheAndSwapsIn)
{
    namespace Promo = Manifest::Promo;
    using P = Cobblecart::PromoPanel;
    ASSERT_NE(nullptr, BackToMenu(*s_Harness, kMenuWait));
    auto server = std::make_unique<plat::testing::LocalHttpServer>();
    Serve(*server, "/promo/sheet.json", "application/json", ReadDataFile(*s_Bundle / "Data" / Promo::kPanelSheetFile));
    Serve(*server, "/promo/sheet.png", "image/png", ReadDataFile(*s_Bundle / "Data" / Promo::kPanelSheetImage));
    // The same font under two addresses: the second content names the other one.
    for (const char* font : {"/promo/font.bin", "/promo/font2.bin"})
        Serve(*server, font, "application/octet-stream", ReadDataFile(*s_Bundle / "Data" / Promo::kBadgeFontFile));
    Serve(*server, "/promo/font.png", "image/png", ReadDataFile(*s_Bundle / "Data" / Promo::kBadgeFontImage));
    const auto contentWith = [&](const std::string& items, const char* fontPath) {
        return std::string(R"({"layout": )") +
               PromoLayoutJson("panel_background", "panel_tab", "panel_badge", "overlay_new", "overlay_update", "page_dot", "page_dot_current") + R"(, "items": [)" +
               items + R"(], "resources": {"sheets": [{"description": ")" + server->URL("/promo/sheet.json") + R"(", "image": ")" + server->URL("/promo/sheet.png") +
               R"("}], "fonts": {"badge": {"data": ")" + server->URL(fontPath) + R"(", "image": ")" + server->URL("/promo/font.png") + R"("}}}})";
    };
    const std::string three = contentWith(PromoItemJson("gear", "app_gear", "app_gear", "app_gear", "gear", "", "101") + ", " +
                                              PromoItemJson("star", "app_star", "app_star", "app_star", "star", "", "102") + ", " +
                                              PromoItemJson("cart", "app_cart", "app_cart", "app_cart", "cart", "", "103"),
        "/promo/font.bin");
    const std::string two = contentWith(PromoItemJson("star", "app_star", "app_star", "app_star", "star", "", "102") + ", " +
                                            PromoItemJson("gear", "app_gear", "app_gear", "app_gear", "gear", "", "101"),
        "/promo/font2.bin");
    std::error_code ignored;
    std::filesystem::remove_all(P::CacheFolder(), ignored);

    // The host's new panel registers its placement with the ads service.
    Cobblecart::LocalAdsService service;
    Cobblecart::AdsService* adsBefore = Cobblecart::AdPlacements::get_Service();
    Cobblecart::StateToggleHost* host = Cobblecart::StateToggleHost::get_Instance();
    ASSERT_TRUE(IsAlive(host));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::AdPlacements::set_Service(&service);
        host->ReleasePanel();
        host->EnsurePanel(true);
    }));
    P* panel = host->panel;
    ASSERT_TRUE(IsAlive(panel));
    const Cobblecart::LocalAdsService::Placement* placement = service.Find(Promo::kPlacement);
    ASSERT_NE(nullptr, placement);
    ASSERT_TRUE(placement->hasContent);
    const auto deliver = [&](const std::string& kind, const std::string& text) {
        bool taken = false;
        EXPECT_TRUE(s_Harness->Step([&] { taken = placement->onContent(Promo::kPlacement, kind, text); }));
        return taken;
    };
    const auto loadEnds = [&] {
        for (int frame = 0; frame < 3000 && panel->contentBlocked; ++frame)
        {
            if (!s_Harness->Frames(1))
                return false;
            Thread::Sleep(0.0005);
        }
        return !panel->contentBlocked;
    };
    const auto ids = [&] {
        std::vector<std::string> out;
        for (const Cobblecart::PromoItem& item : panel->get_Items())
            out.push_back(item.data.id);
        return out;
    };
    const std::string contentFile = P::Downloader().PathOf(Promo::kContentFile);
    const auto inode = [](const std::string& path) {
        struct stat info
        {};
        return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_ino) : -1LL;
    };

    // Content of another kind is refused; the panel's kind starts the load, and a second content
    // while it runs is refused.
    EXPECT_FALSE(deliver("image/png", three));
    EXPECT_FALSE(panel->contentBlocked);
    EXPECT_TRUE(deliver(Promo::kContentKind, three));
    EXPECT_TRUE(panel->contentBlocked);
    EXPECT_FALSE(deliver(Promo::kContentKind, two));
    ASSERT_TRUE(loadEnds());
    ASSERT_TRUE(panel->contentReady);
    EXPECT_FALSE(panel->loadFailed || panel->loadIncomplete);
    EXPECT_EQ((std::vector<std::string> {"gear", "star", "cart"}), ids());
    EXPECT_EQ(4, panel->networkFetches);
    EXPECT_EQ(three, P::Downloader().ReadCachedText(Promo::kContentFile));
    const std::string firstFont = P::Downloader().PathOf(Cobblecart::PromoDownloader::FileNameForUrl(server->URL("/promo/font.bin")));
    EXPECT_TRUE(std::filesystem::exists(firstFont));
    // The next frame swaps the loaded sheets in.
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(panel->rebuildPending);
    EXPECT_EQ(1, panel->textureCount);
    EXPECT_EQ(0, panel->pendingTextureCount);

    // The same text again leaves the cached copy as it was and loads from the cache.
    const long long before = inode(contentFile);
    ASSERT_NE(-1LL, before);
    EXPECT_TRUE(deliver(Promo::kContentKind, three));
    ASSERT_TRUE(loadEnds());
    EXPECT_EQ(before, inode(contentFile));
    EXPECT_EQ(4, panel->cacheHits);

    // New content replaces the old: its items show, and the files only the old one used go.
    EXPECT_TRUE(deliver(Promo::kContentKind, two));
    ASSERT_TRUE(loadEnds());
    ASSERT_TRUE(panel->contentReady);
    EXPECT_EQ((std::vector<std::string> {"star", "gear"}), ids());
    EXPECT_EQ(two, P::Downloader().ReadCachedText(Promo::kContentFile));
    EXPECT_FALSE(std::filesystem::exists(firstFont));
    EXPECT_TRUE(std::filesystem::exists(P::Downloader().PathOf(Cobblecart::PromoDownloader::FileNameForUrl(server->URL("/promo/font2.bin")))));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(panel->rebuildPending);

    // With the server gone and nothing delivered, the cached copy still serves.
    server.reset();
    EXPECT_TRUE(deliver(Promo::kContentKind, ""));
    ASSERT_TRUE(loadEnds());
    EXPECT_TRUE(panel->contentReady);
    EXPECT_FALSE(panel->loadFailed);
    EXPECT_EQ((std::vector<std::string> {"star", "gear"}), ids());

    // Content whose items are no list unloads the panel without a failure and takes no more.
    EXPECT_TRUE(deliver(Promo::kContentKind, R"({"layout": )" + PromoLayoutJson("a", "b", "c", "d", "e", "f", "g") + R"(, "items": {}})"));
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_FALSE(panel->contentReady);
    EXPECT_FALSE(panel->loadFailed);
    EXPECT_TRUE(panel->contentBlocked);
    EXPECT_FALSE(deliver(Promo::kContentKind, two));
    ASSERT_TRUE(s_Harness->Step([&] {
        host->ReleasePanel();
        Cobblecart::AdPlacements::set_Service(adsBefore);
    }));
}

// Unloading failed content takes the dimming material with it; the next content the panel
// loads dims the screen again as it slides open.
TEST_F(GamePromoPanelStartup, APanelThatUnloadedFailedContentDimsTheScreenAgainWithItsNextContent)
{
    using P = Cobblecart::PromoPanel;
    auto server = std::make_unique<plat::testing::LocalHttpServer>();
    ASSERT_NO_FATAL_FAILURE(GameShopStartupPhases::ServeThePromotionContent(*server));
    P* panel = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("PromoPanel"));
        panel = Cobblecart::AddComponentTo<P>(holder);
        panel->contentUrl = System::String::New(server->URL("/promo/content.json").c_str());
    }));
    const auto shown = [&] {
        for (int frame = 0; frame < 3000 && !(panel->contentReady && !panel->rebuildPending && panel->mode == P::kClosed); ++frame)
        {
            if (!s_Harness->Frames(1))
                return false;
            Thread::Sleep(0.001);
        }
        return panel->contentReady && panel->mode == P::kClosed;
    };
    ASSERT_TRUE(shown()) << panel->mode;
    EXPECT_TRUE(IsAlive(panel->dimMaterial));
    ASSERT_TRUE(s_Harness->Step([&] {
        panel->loadFailed = true;
        panel->ReportLoadFailure();
    }));
    EXPECT_FALSE(panel->contentReady);
    EXPECT_FALSE(IsAlive(panel->dimMaterial));

    ASSERT_TRUE(s_Harness->Step([&] {
        panel->loadFailed = false;
        panel->SetMode(P::kWaiting);
        panel->StartCoroutine(panel->LoadFromUrl());
    }));
    ASSERT_TRUE(shown()) << panel->mode;
    ASSERT_TRUE(IsAlive(panel->dimMaterial));
    ASSERT_TRUE(s_Harness->Step([&] { panel->SetMode(P::kOpening); }));
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_GT(panel->dimMaterial->GetColor(System::String::New(Manifest::Promo::kDimProperty)).a, 0.0f);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(panel->get_gameObject()); }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// A load stopped midway (its panel destroyed while a sheet's picture is on its way, or while it
// has only just read its content) leaves no native state behind once its frames are collected:
// the leak checker of the sanitized build fails this program on any.
TEST_F(GamePromoPanelStartup, ALoadStoppedMidwayLeavesNothingBehindOnceCollected)
{
    using P = Cobblecart::PromoPanel;
    auto server = std::make_unique<plat::testing::LocalHttpServer>();
    ASSERT_NO_FATAL_FAILURE(GameShopStartupPhases::ServeThePromotionContent(*server));
    plat::testing::Gate picture;
    const std::string sheetPng = ReadDataFile(*s_Bundle / "Data" / Manifest::Promo::kPanelSheetImage);
    server->Handle("GET", "/promo/sheet.png", [&](const plat::testing::LocalHttpServer::Request&) {
        picture.Pass();
        return plat::testing::LocalHttpServer::Response {200, {{"Content-Type", "image/png"}}, sheetPng};
    });
    std::error_code ignored;
    std::filesystem::remove_all(P::CacheFolder(), ignored);
    const auto make = [&] {
        P* panel = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("PromoPanel"));
            panel = Cobblecart::AddComponentTo<P>(holder);
        }));
        return panel;
    };
    const auto destroy = [&](P* panel) {
        EXPECT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(panel->get_gameObject()); }));
        EXPECT_TRUE(s_Harness->Frames(1));
    };

    // Stopped while the sheet's picture downloads.
    P* panel = make();
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(s_Harness->Step([&] { panel->contentUrl = System::String::New(server->URL("/promo/content.json").c_str()); }));
    const auto asked = [&] {
        for (const auto& request : server->Requests())
            if (request.path == "/promo/sheet.png")
                return true;
        return false;
    };
    for (int frame = 0; frame < 3000 && !asked(); ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        Thread::Sleep(0.001);
    }
    ASSERT_TRUE(asked());
    EXPECT_FALSE(panel->contentReady);
    EXPECT_EQ(1u, panel->PendingLoadCount());
    destroy(panel);
    picture.Open();
    ASSERT_TRUE(s_Harness->Frames(5));

    // Stopped right after it read its content, before its first yield returned.
    panel = make();
    ASSERT_NE(nullptr, panel);
    const std::string content = ReadDataFile(*s_Bundle / "Data" / Manifest::Promo::kPanelSheetFile);
    ASSERT_TRUE(s_Harness->Step([&] {
        panel->contentUrl = nullptr;
        panel->StopAllCoroutines();
        panel->StartCoroutine(panel->LoadContent(System::String::New(content.c_str())));
    }));
    EXPECT_TRUE(panel->contentBlocked);
    destroy(panel);
    plat::do2rur::CollectNow();
    ASSERT_TRUE(s_Harness->Frames(1));
    std::filesystem::remove_all(P::CacheFolder(), ignored);
}
}
}
