/*
 * Keeps typed values in a map, with a second list for their order, and turns them into an XML
 * document and back. Setters go through Modify, which marks the store dirty; a save builds the
 * document, seals it if the store is encrypted, and swaps it in with renames. Loading runs the
 * other way and refills the store through the same setters. Damage found while loading is thrown
 * inside LoadFile and caught in Load, which tries the next file, whereas a failed save answers
 * false. The remembered bytes of the main file let SaveChanges skip a write that would change
 * nothing.
 */
#include "Scripts/Game/progress/KeyValueStore.h"

#include "Platform/Core/storage/AtomicFile.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"

#include <openssl/evp.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace Cobblecart
{
namespace
{
// These names are part of the file format: after a change to them, files already on disk would no
// longer load.
constexpr const char* kStoreRoot = "store";
constexpr const char* kKeyAttribute = "key";
constexpr const char* kValueAttribute = "value";
constexpr const char* kStoreIndent = "  ";
// The order must match the alternatives of Value, because index() picks the name: a float has
// index 1 and so becomes "Single". The names are also the element names in the file, and ParseXml
// skips an element whose name is not listed.
constexpr const char* kKindNames[] = {"Int32", "Single", "Boolean", "String"};
constexpr const char kByteOrderMark[] = "\xEF\xBB\xBF";

// A stat that fails for whatever reason counts as absent, and a directory counts as present.
bool Exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Takes the size by seeking to the end, then reads it in one go; binary mode keeps the bytes exact
// for the digest. An empty file gives an empty string, and the callers decide what that means.
std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("The store file could not be opened.");
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    // tellg answers -1 on failure, which must be caught before it is turned into a size.
    if (length < 0)
        throw std::runtime_error("The store file could not be read.");
    // The limit also keeps the length within an int, which the cast in ReadEarlierSealedTable
    // relies on.
    if (length > INT32_MAX)
        throw std::overflow_error("The store file is too large.");
    in.seekg(0, std::ios::beg);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (!in.read(bytes.data(), length))
        throw std::runtime_error("The store file could not be read.");
    return bytes;
}

// The text must not be null. Characters go to isspace as unsigned char because negative values are
// undefined there, and a text of spaces alone becomes empty.
std::string Trimmed(const char* text)
{
    std::string s(text);
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

// Strict, unlike the float reader: an optional sign, then digits only, so "+7" gives 7 and "1,000"
// is refused. On failure value is left as it was.
bool ParseStoredInt(const char* text, std::int32_t& value)
{
    const std::string s = Trimmed(text);
    std::size_t at = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    // Refuses an empty text and a lone sign, which also makes the later look at s[0] valid.
    if (at == s.size())
        return false;
    long long parsed = 0;
    for (; at < s.size(); ++at)
    {
        if (!std::isdigit(static_cast<unsigned char>(s[at])))
            return false;
        parsed = parsed * 10 + (s[at] - '0');
        // The bound is one above INT32_MAX so that the digits of -2147483648 pass, and stopping
        // here keeps a long run of digits from overflowing parsed.
        if (parsed > static_cast<long long>(INT32_MAX) + 1)
            return false;
    }
    parsed = s[0] == '-' ? -parsed : parsed;
    // Sorts out the one magnitude the loop lets through: "-2147483648" is accepted, "2147483648"
    // is not.
    if (parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<std::int32_t>(parsed);
    return true;
}

// Lenient: white space, a leading or trailing sign, parentheses for a negative number, group
// separators and a currency sign are allowed around the digits.
bool ParseStoredFloat(const char* text, float& value)
{
    std::string s = Trimmed(text);
    bool negative = false;
    // Accounting style: "(1.5)" loses its parentheses here and comes out as -1.5 at the end.
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')')
    {
        negative = true;
        s = s.substr(1, s.size() - 2);
    }
    // strtof wants the sign in front, so "1.5-" is turned into "-1.5".
    if (!s.empty() && (s.back() == '-' || s.back() == '+'))
    {
        s.insert(s.begin(), s.back());
        s.pop_back();
    }
    // Positions are not checked: "$1,234.5" becomes "1234.5", and "1,2,3" reads as 123.
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == ',' || c == '$'; }), s.end());
    // Dropping a currency sign can uncover a space, as in "$ 5", so the text is trimmed again.
    s = Trimmed(s.c_str());
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0])))
        return false;
    const std::string lower = [&] {
        std::string l = s;
        std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return l;
    }();
    // The runtime's words for the values that are no finite number, with an optional sign; the
    // upper-case words an earlier writer used read back as well. No hexadecimal numbers.
    const bool signedWord = !lower.empty() && (lower[0] == '-' || lower[0] == '+');
    const std::string word = signedWord ? lower.substr(1) : lower;
    if (word == "nan" || word == "infinity" || word == "inf")
    {
        const float special = word == "nan" ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
        // The comparison works as an exclusive or: "-infinity" and "(infinity)" both give negative
        // infinity.
        value = (lower[0] == '-') != negative ? -special : special;
        return true;
    }
    // Only characters of a decimal number may reach strtof, which would otherwise also take forms
    // such as "0x10".
    if (lower.find_first_not_of("0123456789.e+-") != std::string::npos)
        return false;
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so a stale value would
    // look like a failure.
    errno = 0;
    const float parsed = std::strtof(s.c_str(), &end);
    // The whole text has to be used up: "1.5e" stops at the "e" and is refused, and "1e39" is
    // refused as out of a float's range.
    if (end == s.c_str() || *end != '\0' || errno == ERANGE)
        return false;
    value = negative ? -parsed : parsed;
    return true;
}

