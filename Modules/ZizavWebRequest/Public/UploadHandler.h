#pragma once

#include "Runtime/Misc/ThreadSharedObject.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// Where a web request's body comes from. Reference counted; read only by the transport
// during a send.
class UploadHandler : public ThreadSharedObject<UploadHandler>
{
public:
    explicit UploadHandler(MemLabelId label);
    ~UploadHandler() override;

    void BindScriptObject(ScriptingObjectPtr object);
    ScriptingObjectPtr GetScriptObject() const { return m_ScriptObject.Resolve(); }

    virtual void OnBeforeUnbind() {}
    virtual void OnAfterBind() {}
    virtual void Rewind() = 0;
    // Copies up to size x count bytes; answers the byte count, -1 when there is no data.
    virtual std::int32_t Read(void* destination, std::uint32_t elementSize, std::uint32_t count) = 0;
    // The unread bytes and their count; null and 0 when none are left.
    virtual const std::uint8_t* NextChunk(std::uint32_t* length) = 0;
    virtual void Advance(std::uint32_t count) = 0;
    virtual std::uint32_t GetUnreadCount() const = 0;
    virtual const std::uint8_t* GetData() const = 0;
    virtual std::uint32_t GetConsumedCount() const = 0;
    virtual float GetProgress() const = 0;
    virtual void OnBytesSent(std::uint64_t totalSent) { (void)totalSent; }

    const EngineString& GetContentType() const { return m_ContentType; }
    void SetContentType(const char* contentType) { m_ContentType.assign(contentType); }

private:
    ScriptingGCHandle m_ScriptObject;
    EngineString m_ContentType;
};

// Sends a copy of a byte array.
class UploadHandlerRaw : public UploadHandler
{
public:
    UploadHandlerRaw(MemLabelId label, const void* bytes, std::uint32_t length);
    static UploadHandlerRaw* Create(ScriptingObjectPtr scriptObject, const void* bytes, std::uint32_t length);

    void Rewind() override { m_Position = 0; }
    std::int32_t Read(void* destination, std::uint32_t elementSize, std::uint32_t count) override;
    const std::uint8_t* NextChunk(std::uint32_t* length) override;
    void Advance(std::uint32_t count) override { m_Position += count; }
    std::uint32_t GetUnreadCount() const override;
    const std::uint8_t* GetData() const override { return m_Data.empty() ? nullptr : m_Data.data(); }
    std::uint32_t GetConsumedCount() const override { return m_Position; }
    float GetProgress() const override;

private:
    dynamic_array<std::uint8_t> m_Data;
    std::uint32_t m_Position = 0;
};
