/*
 * Checks how the identifier is found, adopted, made and remembered, with each test working in its
 * own temporary home folder. The fixture points the preferences and the documents path at that
 * folder and clears the cached identifier, because all three are process-wide. Tests then prepare
 * a preference or an older analytics file, ask for the identifier and compare the answer with what
 * was stored.
 */
#include "Runtime/Nubo/bindings/CloudUserId.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/storage/UserDefaults.h"
#include "Platform/Core/storage/UserFolders.h"
#include "Runtime/Misc/PlayerPrefs.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Accepts a well-formed identifier of any value except all zeros, since a generated one cannot be
// predicted.
bool IsIdentifier(const std::string& text)
{
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos && text != std::string(32, '0');
}

class CloudUserIdTests : public testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/cobble-cloudid-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        home = folder;
        plat::SetHomeFolder(home);
        // Reset after the home folder is set, so the preferences are next loaded from the new
        // folder.
        plat::UserDefaults::ResetStandard();
        savedProfile = plat::GetDeviceProfile();
        plat::DeviceProfile profile = savedProfile;
        profile.documentsPath = home + "/Documents";
        plat::SetDeviceProfile(profile);
        ResetCloudUserIdForTests();
    }
    void TearDown() override
    {
        // Without this the next test would be answered from the cache and not look at its own
        // preferences.
        ResetCloudUserIdForTests();
        plat::SetDeviceProfile(savedProfile);
        plat::UserDefaults::ResetStandard();
        plat::SetHomeFolder("");
        std::filesystem::remove_all(home);
    }

    // A legacy analytics file under the documents folder (no project identifier is set).
    void WriteLegacyFile(const char* folder, const std::string& content)
    {
        // The leading slash is cut because joining an absolute path would discard everything to
        // its left: "/Analytics" becomes "Analytics" under Documents/Zizav.
        const std::filesystem::path path = std::filesystem::path(home) / "Documents" / "Zizav" / std::string(folder).substr(1);
        std::filesystem::create_directories(path);
        std::ofstream(path / "values") << content;
    }

    // The default text tells an absent preference from an empty one.
    std::string Stored() { return PlayerPrefs::GetString("zizav.cloud_userid", "<none>"); }

    std::string home;
    plat::DeviceProfile savedProfile;
};

TEST_F(CloudUserIdTests, AStoredIdentifierIsKeptAndTheAllZeroOneReplaced)
{
    PlayerPrefs::SetString("zizav.cloud_userid", "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(std::string(GetCloudUserId().c_str()), "0123456789abcdef0123456789abcdef");

    // The first half left an identifier in the cache, which would hide the all-zero preference set
    // next.
    ResetCloudUserIdForTests();
    PlayerPrefs::SetString("zizav.cloud_userid", std::string(32, '0'));
    const std::string fresh = GetCloudUserId().c_str();
    EXPECT_TRUE(IsIdentifier(fresh)) << fresh;
    EXPECT_EQ(Stored(), fresh);
}

TEST_F(CloudUserIdTests, OlderAnalyticsFilesGiveTheirUserId)
{
    struct Case
    {
        const char* folder;
        const char* content;
        const char* adopted; // null: a new identifier
    } cases[] = {
        {"/Analytics", R"({"appid":"x","userid":"feedfacefeedfacefeedfacefeedface","x":1})", "feedfacefeedfacefeedfacefeedface"},
        {"/Cloud/Analytics", R"({"userid":"cafecafecafecafecafecafecafecafe"})", "cafecafecafecafecafecafecafecafe"},
        {"/Analytics", R"({"userid":"unterminated)", nullptr},
        {"/Analytics", R"({"user":"none"})", nullptr},
    };
    for (const Case& c : cases)
    {
        // The folder, the preferences and the cache all go, since an identifier left by the
        // previous case would be found before this case's file.
        std::filesystem::remove_all(std::filesystem::path(home) / "Documents");
        PlayerPrefs::DeleteAll();
        ResetCloudUserIdForTests();
        WriteLegacyFile(c.folder, c.content);
        const std::string id = GetCloudUserId().c_str();
        if (c.adopted != nullptr)
            EXPECT_EQ(id, c.adopted) << c.content;
        else
            EXPECT_TRUE(IsIdentifier(id)) << c.content << " gave " << id;
        // Adopted and newly made identifiers alike end up in the preference.
        EXPECT_EQ(Stored(), id) << c.content;
    }
}

TEST_F(CloudUserIdTests, LaterRequestsAnswerTheSameIdentifierWithoutThePreferences)
{
    const std::string first = GetCloudUserId().c_str();
    ASSERT_TRUE(IsIdentifier(first));
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(std::string(GetCloudUserId().c_str()), first);
    // The cached answer returns early, so the deleted preference is not written again.
    EXPECT_EQ(Stored(), "<none>");
}

TEST_F(CloudUserIdTests, TheDeviceIdentifierIsHiddenByEitherFlagAndTheRendererDescribesTheDevice)
{
    struct Case
    {
        bool hidden;
        bool restricted;
        bool unknown;
    };
    const Case cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    // Read once for the process: the first call here fixes it.
    plat::DeviceProfile profile = plat::GetDeviceProfile();
    profile.vendorIdentifier = "6F1C2A3B-0000-4000-8000-00000000CAFE";
    plat::SetDeviceProfile(profile);
    const std::string vendor = profile.vendorIdentifier;
    for (const Case& c : cases)
    {
        // A local state keeps the engine's shared flags out of the test.
        CloudServicesState state;
        state.deviceIdentifierHidden = c.hidden;
        state.deviceIdentifierRestricted = c.restricted;
        EXPECT_EQ(std::string(GetDeviceIdentifierOrUnknown(state)), c.unknown ? std::string("unknown") : vendor) << c.hidden << c.restricted;
    }
    const std::string savedRenderer = GetGraphicsCaps().rendererString;
    GetGraphicsCaps().rendererString = "Test Renderer 7";
    EXPECT_EQ(std::string(GetGraphicsDeviceDescription().c_str()), "Test Renderer 7");
    // The capabilities are shared by the process, so the real renderer text is put back.
    GetGraphicsCaps().rendererString = savedRenderer;
}
}
