/*
 * Keeps the keychain as a JSON array in a single file. Each item operation locks the mutex, loads
 * the whole file, searches it by service and account, and, when it changes something, writes the
 * whole array back. Nothing is cached between calls, so a change made to the file from outside
 * shows at the next call. The helpers in the unnamed namespace take no lock themselves and rely on
 * the public functions holding it.
 */
#include "Platform/Keychain/Keychain.h"

#include "Platform/Core/storage/AtomicFile.h"
#include "Platform/Core/storage/BundleInfo.h"
#include "Platform/Core/storage/UserFolders.h"

#include "Platform/Core/values/Json.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace plat
{
namespace keychain
{
const char* const kAccessibleWhenUnlocked = "ak";

namespace
{
std::mutex s_KeychainMutex;
std::string s_KeychainPath;
int s_KeychainWrites = 0;

// Call with the mutex held; GetFilePath is the locking form. An empty result means that no library
// folder is known, which loading and saving both answer with kIO.
std::string KeychainPath()
{
    if (!s_KeychainPath.empty())
        return s_KeychainPath;
    const std::string library = GetUserFolder(UserFolder::kLibrary);
    return library.empty() ? std::string() : library + "/Keychains/keychain.json";
}

// Reads every item; a missing file is an empty keychain. Refuses a file that others may access.
Status LoadItems(nlohmann::json& items)
{
    // Starts as an empty array, so that a missing or empty file leaves something Find and
    // push_back can work on.
    items = nlohmann::json::array();
    const std::string path = KeychainPath();
    if (path.empty())
        return kIO;
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link, which then
    // ends in kInteractionNotAllowed like other failures except a missing file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT ? kSuccess : kInteractionNotAllowed;
    struct stat info;
    // Checks the opened descriptor rather than the path, so the answer is about the very file read
    // below. The mask 077 covers group and others: 0640 & 077 is 040 and is refused, 0600 & 077 is
    // 0 and passes.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 077) != 0 || info.st_uid != ::getuid())
    {
        ::close(fd);
        return kInteractionNotAllowed;
    }
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(n));
    ::close(fd);
    // The loop ends with 0 at the end of the file and with a negative count on an error; a partly
    // read text must not be parsed as the keychain.
    if (n < 0)
        return kIO;
    if (text.empty())
        return kSuccess;
    // With exceptions off, malformed text gives a discarded value, which is not an array and so
    // ends in kDecode.
    items = nlohmann::json::parse(text, nullptr, false);
    if (!items.is_array() || !std::all_of(items.begin(), items.end(), [](const nlohmann::json& item) {
            // The object test comes first because value() throws on other types. A missing
            // required member defaults to null and fails is_string, while a missing accessGroup
            // defaults to "" and passes. Later reads rely on these types.
            return item.is_object() && item.value("service", nlohmann::json()).is_string() &&
                   item.value("account", nlohmann::json()).is_string() &&
                   item.value("data", nlohmann::json()).is_string() &&
                   item.value("accessible", nlohmann::json()).is_string() &&
                   item.value("accessGroup", nlohmann::json("")).is_string();
        }))
    {
        items = nlohmann::json::array();
        return kDecode;
    }
    return kSuccess;
}

// Replaces the file in one step through an owner-only temporary of this writer's own beside it.
Status SaveItems(const nlohmann::json& items)
{
    // Counted before anything can fail, so this is the number of attempts. Operations that stop at
    // the load or the search do not reach it.
    ++s_KeychainWrites;
    const std::string path = KeychainPath();
    if (path.empty())
        return kIO;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        CreateFolder(path.substr(0, slash));
    // Saves cut short by an earlier process leave their temporaries; no live save's is that old.
    RemoveStaleTemporaries(path);
    return WriteFileAtomically(path, items.dump()) ? kSuccess : kIO;
}

// Item data are bytes; the file holds them as hexadecimal text so any value survives JSON.
std::string ToHex(const std::string& bytes)
{
    static const char s_Digits[] = "0123456789abcdef";
    std::string text;
    // The unsigned type keeps bytes from 0x80 up positive, so both digit indexes stay within 0 to
    // 15: 0xff gives "ff".
    for (unsigned char c : bytes)
    {
        text.push_back(s_Digits[c >> 4]);
        text.push_back(s_Digits[c & 15]);
    }
    return text;
}

std::string FromHex(const std::string& text)
{
    // Understands the lower-case digits ToHex writes: "76" becomes 7 << 4 | 6, which is 0x76, the
    // letter v.
    const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    std::string bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<char>(digit(text[i]) << 4 | digit(text[i + 1])));
    return bytes;
}

// Returns the first match or end(). The access group plays no part in the match. The iterator
// points into `items`, so use it before the array grows or shrinks.
nlohmann::json::iterator Find(nlohmann::json& items, const std::string& service, const std::string& account)
{
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->is_object() && it->value("service", "") == service && it->value("account", "") == account)
            return it;
    return items.end();
}
}

