/*
 * Runs KeyValueStore against real files and checks both what the store answers and which bytes and
 * names it leaves on disk. The usual path is that one store sets values and saves, a second store
 * on the same path loads, and the source returned by Load tells which file was used. Between the
 * two steps a test may damage, rename, age or lock files. Tests that change process limits or file
 * flags undo that before they check the results, so that a failed check cannot leave the change in
 * force.
 */
#include "Scripts/Game/progress/KeyValueStore.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Cobblecart::KeyValueStore;

// gtest builds a new fixture for each test, so every test starts with an empty folder of its own
// and the tests can run in any order.
class KeyValueStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char folder[] = "/tmp/cobble-store-XXXXXX";
        m_Folder = mkdtemp(folder);
        m_Path = (m_Folder / "progress.dat").string();
    }
    // gtest calls this after a fatal assertion too, so the folder is also removed when a test
    // stops halfway.
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    // A file that cannot be opened reads as an empty string. Two missing files would therefore
    // compare equal, so a test that relies on a comparison must also know that the file exists.
    std::string ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Creates the file or replaces its content directly under its name, without the temporary and
    // the backup that a store's save involves.
    void WriteBytes(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // A store saved with one int under "coins".
    void SaveCoins(const std::string& path, int coins)
    {
        // The store is not loaded first, so the new file holds "coins" alone, whatever stood there
        // before. A file already at the path becomes the backup, as with any other save. A failed
        // assertion here ends only this helper and not the calling test.
        KeyValueStore store(path, true, "pass");
        store.SetInt("coins", coins);
        ASSERT_TRUE(store.Save());
    }

    // The names in the store's folder.
    std::set<std::string> Names() const
    {
        // A set makes the comparison independent of directory order. Since every name is listed, a
        // leftover temporary shows up as one name too many.
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    // The folder owns everything a test writes. The path is the main file's name, and the backup
    // and the safety copy add their suffixes to it.
    std::filesystem::path m_Folder;
    std::string m_Path;
};

TEST_F(KeyValueStoreTest, ValuesSurviveASaveInASealedFileThatOnlyItsPasswordOpens)
{
    // The second argument chooses the form: true seals the file under the password, false writes
    // readable XML.
    KeyValueStore store(m_Path, true, "pass");
    store.SetInt("Meadow.stars", -3);
    // More digits than the file keeps: 0.1234567891 is read back as 0.1234568 below.
    store.SetFloat("Meadow.bestTime", 0.1234567891f);
    store.SetBool("initialized", true);
    // The angle brackets, the ampersand and the quotes all have a meaning in XML, so this value
    // survives only if the writer escapes them and the reader undoes it.
    store.SetString("created", "first <run> & \"more\"");
    EXPECT_TRUE(store.get_IsDirty());
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.get_IsDirty());
    // The digest of the cipher text leads; no key or value reads in the clear.
    const std::string bytes = ReadBytes(m_Path);
    // This has to be a fatal assertion: with fewer than 20 bytes the unsigned subtraction in the
    // next statement would wrap to a huge length.
    ASSERT_GT(bytes.size(), Cobblecart::SaveDataCipher::kDigestSize);
    const auto digest = Cobblecart::SaveDataCipher::ComputeDigestRange(bytes, 20, bytes.size() - 20);
    EXPECT_EQ(0, std::memcmp(digest.data(), bytes.data(), 20));
    EXPECT_EQ(std::string::npos, bytes.find("Meadow"));
    EXPECT_EQ(std::string::npos, bytes.find("first"));

    KeyValueStore again(m_Path, true, "pass");
    EXPECT_EQ(KeyValueStore::Source::kMain, again.Load());
    // Loading a file leaves the store dirty although nothing was set. A load that finds no file
    // leaves a new store clean, as a later test shows.
    EXPECT_TRUE(again.get_IsDirty());
    EXPECT_EQ(-3, again.GetInt("Meadow.stars", 0));
    // Seven significant digits.
    EXPECT_EQ(0.1234568f, again.GetFloat("Meadow.bestTime", 0.0f));
    EXPECT_TRUE(again.GetBool("initialized", false));
    EXPECT_EQ("first <run> & \"more\"", again.GetString("created", ""));
    EXPECT_EQ("none", again.GetString("absent", "none"));
    // A value of another kind is an invalid cast, never a conversion.
    try
    {
        // The default 7 covers only an absent key. This key is present but holds a float, so the
        // call must throw and not fall back to 7.
        again.GetInt("Meadow.bestTime", 7);
        ADD_FAILURE() << "no error";
    }
    catch (const plat::do2rur::ManagedException& e)
    {
        EXPECT_NE(nullptr, e.As<System::InvalidCastException>());
    }

    // Another password's digest matches but its key cannot remove the padding; a plain store
    // cannot parse the sealed bytes.
    KeyValueStore other(m_Path, true, "another pass");
    EXPECT_EQ(KeyValueStore::Source::kNone, other.Load());
    EXPECT_EQ(0u, other.GetCount());
    KeyValueStore plain(m_Path, false, "pass");
    EXPECT_EQ(KeyValueStore::Source::kNone, plain.Load());
}

