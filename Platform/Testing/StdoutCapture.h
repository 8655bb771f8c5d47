#pragma once

#include <string>

namespace plat::testing
{
// Catches what the process writes to its standard output (file descriptor 1) into a temporary
// file while started, so tests can read the program's own output.
class StdoutCapture
{
public:
    StdoutCapture() = default;
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    void Start();
    // Restores the standard output; the text caught stays readable.
    void Stop();
    bool IsCapturing() const { return m_Saved >= 0; }
    // Everything caught so far (flushes the C and C++ streams first).
    std::string Text();

private:
    int m_Saved = -1;
    int m_File = -1;
    std::string m_Stopped;
};
}
