/*
 * Tests how AttributionProxy maps handles to handlers by calling its hook directly, without
 * waiting for the service to deliver a link. Handles are consumed by their first delivery, whether
 * the handler returns or throws.
 */
#include "Scripts/Binding/AttributionProxy.h"

#include "Scripts/Binding/Session.h"
#include "mln/session/CloudTestSupport.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
using AttributionProxyTest = mln::testing::CloudFixture;

// Handles are plain numbers dressed as pointers; they must not be dereferenced.
std::function<void(const std::string&)>* handleOf(std::intptr_t id)
{
    return reinterpret_cast<std::function<void(const std::string&)>*>(id);
}

// The link reaches the handler of its handle once, whatever the handler does; what a handler
// throws stays on the script side, logged, and never reaches the service that delivered the link.
TEST_F(AttributionProxyTest, ALinkReachesItsHandlerOnceAndAThrowingHandlerIsContained)
{
    Session session(Parameters());
    AttributionProxy proxy(session);
    std::vector<std::string> heard;
    // A refused handler uses up no handle, so the two below get 1 and 2.
    EXPECT_FALSE(proxy.SetDeferredDeepLinkHandler(nullptr));
    ASSERT_TRUE(proxy.SetDeferredDeepLinkHandler([&](const std::string& link) { heard.push_back("first " + link); }));
    ASSERT_TRUE(proxy.SetDeferredDeepLinkHandler([&](const std::string& link) {
        heard.push_back("second " + link);
        throw std::runtime_error("the script failed");
    }));
    EXPECT_EQ(2u, proxy.get_HandlerCount());

    // Handle 2 goes first, to show that lookup does not follow installation order. The repeats
    // find their handler released, and 9 was never given out.
    const struct
    {
        std::intptr_t handle;
        const char* link;
    } deliveries[] = {{2, "cobblecart://level/7"}, {2, "again"}, {1, "cobblecart://level/3"}, {1, "again"}, {9, "unknown"}};
    for (const auto& delivery : deliveries)
    {
        EXPECT_NO_THROW(proxy.onDeferredDeepLinkHandler(handleOf(delivery.handle), delivery.link)) << delivery.link;
    }
    EXPECT_EQ((std::vector<std::string> {"second cobblecart://level/7", "first cobblecart://level/3"}), heard);
    // The handler that threw is released as well, because it leaves the map before it runs.
    EXPECT_EQ(0u, proxy.get_HandlerCount());
    EXPECT_TRUE(Logged("A script callback failed: the script failed"));
}
}
}
