#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include <cstring>

ThreadedDisplayList::ThreadedDisplayList(GfxDeviceClient& client, const void* commands, uint32_t size)
    : m_Client(client), m_Commands(static_cast<const uint8_t*>(commands), static_cast<const uint8_t*>(commands) + size)
{
}

void ThreadedDisplayList::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

void ThreadedDisplayList::Call()
{
    if (m_Client.IsRecording())
    {
        // The worker drops this reference once it has run the list.
        AddRef();
        m_Client.WriteCommand(kGfxCmd_DisplayList);
        m_Client.WriteValue(this);
        m_Client.SubmitCommands();
        return;
    }
    ThreadedStreamBuffer stream(m_Commands.data(), uint32_t(m_Commands.size()));
    m_Client.GetWorker()->Run(&stream);
}
