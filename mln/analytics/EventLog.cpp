#include "mln/analytics/EventLog.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace mln::analytics
{
namespace
{
enum WireType : std::uint32_t
{
    Varint = 0,
    Fixed64 = 1,
    LengthDelimited = 2,
    Fixed32 = 5,
};

void putVarint(std::string& out, std::uint64_t value)
{
    while (value >= 0x80)
    {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

void putBytes(std::string& out, std::uint32_t field, const std::string& bytes)
{
    putVarint(out, (static_cast<std::uint64_t>(field) << 3) | LengthDelimited);
    putVarint(out, bytes.size());
    out += bytes;
}

// Walks the fields of one message.
class Reader
{
public:
    explicit Reader(const std::string& bytes)
        : m_bytes(bytes)
    {
    }

    bool atEnd() const { return m_position >= m_bytes.size(); }

    // The next field; false for damaged bytes. `raw` is the whole field as it stood.
    bool next(std::uint32_t& field, std::uint32_t& type, std::string& payload, std::string& raw)
    {
        const std::size_t start = m_position;
        std::uint64_t key = 0;
        if (!varint(key))
            return false;
        field = static_cast<std::uint32_t>(key >> 3);
        type = static_cast<std::uint32_t>(key & 7);
        if (field == 0)
            return false;
        payload.clear();
        switch (type)
        {
        case Varint:
        {
            std::uint64_t ignored = 0;
            if (!varint(ignored))
                return false;
            break;
        }
        case Fixed64:
        case Fixed32:
        {
            const std::size_t width = type == Fixed64 ? 8 : 4;
            if (m_bytes.size() - m_position < width)
                return false;
            m_position += width;
            break;
        }
        case LengthDelimited:
        {
            std::uint64_t length = 0;
            if (!varint(length) || length > m_bytes.size() - m_position)
                return false;
            payload = m_bytes.substr(m_position, static_cast<std::size_t>(length));
            m_position += static_cast<std::size_t>(length);
            break;
        }
        default:
            return false;
        }
        raw = m_bytes.substr(start, m_position - start);
        return true;
    }

private:
    bool varint(std::uint64_t& value)
    {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7)
        {
            if (m_position >= m_bytes.size())
                return false;
            const auto byte = static_cast<unsigned char>(m_bytes[m_position++]);
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0)
                return true;
        }
        return false;
    }

    const std::string& m_bytes;
    std::size_t m_position = 0;
};

bool parseParameter(const std::string& bytes, Parameter& parameter)
{
    Reader reader(bytes);
    bool hasKey = false;
    bool hasValue = false;
    std::uint32_t field = 0, type = 0;
    std::string payload, raw;
    while (!reader.atEnd())
    {
        if (!reader.next(field, type, payload, raw))
            return false;
        if (field == 1 && type == LengthDelimited)
            parameter.key = payload, hasKey = true;
        else if (field == 2 && type == LengthDelimited)
            parameter.value = payload, hasValue = true;
        else
            parameter.unknownFields += raw;
    }
    return hasKey && hasValue;
}

bool parseEvent(const std::string& bytes, Event& event)
{
    Reader reader(bytes);
    bool hasName = false;
    bool hasTimestamp = false;
    std::uint32_t field = 0, type = 0;
    std::string payload, raw;
    while (!reader.atEnd())
    {
        if (!reader.next(field, type, payload, raw))
            return false;
        if (field == 1 && type == LengthDelimited)
            event.name = payload, hasName = true;
        else if (field == 2 && type == LengthDelimited)
            event.timestamp = payload, hasTimestamp = true;
        else if (field == 3 && type == LengthDelimited)
        {
            Parameter parameter;
            if (!parseParameter(payload, parameter))
                return false;
            event.parameters.push_back(std::move(parameter));
        }
        else
            event.unknownFields += raw;
    }
    return hasName && hasTimestamp;
}
}

std::string Parameter::serialize() const
{
    std::string out;
    putBytes(out, 1, key);
    putBytes(out, 2, value);
    return out + unknownFields;
}

std::string Event::serialize() const
{
    std::string out;
    putBytes(out, 1, name);
    putBytes(out, 2, timestamp);
    for (const Parameter& parameter : parameters)
        putBytes(out, 3, parameter.serialize());
    return out + unknownFields;
}

std::string EventLog::serialize() const
{
    std::string out;
    putBytes(out, 1, identity_token);
    for (const Event& event : events)
        putBytes(out, 2, event.serialize());
    return out + unknownFields;
}

std::string StoredLogs::serialize() const
{
    std::string out;
    for (const EventLog& log : logs)
        putBytes(out, 1, log.serialize());
    return out + unknownFields;
}

bool parseEventLog(const std::string& bytes, EventLog& log)
{
    Reader reader(bytes);
    bool hasToken = false;
    std::uint32_t field = 0, type = 0;
    std::string payload, raw;
    while (!reader.atEnd())
    {
        if (!reader.next(field, type, payload, raw))
            return false;
        if (field == 1 && type == LengthDelimited)
            log.identity_token = payload, hasToken = true;
        else if (field == 2 && type == LengthDelimited)
        {
            Event event;
            if (!parseEvent(payload, event))
                return false;
            log.events.push_back(std::move(event));
        }
        else
            log.unknownFields += raw;
    }
    return hasToken;
}

bool StoredLogs::parse(const std::string& bytes)
{
    Reader reader(bytes);
    std::uint32_t field = 0, type = 0;
    std::string payload, raw;
    while (!reader.atEnd())
    {
        if (!reader.next(field, type, payload, raw))
            return false;
        if (field == 1 && type == LengthDelimited)
        {
            EventLog log;
            if (!parseEventLog(payload, log))
                return false;
            logs.push_back(std::move(log));
        }
        else
            unknownFields += raw;
    }
    return true;
}

std::string gzipCompress(const std::string& bytes)
{
    z_stream stream {};
    // 16 above the window bits asks for the gzip wrapper.
    if (deflateInit2(&stream, 9, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const std::size_t written = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    out.resize(written);
    return out;
}

std::string gzipUncompress(const std::string& data, std::size_t maxLength)
{
    z_stream stream {};
    // 32 above the window bits detects gzip or zlib.
    if (inflateInit2(&stream, MAX_WBITS + 32) != Z_OK)
        throw std::runtime_error("inflateInit2 failed");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buffer[16384];
    int result = Z_OK;
    while (result != Z_STREAM_END)
    {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
        {
            inflateEnd(&stream);
            throw std::runtime_error("damaged compressed data");
        }
        out.append(buffer, sizeof(buffer) - stream.avail_out);
        if (out.size() > maxLength)
        {
            inflateEnd(&stream);
            throw std::runtime_error("compressed data too long");
        }
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
        {
            inflateEnd(&stream);
            throw std::runtime_error("truncated compressed data");
        }
    }
    inflateEnd(&stream);
    return out;
}

Event EventConverter::eventToGathererEvent(const lang::analytics::Event& event, int timeOffsetSeconds)
{
    Event converted;
    converted.name = event.name;
    const long long t = static_cast<long long>(event.timestamp) + static_cast<long long>(timeOffsetSeconds) * 1000;
    const long long s = t / 1000;
    const long long ms = t - s * 1000;
    char pattern[50];
    std::snprintf(pattern, sizeof(pattern), "%%Y-%%m-%%dT%%H:%%M:%%S.%3.3lld%%z", ms);
    const std::time_t seconds = static_cast<std::time_t>(s);
    std::tm local {};
    char text[50];
    if (localtime_r(&seconds, &local) != nullptr && std::strftime(text, sizeof(text), pattern, &local) != 0)
        converted.timestamp = text;
    for (const auto& [key, value] : event.parameters)
        converted.parameters.push_back(Parameter {key, value, std::string()});
    return converted;
}

} // namespace mln::analytics
