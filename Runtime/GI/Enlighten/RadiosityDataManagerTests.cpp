/*
 * Tests the GI data path from file names up to the cache of loaded systems. GIFolder writes a full
 * set of chunks for a small system into a temporary folder; the tests then damage, remove or keep
 * single files, load through RadiosityDataManager and check the entry, the loaded list and the
 * logged messages. The stream is tested over a real file, and the chunk parsers also directly over
 * bytes in memory. State shared by the process, such as the current directory and the kit's error
 * handler, is set and put back within the test that needs it.
 */
#include "Runtime/GI/Enlighten/RadiosityDataManager.h"

#include "Platform/GI/EnlightenData.h"
#include "Platform/GI/EnlightenTesting.h"
#include "Platform/GI/GeoCore.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FilesTesting.h"
#include "Runtime/GI/Enlighten/ZizavGeoStream.h"
#include "Runtime/GI/GIDataFiles.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Sixteen consecutive bytes, so the hash is easy to recognise as text: 0xA0 gives a0a1a2 and so on
// up to af.
Hash128 MakeHash(uint8_t first)
{
    Hash128 h {};
    for (int i = 0; i < 16; ++i)
        h.bytes[i] = uint8_t(first + i);
    return h;
}

// Built from the iterator range, so zero bytes in the chunk are kept and do not end the text.
std::string Text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Writes every chunk of a wall-and-floor system into a GI folder.
struct GIFolder
{
    FilesTesting::TempFolder folder;
    // The files are named by this hash, while the system inside carries a different guid starting
    // at 0x10. A test can thus tell the name of the file from the identity of its contents.
    Hash128 hash = MakeHash(0xA0);
    Enlighten::SystemDescription system = Enlighten::testing::MakeWallAndFloor(MakeHash(0x10), 3, 4);

    GIFolder()
    {
        // Four pixels of four bytes, each byte 7, which the load test looks for again in the last
        // pixel.
        const std::vector<uint8_t> ecm = Enlighten::WriteRgbxTexture(2, 2, std::vector<uint8_t>(16, 7));
        // "iws" and "rsc" carry the suffix that the loader appends for variant index -1; the
        // others are looked up without one.
        Put("iws.neo", Enlighten::WriteInputWorkspace(system));
        Put("vis", Enlighten::WriteVisibilityData(system));
        Put("rsc.neo", Enlighten::WriteRadSystemCore(system));
        Put("rgb", Enlighten::WriteRgbxTexture(system.outputWidth, system.outputHeight, std::vector<uint8_t>()));
        Put("ecm", ecm);
        Put("caw", Enlighten::WriteClusterAlbedoWorkspaceMaterialData(system));
    }
    std::string PathOf(const char* extension) const { return folder.path + "/" + MakeGIFileRelativePath(hash, extension).c_str(); }
    void Put(const char* extension, const std::vector<uint8_t>& bytes) const
    {
        // The path has a subfolder named by the first two digits of the hash, here "a0", which
        // does not exist in a fresh folder.
        std::filesystem::create_directories(std::filesystem::path(PathOf(extension)).parent_path());
        const std::string relative = MakeGIFileRelativePath(hash, extension).c_str();
        folder.Write(relative, Text(bytes));
    }
    EngineString Folder() const { return EngineString(folder.path.c_str()); }
};

TEST(GIDataFiles, ThePathIsTheHashsFirstTwoDigitsThenTheHashAndTheExtension)
{
    EXPECT_STREQ("a0/a0a1a2a3a4a5a6a7a8a9aaabacadaeaf.rsc.neo", MakeGIFileRelativePath(MakeHash(0xA0), "rsc.neo").c_str());
    // Index -1 gives the same name as 5, and numbers outside that range, such as 6 and -2, give
    // "nil".
    const std::pair<int, const char*> variants[] = {{0, "ref"}, {1, "sse"}, {2, "nil"}, {4, "nil"}, {5, "neo"}, {-1, "neo"}, {6, "nil"}, {-2, "nil"}};
    for (const auto& [index, name] : variants)
        EXPECT_STREQ(name, GIVariantName(index)) << index;
}