TEST_F(KeyValueStoreTest, APlainStoreWritesItsEntriesAsTypedElements)
{
    KeyValueStore store(m_Path, false, "pass");
    store.SetInt("coins", 12);
    store.SetBool("sound", false);
    store.SetFloat("volume", 0.5f);
    store.SetString("name", "Ada");
    ASSERT_TRUE(store.Save());
    const std::string text = ReadBytes(m_Path);
    // Position 0 means that the byte order mark EF BB BF comes first and the XML declaration
    // follows it directly.
    EXPECT_EQ(0u, text.find("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    // The element name carries the value's type and the match is exact, down to the capital in
    // "False" and the space before the closing slash.
    for (const char* element : {"<Int32 key=\"coins\" value=\"12\" />", "<Boolean key=\"sound\" value=\"False\" />", "<Single key=\"volume\" value=\"0.5\" />",
             "<String key=\"name\" value=\"Ada\" />"})
        EXPECT_NE(std::string::npos, text.find(element)) << element;
}

TEST_F(KeyValueStoreTest, TheFileListsTheEntriesInTheOrderTheirKeysWereFirstSet)
{
    KeyValueStore store(m_Path, false, "pass");
    store.SetInt("zebra", 1);
    store.SetInt("apple", 2);
    store.SetInt("mango", 3);
    store.SetInt("kiwi", 4);
    // A replaced value keeps its place; a removed key leaves, and comes back last.
    store.SetString("zebra", "striped");
    // After these two calls the order is zebra, mango, kiwi, apple. The earlier string set on
    // "zebra" also changed the kind of its value without moving it.
    store.DeleteKey("apple");
    store.SetInt("apple", 5);
    ASSERT_TRUE(store.Save());
    const std::string text = ReadBytes(m_Path);
    // Starting at 0 works for the first key as well, because the XML declaration stands before it
    // and its position is therefore above 0. Each later key must be found beyond the one before.
    std::size_t at = 0;
    for (const char* key : {"\"zebra\" value=\"striped\"", "\"mango\"", "\"kiwi\"", "\"apple\" value=\"5\""})
    {
        const std::size_t found = text.find(key);
        ASSERT_NE(std::string::npos, found) << key;
        EXPECT_LT(at, found) << key;
        at = found;
    }
    // Read back, the file's order is kept.
    KeyValueStore again(m_Path, false, "pass");
    again.Load();
    EXPECT_EQ(4u, again.GetCount());
    // Equal documents mean the same keys, kinds, values and order, so this one comparison covers
    // the whole round trip.
    EXPECT_EQ(again.BuildDocument(), store.BuildDocument());
}

TEST_F(KeyValueStoreTest, TheReaderParsesLenientlySkipsWhatItCannotParseAndRefusesEntriesWithoutAttributes)
{
    // Each row's entries are placed after one good entry, "kept". When loads is false the whole
    // file is refused, the good entry included.
    struct Case
    {
        const char* name;
        const char* entries;
        bool loads;
    };
    // In the lenient row spaces and a plus sign are accepted, a comma groups digits and
    // parentheses mean a negative number, so " (1,250.5) " gives -1250.5. In the skipped row each
    // entry has a key and a value but an unreadable value or an unknown element name, and only
    // that entry is dropped. A missing key or value attribute refuses the file.
    const Case cases[] = {
        {"lenient", "<Int32 key='i' value=' +41 '/><Single key='f' value=' (1,250.5) '/><Boolean key='b' value=' tRUE '/>", true},
        {"skipped", "<Int32 key='i' value='many'/><Single key='f' value='0x10'/><Boolean key='b' value='yes'/><Other key='o' value='1'/>", true},
        {"no value", "<Int32 key='i'/>", false},
        {"no key", "<String value='x'/>", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBytes(m_Path, std::string("<?xml version='1.0'?><store><String key='kept' value='yes'/>") + c.entries + "</store>");
        KeyValueStore store(m_Path, false, "pass");
        EXPECT_EQ(c.loads ? KeyValueStore::Source::kMain : KeyValueStore::Source::kNone, store.Load());
        if (!c.loads)
            continue;
        // The good entry must survive its neighbours, both when they parse and when they are
        // skipped.
        EXPECT_EQ("yes", store.GetString("kept", ""));
        if (std::string(c.name) == "lenient")
        {
            EXPECT_EQ(41, store.GetInt("i", 0));
            EXPECT_EQ(-1250.5f, store.GetFloat("f", 0.0f));
            EXPECT_TRUE(store.GetBool("b", false));
        }
        else
            EXPECT_EQ(1u, store.GetCount());
    }
}

TEST_F(KeyValueStoreTest, FloatsThatAreNoFiniteNumberAreWrittenInTheRuntimesWordsAndReadBack)
{
    KeyValueStore store(m_Path, false, "pass");
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("up", std::numeric_limits<float>::infinity());
    store.SetFloat("down", -std::numeric_limits<float>::infinity());
    ASSERT_TRUE(store.Save());
    const std::string text = ReadBytes(m_Path);
    for (const char* element : {"<Single key=\"nan\" value=\"NaN\" />", "<Single key=\"up\" value=\"Infinity\" />", "<Single key=\"down\" value=\"-Infinity\" />"})
        EXPECT_NE(std::string::npos, text.find(element)) << element;
    KeyValueStore again(m_Path, false, "pass");
    ASSERT_EQ(KeyValueStore::Source::kMain, again.Load());
    // NaN is not equal to itself, so an equality check would fail here even after a correct round
    // trip.
    EXPECT_TRUE(std::isnan(again.GetFloat("nan", 0.0f)));
    EXPECT_EQ(std::numeric_limits<float>::infinity(), again.GetFloat("up", 0.0f));
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), again.GetFloat("down", 0.0f));
    // The upper-case words an earlier build wrote, and signs around the words, read back too.
    WriteBytes(m_Path, "<?xml version='1.0'?><store><Single key='a' value='NAN'/><Single key='b' value=' -INF '/>"
                       "<Single key='c' value='(Infinity)'/><Single key='d' value='infinity-'/><Single key='e' value='nanx'/></store>");
    KeyValueStore earlier(m_Path, false, "pass");
    ASSERT_EQ(KeyValueStore::Source::kMain, earlier.Load());
    EXPECT_TRUE(std::isnan(earlier.GetFloat("a", 0.0f)));
    // These three spell the same value in different ways: a leading minus with spaces around it,
    // parentheses, and a trailing minus.
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), earlier.GetFloat("b", 0.0f));
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), earlier.GetFloat("c", 0.0f));
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), earlier.GetFloat("d", 0.0f));
    // Five elements were written, but "nanx" is none of the known words and is skipped like any
    // other unreadable value, which leaves four.
    EXPECT_EQ(4u, earlier.GetCount());
}

