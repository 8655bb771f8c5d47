#include "Runtime/BaseClasses/MessageIdentifier.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"

#include <new>

namespace
{
dynamic_array<MessageIdentifier*>* s_RegisteredMessages = nullptr;
int s_ScriptMaskMessageCount = 0;

void CreateRegisteredMessages(void*)
{
    if (s_RegisteredMessages == nullptr)
        s_RegisteredMessages = ZIZAV_NEW(dynamic_array<MessageIdentifier*>, kMemPermanent)(kMemPermanent);
}

void DestroyRegisteredMessages(void*)
{
    ZIZAV_DELETE(s_RegisteredMessages, kMemPermanent);
    s_RegisteredMessages = nullptr;
    s_ScriptMaskMessageCount = 0;
}

// Ahead of the messages' own entries (order 0), which append to it.
RegisterRuntimeInitializeAndCleanup s_RegisteredMessagesEntry(&CreateRegisteredMessages, &DestroyRegisteredMessages, -1);

void AppendMessage(void* userData)
{
    GetRegisteredMessages().push_back(static_cast<MessageIdentifier*>(userData));
}
}

dynamic_array<MessageIdentifier*>& GetRegisteredMessages()
{
    CreateRegisteredMessages(nullptr);
    return *s_RegisteredMessages;
}

int GetScriptMaskMessageCount()
{
    return s_ScriptMaskMessageCount;
}

void SetScriptMaskMessageCount(int count)
{
    s_ScriptMaskMessageCount = count;
}

MessageIdentifier::MessageIdentifier(const char* name, uint32_t options_, const RuntimeTypeInfo* parameterType_, const char* scriptParameterClassName_)
    : messageName(name)
    , scriptParameterClassName(scriptParameterClassName_)
    , parameterType(parameterType_)
    , options(options_)
    , messageID(-1)
    , m_Registration(RegisterRuntimeInitializeAndCleanup::Register(&AppendMessage, nullptr, 0, this))
{
}

MessageIdentifier::~MessageIdentifier()
{
    // Records that do not live to the end of the process must not stay behind in either list.
    RegisterRuntimeInitializeAndCleanup::Unregister(m_Registration);
    if (s_RegisteredMessages == nullptr)
        return;
    for (size_t i = 0; i < s_RegisteredMessages->size(); ++i)
    {
        if ((*s_RegisteredMessages)[i] == this)
        {
            s_RegisteredMessages->erase(s_RegisteredMessages->begin() + i);
            return;
        }
    }
}
