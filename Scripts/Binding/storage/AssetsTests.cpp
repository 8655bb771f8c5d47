#include "Scripts/Binding/storage/Assets.h"
#include "Scripts/Binding/MlnSdkProxyTesting.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/binding/AssetsWrappers.h"
#include "mln/session/CloudTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
class AssetsProxyTest : public mln::testing::SignedInFixture<Session>
{
protected:
    std::vector<std::string> heard;
    Assets::AssetsCallbackDelegateB Loaded()
    {
        return [this](const Assets::Paths& paths) {
            std::string line = "loaded";
            for (const auto& [name, path] : paths)
                line += " " + name + "=" + std::filesystem::path(path).filename().string();
            heard.push_back(line);
        };
    }
    Assets::AssetsCallbackDelegateA Failed()
    {
        return [this](const Assets::Names& failed, const Assets::Names& missing, Assets::ErrorCode code, const std::string&) {
            heard.push_back("failed " + std::to_string(failed.size()) + " " + std::to_string(missing.size()) + " " +
                            std::to_string(static_cast<int>(code)));
        };
    }
    Assets::AssetsCallbackDelegateD Progress()
    {
        return [this](const Assets::Paths& loaded, const Assets::Names& pending, double, double) {
            heard.push_back("progress " + std::to_string(loaded.size()) + " " + std::to_string(pending.size()));
        };
    }
};

// Progress reports keep the request waiting; its success ends it once. The files are then found
// by name, with their checksum, and the metadata's records are views a copy outlives.
TEST_F(AssetsProxyTest, ALoadReportsProgressThenSucceedsOnceAndItsFilesAreFound)
{
    backend.SetAsset("sheet.png", std::string(3000, 's'));
    backend.SetAsset("data.txt", "forty-two");
    Assets assets(*session);
    EXPECT_EQ("", assets.Get("sheet.png"));
    assets.Load({"sheet.png", "data.txt"}, Loaded(), Failed(), Progress());
    EXPECT_EQ(1u, assets.PendingCallbackCount());
    ASSERT_TRUE(PumpUntil([&] { return !heard.empty() && heard.back().rfind("loaded", 0) == 0; }));
    EXPECT_EQ((std::vector<std::string> {"progress 0 2", "progress 1 1", "loaded data.txt=data.txt sheet.png=sheet.png"}), heard);
    EXPECT_EQ(0u, assets.PendingCallbackCount());
    EXPECT_EQ("data.txt", std::filesystem::path(assets.Get("data.txt")).filename().string());
    EXPECT_FALSE(assets.GetChecksum("data.txt").empty());

    std::unique_ptr<Assets::Info> kept;
    assets.LoadMetadata(
        {"data.txt"},
        [&](const std::map<std::string, Assets::Info>& infos) {
            for (const auto& [name, info] : infos)
                heard.push_back("info " + name + " " + std::to_string(info.GetSize()));
            kept = std::make_unique<Assets::Info>(&infos.at("data.txt"));
        },
        Failed());
    ASSERT_TRUE(PumpUntil([&] { return kept != nullptr; }));
    EXPECT_EQ("info data.txt 9", heard.back());
    EXPECT_EQ("data.txt", kept->GetName());
    EXPECT_EQ(assets.GetChecksum("data.txt"), kept->GetHash());
    EXPECT_EQ(0u, assets.PendingCallbackCount());
}

// An unknown name ends the load with its error; removal reports the stored files the service no
// longer lists, or its failure when the listing is refused.
TEST_F(AssetsProxyTest, AnUnknownAssetFailsItsLoadAndObsoleteFilesAreRemovedOrTheirRemovalFails)
{
    backend.SetAsset("kept.txt", "kept");
    backend.SetAsset("old.txt", "old");
    Assets assets(*session);
    assets.Load({"kept.txt", "old.txt"}, Loaded(), Failed());
    ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }));
    assets.Load({"missing.txt"}, Loaded(), Failed());
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ("failed 1 1 -1", heard[1]);

    backend.RemoveAsset("old.txt");
    assets.RemoveObsoleteAssets([&](const Assets::Names& removed) {
        for (const std::string& name : removed)
            heard.push_back("removed " + name);
    });
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 3; }));
    EXPECT_EQ("removed old.txt", heard[2]);
    EXPECT_EQ("", assets.Get("old.txt"));

    // A listing the backend refuses fails the removal, whatever the backend's code.
    backend.Override("POST", "/assets", 500, "{}");
    assets.RemoveObsoleteAssets([&](const Assets::Names&) { heard.push_back("removed"); },
        [&](Assets::ErrorCode code, const std::string&) { heard.push_back("removal failed " + std::to_string(static_cast<int>(code))); });
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 4; }));
    EXPECT_EQ("removal failed -100", heard[3]);
    EXPECT_EQ(0u, assets.PendingCallbackCount());
}

