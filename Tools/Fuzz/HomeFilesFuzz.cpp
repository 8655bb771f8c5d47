// The files the game keeps in its home, as outside bytes: the first byte picks the file (progress
// store, settings store, achievements, a saved machine, a protected text) and whether the rest is
// stored as is or sealed first with the reader's key, so that the readers behind the seal see
// the bytes too. Each reader refuses what it cannot read and keeps nothing of it; what a store or
// the achievements read is written back and reads again to the same.
#include "Content/Manifest/ContraptionFiles.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/GameScripts.h"
#include "Scripts/Game/saves/ContraptionFiles.h"
#include "Scripts/Game/saves/SaveDataCipher.h"
#include "Scripts/Game/saves/ProtectedTextFile.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/achievements/AchievementFile.h"
#include "Scripts/Game/progress/KeyValueStore.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

namespace
{
constexpr const char* kKey = "fuzz-home-key";

std::filesystem::path s_Home;

// The files of the readers go with the process, before the input folder they lie in.
struct HomeRemoval
{
    ~HomeRemoval()
    {
        std::error_code ignored;
        std::filesystem::remove_all(s_Home, ignored);
    }
};

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ReadStore(const std::string& bytes, bool encrypted)
{
    const std::filesystem::path path = s_Home / "store.dat";
    std::filesystem::remove(path.string() + Cobblecart::KeyValueStore::kBackupSuffix);
    std::filesystem::remove(path.string() + Cobblecart::KeyValueStore::kSafetyCopySuffix);
    WriteBytes(path, bytes);
    Cobblecart::KeyValueStore store(path.string(), encrypted, kKey);
    if (store.Load() != Cobblecart::KeyValueStore::Source::kMain)
        return;
    // Written back as a save writes it (without the save's waits for the disk).
    const std::string read = store.BuildDocument();
    WriteBytes(path, store.BuildFileBytes());
    Cobblecart::KeyValueStore again(path.string(), encrypted, kKey);
    if (again.Load() != Cobblecart::KeyValueStore::Source::kMain || again.BuildDocument() != read)
        abort();
}

void ReadAchievements(const std::string& bytes, bool protect)
{
    const std::filesystem::path path = s_Home / "achievements.dat";
    WriteBytes(path, bytes);
    const Cobblecart::AchievementFile file(path.string(), kKey, protect);
    std::map<std::string, Cobblecart::AchievementProgress> table {{"kept", {}}};
    if (file.Load(table) != Cobblecart::AchievementFile::LoadResult::kLoaded)
    {
        if (table.size() != 1 || table.count("kept") != 1)
            abort();
        return;
    }
    // Written back as a save writes it (without the save's waits for the disk).
    const std::string document = Cobblecart::AchievementFile::ToXml(table);
    WriteBytes(path, protect ? Cobblecart::SealedData::Seal(Cobblecart::SaveDataCipher(kKey), document) : document);
    std::map<std::string, Cobblecart::AchievementProgress> again;
    if (file.Load(again) != Cobblecart::AchievementFile::LoadResult::kLoaded || again.size() != table.size())
        abort();
}

void ReadMachine(const std::string& bytes)
{
    const std::string folder = (s_Home / "machines").string();
    std::filesystem::create_directories(folder);
    WriteBytes(Cobblecart::ContraptionFiles::PathIn(folder, "level"), bytes);
    Cobblecart::ListContainer dataset;
    if (Cobblecart::ContraptionFiles::LoadDatasetIn(folder, "level", dataset) != Cobblecart::ContraptionFiles::LoadResult::kLoaded && !dataset.GetUnits().empty())
        abort();
}

void ReadProtectedText(const std::string& bytes)
{
    const std::filesystem::path path = s_Home / "text.dat";
    WriteBytes(path, bytes);
    (void)Cobblecart::ProtectedTextFile(kKey).Read(path.string());
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    do2rur_init("DO2RUR Root Domain");
    RegisterGameScripts();
    s_Home = std::filesystem::path(WriteFuzzInputFile("home", nullptr, 0)).parent_path() / "home-files";
    std::filesystem::create_directories(s_Home);
    static HomeRemoval removal;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string payload(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool seal = (data[0] & 0x80) != 0;
    const Cobblecart::SaveDataCipher cipher(kKey);
    const std::string sealed = seal ? Cobblecart::SealedData::Seal(cipher, payload) : payload;
    try
    {
        switch ((data[0] & 0x7F) % 5)
        {
        case 0: ReadStore(sealed, true); break;
        case 1: ReadStore(payload, false); break;
        case 2: ReadAchievements(sealed, seal); break;
        case 3: ReadMachine(seal ? Cobblecart::SaveDataCipher(Manifest::ContraptionFiles::kKeyText).Encrypt(payload) : payload); break;
        default: ReadProtectedText(sealed); break;
        }
    }
    catch (const plat::do2rur::ManagedException&)
    {
    }
    return 0;
}
