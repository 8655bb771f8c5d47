#include "mln/binding/AssetsWrappers.h"
#include "mln/binding/ExportTableTesting.h"

#include "mln/session/TestSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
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

std::string taken(char* text)
{
    std::string copy = text ? text : "<null>";
    std::free(text);
    return copy;
}

void onSuccess(void* handle, void* paths)
{
    s_Calls.push_back("success " + std::to_string(reinterpret_cast<std::uintptr_t>(handle)) + " " +
                      std::to_string(static_cast<std::map<std::string, std::string>*>(paths)->size()));
}

void onRemoved(void* handle, void* removed)
{
    s_Calls.push_back("removed " + std::to_string(reinterpret_cast<std::uintptr_t>(handle)) + " " +
                      std::to_string(static_cast<std::vector<std::string>*>(removed)->size()));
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

// A fresh record is empty; each field is its own; a size past 32 bits reads back unchanged; a
// null text reports and keeps the field, and a null record takes nothing.
TEST_F(AssetsWrappers, RecordFieldsAreSetAndReadOneByOne)
{
    void* info = _Mln_new_Assets_Info();
    EXPECT_EQ("  ", taken(_Mln_Assets_Info_ToString(info)));
    EXPECT_EQ(0, _Mln_Assets_Info_Size_get(info));
    _Mln_Assets_Info_Name_set(info, "level1");
    _Mln_Assets_Info_Hash_set(info, "d41d8");
    _Mln_Assets_Info_CdnUrl_set(info, "https://cdn.example.invalid/level1");
    _Mln_Assets_Info_Size_set(info, 5000000000LL);
    _Mln_Assets_Info_Hash_set(info, nullptr);
    _Mln_Assets_Info_Name_set(nullptr, nullptr);
    _Mln_Assets_Info_Name_set(nullptr, "other");
    _Mln_Assets_Info_Size_set(nullptr, 1);
    EXPECT_EQ("level1", taken(_Mln_Assets_Info_Name_get(info)));
    EXPECT_EQ("d41d8", taken(_Mln_Assets_Info_Hash_get(info)));
    EXPECT_EQ("https://cdn.example.invalid/level1", taken(_Mln_Assets_Info_CdnUrl_get(info)));
    EXPECT_EQ(5000000000LL, _Mln_Assets_Info_Size_get(info));
    EXPECT_EQ("level1 d41d8 https://cdn.example.invalid/level1", taken(_Mln_Assets_Info_ToString(info)));
    EXPECT_EQ((std::vector<std::string> {"null string", "null string"}), s_NullReports);
    _Mln_delete_Assets_Info(info);
    _Mln_delete_Assets_Info(nullptr);
}

// Each export reports its first null argument in parameter order and leaves the service alone;
// the callback exports carry the handle through unchanged, zero included, and their explicit
// forms reach nothing.
TEST_F(AssetsWrappers, NullArgumentsReportInOrderAndHandlesPassThroughUnchanged)
{
    std::shared_ptr<mln::IdentitySessionBase> session = std::make_shared<mln::TestSession>();
    void* assets = _Mln_new_Assets_0(&session);
    ASSERT_NE(nullptr, assets);
    _Mln_Assets_director_connect(assets, nullptr, onProgress, nullptr, onSuccess, onError, onRemoved);
    const std::string kNames = "std::vector< std::string > const & type is null";
    const std::string kPaths = "std::map< std::string,std::string,std::less< std::string > > const & type is null";
    const std::string kInfos = "std::map< std::string,mln::Assets::Info,std::less< std::string > > const & type is null";
    std::vector<std::string> names {"a"};
    std::map<std::string, std::string> paths {{"a", "/tmp/a"}};
    int slot = 0;
    void* handle = &slot;
    const struct
    {
        const char* name;
        std::function<void()> call;
        std::string report;
    } cases[] = {
        {"get", [&] { EXPECT_EQ(nullptr, _Mln_Assets_Get(assets, nullptr)); }, "null string"},
        {"checksum", [&] { EXPECT_EQ(nullptr, _Mln_Assets_GetChecksum(assets, nullptr)); }, "null string"},
        {"load 0", [&] { _Mln_Assets_Load_0(assets, nullptr, handle, handle, handle); }, kNames},
        {"load 1", [&] { _Mln_Assets_Load_1(assets, nullptr, handle, handle); }, kNames},
        {"load 2", [&] { _Mln_Assets_Load_2(assets, nullptr, 1, handle, handle, handle); }, kNames},
        {"load 3", [&] { _Mln_Assets_Load_3(assets, nullptr, 1, handle, handle); }, kNames},
        {"metadata", [&] { _Mln_Assets_LoadMetadata_0(assets, nullptr, handle, handle); }, kNames},
        {"removal failed", [&] { _Mln_Assets_OnRemoveObsoleteAssetsFailedCallback(assets, handle, 1, nullptr); }, "null string"},
        {"progress map", [&] { _Mln_Assets_OnProgressCallback(assets, handle, nullptr, nullptr, 1, 2); }, kPaths},
        {"progress names", [&] { _Mln_Assets_OnProgressCallback(assets, handle, &paths, nullptr, 1, 2); }, kNames},
        {"metadata success", [&] { _Mln_Assets_OnLoadMetadataSuccessCallback(assets, handle, nullptr); }, kInfos},
        {"success", [&] { _Mln_Assets_OnSuccessCallbackSwigExplicitAssets(assets, handle, nullptr); }, kPaths},
        {"error first", [&] { _Mln_Assets_OnErrorCallback(assets, handle, nullptr, nullptr, 1, nullptr); }, kNames},
        {"error second", [&] { _Mln_Assets_OnErrorCallback(assets, handle, &names, nullptr, 1, nullptr); }, kNames},
        {"error message", [&] { _Mln_Assets_OnErrorCallback(assets, handle, &names, &names, 1, nullptr); }, "null string"},
        {"removed", [&] { _Mln_Assets_OnRemoveObsoleteAssetsCompleteCallback(assets, handle, nullptr); }, kNames},
    };
    for (const auto& each : cases)
    {
        s_NullReports.clear();
        each.call();
        EXPECT_EQ(std::vector<std::string> {each.report}, s_NullReports) << each.name;
    }
    EXPECT_TRUE(s_Calls.empty());

    s_NullReports.clear();
    EXPECT_EQ("", taken(_Mln_Assets_Get(assets, "never-loaded")));
    _Mln_Assets_OnSuccessCallback(assets, nullptr, &paths);
    _Mln_Assets_OnSuccessCallbackSwigExplicitAssets(assets, handle, &paths);
    _Mln_Assets_OnRemoveObsoleteAssetsCompleteCallback(assets, reinterpret_cast<void*>(7), &names);
    _Mln_Assets_OnRemoveObsoleteAssetsCompleteCallbackSwigExplicitAssets(assets, handle, &names);
    EXPECT_EQ((std::vector<std::string> {"success 0 1", "removed 7 1"}), s_Calls);
    EXPECT_TRUE(s_NullReports.empty());
    _Mln_delete_Assets(assets);
}
}

