/*
 * Makes the standard string view available under names in lang.
 */
#pragma once

#include <string_view>

namespace lang
{

template<class Char>
using basic_string_view = std::basic_string_view<Char>;
using string_view = basic_string_view<char>;

} // namespace lang
