#pragma once

#include "Runtime/Misc/ThreadSharedObject.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>

// Where a web request's response body goes. Reference counted; the transport thread feeds it
// while scripts may read progress on the main thread.
class DownloadHandler : public ThreadSharedObject<DownloadHandler>
{
public:
    explicit DownloadHandler(MemLabelId label);
    // Unbinds the script object.
    ~DownloadHandler() override;

    // Drops a handle already held, then takes a weak one to the object (none for null).
    void BindScriptObject(ScriptingObjectPtr object);
    ScriptingObjectPtr GetScriptObject() const { return m_ScriptObject.Resolve(); }

    virtual void OnBeforeUnbind() {}
    virtual void OnAfterBind() {}
    // Answers the number of bytes accepted.
    virtual std::uint32_t ReceiveData(const void* bytes, std::uint32_t length) = 0;
    virtual void ReceiveContentLength(std::uint32_t length) = 0;
    virtual void OnPreCompleteContent() {}
    virtual void CompleteContent() = 0;
    virtual bool NeedsMainThreadCompletion() const { return false; }
    virtual const std::uint8_t* GetData() const = 0;
    virtual std::uint32_t GetExpectedLength() const = 0;
    virtual std::uint32_t GetDataSize() const = 0;
    virtual float GetProgress() const = 0;
    // Records the start time; answers a result code (0: no error).
    virtual std::int32_t OnStart();
    virtual void OnAbort() {}
    virtual bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    virtual std::int32_t GetErrorCode() const { return 0; }
    virtual bool IsBusy() const { return false; }
    // Seconds left at the rate seen so far.
    virtual double GetRemainingTime() const;

    void SetHeadersReceived() { m_HeadersReceived.store(true, std::memory_order_relaxed); }
    bool HeadersReceived() const { return m_HeadersReceived.load(std::memory_order_relaxed); }
    const EngineString& GetContentType() const { return m_ContentType; }
    void SetContentType(const char* contentType) { m_ContentType.assign(contentType); }
    std::uint32_t GetBytesReceived() const { return m_BytesReceived.load(std::memory_order_relaxed); }

protected:
    void SetDone() { m_Done.store(true, std::memory_order_release); }
    void AddBytesReceived(std::uint32_t count) { m_BytesReceived.fetch_add(count, std::memory_order_relaxed); }

private:
    ScriptingGCHandle m_ScriptObject;
    // Written by the transport's thread, read by scripts' progress on the main thread.
    std::atomic<bool> m_HeadersReceived {false};
    std::atomic<bool> m_Done {false};
    std::atomic<std::uint32_t> m_BytesReceived {0};
    double m_StartTime = 0.0;
    EngineString m_ContentType;
};

// Collects the body in memory.
class DownloadHandlerBuffer : public DownloadHandler
{
public:
    explicit DownloadHandlerBuffer(MemLabelId label);
    // A new handler (reference count 1) bound to the script object.
    static DownloadHandlerBuffer* Create(ScriptingObjectPtr scriptObject);

    std::uint32_t ReceiveData(const void* bytes, std::uint32_t length) override;
    void ReceiveContentLength(std::uint32_t length) override;
    void CompleteContent() override { SetDone(); }
    const std::uint8_t* GetData() const override { return m_Data.data(); }
    std::uint32_t GetExpectedLength() const override { return m_Reserved.load(std::memory_order_relaxed); }
    std::uint32_t GetDataSize() const override { return std::uint32_t(m_Data.size()); }
    float GetProgress() const override;

private:
    void Reserve(size_t length);

    dynamic_array<std::uint8_t> m_Data;
    // The buffer's capacity, for progress readers on other threads than the transport's.
    std::atomic<std::uint32_t> m_Reserved {0};
};
