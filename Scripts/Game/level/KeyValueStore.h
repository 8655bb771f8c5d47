#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

// The local progress store: a table of typed values under text keys, kept in one file that is
// encrypted and authenticated with a key derived from a pass text. A save writes a temporary
// file, syncs it and renames it over the file, so an interrupted save leaves the old file or
// the new one; Load falls back to the temporary file and then to the backup copy when the main
// file cannot be read, and starts empty when none can.
namespace Cobblecart
{
class KeyValueStore
{
public:
    using Value = std::variant<std::int32_t, float, bool, std::string>;
    // Where the last Load took its table from.
    enum class Source
    {
        kNone,
        kMain,
        kTemporary,
        kBackup,
    };
    // The file the table was read from or the save wrote; the other two beside it.
    static constexpr const char* kTemporarySuffix = ".tmp";
    static constexpr const char* kBackupSuffix = ".bak";

    KeyValueStore(std::string path, std::int32_t mode, const std::string& passText);

    bool get_IsDirty() const { return m_Dirty; }
    const std::string& GetPath() const { return m_Path; }
    std::int32_t GetMode() const { return m_Mode; }

    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue) const;
    float GetFloat(const std::string& key, float defaultValue) const;
    bool GetBool(const std::string& key, bool defaultValue) const;
    std::string GetString(const std::string& key, const std::string& defaultValue) const;
    bool HasKey(const std::string& key) const { return m_Table.count(key) != 0; }
    void SetInt(const std::string& key, std::int32_t value) { Set(key, value); }
    void SetFloat(const std::string& key, float value) { Set(key, value); }
    void SetBool(const std::string& key, bool value) { Set(key, value); }
    void SetString(const std::string& key, const std::string& value) { Set(key, value); }
    void Set(const std::string& key, Value value);
    // (stored int, 0 when absent) + delta clamped to [min, max], stored and returned.
    std::int32_t AddClamped(const std::string& key, std::int32_t delta, std::int32_t min, std::int32_t max);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    std::size_t GetCount() const { return m_Table.size(); }

    // Reads the table from the main file, else the temporary one, else the backup; an empty
    // table when none reads. Answers where it came from.
    Source Load();
    Source GetLoadSource() const { return m_LoadSource; }
    // Writes the table to the file; true on success, which clears the dirty flag.
    bool Save();
    // Copies the file to the backup name when it exists and is not empty.
    bool Backup();

    // The encrypted form of a table's text and back; false when the bytes are damaged or were
    // made with another pass text.
    std::string Encrypt(const std::string& plain) const;
    bool Decrypt(const std::string& sealed, std::string& plain) const;
    // The table as text and back.
    std::string ToXml() const;
    bool FromXml(const std::string& text);

private:
    bool ReadFile(const std::string& path);

    std::string m_Path;
    std::int32_t m_Mode;
    // The cipher key derived from the pass text; the pass text itself is not kept.
    unsigned char m_Key[32];
    std::map<std::string, Value> m_Table;
    bool m_Dirty = false;
    Source m_LoadSource = Source::kNone;
};

// Writes the bytes to the path through a temporary file beside it: written, synced, renamed
// over the path, and the folder synced.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);
}