TEST_F(KeyValueStoreTest, ADamagedFileFallsBackToTheBackupThenTheSafetyCopyThenKeepsTheEntries)
{
    struct Case
    {
        const char* name;
        bool mainGood, backupGood, safetyGood;
        KeyValueStore::Source expected;
        int coins;
    };
    // Each row damages one more file than the row above, so the expected source moves one step
    // down the chain. The coin count names the file that was read: 1 is the main file, 2 the
    // backup and 3 the safety copy, while -1 is the value set before the load.
    const Case cases[] = {
        {"main", true, true, true, KeyValueStore::Source::kMain, 1},
        {"backup", false, true, true, KeyValueStore::Source::kBackup, 2},
        {"safety copy", false, false, true, KeyValueStore::Source::kSafetyCopy, 3},
        {"nothing", false, false, false, KeyValueStore::Source::kNone, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The order matters. The backup and the safety copy are written first, and the main file
        // is removed before it is saved again. If it were still there from the previous row, that
        // save would turn it into the backup and replace the 2.
        SaveCoins(m_Path + KeyValueStore::kBackupSuffix, 2);
        SaveCoins(m_Path + KeyValueStore::kSafetyCopySuffix, 3);
        std::filesystem::remove(m_Path);
        SaveCoins(m_Path, 1);
        // Too short for the digest; a changed digest byte; a changed cipher text byte.
        if (!c.mainGood)
            WriteBytes(m_Path, ReadBytes(m_Path).substr(0, 19));
        if (!c.backupGood)
        {
            std::string changed = ReadBytes(m_Path + KeyValueStore::kBackupSuffix);
            // The digest fills the first 20 bytes, so flipping one bit of byte 0 changes the
            // digest and leaves the cipher text as it was.
            changed[0] ^= 0x01;
            WriteBytes(m_Path + KeyValueStore::kBackupSuffix, changed);
        }
        if (!c.safetyGood)
        {
            std::string changed = ReadBytes(m_Path + KeyValueStore::kSafetyCopySuffix);
            changed[changed.size() / 2] ^= 0x20;
            WriteBytes(m_Path + KeyValueStore::kSafetyCopySuffix, changed);
        }
        KeyValueStore store(m_Path, true, "pass");
        // A successful load replaces this value. In the last row no file can be read, so -1 must
        // still be there: a failed load does not empty the store.
        store.SetInt("coins", -1);
        EXPECT_EQ(c.expected, store.Load());
        EXPECT_EQ(c.coins, store.GetInt("coins", 0));
    }
}

TEST_F(KeyValueStoreTest, ASaveKeepsThePreviousFileAsTheBackupAndTheSafetyCopyOnRequest)
{
    KeyValueStore store(m_Path, true, "pass");
    // No files: the load keeps the store empty and clean; no copy of a missing file.
    EXPECT_EQ(KeyValueStore::Source::kNone, store.Load());
    EXPECT_FALSE(store.get_IsDirty());
    store.MakeSafetyCopy();
    EXPECT_FALSE(std::filesystem::exists(m_Path + KeyValueStore::kSafetyCopySuffix));
    store.SetInt("coins", 5);
    ASSERT_TRUE(store.Save());
    // The first save had no earlier file to keep, so no backup may appear.
    EXPECT_FALSE(std::filesystem::exists(m_Path + KeyValueStore::kBackupSuffix));
    const std::string first = ReadBytes(m_Path);
    store.SetInt("coins", 6);
    ASSERT_TRUE(store.Save());
    // The backup is the earlier main file byte for byte, not a new save of the old values.
    EXPECT_EQ(first, ReadBytes(m_Path + KeyValueStore::kBackupSuffix));
    store.MakeSafetyCopy();
    EXPECT_EQ(ReadBytes(m_Path), ReadBytes(m_Path + KeyValueStore::kSafetyCopySuffix));
    EXPECT_EQ((std::set<std::string> {"progress.dat", "progress.dat.bak", "progress.dat.safe"}), Names());
    // A folder that is gone: the save fails and the store stays dirty.
    store.SetPath((m_Folder / "gone" / "progress.dat").string());
    store.SetInt("coins", 7);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.get_IsDirty());
}

