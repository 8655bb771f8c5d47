/*
 * Runs the store against real files in a new temporary folder per test: the round trip and its
 * encryption, the order in which Load falls back, the backup copy, and a writer process killed
 * during its saves. The fixture makes and removes the folder, and its helpers read, write and seal
 * whole files, so that a test can damage one and see what a new store makes of it.
 */
#include "Scripts/Game/level/KeyValueStore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Cobblecart::KeyValueStore;

class KeyValueStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp fills in the X's in place, so it needs a writable array; the path member copies
        // the name before the array goes.
        char folder[] = "/tmp/cobble-store-XXXXXX";
        m_Folder = mkdtemp(folder);
        m_Path = (m_Folder / "progress.dat").string();
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    std::string ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void WriteBytes(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // A store saved with one int under "coins".
    void SaveCoins(const std::string& path, int coins)
    {
        KeyValueStore store(path, 1, "pass");
        store.SetInt("coins", coins);
        ASSERT_TRUE(store.Save());
    }

    std::filesystem::path m_Folder;
    std::string m_Path;
};

TEST_F(KeyValueStoreTest, ValuesSurviveASaveInAnEncryptedFileThatOnlyItsPassTextOpens)
{
    KeyValueStore store(m_Path, 1, "pass");
    store.SetInt("Meadow.stars", 3);
    store.SetFloat("Meadow.bestTime", 1.25f);
    store.SetBool("initialized", true);
    store.SetString("created", "first <run> & \"more\"");
    EXPECT_TRUE(store.get_IsDirty());
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.get_IsDirty());
    // No key or value reads in the clear.
    const std::string bytes = ReadBytes(m_Path);
    EXPECT_EQ(std::string::npos, bytes.find("Meadow"));
    EXPECT_EQ(std::string::npos, bytes.find("first"));

    KeyValueStore again(m_Path, 1, "pass");
    EXPECT_EQ(KeyValueStore::Source::kMain, again.Load());
    EXPECT_EQ(3, again.GetInt("Meadow.stars", 0));
    EXPECT_FLOAT_EQ(1.25f, again.GetFloat("Meadow.bestTime", 0.0f));
    EXPECT_TRUE(again.GetBool("initialized", false));
    EXPECT_EQ("first <run> & \"more\"", again.GetString("created", ""));
    // A value of another type answers the default.
    EXPECT_EQ(7, again.GetInt("Meadow.bestTime", 7));

    // Another pass text derives another key, the tag check fails, and there is no temporary or
    // backup file to fall back on.
    KeyValueStore other(m_Path, 1, "another pass");
    EXPECT_EQ(KeyValueStore::Source::kNone, other.Load());
    EXPECT_EQ(0u, other.GetCount());
}

