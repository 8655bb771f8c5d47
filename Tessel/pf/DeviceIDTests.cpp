#include "Tessel/pf/DeviceID.h"
#include "Tessel/lang/Optional.h"
#include "Tessel/pf/KeychainAccessController.h"
#include "Tessel/pf/UUID.h"

#include "Platform/Core/storage/BundleInfo.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Keychain/Keychain.h"
#include "Tessel/io/PathName.h"
#include "Tessel/util/RegistryAccessor.h"
#include "Tessel/util/SHA1.h"
#include "Platform/Testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const char* const VENDOR = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";

struct DeviceIdentifiersTests : ::testing::Test
{
    std::string folder;
    void SetUp() override
    {
        char pattern[] = "/tmp/pf-device-XXXXXX";
        folder = mkdtemp(pattern);
        io::detail::setAppdataPath(folder);
        plat::keychain::SetFilePath(folder + "/keychain.json");
        plat::SetBundleInfoString("CFBundleIdentifier", "com.example.game");
        setVendor(VENDOR);
        forgetKeychainVendor();
    }
    // The keychain store also remembers values in memory for the process: clear both.
    static void forgetKeychainVendor()
    {
        pf::ValKeychain::setString("x", "Valmo_identifierForVendor");
        pf::ValKeychain::removeStringForKey("Valmo_identifierForVendor");
    }
    void TearDown() override
    {
        plat::ResetDeviceProfile();
        plat::keychain::SetFilePath("");
        plat::RemoveBundleInfoString("CFBundleIdentifier");
        io::detail::setAppdataPath(".");
        EXPECT_EQ("", plat::testing::RemoveFolder(folder));
    }
    static void setVendor(const std::string& vendor)
    {
        plat::DeviceProfile profile = plat::FixedProfile();
        profile.vendorIdentifier = vendor;
        plat::SetDeviceProfile(profile);
    }
    static std::string registryVendor()
    {
        util::RegistryAccessor accessor(false);
        const auto stored = accessor.registry().tryGetJSON("Valmo_identifierForVendor");
        return stored ? stored->asString() : "";
    }
    static bool keychainHasVendor()
    {
        return plat::keychain::CopyMatching("com.example.GenericKeychainSuite", "Valmo_identifierForVendor",
                   nullptr) == plat::keychain::kSuccess;
    }
    ino_t registryInode() const
    {
        struct stat info;
        return ::stat((folder + "/tessel.registry").c_str(), &info) == 0 ? info.st_ino : 0;
    }
};

TEST_F(DeviceIdentifiersTests, FirstRunCachesInBothPlaces)
{
    EXPECT_EQ(util::SHA1::hash(std::string(VENDOR)), pf::DeviceID().getDeviceIDHash());
    EXPECT_EQ(VENDOR, registryVendor());
    EXPECT_EQ(VENDOR, pf::Keychain::get("Valmo_identifierForVendor"));
}

TEST_F(DeviceIdentifiersTests, EachCacheRefillsTheOther)
{
    pf::Keychain::set("Valmo_identifierForVendor", "FROM-KEYCHAIN");
    setVendor("");
    EXPECT_EQ(util::SHA1::hash(std::string("FROM-KEYCHAIN")), pf::DeviceID().getDeviceIDHash());
    EXPECT_EQ("FROM-KEYCHAIN", registryVendor());

    forgetKeychainVendor();
    {
        util::RegistryAccessor accessor(true);
        accessor.registry()["Valmo_identifierForVendor"] = "FROM-REGISTRY";
    }
    EXPECT_EQ(util::SHA1::hash(std::string("FROM-REGISTRY")), pf::DeviceID().getDeviceIDHash());
    EXPECT_TRUE(keychainHasVendor());
}

TEST_F(DeviceIdentifiersTests, NoIdentifierHashesUnavailableAndCachesNothing)
{
    setVendor("");
    EXPECT_EQ(util::SHA1::hash(std::string("unavailable")), pf::DeviceID().getDeviceIDHash());
    EXPECT_EQ("", registryVendor());
    EXPECT_FALSE(keychainHasVendor());
}

TEST_F(DeviceIdentifiersTests, InstallationIdIsKeptAndWrittenOnce)
{
    const std::string id = pf::getInstallationID();
    ASSERT_EQ(36u, id.size());
    for (size_t i = 0; i < id.size(); ++i)
    {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ('-', id[i]);
        else
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(id[i])) && !std::islower(id[i])) << id;
    }
    const ino_t written = registryInode();
    EXPECT_NE(0u, written);
    EXPECT_EQ(id, pf::getInstallationID());
    EXPECT_EQ(written, registryInode());
    EXPECT_NE(pf::UUID().generateUUID(), pf::UUID().generateUUID());

    {
        util::RegistryAccessor accessor(true);
        accessor.registry()["tessel"]["installationID"] = 7;
    }
    const std::string fresh = pf::getInstallationID();
    EXPECT_EQ(36u, fresh.size());
    EXPECT_NE(id, fresh);
    {
        util::RegistryAccessor accessor(true);
        accessor.registry()["tessel"] = "text";
    }
    EXPECT_THROW(pf::getInstallationID(), util::JSON::BadType);
}

} // namespace