// Letter case is ignored, so the "True" that BuildDocument writes reads back; "1" is refused.
bool ParseStoredBool(const char* text, bool& value)
{
    std::string s = Trimmed(text);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (s != "true" && s != "false")
        return false;
    value = s == "true";
    return true;
}

// At most seven significant digits, as the value's default text form.
std::string FloatText(float value)
{
    // %G would print its own words for these values, so they are spelled out in forms
    // ParseStoredFloat accepts.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0.0f ? "Infinity" : "-Infinity";
    char text[32];
    // Seven digits can round a large value: 16777216 is written as 1.677722E+07 and reads back as
    // 16777220.
    std::snprintf(text, sizeof(text), "%.7G", static_cast<double>(value));
    return text;
}

// Must not return: ReadKind goes straight on to std::get, which relies on the kind being right.
[[noreturn]] void RaiseWrongKind(const KeyValueStore::Value& stored, const char* asked)
{
    const std::string message = std::string("Specified cast is not valid: the value is a ") + kKindNames[stored.index()] + ", not a " + asked + ".";
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidCastException", message.c_str()));
}

// An absent key gives the default, but a present key of another kind raises instead of falling
// back. The asked name serves only the message and has to agree with T.
template<class T>
T ReadKind(const std::map<std::string, KeyValueStore::Value>& entries, const std::string& key, const T& defaultValue, const char* asked)
{
    const auto found = entries.find(key);
    if (found == entries.end())
        return defaultValue;
    if (!std::holds_alternative<T>(found->second))
        RaiseWrongKind(found->second, asked);
    return std::get<T>(found->second);
}