// A request refused for a missing callback registers nothing; disposal with a load in flight
// forgets it (its answer reaches nobody) and every member refuses afterwards.
TEST_F(AssetsProxyTest, DisposalForgetsRequestsInFlightAndEveryMemberRefusesAfterIt)
{
    backend.SetAsset("late.txt", "late");
    Assets assets(*session);
    EXPECT_THROW(assets.Load({"late.txt"}, Loaded(), Failed(), nullptr), ArgumentError);
    EXPECT_THROW(assets.LoadMetadata(nullptr, Failed()), ArgumentError);
    EXPECT_EQ(0u, assets.PendingCallbackCount());
    assets.Load({"late.txt"}, Loaded(), Failed(), Progress());
    assets.Dispose();
    assets.Dispose();
    EXPECT_EQ(0u, assets.PendingCallbackCount());
    EXPECT_EQ(nullptr, Assets::GetNativePtr(&assets));
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(heard.empty());

    const std::function<void()> members[] = {
        [&] { assets.Get("late.txt"); },
        [&] { assets.GetChecksum("late.txt"); },
        [&] { assets.Load({"late.txt"}, Loaded(), Failed(), Progress()); },
        [&] { assets.Load({"late.txt"}, Loaded(), Failed()); },
        [&] { assets.Load({"late.txt"}, 1, Loaded(), Failed(), Progress()); },
        [&] { assets.Load({"late.txt"}, 1, Loaded(), Failed()); },
        [&] { assets.LoadMetadata(
                  {"late.txt"}, [](const std::map<std::string, Assets::Info>&) {}, Failed()); },
        [&] { assets.LoadMetadata([](const std::map<std::string, Assets::Info>&) {}, Failed()); },
        [&] { assets.RemoveObsoleteAssets([](const Assets::Names&) {}, [](Assets::ErrorCode, const std::string&) {}); },
        [&] { assets.RemoveObsoleteAssets([](const Assets::Names&) {}); },
        [&] { assets.RemoveObsoleteAssets(); },
    };
    for (const auto& member : members)
    {
        EXPECT_THROW(member(), ObjectDisposedError);
    }
    EXPECT_EQ(0u, assets.PendingCallbackCount());
    EXPECT_THROW(Assets(std::shared_ptr<mln::IdentitySessionBase>()), NullReferenceError);
}

// A fresh record copies as empty texts and size 0; a size past 32 bits keeps; a disposed record
// refuses, also to be copied; a null one cannot be copied.
TEST(AssetsInfoProxy, RecordsCopyTheirFieldsAndRefuseOnceDisposed)
{
    Assets::Info fresh;
    const Assets::Info copy(&fresh);
    EXPECT_EQ("", copy.GetName());
    EXPECT_EQ(0, copy.GetSize());
    EXPECT_EQ("  ", copy.ToString());
    fresh.SetName("level1");
    fresh.SetHash("d41d8");
    fresh.SetCdnUrl("https://cdn.example.invalid/level1");
    fresh.SetSize(5000000000LL);
    const Assets::Info second(&fresh);
    EXPECT_EQ("level1 d41d8 https://cdn.example.invalid/level1", second.ToString());
    EXPECT_EQ(5000000000LL, second.GetSize());
    EXPECT_THROW(Assets::Info(nullptr), NullReferenceError);
    fresh.Dispose();
    EXPECT_THROW(fresh.GetName(), ObjectDisposedError);
    EXPECT_THROW(fresh.SetSize(1), ObjectDisposedError);
    EXPECT_THROW(Assets::Info {&fresh}, ObjectDisposedError);
}
// An answer with a zero handle is logged and reaches nobody, and one with a handle no request
// holds is dropped; the request waiting stays registered.
TEST_F(AssetsProxyTest, AnswersWithAZeroOrUnknownHandleReachNobody)
{
    backend.SetLatencyMilliseconds(300);
    backend.SetAsset("slow.txt", "slow");
    Assets assets(*session);
    assets.Load({"slow.txt"}, Loaded(), Failed());
    const std::map<std::string, std::string> paths {{"slow.txt", "/nowhere"}};
    void* native = Assets::GetNativePtr(&assets);
    for (void* handle : {static_cast<void*>(nullptr), reinterpret_cast<void*>(std::uintptr_t {0x7fffffff})})
    {
        EXPECT_NO_THROW(_Mln_Assets_OnSuccessCallback(native, handle, const_cast<std::map<std::string, std::string>*>(&paths)));
    }
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(Logged("An answer came without a callback handle"));
    EXPECT_EQ(1u, assets.PendingCallbackCount());
    ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }));
    EXPECT_EQ("loaded slow.txt=slow.txt", heard[0]);
}

