#include "Scripts/Binding/engagement/Analytics.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/session/TestSession.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace MlnBinding
{
namespace
{
// Only a null map is refused (an empty name is logged); after disposal both forms refuse, and a
// null session makes nothing.
TEST(AnalyticsProxy, LogRefusesANullMapAndEveryFormRefusesOnceDisposed)
{
    Analytics analytics(std::make_shared<mln::TestSession>());
    const std::map<std::string, std::string> parameters {{"level", "3"}};
    EXPECT_NO_THROW(analytics.Log("", &parameters));
    EXPECT_NO_THROW(analytics.Log("level_done"));
    EXPECT_THROW(analytics.Log("level_done", nullptr), NullReferenceError);
    EXPECT_FALSE(MlnSdkPendingException::Pending());
    analytics.Dispose();
    analytics.Dispose();
    EXPECT_EQ(nullptr, Analytics::GetNativePtr(&analytics));
    EXPECT_THROW(analytics.Log("level_done", &parameters), ObjectDisposedError);
    EXPECT_THROW(analytics.Log("level_done"), ObjectDisposedError);
    EXPECT_THROW(Analytics(std::shared_ptr<mln::IdentitySessionBase>()), NullReferenceError);
}
}
}
