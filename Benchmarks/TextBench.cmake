find_package(Freetype REQUIRED)
cobble_benchmark(TextBench DEPS Classes PlatformDependentiPhonePlayerEntry PlatformTesting ModulesTextRendering Freetype::Freetype PlatformGLES)
add_dependencies(TextBench default-data)
target_compile_definitions(TextBench PRIVATE COBBLE_DEFAULT_DATA="${CMAKE_BINARY_DIR}/Data")
