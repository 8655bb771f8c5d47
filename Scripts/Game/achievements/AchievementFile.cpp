/*
 * Turns a table of achievement progress into XML and back, and keeps it in one file on disk.
 * Saving runs ToXml, then seals the text when protection is on, then hands the finished bytes to
 * an atomic write. Loading runs the same steps backwards and reports the stage that failed as a
 * LoadResult. The XML pair is static and knows nothing of the cipher, so the document format can
 * be exercised without a file.
 */
#include "Scripts/Game/achievements/AchievementFile.h"

#include "Scripts/Game/progress/KeyValueStore.h"

#include "Platform/ScriptRuntime/ManagedException.h"

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace Cobblecart
{
namespace
{
constexpr const char* kAchievementsRoot = "achievements";
constexpr const char* kAchievementItem = "achievement";
constexpr const char* kAchievementKeyAttribute = "key";
constexpr const char* kPercentAttribute = "percent";
constexpr const char* kCompleteAttribute = "complete";
constexpr const char* kAnnouncedAttribute = "announced";
// Just the exact spellings "True" and "true" count as set. A missing attribute reads as empty text
// and so as false, as do "yes" and "1".
bool ParseFlagText(const pugi::xml_attribute& attribute)
{
    const std::string text = attribute.as_string();
    return text == "True" || text == "true";
}
}

AchievementFile::AchievementFile(std::string path, const std::string& keyText, bool protect)
    : m_Path(std::move(path))
    , m_Cipher(keyText)
    , m_Protect(protect)
{
}

std::string AchievementFile::ToXml(const std::map<std::string, AchievementProgress>& table)
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = document.append_child(kAchievementsRoot);
    for (const auto& [key, entry] : table)
    {
        pugi::xml_node item = root.append_child(kAchievementItem);
        item.append_attribute(kAchievementKeyAttribute) = key.c_str();
        char percent[32];
        // Seventeen significant digits are enough for a double to come back bit for bit: 0.1 is
        // written as 0.10000000000000001 and parses to the same value. A shorter format would
        // break the equality of a saved and a reloaded table.
        std::snprintf(percent, sizeof(percent), "%.17g", entry.percent);
        item.append_attribute(kPercentAttribute) = percent;
        item.append_attribute(kCompleteAttribute) = entry.isComplete ? "True" : "False";
        item.append_attribute(kAnnouncedAttribute) = entry.isAnnounced ? "True" : "False";
    }
    std::ostringstream out;
    document.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

bool AchievementFile::FromXml(const std::string& text, std::map<std::string, AchievementProgress>& table)
{
    pugi::xml_document document;
    // The reader expands no entities of a document type: the file is plain data.
    if (!document.load_buffer(text.data(), text.size(), pugi::parse_default))
        return false;
    pugi::xml_node root = document.child(kAchievementsRoot);
    if (!root)
        return false;
    std::map<std::string, AchievementProgress> read;
    for (pugi::xml_node item : root.children(kAchievementItem))
    {
        AchievementProgress entry;
        const char* percent = item.attribute(kPercentAttribute).as_string();
        char* end = nullptr;
        const double value = std::strtod(percent, &end);
        // A number counts when strtod consumed at least one character and stopped at the end of
        // the text. "37.5" gives 37.5, while "12x" stops at the x and an empty or missing
        // attribute consumes nothing, so both give 0.
        entry.percent = end != percent && *end == '\0' ? value : 0.0;
        entry.isComplete = ParseFlagText(item.attribute(kCompleteAttribute));
        entry.isAnnounced = ParseFlagText(item.attribute(kAnnouncedAttribute));
        // When a key occurs twice in the document, the later item wins.
        read[item.attribute(kAchievementKeyAttribute).as_string()] = entry;
    }
    // Entries are merged over the caller's table: keys the document lacks keep their values.
    // Nothing is written before this point, which is how a refused document leaves the table
    // untouched.
    for (const auto& [key, entry] : read)
        table[key] = entry;
    return true;
}

AchievementFile::LoadResult AchievementFile::Load(std::map<std::string, AchievementProgress>& table) const
{
    std::ifstream in(m_Path, std::ios::binary);
    if (!in)
        return LoadResult::kMissing;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string document = bytes;
    if (m_Protect)
    {
        try
        {
            switch (SealedData::Open(m_Cipher, bytes, document))
            {
            case SealedData::OpenResult::kTooShort: return LoadResult::kTooShort;
            case SealedData::OpenResult::kBadDigest: return LoadResult::kBadDigest;
            case SealedData::OpenResult::kOpened: break;
            }
        }
        catch (const plat::do2rur::ManagedException&)
        {
            // The digest covers the enciphered bytes, so it can match and deciphering still fail,
            // for instance under another key text. Such an exception becomes an ordinary result
            // here and does not reach the caller.
            return LoadResult::kBadDocument;
        }
    }
    return FromXml(document, table) ? LoadResult::kLoaded : LoadResult::kBadDocument;
}

bool AchievementFile::Save(const std::map<std::string, AchievementProgress>& table) const
{
    return WriteFileAtomically(m_Path, FileBytes(table));
}

std::string AchievementFile::FileBytes(const std::map<std::string, AchievementProgress>& table) const
{
    const std::string document = ToXml(table);
    return m_Protect ? SealedData::Seal(m_Cipher, document) : document;
}
}