// Files of earlier builds: magic, version, nonce, tag, then the AES-GCM cipher text of a table
// with "e" elements; read so that their progress is not lost, never written.
bool ReadEarlierSealedTable(const std::string& sealed, const unsigned char* key, std::map<std::string, KeyValueStore::Value>& entries)
{
    constexpr char kEarlierMagic[5] = {'C', 'C', 'P', 'S', 1};
    // The header is 5 + 12 + 16 = 33 bytes: the nonce starts at offset 5, the tag at 17 and the
    // cipher text at 33.
    constexpr std::size_t kNonce = 12, kTag = 16, kHeader = sizeof(kEarlierMagic) + kNonce + kTag;
    if (sealed.size() < kHeader || std::memcmp(sealed.data(), kEarlierMagic, sizeof(kEarlierMagic)) != 0)
        return false;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.data() + sizeof(kEarlierMagic));
    std::string tag = sealed.substr(sizeof(kEarlierMagic) + kNonce, kTag);
    const std::size_t size = sealed.size() - kHeader;
    std::string plain(size, '\0');
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int length = 0;
    int tail = 0;
    // The tag has to be set before the final call, which is where GCM checks it; until that
    // succeeds the decrypted bytes are unverified, so they are parsed only when ok is true. The
    // default GCM nonce length is 12 bytes, matching kNonce. A null context ends the chain at
    // once, and freeing it afterwards is harmless.
    const bool ok = context != nullptr && EVP_DecryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key, nonce) == 1 && EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(plain.data()), &length, reinterpret_cast<const unsigned char*>(sealed.data() + kHeader), static_cast<int>(size)) == 1 && EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, kTag, tag.data()) == 1 && EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char*>(plain.data() + length), &tail) == 1;
    EVP_CIPHER_CTX_free(context);
    pugi::xml_document document;
    if (!ok || !document.load_buffer(plain.data(), plain.size(), pugi::parse_default & ~pugi::parse_doctype))
        return false;
    pugi::xml_node root = document.child("progress");
    if (!root)
        return false;
    // Filled on the side, so a refusal halfway through leaves the caller's entries untouched.
    std::map<std::string, KeyValueStore::Value> table;
    for (pugi::xml_node entry : root.children("e"))
    {
        const std::string type = entry.attribute("t").as_string();
        const std::string name = entry.attribute("k").as_string();
        const pugi::xml_attribute value = entry.attribute("v");
        // An unknown type letter refuses the whole table, whereas ParseXml merely skips an element
        // it does not know.
        if (type == "i")
            table[name] = static_cast<std::int32_t>(value.as_llong());
        else if (type == "f")
            table[name] = value.as_float();
        else if (type == "b")
            table[name] = std::string(value.as_string()) == "1";
        else if (type == "s")
            table[name] = std::string(value.as_string());
        else
            return false;
    }
    entries = std::move(table);
    return true;
}
}

KeyValueStore::KeyValueStore(std::string path, bool encrypted, const std::string& password)
    : m_Path(std::move(path))
    , m_Encrypted(encrypted)
{
    // A plain store never seals nor opens a sealed file: its keys would go unused.
    if (!m_Encrypted)
        return;
    // Reached only by an encrypted store, so m_Cipher has a value exactly when m_Encrypted is
    // true; BuildFileBytes and LoadFile dereference it on that ground.
    m_Cipher.emplace(password);
    // Files of earlier builds were sealed under a key of their own.
    constexpr const char kEarlierSalt[] = "cobblecart.progress.salt";
    // The -1 leaves the terminating zero out of the salt. Salt, round count and hash must stay as
    // they are, or files sealed under this key could no longer be opened.
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), reinterpret_cast<const unsigned char*>(kEarlierSalt), sizeof(kEarlierSalt) - 1, 2048, EVP_sha256(), sizeof(m_EarlierKey), m_EarlierKey);
}

// The change runs first, so one that throws does not set the flag by itself. The result is true
// even if nothing changed.
template<class F>
bool KeyValueStore::Modify(F&& change)
{
    change();
    m_Dirty = true;
    return true;
}

// In each of these four readers the type argument and the index into kKindNames must mean the same
// kind, or the error message would name the wrong one.
std::int32_t KeyValueStore::GetInt(const std::string& key, std::int32_t defaultValue) const
{
    return ReadKind<std::int32_t>(m_Entries, key, defaultValue, kKindNames[0]);
}

float KeyValueStore::GetFloat(const std::string& key, float defaultValue) const
{
    return ReadKind<float>(m_Entries, key, defaultValue, kKindNames[1]);
}

