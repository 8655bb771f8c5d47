#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/storage/UserFolders.h"
#include "Platform/Testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>

namespace
{
class DeviceIdentifierTests : public testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/cobble-device-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        m_Machine = folder;
    }
    void TearDown() override
    {
        plat::SetHomeFolder("");
        plat::ResetDeviceProfile();
        EXPECT_EQ("", plat::testing::RemoveFolder(m_Machine));
    }
    // The device as the player in that home detects it at start, after it made the home's
    // folders.
    plat::DeviceProfile Start(const std::string& home)
    {
        plat::SetHomeFolder(m_Machine + "/" + home);
        for (plat::UserFolder folder : {plat::UserFolder::kDocuments, plat::UserFolder::kCaches, plat::UserFolder::kPreferences})
            EXPECT_TRUE(plat::CreateFolder(plat::GetUserFolder(folder)));
        return plat::DetectHostProfile();
    }
    std::string m_Machine;
};

const std::regex kUuid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");

// Two homes on one machine are two installations: each has identifiers of its own, and each
// home keeps its own from one start to the next.
TEST_F(DeviceIdentifierTests, EachHomeIsADeviceOfItsOwnAndKeepsItsIdentifiers)
{
    const plat::DeviceProfile ada = Start("ada");
    const plat::DeviceProfile bob = Start("bob");
    EXPECT_TRUE(std::regex_match(ada.deviceUniqueIdentifier, kUuid)) << ada.deviceUniqueIdentifier;
    EXPECT_TRUE(std::regex_match(ada.vendorIdentifier, kUuid)) << ada.vendorIdentifier;
    EXPECT_NE(ada.deviceUniqueIdentifier, bob.deviceUniqueIdentifier);
    EXPECT_NE(ada.vendorIdentifier, bob.vendorIdentifier);
    const plat::DeviceProfile adaAgain = Start("ada");
    EXPECT_EQ(ada.deviceUniqueIdentifier, adaAgain.deviceUniqueIdentifier);
    EXPECT_EQ(ada.vendorIdentifier, adaAgain.vendorIdentifier);
}

// A home an earlier version used keeps the identifier it had, the machine's, so the players it
// signed in by device stay its own; from then on the home keeps it as its own.
TEST_F(DeviceIdentifierTests, AHomeOfAnEarlierVersionKeepsTheMachinesIdentifier)
{
    std::string machine;
    std::getline(std::ifstream("/etc/machine-id"), machine);
    if (machine.size() != 32)
        GTEST_SKIP() << "no machine id";
    std::string uuid;
    for (size_t i = 0; i < machine.size(); ++i)
        uuid += std::string(i == 8 || i == 12 || i == 16 || i == 20 ? "-" : "") + static_cast<char>(std::toupper(static_cast<unsigned char>(machine[i])));
    plat::SetHomeFolder(m_Machine + "/earlier");
    ASSERT_TRUE(plat::CreateFolder(plat::GetUserFolder(plat::UserFolder::kPreferences)));
    std::ofstream(plat::GetUserFolder(plat::UserFolder::kPreferences) + "/defaults.plist") << "{}";
    EXPECT_EQ(uuid, Start("earlier").deviceUniqueIdentifier);
    std::string kept;
    std::getline(std::ifstream(plat::GetUserFolder(plat::UserFolder::kLibrary) + "/device-identifier"), kept);
    EXPECT_EQ(uuid, kept);
    EXPECT_NE(uuid, Start("fresh").deviceUniqueIdentifier);
}

// A damaged identifier file is replaced by a new identifier, which is then kept.
TEST_F(DeviceIdentifierTests, ADamagedIdentifierIsReplacedAndTheNewOneKept)
{
    for (const char* damaged : {"", "not a uuid", "5C0B8E1A-C0DE-4C0B-B1E5-00000000C0D", "5C0B8E1A+C0DE-4C0B-B1E5-00000000C0DE"})
    {
        plat::SetHomeFolder(m_Machine + "/home");
        ASSERT_TRUE(plat::CreateFolder(plat::GetUserFolder(plat::UserFolder::kLibrary)));
        std::ofstream(plat::GetUserFolder(plat::UserFolder::kLibrary) + "/device-identifier") << damaged;
        const plat::DeviceProfile made = Start("home");
        EXPECT_TRUE(std::regex_match(made.deviceUniqueIdentifier, kUuid)) << "after \"" << damaged << "\": " << made.deviceUniqueIdentifier;
        std::string kept;
        std::getline(std::ifstream(plat::GetUserFolder(plat::UserFolder::kLibrary) + "/device-identifier"), kept);
        EXPECT_EQ(made.deviceUniqueIdentifier, kept) << "after \"" << damaged << "\"";
        EXPECT_EQ(made.deviceUniqueIdentifier, Start("home").deviceUniqueIdentifier) << "after \"" << damaged << "\"";
    }
}
}
