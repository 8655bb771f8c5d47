#include "Scripts/Binding/session/AccessToken.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Tessel/lang/System.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace MlnBinding
{
namespace
{
std::int64_t NowMillis()
{
    return static_cast<std::int64_t>(lang::System::currentTimeMillis());
}

// A token past its expiry has no time left; a copy keeps text and expiry after its original goes;
// a copy of a disposed token is refused with the native side's message.
TEST(AccessTokenProxy, TokensTellTheirExpiryAndCopiesOutliveTheirOriginal)
{
    const AccessToken past("old", NowMillis() - 1000);
    EXPECT_TRUE(past.IsExpired());
    EXPECT_EQ(0, past.ExpiresInMillis());

    AccessToken ahead("fresh", NowMillis() + 3600000);
    const AccessToken copy(&ahead);
    ahead.Dispose();
    EXPECT_EQ("fresh", copy.GetToken());
    EXPECT_FALSE(copy.IsExpired());
    EXPECT_GT(copy.ExpiresInMillis(), 3500000);
    EXPECT_THROW(ahead.GetToken(), ObjectDisposedError);
    try
    {
        AccessToken refused(&ahead);
        ADD_FAILURE() << "a disposed token was copied";
    }
    catch (const ArgumentNullError& error)
    {
        EXPECT_STREQ("mln::AccessToken const & type is null", error.what());
    }
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}
}
}
