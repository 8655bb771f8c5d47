#pragma once

#include <cstdint>
#include <map>
#include <string>

// The achievement progress file: a small XML table of (percent, complete, announced) per
// achievement key. The protected form is a 20-byte digest followed by the enciphered document;
// the digest is keyed (HMAC-SHA-1) with a key derived from the cipher's key text, so a file that
// was altered or cut short is refused rather than read.
namespace Cobblecart
{
struct AchievementProgress
{
    double percent = 0.0;
    bool isComplete = false;
    bool isAnnounced = false;
    bool operator==(const AchievementProgress&) const = default;
};

// The game's data cipher: AES-256 in counter mode under a key derived from the key text, with
// a fresh counter block in front of every enciphered text, and a keyed 20-byte digest.
class DataCipher
{
public:
    static constexpr std::size_t kDigestSize = 20;
    explicit DataCipher(const std::string& keyText);
    std::string Encipher(const std::string& plain) const;
    // Empty when the bytes are too short to hold a counter block.
    std::string Decipher(const std::string& sealed) const;
    std::string Digest(const std::string& bytes) const;

private:
    unsigned char m_CipherKey[32];
    unsigned char m_DigestKey[32];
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

    static std::string ToXml(const std::map<std::string, AchievementProgress>& table);
    static bool FromXml(const std::string& text, std::map<std::string, AchievementProgress>& table);

private:
    std::string m_Path;
    DataCipher m_Cipher;
    bool m_Protect;
};
}