TEST(GIDataFiles, ARelativeFolderIsResolvedAgainstTheCurrentDirectoryAndNamedAbsoluteInTheMessage)
{
    GIFolder gi;
    // The current directory belongs to the whole process, so it is saved here and put back at the
    // end for the tests that follow.
    const EngineString previous = GetCurrentDirectory();
    SetCurrentDirectory(EngineString(gi.folder.path.c_str()));
    const struct
    {
        const char* base;
        std::string expected;
    } cases[] = {{"Scenes/GI/A", gi.folder.path + "/Scenes/GI/A/ab/x.vis"}, {"/elsewhere/GI", "/elsewhere/GI/ab/x.vis"},
        {"mem:/GI", "mem:/GI/ab/x.vis"}};
    // Held while the "mem:/GI" case is resolved and released after the loop.
    GetFileSystem().AcquireMemoryFileSystem();
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, ResolveGIFilePath(EngineString(c.base), EngineString("ab/x.vis")).c_str()) << c.base;
    GetFileSystem().ReleaseMemoryFileSystem();

    // "." is the folder the system's files lie in.
    File file;
    EXPECT_TRUE(OpenGIFile(file, EngineString("."), MakeGIFileRelativePath(gi.hash, "vis"), false));
    file.Close();
    // Capturing starts after the successful open, so the single expected message must come from
    // the failing one.
    FilesTesting::CapturedErrors errors;
    EXPECT_FALSE(OpenGIFile(file, EngineString("Missing"), EngineString("ab/x.vis"), false));
    ASSERT_EQ(1u, errors.messages.size());
    EXPECT_EQ("Failed opening GI file at relative path: 'ab/x.vis'. Absolute path: '" + gi.folder.path + "/Missing/ab/x.vis'.\n", errors.messages[0]);
    SetCurrentDirectory(previous);
}

TEST(RadiosityDataManager, LoadsEveryChunkOfASystem)
{
    GIFolder gi;
    RadiosityDataManager cache;
    ASSERT_TRUE(cache.LoadSystemData(gi.Folder(), gi.hash));
    RadiosityData* data = cache.FindSystemData(gi.hash);
    ASSERT_NE(nullptr, data);
    ASSERT_NE(nullptr, data->systemCore);
    // The guid comes from the core's contents, which shows that the bytes were parsed and not
    // merely found.
    EXPECT_TRUE(data->systemCore->m_SystemGuid == gi.system.guid);
    EXPECT_EQ(gi.system.clusters.size(), data->inputWorkspace->m_ClusterCount);
    // The two chunks are read from separate files, so their agreement is checked as well as their
    // presence.
    EXPECT_TRUE(Enlighten::IsSystemConsistent(*data->systemCore, *data->inputWorkspace));
    EXPECT_TRUE(Enlighten::IsMaterialDataConsistent(*data->materialData, *data->inputWorkspace));
    ASSERT_NE(nullptr, data->ecmImage);
    EXPECT_EQ(2, data->ecmImage->width);
    EXPECT_EQ(7u, data->ecmImage->pixels[3] & 0xFF);
    ASSERT_NE(nullptr, data->visibilityData);
    // The visibility data written for this system takes four bytes per cluster.
    EXPECT_EQ(gi.system.clusters.size() * 4, data->visibilityData->m_Length);
    // The unrequested blocks of the core are skipped, the later ones still read.
    EXPECT_EQ(nullptr, data->systemCore->m_Reserved8.m_Data);
    EXPECT_NE(nullptr, data->systemCore->m_Links.m_Data);
    // Succeeds only if the workspace, core and material data are present and agree on the albedo
    // size, and if the five buffers could be allocated.
    EXPECT_TRUE(EnsureMaterialBuffers(*data));
    // Loading puts the hash into the list of new ones; GetLoadedSystems shows it after the merge.
    cache.MergeLoaded();
    EXPECT_EQ(1u, cache.GetLoadedSystems().size());
}

