#pragma once

#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

// The boot-configuration store: keys with their values in order, from "boot.config" and the
// command line. A key may be present with no value at all.
class BootConfigStore
{
public:
    BootConfigStore();

    // Adds the key when it is new, then the value unless it is null.
    void Append(const char* key, const char* value);
    void Clear();

    bool HasKey(const char* key) const;
    int GetValueCount(const char* key) const;
    // Null past the last value or for an unknown key.
    const char* GetValue(const char* key, int index = 0) const;

private:
    struct Entry
    {
        EngineString key;
        dynamic_array<EngineString> values;
    };
    const Entry* Find(const char* key) const;
    dynamic_array<Entry> m_Entries;
};

// The player's store.
BootConfigStore& GetBootConfig();

// A boolean option {store, key, default}: true for no value, "true", "yes" or "1", false for
// "false", "no" or "0" (letter case ignored), the default for any other text or when the
// store lacks the key.
class BootConfigBoolOption
{
public:
    BootConfigBoolOption(const char* key, bool defaultValue, BootConfigStore* store = nullptr)
        : m_Store(store), m_Key(key), m_Default(defaultValue) {}

    bool Get() const;
    const char* GetKey() const { return m_Key; }

private:
    BootConfigStore* m_Store; // null: the player's store
    const char* m_Key;
    bool m_Default;
};
