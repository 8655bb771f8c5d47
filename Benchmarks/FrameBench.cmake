cobble_benchmark(FrameBench DEPS Classes PlatformDependentiPhonePlayerEntry PlatformTesting RuntimeCamera PlatformGLES)
add_dependencies(FrameBench default-data)
target_compile_definitions(FrameBench PRIVATE COBBLE_DEFAULT_DATA="${CMAKE_BINARY_DIR}/Data")
