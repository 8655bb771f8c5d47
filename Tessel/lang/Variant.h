#pragma once

#include <variant>

namespace lang
{

template<class... Types>
using variant = std::variant<Types...>;

} // namespace lang
