/*
 * Checks how listeners and render plugin delegates are hooked up to the default notification
 * centre. Small recording types append to a vector on each call they override, and the tests post
 * notifications and compare the vectors, order included. The centre is shared by the whole
 * process, so the fixture empties it around each test.
 */
#include "Classes/AppDelegateListener.h"
#include "Classes/RenderPluginDelegate.h"
#include "Classes/Zizav/DisplaySurface.h"

#include "Platform/Core/queues/NotificationCenter.h"
#include "Platform/UI/Application.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
struct ActiveOnly : LifeCycleListener
{
    uint32_t ImplementedMethods() const override { return kListenerDidBecomeActive; }
    void didBecomeActive(const plat::Notification& n) override { seen.push_back(n.name); }
    std::vector<std::string> seen;
};

struct Everything : AppDelegateListener
{
    // 0x7FFF sets the fifteen low bits, 1u << 0 to 1u << 14, which is every value in
    // ListenerMethod. A new enum value needs a wider mask here and a higher count in the test.
    uint32_t ImplementedMethods() const override { return 0x7FFF; }
    void onOpenURL(const plat::Notification& n) override { seen.push_back(n.name); }
    void applicationDidReceiveMemoryWarning(const plat::Notification& n) override { seen.push_back(n.name); }
    std::vector<std::string> seen;
};

struct Entry : RenderPluginDelegate
{
    explicit Entry(uint32_t methods)
        : methods(methods) {}
    uint32_t ImplementedMethods() const override { return methods; }
    void willResignActive(const plat::Notification&) override { log.push_back("resign"); }
    void didEnterBackground(const plat::Notification&) override { log.push_back("background"); }
    void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override { log.push_back("before " + std::to_string(params->renderW)); }
    void onFrameResolved() override { log.push_back("resolved"); }
    uint32_t methods;
    std::vector<std::string> log;
};

class ListenerTests : public testing::Test
{
protected:
    // The tests register local objects by bare pointer, so observers left over from one test would
    // point at destroyed listeners in the next.
    void SetUp() override { plat::NotificationCenter::Default().RemoveAllObservers(); }
    void TearDown() override { plat::NotificationCenter::Default().RemoveAllObservers(); }
};

TEST_F(ListenerTests, OnlyTheImplementedMethodsAreRegistered)
{
    ActiveOnly listener;
    AddLifeCycleListener(&listener);
    // The count is what shows that the other methods were skipped: their default bodies are empty,
    // so a needless registration would leave no trace in seen.
    EXPECT_EQ(1u, plat::NotificationCenter::Default().ObserverCount());
    plat::NotificationCenter::Default().Post(plat::ui::kWillResignActiveNotification, nullptr);
    plat::NotificationCenter::Default().Post(plat::ui::kDidBecomeActiveNotification, nullptr);
    EXPECT_EQ(std::vector<std::string> {plat::ui::kDidBecomeActiveNotification}, listener.seen);
}

TEST_F(ListenerTests, AppDelegateListenersFollowTheShellsNotificationsToo)
{
    Everything listener;
    AddAppDelegateListener(&listener);
    // Six lifecycle rows plus nine from AddAppDelegateListener().
    EXPECT_EQ(15u, plat::NotificationCenter::Default().ObserverCount());
    int sender = 0;
    // A real sender here and a null one below: the observers must accept both.
    plat::NotificationCenter::Default().Post(kZizavOnOpenURL, &sender);
    plat::NotificationCenter::Default().Post(plat::ui::kDidReceiveMemoryWarningNotification, nullptr);
    EXPECT_EQ((std::vector<std::string> {kZizavOnOpenURL, plat::ui::kDidReceiveMemoryWarningNotification}), listener.seen);
}

TEST_F(ListenerTests, ArrayDelegateHandsEveryCallOnInOrder)
{
    auto first = std::make_shared<Entry>(kListenerWillResignActive);
    auto second = std::make_shared<Entry>(kListenerWillResignActive | kListenerDidEnterBackground);
    RenderPluginArrayDelegate array;
    array.delegateArray = {first, second};
    ZizavDisplaySurfaceBase surface;
    array.mainDisplayInited(&surface);
    EXPECT_EQ(&surface, array.mainDisplaySurface);
    EXPECT_EQ(&surface, second->mainDisplaySurface);
    RenderingSurfaceParams params;
    params.renderW = 320;
    array.onBeforeMainDisplaySurfaceRecreate(&params);
    array.onFrameResolved();
    plat::NotificationCenter::Default().Post(plat::ui::kWillResignActiveNotification, nullptr);
    plat::NotificationCenter::Default().Post(plat::ui::kDidEnterBackgroundNotification, nullptr);
    // The first entry's mask lacks the background bit, so that notification must not reach it by
    // either path. Each "resign" appears twice, once for the entry's own registration and once
    // through the array.
    EXPECT_EQ((std::vector<std::string> {"before 320", "resolved", "resign", "resign"}), first->log);
    EXPECT_EQ((std::vector<std::string> {"before 320", "resolved", "resign", "resign", "background", "background"}), second->log)
        << "the entry follows the lifecycle itself and through the array";
}
}
