/*
 * Updates and removes float properties in a flat vector, keeping at most one entry for each
 * extension and property pair.
 */
#include "Modules/Audio/Public/AudioExtensionProperties.h"

void AudioExtensionProperties::Write(int32_t extensionName, int32_t propertyName, float value)
{
    for (Entry& entry : m_Entries)
        if (entry.extensionName == extensionName && entry.propertyName == propertyName)
        {
            entry.value = value;
            return;
        }
    m_Entries.push_back(Entry {extensionName, propertyName, value});
}

void AudioExtensionProperties::Clear(int32_t extensionName)
{
    // Going down, the entry swapped in from the end has been examined already, so none is skipped.
    for (int i = Count() - 1; i >= 0; --i)
        if (m_Entries[i].extensionName == extensionName)
        {
            m_Entries[i] = m_Entries.back();
            m_Entries.pop_back();
        }
}
