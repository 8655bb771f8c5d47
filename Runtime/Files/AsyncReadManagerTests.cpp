/*
 * Checks the queued file reader against real files in a temporary folder. The fixture creates the
 * global manager before each test and destroys it afterwards, so no cached handle passes from one
 * test to the next. Tests fill an AsyncReadCommand, hand it to the manager's thread or read it on
 * their own, then compare status and bytes. Where a silent failure must be told from a logged one,
 * CapturedErrors is set up before the read.
 */
#include "Runtime/Files/AsyncReadManager.h"

#include "Runtime/Files/FilesTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using FilesTesting::CapturedErrors;
using FilesTesting::TempFolder;

class AsyncReadManagerTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateAsyncReadManager();
        manager = GetAsyncReadManager();
    }
    // Also runs after the test that destroys the manager itself, so there it is called with no
    // manager left.
    void TearDown() override { DestroyAsyncReadManager(); }

    // Reads through the queue and waits; answers the status.
    int Read(AsyncReadCommand& command, const std::string& path, uint32_t offset, uint32_t size, char* buffer)
    {
        // The fields are set before Request, since the manager's thread may start on the command
        // as soon as it is queued. Waiting before the return lets callers keep command and buffer
        // on the stack.
        command.fileName = EngineString(path.c_str());
        command.offset = offset;
        command.size = size;
        command.buffer = buffer;
        manager->Request(command);
        manager->WaitForRequest(command);
        return command.GetStatus();
    }

    TempFolder folder;
    AsyncReadManager* manager = nullptr;
};

TEST_F(AsyncReadManagerTests, ReadsTheRequestedRange)
{
    std::string path = folder.Write("a.bin", "0123456789");
    AsyncReadCommand command;
    char buffer[4] = {};
    // Offset 3 and size 4 cover bytes 3 to 6 of the file, "3456". The buffer has no room for a
    // terminator, hence memcmp.
    EXPECT_EQ(AsyncReadCommand::kReadDone, Read(command, path, 3, 4, buffer));
    EXPECT_EQ(0, std::memcmp("3456", buffer, 4));
    // Already done: returns at once.
    manager->WaitForRequest(command);
    EXPECT_EQ(AsyncReadCommand::kReadDone, command.GetStatus());
}

TEST_F(AsyncReadManagerTests, ShortReadFailsWithoutAMessage)
{
    std::string path = folder.Write("short.bin", "abc");
    CapturedErrors errors;
    AsyncReadCommand command;
    char buffer[8];
    // From offset 1 only two of the eight bytes exist, and offset 100 lies wholly past the end of
    // the three-byte file. Both count as failures, not as partial successes.
    EXPECT_EQ(AsyncReadCommand::kReadFailed, Read(command, path, 1, 8, buffer));
    EXPECT_EQ(AsyncReadCommand::kReadFailed, Read(command, path, 100, 1, buffer));
    EXPECT_TRUE(errors.messages.empty());
}

TEST_F(AsyncReadManagerTests, MissingFileFailsAndIsLogged)
{
    std::string path = folder.path + "/missing.bin";
    CapturedErrors errors;
    AsyncReadCommand command;
    char buffer[1];
    EXPECT_EQ(AsyncReadCommand::kReadFailed, Read(command, path, 0, 1, buffer));
    // Fatal on a mismatch, because the next line indexes the list.
    ASSERT_EQ(1u, errors.messages.size());
    EXPECT_EQ("Could not open file " + path + " for read", errors.messages[0]);
}

TEST_F(AsyncReadManagerTests, SkippedRequestFailsWithoutTouchingTheFile)
{
    CapturedErrors errors;
    AsyncReadCommand command;
    command.skip = 1;
    char buffer[1];
    // The path names no file, so an attempt to open it would log a message, as in the test above.
    // An empty list shows that no open was tried.
    EXPECT_EQ(AsyncReadCommand::kReadFailed, Read(command, folder.path + "/missing.bin", 0, 1, buffer));
    EXPECT_TRUE(errors.messages.empty());
    EXPECT_EQ(0, manager->GetOpenFileCount());
}

TEST_F(AsyncReadManagerTests, SameFileIsOpenedOnce)
{
    std::string path = folder.Write("once.bin", "xyz");
    AsyncReadCommand command;
    char buffer[3];
    ASSERT_EQ(AsyncReadCommand::kReadDone, Read(command, path, 0, 3, buffer));
    // The cached handle still reads the file after its name is gone.
    unlink(path.c_str());
    // Opening by name would fail now, so success shows that the handle was reused.
    EXPECT_EQ(AsyncReadCommand::kReadDone, Read(command, path, 1, 2, buffer));
    EXPECT_EQ(1, manager->GetOpenFileCount());
}

