#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstddef>

// A named asset of text or raw bytes, kept whole (zero bytes included) in one string.
class TextAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(TextAsset, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    TextAsset(MemLabelId label, ObjectCreationMode mode);
    ~TextAsset() override;

    const EngineString& GetScript() const { return m_Script; }
    void SetScript(const char* data, size_t size) { m_Script.assign(data, size); }

private:
    EngineString m_Script;
};