// Sets or clears the file's immutable flag: no new name, rename or change, even for the owner.
bool SetImmutable(const std::string& path, bool on)
{
    // Read-only access is enough for the flag calls, and it is needed to clear the flag again,
    // because an immutable file cannot be opened for writing.
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    // The current flags are read first so that only the immutable bit changes. If the read fails,
    // the set call below is skipped, since it would otherwise write flags that were never read.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

// A save of what was just read writes nothing; any change to the bytes, a file read from
// elsewhere than the main name, or a main file gone since, is written. A write renames a new
// file over the main name: its inode tells.
TEST_F(KeyValueStoreTest, SaveChangesWritesOnlyWhatTheMainFileDoesNotHoldAlready)
{
    // Inode 0 stands for a missing file. In the row that removes the main file the number is 0
    // before the save and another one after it, which counts as a write.
    const auto inode = [](const std::string& path) {
        struct stat info;
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    // The change runs between the load and the save. It is a plain function pointer, so its
    // lambdas cannot capture anything and get the store and the path as arguments.
    struct Case
    {
        const char* name;
        bool plain;
        void (*change)(KeyValueStore& store, const std::string& path);
        bool writes;
    };
    const Case cases[] = {
        {"nothing changed", false, [](KeyValueStore&, const std::string&) {}, false},
        {"nothing changed, plain", true, [](KeyValueStore&, const std::string&) {}, false},
        {"the same value set again", false, [](KeyValueStore& store, const std::string&) { store.SetInt("coins", 7); }, false},
        {"a value changed", false, [](KeyValueStore& store, const std::string&) { store.SetInt("coins", 8); }, true},
        {"a key added", true, [](KeyValueStore& store, const std::string&) { store.SetBool("seen", true); }, true},
        {"the main file removed since", false, [](KeyValueStore&, const std::string& path) { std::filesystem::remove(path); }, true},
        // The main file put back with the same bytes: the store did not read it there.
        {"read from the backup", false,
            [](KeyValueStore& store, const std::string& path) {
                // With the main file renamed to the backup's name, the second load has to use the
                // backup. Copying it back afterwards gives the main name the right bytes again,
                // yet the save must still write.
                const std::string backup = path + KeyValueStore::kBackupSuffix;
                std::filesystem::rename(path, backup);
                ASSERT_EQ(KeyValueStore::Source::kBackup, store.Load());
                std::filesystem::copy_file(backup, path);
            },
            true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An emptied folder keeps one row's backup from being found by the next row.
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        {
            KeyValueStore first(m_Path, !c.plain, "pass");
            first.SetInt("coins", 7);
            first.SetString("name", "a");
            ASSERT_TRUE(first.Save());
        }
        KeyValueStore store(m_Path, !c.plain, "pass");
        ASSERT_EQ(KeyValueStore::Source::kMain, store.Load());
        c.change(store, m_Path);
        // Taken after the change, because the change may itself put another file under the main
        // name. Only what SaveChanges does is measured.
        const ino_t before = inode(m_Path);
        ASSERT_TRUE(store.SaveChanges());
        EXPECT_FALSE(store.get_IsDirty());
        EXPECT_EQ(c.writes, inode(m_Path) != before);
        // This holds for sealed rows too, so the same entries and password must give the same
        // bytes each time. Without that, unchanged content could not be recognised by its bytes.
        EXPECT_EQ(store.BuildFileBytes(), ReadBytes(m_Path));
        // What the save wrote is known as the main file's: saving it again writes nothing.
        const ino_t written = inode(m_Path);
        ASSERT_TRUE(store.SaveChanges());
        EXPECT_EQ(written, inode(m_Path));
    }
}

TEST_F(KeyValueStoreTest, ASaveThatCannotMoveTheMainFileAsideKeepsTheOldBackup)
{
    // Two saves give the files different contents: the backup holds 1 coin and the main file 2.
    // That way a mix-up between them would show.
    KeyValueStore store(m_Path, true, "pass");
    store.SetInt("coins", 1);
    ASSERT_TRUE(store.Save());
    store.SetInt("coins", 2);
    ASSERT_TRUE(store.Save());
    const std::string backup = ReadBytes(m_Path + KeyValueStore::kBackupSuffix);
    const std::string main = ReadBytes(m_Path);
    ASSERT_FALSE(backup.empty());
    // The main file can get no second name and cannot be renamed.
    if (!SetImmutable(m_Path, true))
        GTEST_SKIP() << "the file system or the user cannot make a file immutable here";
    store.SetInt("coins", 3);
    const bool saved = store.Save();
    // The flag is cleared before any check, because an immutable file could not be deleted in
    // TearDown. The result of the save was stored first for the same reason.
    ASSERT_TRUE(SetImmutable(m_Path, false));
    EXPECT_FALSE(saved);
    EXPECT_TRUE(store.get_IsDirty());
    EXPECT_EQ(main, ReadBytes(m_Path));
    EXPECT_EQ(backup, ReadBytes(m_Path + KeyValueStore::kBackupSuffix));
    // The failed save also has to remove the temporary it had written.
    EXPECT_EQ((std::set<std::string> {"progress.dat", "progress.dat.bak"}), Names());
    // The kept backup still opens when the main file is damaged.
    WriteBytes(m_Path, "damaged");
    KeyValueStore reopened(m_Path, true, "pass");
    EXPECT_EQ(KeyValueStore::Source::kBackup, reopened.Load());
    // The value is 1, from the first save. The 3 exists only in the memory of the first store,
    // which is still dirty and saves it below.
    EXPECT_EQ(1, reopened.GetInt("coins", 0));
    // Once the main file can move again, the save goes through and the backup moves on.
    ASSERT_TRUE(store.Save());
    // A save keeps whatever stood under the main name as the backup, without looking at its
    // content. Finding "damaged" there proves that the main file was moved aside.
    EXPECT_EQ("damaged", ReadBytes(m_Path + KeyValueStore::kBackupSuffix));
}

TEST_F(KeyValueStoreTest, WritersMarkTheStoreDirtyAndAddClampedWrapsThenClamps)
{
    KeyValueStore store(m_Path, true, "pass");
    // Deleting a key that does not exist counts as a success and still marks the store dirty.
    EXPECT_TRUE(store.DeleteKey("absent"));
    EXPECT_TRUE(store.get_IsDirty());
    // The key is absent and adding 5 lands above the maximum, so 3 is both returned and stored.
    EXPECT_EQ(3, store.AddClamped("gems", 5, 0, 3));
    EXPECT_EQ(3, store.GetInt("gems", 0));
    store.SetInt("big", INT32_MAX);
    // The sum wraps below the minimum.
    EXPECT_EQ(-10, store.AddClamped("big", 1, -10, 10));
    store.SetInt("low", 1);
    // 1 - 4 is -3, which the minimum raises to 0.
    EXPECT_EQ(0, store.AddClamped("low", -4, 0, 9));
    EXPECT_TRUE(store.DeleteAll());
    EXPECT_EQ(0u, store.GetCount());
}

TEST_F(KeyValueStoreTest, PassAndSaveHandsTheValueBackAndSavesOnlyAStoreThatSavesAtOnce)
{
    KeyValueStore store(m_Path, false, "");
    store.SetInt("coins", 7);
    // The argument is only handed back and is not stored: "coins" is still 7 when the file is read
    // at the end. Without the save-at-once setting no file appears either.
    EXPECT_EQ(12, store.PassAndSave<std::int32_t>(12));
    EXPECT_FALSE(std::filesystem::exists(m_Path));
    EXPECT_TRUE(store.get_IsDirty());

    store.set_SaveAtOnce(true);
    // The first call with the setting on writes the file, and the store is clean from then on. The
    // float and bool calls show that other value types pass through unchanged too.
    EXPECT_EQ(-3, store.PassAndSave<std::int32_t>(-3));
    EXPECT_FLOAT_EQ(2.5f, store.PassAndSave(2.5f));
    EXPECT_TRUE(store.PassAndSave(true));
    EXPECT_FALSE(store.get_IsDirty());
    KeyValueStore reread(m_Path, false, "");
    ASSERT_EQ(KeyValueStore::Source::kMain, reread.Load());
    EXPECT_EQ(7, reread.GetInt("coins", 0));
}

TEST_F(KeyValueStoreTest, AFileOfAnEarlierBuildStillOpens)
{
    // The earlier sealed form: magic and version, a nonce, the tag, then AES-GCM cipher text.
    unsigned char key[32];
    const char salt[] = "cobblecart.progress.salt";
    // The store must derive the same key from the password, so the salt, the 2048 rounds and
    // SHA-256 belong to the old format. The length of the salt leaves out the literal's closing
    // zero byte.
    PKCS5_PBKDF2_HMAC("pass", 4, reinterpret_cast<const unsigned char*>(salt), sizeof(salt) - 1, 2048, EVP_sha256(), sizeof(key), key);
    // The old document has its own element and attribute names. The kind is in t: "i" comes back
    // through GetInt and "s" through GetString.
    const std::string plain = "<progress><e k=\"coins\" t=\"i\" v=\"9\"/><e k=\"name\" t=\"s\" v=\"Ada\"/></progress>";
    unsigned char nonce[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // GCM is a stream mode without padding, so the cipher text is exactly as long as the plain
    // text.
    std::string cipher(plain.size(), '\0');
    unsigned char tag[16];
    int length = 0;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    ASSERT_EQ(1, EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key, nonce));
    ASSERT_EQ(1, EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(cipher.data()), &length, reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())));
    ASSERT_EQ(1, EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char*>(cipher.data()) + length, &length));
    // The tag can be fetched only after the final call, which completes it.
    ASSERT_EQ(1, EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, sizeof(tag), tag));
    EVP_CIPHER_CTX_free(context);
    // 5 bytes of magic and version, 12 of nonce and 16 of tag put 33 bytes before the cipher text.
    WriteBytes(m_Path, std::string("CCPS\x01", 5) + std::string(reinterpret_cast<char*>(nonce), 12) + std::string(reinterpret_cast<char*>(tag), 16) + cipher);
    KeyValueStore store(m_Path, true, "pass");
    EXPECT_EQ(KeyValueStore::Source::kMain, store.Load());
    EXPECT_EQ(9, store.GetInt("coins", 0));
    EXPECT_EQ("Ada", store.GetString("name", ""));
    // Saved again in the current form.
    ASSERT_TRUE(store.Save());
    KeyValueStore again(m_Path, true, "pass");
    EXPECT_EQ(KeyValueStore::Source::kMain, again.Load());
    EXPECT_EQ(9, again.GetInt("coins", 0));
}