bool KeyValueStore::GetBool(const std::string& key, bool defaultValue) const
{
    return ReadKind<bool>(m_Entries, key, defaultValue, kKindNames[2]);
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const
{
    return ReadKind<std::string>(m_Entries, key, defaultValue, kKindNames[3]);
}

bool KeyValueStore::SetValue(const std::string& key, Value value)
{
    return Modify([&] {
        // Overwriting keeps a key's place, even when its kind changes: setting a, b, then a again
        // leaves the order a, b.
        const auto [entry, added] = m_Entries.insert_or_assign(key, std::move(value));
        // Listing a key only when it is new keeps m_Order free of duplicates, which BuildDocument
        // would write out twice.
        if (added)
            m_Order.push_back(entry->first);
    });
}

std::int32_t KeyValueStore::AddClamped(const std::string& key, std::int32_t delta, std::int32_t min, std::int32_t max)
{
    // The sum wraps as script integers do; the clamp tests the minimum first.
    const std::int32_t old = GetInt(key, 0);
    // Unsigned addition is used because signed overflow is undefined: 2147483647 + 1 becomes
    // -2147483648, which a minimum of 0 then turns into 0. A key holding another kind has already
    // raised in GetInt, before anything is stored.
    const std::int32_t sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(old) + static_cast<std::uint32_t>(delta));
    const std::int32_t value = sum < min ? min : (sum > max ? max : sum);
    SetInt(key, value);
    return value;
}

bool KeyValueStore::DeleteKey(const std::string& key)
{
    return Modify([&] {
        // The erase from m_Order needs a valid position, which is certain only for a key that was
        // in the map, since both hold the same keys. Deleting an absent key changes neither but
        // still marks the store dirty.
        if (m_Entries.erase(key) != 0)
            m_Order.erase(std::find(m_Order.begin(), m_Order.end(), key));
    });
}

bool KeyValueStore::DeleteAll()
{
    return Modify([&] {
        m_Entries.clear();
        m_Order.clear();
    });
}