// A callback may destroy its own proxy, from a progress report or from the final answer: the
// service finishes without it and nothing more reaches the script.
TEST_F(AssetsProxyTest, ACallbackThatDestroysItsProxyEndsItsRequestQuietly)
{
    backend.SetAsset("a.txt", "a");
    backend.SetAsset("b.txt", "b");
    for (const bool fromProgress : {true, false})
    {
        auto assets = std::make_unique<Assets>(*session);
        int ended = 0;
        auto end = [&] {
            ++ended;
            assets.reset();
        };
        assets->Load(
            {"a.txt", "b.txt"},
            [&](const Assets::Paths&) {
                if (!fromProgress)
                    end();
            },
            Failed(),
            [&](const Assets::Paths&, const Assets::Names&, double, double) {
                if (fromProgress)
                    end();
            });
        ASSERT_TRUE(PumpUntil([&] { return ended > 0; }));
        PumpUntil([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_EQ(1, ended);
        EXPECT_TRUE(heard.empty());
    }
}

// Which members refuse a disposed proxy and which raise a failure left pending on their thread.
TEST_F(AssetsProxyTest, EachMemberMakesTheChecksOfItsRow)
{
    using testing::Disposed;
    using P = Assets;
    auto loaded = [](const Assets::Paths&) {};
    auto failed = [](const Assets::Names&, const Assets::Names&, Assets::ErrorCode, const std::string&) {};
    auto progress = [](const Assets::Paths&, const Assets::Names&, double, double) {};
    auto described = [](const std::map<std::string, Assets::Info>&) {};
    auto removed = [](const Assets::Names&) {};
    testing::ExpectMemberTable<P>("Assets", [&] { return std::make_unique<P>(*session); },
        {
            {"constructor (1)", Disposed::Works, true, [&](P&) { P made(*session); }},
            {"constructor (2)", Disposed::Works, true, [&](P&) { P made(*session, false); }},
            {"Get", Disposed::Refused, true, [](P& p) { p.Get("missing"); }},
            {"GetChecksum", Disposed::Refused, true, [](P& p) { p.GetChecksum("missing"); }},
            {"Load (4)", Disposed::Refused, true, [&](P& p) { p.Load({"a"}, loaded, failed, progress); }},
            {"Load (3)", Disposed::Refused, true, [&](P& p) { p.Load({"a"}, loaded, failed); }},
            {"Load (5)", Disposed::Refused, true, [&](P& p) { p.Load({"a"}, 0, loaded, failed, progress); }},
            {"Load (4, flags)", Disposed::Refused, true, [&](P& p) { p.Load({"a"}, 0, loaded, failed); }},
            {"LoadMetadata (3)", Disposed::Refused, true, [&](P& p) { p.LoadMetadata({"a"}, described, failed); }},
            {"LoadMetadata (2)", Disposed::Refused, false, [&](P& p) { p.LoadMetadata(described, failed); }},
            {"RemoveObsoleteAssets (2)", Disposed::Refused, false,
                [&](P& p) { p.RemoveObsoleteAssets(removed, [](Assets::ErrorCode, const std::string&) {}); }},
            {"RemoveObsoleteAssets (1)", Disposed::Refused, false, [&](P& p) { p.RemoveObsoleteAssets(removed); }},
            {"RemoveObsoleteAssets (0)", Disposed::Refused, false, [](P& p) { p.RemoveObsoleteAssets(); }},
        });
    using I = Assets::Info;
    testing::ExpectMemberTable<I>("Info", [] { return std::make_unique<I>(); },
        {
            {"constructor ()", Disposed::Works, false, [](I&) { I made; }},
            // Through the other's property reads.
            {"constructor (other)", Disposed::Unchecked, true, [](I& i) { I copy(&i); }},
            {"Name get", Disposed::Refused, true, [](I& i) { i.GetName(); }},
            {"Name set", Disposed::Refused, true, [](I& i) { i.SetName("a"); }},
            {"Hash get", Disposed::Refused, true, [](I& i) { i.GetHash(); }},
            {"Hash set", Disposed::Refused, true, [](I& i) { i.SetHash("h"); }},
            {"CdnUrl get", Disposed::Refused, true, [](I& i) { i.GetCdnUrl(); }},
            {"CdnUrl set", Disposed::Refused, true, [](I& i) { i.SetCdnUrl("u"); }},
            {"Size get", Disposed::Refused, false, [](I& i) { i.GetSize(); }},
            {"Size set", Disposed::Refused, false, [](I& i) { i.SetSize(3); }},
            {"ToString", Disposed::Refused, false, [](I& i) { i.ToString(); }},
        });
    EXPECT_EQ(0u, MlnSdkCallbackTable::Count());
}
}
}