TEST_F(KeyValueStoreTest, AWriterKilledWhileSavingLeavesTheOldOrTheNewFile)
{
    SaveCoins(m_Path, 0);
    for (int round = 1; round <= 12; ++round)
    {
        // Each round continues from the file the previous kill left, so the starting count is read
        // from it and not assumed.
        KeyValueStore before(m_Path, true, "pass");
        ASSERT_EQ(KeyValueStore::Source::kMain, before.Load());
        const int start = before.GetInt("coins", -1);
        // One pipe carries the child's reports of finished saves, the other the parent's
        // permission to begin the next one.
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
            // Each process closes the ends it does not use. Otherwise a read could wait forever
            // after the other side has gone, because its own copy would keep the pipe open.
            close(go[1]);
            KeyValueStore store(m_Path, true, "pass");
            store.Load();
            char next = 0;
            for (int n = 1;; ++n)
            {
                store.SetInt("coins", store.GetInt("coins", 0) + 1);
                // The length changes with each save: 5096 for n = 1, 10096 for n = 6 and 4096
                // again for n = 7. Old and new files therefore differ in size, and a file mixed
                // from both would not load.
                store.SetString("padding", std::string(static_cast<size_t>(4096 + n % 7 * 1000), 'x'));
                // The child must leave through _exit. Returning would run the rest of the test and
                // TearDown in the child, which would delete the folder the parent still uses.
                if (!store.Save() || write(ready[1], "s", 1) != 1 || read(go[0], &next, 1) != 1)
                    _exit(1);
            }
        }
        close(ready[1]);
        close(go[0]);
        // Killed after a different number of finished saves each round, while it writes the next.
        char done = 0;
        for (int i = 0; i < round; ++i)
        {
            // The read blocks until a save is reported. If the child has failed and left, it
            // returns 0 and the assertion ends the test.
            ASSERT_EQ(1, read(ready[0], &done, 1));
            ASSERT_EQ(1, write(go[1], "g", 1));
        }
        kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure that the child is gone before the files are read, and it reaps the
        // process.
        waitpid(child, &status, 0);
        close(ready[0]);
        close(go[1]);
        KeyValueStore after(m_Path, true, "pass");
        ASSERT_EQ(KeyValueStore::Source::kMain, after.Load()) << round;
        const int coins = after.GetInt("coins", -1);
        // With a start of 0 in round 1, one save was reported and a second was allowed, so the
        // count is 1 or 2, depending on how far the second one got.
        EXPECT_GE(coins, start + round) << round;
        EXPECT_LE(coins, start + round + 1) << round;
    }
}

