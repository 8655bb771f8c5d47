#pragma once

#include "Tessel/io/InputStream.h"

namespace io
{

// An in-memory copy of another stream's remaining bytes.
class ByteArrayInputStream : public InputStream
{
public:
    explicit ByteArrayInputStream(InputStream& source);

    unsigned long read(void* buffer, unsigned long size) override;
    unsigned long skip(unsigned long count) override;
    // Always succeeds; positions past the end leave nothing to read.
    bool seek(long long offset, SeekMode mode) override;
    long tell() const override;
    long available() const override;
    std::string toString() const override;

private:
    unsigned long left() const;

    std::vector<unsigned char> m_bytes;
    unsigned long m_position = 0;
    std::string m_description;
};

} // namespace io
