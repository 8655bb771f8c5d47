#include "Tessel/util/RegistryAccessor.h"

#include "Platform/Testing/StaleTemporaries.h"
#include "Platform/Testing/Permissions.h"
#include "Tessel/aes/AES.h"
#include "Tessel/io/PathName.h"
#include "Tessel/lang/RecordingLogListener.h"
#include "Platform/Testing/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using ByteVector = std::vector<unsigned char>;

struct RegistryFolderTests : ::testing::Test
{
    std::string root;
    void SetUp() override
    {
        char pattern[] = "/tmp/tessel-registry-XXXXXX";
        root = mkdtemp(pattern);
        io::detail::setAppdataPath(root);
    }
    void TearDown() override
    {
        io::detail::setAppdataPath(".");
        EXPECT_EQ("", plat::testing::RemoveFolder(root));
    }
    std::string file() const { return root + "/tessel.registry"; }
    ByteVector fileBytes() const
    {
        std::ifstream in(file(), std::ios::binary);
        return ByteVector(std::istreambuf_iterator<char>(in), {});
    }
    void writeBytes(const ByteVector& bytes) const
    {
        std::ofstream(file(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Decrypts the file with OpenSSL (AES-256-CBC, zero vector) and strips the length byte.
    std::string opensslPlainText() const
    {
        const ByteVector sealed = fileBytes();
        const ByteVector key = util::RegistryAccessor::defaultKey();
        const unsigned char iv[16] = {};
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        ByteVector out(sealed.size() + 16);
        int n = 0, tail = 0;
        EVP_DecryptUpdate(ctx, out.data(), &n, sealed.data(), int(sealed.size()));
        EVP_DecryptFinal_ex(ctx, out.data() + n, &tail);
        EVP_CIPHER_CTX_free(ctx);
        out.resize(size_t(n + tail));
        if (out.empty() || out.back() > 16)
            return "<bad padding>";
        return std::string(out.begin(), out.end() - out.back());
    }
};

TEST_F(RegistryFolderTests, FreshInstallLogsAndWritesOneMember)
{
    lang::testing::RecordingLogListener log;
    {
        util::RegistryAccessor accessor(true);
        EXPECT_EQ(util::JSON::TYPE_OBJECT, accessor.registry().getType());
        accessor.registry()["k"] = "v";
    }
    ASSERT_EQ(1u, log.events().size());
    EXPECT_EQ(0u, log.events()[0].message.find("Registry load failed because the file seems to be corrupted: "));
    EXPECT_EQ(1, log.events()[0].priority);
    EXPECT_EQ(0u, fileBytes().size() % 16);
    EXPECT_EQ("{\"k\":\"v\"}", opensslPlainText());
    util::RegistryAccessor again(false);
    EXPECT_EQ("v", again.registry().getString("k"));
}

TEST_F(RegistryFolderTests, ReadOnlyChangesAreLostAndNestedAccessorsShare)
{
    {
        util::RegistryAccessor writer(true);
        writer.registry()["kept"] = 1;
    }
    {
        util::RegistryAccessor reader(false);
        reader.registry()["dropped"] = 2;
        util::RegistryAccessor nested(false);
        EXPECT_TRUE(nested.registry().has("dropped"));
    }
    util::RegistryAccessor later(false);
    EXPECT_TRUE(later.registry().has("kept"));
    EXPECT_FALSE(later.registry().has("dropped"));
}

TEST_F(RegistryFolderTests, AFileThatCouldNotBeReadIsKeptRatherThanReplaced)
{
    {
        util::RegistryAccessor writer(true);
        writer.registry()["kept"] = "stored";
    }
    const ByteVector stored = fileBytes();
    lang::testing::RecordingLogListener log;
    {
        std::unique_ptr<util::RegistryAccessor> accessor;
        plat::testing::WithPermissions(file(), 0, [&] { accessor = std::make_unique<util::RegistryAccessor>(true); });
        EXPECT_FALSE(accessor->registry().has("kept"));
        accessor->registry()["new"] = 1;
        accessor->commit();
    }
    EXPECT_EQ(stored, fileBytes());
    ASSERT_EQ(3u, log.events().size());
    EXPECT_NE(std::string::npos, log.events()[0].message.find("Permission denied"));
    EXPECT_EQ("Registry flush to the file system failed: the file could not be read, so it is kept",
        log.events()[1].message);
    // Read again by the next outermost accessor, the file is the registry once more.
    util::RegistryAccessor later(true);
    EXPECT_EQ("stored", later.registry().getString("kept"));
    later.registry()["new"] = 2;
    later.commit();
    util::RegistryAccessor reread(false);
    EXPECT_EQ(2, reread.registry().getInteger("new"));
}

TEST_F(RegistryFolderTests, DamagedFiles)
{
    {
        writeBytes(ByteVector(17, 1));
        lang::testing::RecordingLogListener log;
        util::RegistryAccessor accessor(false);
        EXPECT_EQ(util::JSON::TYPE_NULL, accessor.registry().getType());
        EXPECT_FALSE(accessor.registry().has("k"));
        ASSERT_EQ(1u, log.messages().size());
        EXPECT_EQ("Decrypting Registry failed (file or data corrupted?)", log.messages()[0]);
    }
    {
        writeBytes({});
        lang::testing::RecordingLogListener log;
        util::RegistryAccessor accessor(false);
        EXPECT_EQ(util::JSON::TYPE_NULL, accessor.registry().getType());
        EXPECT_TRUE(log.messages().empty());
    }
    {
        ByteVector sealed;
        const std::string text = "[1,2]";
        aes::AES(util::RegistryAccessor::defaultKey(), aes::AES::KEY_LENGTH_BITS_AUTO, aes::AES::PAD_MODE_PKCS7)
            .encrypt(ByteVector(text.begin(), text.end()), sealed);
        writeBytes(sealed);
        util::RegistryAccessor accessor(false);
        EXPECT_EQ(util::JSON::TYPE_ARRAY, accessor.registry().getType());
    }
    {
        ByteVector sealed;
        const std::string text = "{\"token\":s3cret}";
        aes::AES(util::RegistryAccessor::defaultKey(), aes::AES::KEY_LENGTH_BITS_AUTO, aes::AES::PAD_MODE_PKCS7)
            .encrypt(ByteVector(text.begin(), text.end()), sealed);
        writeBytes(sealed);
        lang::testing::RecordingLogListener log;
        util::RegistryAccessor accessor(true);
        EXPECT_EQ(util::JSON::TYPE_OBJECT, accessor.registry().getType());
        ASSERT_EQ(1u, log.messages().size());
        EXPECT_EQ(0u, log.messages()[0].find("Registry load failed"));
        // The parser quotes its input; the log must not carry the decrypted document.
        EXPECT_EQ(std::string::npos, log.messages()[0].find("s3cret")) << log.messages()[0];
        EXPECT_NE(std::string::npos, log.messages()[0].find("Parsing JSON failed!")) << log.messages()[0];
    }
}

TEST_F(RegistryFolderTests, KeyIsASetting)
{
    ByteVector other(32, 0x42);
    util::RegistryAccessor::setKey(other);
    {
        util::RegistryAccessor writer(true);
        writer.registry()["k"] = "v";
    }
    util::RegistryAccessor::setKey(util::RegistryAccessor::defaultKey());
    EXPECT_NE("{\"k\":\"v\"}", opensslPlainText());
    lang::testing::RecordingLogListener log;
    util::RegistryAccessor reader(false);
    EXPECT_FALSE(reader.registry().has("k"));
}

// A writer killed at any moment of a save leaves the old or the new document, never a torn one.
TEST_F(RegistryFolderTests, KilledWriterLeavesOldOrNewDocument)
{
    {
        util::RegistryAccessor writer(true);
        writer.registry()["n"] = 0;
        writer.registry()["pad"] = std::string(20000, 'x');
    }
    for (int round = 0; round < 5; ++round)
    {
        int ready[2];
        ASSERT_EQ(0, ::pipe(ready));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(ready[0]);
            for (int n = 1;; ++n)
            {
                util::RegistryAccessor writer(true);
                writer.registry()["n"] = n;
                writer.registry()["pad"] = std::string(20000 + size_t(n % 7) * 1000, char('a' + n % 26));
                if (n == 3 + round)
                    (void)!::write(ready[1], "r", 1);
            }
        }
        ::close(ready[1]);
        char byte;
        ASSERT_EQ(1, ::read(ready[0], &byte, 1));
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        lang::testing::RecordingLogListener log;
        util::RegistryAccessor reader(false);
        EXPECT_TRUE(log.messages().empty());
        ASSERT_TRUE(reader.registry().has("n"));
        const long long n = reader.registry().getInteger("n");
        EXPECT_GE(n, 2 + round);
        EXPECT_EQ(std::string(20000 + size_t(n % 7) * 1000, char('a' + n % 26)), reader.registry().getString("pad"));
    }
}

// A write cut short by a killed process leaves its temporary; opening removes one that no live
// write could still own, and nothing else.
TEST_F(RegistryFolderTests, OpeningRemovesTheTemporariesOfInterruptedWrites)
{
    EXPECT_EQ(std::vector<std::string> {}, plat::testing::WronglyKeptOrRemoved(root, "tessel.registry", [] { util::RegistryAccessor accessor(false); }));
}
} // namespace
