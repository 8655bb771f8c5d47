#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

// The objects a file wants loaded together, and the files it depends on. Each shared-assets
// file and the global managers' assets file hold one as their object with local ID 1.
class PreloadData : public NamedObject
{
    DECLARE_OBJECT_CLASS(PreloadData, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    PreloadData(MemLabelId label, ObjectCreationMode mode);

    bool IgnoresGarbageDependencyTracking() const override { return true; }

    dynamic_array<PPtr<Object>> m_Assets;
    dynamic_array<EngineString> m_Dependencies;
};
