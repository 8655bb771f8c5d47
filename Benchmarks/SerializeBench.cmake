cobble_benchmark(SerializeBench DEPS ToolsDataGen RuntimeSerialize RuntimeBaseClasses)
# Its peer: the same objects' fields parsed by protobuf.
find_package(Protobuf REQUIRED)
protobuf_generate(TARGET SerializeBench LANGUAGE cpp PROTOS ${CMAKE_CURRENT_SOURCE_DIR}/SerializeBenchPart.proto
                  PROTOC_OUT_DIR ${CMAKE_CURRENT_BINARY_DIR})
target_include_directories(SerializeBench PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(SerializeBench PRIVATE protobuf::libprotobuf)
