/*
 * Loads settings from a JSON file at construction, serves them from memory, and writes them back
 * in Synchronize, which the destructor also calls. Set and Remove only change the dictionary and
 * mark it dirty; a clean store is never written. Opening first clears leftovers of interrupted
 * saves, then reads the file, moving it aside if it does not hold a dictionary. The standard
 * object is made on demand under its own mutex, and each object guards its values with another.
 */
#include "Platform/Core/storage/UserDefaults.h"

#include "Platform/Core/storage/AtomicFile.h"
#include "Platform/Core/storage/Bundle.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/SystemLog.h"
#include "Platform/Core/storage/UserFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace plat
{
namespace
{
std::mutex s_StandardMutex;
std::unique_ptr<UserDefaults> s_Standard;

std::string StandardPath()
{
    // The name used when the bundle has no identifier or an unusable one. "com.example.game" is
    // accepted; "a/b" is not, as a slash would lead to another folder, nor is a leading dot.
    std::string identifier = "cobblecart";
    PropertyValue value = Bundle::Main().InfoValue("CFBundleIdentifier");
    if (const std::string* text = value.AsString())
    {
        // The identifier names a file: only plain name characters are taken from it.
        if (!text->empty() && text->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.-_") == std::string::npos &&
            (*text)[0] != '.')
            identifier = *text;
    }
    return GetUserFolder(UserFolder::kPreferences) + "/" + identifier + ".json";
}

bool ReadFile(const std::string& path, std::string& text, bool& exists)
{
    FILE* file = fopen(path.c_str(), "rb");
    // A missing file (ENOENT) is the ordinary first start and leaves exists false; any other
    // failure to open counts as a file that is there, so Read logs it.
    exists = file != nullptr || errno != ENOENT;
    if (file == nullptr)
        return false;
    char buffer[65536];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, read);
    bool ok = ferror(file) == 0;
    fclose(file);
    return ok;
}

// False with errno set to the first failure's.
bool WriteAtomically(const std::string& path, const std::string& text)
{
    size_t slash = path.find_last_of('/');
    // A bare file name or one directly under "/" has no folder to create.
    if (slash != std::string::npos && slash > 0 && !CreateFolder(path.substr(0, slash)))
    {
        // Synchronize reports the reason from errno, which would read as success if it were still
        // 0.
        if (errno == 0)
            errno = ENOTDIR;
        return false;
    }
    return WriteFileAtomically(path, text);
}
}

UserDefaults& UserDefaults::Standard()
{
    std::lock_guard<std::mutex> lock(s_StandardMutex);
    if (s_Standard == nullptr)
    {
        // The path is settled here, so a later change of identifier or home folder has no effect
        // until ResetStandard.
        s_Standard.reset(new UserDefaults(StandardPath()));
        const std::string& language = GetDeviceProfile().preferredLanguage;
        if (!language.empty())
            s_Standard->RegisterDefaults({{"AppleLanguages", PropertyValue(PropertyValue::Array {PropertyValue(language)})}});
    }
    return *s_Standard;
}

void UserDefaults::ResetStandard()
{
    std::lock_guard<std::mutex> lock(s_StandardMutex);
    // Destroying the object saves its unsaved changes. References got from Standard() before this
    // dangle afterwards.
    s_Standard.reset();
}

UserDefaults::UserDefaults(std::string path)
    : m_Path(std::move(path))
{
    if (const int removed = RemoveStaleTemporaries(m_Path); removed > 0)
        SystemLog("UserDefaults: removed %d unfinished save(s) of %s", removed, m_Path.c_str());
    Read();
}

UserDefaults::~UserDefaults()
{
    // The last chance to save; a failure is reported by Synchronize, but the changes are lost with
    // the object.
    Synchronize();
}

void UserDefaults::Read()
{
    std::string text;
    bool exists = false;
    if (!ReadFile(m_Path, text, exists))
    {
        if (exists)
            SystemLog("UserDefaults: cannot read %s: %s", m_Path.c_str(), strerror(errno));
        return;
    }
    std::string error;
    // Text that does not parse and valid JSON of another kind, such as "[2]", both end up set
    // aside below; the log line tells them apart.
    std::optional<PropertyValue> values = FromJson(text, &error);
    if (values && values->AsDictionary() != nullptr)
    {
        m_Values = *values->AsDictionary();
        return;
    }
    // An earlier damaged file set aside is kept: this one takes the first free name.
    const std::string aside = MoveAside(m_Path);
    SystemLog("UserDefaults: %s is not a JSON dictionary (%s); moved to %s", m_Path.c_str(), values ? "another value" : error.c_str(),
        aside.c_str());
}

PropertyValue UserDefaults::Get(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A value that was set hides the registered one, even if it is a null value.
    auto found = m_Values.find(key);
    if (found != m_Values.end())
        return found->second;
    found = m_Registered.find(key);
    return found != m_Registered.end() ? found->second : PropertyValue();
}

bool UserDefaults::Contains(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Values.count(key) != 0 || m_Registered.count(key) != 0;
}

std::vector<std::string> UserDefaults::Keys() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<std::string> keys;
    for (const auto& [key, value] : m_Values)
        keys.push_back(key);
    return keys;
}

void UserDefaults::Set(const std::string& key, PropertyValue value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Values[key] = std::move(value);
    m_Dirty = true;
}

void UserDefaults::Remove(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The erase stands first so that it always runs: with m_Dirty in front, a store already dirty
    // would skip it. Removing an unknown key causes no write, and a registered default for the key
    // shows again.
    m_Dirty = m_Values.erase(key) > 0 || m_Dirty;
}

void UserDefaults::RegisterDefaults(const PropertyValue::Dictionary& defaults)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Kept apart from m_Values and not marked dirty, so registered defaults never reach the file
    // and must be registered anew for each object.
    for (const auto& [key, value] : defaults)
        m_Registered[key] = value;
}

bool UserDefaults::Synchronize()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Dirty)
        return true;
    // Cleared so that an errno left by some earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    if (!WriteAtomically(m_Path, ToJson(PropertyValue(m_Values), true) + "\n"))
    {
        // Taken before the logging calls, which may change errno.
        const char* reason = strerror(errno);
        SystemLog("UserDefaults: cannot write %s: %s", m_Path.c_str(), reason);
        if (!m_SaveFailureSaid)
        {
            // The system log is not where a person looks; the earlier file stays as it was.
            m_SaveFailureSaid = true;
            fflush(stdout);
            fprintf(stderr, "cobblecart: the settings could not be saved to %s (%s); the earlier settings file is kept\n", m_Path.c_str(), reason);
        }
        // m_Dirty is still set here, so the next call, or the destructor, tries again.
        return false;
    }
    m_Dirty = false;
    return true;
}
}
