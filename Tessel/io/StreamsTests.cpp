/*
 * Exercises the file, in-memory and rooted streams against real files, with most weight on how an
 * application-data save behaves when it succeeds, fails or is cut short. Tests that need files use
 * a fixture that creates a fresh folder and points both storage roots at it. Saves are expected to
 * take effect when the output stream is destroyed, so inner scopes decide when the checks may look
 * at the result. Cases that abort or lower the file-size limit run in a child process, and the
 * parent sees only how the child ended and what is on disk.
 */
#include "Tessel/io/AppDataStreams.h"
#include "Tessel/io/ByteArrayInputStream.h"
#include "Tessel/io/FileStreams.h"
#include "Tessel/io/IOException.h"
#include "Tessel/io/PathName.h"
#include "Tessel/lang/RecordingLogListener.h"
#include "Platform/Testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // The temporary closes at the end of the statement, so the bytes are on file when the function
    // returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Returns the exception text so that a test can compare it whole. The fallback text makes a
// missing throw show up as a mismatch, and exceptions of other types pass through.
std::string message(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const io::IOException& e)
    {
        return e.what();
    }
    return "no exception";
}

// A scratch folder used as the application-data and bundle root.
struct FolderTests : ::testing::Test
{
    std::string root;
    void SetUp() override
    {
        // mkdtemp() overwrites the X characters in place, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/tessel-io-XXXXXX";
        root = mkdtemp(pattern);
        // The roots belong to the whole process; TearDown() puts "." back for tests that run
        // without this fixture.
        io::detail::setAppdataPath(root);
        io::detail::setBundlePath(root);
    }
    void TearDown() override
    {
        io::detail::setAppdataPath(".");
        io::detail::setBundlePath(".");
        EXPECT_EQ("", plat::testing::RemoveFolder(root));
    }
    std::string at(const std::string& name) const { return root + "/" + name; }
    // The names in the folder, sorted.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so sorting is what makes comparison with a
        // literal list possible.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A source in memory that implements only read() and available(). It wraps no stream, so the
// inherited base methods give their fallback results, such as an empty description.
struct Bytes : io::InputStream
{
    explicit Bytes(std::string text)
        : text(std::move(text)) {}
    unsigned long read(void* buffer, unsigned long size) override
    {
        // Reading clamps to what is left, so position never passes the end and the subtraction
        // cannot wrap. With 10 bytes, position 8 and a request for 4, n is 2.
        unsigned long n = std::min<unsigned long>(size, text.size() - position);
        text.copy(static_cast<char*>(buffer), n, position);
        position += n;
        return n;
    }
    long available() const override { return static_cast<long>(text.size() - position); }
    std::string text;
    size_t position = 0;
};

TEST(ByteArrayInputStream, ReadSkipSeek)
{
    Bytes source("0123456789");
    io::ByteArrayInputStream stream(source);
    char buffer[16];
    EXPECT_EQ(stream.read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // Four of the ten bytes are consumed, so a skip of 100 is expected to report the remaining 6.
    EXPECT_EQ(stream.skip(100), 6u);
    EXPECT_EQ(stream.read(buffer, 4), 0u);
    EXPECT_TRUE(stream.seek(-2, io::InputStream::SEEK_FROM_END));
    EXPECT_EQ(stream.tell(), 8);
    EXPECT_EQ(stream.available(), 2);
    // 7 is no SeekMode enumerator; the call is expected to report success and leave the position
    // at 8.
    EXPECT_TRUE(stream.seek(3, static_cast<io::InputStream::SeekMode>(7)));
    EXPECT_EQ(stream.tell(), 8);
    // Seeking past the end is expected to succeed, with the next read returning 0.
    EXPECT_TRUE(stream.seek(50, io::InputStream::SEEK_FROM_START));
    EXPECT_EQ(stream.read(buffer, 4), 0u);
    // The source describes itself with an empty string, so the stream's own name is expected here;
    // a file source passes on its path instead.
    EXPECT_EQ(stream.toString(), "ByteArrayInputStream");
}

TEST_F(FolderTests, ByteArrayStreamDescribesItsFileSource)
{
    writeFile(at("f.bin"), "abc");
    io::FileInputStream file(at("f.bin"));
    io::ByteArrayInputStream copy(file);
    EXPECT_EQ(copy.toString(), at("f.bin"));
    EXPECT_EQ(io::toString(copy), "abc");
}

TEST_F(FolderTests, FileInputStreamReadsToTheEnd)
{
    writeFile(at("five"), "12345");
    writeFile(at("empty"), "");
    io::FileInputStream stream(at("five"));
    char buffer[10];
    EXPECT_EQ(stream.available(), 5);
    EXPECT_EQ(stream.read(buffer, 10), 5u);
    // The short read above already took all 5 bytes, so this one reports the end.
    EXPECT_EQ(stream.read(buffer, 10), 0u);
    EXPECT_TRUE(stream.seek(1, io::InputStream::SEEK_FROM_START));
    EXPECT_EQ(stream.skip(2), 2u);
    // Offset 1 from the seek plus the 2 skipped bytes.
    EXPECT_EQ(stream.tell(), 3);
    // A target before the start of the file is refused through the return value, not an exception.
    EXPECT_FALSE(stream.seek(-10, io::InputStream::SEEK_FROM_START));

    io::FileInputStream empty(at("empty"));
    EXPECT_EQ(io::toString(empty), "");
    io::FileInputStream again(at("five"));
    EXPECT_EQ(io::toVector(again), (std::vector<unsigned char> {'1', '2', '3', '4', '5'}));
}

TEST_F(FolderTests, OpenFailures)
{
    // For a path ending in a slash the expected message has the number alone, without the host's
    // text that follows it in the next two.
    EXPECT_EQ(message([] { io::FileInputStream("dir/"); }), "Failed to open dir/ with errno 22");
    EXPECT_EQ(message([&] { io::FileInputStream(at("missing")); }),
        "Failed to open " + at("missing") + " with errno 2 (No such file or directory)");
    EXPECT_EQ(message([&] { io::FileOutputStream(at("no/such/file")); }),
        "Failed to open " + at("no/such/file") + " for writing with errno 2 (No such file or directory)");
}

TEST_F(FolderTests, FileOutputStreamTruncatesOrAppends)
{
    writeFile(at("t"), "abc");
    writeFile(at("a"), "abc");
    {
        // The temporary stream is destroyed at the end of this statement, so the file is closed
        // before its content is checked.
        io::FileOutputStream(at("t")).write("xy", 2);
    }
    {
        io::FileOutputStream(at("a"), io::append_t {}).write("xy", 2);
    }
    EXPECT_EQ(readFile(at("t")), "xy");
    EXPECT_EQ(readFile(at("a")), "abcxy");
    // Opens "t" for writing again, so it has to come after the content check. The "./" is expected
    // to vanish from the reported path.
    EXPECT_EQ(io::FileOutputStream(at("./t")).toString(), at("t"));
}

TEST_F(FolderTests, RootedInputStreams)
{
    writeFile(at("a.txt"), "data");
    // A leading slash still means a path below the root, so both spellings have to reach the same
    // file.
    io::AppDataInputStream slash("/a.txt");
    io::AppDataInputStream plain("a.txt");
    io::BundleInputStream bundle("a.txt", io::BundleInputStream::READ_MODE_DEFAULT);
    EXPECT_EQ(io::toString(slash), "data");
    EXPECT_EQ(io::toString(plain), "data");
    EXPECT_EQ(io::toString(bundle), "data");
    EXPECT_EQ(slash.toString(), at("a.txt"));
    EXPECT_EQ(plain.toString(), at("a.txt"));
}

TEST(RootedStreams, DotRootIsTheWorkingDirectory)
{
    // Runs without the fixture, so the root is "." and the name is looked up in the working
    // directory. The message below shows the path without "./".
    EXPECT_THROW(io::AppDataInputStream("no-such-file-here.txt"), io::IOException);
    EXPECT_EQ(message([] { io::AppDataInputStream("no-such-file-here.txt"); }),
        "Failed to open no-such-file-here.txt with errno 2 (No such file or directory)");
}

TEST_F(FolderTests, AtomicSaveReplacesOnDestruction)
{
    writeFile(at("x"), "old");
    {
        io::AppDataOutputStream stream("x");
        stream.write("ab", 2);
        // Half way through, the destination still holds the old content.
        EXPECT_EQ(readFile(at("x")), "old");
        stream.write("c", 1);
        EXPECT_EQ(stream.toString(), at("x"));
    }
    EXPECT_EQ(readFile(at("x")), "abc");
    // The listing shows that a finished save leaves no helper file beside the destination.
    EXPECT_EQ(entries(), std::vector<std::string> {"x"});

    {
        // Nothing is written, yet the save still counts: the old content has to give way to an
        // empty file.
        io::AppDataOutputStream stream("/x", io::synchronized_t {});
    }
    EXPECT_EQ(readFile(at("x")), "");
    EXPECT_EQ(io::AppDataOutputStream::path(), root);
}

TEST_F(FolderTests, TwoWritersOfOneFileEachSaveWhole)
{
    {
        // The scopes nest so that second finishes while first is still open. The file should hold
        // "bbbb" after the inner scope and "aa" after the outer one, which would fail if the two
        // shared their unfinished data.
        io::AppDataOutputStream first("x");
        first.write("aa", 2);
        {
            io::AppDataOutputStream second("x");
            second.write("bbbb", 4);
        }
        EXPECT_EQ(readFile(at("x")), "bbbb");
    }
    // The last to finish wins, never a mix of both.
    EXPECT_EQ(readFile(at("x")), "aa");
    EXPECT_EQ(entries(), std::vector<std::string> {"x"});
}

TEST_F(FolderTests, AtomicSaveIntoMissingFolderThrows)
{
    // The error has to come from the constructor, before anything is written, and name the
    // requested destination.
    EXPECT_EQ(message([] { io::AppDataOutputStream("nowhere/x"); }),
        "Failed to open " + at("nowhere/x") + " for writing, with errno 2 (No such file or directory)");
}

TEST_F(FolderTests, ProcessDyingHalfWayLeavesTheOldFile)
{
    writeFile(at("x"), "old");
    // The statement runs in a child process. abort() ends it without running destructors, so the
    // save is never completed, and the parent then checks the file.
    EXPECT_DEATH(
        {
            io::AppDataOutputStream stream("x", io::synchronized_t {});
            stream.write("new content", 11);
            std::abort();
        },
        "");
    EXPECT_EQ(readFile(at("x")), "old");
}

// A file-size limit makes the host refuse bytes past it, as a full disk would.
void limitFileSize(rlim_t bytes)
{
    // By default SIGXFSZ kills the process; when it is ignored, a write past the limit fails with
    // an error the stream can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // The hard limit drops too, and an ordinary process cannot raise it again, so this is for
    // child processes only.
    rlimit limit {bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_F(FolderTests, FailedWriteBreaksTheStreamAndKeepsTheOldFile)
{
    writeFile(at("x"), "old");
    // The child cannot pass its checks to the parent, so it folds them into ok and the exit code.
    // 65536 bytes against a limit of 4096 must fail at once, the one-byte write after it must
    // report a broken stream, and leaving the scope must neither save nor leave a helper file.
    // std::exit() skips TearDown(), so the folder is still there for the parent.
    EXPECT_EXIT(
        {
            limitFileSize(4096);
            std::string big(65536, 'b');
            bool ok = true;
            {
                io::AppDataOutputStream stream("x");
                ok &= message([&] { stream.write(big.data(), big.size()); }) ==
                      "Failed to write 65536 bytes to " + at("x");
                ok &= message([&] { stream.write("z", 1); }) == "Writing to " + at("x") + " failed, stream state broken";
            }
            ok &= readFile(at("x")) == "old" && entries() == std::vector<std::string> {"x"};
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readFile(at("x")), "old");
}

TEST_F(FolderTests, FailedSynchronisationIsLoggedAndKeepsTheOldFile)
{
    writeFile(at("x"), "old");
    // The 100 bytes exceed the limit of 16, but write() only buffers them, so the failure first
    // appears while the stream is being destroyed. It is expected as one log event, and the
    // listener has to exist before the stream to catch it.
    EXPECT_EXIT(
        {
            lang::testing::RecordingLogListener logs;
            limitFileSize(16);
            {
                io::AppDataOutputStream stream("x", io::synchronized_t {});
                std::string data(100, 'd'); // stays in the stdio buffer until the commit flushes
                stream.write(data.data(), data.size());
            }
            auto events = logs.events();
            bool ok = events.size() == 1 && readFile(at("x")) == "old";
            if (ok)
            {
                // Tag, line and priority are compared exactly along with the text, so a change to
                // any of them in the logging code has to be matched here.
                ok = events[0].message == "Failed to synchronize, not saving " + at("x") + ": File too large" &&
                     events[0].tag == "AppDataOutputStream" && events[0].line == 141 && events[0].priority == 1;
            }
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readFile(at("x")), "old");
}

TEST_F(FolderTests, FailedCloseOfPlainStreamIsLogged)
{
    writeFile(at("x"), "old");
    // The same overflow without synchronized_t: the buffered bytes are now expected to fail at the
    // close, with a different message. The child checks the old content itself.
    EXPECT_EXIT(
        {
            lang::testing::RecordingLogListener logs;
            limitFileSize(16);
            {
                io::AppDataOutputStream stream("x");
                std::string data(100, 'd');
                stream.write(data.data(), data.size());
            }
            auto events = logs.events();
            bool ok = events.size() == 1 && readFile(at("x")) == "old" &&
                      events[0].message == "Cannot close file, not saving " + at("x") + ": File too large" &&
                      events[0].line == 147;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FolderTests, FailedRenameIsLogged)
{
    // A folder in the destination's place makes the final rename fail, since a file cannot replace
    // a directory. No limit is lowered, so this runs in the test process itself.
    mkdir(at("x").c_str(), 0700);
    writeFile(at("x/inside"), "keep");
    lang::testing::RecordingLogListener logs;
    {
        io::AppDataOutputStream("x").write("new", 3);
    }
    auto events = logs.events();
    // Has to be an ASSERT, because the next check reads events[0].
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, "Cannot replace file, not saving " + at("x") + ": Is a directory");
    // The failed save must leave the folder's own content untouched.
    EXPECT_EQ(readFile(at("x/inside")), "keep");
}

} // namespace
