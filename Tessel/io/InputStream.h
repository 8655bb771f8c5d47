#pragma once

#include "Tessel/lang/Object.h"

#include <string>
#include <vector>

namespace io
{

class InputStream : public lang::Object
{
public:
    enum SeekMode : int
    {
        SEEK_FROM_START = 0,
        SEEK_FROM_CURRENT = 1,
        SEEK_FROM_END = 2
    };

    // The base forwards every operation to `wrapped`; without one it reads nothing.
    explicit InputStream(lang::Ptr<InputStream> wrapped = nullptr)
        : m_wrapped(std::move(wrapped)) {}

    // Copies up to `size` bytes; returns the number copied, 0 at the end.
    virtual unsigned long read(void* buffer, unsigned long size);
    virtual unsigned long skip(unsigned long count);
    virtual bool seek(long long offset, SeekMode mode);
    virtual long tell() const;
    // Bytes from the position to the end.
    virtual long available() const;
    // A description for messages, as a rule the file's path.
    virtual std::string toString() const;

private:
    lang::Ptr<InputStream> m_wrapped;
};

class OutputStream : public lang::Object
{
public:
    explicit OutputStream(lang::Ptr<OutputStream> wrapped = nullptr)
        : m_wrapped(std::move(wrapped)) {}

    // Writes all `size` bytes or throws io::IOException.
    virtual void write(const void* data, unsigned long size);
    virtual std::string toString() const;

private:
    lang::Ptr<OutputStream> m_wrapped;
};

// The remaining bytes of a stream.
std::string toString(InputStream& stream);
std::vector<unsigned char> toVector(InputStream& stream);

} // namespace io
