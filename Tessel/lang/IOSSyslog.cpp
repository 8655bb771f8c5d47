/*
 * Forwards log events to the platform's system log as single lines, from construction until
 * destruction.
 */
#include "Tessel/lang/IOSSyslog.h"

#include "Tessel/lang/Platform.h"
#include "Tessel/lang/Strings.h"

IOSSyslog::IOSSyslog()
{
    lang::log::addListener(this);
}

IOSSyslog::~IOSSyslog()
{
    lang::log::removeListener(this);
}

void IOSSyslog::onLogEvent(const lang::log::Event& event)
{
    std::string line;
    // An event without a source file goes out as the bare message, even when it has a tag.
    if (!event.file)
        line = event.message;
    else if (!event.tag.empty())
        line = lang::strprintf("[%s] (%s): %s", lang::log::priorityToString(event.priority), event.tag.c_str(),
            event.message.c_str());
    else
        line = lang::strprintf("[%s]: %s", lang::log::priorityToString(event.priority), event.message.c_str());
    lang::platform::writeSystemLog(line);
}