// The workspace, visibility data, core and "rgb" load first, then the missing "ecm" evicts the
// whole entry. The loader still goes on to "caw", which creates a new entry, so FindSystemData
// finds one that has material data and nothing else.
TEST(RadiosityDataManager, AMissingEcmEvictsTheSystemAndLeavesOnlyItsMaterialData)
{
    GIFolder gi;
    std::filesystem::remove(gi.PathOf("ecm"));
    RadiosityDataManager cache;
    FilesTesting::CapturedErrors errors;
    EXPECT_FALSE(cache.LoadSystemData(gi.Folder(), gi.hash));
    RadiosityData* data = cache.FindSystemData(gi.hash);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(nullptr, data->systemCore);
    EXPECT_EQ(nullptr, data->inputWorkspace);
    EXPECT_NE(nullptr, data->materialData);
    // Merged before the check, since a hash wrongly left among the new ones would otherwise go
    // unnoticed.
    cache.MergeLoaded();
    EXPECT_TRUE(cache.GetLoadedSystems().empty());
    ASSERT_FALSE(errors.messages.empty());
    // The failed open is reported when it happens, so it is the first message.
    EXPECT_NE(std::string::npos, errors.messages[0].find("Failed opening GI file at relative path: '"));
}

TEST(RadiosityDataManager, DamagedOrTruncatedChunksAreRefusedWithTheirFileName)
{
    struct Case
    {
        const char* extension;
        // Number of bytes left in the file. The largest size_t is never below the real size, so it
        // means no truncation.
        size_t keep;
        // Selects the damage: 0 none beyond the truncation, 1 the first byte of the magic, 2 the
        // length of the first block.
        uint32_t corruptWord;
    };
    // A truncated core, a core with a bad magic, a workspace whose block length runs past the end.
    const Case cases[] = {{"rsc.neo", 60, 0}, {"rsc.neo", ~size_t(0), 1}, {"iws.neo", ~size_t(0), 2}};
    for (const Case& c : cases)
    {
        GIFolder gi;
        std::vector<uint8_t> bytes;
        if (std::string(c.extension) == "rsc.neo")
            bytes = Enlighten::WriteRadSystemCore(gi.system);
        else
            bytes = Enlighten::WriteInputWorkspace(gi.system);
        if (c.keep < bytes.size())
            bytes.resize(c.keep);
        // Flipping all eight bits changes the byte whatever its value was.
        if (c.corruptWord == 1)
            bytes[0] ^= 0xFF;
        if (c.corruptWord == 2)
        {
            // The first block's length: after magic, version, the 16-byte fixed part and type/variant.
            const uint32_t huge = 0x7FFFFFF0u;
            // The offset is 28: 8 for magic and version, 16 for the fixed part and 4 for type and
            // variant. The length placed there is close to 2 GiB, far more than the file holds.
            std::memcpy(&bytes[8 + 16 + 4], &huge, 4);
        }
        // Replaces the good chunk that the GIFolder constructor wrote; the other chunks stay
        // intact.
        gi.Put(c.extension, bytes);
        RadiosityDataManager cache;
        FilesTesting::CapturedErrors errors;
        EXPECT_FALSE(cache.LoadSystemData(gi.Folder(), gi.hash)) << c.extension;
        const std::string expected = std::string("Failed reading from: '") + MakeGIFileRelativePath(gi.hash, c.extension).c_str() + "'.\n";
        // Searched for among the messages instead of compared with the first, so further errors do
        // not matter.
        EXPECT_NE(errors.messages.end(), std::find(errors.messages.begin(), errors.messages.end(), expected)) << c.extension;
        // A bad core fails its group; without a workspace the entry stays, unusable.
        cache.MergeLoaded();
        // With a damaged workspace the core, "rgb" and "ecm" still load, so the entry exists and
        // the hash is listed; the missing workspace is what shows the failure.
        if (c.corruptWord != 2)
            EXPECT_TRUE(cache.GetLoadedSystems().empty());
        else
            EXPECT_EQ(nullptr, cache.FindSystemData(gi.hash)->inputWorkspace);
    }
}

TEST(RadiosityDataManager, EvictsLoadedSystemsNoLongerRequired)
{
    GIFolder gi;
    RadiosityDataManager cache;
    ASSERT_TRUE(cache.LoadSystemData(gi.Folder(), gi.hash));
    // Without this merge the evictions below would find an empty sorted list and remove nothing.
    cache.MergeLoaded();
    // The required list has to be sorted, which a single hash is in any case.
    cache.EvictSystemsExcept({gi.hash});
    EXPECT_NE(nullptr, cache.FindSystemData(gi.hash));
    // With nothing required, what is in the sorted list is evicted, and both the entry and the
    // list must show it.
    cache.EvictSystemsExcept({});
    EXPECT_EQ(nullptr, cache.FindSystemData(gi.hash));
    EXPECT_TRUE(cache.GetLoadedSystems().empty());
}

