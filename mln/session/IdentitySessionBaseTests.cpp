#include "mln/session/IdentitySessionBase.h"

#include "mln/core/Variant.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

namespace mln
{
namespace
{
class FixedSession : public IdentitySessionBase
{
public:
    std::vector<std::string> getRequestHeaders() const override { return {}; }
    std::string getAccountId() const override { return "a"; }
    std::string getSharedAccountId() const override { return "s"; }
    std::string getAccessTokenString() const override { return ""; }
    const IdentitySessionParameters& getParams() const override { return m_params; }

private:
    IdentitySessionParameters m_params;
};

TEST(IdentitySessionBase, ProfileFieldsMergeAndBecomeCompactJson)
{
    FixedSession session;
    EXPECT_EQ("{}", session.getProfileFieldsAsJson());
    session.setProfileFields({{"a", Variant(2)}, {"b", Variant(3)}});
    session.setProfileFields({{"a", Variant(1)}});
    EXPECT_EQ("{\"a\":1,\"b\":3}", session.getProfileFieldsAsJson());
    session.setProfileField("c", Variant("x"));
    EXPECT_EQ("{\"a\":1,\"b\":3,\"c\":\"x\"}", session.getProfileFieldsAsJson());
    session.clearProfileFields();
    EXPECT_EQ("{}", session.getProfileFieldsAsJson());
}
}
}
