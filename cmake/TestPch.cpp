// The unit the precompiled headers of test code and libraries are made with (cmake/Cobble.cmake:
// cobble_test_pch, cobble_library_pch).
