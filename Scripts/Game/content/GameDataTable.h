#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/TypedEvent.h"

// The game's remotely tuned tables: named tables of keyed values as texts, read by typed
// lookups that fall back to the caller's default when a value is missing or does not read as
// the type. Until the remote configuration sets a value, every lookup answers its default. The
// boot scene's object asks the configuration's section of tables when it wakes; the tables fill
// once it arrives.
namespace Cobblecart
{
class PlatformServiceListener;

class GameDataTable : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GameDataTable, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, PlatformServiceListener*, request)

    // Registers itself and asks for the section of tables.
    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    // The section's text: a JSON object of tables, each an object of entries (a text, or any other
    // value as its JSON text). It replaces every table and marks them loaded; a text that is not
    // such an object raises its error and leaves the tables as they were.
    void OnDataReceived(System::String* text);
    static void LoadTables(const std::string& text);
    // No section: the tables stay missing for the run.
    void OnDataFailed(System::String*) {}

    static void SetValue(const std::string& table, const std::string& key, const std::string& value);
    static void Clear();
    static std::int32_t GetInt(const std::string& table, const std::string& key, std::int32_t defaultValue);
    static float GetFloat(const std::string& table, const std::string& key, float defaultValue);
    static std::string GetString(const std::string& table, const std::string& key, const std::string& defaultValue);
    static bool HasValue(const std::string& table, const std::string& key);
    // Every key of the table with its text; empty when the table is missing or has none.
    static std::map<std::string, std::string> GetTableMap(const std::string& table);
    // Whether the section named the table, even one without entries.
    static bool HasTable(const std::string& table);
    // The typed read: the default of T (0, false, empty) for a missing table or key; an integer
    // or a number that does not read whole gives 0; a flag is true only for the word "true" in
    // any case. Made for std::int32_t, float, bool and std::string.
    template<class T>
    static T GetValueAs(const std::string& table, const std::string& key);

    // Whether the remote configuration has filled the tables; listeners added before hear it
    // once, when it is marked loaded.
    using LoadedHandler = void (*)(System::Object* target);
    static bool get_IsLoaded() { return s_Loaded; }
    static void MarkLoaded();
    static void MarkUnloaded() { s_Loaded = false; }
    static void add_OnLoaded(System::Object* target, LoadedHandler handler);
    static void remove_OnLoaded(System::Object* target, LoadedHandler handler);
    static std::int32_t get_LoadedListenerCount() { return s_Listeners.Count(); }
    DO2RUR_END

private:
    static inline bool s_Loaded = false;
    static inline HandlerList<> s_Listeners;
};
template<>
std::int32_t GameDataTable::GetValueAs<std::int32_t>(const std::string& table, const std::string& key);
template<>
float GameDataTable::GetValueAs<float>(const std::string& table, const std::string& key);
template<>
bool GameDataTable::GetValueAs<bool>(const std::string& table, const std::string& key);
template<>
std::string GameDataTable::GetValueAs<std::string>(const std::string& table, const std::string& key);
}
