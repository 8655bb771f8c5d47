#pragma once

#include <stdexcept>
#include <string>

namespace mln
{

// What SDK services throw inside their own code: a message and an HTTP-like status.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const std::string& message)
        : std::runtime_error(message) {}
    Exception(const std::string& message, int status)
        : std::runtime_error(message), m_status(status) {}

    int getStatus() const { return m_status; }

private:
    int m_status = -1;
};

} // namespace mln