// A full disk (a file-size limit fails the write as one does, with EFBIG) fails the save with
// its reason; the files stay as they were and no temporary is left, on the first save and later.
TEST_F(KeyValueStoreTest, ASaveOnAFullDiskKeepsTheFilesSaysWhyAndLeavesNoTemporary)
{
    // The first pass starts with an empty folder, the second with a main file and a backup that
    // must both come through unchanged.
    for (const bool earlier : {false, true})
    {
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directory(m_Folder);
        std::string main, backup;
        if (earlier)
        {
            SaveCoins(m_Path, 1);
            SaveCoins(m_Path, 2);
            main = ReadBytes(m_Path);
            backup = ReadBytes(m_Path + KeyValueStore::kBackupSuffix);
        }
        KeyValueStore store(m_Path, true, "pass");
        // The padding makes the file far larger than the 1024-byte limit set below, so the write
        // has to fail.
        store.SetString("padding", std::string(8192, 'x'));
        struct rlimit saved;
        ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
        struct rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays, so the process can raise the soft
        // one again without extra rights.
        small.rlim_cur = 1024;
        // By default SIGXFSZ ends the process. When it is ignored, the write fails with EFBIG and
        // the store can handle it.
        void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
        errno = 0;
        const bool written = store.Save();
        // errno is copied at once, since the calls that restore the limit and the signal may
        // change it. It was zeroed before the save so that an older error cannot pass for this
        // one.
        const int failure = errno;
        // Restored before the checks, so that the limit does not hold for anything gtest writes or
        // for later tests.
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, previous);
        EXPECT_FALSE(written) << earlier;
        EXPECT_EQ(EFBIG, failure) << earlier;
        EXPECT_TRUE(store.get_IsDirty());
        if (earlier)
        {
            EXPECT_EQ((std::set<std::string> {"progress.dat", "progress.dat.bak"}), Names());
            EXPECT_EQ(main, ReadBytes(m_Path));
            EXPECT_EQ(backup, ReadBytes(m_Path + KeyValueStore::kBackupSuffix));
        }
        else
            EXPECT_TRUE(Names().empty());
    }
}

