/*
 * Finds the program's folder, loads its Info.json into the main bundle, and hands out one shared
 * bundle object for each framework path the device profile lists. Path, information dictionary and
 * loaded flag sit behind each bundle's own mutex, while a separate mutex guards the map of
 * framework bundles. The bundle mutex is not recursive, so methods that need Path() or IsLoaded()
 * call them before taking the lock themselves.
 */
#include "Platform/Core/storage/Bundle.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/SystemLog.h"

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace plat
{
namespace
{
std::string ProgramFolder()
{
    char path[4096];
    // readlink adds no terminating null, so the string below is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return ".";
    std::string program(path, static_cast<size_t>(length));
    size_t slash = program.find_last_of('/');
    // "/opt/game/app" gives "/opt/game"; "/app" has its only slash at 0 and gives "/" instead of
    // an empty string.
    return slash == std::string::npos || slash == 0 ? std::string("/") : program.substr(0, slash);
}

std::mutex s_FrameworksMutex;
std::map<std::string, std::unique_ptr<Bundle>>* s_Frameworks = nullptr;
}

Bundle& Bundle::Main()
{
    // Built once, on the first call, and never deleted, so the reference stays valid even while
    // other statics are destroyed at exit.
    static Bundle* main = [] {
        Bundle* bundle = new Bundle(ProgramFolder());
        bundle->ReadInfo();
        return bundle;
    }();
    return *main;
}

void Bundle::SetMainBundlePath(const std::string& path)
{
    Bundle& main = Main();
    {
        // The lock ends with this block because ReadInfo takes the same mutex, and would deadlock
        // if it were still held.
        std::lock_guard<std::mutex> lock(main.m_Mutex);
        main.m_Path = path;
    }
    main.ReadInfo();
}

void Bundle::ReadInfo()
{
    std::string file = Path() + "/Info.json";
    // A missing or malformed file leaves this empty dictionary, which still replaces the old one:
    // entries of the former folder and those set by SetInfoValue are gone after a read.
    PropertyValue info = PropertyValue(PropertyValue::Dictionary());
    std::ifstream in(file);
    if (in)
    {
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        std::optional<PropertyValue> read = FromJson(text.str(), &error);
        if (read && read->AsDictionary() != nullptr)
            info = std::move(*read);
        else
            SystemLog("Bundle: %s: %s", file.c_str(), read ? "not a dictionary" : error.c_str());
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Info = std::move(info);
}

Bundle* Bundle::AtPath(const std::string& path)
{
    // Checked on every call, before the map: a framework dropped from the profile answers null
    // even when its bundle was made earlier. That bundle is kept, so pointers already handed out
    // remain valid.
    if (GetDeviceProfile().frameworks.count(path) == 0)
        return nullptr;
    std::lock_guard<std::mutex> lock(s_FrameworksMutex);
    if (s_Frameworks == nullptr)
        s_Frameworks = new std::map<std::string, std::unique_ptr<Bundle>>();
    // The first request for a path creates an empty slot that is filled below; later ones get the
    // same object and so share its loaded state.
    std::unique_ptr<Bundle>& bundle = (*s_Frameworks)[path];
    if (bundle == nullptr)
        bundle.reset(new Bundle(path));
    return bundle.get();
}

std::string Bundle::Path() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Path;
}

std::optional<std::string> Bundle::PathForResource(const std::string& name, const std::string& type) const
{
    if (name.empty())
        return std::nullopt;
    std::string path = Path() + "/" + name + (type.empty() ? "" : "." + type);
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return path;
}

PropertyValue Bundle::InfoDictionary() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Info;
}

PropertyValue Bundle::InfoValue(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const PropertyValue* value = m_Info.Find(key);
    return value != nullptr ? *value : PropertyValue();
}

bool Bundle::HasInfoValue(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Info.Find(key) != nullptr;
}

void Bundle::SetInfoValue(const std::string& key, PropertyValue value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Info.Set(key, std::move(value));
}

void Bundle::RemoveInfoValue(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Info.Remove(key);
}

bool Bundle::Load()
{
    // Path() locks m_Mutex itself, so it has to run before the lock is taken. A failed load also
    // clears an earlier loaded state.
    bool present = GetDeviceProfile().frameworks.count(Path()) != 0;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Loaded = present;
    return present;
}

void Bundle::Unload()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Loaded = false;
}

bool Bundle::IsLoaded() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Loaded;
}

const ClassInfo* Bundle::ClassNamed(const std::string& name) const
{
    if (!IsLoaded())
        return nullptr;
    const ClassInfo* info = LookupClass(name);
    return info != nullptr && info->framework == Path() ? info : nullptr;
}
}
