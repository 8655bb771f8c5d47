#include "mln/binding/AssetsWrappers.h"

#include "mln/session/TestSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Named, not anonymous: the test files share one jumbo unit.
namespace assets_wrappers_tests
{
std::vector<std::string> s_NullReports;
std::vector<std::string> s_Calls;

void onArgumentNull(const char* message, const char*)
{
    s_NullReports.push_back(message ? message : "<null>");
}

void onOther(const char*, const char*)
{
    s_NullReports.push_back("<other kind>");
}

char* copyText(const char* text)
{
    return strdup(text);
}

void onError(void*, void* failed, void* missing, int code, char* message)
{
    s_Calls.push_back(std::to_string(static_cast<std::vector<std::string>*>(failed)->size()) + " " +
                      std::to_string(static_cast<std::vector<std::string>*>(missing)->size()) + " " + std::to_string(code) + " " +
                      (message ? message : "<null>"));
    std::free(message);
}

void onProgress(void*, void*, void*, double done, double total)
{
    s_Calls.push_back("progress " + std::to_string(static_cast<int>(done)) + "/" + std::to_string(static_cast<int>(total)));
}

class AssetsWrappers : public testing::Test
{
protected:
    void SetUp() override
    {
        s_NullReports.clear();
        s_Calls.clear();
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onOther, onArgumentNull, onOther);
        SWIGRegisterStringCallback_MLNSDK(copyText);
    }

    void TearDown() override
    {
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
        SWIGRegisterStringCallback_MLNSDK(nullptr);
    }
};

// The hooks reach only what the script connected, in the connect order; a null pointer for one
// hook leaves it on the service's own behaviour.
TEST_F(AssetsWrappers, ConnectedHooksReachTheScriptAndUnsetOnesDoNothing)
{
    std::shared_ptr<mln::IdentitySessionBase> session = std::make_shared<mln::TestSession>();
    void* made = _Mln_new_Assets_0(&session);
    ASSERT_NE(nullptr, made);
    auto* assets = static_cast<mln::Assets*>(made);
    const std::vector<std::string> failed {"a", "b"};
    const std::vector<std::string> missing {"c"};
    _Mln_Assets_director_connect(made, nullptr, onProgress, nullptr, nullptr, onError, nullptr);
    assets->onErrorCallback(nullptr, failed, missing, static_cast<mln::Assets::ErrorCode>(2), "no space");
    assets->onProgressCallback(nullptr, {}, {}, 3, 4);
    assets->onSuccessCallback(nullptr, {});
    assets->onRemoveObsoleteAssetsFailedCallback(nullptr, static_cast<mln::Assets::ErrorCode>(1), "x");
    EXPECT_EQ((std::vector<std::string> {"2 1 2 no space", "progress 3/4"}), s_Calls);
    _Mln_delete_Assets(made);
    EXPECT_EQ(nullptr, _Mln_new_Assets_1(nullptr, 1));
    EXPECT_EQ(std::vector<std::string> {"Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >"},
        s_NullReports);
}
}
