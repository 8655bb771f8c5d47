#pragma once

#include "Platform/Core/storage/AtomicFile.h"
#include "Scripts/Game/saves/SaveDataCipher.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

// The local persistent dictionary of typed values under text keys, kept in one XML file, plain
// or sealed (a SHA-1 digest of the cipher text, then the cipher text). A save writes a temporary
// file of its own ("<file>.tmp.XXXXXX"), syncs it and swaps it in, keeping the previous file as
// the backup, so an interrupted save leaves the old file or the new one; Load falls back from the
// main file to the backup and then to the safety copy. The store saves by itself only in
// PassAndSave with its save-at-once flag set; otherwise its owner calls Save.
namespace Cobblecart
{
class KeyValueStore
{
public:
    using Value = std::variant<std::int32_t, float, bool, std::string>;
    // Where the last Load took its entries from.
    enum class Source
    {
        kNone,
        kMain,
        kBackup,
        kSafetyCopy,
    };
    static constexpr const char* kTemporarySuffix = ".tmp";
    static constexpr const char* kBackupSuffix = ".bak";
    static constexpr const char* kSafetyCopySuffix = ".safe";
    // Why a sealed file was refused.
    static constexpr const char* kTooShortMessage = "The store file is too short to hold its digest.";
    static constexpr const char* kDamagedMessage = "The store file is damaged: its digest does not match.";

    KeyValueStore(std::string path, bool encrypted, const std::string& password);

    bool get_IsDirty() const { return m_Dirty; }
    const std::string& GetPath() const { return m_Path; }
    // Later saves and loads use the new path; the entries stay.
    void SetPath(std::string path)
    {
        m_Path = std::move(path);
        m_MainBytes.clear();
    }
    bool IsEncrypted() const { return m_Encrypted; }
    bool get_SaveAtOnce() const { return m_SaveAtOnce; }
    void set_SaveAtOnce(bool saveAtOnce) { m_SaveAtOnce = saveAtOnce; }

    // Readers: the default when the key is absent; a value of another kind is an invalid-cast
    // error, never a conversion.
    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue) const;
    float GetFloat(const std::string& key, float defaultValue) const;
    bool GetBool(const std::string& key, bool defaultValue) const;
    std::string GetString(const std::string& key, const std::string& defaultValue) const;
    bool HasKey(const std::string& key) const { return m_Entries.count(key) != 0; }
    // Whether the key holds a value of that kind (false when it is absent).
    template<class T>
    bool Holds(const std::string& key) const
    {
        const auto found = m_Entries.find(key);
        return found != m_Entries.end() && std::holds_alternative<T>(found->second);
    }
    std::size_t GetCount() const { return m_Entries.size(); }

    // Writers: each marks the store dirty, even when the value does not change.
    bool SetInt(const std::string& key, std::int32_t value) { return SetValue(key, value); }
    bool SetFloat(const std::string& key, float value) { return SetValue(key, value); }
    bool SetBool(const std::string& key, bool value) { return SetValue(key, value); }
    bool SetString(const std::string& key, const std::string& value) { return SetValue(key, value); }
    bool SetValue(const std::string& key, Value value);
    // Any kind the store holds, by its type.
    template<class T>
    bool Set(const std::string& key, T value)
    {
        return SetValue(key, Value(std::move(value)));
    }
    // (stored int, or nothing) + delta, wrapping, clamped to [min, max]; stored and returned.
    std::int32_t AddClamped(const std::string& key, std::int32_t delta, std::int32_t min, std::int32_t max);
    bool DeleteKey(const std::string& key);
    // Hands the value back unchanged, saving the store first when it saves at once. A failed
    // save leaves the store dirty for its owner's next save.
    template<class T>
    T PassAndSave(T value)
    {
        static_assert(std::is_same_v<T, std::int32_t> || std::is_same_v<T, float> || std::is_same_v<T, bool>, "PassAndSave takes an int, a float or a bool");
        if (m_SaveAtOnce)
            Save();
        return value;
    }
    bool DeleteAll();

    // Writes the entries whatever the dirty flag; true on success, which clears it. A failed save
    // leaves the main and backup files as they were, no temporary behind, and errno set to why.
    bool Save();
    // Saves unless the main file holds the very bytes a save would write, as this store last read
    // or wrote them there: a save of what was just read writes nothing. True when the main file
    // holds the entries after; the dirty flag is cleared then.
    bool SaveChanges();
    // Reads the main file, else the backup, else the safety copy; failures only move on. A load
    // that read a file leaves the store dirty. Answers where the entries came from.
    Source Load();
    Source GetLoadSource() const { return m_LoadSource; }
    // Copies a non-empty main file to the safety copy.
    void MakeSafetyCopy();

    // The file's XML document (UTF-8 with a byte-order mark) and the bytes written to disk.
    std::string BuildDocument() const;
    std::string BuildFileBytes() const;

private:
    template<class F>
    bool Modify(F&& change);
    // Throws on any damage; the caller moves on to the next file.
    // Answers the bytes read when they are in the current format, else nothing.
    std::string LoadFile(const std::string& path);
    void ParseXml(const std::string& document);
    bool WriteFile(const std::string& bytes);

    std::string m_Path;
    bool m_Encrypted;
    std::map<std::string, Value> m_Entries;
    // The keys in the order they were first set: the file lists the entries in that order.
    std::vector<std::string> m_Order;
    bool m_Dirty = false;
    bool m_SaveAtOnce = false;
    // A sealed store's cipher and the key of files sealed by earlier builds (the password itself
    // is not kept); a plain store has neither.
    std::optional<SaveDataCipher> m_Cipher;
    unsigned char m_EarlierKey[32] = {};
    Source m_LoadSource = Source::kNone;
    // What the main file held when this store last read or wrote it; empty when unknown.
    std::string m_MainBytes;
};

// The game's other files are saved as the store saves: through a temporary of each writer's own.
using plat::WriteFileAtomically;
}