TEST_F(AsyncReadManagerTests, EleventhFileClosesTheLeastRecentlyUsed)
{
    std::vector<std::string> paths;
    // One file more than kCachedFileCount, so the last read has to push one out.
    for (int i = 0; i < 11; ++i)
        paths.push_back(folder.Write("f" + std::to_string(i), "data"));
    AsyncReadCommand command;
    char buffer[4];
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(AsyncReadCommand::kReadDone, Read(command, paths[i], 0, 4, buffer));
    // Using file 0 again makes file 1 the least recently used.
    ASSERT_EQ(AsyncReadCommand::kReadDone, Read(command, paths[0], 0, 4, buffer));
    // The order of use is now 1, 2, up to 9, then 0. File 1 loses its place to file 10 and the
    // count stays at ten.
    ASSERT_EQ(AsyncReadCommand::kReadDone, Read(command, paths[10], 0, 4, buffer));
    EXPECT_EQ(10, manager->GetOpenFileCount());
    EXPECT_FALSE(manager->IsFileCached(EngineString(paths[1].c_str())));
    EXPECT_TRUE(manager->IsFileCached(EngineString(paths[0].c_str())));
    EXPECT_TRUE(manager->IsFileCached(EngineString(paths[10].c_str())));

    unlink(paths[1].c_str());
    CapturedErrors errors;
    // File 1 has to be opened by name again and the name is gone. The single message confirms that
    // its old handle was closed.
    EXPECT_EQ(AsyncReadCommand::kReadFailed, Read(command, paths[1], 0, 4, buffer));
    EXPECT_EQ(1u, errors.messages.size());
}

TEST_F(AsyncReadManagerTests, SyncReadReadsOnTheCallingThread)
{
    std::string path = folder.Write("sync.bin", "hello");
    AsyncReadCommand command;
    char buffer[5];
    command.fileName = EngineString(path.c_str());
    command.size = 5;
    command.buffer = buffer;
    manager->SyncRead(command);
    EXPECT_EQ(AsyncReadCommand::kReadDone, command.GetStatus());
    EXPECT_EQ(0, std::memcmp("hello", buffer, 5));
    // The same command asks for one byte more than the five-byte file holds, so the earlier
    // success must be replaced by a failure.
    command.size = 6;
    manager->SyncRead(command);
    EXPECT_EQ(AsyncReadCommand::kReadFailed, command.GetStatus());
}

TEST_F(AsyncReadManagerTests, ClosedCachedFileIsOpenedAgain)
{
    std::string path = folder.Write("close.bin", "1234");
    AsyncReadCommand command;
    char buffer[4];
    ASSERT_EQ(AsyncReadCommand::kReadDone, Read(command, path, 0, 4, buffer));
    // Dropped from the cache before the file is rewritten, so the next read opens it anew and sees
    // the new bytes.
    manager->CloseCachedFile(EngineString(path.c_str()));
    EXPECT_EQ(0, manager->GetOpenFileCount());
    folder.Write("close.bin", "abcd");
    ASSERT_EQ(AsyncReadCommand::kReadDone, Read(command, path, 0, 4, buffer));
    EXPECT_EQ(0, std::memcmp("abcd", buffer, 4));
}

TEST_F(AsyncReadManagerTests, RequestsAreServedInOrderOfArrival)
{
    std::string path = folder.Write("many.bin", std::string(256, 'q'));
    const int kCount = 64;
    // The queue keeps pointers to the commands, so each has its own heap block and stays put while
    // the vector grows. The byte buffer has its full size from the start for the same reason.
    std::vector<std::unique_ptr<AsyncReadCommand>> commands;
    std::vector<char> buffers(kCount);
    for (int i = 0; i < kCount; ++i)
    {
        commands.push_back(std::make_unique<AsyncReadCommand>());
        AsyncReadCommand& c = *commands.back();
        c.fileName = EngineString(path.c_str());
        c.offset = static_cast<uint32_t>(i);
        c.size = 1;
        c.buffer = &buffers[i];
        manager->Request(c);
    }
    // The last request done means every earlier one is done too.
    manager->WaitForRequest(*commands.back());
    for (auto& c : commands)
        EXPECT_EQ(AsyncReadCommand::kReadDone, c->GetStatus());
}

TEST_F(AsyncReadManagerTests, RequestsHandedOverBeforeDestructionAreServed)
{
    std::string path = folder.Write("late.bin", "abcdefgh");
    std::vector<std::unique_ptr<AsyncReadCommand>> commands;
    char buffers[8];
    for (int i = 0; i < 8; ++i)
    {
        commands.push_back(std::make_unique<AsyncReadCommand>());
        commands.back()->fileName = EngineString(path.c_str());
        commands.back()->offset = static_cast<uint32_t>(i);
        commands.back()->size = 1;
        commands.back()->buffer = &buffers[i];
        manager->Request(*commands.back());
    }
    // No wait comes before this: the destructor has to finish the eight one-byte reads, at offsets
    // 0 to 7, before it returns.
    DestroyAsyncReadManager();
    EXPECT_EQ(nullptr, GetAsyncReadManager());
    for (auto& c : commands)
        EXPECT_EQ(AsyncReadCommand::kReadDone, c->GetStatus());
    EXPECT_EQ(0, std::memcmp("abcdefgh", buffers, 8));
}

}
