#pragma once

#include <cstdint>
#include <vector>

// Values that scripts keep for a spatializer extension of a source or listener: entries of
// {extension name, property name, value}, names being script property-name identifiers.
class AudioExtensionProperties
{
public:
    struct Entry
    {
        int32_t extensionName;
        int32_t propertyName;
        float value;
    };

    int Count() const { return static_cast<int>(m_Entries.size()); }
    // The entry's field; 0 for an index outside [0, count).
    int32_t ExtensionName(int index) const { return InRange(index) ? m_Entries[index].extensionName : 0; }
    int32_t PropertyName(int index) const { return InRange(index) ? m_Entries[index].propertyName : 0; }
    float Value(int index) const { return InRange(index) ? m_Entries[index].value : 0.0f; }
    // Sets a property's value, adding its entry when missing.
    void Write(int32_t extensionName, int32_t propertyName, float value);
    // Removes every entry of the extension, from the last to the first; the last entry moves
    // into each removed slot.
    void Clear(int32_t extensionName);
    void ClearAll() { m_Entries.clear(); }

private:
    bool InRange(int index) const { return index >= 0 && index < Count(); }
    std::vector<Entry> m_Entries;
};