TEST_F(KeyValueStoreTest, AnUnreadableFileFallsBackToTheUnfinishedSaveThenTheBackupThenNothing)
{
    struct Case
    {
        const char* name;
        bool mainGood, temporaryGood, backupGood;
        KeyValueStore::Source expected;
        int coins;
    };
    // Each copy holds its own count, 1, 2 or 3, so the count read back shows which file was taken;
    // 0 is the default when none was.
    const Case cases[] = {
        {"main", true, true, true, KeyValueStore::Source::kMain, 1},
        {"temporary", false, true, true, KeyValueStore::Source::kTemporary, 2},
        {"backup", false, false, true, KeyValueStore::Source::kBackup, 3},
        {"nothing", false, false, false, KeyValueStore::Source::kNone, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string temporary = m_Path + KeyValueStore::kTemporarySuffix;
        const std::string backup = m_Path + KeyValueStore::kBackupSuffix;
        SaveCoins(m_Path, 1);
        // The unfinished save and the backup as whole files of their own (the main file's save
        // went through the temporary name first, so that one comes after it).
        SaveCoins(backup, 3);
        SaveCoins(temporary, 2);
        // Magic and version are right, but 4 + 1 + 27 = 32 bytes are one short of the 33-byte
        // header, so the length check refuses it.
        const std::string damaged = "CCPS\x01 this is not a sealed table";
        // 40 bytes leave the header whole and 7 bytes of cipher text, so this file gets as far as
        // the tag check.
        if (!c.mainGood)
            WriteBytes(m_Path, ReadBytes(m_Path).substr(0, 40));
        if (!c.temporaryGood)
            WriteBytes(temporary, damaged);
        if (!c.backupGood)
        {
            std::string flipped = ReadBytes(backup);
            // The middle of the file lies behind the header, so it is a changed bit of cipher text
            // that has to fail the tag.
            flipped[flipped.size() / 2] ^= 0x20;
            WriteBytes(backup, flipped);
        }
        KeyValueStore store(m_Path, 1, "pass");
        EXPECT_EQ(c.expected, store.Load());
        EXPECT_EQ(c.coins, store.GetInt("coins", 0));
        std::filesystem::remove(temporary);
    }
}

TEST_F(KeyValueStoreTest, TheBackupCopiesTheSavedFile)
{
    KeyValueStore store(m_Path, 1, "pass");
    // Nothing has been saved yet, so there is no file to copy.
    EXPECT_FALSE(store.Backup());
    store.SetInt("coins", 5);
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(store.Backup());
    EXPECT_EQ(ReadBytes(m_Path), ReadBytes(m_Path + KeyValueStore::kBackupSuffix));
}

TEST_F(KeyValueStoreTest, AWriterKilledWhileSavingLeavesTheOldOrTheNewFile)
{
    SaveCoins(m_Path, 0);
    for (int round = 1; round <= 12; ++round)
    {
        KeyValueStore before(m_Path, 1, "pass");
        ASSERT_EQ(KeyValueStore::Source::kMain, before.Load());
        const int start = before.GetInt("coins", -1);
        // ready carries a report for each finished save, go the leave to begin the next.
        int ready[2], go[2];
        ASSERT_EQ(0, pipe(ready));
        ASSERT_EQ(0, pipe(go));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // The writer: a save per count, each reported once it is done; the next begins when
            // the test says so, so it can never be more than one save ahead of the reports.
            close(ready[0]);
            close(go[1]);
            KeyValueStore store(m_Path, 1, "pass");
            store.Load();
            char next = 0;
            for (int n = 1;; ++n)
            {
                store.SetInt("coins", store.GetInt("coins", 0) + 1);
                // The text changes length from save to save, 5096 at n = 1 and 4096 at n = 7, so
                // the old and the new file differ in size.
                store.SetString("padding", std::string(static_cast<size_t>(4096 + n % 7 * 1000), 'x'));
                if (!store.Save() || write(ready[1], "s", 1) != 1 || read(go[0], &next, 1) != 1)
                    _exit(1);
            }
        }
        // With this end closed here, a child that dies early makes the read below return 0 and the
        // test fail instead of waiting forever.
        close(ready[1]);
        close(go[0]);
        // Killed after a different number of finished saves each round, while it writes the next.
        char done = 0;
        for (int i = 0; i < round; ++i)
        {
            ASSERT_EQ(1, read(ready[0], &done, 1));
            ASSERT_EQ(1, write(go[1], "g", 1));
        }
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is gone, so nothing writes any more when the file is read.
        waitpid(child, &status, 0);
        close(ready[0]);
        close(go[1]);
        KeyValueStore after(m_Path, 1, "pass");
        ASSERT_EQ(KeyValueStore::Source::kMain, after.Load()) << round;
        const int coins = after.GetInt("coins", -1);
        // In round 3 from a start of 10, three reported saves make 13. The third go lets a fourth
        // save begin, which may or may not have finished, so 13 and 14 are both right.
        EXPECT_GE(coins, start + round) << round;
        EXPECT_LE(coins, start + round + 1) << round;
    }
}
}
