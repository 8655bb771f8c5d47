#include "Scripts/Binding/commerce/Ads.h"
#include "Scripts/Binding/storage/Assets.h"
#include "Scripts/Binding/engagement/Attribution.h"
#include "Scripts/Binding/privacy/Consents.h"
#include "Scripts/Binding/privacy/Eraser.h"
#include "Scripts/Binding/engagement/GameLogs.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Binding/session/IdentityToSessionMigration.h"
#include "Scripts/Binding/social/Leaderboard.h"
#include "Scripts/Binding/social/Mailbox.h"
#include "Scripts/Binding/social/Messaging.h"
#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/session/NetworkCredentials.h"
#include "Scripts/Binding/session/NetworkTime.h"
#include "Scripts/Binding/social/OfflineMatchmaker.h"
#include "Scripts/Binding/session/Session.h"
#include "mln/session/CloudTestSupport.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The services' proxies disposed on two threads at once (a script's Dispose and a drop on another
// thread): the native service goes once and every handle with it.
namespace MlnBinding
{
namespace
{
class ServiceDisposal : public mln::testing::SignedInFixture<Session>
{
protected:
    void TearDown() override
    {
        EXPECT_EQ(0u, MlnSdkCallbackTable::Count());
        SignedInFixture::TearDown();
    }
};

// A proxy of one service, with one request of its own waiting, and the two ways it goes.
struct Service
{
    const char* name;
    std::function<std::shared_ptr<void>(const Session&)> make;
    std::function<void(void*)> dispose;
};

template<class Proxy>
Service ServiceOf(const char* name, std::function<void(Proxy&)> request)
{
    return {name,
        [request](const Session& session) {
            auto proxy = std::make_shared<Proxy>(session);
            request(*proxy);
            return std::static_pointer_cast<void>(proxy);
        },
        [](void* proxy) { static_cast<Proxy*>(proxy)->Dispose(); }};
}

TEST_F(ServiceDisposal, TwoThreadsDisposingAtOnceReleaseTheServiceOnce)
{
    const std::vector<Service> services {
        ServiceOf<Ads>("Ads", [](Ads& p) { p.SetStateChangedHandler([](const std::string&, Ads::State) {}); }),
        ServiceOf<Assets>("Assets", [](Assets& p) { p.LoadMetadata([](const std::map<std::string, Assets::Info>&) {},
                                                        [](const Assets::Names&, const Assets::Names&, Assets::ErrorCode, const std::string&) {}); }),
        ServiceOf<Attribution>("Attribution", [](Attribution& p) { p.SetDeferredDeepLinkHandler([](const std::string&) {}); }),
        ServiceOf<Consents>("Consents",
            [](Consents& p) { p.GetConsents(
                                  "en", [](std::vector<Consents::Consent>) {}, [](Consents::ErrorCode, const std::string&) {}); }),
        ServiceOf<Eraser>("Eraser",
            [](Eraser& p) { p.GetErasureState([](const Eraser::Erasure&) {}, [](Eraser::ErrorCode, const std::string&) {}); }),
        ServiceOf<GameLogs>("GameLogs", [](GameLogs&) {}),
        ServiceOf<Leaderboard>("Leaderboard",
            [](Leaderboard& p) { p.FetchScore(
                                     "level-1", [](const Leaderboard::Result&) {}, [](Leaderboard::ErrorCode) {}); }),
        ServiceOf<Mailbox>("Mailbox", [](Mailbox& p) { p.SetStateChangedCallback([](Mailbox::StateType) {}); }),
        ServiceOf<NetworkTime>("NetworkTime", [](NetworkTime& p) { p.Sync([](std::uint64_t) {}, [](std::int32_t, const std::string&) {}); }),
        ServiceOf<OfflineMatchmaker>("OfflineMatchmaker",
            [](OfflineMatchmaker& p) { p.GetAttributes([](OfflineMatchmaker::ResultCode, const OfflineMatchmaker::Attributes&) {}); }),
        {"Session",
            [this](const Session&) {
                auto proxy = std::make_shared<Session>(IdentitySessionParameters(Parameters()));
                proxy->RegisterPlayer([] {}, [](std::int32_t) {});
                return std::static_pointer_cast<void>(proxy);
            },
            [](void* proxy) { static_cast<Session*>(proxy)->Dispose(); }},
        {"IdentityToSessionMigration",
            [this](const Session&) {
                auto proxy = std::make_shared<IdentityToSessionMigration>(IdentitySessionParameters(Parameters()));
                proxy->RestoreMigratableIdentity([](std::unique_ptr<Session>) {}, [](std::int32_t) {});
                return std::static_pointer_cast<void>(proxy);
            },
            [](void* proxy) { static_cast<IdentityToSessionMigration*>(proxy)->Dispose(); }},
        {"GameCenterNetworkCredentialsBuilder",
            [](const Session&) {
                auto proxy = std::make_shared<GameCenterNetworkCredentialsBuilder>();
                proxy->Authenticate([](const NetworkCredentials&) {}, [](const std::string&) {});
                return std::static_pointer_cast<void>(proxy);
            },
            [](void* proxy) { static_cast<GameCenterNetworkCredentialsBuilder*>(proxy)->Dispose(); }},
    };
    for (const Service& service : services)
    {
        SCOPED_TRACE(service.name);
        for (int round = 0; round < 20; ++round)
        {
            std::shared_ptr<void> proxy = service.make(*session);
            std::atomic<int> ready {0};
            auto dispose = [&] {
                ++ready;
                while (ready < 2)
                    std::this_thread::yield();
                service.dispose(proxy.get());
            };
            std::thread other(dispose);
            dispose();
            other.join();
            proxy.reset();
            EXPECT_EQ(0u, MlnSdkCallbackTable::Count());
        }
    }
    PumpFor(std::chrono::milliseconds(50));
}
}
}