// Named, not anonymous: the test files share one jumbo unit.
namespace assets_exports_tests
{
using namespace mln::binding::testing;

const char* const kSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
const char* const kStringMap = "std::map< std::string,std::string,std::less< std::string > > const & type is null";
const char* const kNames = "std::vector< std::string > const & type is null";
const char* const kInfos = "std::map< std::string,mln::Assets::Info,std::less< std::string > > const & type is null";

// The asset service's and its record's exports, in declaration order.
const std::vector<ExportRow> kAssetsExports = {
    MLN_EXPORT_ROW(_Mln_new_Assets_0, checked(kSession, "session")),
    MLN_EXPORT_ROW(_Mln_new_Assets_1, checked(kSession, "session"), value()),
    MLN_EXPORT_ROW(_Mln_delete_Assets, self("Assets")),
    MLN_EXPORT_ROW(_Mln_Assets_director_connect, self("Assets"), value(), value(), value(), value(), value(), value()),
    MLN_EXPORT_ROW(_Mln_new_Assets_Info),
    MLN_EXPORT_ROW(_Mln_delete_Assets_Info, self("Info")),
    MLN_EXPORT_ROW(_Mln_Assets_Info_Name_set, self("Info"), text()),
    MLN_EXPORT_ROW(_Mln_Assets_Info_Name_get, self("Info")),
    MLN_EXPORT_ROW(_Mln_Assets_Info_Hash_set, self("Info"), text()),
    MLN_EXPORT_ROW(_Mln_Assets_Info_Hash_get, self("Info")),
    MLN_EXPORT_ROW(_Mln_Assets_Info_CdnUrl_set, self("Info"), text()),
    MLN_EXPORT_ROW(_Mln_Assets_Info_CdnUrl_get, self("Info")),
    MLN_EXPORT_ROW(_Mln_Assets_Info_Size_set, self("Info"), value()),
    MLN_EXPORT_ROW(_Mln_Assets_Info_Size_get, self("Info")),
    MLN_EXPORT_ROW(_Mln_Assets_Info_ToString, self("Info")),
    MLN_EXPORT_ROW(_Mln_Assets_Get, self("Assets"), text()),
    MLN_EXPORT_ROW(_Mln_Assets_GetChecksum, self("Assets"), text()),
    MLN_EXPORT_ROW(_Mln_Assets_Load_0, self("Assets"), checked(kNames, "names"), handle(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Assets_Load_1, self("Assets"), checked(kNames, "names"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Assets_Load_2, self("Assets"), checked(kNames, "names"), value(), handle(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Assets_Load_3, self("Assets"), checked(kNames, "names"), value(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Assets_LoadMetadata_0, self("Assets"), checked(kNames, "names"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Assets_LoadMetadata_1, self("Assets"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Assets_RemoveObsoleteAssets_0, self("Assets"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Assets_RemoveObsoleteAssets_1, self("Assets"), handle()),
    MLN_EXPORT_ROW(_Mln_Assets_RemoveObsoleteAssets_2, self("Assets")),
    MLN_EXPORT_ROW(_Mln_Assets_OnRemoveObsoleteAssetsFailedCallback, self("Assets"), handle(), value(), text()),
    MLN_EXPORT_ROW(_Mln_Assets_OnRemoveObsoleteAssetsFailedCallbackSwigExplicitAssets, self("Assets"), handle(), value(), text()),
    MLN_EXPORT_ROW(_Mln_Assets_OnProgressCallback, self("Assets"), handle(), checked(kStringMap, "string map"), checked(kNames, "names"), value(), value()),
    MLN_EXPORT_ROW(_Mln_Assets_OnProgressCallbackSwigExplicitAssets, self("Assets"), handle(), checked(kStringMap, "string map"), checked(kNames, "names"), value(), value()),
    MLN_EXPORT_ROW(_Mln_Assets_OnLoadMetadataSuccessCallback, self("Assets"), handle(), checked(kInfos, "infos")),
    MLN_EXPORT_ROW(_Mln_Assets_OnLoadMetadataSuccessCallbackSwigExplicitAssets, self("Assets"), handle(), checked(kInfos, "infos")),
    MLN_EXPORT_ROW(_Mln_Assets_OnSuccessCallback, self("Assets"), handle(), checked(kStringMap, "string map")),
    MLN_EXPORT_ROW(_Mln_Assets_OnSuccessCallbackSwigExplicitAssets, self("Assets"), handle(), checked(kStringMap, "string map")),
    MLN_EXPORT_ROW(_Mln_Assets_OnErrorCallback, self("Assets"), handle(), checked(kNames, "names"), checked(kNames, "names"), value(), text()),
    MLN_EXPORT_ROW(_Mln_Assets_OnErrorCallbackSwigExplicitAssets, self("Assets"), handle(), checked(kNames, "names"), checked(kNames, "names"), value(), text()),
    MLN_EXPORT_ROW(_Mln_Assets_OnRemoveObsoleteAssetsCompleteCallback, self("Assets"), handle(), checked(kNames, "names")),
    MLN_EXPORT_ROW(_Mln_Assets_OnRemoveObsoleteAssetsCompleteCallbackSwigExplicitAssets, self("Assets"), handle(), checked(kNames, "names")),
};

class AssetsExportTable : public ExportTableTest
{
protected:
    void TearDown() override
    {
        _Mln_delete_Assets(m_Assets);
        ExportTableTest::TearDown();
    }

    void* Object(const std::string& provider) override
    {
        if (provider == "session")
            return &m_Session;
        if (provider == "Assets")
            return m_Assets != nullptr ? m_Assets : (m_Assets = _Mln_new_Assets_0(&m_Session));
        if (provider == "Info")
            return &m_Info;
        if (provider == "names")
            return &m_Names;
        if (provider == "string map")
            return &m_StringMap;
        if (provider == "infos")
            return &m_Infos;
        ADD_FAILURE() << "no live " << provider << " in this table's fixture";
        return nullptr;
    }

private:
    std::shared_ptr<mln::IdentitySessionBase> m_Session = std::make_shared<mln::TestSession>();
    void* m_Assets = nullptr;
    mln::Assets::Info m_Info;
    std::vector<std::string> m_Names {"level1"};
    std::map<std::string, std::string> m_StringMap {{"level1", "/tmp/level1"}};
    std::map<std::string, mln::Assets::Info> m_Infos {{"level1", m_Info}};
};

TEST_P(AssetsExportTable, ChecksItsArgumentsInOrderAndReportsTheFirstNullOnce)
{
    CheckRow();
}

INSTANTIATE_TEST_SUITE_P(Assets, AssetsExportTable, testing::ValuesIn(kAssetsExports), ExportTableTest::Name);
}