std::string DefaultAccessGroup()
{
    std::string seed = GetBundleInfoString("AppIdentifierPrefix").value_or("");
    // Drops one final dot, since the join below adds its own: "AB12CD34EF." and "com.example.game"
    // give "AB12CD34EF.com.example.game".
    if (!seed.empty() && seed.back() == '.')
        seed.pop_back();
    const std::string identifier = GetBundleInfoString("CFBundleIdentifier").value_or("");
    return seed.empty() ? identifier : seed + "." + identifier;
}

Status CopyMatching(const std::string& service, const std::string& account, Item* result)
{
    std::lock_guard<std::mutex> lock(s_KeychainMutex);
    nlohmann::json items;
    const Status status = LoadItems(items);
    if (status != kSuccess)
        return status;
    const auto it = Find(items, service, account);
    if (it == items.end())
        return kItemNotFound;
    // A null result turns the call into a plain test for existence.
    if (result)
    {
        result->service = service;
        result->account = account;
        result->data = FromHex(it->value("data", ""));
        result->accessible = it->value("accessible", "");
        // Items of files written before groups were kept are in the default group.
        const std::string group = it->value("accessGroup", "");
        result->accessGroup = group.empty() ? DefaultAccessGroup() : group;
    }
    return kSuccess;
}

Status Add(const Item& item, Item* result)
{
    std::lock_guard<std::mutex> lock(s_KeychainMutex);
    nlohmann::json items;
    // Returning here on a failed load also protects the file: saving after it would replace the
    // unreadable contents with the new item alone.
    const Status status = LoadItems(items);
    if (status != kSuccess)
        return status;
    // The same service and account under another access group still counts as a duplicate.
    if (Find(items, item.service, item.account) != items.end())
        return kDuplicateItem;
    Item stored = item;
    if (stored.accessGroup.empty())
        stored.accessGroup = DefaultAccessGroup();
    items.push_back({{"service", stored.service},
        {"account", stored.account},
        {"data", ToHex(stored.data)},
        {"accessible", stored.accessible},
        {"accessGroup", stored.accessGroup}});
    const Status saved = SaveItems(items);
    // The caller's item is filled only once the file is written, so after a failure it keeps its
    // old contents.
    if (saved == kSuccess && result)
        *result = stored;
    return saved;
}

Status Update(const std::string& service, const std::string& account, const std::string& data,
    const std::string& accessible)
{
    std::lock_guard<std::mutex> lock(s_KeychainMutex);
    nlohmann::json items;
    const Status status = LoadItems(items);
    if (status != kSuccess)
        return status;
    const auto it = Find(items, service, account);
    if (it == items.end())
        return kItemNotFound;
    (*it)["data"] = ToHex(data);
    (*it)["accessible"] = accessible;
    return SaveItems(items);
}

Status Delete(const std::string& service, const std::string& account)
{
    std::lock_guard<std::mutex> lock(s_KeychainMutex);
    nlohmann::json items;
    const Status status = LoadItems(items);
    if (status != kSuccess)
        return status;
    const auto it = Find(items, service, account);
    if (it == items.end())
        return kItemNotFound;
    items.erase(it);
    // Deleting the last item writes an empty array; the file itself stays.
    return SaveItems(items);
}

std::string GetFilePath()
{
    std::lock_guard<std::mutex> lock(s_KeychainMutex);
    return KeychainPath();
}

void SetFilePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_KeychainMutex);
    // Touches no file; the next operation loads from the new path, and items at the old one stay
    // there.
    s_KeychainPath = path;
}

int WriteCount()
{
    std::lock_guard<std::mutex> lock(s_KeychainMutex);
    return s_KeychainWrites;
}
}
}
