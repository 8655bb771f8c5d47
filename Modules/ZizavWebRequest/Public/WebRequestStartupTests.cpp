// The player on the default data set: the first scene's web probe script sends a request to
// a local server at its start and receives the body in a later frame through its operation; a
// bundle download handler gives the bundle it received.
// Runs in a process of its own (the engine starts once).
#include "Classes/ShellMain.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/engine/Bundles.h"
#include "Modules/ZizavWebRequest/Public/DownloadHandlerAssetBundle.h"
#include "Modules/ZizavWebRequest/Public/ZizavWebRequestManager.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Platform/Testing/LocalHttpServer.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Misc/PlayerPrefs.h"
#include "Scripts/Content/WebProbe.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/modules/ZizavWebRequestModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace web_request_startup_tests
{
namespace
{
using ScriptBundleHandler = ZizavEngine::Networking::DownloadHandlerAssetBundle;
using ZizavEngine::Networking::DownloadHandler;
using ZizavEngine::Networking::UploadHandler;
using ZizavEngine::Networking::ZizavWebRequest;

// A script-side bundle handler over a new native one, as the engine makes them.
ScriptBundleHandler* NewBundleHandler()
{
    auto* handler = reinterpret_cast<ScriptBundleHandler*>(do2rur_object_new(ScriptBundleHandler::StaticClass()));
    handler->m_Ptr.m_value = ::DownloadHandlerAssetBundle::Create(reinterpret_cast<ScriptingObjectPtr>(handler));
    return handler;
}

// Downloads the URL through a request with a bundle handler, pumping frames until it is done.
ScriptBundleHandler* Download(plat::testing::LifecycleHarness& harness, const std::string& url)
{
    ScriptBundleHandler* handler = NewBundleHandler();
    ZizavWebRequest* request = plat::do2rur::New<ZizavWebRequest>(System::String::New(url.c_str()), System::String::New("GET"),
        static_cast<DownloadHandler*>(handler), static_cast<UploadHandler*>(nullptr));
    request->set_disposeDownloadHandlerOnDispose(false);
    request->SendWebRequest();
    for (int frame = 0; frame < 2000 && !request->get_isDone(); ++frame)
    {
        EXPECT_TRUE(harness.Frames(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(request->get_isDone());
    request->Dispose();
    return handler;
}

// A bundle fetched from the local server is loaded from the bytes its handler received, once;
// bytes that are no bundle give null with the reason.
void CheckBundleDownload(plat::testing::LifecycleHarness& harness, const std::string& bundleUrl, const std::string& textUrl)
{
    ScriptBundleHandler* handler = Download(harness, bundleUrl);
    ZizavEngine::AssetBundle* bundle = handler->get_assetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(handler->get_assetBundle(), bundle);
    auto* native = static_cast<AssetBundle*>(bundle->GetCachedPtr());
    ASSERT_NE(native, nullptr);
    EXPECT_STREQ(native->GetName(), Manifest::Bundles::kPartsName);
    UnloadAssetBundle(native, true, true);
    handler->Dispose();

    ScopedLogCapture log;
    handler = Download(harness, textUrl);
    EXPECT_EQ(handler->get_assetBundle(), nullptr);
    EXPECT_EQ(handler->get_assetBundle(), nullptr);
    // The load's own message comes last before the handler's, which names it once.
    const std::vector<std::string> errors = log.Errors();
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors.back(), "Error while getting Asset Bundle: " + errors[errors.size() - 2]);
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(), [](const std::string& e) { return e.rfind("Error while getting Asset Bundle: ", 0) == 0; }), 1);
    handler->Dispose();
}

TEST(WebRequestStartup, AScriptOfTheFirstSceneFetchesFromALocalServerAndSeesTheAnswerInALaterFrame)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);

    plat::testing::LocalHttpServer server;
    server.Handle("GET", "/greeting", [](const plat::testing::LocalHttpServer::Request&) {
        return plat::testing::LocalHttpServer::Response {200, {{"Content-Type", "text/plain; charset=utf-8"}}, "hello from 127.0.0.1"};
    });
    std::ifstream bundleFile(bundle.DataFolder() / Manifest::Bundles::kPartsFile, std::ios::binary);
    const std::string bundleBytes((std::istreambuf_iterator<char>(bundleFile)), std::istreambuf_iterator<char>());
    server.Handle("GET", "/parts.bundle", [&](const plat::testing::LocalHttpServer::Request&) {
        return plat::testing::LocalHttpServer::Response {200, {{"Content-Type", "application/octet-stream"}}, bundleBytes};
    });

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        PlayerPrefs::SetString(Garage::WebProbe::kUrlKey, server.URL("/greeting"));
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(1));
        ASSERT_NE(nullptr, GetWebRequestManager());
        EXPECT_TRUE(GetWebRequestManager()->IsInitialized());

        const Garage::WebProbeJournal& journal = Garage::GetWebProbeJournal();
        ASSERT_EQ(1, journal.sends);
        for (int frame = 0; frame < 2000 && journal.updatesAtDone < 0; ++frame)
        {
            ASSERT_TRUE(harness.Frames(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (int frame = 0; frame < 2000 && !journal.resumedAfterDownload; ++frame)
        {
            ASSERT_TRUE(harness.Frames(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_GE(journal.updatesAtDone, 0);
        // A coroutine that yields the operation, then the older download, goes on once each is
        // done.
        EXPECT_TRUE(journal.resumedAfterOperation);
        EXPECT_TRUE(journal.resumedAfterDownload);
        EXPECT_EQ("hello from 127.0.0.1", journal.downloadText);
        EXPECT_GT(journal.updatesAtDone, journal.updatesAtSend);
        EXPECT_EQ(200, journal.responseCode);
        EXPECT_EQ("", journal.error);
        EXPECT_EQ("hello from 127.0.0.1", journal.body);
        ASSERT_EQ(2u, server.Requests().size());
        EXPECT_EQ("2017.4.26f1", server.Requests()[0].Header("X-Zizav-Version"));

        CheckBundleDownload(harness, server.URL("/parts.bundle"), server.URL("/greeting"));

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
}
