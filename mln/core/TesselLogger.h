#pragma once

#include "Tessel/lang/Log.h"

#include <mutex>

namespace mln
{

// Turns each framework log event into one text line ending in a newline and hands it to the
// game's log callback (Application::setLogger). Calls are made one at a time.
class TesselLogger : public lang::log::Listener
{
public:
    TesselLogger();
    ~TesselLogger() override;
    TesselLogger(const TesselLogger&) = delete;
    TesselLogger& operator=(const TesselLogger&) = delete;

    void onLogEvent(const lang::log::Event& event) override;

    // The line buffer, grown to hold `size` bytes when it is smaller; reused otherwise.
    char* getBuffer(int size);

private:
    char* m_buffer = nullptr;
    int m_bufferSize = 0;
    std::recursive_mutex m_lock;
};

} // namespace mln
