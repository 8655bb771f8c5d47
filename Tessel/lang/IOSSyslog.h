#pragma once

#include "Tessel/lang/Log.h"

// The system-log listener: registers itself for its whole life.
class IOSSyslog : public lang::log::Listener
{
public:
    IOSSyslog();
    ~IOSSyslog() override;
    IOSSyslog(const IOSSyslog&) = delete;
    IOSSyslog& operator=(const IOSSyslog&) = delete;

    void onLogEvent(const lang::log::Event& event) override;
};
