#pragma once

#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

class Object;

// One engine message. Each module defines its messages as static records at namespace scope;
// a record enters the registered messages at start-up (order 0) and gets its ID when the
// message handler numbers the messages.
struct MessageIdentifier
{
    enum Options : uint32_t
    {
        kNoOptions = 0,
        // Script components receive the message.
        kSendToScripts = 1,
        // A script component receives it only while enabled.
        kDontSendToDisabled = 4,
        // Member of the group that script components report as one mask (bit = message ID).
        kUseScriptMask = 8,
    };

    MessageIdentifier(const char* name, uint32_t options, const RuntimeTypeInfo* parameterType = nullptr, const char* scriptParameterClassName = nullptr);
    ~MessageIdentifier();

    MessageIdentifier(const MessageIdentifier&) = delete;
    MessageIdentifier& operator=(const MessageIdentifier&) = delete;

    const char* messageName;
    const char* scriptParameterClassName;
    const RuntimeTypeInfo* parameterType;
    uint32_t options;
    // -1 until the messages are numbered.
    int32_t messageID;

private:
    uint64_t m_Registration;
};

// The registered messages; after numbering entry i is the message with ID i.
dynamic_array<MessageIdentifier*>& GetRegisteredMessages();
// The number of messages with kUseScriptMask.
int GetScriptMaskMessageCount();
void SetScriptMaskMessageCount(int count);

// What a sender passes with a message: the value's type (null for none) and the value.
struct MessageData
{
    const RuntimeTypeInfo* type = nullptr;
    intptr_t data = 0;
    intptr_t extra = 0;

    MessageData() = default;

    void SetData(int value, const RuntimeTypeInfo* valueType)
    {
        type = valueType;
        data = value;
    }
    void SetData(bool value, const RuntimeTypeInfo* valueType)
    {
        type = valueType;
        data = value ? 1 : 0;
    }
    void SetData(float value, const RuntimeTypeInfo* valueType)
    {
        uint32_t bits;
        memcpy(&bits, &value, sizeof(bits));
        type = valueType;
        data = static_cast<intptr_t>(bits);
    }
    void SetData(Object* value, const RuntimeTypeInfo* valueType)
    {
        type = valueType;
        data = reinterpret_cast<intptr_t>(value);
    }

    template<class T>
    T GetData() const
    {
        if constexpr (std::is_same_v<T, float>)
        {
            uint32_t bits = static_cast<uint32_t>(data);
            float value;
            memcpy(&value, &bits, sizeof(value));
            return value;
        }
        else if constexpr (std::is_same_v<T, bool>)
            return data != 0;
        else if constexpr (std::is_pointer_v<T>)
            return reinterpret_cast<T>(data);
        else
            return static_cast<T>(data);
    }
};
