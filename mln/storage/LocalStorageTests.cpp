#include "mln/storage/LocalStorage.h"

#include "Tessel/aes/AES.h"
#include "Tessel/io/PathName.h"
#include "mln/core/Exception.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace mln::storage
{
namespace
{
class LocalStorageTests : public ::testing::Test
{
protected:
    std::string folder;
    void SetUp() override
    {
        char pattern[] = "/tmp/mln-local-XXXXXX";
        folder = mkdtemp(pattern);
        io::detail::setAppdataPath(folder);
    }
    void TearDown() override
    {
        chmod(folder.c_str(), 0700);
        io::detail::setAppdataPath(".");
        std::filesystem::remove_all(folder);
    }
    std::string Bytes(const std::string& name) const
    {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(folder + "/" + name); }
};

TEST_F(LocalStorageTests, ContentIsEncryptedPaddedAndReadBack)
{
    const struct
    {
        std::string content;
        size_t fileSize;
    } cases[] = {{"", 0}, {"a", 16}, {std::string(15, 'b'), 16}, {std::string(16, 'c'), 32}, {"{\"hashes\":{}}", 16}};
    for (const auto& c : cases)
    {
        {
            LocalStorage file("cache");
            file.setContent(c.content);
        }
        EXPECT_EQ(c.fileSize, Bytes("cache").size()) << c.content;
        // Stored encrypted: the file deciphers under the key to the text, random filler and the
        // padding's length, and is not that block itself.
        if (!c.content.empty())
        {
            const std::string stored = Bytes("cache");
            const std::vector<unsigned char> sealed(stored.begin(), stored.end());
            std::vector<unsigned char> block;
            aes::AES raw(LocalStorage::defaultKey(), aes::AES::KEY_LENGTH_BITS_AUTO, aes::AES::PAD_MODE_NOPAD);
            ASSERT_TRUE(raw.decrypt(sealed, block)) << c.content;
            ASSERT_EQ(c.fileSize, block.size()) << c.content;
            EXPECT_EQ(c.content, std::string(block.begin(), block.begin() + c.content.size()));
            EXPECT_EQ(c.fileSize - c.content.size(), block.back()) << c.content;
            EXPECT_NE(stored, std::string(block.begin(), block.end())) << c.content;
        }
        if (c.content.size() >= 8)
        {
            EXPECT_EQ(std::string::npos, Bytes("cache").find(c.content));
        }
        EXPECT_EQ(c.content, LocalStorage("cache").content());
    }
}

TEST_F(LocalStorageTests, TwoWritesDifferButReadTheSame)
{
    {
        LocalStorage file("a");
        file.setContent("same text");
    }
    const std::string first = Bytes("a");
    {
        LocalStorage file("a");
        file.setContent("same text");
    }
    EXPECT_EQ(first.size(), Bytes("a").size());
    EXPECT_NE(first, Bytes("a")) << "the padding is random";
    EXPECT_EQ("same text", LocalStorage("a").content());
}

TEST_F(LocalStorageTests, TheKeyIsASettingWhoseDefaultReadsEarlierFiles)
{
    {
        LocalStorage file("default");
        file.setContent("kept under the default key");
    }
    const std::vector<unsigned char> other(32, 0x42);
    // The format has no integrity check: under the wrong key the padding still passes about once
    // in sixteen reads, so what is certain is only that the stored text does not come back.
    LocalStorage::setKey(other);
    EXPECT_NE("kept under the default key", LocalStorage("default").content());
    {
        LocalStorage file("other");
        file.setContent("kept under another key");
    }
    EXPECT_EQ("kept under another key", LocalStorage("other").content());
    LocalStorage::setKey(LocalStorage::defaultKey());
    EXPECT_NE("kept under another key", LocalStorage("other").content());
    EXPECT_EQ("kept under the default key", LocalStorage("default").content());
}

TEST_F(LocalStorageTests, MissingAndDamagedFilesReadEmptyAndUntouchedObjectsWriteNothing)
{
    {
        LocalStorage missing("none");
        EXPECT_EQ("", missing.content());
    }
    EXPECT_FALSE(Exists("none"));
    Write("odd", std::string(17, 'x'));
    EXPECT_EQ("", LocalStorage("odd").content());
    Write("block", std::string(16, '\x7f'));
    EXPECT_EQ("", LocalStorage("block").content());
    EXPECT_EQ(16u, Bytes("block").size()) << "a read does not rewrite";
}

TEST_F(LocalStorageTests, ThePaddingLengthIsCheckedAgainstTheBlockAndTheData)
{
    // Two blocks sealed without padding, so the deciphered last byte is chosen here.
    const struct
    {
        unsigned char last;
        std::string content;
    } cases[] = {{0x00, std::string(31, 'p') + '\x00'}, {0x01, std::string(31, 'p')},
        {0x10, std::string(16, 'p')}, {0x11, ""}, {0x20, ""}, {0xFF, ""}};
    for (const auto& c : cases)
    {
        std::vector<unsigned char> plain(32, 'p');
        plain.back() = c.last;
        std::vector<unsigned char> sealed;
        aes::AES raw(LocalStorage::defaultKey(), aes::AES::KEY_LENGTH_BITS_AUTO, aes::AES::PAD_MODE_NOPAD);
        raw.encrypt(plain, sealed);
        Write("crafted", std::string(sealed.begin(), sealed.end()));
        EXPECT_EQ(c.content, LocalStorage("crafted").content()) << int(c.last);
    }
}

TEST_F(LocalStorageTests, AnObjectWritesUnderTheKeyItWasOpenedWith)
{
    const std::vector<unsigned char> other(32, 0x42);
    {
        LocalStorage file("opened");
        LocalStorage::setKey(other);
        file.setContent("sealed under the first key");
    }
    LocalStorage::setKey(LocalStorage::defaultKey());
    EXPECT_EQ("sealed under the first key", LocalStorage("opened").content());
}

TEST_F(LocalStorageTests, ASaveWhoseTemporaryCannotBeMadeIsDroppedAndKeepsTheOldFile)
{
    // The longest name the folder takes: the writer's temporary, the name and a suffix, cannot
    // be made, for any user.
    const std::string name(255, 'k');
    {
        LocalStorage file("short");
        file.setContent("old");
    }
    std::filesystem::rename(folder + "/short", folder + "/" + name);
    ASSERT_EQ("old", LocalStorage(name).content());
    {
        LocalStorage file(name);
        file.setContent("new");
    }
    EXPECT_EQ("old", LocalStorage(name).content());
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(1u, files) << "no temporary is left behind";
}

TEST_F(LocalStorageTests, AFailedSaveIsDroppedAndKeepsTheOldFile)
{
    {
        LocalStorage file("kept");
        file.setContent("old");
    }
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    chmod(folder.c_str(), 0500);
    {
        LocalStorage file("kept");
        file.setContent("new");
    }
    chmod(folder.c_str(), 0700);
    EXPECT_EQ("old", LocalStorage("kept").content());
}
}
}
