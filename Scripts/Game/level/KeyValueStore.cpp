/*
 * Turns a table of typed values into an encrypted file and back. Save passes the table through
 * ToXml and Encrypt and hands the bytes to WriteFileAtomically; Load goes the other way through
 * ReadWhole, Decrypt and FromXml, one candidate file after another. Setters and deletes change
 * only the table in memory and raise the dirty flag, so nothing reaches the disk until Save is
 * called. Load replaces the whole table, so values set before it are lost.
 */
#include "Scripts/Game/level/KeyValueStore.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace Cobblecart
{
namespace
{
// The sealed file: magic, version, nonce, tag, then the cipher text of the table's XML.
constexpr char kMagic[4] = {'C', 'C', 'P', 'S'};
constexpr unsigned char kVersion = 1;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
// 4 + 1 + 12 + 16 = 33 bytes: the nonce starts at offset 5, the tag at 17 and the cipher text at
// 33. Encrypt and Decrypt both build their offsets from these sizes.
constexpr std::size_t kHeaderSize = sizeof(kMagic) + 1 + kNonceSize + kTagSize;
// Salt and iteration count go into the key, so changing either makes existing files unreadable.
constexpr const char kSalt[] = "cobblecart.progress.salt";
constexpr int kIterations = 2048;

// A write may take fewer bytes than asked, so the loop moves on by what was taken: of 5000 bytes
// with 4096 taken, the next call gets the last 904. An interrupted call is tried again, and a
// return of 0 counts as failure.
bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
}

bool ReadWhole(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The case numbers are positions in KeyValueStore::Value, and the letters are what FromXml
// matches. Reordering the variant or adding a type has to be followed in both places.
const char* TypeCode(const KeyValueStore::Value& value)
{
    switch (value.index())
    {
    case 0: return "i";
    case 1: return "f";
    case 2: return "b";
    default: return "s";
    }
}
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes)
{
    // Beside the target, so both names are in one file system, as rename needs.
    const std::string temporary = path + KeyValueStore::kTemporarySuffix;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The data is synced before the rename; otherwise the new name could survive a power cut
    // without its contents.
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // close stands on the left of && so that it runs after a failed write too.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself lasts once the folder is synced.
    const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
    {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

// PBKDF2 with SHA-256 fills the 32 bytes that AES-256 takes as a key. The same pass text gives the
// same key again, which lets a later run open the file. The mode plays no part in it.
KeyValueStore::KeyValueStore(std::string path, std::int32_t mode, const std::string& passText)
    : m_Path(std::move(path))
    , m_Mode(mode)
{
    PKCS5_PBKDF2_HMAC(passText.data(), static_cast<int>(passText.size()), reinterpret_cast<const unsigned char*>(kSalt), sizeof(kSalt) - 1, kIterations,
        EVP_sha256(), sizeof(m_Key), m_Key);
}

// An entry of another type counts as absent: nothing is converted and the default comes back. The
// other getters work the same way.
std::int32_t KeyValueStore::GetInt(const std::string& key, std::int32_t defaultValue) const
{
    const auto found = m_Table.find(key);
    return found != m_Table.end() && std::holds_alternative<std::int32_t>(found->second) ? std::get<std::int32_t>(found->second) : defaultValue;
}

float KeyValueStore::GetFloat(const std::string& key, float defaultValue) const
{
    const auto found = m_Table.find(key);
    return found != m_Table.end() && std::holds_alternative<float>(found->second) ? std::get<float>(found->second) : defaultValue;
}

bool KeyValueStore::GetBool(const std::string& key, bool defaultValue) const
{
    const auto found = m_Table.find(key);
    return found != m_Table.end() && std::holds_alternative<bool>(found->second) ? std::get<bool>(found->second) : defaultValue;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const
{
    const auto found = m_Table.find(key);
    return found != m_Table.end() && std::holds_alternative<std::string>(found->second) ? std::get<std::string>(found->second) : defaultValue;
}

// The typed setters end here. An existing key takes the new value and its type, and the store
// becomes dirty even when the value is the same.
void KeyValueStore::Set(const std::string& key, Value value)
{
    m_Table[key] = std::move(value);
    m_Dirty = true;
}

std::int32_t KeyValueStore::AddClamped(const std::string& key, std::int32_t delta, std::int32_t min, std::int32_t max)
{
    // Summed in 64 bits, so that 2147483600 + 100 reaches the clamp as 2147483700 instead of
    // overflowing. min must not be above max, as std::clamp requires.
    const std::int64_t sum = static_cast<std::int64_t>(GetInt(key, 0)) + delta;
    const std::int32_t value = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, min, max));
    SetInt(key, value);
    return value;
}

void KeyValueStore::DeleteKey(const std::string& key)
{
    m_Table.erase(key);
    m_Dirty = true;
}

void KeyValueStore::DeleteAll()
{
    m_Table.clear();
    m_Dirty = true;
}

std::string KeyValueStore::ToXml() const
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("progress");
    for (const auto& [key, value] : m_Table)
    {
        pugi::xml_node entry = root.append_child("e");
        entry.append_attribute("k") = key.c_str();
        entry.append_attribute("t") = TypeCode(value);
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>)
                    entry.append_attribute("v") = v.c_str();
                else if constexpr (std::is_same_v<T, bool>)
                    entry.append_attribute("v") = v ? "1" : "0";
                else if constexpr (std::is_same_v<T, float>)
                {
                    char text[32];
                    // Nine significant digits bring a 32-bit float back exactly.
                    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(v));
                    entry.append_attribute("v") = text;
                }
                else
                    entry.append_attribute("v") = static_cast<long long>(v);
            },
            value);
    }
    std::ostringstream out;
    document.save(out, "", pugi::format_raw);
    return out.str();
}

