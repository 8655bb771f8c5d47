#include "Runtime/BaseClasses/MessageHandler.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/StartupObjectHolder.h"
#include "Runtime/Utilities/EngineString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

MessageIdentifier kOnLayersChanged("OnLayersChanged", MessageIdentifier::kNoOptions);
MessageIdentifier kOnCullSceneChanged("OnCullSceneChanged", MessageIdentifier::kNoOptions);
MessageIdentifier kOnDidAddComponent("OnDidAddComponent", MessageIdentifier::kNoOptions, &Zizav::Component::s_RuntimeTypeInfo);
MessageIdentifier kOnDidRemoveComponent("OnDidRemoveComponent", MessageIdentifier::kNoOptions, &Zizav::Component::s_RuntimeTypeInfo);

namespace
{
StartupObjectHolder<MessageHandler> s_MessageHandler(kMemPermanent, "MessageHandler", nullptr, true, 0, 16);

bool SameText(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return strcmp(a, b) == 0;
}

void LogError(const char* message)
{
    LogString(message, 0, "", __LINE__, kLogModeError, 0, 0, 0);
}

// Walks the messages in registration order and reports records that disagree with the first
// record of the same name; all of them stay registered.
void CheckConflictingDefinitions(const dynamic_array<MessageIdentifier*>& messages)
{
    struct NameLess
    {
        bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
    };
    std::map<const char*, const MessageIdentifier*, NameLess> first;
    for (const MessageIdentifier* message : messages)
    {
        auto inserted = first.emplace(message->messageName, message);
        if (inserted.second)
            continue;
        const MessageIdentifier* other = inserted.first->second;
        const EngineString definitions = EngineString("There are conflicting definitions of the message: ") + message->messageName +
                                         ". The parameter of one message has to be the same across all definitions of that message.";
        if (other->parameterType != message->parameterType)
            LogError(definitions.c_str());
        if (!SameText(other->scriptParameterClassName, message->scriptParameterClassName))
            LogError(definitions.c_str());
        if (other->options != message->options)
            LogError((EngineString("There are conflicting options of the message: ") + message->messageName).c_str());
    }
}
}

MessageHandler& GetMessageHandler()
{
    return *s_MessageHandler.Get();
}

MessageHandler::ClassEntry::ClassEntry()
    : callbacks(kMemPermanent)
    , parameterTypes(kMemPermanent)
{
}

MessageHandler::MessageHandler()
    : m_Root(nullptr)
    , m_SupportBits(kMemPermanent)
    , m_Classes(kMemPermanent)
    , m_MessageCount(0)
    , m_ClassCount(0)
{
}

void MessageHandler::Initialize(const RuntimeTypeInfo* root)
{
    m_Root = root;
    if (root != nullptr && root->typeIndex != RuntimeTypeInfo::kUndefinedTypeIndex && root->descendantCount > 0)
        GrowClassTable(root->typeIndex + root->descendantCount - 1);

    dynamic_array<MessageIdentifier*>& messages = GetRegisteredMessages();
    CheckConflictingDefinitions(messages);
    std::stable_sort(messages.begin(), messages.end(), [](const MessageIdentifier* a, const MessageIdentifier* b) {
        const bool aMasked = (a->options & MessageIdentifier::kUseScriptMask) != 0;
        const bool bMasked = (b->options & MessageIdentifier::kUseScriptMask) != 0;
        if (aMasked != bMasked)
            return aMasked;
        return strcmp(a->messageName, b->messageName) < 0;
    });
    int maskCount = 0;
    for (size_t i = 0; i < messages.size(); ++i)
    {
        messages[i]->messageID = static_cast<int32_t>(i);
        if ((messages[i]->options & MessageIdentifier::kUseScriptMask) != 0)
            ++maskCount;
    }
    SetScriptMaskMessageCount(maskCount);
}

void MessageHandler::GrowClassTable(uint32_t typeIndex)
{
    uint32_t last = typeIndex;
    if (m_Root != nullptr && m_Root->descendantCount > 0)
        last = std::max(last, m_Root->typeIndex + m_Root->descendantCount - 1);
    if (m_Classes.size() < last + 1)
        m_Classes.resize(last + 1);
}

void MessageHandler::RegisterMessageCallback(const RuntimeTypeInfo* type, const MessageIdentifier& message, MessageCallback callback, const RuntimeTypeInfo* parameterType)
{
    if (message.messageID < 0)
    {
        LogError((EngineString("The message ") + message.messageName + " is not registered; its callback is ignored.").c_str());
        return;
    }
    GrowClassTable(type->typeIndex);
    ClassEntry& entry = m_Classes[type->typeIndex];
    const size_t needed = static_cast<size_t>(message.messageID) + 1;
    if (entry.callbacks.size() < needed)
        entry.callbacks.resize(needed, nullptr);
    if (entry.parameterTypes.size() < needed)
        entry.parameterTypes.resize(needed, nullptr);
    entry.callbacks[message.messageID] = callback;
    entry.parameterTypes[message.messageID] = parameterType;
}

void MessageHandler::RegisterScriptHandler(const RuntimeTypeInfo* type, MessageCallback handler, ScriptMessageQuery query)
{
    GrowClassTable(type->typeIndex);
    ClassEntry& entry = m_Classes[type->typeIndex];
    entry.scriptHandler = handler;
    entry.scriptQuery = query;
}