TEST(ZizavGeoStream, SmallReadsComeFromThePageAndCrossingReadsGoToTheFile)
{
    FilesTesting::TempFolder folder;
    std::string contents(5000, '\0');
    // A byte depends on its position, so a read from a wrong offset shows: position 4090 holds 214
    // and position 4099 holds 21, both modulo 256.
    for (size_t i = 0; i < contents.size(); ++i)
        contents[i] = char(i * 7);
    const std::string path = folder.Write("data", contents);
    File file;
    ASSERT_TRUE(file.Open(EngineString(path.c_str())));
    ZizavGeoStream stream(file);
    uint8_t six[6];
    // Six bytes from 4090 end exactly at 4096, so they fit in the first page and no unbuffered
    // read is recorded.
    stream.SetPosition(4090);
    ASSERT_EQ(6u, stream.Read(six, 1, 6));
    EXPECT_FALSE(stream.HasUnbufferedReads());
    EXPECT_EQ(uint8_t(4090 * 7), six[0]);
    uint8_t ten[10];
    // Ten bytes from the same place reach 4099, past the page's end, so this read goes to the
    // file. Checking the last byte shows that the part beyond the boundary is right too.
    stream.SetPosition(4090);
    ASSERT_EQ(10u, stream.Read(ten, 1, 10));
    EXPECT_TRUE(stream.HasUnbufferedReads());
    EXPECT_EQ(uint8_t(4099 * 7), ten[9]);
    // The last page holds only what the file has; a read past it fails at the end.
    uint8_t tail[8];
    // Four bytes are left of the 5000, too few for one element of eight, so the count returned is
    // 0 and the stream is no longer ok.
    stream.SetPosition(4996);
    EXPECT_EQ(0u, stream.Read(tail, 8, 1));
    EXPECT_FALSE(stream.IsOk());
}

TEST(ProbeSetPositions, ReadsItsCountOfPositionsAndRefusesAShortFile)
{
    FilesTesting::TempFolder folder;
    // The positions are returned after the file and stream are gone, so they must own their data.
    auto read = [&](const std::string& bytes) {
        File file;
        EXPECT_TRUE(file.Open(EngineString(folder.Write("pos", bytes).c_str())));
        ZizavGeoStream stream(file);
        return ReadProbeSetPositions(stream);
    };
    // A four-byte count and two positions of 16 bytes. Setting the lowest byte makes the count 2,
    // which gives 8 floats.
    std::string two(4 + 32, '\0');
    two[0] = 2;
    ProbeSetPositions* positions = read(two);
    ASSERT_NE(nullptr, positions);
    EXPECT_EQ(8u, positions->positions.size());
    DestroyProbeSetPositions(positions);
    // A count of zero is valid: an object without positions, not null.
    ProbeSetPositions* none = read(std::string(4, '\0'));
    ASSERT_NE(nullptr, none);
    EXPECT_TRUE(none->positions.empty());
    DestroyProbeSetPositions(none);
    // Twenty bytes hold the count of 2 but one position only, so the read comes up short and is
    // refused.
    EXPECT_EQ(nullptr, read(two.substr(0, 20)));
}
} // namespace

