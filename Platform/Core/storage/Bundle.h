#pragma once

#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/values/PropertyList.h"

#include <mutex>
#include <optional>
#include <string>

namespace plat
{
// A bundle: the application's main bundle (a folder with its resources and its information
// dictionary) or a system framework bundle.
class Bundle
{
public:
    // The main bundle. Its folder is the one that holds the running program unless set; its
    // information dictionary is read from "<folder>/Info.json" when that file exists.
    static Bundle& Main();
    // Moves the main bundle to another folder and reads that folder's information dictionary.
    static void SetMainBundlePath(const std::string& path);

    // A framework bundle by path ("/System/Library/Frameworks/Metal.framework"); null when the
    // device has no such framework (DeviceProfile::frameworks).
    static Bundle* AtPath(const std::string& path);

    std::string Path() const;
    // Where the store keeps the app's receipt: "<folder>/StoreKit/receipt" (the file may not exist).
    std::string AppStoreReceiptPath() const { return Path() + "/StoreKit/receipt"; }

    // "<folder>/<name>.<type>" (no dot with an empty type) when that file or folder exists.
    std::optional<std::string> PathForResource(const std::string& name, const std::string& type) const;

    // The information dictionary (a dictionary value, empty when none was read).
    PropertyValue InfoDictionary() const;
    PropertyValue InfoValue(const std::string& key) const;
    bool HasInfoValue(const std::string& key) const;
    void SetInfoValue(const std::string& key, PropertyValue value);
    void RemoveInfoValue(const std::string& key);

    // Framework bundles load and unload; loading fails when the framework has gone absent.
    bool Load();
    void Unload();
    bool IsLoaded() const;
    // A class of this framework, found only while the bundle is loaded.
    const ClassInfo* ClassNamed(const std::string& name) const;

private:
    explicit Bundle(std::string path)
        : m_Path(std::move(path)) {}
    void ReadInfo();

    mutable std::mutex m_Mutex;
    std::string m_Path;
    PropertyValue m_Info = PropertyValue(PropertyValue::Dictionary());
    bool m_Loaded = false;
};
}
