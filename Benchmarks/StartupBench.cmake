cobble_benchmark(StartupBench DEPS Classes PlatformDependentiPhonePlayerEntry PlatformTesting PlatformGLES ScriptsGame RuntimeMisc)
add_dependencies(StartupBench default-data)
cobble_build_path(StartupBench COBBLE_DEFAULT_DATA Data)
# A filter matching no benchmark: the player never starts and the program still exits cleanly.
add_test(NAME StartupBench_NoBenchmark COMMAND StartupBench --benchmark_filter=NONE)
set_tests_properties(StartupBench_NoBenchmark PROPERTIES ENVIRONMENT "COBBLE_BENCHMARK_SMOKE=1;LIBGL_ALWAYS_SOFTWARE=1" LABELS benchmark)
# The level loads' second floor: the scene's objects parsed by protobuf into heap objects.
find_package(Protobuf REQUIRED)
protobuf_generate(TARGET StartupBench LANGUAGE cpp PROTOS ${CMAKE_CURRENT_SOURCE_DIR}/StartupBenchObject.proto
                  PROTOC_OUT_DIR ${CMAKE_CURRENT_BINARY_DIR})
target_include_directories(StartupBench PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(StartupBench PRIVATE protobuf::libprotobuf)
target_sources(StartupBench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/StartupBenchMeasures.cpp)