namespace
{
// The kit's stream over bytes in memory.
class MemoryGeoStream : public Geo::IGeoStream
{
public:
    explicit MemoryGeoStream(std::vector<uint8_t> bytes)
        : m_Bytes(std::move(bytes))
    {
    }
    // Copies whole elements and leaves an incomplete one unread: with 10 bytes, three elements of
    // 4 give 2 and leave the position at 8. A short read clears m_Ok, and nothing sets it again.
    size_t Read(void* dst, size_t elementSize, size_t count) override
    {
        size_t read = 0;
        while (read < count && m_Position + int64_t(elementSize) <= int64_t(m_Bytes.size()))
        {
            std::memcpy(static_cast<uint8_t*>(dst) + read * elementSize, m_Bytes.data() + m_Position, elementSize);
            m_Position += int64_t(elementSize);
            ++read;
        }
        if (read < count)
            m_Ok = false;
        return read;
    }
    int64_t GetPosition() const override { return m_Position; }
    // The end itself is a valid position, as after skipping the last block. A position outside the
    // bytes is refused without moving or changing m_Ok.
    bool SetPosition(int64_t position) override
    {
        if (position < 0 || position > int64_t(m_Bytes.size()))
            return false;
        m_Position = position;
        return true;
    }
    bool HasUnbufferedReads() const override { return false; }
    bool IsOk() const override { return m_Ok; }
    // The stream is for reading, so a write reports zero elements.
    size_t Write(const void*, size_t, size_t) override { return 0; }

private:
    std::vector<uint8_t> m_Bytes;
    int64_t m_Position = 0;
    bool m_Ok = true;
};

// Kept in a function so that the handler, a plain function pointer that cannot capture anything,
// can reach the list.
std::vector<std::string>& KitErrors()
{
    static std::vector<std::string> errors;
    return errors;
}
void RecordKitError(const char* message)
{
    KitErrors().push_back(message);
}

TEST(GIDataFiles, AWrongMagicIsReportedAWrongVersionIsRefusedSilently)
{
    const Enlighten::SystemDescription system = Enlighten::testing::MakeWallAndFloor(MakeHash(0x10), 3, 4);
    const std::vector<uint8_t> good = Enlighten::WriteRadSystemCore(system);
    // The list lives as long as the process, so messages from an earlier run of the test are
    // dropped first.
    KitErrors().clear();
    Geo::SetErrorHandler(&RecordKitError);
    std::vector<uint8_t> version = good;
    // Byte 4 is the first one after the four-byte magic and belongs to the version.
    version[4] ^= 0x01;
    MemoryGeoStream versionStream(version);
    EXPECT_EQ(nullptr, ReadRadSystemCore(versionStream, 4));
    // Checked before the second read adds its message; the comparison below then also proves that
    // the wrong version added none.
    EXPECT_TRUE(KitErrors().empty());
    std::vector<uint8_t> magic = good;
    magic[0] ^= 0xFF;
    MemoryGeoStream magicStream(magic);
    EXPECT_EQ(nullptr, ReadRadSystemCore(magicStream, 4));
    EXPECT_EQ(std::vector<std::string> {"ReadRadSystemCore failed : invalid data format"}, KitErrors());
    // Takes the recorder out again, so that later tests do not add to this list.
    Geo::SetErrorHandler(nullptr);
}

TEST(GIDataFiles, UnrequestedBlocksAreSkippedByTheirLengthAndEmptyOnesHaveNoData)
{
    const Enlighten::SystemDescription system = Enlighten::testing::MakeWallAndFloor(MakeHash(0x10), 3, 4);
    const std::vector<uint8_t> bytes = Enlighten::WriteRadSystemCore(system);
    // Two streams over the same bytes: this one is read with every block requested and serves as
    // the reference for the one that skips.
    MemoryGeoStream all(bytes);
    Enlighten::RadSystemCore* whole = ReadRadSystemCore(all, ~0u);
    ASSERT_NE(nullptr, whole);
    ASSERT_NE(nullptr, whole->m_Links.m_Data);
    // The two reserved blocks are empty: no data.
    EXPECT_EQ(nullptr, whole->m_Reserved8.m_Data);
    EXPECT_EQ(nullptr, whole->m_Reserved1.m_Data);
    EXPECT_EQ(0u, whole->m_Reserved1.m_Length);

    // Without bit 4 the links are skipped and the block after them still parses.
    MemoryGeoStream skipping(bytes);
    Enlighten::RadSystemCore* core = ReadRadSystemCore(skipping, 1);
    ASSERT_NE(nullptr, core);
    EXPECT_EQ(nullptr, core->m_Links.m_Data);
    ASSERT_NE(nullptr, core->m_Texels.m_Data);
    // Ending exactly at the last byte shows that the skipped blocks were passed over by their full
    // length.
    EXPECT_EQ(int64_t(bytes.size()), skipping.GetPosition());
    // The texels must be the same whether or not other blocks were requested.
    EXPECT_EQ(0, std::memcmp(whole->m_Texels.m_Data, core->m_Texels.m_Data, whole->m_Texels.m_Length));
    Enlighten::DestroyRadSystemCore(whole);
    Enlighten::DestroyRadSystemCore(core);
}
}