// Each save writes a temporary of its own: a name another writer uses is left to it, and what a
// save cut short long ago left is removed when the store is opened.
TEST_F(KeyValueStoreTest, SavesLeaveOtherWritersTemporariesAndOpeningRemovesStaleOnes)
{
    SaveCoins(m_Path, 1);
    // The field old dates a file an hour back, and kept says whether it must still be there at the
    // end. Names that end in a random part are removed when old and kept when fresh. The last row
    // is old too but is not named like a temporary, so it stays.
    const struct
    {
        std::string name;
        bool old;
        bool kept;
    } files[] = {
        {"progress.dat.tmp", false, true},
        {"progress.dat.bak.tmp", false, true},
        {"progress.dat.tmp.R5t6y7", false, true},
        {"progress.dat.tmp.Ab3xYz", true, false},
        {"progress.dat.bak.tmp.Q9w8e7", true, false},
        {"progress.dat.safe.Zz1xYy", true, false},
        {"progress.dat.corrupt", true, true},
    };
    for (const auto& file : files)
    {
        WriteBytes((m_Folder / file.name).string(), "another writer's");
        if (file.old)
        {
            // The first entry leaves the access time alone, the second sets the modification time
            // to 3600 seconds ago.
            const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
            ASSERT_EQ(0, utimensat(AT_FDCWD, (m_Folder / file.name).c_str(), times, 0));
        }
    }
    KeyValueStore store(m_Path, true, "pass");
    ASSERT_EQ(KeyValueStore::Source::kMain, store.Load());
    store.SetInt("coins", 2);
    ASSERT_TRUE(store.Save());
    // The backup is expected because the save above replaced the file written at the start of the
    // test.
    std::set<std::string> expected {"progress.dat", "progress.dat.bak"};
    for (const auto& file : files)
    {
        if (file.kept)
        {
            expected.insert(file.name);
            // Unchanged content shows that the save did not write through a temporary belonging to
            // someone else, even where the name itself survived.
            EXPECT_EQ("another writer's", ReadBytes((m_Folder / file.name).string())) << file.name;
        }
    }
    EXPECT_EQ(expected, Names());
    KeyValueStore reread(m_Path, true, "pass");
    ASSERT_EQ(KeyValueStore::Source::kMain, reread.Load());
    EXPECT_EQ(2, reread.GetInt("coins", 0));
}
}
