#include "mln/session/CloudTestSupport.h"
#include "mln/session/NetworkCredentials.h"
#include "mln/session/Player.h"
#include "mln/session/Session.h"
#include "mln/storage/Storage.h"

#include <optional>

namespace mln
{
namespace
{
// Two devices of one player against the cloud fake, each with its own app-data folder.
class CloudEndToEndTests : public testing::CloudFixture
{
protected:
    std::string secondDevice;

    void SetUp() override
    {
        CloudFixture::SetUp();
        char pattern[] = "/tmp/mln-device2-XXXXXX";
        secondDevice = mkdtemp(pattern);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(secondDevice);
        CloudFixture::TearDown();
    }
    template<class Start>
    bool Await(Start start)
    {
        bool done = false;
        bool ok = false;
        start([&](bool result) {
            ok = result;
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return ok;
    }
    bool Write(Storage& storage, const std::string& key, const std::string& value,
        const Storage::ConflictCallback& onConflict)
    {
        return Await([&](auto finish) {
            storage.set(
                key, value, [finish](const std::string&) { finish(true); },
                [finish](const std::string&, Storage::ErrorCode) { finish(false); }, onConflict);
        });
    }
    std::optional<std::string> Read(Storage& storage, const std::string& key)
    {
        std::optional<std::string> value;
        Await([&](auto finish) {
            storage.get(
                key,
                [&value, finish](const std::string&, const std::string& v) {
                    value = v;
                    finish(true);
                },
                [finish](const std::string&, Storage::ErrorCode) { finish(false); });
        });
        return value;
    }
};

TEST_F(CloudEndToEndTests, FreshInstallRegistersWritesRestartsRestoresReadsAndResolvesASecondDevicesConflict)
{
    std::string playerId;
    std::string refreshToken;
    // First run of a fresh install.
    {
        ASSERT_FALSE(Session::hasRestorableSession());
        auto session = std::make_shared<Session>(Parameters());
        ASSERT_TRUE(Await([&](auto finish) {
            session->registerPlayer([finish] { finish(true); }, [finish](Session::ErrorCode) { finish(false); });
        }));
        playerId = session->getCurrentPlayer()->getPlayerId();
        refreshToken = session->getRefreshToken();
        ASSERT_TRUE(Await([&](auto finish) {
            session->getCurrentPlayer()->addNetwork(
                DummyNetworkCredentialsBuilder::create("cart-owner"),
                [finish] { finish(true); }, [finish](Player::ErrorCode) { finish(false); });
        }));
        Storage storage(session);
        ASSERT_TRUE(Write(storage, "garage", "rover,crane", nullptr));
    }
    ExpectNowhere(refreshToken);

    // After a restart: the stored session comes back and so does the value.
    auto session = std::make_shared<Session>(Parameters());
    ASSERT_TRUE(Session::hasRestorableSession());
    ASSERT_TRUE(Await([&](auto finish) {
        session->restore([finish] { finish(true); }, [finish](Session::ErrorCode) { finish(false); });
    }));
    EXPECT_EQ(playerId, session->getCurrentPlayer()->getPlayerId());
    Storage storage(session);
    EXPECT_EQ("rover,crane", Read(storage, "garage"));

    // A second device of the same player writes without knowing the current hash.
    io::detail::setAppdataPath(secondDevice);
    {
        auto other = std::make_shared<Session>(Parameters());
        ASSERT_TRUE(Await([&](auto finish) {
            other->login(
                DummyNetworkCredentialsBuilder::create("cart-owner"), [finish] { finish(true); },
                [finish](Session::ErrorCode) { finish(false); });
        }));
        ASSERT_EQ(playerId, other->getAccountId());
        Storage otherStorage(other);
        std::vector<std::string> conflict;
        ASSERT_TRUE(Write(otherStorage, "garage", "glider",
            [&](const std::string& key, const std::string& local, const std::string& server) {
                conflict = {key, local, server};
                return server + "," + local;
            }));
        EXPECT_EQ((std::vector<std::string> {"garage", "glider", "rover,crane"}), conflict);
    }
    io::detail::setAppdataPath(folder);

    // The first device reads the resolved value and writes on top of it without a conflict.
    EXPECT_EQ("rover,crane,glider", Read(storage, "garage"));
    bool asked = false;
    EXPECT_TRUE(Write(storage, "garage", "rover,crane,glider,truck", [&](const std::string&, const std::string& local, const std::string&) {
        asked = true;
        return local;
    }));
    EXPECT_FALSE(asked);
    EXPECT_TRUE(backend.Problems().empty());
    ExpectNowhere(session->getAccessTokenString());
    ExpectNowhere(session->getRefreshToken());
}
}
}
