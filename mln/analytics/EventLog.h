#pragma once

#include "Tessel/lang/Analytics.h"
#include "mln/analytics/analyticsevents.pb.h"

#include <cstddef>
#include <string>

// The wire messages of uploaded and stored analytics events are protobuf's generated lite
// messages of "mln.analytics" (analyticsevents.proto); this is their framing and conversion.
namespace google::protobuf
{
class MessageLite;
}

namespace mln::analytics
{

// The message as a gzip stream (deflate at level 9), written through protobuf's gzip stream.
std::string serializeGzipped(const google::protobuf::MessageLite& message);
// Merges a gzip (or zlib) framed message into `message`: false when the frame or the message is
// damaged. A damaged StoredLogs keeps every log read completely before the damage.
bool parseGzipped(const std::string& data, StoredLogs& logs);
bool parseGzipped(const std::string& data, EventLog& log);

class EventConverter
{
public:
    // The timestamp is the event's time plus the offset, in the device's zone with milliseconds
    // and its UTC offset, such as 2017-08-01T14:03:22.045+0100.
    static Event eventToGathererEvent(const lang::analytics::Event& event, int timeOffsetSeconds);
};

} // namespace mln::analytics
