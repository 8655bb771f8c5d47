/*
 * Keeps a request body in memory and hands it out through one read position, which moves either by
 * copying (Read) or by lending a pointer (NextChunk) and calling Advance for the bytes used. A
 * handler also holds its script object through a weak handle, released on rebinding and on
 * destruction. Create builds the handler first and binds it second, so the bind hooks run on a
 * finished object.
 */
#include "Modules/ZizavWebRequest/Public/UploadHandler.h"

#include <algorithm>
#include <cstring>

UploadHandler::UploadHandler(MemLabelId label)
    : ThreadSharedObject<UploadHandler>(label)
    , m_ContentType(kMemWebRequest)
{
}

UploadHandler::~UploadHandler()
{
    if (m_ScriptObject.HasTarget())
        m_ScriptObject.ReleaseAndClear();
}

// The old object's hook runs while its handle still resolves; binding null only unbinds.
void UploadHandler::BindScriptObject(ScriptingObjectPtr object)
{
    if (m_ScriptObject.HasTarget())
    {
        OnBeforeUnbind();
        m_ScriptObject.ReleaseAndClear();
    }
    if (object != nullptr)
    {
        m_ScriptObject.AcquireWeak(object);
        OnAfterBind();
    }
}

UploadHandlerRaw::UploadHandlerRaw(MemLabelId label, const void* bytes, std::uint32_t length)
    : UploadHandler(label)
    , m_Data(kMemWebRequest)
{
    if (length != 0)
    {
        const std::uint8_t* begin = static_cast<const std::uint8_t*>(bytes);
        m_Data.assign(begin, begin + length);
    }
}

UploadHandlerRaw* UploadHandlerRaw::Create(ScriptingObjectPtr scriptObject, const void* bytes, std::uint32_t length)
{
    UploadHandlerRaw* handler = NewSharedObject<UploadHandlerRaw>(kMemWebRequest, bytes, length);
    handler->BindScriptObject(scriptObject);
    return handler;
}

// Answers -1 for a handler without bytes and 0 once all are read. With 10 bytes, position 8 and a
// 4 x 1 request, 2 bytes are copied.
std::int32_t UploadHandlerRaw::Read(void* destination, std::uint32_t elementSize, std::uint32_t count)
{
    if (m_Data.empty())
        return -1;
    const std::uint32_t left = GetUnreadCount();
    if (left == 0)
        return 0;
    const std::uint32_t bytes = std::uint32_t(std::min<std::uint64_t>(std::uint64_t(elementSize) * count, left));
    std::memcpy(destination, m_Data.data() + m_Position, bytes);
    m_Position += bytes;
    return std::int32_t(bytes);
}

const std::uint8_t* UploadHandlerRaw::NextChunk(std::uint32_t* length)
{
    const std::uint32_t left = GetUnreadCount();
    *length = left;
    return left == 0 ? nullptr : m_Data.data() + m_Position;
}

std::uint32_t UploadHandlerRaw::GetUnreadCount() const
{
    return m_Position >= m_Data.size() ? 0 : std::uint32_t(m_Data.size() - m_Position);
}

float UploadHandlerRaw::GetProgress() const
{
    if (m_Data.empty())
        return 1.0f;
    return float(m_Position) / float(m_Data.size());
}
