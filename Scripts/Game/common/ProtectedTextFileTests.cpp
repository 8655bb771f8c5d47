/*
 * Checks the reading of protected files against real files in a temporary folder made for each
 * test. One test seals a text, damages the bytes in several ways and expects the empty text for
 * each damaged form; the other expects an overflow for an oversized file.
 */
#include "Scripts/Game/saves/ProtectedTextFile.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
using Cobblecart::ProtectedTextFile;

class ProtectedTextFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/cobble-protected-XXXXXX";
        // mkdtemp replaces the X's in place with a unique suffix, so the template must be a
        // writable array.
        ASSERT_NE(nullptr, mkdtemp(folder));
        m_Folder = folder;
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (m_Folder / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::filesystem::path m_Folder;
};

TEST_F(ProtectedTextFileTest, OnlyASealedFileWithItsDigestAndKeyGivesItsText)
{
    const ProtectedTextFile file("the game's key");
    const std::string text = "caf\xc3\xa9 {\"a\": 1}";
    const std::string sealed = file.Seal(text);
    // The text is 14 bytes, the accented letter taking two; padding brings it to one block of 16,
    // behind the 20-byte digest.
    ASSERT_EQ(20u + 16u, sealed.size());
    std::string flippedDigest = sealed;
    // Index 3 lies in the digest (0 to 19) and index 25 below in the payload (20 to 35), so each
    // half is damaged on its own.
    flippedDigest[3] ^= 1;
    std::string flippedPayload = sealed;
    flippedPayload[25] ^= 1;
    const struct
    {
        const char* name;
        std::string bytes;
        std::string read;
    } cases[] = {
        {"sealed", sealed, text},
        {"empty", "", ""},
        {"nineteen bytes", sealed.substr(0, 19), ""},
        // Twenty bytes: the digest of nothing is not the digest written.
        {"only a digest", sealed.substr(0, 20), ""},
        {"a changed digest", flippedDigest, ""},
        {"a changed payload", flippedPayload, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.read, file.Read(Write(c.name, c.bytes))) << c.name;
    EXPECT_EQ("", file.Read((m_Folder / "missing").string()));
    // The right digest over a payload of another key does not decipher: empty as well.
    const ProtectedTextFile other("another key");
    EXPECT_EQ("", other.Read(Write("other key", sealed)));
}

TEST_F(ProtectedTextFileTest, AFileTooLongForA32BitLengthIsAnOverflow)
{
    // The file is made empty and then stretched to 2147483648 bytes, one more than the largest
    // signed 32-bit value.
    const std::string path = (m_Folder / "huge").string();
    {
        std::ofstream touch(path, std::ios::binary);
    }
    // Sparse: no disk is used.
    std::filesystem::resize_file(path, 2147483648ull);
    const ProtectedTextFile file("the game's key");
    try
    {
        file.Read(path);
        FAIL() << "no overflow";
    }
    catch (const plat::do2rur::ManagedException& e)
    {
        // The exact type and message matter here, since a failed read raises a managed exception
        // as well.
        ASSERT_NE(nullptr, e.As<System::OverflowException>());
        EXPECT_EQ("Arithmetic operation resulted in an overflow.", e.Get()->get_Message()->ToUtf8());
    }
}
}
