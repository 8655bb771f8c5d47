#include "mln/core/Variant.h"

#include "mln/core/Exception.h"

namespace mln
{

void Variant::validateType(VariantType expected) const
{
    if (m_type != expected)
        throw Exception("Invalid type for Variant");
}

const std::string& Variant::stringValue() const
{
    validateType(TYPE_STRING);
    return m_string;
}

bool Variant::boolValue() const
{
    validateType(TYPE_BOOL);
    return m_slot.boolean;
}

long long Variant::intValue() const
{
    validateType(TYPE_INT);
    return m_slot.integer;
}

double Variant::doubleValue() const
{
    validateType(TYPE_DOUBLE);
    return m_slot.floating;
}

} // namespace mln
