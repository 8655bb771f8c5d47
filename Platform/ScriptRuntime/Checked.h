#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "Platform/ScriptRuntime/Raise.h"

// Managed arithmetic that C++ leaves undefined or unchecked: checked operations raise
// OverflowException ("Arithmetic operation resulted in an overflow."), integer division by
// zero raises DivideByZeroException, shift counts are masked, and float-to-integer conversion
// never hits undefined behaviour.
namespace plat::do2rur::Checked
{

template<class T>
T Add(T a, T b)
{
    static_assert(std::is_integral_v<T>);
    T result;
    if (__builtin_add_overflow(a, b, &result))
        RaiseOverflow();
    return result;
}

template<class T>
T Sub(T a, T b)
{
    static_assert(std::is_integral_v<T>);
    T result;
    if (__builtin_sub_overflow(a, b, &result))
        RaiseOverflow();
    return result;
}

template<class T>
T Mul(T a, T b)
{
    static_assert(std::is_integral_v<T>);
    T result;
    if (__builtin_mul_overflow(a, b, &result))
        RaiseOverflow();
    return result;
}

// Checked conversion of a floating value to a 32-bit integer: NaN and out-of-range values raise.
template<class F>
std::int32_t ConvI4(F value)
{
    static_assert(std::is_floating_point_v<F>);
    if (!(value > F(-2147483649.0) && value < F(2147483648.0)))
        RaiseOverflow();
    return static_cast<std::int32_t>(value);
}

} // namespace plat::do2rur::Checked

namespace plat::do2rur
{

// Integer division and remainder as managed code has them.
template<class T>
T Div(T a, T b)
{
    static_assert(std::is_integral_v<T>);
    if (b == 0)
        RaiseDivideByZero();
    if constexpr (std::is_signed_v<T>)
        if (a == std::numeric_limits<T>::min() && b == T(-1))
            RaiseOverflow();
    return a / b;
}

template<class T>
T Rem(T a, T b)
{
    static_assert(std::is_integral_v<T>);
    if (b == 0)
        RaiseDivideByZero();
    if constexpr (std::is_signed_v<T>)
        if (a == std::numeric_limits<T>::min() && b == T(-1))
            RaiseOverflow();
    return a % b;
}

// Shifts use the low 5 (32-bit) or 6 (64-bit) bits of the count.
template<class T>
T Shl(T value, std::int32_t count)
{
    static_assert(std::is_integral_v<T> && sizeof(T) >= 4);
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(value) << (count & (sizeof(T) * 8 - 1)));
}

template<class T>
T Shr(T value, std::int32_t count)
{
    static_assert(std::is_integral_v<T> && sizeof(T) >= 4);
    return static_cast<T>(value >> (count & (sizeof(T) * 8 - 1)));
}

// Unchecked float-to-int32 conversion without undefined behaviour: out-of-range values
// saturate and NaN gives 0, as the phone's ARM conversion instruction does.
template<class F>
std::int32_t ConvI4(F value)
{
    static_assert(std::is_floating_point_v<F>);
    if (value != value)
        return 0;
    if (value <= F(-2147483648.0))
        return std::numeric_limits<std::int32_t>::min();
    if (value >= F(2147483647.0))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

} // namespace plat::do2rur
