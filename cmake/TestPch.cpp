// The unit the test code's precompiled header is made with (cmake/Cobble.cmake: cobble_test_pch).
