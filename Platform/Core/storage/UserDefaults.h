#pragma once

#include "Platform/Core/values/PropertyList.h"

#include <mutex>
#include <string>
#include <vector>

namespace plat
{
// User defaults: a dictionary of property values kept in a JSON file. Reads look in the
// application's values first, then in the registered defaults. Changes are written by
// Synchronize, atomically: a complete new file replaces the old one, never a half-written one.
class UserDefaults
{
public:
    // "<Preferences folder>/<CFBundleIdentifier or "cobblecart">.json". The registered defaults
    // hold "AppleLanguages" (the device's preferred language) when the device names one.
    static UserDefaults& Standard();
    // Forgets the standard object, so the next Standard() reads the file again (tests, or after
    // the home folder changed). Unsaved changes are written first.
    static void ResetStandard();

    // A suite of its own in the given file. A file that exists but cannot be read as a JSON
    // dictionary is moved aside to "<file>.corrupt" (and the system log says so), so it is
    // never overwritten.
    explicit UserDefaults(std::string path);
    ~UserDefaults();

    const std::string& Path() const { return m_Path; }

    // A null value when the key has none.
    PropertyValue Get(const std::string& key) const;
    bool Contains(const std::string& key) const;
    // The keys of the application's values (not of the registered defaults), in order.
    std::vector<std::string> Keys() const;
    void Set(const std::string& key, PropertyValue value);
    void Remove(const std::string& key);
    void RegisterDefaults(const PropertyValue::Dictionary& defaults);

    // Writes the values when they changed since the last write. False (with a system-log line)
    // when the file cannot be written; the values stay in memory and count as unsaved.
    bool Synchronize();

private:
    void Read();

    mutable std::mutex m_Mutex;
    std::string m_Path;
    PropertyValue::Dictionary m_Values;
    PropertyValue::Dictionary m_Registered;
    bool m_Dirty = false;
    // A failed save is said once on standard error; later failures go to the system log only.
    bool m_SaveFailureSaid = false;
};
}
