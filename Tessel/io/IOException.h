#pragma once

#include "Tessel/lang/Throwable.h"

namespace io
{

// Every I/O failure of the framework.
class IOException : public lang::Exception
{
public:
    explicit IOException(const lang::Format& format)
        : lang::Exception(format) {}
};

namespace detail
{
// The host's text for an error number.
std::string errorText(int error);
} // namespace detail

} // namespace io