void MessageHandler::ResolveCallbacks()
{
    for (size_t index = 0; index < m_Classes.size(); ++index)
    {
        const RuntimeTypeInfo* type = GetRuntimeTypeFromIndex(static_cast<uint32_t>(index));
        if (type == nullptr)
            continue;
        ClassEntry& entry = m_Classes[index];
        for (const RuntimeTypeInfo* ancestor = type->base; ancestor != nullptr; ancestor = ancestor->base)
        {
            if (ancestor->typeIndex >= m_Classes.size())
                continue;
            const ClassEntry& inherited = m_Classes[ancestor->typeIndex];
            if (entry.callbacks.size() < inherited.callbacks.size())
                entry.callbacks.resize(inherited.callbacks.size(), nullptr);
            if (entry.parameterTypes.size() < inherited.parameterTypes.size())
                entry.parameterTypes.resize(inherited.parameterTypes.size(), nullptr);
            for (size_t m = 0; m < inherited.callbacks.size(); ++m)
            {
                if (entry.callbacks[m] == nullptr && inherited.callbacks[m] != nullptr)
                {
                    entry.callbacks[m] = inherited.callbacks[m];
                    entry.parameterTypes[m] = m < inherited.parameterTypes.size() ? inherited.parameterTypes[m] : nullptr;
                }
            }
            if (entry.scriptHandler == nullptr && entry.scriptQuery == nullptr)
            {
                entry.scriptHandler = inherited.scriptHandler;
                entry.scriptQuery = inherited.scriptQuery;
            }
        }
    }

    const dynamic_array<MessageIdentifier*>& messages = GetRegisteredMessages();
    m_MessageCount = static_cast<int>(messages.size());
    m_ClassCount = static_cast<int>(m_Classes.size());
    const size_t bitCount = static_cast<size_t>(m_MessageCount) * m_ClassCount;
    m_SupportBits.clear();
    m_SupportBits.resize((bitCount + 31) / 32, 0u);

    for (int c = 0; c < m_ClassCount; ++c)
    {
        const ClassEntry& entry = m_Classes[c];
        for (int m = 0; m < m_MessageCount; ++m)
        {
            const MessageIdentifier& message = *messages[m];
            if (!HasMessageCallback(entry, message))
                continue;
            const RuntimeTypeInfo* registered = static_cast<size_t>(m) < entry.parameterTypes.size() ? entry.parameterTypes[m] : nullptr;
            if (static_cast<size_t>(m) >= entry.callbacks.size() || registered == nullptr || registered == message.parameterType)
            {
                const size_t bit = c + static_cast<size_t>(m) * m_ClassCount;
                m_SupportBits[bit >> 5] |= 1u << (bit & 31);
                continue;
            }
            char text[4096];
            snprintf(text, sizeof(text), "The message: %s in the class with type index: %d uses a parameter type that is different from the message's parameter type: %s != %s.",
                message.messageName, c, registered->className, message.parameterType != nullptr ? message.parameterType->className : "null");
            LogError(text);
        }
    }
}

void MessageHandler::Cleanup()
{
    m_Root = nullptr;
    m_SupportBits.clear_dealloc();
    m_Classes.clear_dealloc();
    m_MessageCount = 0;
    m_ClassCount = 0;
}

bool MessageHandler::HasMessageCallback(const ClassEntry& entry, const MessageIdentifier& message) const
{
    const size_t id = static_cast<size_t>(message.messageID);
    if (id < entry.callbacks.size() && entry.callbacks[id] != nullptr)
        return true;
    return entry.scriptHandler != nullptr && (message.options & MessageIdentifier::kSendToScripts) != 0;
}

bool MessageHandler::WillHandleMessage(const ClassEntry& entry, Object* receiver, const MessageIdentifier& message) const
{
    const size_t id = static_cast<size_t>(message.messageID);
    if (id < entry.callbacks.size() && entry.callbacks[id] != nullptr)
        return true;
    if (entry.scriptHandler != nullptr && (message.options & MessageIdentifier::kSendToScripts) != 0)
    {
        if (entry.scriptQuery == nullptr)
            return false;
        MessageData empty;
        return entry.scriptQuery(receiver, message.messageID, empty);
    }
    return false;
}

bool MessageHandler::WillHandleMessage(Object* receiver, uint32_t typeIndex, const MessageIdentifier& message) const
{
    const ClassEntry* entry = GetClassEntry(typeIndex);
    return entry != nullptr && WillHandleMessage(*entry, receiver, message);
}

const MessageIdentifier& MessageHandler::GetMessageForID(int messageID) const
{
    return *GetRegisteredMessages()[messageID];
}

void MessageHandler::HandleMessage(Object* receiver, uint32_t typeIndex, int messageID, MessageData& data) const
{
    const ClassEntry& entry = m_Classes[typeIndex];
    const size_t id = static_cast<size_t>(messageID);
    if (id < entry.callbacks.size() && entry.callbacks[id] != nullptr)
        entry.callbacks[id](receiver, messageID, data);
    else if (entry.scriptHandler != nullptr)
        entry.scriptHandler(receiver, messageID, data);
}