std::string KeyValueStore::BuildDocument() const
{
    pugi::xml_document document;
    // The declaration is added as a node of its own; format_no_declaration below only keeps
    // pugixml from supplying its default one.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = document.append_child(kStoreRoot);
    for (const std::string& key : m_Order)
    {
        // at() throws if the list names a key the map lacks, so both must be changed together, as
        // SetValue, DeleteKey and DeleteAll do.
        const Value& value = m_Entries.at(key);
        pugi::xml_node entry = root.append_child(kKindNames[value.index()]);
        entry.append_attribute(kKeyAttribute) = key.c_str();
        std::string text;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // bool needs its own branch: std::to_string would write it as "1" or "0", which
                // ParseStoredBool refuses.
                if constexpr (std::is_same_v<T, std::string>)
                    text = v;
                else if constexpr (std::is_same_v<T, bool>)
                    text = v ? "True" : "False";
                else if constexpr (std::is_same_v<T, float>)
                    text = FloatText(v);
                else
                    text = std::to_string(v);
            },
            value);
        entry.append_attribute(kValueAttribute) = text.c_str();
    }
    std::ostringstream out;
    document.save(out, kStoreIndent, pugi::format_indent | pugi::format_write_bom | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

// Save and SaveChanges both build their bytes here, so what SaveChanges compares is what a save
// would write.
std::string KeyValueStore::BuildFileBytes() const
{
    const std::string document = BuildDocument();
    if (!m_Encrypted)
        return document;
    return SealedData::Seal(*m_Cipher, document);
}

bool KeyValueStore::Save()
{
    return WriteFile(BuildFileBytes());
}

bool KeyValueStore::SaveChanges()
{
    const std::string bytes = BuildFileBytes();
    // An empty m_MainBytes means the main file's content is unknown, for example after a load from
    // the backup, and so forces a write. The comparison uses remembered bytes; the disk is asked
    // only whether the file exists.
    if (m_MainBytes.empty() || bytes != m_MainBytes || !Exists(m_Path))
        return WriteFile(bytes);
    m_Dirty = false;
    return true;
}

bool KeyValueStore::WriteFile(const std::string& bytes)
{
    const std::string temporary = plat::WriteUniqueTemporary(m_Path + kTemporarySuffix, bytes);
    if (temporary.empty())
        return false;
    // Undoes this save's own names, keeping the first failure's errno for the owner.
    const auto fail = [&temporary](const std::string& side) {
        // unlink can change errno, so the original reason is put aside before the cleanup and
        // restored after it.
        const int failure = errno;
        ::unlink(temporary.c_str());
        if (!side.empty())
            ::unlink(side.c_str());
        errno = failure;
        return false;
    };
    if (Exists(m_Path))
    {
        // The old main file becomes the backup while neither name ever goes missing: a second name
        // for it beside the backup, renamed over the backup, then the new file renamed over the
        // main name. Where no second name can be made, the main file itself is renamed over the
        // backup. Each step replaces a name at once, so a failed one leaves the old backup. The
        // second name ends in this save's own letters, so no other writer uses it.
        const std::string backup = m_Path + kBackupSuffix;
        // For a main file "save" with the temporary "save.tmp.AbC123", this gives
        // "save.bak.tmp.AbC123". Load clears leftovers under that same prefix, so the two must be
        // changed together.
        const std::string side = backup + kTemporarySuffix + temporary.substr(temporary.rfind('.'));
        ::unlink(side.c_str());
        // A hard link gives the old file a second name without copying it; file systems that
        // refuse links take the other branch.
        if (::link(m_Path.c_str(), side.c_str()) == 0)
        {
            if (::rename(side.c_str(), backup.c_str()) != 0)
                return fail(side);
        }
        else if (::rename(m_Path.c_str(), backup.c_str()) != 0)
            return fail(std::string());
    }
    if (::rename(temporary.c_str(), m_Path.c_str()) != 0)
        return fail(std::string());
    // Renames are recorded in the folder, so the folder is synced as well to help the swap outlast
    // a power cut.
    plat::SyncFolderOf(m_Path);
    m_Dirty = false;
    // Set only once the new file is in place, since SaveChanges would otherwise take unwritten
    // bytes for saved ones.
    m_MainBytes = bytes;
    return true;
}

void KeyValueStore::ParseXml(const std::string& text)
{
    pugi::xml_document document;
    // Entities stay unexpanded: the file's bytes are outside input.
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size(), pugi::parse_default & ~pugi::parse_doctype);
    if (!parsed)
        throw std::runtime_error(std::string("The store file is not a well-formed document: ") + parsed.description());
    // Clears what an earlier candidate may have left half read before it threw. It comes after the
    // syntax check, so a text that is not well-formed does not touch the entries.
    DeleteAll();
    pugi::xml_node root = document.child(kStoreRoot);
    if (!root)
        throw std::runtime_error("The store file has no root element.");
    for (pugi::xml_node entry : root.children())
    {
        // Stray text between the elements also shows up as child nodes.
        if (entry.type() != pugi::node_element)
            continue;
        const char* name = entry.name();
        const auto kind = std::find_if(std::begin(kKindNames), std::end(kKindNames), [&](const char* k) { return std::strcmp(k, name) == 0; });
        if (kind == std::end(kKindNames))
            continue;
        const pugi::xml_attribute key = entry.attribute(kKeyAttribute);
        const pugi::xml_attribute value = entry.attribute(kValueAttribute);
        // A missing value condemns the whole file, while a value that is present but unreadable
        // costs only its own entry.
        if (!value)
            throw std::runtime_error("A store entry has no value.");
        std::int32_t i = 0;
        float f = 0.0f;
        bool b = false;
        const std::size_t index = static_cast<std::size_t>(kind - std::begin(kKindNames));
        const bool parses = index == 0 ? ParseStoredInt(value.value(), i) : index == 1 ? ParseStoredFloat(value.value(), f)
                                                                        : index == 2   ? ParseStoredBool(value.value(), b)
                                                                                       : true;
        if (!parses)
            continue;
        if (!key)
            throw std::runtime_error("A store entry has no key.");
        // Going through the setters keeps the map and the order list in step. If a key appears
        // twice, the later value wins and the first position stays.
        switch (index)
        {
        case 0: SetInt(key.value(), i); break;
        case 1: SetFloat(key.value(), f); break;
        case 2: SetBool(key.value(), b); break;
        default: SetValue(key.value(), std::string(value.value())); break;
        }
    }
}

