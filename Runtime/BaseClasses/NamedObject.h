#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/ConstantString.h"

// The base of every asset that carries a name.
class NamedObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS(NamedObject, EditorExtension)
    DECLARE_OBJECT_SERIALIZE()
public:
    NamedObject(MemLabelId label, ObjectCreationMode mode);

    const char* GetName() const override { return m_Name.c_str(); }
    // An equal name changes (and allocates) nothing.
    void SetName(const char* name) override;

protected:
    ConstantString m_Name;
};
