# cobble_library(<name> [DEPS <targets...>] [SOURCES <files...>] [TESTS <files...>]
#                [EXCLUDE <files...>] [TEST_DEPS <targets...>])
#
# Builds the static library <name> from the folder's *.cpp and *.c files (or SOURCES),
# leaving out *Tests.cpp and the EXCLUDE files. When the folder has *Tests.cpp files (or
# TESTS) they become one GoogleTest executable, <name>Tests, registered with CTest. A folder
# whose tests need their own main() lists a TestMain.cpp among them; otherwise GoogleTest's
# main is linked. A folder split into two libraries gives the second one its SOURCES and TESTS
# and EXCLUDEs them from the first.
function(cobble_library name)
  cmake_parse_arguments(A "" "" "DEPS;SOURCES;TESTS;EXCLUDE;TEST_DEPS" ${ARGN})
  set(excluded)
  foreach(file ${A_EXCLUDE})
    list(APPEND excluded ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  if(A_SOURCES)
    set(srcs ${A_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    list(FILTER srcs EXCLUDE REGEX "(Tests|TestMain)\\.cpp$")
    if(excluded)
      list(REMOVE_ITEM srcs ${excluded})
    endif()
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS} Threads::Threads)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS} Threads::Threads)
  endif()

  if(A_TESTS)
    set(tests ${A_TESTS})
  else()
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Tests.cpp)
    if(excluded)
      list(REMOVE_ITEM tests ${excluded})
    endif()
  endif()
  if(tests)
    file(GLOB test_main CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/TestMain.cpp)
    add_executable(${name}Tests ${tests} ${test_main})
    target_link_libraries(${name}Tests PRIVATE ${name} ${A_TEST_DEPS} GTest::gtest GTest::gmock)
    if(NOT test_main)
      target_link_libraries(${name}Tests PRIVATE GTest::gtest_main)
    endif()
    add_test(NAME ${name} COMMAND ${name}Tests)
  endif()
endfunction()

# cobble_benchmark(<name> DEPS <targets...>): Benchmarks/<name>.cpp as a Google Benchmark program.
function(cobble_benchmark name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
endfunction()
