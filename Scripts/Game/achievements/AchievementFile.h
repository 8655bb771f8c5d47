#pragma once

#include "Scripts/Game/saves/SaveDataCipher.h"

#include <cstdint>
#include <map>
#include <string>

// The achievement progress file: a small XML table of (percent, complete, announced) per
// achievement key. The protected form is the game data cipher's 20-byte digest of the
// enciphered document followed by it, so a file that was damaged or cut short is refused rather
// than read.
namespace Cobblecart
{
struct AchievementProgress
{
    double percent = 0.0;
    bool isComplete = false;
    bool isAnnounced = false;
    bool operator==(const AchievementProgress&) const = default;
};

class AchievementFile
{
public:
    enum class LoadResult
    {
        kLoaded,
        kMissing,
        // A protected file shorter than its digest.
        kTooShort,
        // A digest that does not match the bytes after it.
        kBadDigest,
        // A document that does not read as the table.
        kBadDocument,
    };
    static constexpr const char* kTooShortMessage = "Achievements: the progress file is too short to hold its digest";
    static constexpr const char* kBadDigestMessage = "Achievements: the progress file does not match its digest";

    AchievementFile(std::string path, const std::string& keyText, bool protect = true);

    const std::string& GetPath() const { return m_Path; }
    // Reads the table; on anything but kLoaded the table is left as it was.
    LoadResult Load(std::map<std::string, AchievementProgress>& table) const;
    // Writes the table through a temporary file, synced and renamed over the file.
    bool Save(const std::map<std::string, AchievementProgress>& table) const;
    // The bytes Save writes: the document, sealed when the file is protected.
    std::string FileBytes(const std::map<std::string, AchievementProgress>& table) const;

    static std::string ToXml(const std::map<std::string, AchievementProgress>& table);
    static bool FromXml(const std::string& text, std::map<std::string, AchievementProgress>& table);

private:
    std::string m_Path;
    SaveDataCipher m_Cipher;
    bool m_Protect;
};
}
