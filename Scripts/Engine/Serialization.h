#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"

// What script classes say about their serialized fields: a private field marked SerializeField
// is serialized, a class marked SerializePrivateVariables has all its private fields serialized,
// and a class implementing ISerializationCallbackReceiver hears before it is written and after it
// is read.
namespace ZizavEngine
{
class SerializeField : public System::Attribute
{
    DO2RUR_CLASS(SerializeField, System::Attribute)
    DO2RUR_END
};

class SerializePrivateVariables : public System::Attribute
{
    DO2RUR_CLASS(SerializePrivateVariables, System::Attribute)
    DO2RUR_END
};

class ISerializationCallbackReceiver
{
    DO2RUR_INTERFACE(ISerializationCallbackReceiver)
    virtual void OnBeforeSerialize() = 0;
    DO2RUR_METHOD(OnBeforeSerialize)
    virtual void OnAfterDeserialize() = 0;
    DO2RUR_METHOD(OnAfterDeserialize)
    DO2RUR_END
};
}

namespace ZizavEngine::Serialization
{
// The name a serialized field had before it was renamed, so older data still fills it.
class FormerlySerializedAsAttribute : public System::Attribute
{
    DO2RUR_CLASS(FormerlySerializedAsAttribute, System::Attribute)
public:
    void Ctor(System::String* oldName) { m_oldName = oldName; }
    DO2RUR_METHOD(Ctor)
    System::String* get_oldName() const { return m_oldName; }
    DO2RUR_METHOD(get_oldName)
    DO2RUR_FIELD(Private, System::String*, m_oldName)
    DO2RUR_END
};
}
