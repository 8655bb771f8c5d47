#include "Platform/Social/SocialNetwork.h"

#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Keychain/Keychain.h"
#include "Platform/Testing/CloudServicesFake.h"
#include "Platform/UI/AlertView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
using plat::social::SocialNetwork;

class SocialNetworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/cobble-social-XXXXXX";
        m_Folder = mkdtemp(folder);
        UseHome("first");
        Network().Configure(m_Backend.ServerUrl(), m_Backend.ClientId(), (m_Folder / "account").string());
    }
    void TearDown() override
    {
        plat::ui::AlertView::DismissAll();
        Network().Configure("", "", "");
        Network().Reset();
        plat::keychain::SetFilePath("");
        std::filesystem::remove_all(m_Folder);
    }
    static SocialNetwork& Network() { return SocialNetwork::Shared(); }
    // Another home of the same person: its own keychain, nothing in memory.
    void UseHome(const std::string& name)
    {
        plat::keychain::SetFilePath((m_Folder / name / "keychain.json").string());
        Network().Reset();
    }
    // Turns the main run loop until the answer came (a real exchange with the backend).
    template<class Done>
    bool TurnUntil(Done&& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            if (!plat::RunLoop::Main().RunTurn())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return done();
    }
    // Logs in, answering the sheet with the button given (-1: no sheet is expected); the answer.
    std::optional<bool> LogIn(int button)
    {
        std::optional<bool> answer;
        Network().LogIn({"public_profile"}, [&](bool loggedIn) { answer = loggedIn; });
        EXPECT_FALSE(answer.has_value()) << "the answer comes on the run loop";
        if (button >= 0)
        {
            const auto shown = plat::ui::AlertView::Visible();
            EXPECT_EQ(1u, shown.size());
            if (shown.size() != 1)
                return std::nullopt;
            EXPECT_EQ(plat::social::kLoginSheetTitle, shown[0]->Title());
            EXPECT_EQ((std::vector<std::string> {"Cancel", "Continue"}), shown[0]->Buttons());
            shown[0]->TapButton(button);
        }
        EXPECT_TRUE(TurnUntil([&] { return answer.has_value(); }));
        return answer;
    }
    size_t Accounts() const
    {
        return m_Backend.Inspect([](backend::Database& db) { return db.All("socialAccounts").size(); });
    }
    std::filesystem::path AccountFile() const { return m_Folder / "account" / plat::social::kAccountFile; }

    plat::testing::CloudServicesFake m_Backend;
    std::filesystem::path m_Folder;
};

// The first login makes the person's account on the network and keeps it owner-only; the
// token it gets is the network's (the graph's "me" names the account) and the home stays
// logged in; a second home of the same person logs in to the same account without a new one.
TEST_F(SocialNetworkTest, ContinueLogsThePersonsAccountInAndASecondHomeFindsTheSameAccount)
{
    EXPECT_FALSE(Network().IsLoggedIn());
    ASSERT_EQ(std::optional<bool>(true), LogIn(1));
    ASSERT_TRUE(Network().IsLoggedIn());
    const std::string user = Network().UserId();
    EXPECT_EQ(0u, user.rfind("social-", 0)) << user;
    EXPECT_EQ(1u, Accounts());
    struct stat info
    {};
    ASSERT_EQ(0, ::stat(AccountFile().c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);

    std::optional<std::string> me;
    Network().GraphGet("/me?fields=first_name,last_name", [&](const std::map<std::string, std::string>* result) { me = result != nullptr ? result->at("id") : ""; });
    ASSERT_TRUE(TurnUntil([&] { return me.has_value(); }));
    EXPECT_EQ(user, *me);

    // The same home after a restart is still logged in.
    Network().Reset();
    EXPECT_EQ(user, Network().UserId());

    UseHome("second");
    EXPECT_FALSE(Network().IsLoggedIn());
    ASSERT_EQ(std::optional<bool>(true), LogIn(1));
    EXPECT_EQ(user, Network().UserId());
    EXPECT_EQ(1u, Accounts());
    EXPECT_TRUE(m_Backend.Problems().empty());
}

// Cancel, no network, an unreachable network and an account file others may read: the home
// stays logged out, or a new account is made in place of one that cannot be trusted or that the
// network does not know.
TEST_F(SocialNetworkTest, CancelNoNetworkAndAccountsTheNetworkCannotUseLeaveNoSessionOrMakeANewAccount)
{
    EXPECT_EQ(std::optional<bool>(false), LogIn(0));
    EXPECT_FALSE(Network().IsLoggedIn());
    EXPECT_EQ(0u, Accounts());

    ASSERT_EQ(std::optional<bool>(true), LogIn(1));
    const std::string first = Network().UserId();
    Network().LogOut();
    EXPECT_FALSE(Network().IsLoggedIn());

    // A file others may read holds no secret: a new account is made instead of using it.
    ::chmod(AccountFile().c_str(), 0644);
    ASSERT_EQ(std::optional<bool>(true), LogIn(1));
    EXPECT_EQ(2u, Accounts());
    EXPECT_NE(first, Network().UserId());
    const std::string second = Network().UserId();
    Network().LogOut();

    // A secret the network does not know (the account of another backend): a new account.
    {
        std::ifstream in(AccountFile());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = text.find("\"secret\":\"");
        ASSERT_NE(std::string::npos, at);
        text[at + 10] = text[at + 10] == 'a' ? 'b' : 'a';
        std::ofstream(AccountFile(), std::ios::trunc) << text;
    }
    ASSERT_EQ(std::optional<bool>(true), LogIn(1));
    EXPECT_EQ(3u, Accounts());
    EXPECT_NE(second, Network().UserId());
    Network().LogOut();

    // No answer at all: logged out, the account kept.
    Network().Configure("http://127.0.0.1:1", m_Backend.ClientId(), (m_Folder / "account").string());
    EXPECT_EQ(std::optional<bool>(false), LogIn(1));
    EXPECT_FALSE(Network().IsLoggedIn());

    Network().Configure("", "", (m_Folder / "account").string());
    EXPECT_EQ(std::optional<bool>(false), LogIn(-1));
    EXPECT_TRUE(plat::ui::AlertView::Visible().empty());
}
}