std::string KeyValueStore::LoadFile(const std::string& path)
{
    std::string bytes = ReadWholeFile(path);
    if (!m_Encrypted)
    {
        ParseXml(bytes);
        return bytes;
    }
    // Checked first because the digest occupies the front of the file; a shorter file cannot be
    // split into digest and cipher text.
    if (bytes.size() < SaveDataCipher::kDigestSize)
        throw std::runtime_error(kTooShortMessage);
    // A mismatch can mean damage or the earlier format, so that format gets a try before the file
    // is refused.
    if (!SealedData::DigestMatches(bytes))
    {
        std::map<std::string, Value> earlier;
        if (!ReadEarlierSealedTable(bytes, m_EarlierKey, earlier))
            throw std::runtime_error(kDamagedMessage);
        DeleteAll();
        for (auto& [key, value] : earlier)
            SetValue(key, std::move(value));
        m_Dirty = true;
        // The empty answer leaves m_MainBytes empty, so the next SaveChanges rewrites the file in
        // the current format even if no value changes.
        return std::string();
    }
    ParseXml(m_Cipher->Decrypt(bytes, SaveDataCipher::kDigestSize));
    return bytes;
}

KeyValueStore::Source KeyValueStore::Load()
{
    const std::pair<std::string, Source> candidates[] = {
        {m_Path, Source::kMain}, {m_Path + kBackupSuffix, Source::kBackup}, {m_Path + kSafetyCopySuffix, Source::kSafetyCopy}};
    // Reset before trying, so a load that finds nothing does not keep reporting the source and
    // bytes of a previous one.
    m_LoadSource = Source::kNone;
    m_MainBytes.clear();
    // What saves cut short by an earlier run left beside the files.
    plat::RemoveStaleTemporaries(m_Path + kTemporarySuffix);
    plat::RemoveStaleTemporaries(m_Path + kBackupSuffix + kTemporarySuffix);
    plat::RemoveStaleTemporaries(m_Path + kSafetyCopySuffix);
    for (const auto& [path, source] : candidates)
    {
        if (!Exists(path))
            continue;
        // Both exception families are caught, so a damaged file of either sort leads on to the
        // next candidate instead of ending the load.
        try
        {
            std::string bytes = LoadFile(path);
            // Bytes from the backup or the safety copy are not remembered, since they say nothing
            // about the main file; SaveChanges will then write it again.
            if (source == Source::kMain)
                m_MainBytes = std::move(bytes);
            return m_LoadSource = source;
        }
        catch (const std::exception&)
        {
        }
        catch (const plat::do2rur::ManagedException&)
        {
        }
    }
    // Reached only when no candidate loaded. If none of the files exists, nothing was cleared and
    // the entries stay as they were.
    return m_LoadSource;
}

// Copies the file as it is on disk, without parsing it, so unsaved changes are not included. A
// failed read is swallowed, and the caller gets no sign of it.
void KeyValueStore::MakeSafetyCopy()
{
    try
    {
        if (!Exists(m_Path))
            return;
        const std::string bytes = ReadWholeFile(m_Path);
        // An empty main file is skipped so that it cannot replace an earlier copy that still has
        // content.
        if (!bytes.empty())
            plat::WriteFileAtomically(m_Path + kSafetyCopySuffix, bytes);
    }
    catch (const std::exception&)
    {
    }
}
}
