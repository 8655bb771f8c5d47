#include "Scripts/Binding/privacy/PrivacyWeb.h"

#include "Platform/Core/OpenURL.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/SwigTools.h"
#include "mln/binding/PrivacyWrappers.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Session.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
std::vector<std::string> s_Opened;
bool RecordOpen(const char* url)
{
    s_Opened.push_back(url != nullptr ? url : "(null)");
    return true;
}

class PrivacyWebProxy : public mln::testing::CloudFixture
{
protected:
    std::shared_ptr<mln::Session> session;
    plat::URLOpener openerBefore = nullptr;

    void SetUp() override
    {
        CloudFixture::SetUp();
        session = std::make_shared<mln::Session>(Parameters());
        ASSERT_TRUE(Registered(*session));
        openerBefore = plat::SetURLOpener(&RecordOpen);
        s_Opened.clear();
    }
    void TearDown() override
    {
        plat::SetURLOpener(openerBefore);
        session.reset();
        CloudFixture::TearDown();
    }
};

// Each form opens one page: under the session's server or the given one, with the extra pairs
// after the locale.
TEST_F(PrivacyWebProxy, EachFormOpensOnePageUnderItsAddressWithItsPairs)
{
    const std::string server = backend.ServerUrl() + "/privacyweb/index.html?token=";
    struct Case
    {
        std::function<void()> open;
        std::string start, end;
    };
    const Case cases[] = {
        {[&] { PrivacyWeb::Open(session, "de"); }, server, "&locale=de"},
        {[&] { PrivacyWeb::Open(session, "de", {{"b", "2"}, {"a", "1"}}); }, server, "&locale=de&a=1&b=2"},
        {[&] { PrivacyWeb::OpenCustom(session, "fr", "http://privacy.example"); },
            "http://privacy.example/privacyweb/index.html?token=", "&locale=fr"},
        {[&] { PrivacyWeb::OpenCustom(session, "fr", "", {{"k", "v"}}); }, server, "&locale=fr&k=v"},
    };
    for (const Case& entry : cases)
    {
        s_Opened.clear();
        entry.open();
        ASSERT_EQ(1u, s_Opened.size()) << entry.start;
        EXPECT_EQ(0u, s_Opened[0].rfind(entry.start, 0)) << s_Opened[0];
        EXPECT_GE(s_Opened[0].size(), entry.end.size());
        EXPECT_EQ(entry.end, s_Opened[0].substr(s_Opened[0].size() - entry.end.size())) << s_Opened[0];
    }
}

// The game opens the page of its session proxy's session; a disposed proxy has none to give and
// nothing is opened.
TEST_F(PrivacyWebProxy, ASessionProxyOpensItsSessionsPageAndADisposedOneOpensNothing)
{
    Session proxy {IdentitySessionParameters(Parameters())};
    PrivacyWeb::Open(proxy, "de", {{"a", "1"}});
    ASSERT_EQ(1u, s_Opened.size());
    const std::string server = backend.ServerUrl() + "/privacyweb/index.html?token=";
    EXPECT_EQ(0u, s_Opened[0].rfind(server, 0)) << s_Opened[0];
    const std::string end = "&locale=de&a=1";
    ASSERT_GE(s_Opened[0].size(), end.size());
    EXPECT_EQ(end, s_Opened[0].substr(s_Opened[0].size() - end.size())) << s_Opened[0];

    proxy.Dispose();
    s_Opened.clear();
    EXPECT_THROW(PrivacyWeb::Open(proxy, "de", {}), NullReferenceError);
    EXPECT_TRUE(s_Opened.empty());
}

// A null session is refused before anything is opened; the exports refuse null texts and maps
// in argument order.
TEST_F(PrivacyWebProxy, MissingArgumentsOpenNothing)
{
    EXPECT_THROW(PrivacyWeb::Open(nullptr, "de"), ArgumentNullError);
    EXPECT_THROW(PrivacyWeb::OpenCustom(nullptr, "de", "", {}), ArgumentNullError);
    std::shared_ptr<mln::IdentitySessionBase> holder = session;
    StringDict extra;
    void* map = StringDict::GetNativePtr(&extra);
    struct Case
    {
        std::function<void()> open;
        const char* report;
    };
    const Case cases[] = {
        {[&] { _Mln_PrivacyWeb_Open_0(nullptr, "de"); }, "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >"},
        {[&] { _Mln_PrivacyWeb_Open_1(&holder, nullptr, nullptr); }, "null string"},
        {[&] { _Mln_PrivacyWeb_Open_1(&holder, "de", nullptr); },
            "std::map< std::string,std::string,std::less< std::string > > const & type is null"},
        {[&] { _Mln_PrivacyWeb_OpenCustom_0(&holder, "de", nullptr); }, "null string"},
        {[&] { _Mln_PrivacyWeb_OpenCustom_1(&holder, "de", nullptr, map); }, "null string"},
        {[&] { _Mln_PrivacyWeb_OpenCustom_1(&holder, "de", "", nullptr); },
            "std::map< std::string,std::string,std::less< std::string > > const & type is null"},
    };
    MlnSdkPInvoke::Ensure();
    for (const Case& entry : cases)
    {
        entry.open();
        try
        {
            MlnSdkPendingException::ThrowIfPending();
            ADD_FAILURE() << "taken: " << entry.report;
        }
        catch (const ArgumentNullError& error)
        {
            EXPECT_STREQ(entry.report, error.what());
        }
    }
    EXPECT_TRUE(s_Opened.empty());
}
}
}
