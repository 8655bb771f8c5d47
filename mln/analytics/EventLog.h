#pragma once

#include "Tessel/lang/Analytics.h"

#include <cstddef>
#include <string>
#include <vector>

// The wire messages of uploaded and stored analytics events (package "mln.analytics", proto2):
// field numbers and wire types are the format peers and stored files rely on. Fields a reader
// does not know are kept as raw bytes and written back after the known ones.
namespace mln::analytics
{

struct Parameter
{
    std::string key;
    std::string value;
    std::string unknownFields;

    std::string serialize() const;
};

struct Event
{
    std::string name;
    std::string timestamp;
    std::vector<Parameter> parameters;
    std::string unknownFields;

    std::string serialize() const;
};

struct EventLog
{
    std::string identity_token;
    std::vector<Event> events;
    std::string unknownFields;

    std::string serialize() const;
};

struct StoredLogs
{
    std::vector<EventLog> logs;
    std::string unknownFields;

    std::string serialize() const;
    // Merges what `bytes` hold; false when they are damaged, keeping every log read completely
    // before the damage.
    bool parse(const std::string& bytes);
};

// Reads one log; false for damaged bytes or a log without its token.
bool parseEventLog(const std::string& bytes, EventLog& log);

// A gzip stream (deflate at level 9) of the bytes, and back; reading also takes a zlib stream.
// Reading throws std::runtime_error for damaged data or more than `maxLength` bytes.
std::string gzipCompress(const std::string& bytes);
std::string gzipUncompress(const std::string& data, std::size_t maxLength);

class EventConverter
{
public:
    // The timestamp is the event's time plus the offset, in the device's zone with milliseconds
    // and its UTC offset, such as 2017-08-01T14:03:22.045+0100.
    static Event eventToGathererEvent(const lang::analytics::Event& event, int timeOffsetSeconds);
};

} // namespace mln::analytics
