#pragma once

// COBBLE_ADDRESS_SANITIZER is 1 in a build with the address sanitizer. GCC announces it with
// __SANITIZE_ADDRESS__; clang 16 (the fuzz builds' compiler) defines no such macro and answers
// only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define COBBLE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COBBLE_ADDRESS_SANITIZER 1
#endif
#endif
#if !defined(COBBLE_ADDRESS_SANITIZER)
#define COBBLE_ADDRESS_SANITIZER 0
#endif
