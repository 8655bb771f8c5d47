#include "Tessel/lang/Throwable.h"

namespace lang
{

Throwable::Throwable(const Format& format)
    : m_format(format), m_text(format.format()) {}

Throwable::~Throwable() = default;

const char* Throwable::what() const noexcept
{
    return m_text.c_str();
}

} // namespace lang
