#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Object;

// A native message callback, and the script handler that delivers any message to scripts.
using MessageCallback = void (*)(Object* receiver, int messageID, MessageData& data);
// Whether the receiver's script would take the message.
using ScriptMessageQuery = bool (*)(Object* receiver, int messageID, MessageData& data);

// Per-class tables of message callbacks, indexed by runtime type index and message ID, with
// inheritance resolved once at start-up, and one support bit per (class, message) so that a
// send only visits components whose class takes the message.
class MessageHandler
{
public:
    struct ClassEntry
    {
        ClassEntry();

        dynamic_array<MessageCallback> callbacks;
        dynamic_array<const RuntimeTypeInfo*> parameterTypes;
        MessageCallback scriptHandler = nullptr;
        ScriptMessageQuery scriptQuery = nullptr;
    };

    MessageHandler();

    // Keeps the root class and numbers the registered messages (option-8 group first, each
    // group by name), logging conflicting definitions.
    void Initialize(const RuntimeTypeInfo* root);
    void RegisterMessageCallback(const RuntimeTypeInfo* type, const MessageIdentifier& message, MessageCallback callback, const RuntimeTypeInfo* parameterType);
    void RegisterScriptHandler(const RuntimeTypeInfo* type, MessageCallback handler, ScriptMessageQuery query);
    // Inherits callbacks from ancestors and computes the support bits.
    void ResolveCallbacks();
    void Cleanup();

    bool HasMessageCallback(const ClassEntry& entry, const MessageIdentifier& message) const;
    bool WillHandleMessage(const ClassEntry& entry, Object* receiver, const MessageIdentifier& message) const;
    bool WillHandleMessage(Object* receiver, uint32_t typeIndex, const MessageIdentifier& message) const;
    const MessageIdentifier& GetMessageForID(int messageID) const;

    // The support bit of (class index, message ID).
    bool HasSupport(uint32_t typeIndex, int messageID) const
    {
        if (typeIndex >= static_cast<uint32_t>(m_ClassCount) || messageID < 0 || messageID >= m_MessageCount)
            return false;
        const size_t bit = typeIndex + static_cast<size_t>(messageID) * m_ClassCount;
        return (m_SupportBits[bit >> 5] & (1u << (bit & 31))) != 0;
    }

    // Delivers to one receiver: the class's callback for the message, else its script handler.
    void HandleMessage(Object* receiver, uint32_t typeIndex, int messageID, MessageData& data) const;

    const ClassEntry* GetClassEntry(uint32_t typeIndex) const
    {
        return typeIndex < m_Classes.size() ? &m_Classes[typeIndex] : nullptr;
    }
    int GetMessageCount() const { return m_MessageCount; }
    int GetClassCount() const { return m_ClassCount; }
    const RuntimeTypeInfo* GetRootClass() const { return m_Root; }

private:
    void GrowClassTable(uint32_t typeIndex);

    const RuntimeTypeInfo* m_Root;
    dynamic_array<uint32_t> m_SupportBits;
    dynamic_array<ClassEntry> m_Classes;
    int m_MessageCount;
    int m_ClassCount;
};

MessageHandler& GetMessageHandler();

// Messages of the object model itself.
extern MessageIdentifier kOnLayersChanged;
extern MessageIdentifier kOnCullSceneChanged;
extern MessageIdentifier kOnDidAddComponent;
extern MessageIdentifier kOnDidRemoveComponent;
