#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"

// The game's settings, read and written through static calls: a behaviour in the first scene
// opens the store when it wakes, and every write saves the whole store before it returns.
namespace Cobblecart
{
class KeyValueStore;

class SaveSettings : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SaveSettings, ZizavEngine::NuboBehaviour)
public:
    // Opens (or reopens) the store for the settings file and keeps this object through scene loads.
    void Awake();
    DO2RUR_METHOD(Awake)

    // Each raises a null-reference error before the store is open.
    static void SetIntAndSave(const std::string& key, std::int32_t value);
    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue);
    static void SetFloatAndSave(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue);
    static void SetStringAndSave(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static void SetBoolAndSave(const std::string& key, bool value);
    static bool GetBool(const std::string& key, bool defaultValue);
    static bool HasKey(const std::string& key);
    // Deletions reach the file with the next save.
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // False when the file could not be written.
    static bool Save();
    static void Reload();

    static bool get_IsOpen() { return s_Store != nullptr; }
    // Opens the store on a file directly: what the start-up message does for the settings file.
    static void Open(const std::string& path);
    static std::string GetFilePath();
    DO2RUR_END

private:
    static KeyValueStore& Store();
    // Not a managed object: a plain pointer in static data is safe.
    static inline KeyValueStore* s_Store = nullptr;
};
}