// Fills a separate table and moves it in at the end, so text that fails halfway leaves the present
// one alone. A repeated key keeps its last value, and one unknown type letter refuses the whole
// text.
bool KeyValueStore::FromXml(const std::string& text)
{
    pugi::xml_document document;
    // Entities stay unexpanded: the file is ours, but its bytes are outside input.
    if (!document.load_buffer(text.data(), text.size(), pugi::parse_default & ~pugi::parse_doctype))
        return false;
    pugi::xml_node root = document.child("progress");
    if (!root)
        return false;
    std::map<std::string, Value> table;
    for (pugi::xml_node entry : root.children("e"))
    {
        const std::string type = entry.attribute("t").as_string();
        const std::string key = entry.attribute("k").as_string();
        const pugi::xml_attribute value = entry.attribute("v");
        if (type == "i")
            table[key] = static_cast<std::int32_t>(value.as_llong());
        else if (type == "f")
            table[key] = value.as_float();
        else if (type == "b")
            table[key] = std::string(value.as_string()) == "1";
        else if (type == "s")
            table[key] = std::string(value.as_string());
        else
            return false;
    }
    m_Table = std::move(table);
    return true;
}

// An empty result means failure. A success cannot be empty, since even an empty text gives the 33
// header bytes.
std::string KeyValueStore::Encrypt(const std::string& plain) const
{
    unsigned char nonce[kNonceSize];
    // GCM must not use a nonce twice under one key, so each call draws a new one, and two saves of
    // the same table differ in their bytes.
    if (RAND_bytes(nonce, sizeof(nonce)) != 1)
        return std::string();
    std::string sealed(kHeaderSize + plain.size(), '\0');
    std::memcpy(sealed.data(), kMagic, sizeof(kMagic));
    sealed[sizeof(kMagic)] = static_cast<char>(kVersion);
    std::memcpy(sealed.data() + sizeof(kMagic) + 1, nonce, kNonceSize);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int length = 0;
    int tail = 0;
    // GCM's cipher text is as long as the plain text, so the buffer needs no room for padding. The
    // tag exists only after the final step and is then written into the header.
    bool ok = context != nullptr && EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, m_Key, nonce) == 1 && EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(sealed.data() + kHeaderSize), &length, reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) == 1 && EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char*>(sealed.data() + kHeaderSize + length), &tail) == 1 && EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, kTagSize, sealed.data() + sizeof(kMagic) + 1 + kNonceSize) == 1;
    EVP_CIPHER_CTX_free(context);
    return ok ? sealed : std::string();
}

bool KeyValueStore::Decrypt(const std::string& sealed, std::string& plain) const
{
    if (sealed.size() < kHeaderSize || std::memcmp(sealed.data(), kMagic, sizeof(kMagic)) != 0 || static_cast<unsigned char>(sealed[sizeof(kMagic)]) != kVersion)
        return false;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.data() + sizeof(kMagic) + 1);
    std::string tag = sealed.substr(sizeof(kMagic) + 1 + kNonceSize, kTagSize);
    const std::size_t size = sealed.size() - kHeaderSize;
    plain.assign(size, '\0');
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int length = 0;
    int tail = 0;
    // The tag is compared in the final step, so what the update step wrote to plain is unproven
    // until then and is cleared below on failure.
    const bool ok = context != nullptr && EVP_DecryptInit_ex(context, EVP_aes_256_gcm(), nullptr, m_Key, nonce) == 1 && EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(plain.data()), &length, reinterpret_cast<const unsigned char*>(sealed.data() + kHeaderSize), static_cast<int>(size)) == 1 && EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 && EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char*>(plain.data() + length), &tail) == 1;
    EVP_CIPHER_CTX_free(context);
    if (!ok)
        plain.clear();
    return ok;
}

bool KeyValueStore::ReadFile(const std::string& path)
{
    std::string sealed;
    std::string plain;
    return ReadWhole(path, sealed) && Decrypt(sealed, plain) && FromXml(plain);
}

// A candidate must read, decrypt and parse before it is taken; the first that does ends the
// search. The store counts as unchanged afterwards.
KeyValueStore::Source KeyValueStore::Load()
{
    m_Dirty = false;
    const std::pair<std::string, Source> candidates[] = {
        {m_Path, Source::kMain}, {m_Path + kTemporarySuffix, Source::kTemporary}, {m_Path + kBackupSuffix, Source::kBackup}};
    for (const auto& [path, source] : candidates)
        if (ReadFile(path))
            return m_LoadSource = source;
    m_Table.clear();
    return m_LoadSource = Source::kNone;
}

// On failure the dirty flag keeps its value, so a caller can see that changes are still unsaved.
bool KeyValueStore::Save()
{
    const std::string sealed = Encrypt(ToXml());
    if (sealed.empty() || !WriteFileAtomically(m_Path, sealed))
        return false;
    m_Dirty = false;
    return true;
}

// Copies the sealed bytes from the disk, so changes that are not yet saved do not get into the
// backup.
bool KeyValueStore::Backup()
{
    std::string bytes;
    if (!ReadWhole(m_Path, bytes) || bytes.empty())
        return false;
    return WriteFileAtomically(m_Path + kBackupSuffix, bytes);
}
}
