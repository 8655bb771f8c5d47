#pragma once

#include "Tessel/io/FileStreams.h"
#include "Tessel/io/InputStream.h"

#include <memory>
#include <string>

namespace io
{

// Selects the AppDataOutputStream that forces its data to storage before replacing the file.
struct synchronized_t
{};

// Reads a file named relative to the application-data root.
class AppDataInputStream : public FileInputStream
{
public:
    explicit AppDataInputStream(const std::string& relativePath);
};

// Reads a file named relative to the bundle root.
class BundleInputStream : public FileInputStream
{
public:
    enum ReadModeHint : int
    {
        READ_MODE_DEFAULT = 0
    };

    BundleInputStream(const std::string& relativePath, ReadModeHint hint = READ_MODE_DEFAULT);
};

// Writes a file named relative to the application-data root so that it is replaced whole or
// not at all: the bytes go to a temporary of the stream's own, "<path>.XXXXXX", which is renamed
// over the destination when the stream is destroyed after every write, flush and close succeeded. A failed stream leaves the
// destination as it was.
class AppDataOutputStream : public OutputStream
{
public:
    explicit AppDataOutputStream(const std::string& relativePath);
    AppDataOutputStream(const std::string& relativePath, synchronized_t);
    ~AppDataOutputStream() override;

    void write(const void* data, unsigned long size) override;
    std::string toString() const override;

    // A copy of the application-data root.
    static std::string path();
    // Removes the temporaries that streams of this file cut short by a killed process left
    // behind (none a live stream could still be writing); answers how many.
    static int removeStaleTemporaries(const std::string& relativePath);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace io
