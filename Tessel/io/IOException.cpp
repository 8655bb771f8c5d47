/*
 * Turns an errno value into text using the pointer-returning strerror_r.
 */
#include "Tessel/io/IOException.h"

#include <cstring>

namespace io::detail
{

std::string errorText(int error)
{
    char buffer[256];
    return strerror_r(error, buffer, sizeof buffer);
}

} // namespace io::detail
