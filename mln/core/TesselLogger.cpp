#include "mln/core/TesselLogger.h"

#include "mln/core/Application.h"

#include <cstdio>
#include <cstring>

namespace mln
{

TesselLogger::TesselLogger()
{
    lang::log::addListener(this);
}

TesselLogger::~TesselLogger()
{
    lang::log::removeListener(this);
    delete[] m_buffer;
}

char* TesselLogger::getBuffer(int size)
{
    if (size == 0 || size <= m_bufferSize)
        return m_buffer;
    delete[] m_buffer;
    m_buffer = new char[static_cast<size_t>(size) + 2];
    m_bufferSize = size;
    return m_buffer;
}

void TesselLogger::onLogEvent(const lang::log::Event& event)
{
    Application::LogCallback callback = Application::logCallback();
    if (!callback)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const char* priority = lang::log::priorityToString(event.priority);
    const std::string& message = event.message;
    char* buffer = nullptr;
    if (event.file && !event.tag.empty())
    {
        buffer = getBuffer(static_cast<int>(std::strlen(priority) + event.tag.size() + message.size() + 14));
        std::snprintf(buffer, static_cast<size_t>(m_bufferSize), "[%s] (%s): %s\n", priority, event.tag.c_str(),
            message.c_str());
    }
    else if (event.file)
    {
        buffer = getBuffer(static_cast<int>(std::strlen(priority) + message.size() + 9));
        std::snprintf(buffer, static_cast<size_t>(m_bufferSize), "[%s]: %s\n", priority, message.c_str());
    }
    else
    {
        buffer = getBuffer(static_cast<int>(message.size() + 3));
        std::snprintf(buffer, static_cast<size_t>(m_bufferSize), "%s\n", message.c_str());
    }
    callback(buffer);
}

} // namespace mln
