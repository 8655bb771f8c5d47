#include "Scripts/Binding/session/ZuvezUdovareNetworkCredentialsBuilder.h"

#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/session/Session.h"
#include "mln/session/CloudTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace MlnBinding
{
namespace
{
TEST(ZuvezUdovareNetworkCredentialsBuilder, EachCreateMakesItsOwnCredentialsAndANullTextIsRefused)
{
    NetworkCredentials first = ZuvezUdovareNetworkCredentialsBuilder::Create("ada@example.org", "secret");
    NetworkCredentials second = ZuvezUdovareNetworkCredentialsBuilder::Create("ada@example.org", "secret");
    EXPECT_NE(NetworkCredentials::GetNativePtr(&first), NetworkCredentials::GetNativePtr(&second));
    EXPECT_EQ(3, first.GetNetworkProvider());
    first.Dispose();
    EXPECT_EQ(3, second.GetNetworkProvider());
    EXPECT_NE(std::string::npos, second.GetCredentials().find("ada@example.org"));

    for (const auto& [email, password] : {std::pair<MlnSdkText, MlnSdkText> {nullptr, "secret"}, {"ada@example.org", nullptr}})
    {
        try
        {
            ZuvezUdovareNetworkCredentialsBuilder::Create(email, password);
            ADD_FAILURE() << "a null text was taken";
        }
        catch (const ArgumentNullError& error)
        {
            EXPECT_STREQ("null string", error.what());
        }
        EXPECT_FALSE(MlnSdkPendingException::Pending());
    }
}

// Against the backend program: the account's credentials sign in as the same player each time.
class ZuvezUdovareLogin : public mln::testing::CloudFixture
{
protected:
    ZuvezUdovareLogin()
        : CloudFixture(plat::testing::CloudServicesFake::Mode::Process)
    {
    }
    std::string SignIn(const std::string& email)
    {
        Session session(Parameters());
        const NetworkCredentials credentials = ZuvezUdovareNetworkCredentialsBuilder::Create(email, "secret");
        std::optional<bool> signedIn;
        session.Login(
            &credentials, [&] { signedIn = true; }, [&](Session::ErrorCode) { signedIn = false; });
        if (!PumpUntil([&] { return signedIn.has_value(); }) || !*signedIn)
            return "";
        return session.PlayerId();
    }
    void TearDown() override
    {
        EXPECT_EQ(0u, MlnSdkCallbackTable::Count());
        CloudFixture::TearDown();
    }
};

TEST_F(ZuvezUdovareLogin, AnAccountsCredentialsSignInAsItsOwnPlayerEachTime)
{
    const std::string ada = SignIn("ada@example.org");
    ASSERT_FALSE(ada.empty());
    EXPECT_EQ(ada, SignIn("ada@example.org"));
    const std::string bob = SignIn("bob@example.org");
    ASSERT_FALSE(bob.empty());
    EXPECT_NE(ada, bob);
}
}
}
