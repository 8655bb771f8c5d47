#pragma once

#include "Tessel/io/InputStream.h"

#include <memory>
#include <string>

namespace io
{

// Selects the appending constructor of FileOutputStream.
struct append_t
{};

// A file opened for reading from construction to destruction.
class FileInputStream : public InputStream
{
public:
    explicit FileInputStream(const std::string& path);
    ~FileInputStream() override;

    unsigned long read(void* buffer, unsigned long size) override;
    unsigned long skip(unsigned long count) override;
    bool seek(long long offset, SeekMode mode) override;
    long tell() const override;
    long available() const override;
    std::string toString() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// A file opened for writing, created or truncated (or appended to with append_t).
class FileOutputStream : public OutputStream
{
public:
    explicit FileOutputStream(const std::string& path);
    FileOutputStream(const std::string& path, append_t);
    ~FileOutputStream() override;

    void write(const void* data, unsigned long size) override;
    std::string toString() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace io
