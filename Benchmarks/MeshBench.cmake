cobble_benchmark(MeshBench DEPS Classes PlatformDependentiPhonePlayerEntry PlatformTesting RuntimeCamera PlatformGLES)
add_dependencies(MeshBench default-data)
target_compile_definitions(MeshBench PRIVATE COBBLE_DEFAULT_DATA="${CMAKE_BINARY_DIR}/Data")
