/*
 * Forwards static settings calls to one shared KeyValueStore held in static data. Awake opens it
 * on a file in the persistent data folder, and the calls reach it through Store(), which raises an
 * error while nothing is open. Writes change the store in memory and then save it, while deletions
 * change memory only.
 */
#include "Scripts/Game/progress/SaveSettings.h"

#include "Content/Manifest/Settings.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/progress/KeyValueStore.h"

namespace Cobblecart
{
void SaveSettings::Awake()
{
    Open(GetFilePath());
    ZizavEngine::Object::DontDestroyOnLoad(this);
}

std::string SaveSettings::GetFilePath()
{
    return GamePlatform::get_PersistentDataPath() + "/" + Manifest::Settings::kFile;
}

// Deleting the old store ends any reference obtained from Store() earlier, so callers must not
// keep one across an open. Changes not yet saved are lost with it.
void SaveSettings::Open(const std::string& path)
{
    // A second opener replaces the store with a freshly read one.
    delete s_Store;
    s_Store = new KeyValueStore(path, false, "");
    s_Store->Load();
}

KeyValueStore& SaveSettings::Store()
{
    if (s_Store == nullptr)
        plat::do2rur::RaiseNullReference();
    return *s_Store;
}

// The value must be set before the save, which writes what the store holds. The result of Save is
// dropped here, so a caller that must know about a failed write has to call Save itself.
void SaveSettings::SetIntAndSave(const std::string& key, std::int32_t value)
{
    Store().SetInt(key, value);
    Save();
}

std::int32_t SaveSettings::GetInt(const std::string& key, std::int32_t defaultValue)
{
    return Store().GetInt(key, defaultValue);
}

void SaveSettings::SetFloatAndSave(const std::string& key, float value)
{
    Store().SetFloat(key, value);
    Save();
}

float SaveSettings::GetFloat(const std::string& key, float defaultValue)
{
    return Store().GetFloat(key, defaultValue);
}

void SaveSettings::SetStringAndSave(const std::string& key, const std::string& value)
{
    Store().SetString(key, value);
    Save();
}

std::string SaveSettings::GetString(const std::string& key, const std::string& defaultValue)
{
    return Store().GetString(key, defaultValue);
}

void SaveSettings::SetBoolAndSave(const std::string& key, bool value)
{
    Store().SetBool(key, value);
    Save();
}

bool SaveSettings::GetBool(const std::string& key, bool defaultValue)
{
    return Store().GetBool(key, defaultValue);
}

bool SaveSettings::HasKey(const std::string& key)
{
    return Store().HasKey(key);
}

void SaveSettings::DeleteKey(const std::string& key)
{
    Store().DeleteKey(key);
}

void SaveSettings::DeleteAll()
{
    Store().DeleteAll();
}

bool SaveSettings::Save()
{
    return Store().Save();
}

// Unsaved deletions are undone: a key deleted since the last save is back with its saved value.
void SaveSettings::Reload()
{
    Store().Load();
}
}
