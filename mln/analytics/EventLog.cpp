#include "mln/analytics/EventLog.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/gzip_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace mln::analytics
{
namespace
{
namespace pb = google::protobuf;
constexpr int kMaxPlainBytes = 64 * 1024 * 1024;

bool parseFramed(const std::string& data, pb::MessageLite& message)
{
    pb::io::ArrayInputStream bytes(data.data(), static_cast<int>(data.size()));
    pb::io::GzipInputStream gzip(&bytes, pb::io::GzipInputStream::AUTO);
    pb::io::CodedInputStream coded(&gzip);
    // Bounds what a damaged or hostile frame can make the reader allocate.
    coded.SetTotalBytesLimit(kMaxPlainBytes);
    const bool parsed = message.MergePartialFromCodedStream(&coded) && coded.ConsumedEntireMessage();
    // The gzip stream ends its data at damage without failing the parse: its own error says so.
    return parsed && gzip.ZlibErrorCode() >= 0 && message.IsInitialized();
}
}

std::string serializeGzipped(const pb::MessageLite& message)
{
    std::string out;
    {
        pb::io::StringOutputStream bytes(&out);
        pb::io::GzipOutputStream::Options options;
        options.format = pb::io::GzipOutputStream::GZIP;
        options.compression_level = 9;
        pb::io::GzipOutputStream gzip(&bytes, options);
        {
            pb::io::CodedOutputStream coded(&gzip);
            if (!message.SerializeToCodedStream(&coded) || coded.HadError())
                throw std::runtime_error("could not serialize the analytics message");
        }
        if (!gzip.Close())
            throw std::runtime_error("could not compress the analytics message");
    }
    return out;
}

bool parseGzipped(const std::string& data, StoredLogs& logs)
{
    if (parseFramed(data, logs))
        return true;
    // What the damage cut short, and what follows it, is not a log.
    for (int i = 0; i < logs.logs_size(); ++i)
    {
        if (!logs.logs(i).IsInitialized())
        {
            logs.mutable_logs()->DeleteSubrange(i, logs.logs_size() - i);
            break;
        }
    }
    return false;
}

bool parseGzipped(const std::string& data, EventLog& log)
{
    return parseFramed(data, log);
}

Event EventConverter::eventToGathererEvent(const lang::analytics::Event& event, int timeOffsetSeconds)
{
    Event converted;
    converted.set_name(event.name);
    const long long t = static_cast<long long>(event.timestamp) + static_cast<long long>(timeOffsetSeconds) * 1000;
    const long long s = t / 1000;
    const long long ms = t - s * 1000;
    char pattern[50];
    std::snprintf(pattern, sizeof(pattern), "%%Y-%%m-%%dT%%H:%%M:%%S.%3.3lld%%z", ms);
    const std::time_t seconds = static_cast<std::time_t>(s);
    std::tm local {};
    char text[50];
    if (localtime_r(&seconds, &local) != nullptr && std::strftime(text, sizeof(text), pattern, &local) != 0)
        converted.set_timestamp(text);
    else
        converted.set_timestamp("");
    for (const auto& [key, value] : event.parameters)
    {
        Parameter* parameter = converted.add_parameters();
        parameter->set_key(key);
        parameter->set_value(value);
    }
    return converted;
}

} // namespace mln::analytics
