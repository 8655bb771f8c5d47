# cobble_library(<name> [DEPS <targets...>] [SOURCES <files...>] [TESTS <files...>] [NO_TESTS]
#                [FOLDERS <subfolders...>] [EXCLUDE <files...>] [TEST_DEPS <targets...>] [SEAMS <targets...>])
#
# Builds the static library <name> from the folder's *.cpp and *.c files and those of its
# subfolders FOLDERS (or SOURCES), leaving out *Tests.cpp and the EXCLUDE files (paths from the
# folder). When these folders have *Tests.cpp files (or TESTS) they become one GoogleTest
# executable, <name>Tests, registered with CTest. A folder whose tests need their own main()
# lists a TestMain.cpp among them; otherwise GoogleTest's main is linked. A folder split into two
# libraries gives the second one its SOURCES and TESTS and EXCLUDEs them from the first (or
# NO_TESTS, where the first one's tests cover it). SEAMS
# names libraries whose functions <name> calls but leaves to its program to link, that library
# or a fake in its place (the engine's entry points, which the shell's tests fake): they count
# as dependencies for the cycle and link checks, and are not linked.
#
# Libraries and test programs build as jumbo (unity) builds: a target's sources are merged into
# batches of COBBLE_UNITY_LIBRARY_BATCH (test programs: COBBLE_UNITY_TEST_BATCH), so shared
# headers are parsed and their inline functions compiled once per batch rather than once per file.
# File-local names (anonymous namespaces, statics, macros) must therefore be unique within a
# target (within a folder where its COBBLE_JUMBO_BY_FOLDER property keeps each folder's sources
# in units of their own).
# A library source alone costs about twice its share of a unit of 16; in units of 32 the
# sanitizer build's libraries took some 5% less CPU (the game's 8%, 187 s instead of 205 s), and
# the largest compile still peaks at 2.9 GB. Test units gain nothing from larger batches (two
# booted-suite units merged: 2%): their cost is their own test bodies.
set(COBBLE_UNITY_LIBRARY_BATCH 32 CACHE STRING "Sources per jumbo translation unit of a library (0: one per target)")
set(COBBLE_UNITY_TEST_BATCH 16 CACHE STRING "Sources per jumbo translation unit of a test program (0: one per target)")
option(COBBLE_UNITY "Merge each library's sources into jumbo translation units" ON)

# cobble_jumbo(<target> [TEST]): TEST for a test program's batches.
function(cobble_jumbo target)
  cmake_parse_arguments(A "TEST" "" "" ${ARGN})
  if(COBBLE_UNITY)
    if(A_TEST)
      set(batch ${COBBLE_UNITY_TEST_BATCH})
    else()
      set(batch ${COBBLE_UNITY_LIBRARY_BATCH})
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    # g++ takes the merged sources for headers and warns that their file-local types are used
    # by tests and classes with linkage; in a source file that is what they are for.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    # Written at the end of the folder, once its set_source_files_properties calls have run; a
    # deferred call reads its arguments only then, so the name is spliced in now.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL cobble_write_jumbo [[${target}]])")
  endif()
endfunction()

# CMake's own unity files include their sources by absolute path, so a clone in another folder
# never hits the compiler cache. These name each source relative to the source root, which is
# on every target's include path; with CCACHE_BASEDIR the compile commands are relative too.
# Sources that must compile alone (SKIP_UNITY_BUILD_INCLUSION, per-source flags, generated or
# outside the tree) keep their own objects, as CMake's unity build keeps them.
function(cobble_write_jumbo target)
  get_target_property(unity ${target} UNITY_BUILD)
  if(NOT unity)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  get_target_property(sources ${target} SOURCES)
  get_target_property(pch ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  set(kept)
  set(merged_cxx)
  set(merged_c)
  foreach(src ${sources})
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE abs)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${abs}" NORMALIZE inside)
    set(alone OFF)
    foreach(prop SKIP_UNITY_BUILD_INCLUSION GENERATED HEADER_FILE_ONLY COMPILE_DEFINITIONS COMPILE_OPTIONS
                 COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(value ${src} ${prop})
      if(value)
        set(alone ON)
      endif()
    endforeach()
    get_source_file_property(own_options ${src} COMPILE_OPTIONS)
    get_source_file_property(own_flags ${src} COMPILE_FLAGS)
    if(pch STREQUAL "CobbleLibraryPch" AND (own_options OR own_flags))
      # A library source with options of its own (-O2) may not read the libraries' header.
      set_source_files_properties(${src} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    cmake_path(GET abs EXTENSION LAST_ONLY ext)
    if(NOT inside OR alone OR NOT ext MATCHES "^\\.(cpp|cc|cxx|c)$")
      list(APPEND kept ${src})
    elseif(ext STREQUAL ".c")
      list(APPEND merged_c ${abs})
    else()
      list(APPEND merged_cxx ${abs})
    endif()
  endforeach()
  get_target_property(batch ${target} UNITY_BUILD_BATCH_SIZE)
  get_target_property(by_folder ${target} COBBLE_JUMBO_BY_FOLDER)
  set(jumbo_dir ${CMAKE_CURRENT_BINARY_DIR}/jumbo)
  set(count 0)
  foreach(lang cxx c)
    set(files ${merged_${lang}})
    list(LENGTH files total)
    if(total EQUAL 0)
      continue()
    endif()
    if(by_folder)
      # Each folder's sources in units of their own, folder by folder.
      set(keyed)
      foreach(file ${files})
        cmake_path(GET file PARENT_PATH folder)
        list(APPEND keyed "${folder}|${file}")
      endforeach()
      list(SORT keyed)
      set(files)
      foreach(entry ${keyed})
        string(REGEX REPLACE "^[^|]*\\|" "" file "${entry}")
        list(APPEND files ${file})
      endforeach()
    endif()
    set(last_folder "")
    if(lang STREQUAL "c")
      set(suffix c)
    else()
      set(suffix cpp)
    endif()
    set(content "")
    set(in_batch 0)
    foreach(file ${files})
      cmake_path(GET file PARENT_PATH folder)
      if(by_folder AND in_batch GREATER 0 AND NOT folder STREQUAL last_folder)
        file(CONFIGURE OUTPUT ${jumbo_dir}/${target}_${count}.${suffix} CONTENT "${content}" @ONLY)
        list(APPEND kept ${jumbo_dir}/${target}_${count}.${suffix})
        cobble_folder_unit_options(${target} ${last_folder} ${jumbo_dir}/${target}_${count}.${suffix})
        math(EXPR count "${count} + 1")
        set(content "")
        set(in_batch 0)
      endif()
      set(last_folder "${folder}")
      cmake_path(RELATIVE_PATH file BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE rel)
      string(APPEND content "#include \"${rel}\"\n")
      math(EXPR in_batch "${in_batch} + 1")
      if(batch GREATER 0 AND in_batch EQUAL batch)
        file(CONFIGURE OUTPUT ${jumbo_dir}/${target}_${count}.${suffix} CONTENT "${content}" @ONLY)
        list(APPEND kept ${jumbo_dir}/${target}_${count}.${suffix})
        cobble_folder_unit_options(${target} ${folder} ${jumbo_dir}/${target}_${count}.${suffix})
        math(EXPR count "${count} + 1")
        set(content "")
        set(in_batch 0)
      endif()
    endforeach()
    if(in_batch GREATER 0)
      file(CONFIGURE OUTPUT ${jumbo_dir}/${target}_${count}.${suffix} CONTENT "${content}" @ONLY)
      list(APPEND kept ${jumbo_dir}/${target}_${count}.${suffix})
      cobble_folder_unit_options(${target} ${last_folder} ${jumbo_dir}/${target}_${count}.${suffix})
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# A merged library's folder can ask for compile options of its own (cobble_part_options); by
# folder, its units hold only that folder's sources, so the options go on them.
function(cobble_folder_unit_options target folder unit)
  get_target_property(by_folder ${target} COBBLE_JUMBO_BY_FOLDER)
  if(NOT by_folder)
    return()
  endif()
  get_property(options GLOBAL PROPERTY COBBLE_FOLDER_OPTIONS_${target}_${folder})
  if(options)
    set_source_files_properties(${unit} PROPERTIES COMPILE_OPTIONS "${options}")
  endif()
endfunction()

# cobble_part_options(<part> <options...>): compile options for the sources of one part of a
# merged library (cobble_library PART_OF), and for its tests.
function(cobble_part_options part)
  get_target_property(merged ${part} COBBLE_PART_OF)
  get_target_property(folder ${part} COBBLE_PART_FOLDER)
  set_property(GLOBAL APPEND PROPERTY COBBLE_FOLDER_OPTIONS_${merged}_${folder} ${ARGN})
  if(TARGET ${part}Tests)
    target_compile_options(${part}Tests PRIVATE ${ARGN})
  endif()
endfunction()

# cobble_merged_library(<name>): the static library of the parts that name it (cobble_library
# PART_OF), from their sources and DEPS, in jumbo units folder by folder. Called once every
# folder is read.
function(cobble_merged_library name)
  get_property(parts GLOBAL PROPERTY COBBLE_PARTS_${name})
  get_property(srcs GLOBAL PROPERTY COBBLE_PART_SOURCES_${name})
  get_property(deps GLOBAL PROPERTY COBBLE_PART_DEPS_${name})
  list(REMOVE_DUPLICATES deps)
  list(REMOVE_ITEM deps ${parts})
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${deps} Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY COBBLE_LIBRARIES ${name})
  set_target_properties(${name} PROPERTIES COBBLE_JUMBO_BY_FOLDER ON)
  cobble_library_code(${name})
  cobble_jumbo(${name})
endfunction()

# cobble_test_code(<target>): <target> is test code. In the sanitizer build it compiles at -O0:
# a test unit is mostly GoogleTest's macros and calls into the engine, and at -O0 it compiles in
# half the CPU time it takes at -O1 (a booted suite's unit 13 s instead of 27 s), while the engine
# it calls is built at -Og. Later options win, so this overrides the build type's -Og.
# Test code keeps AddressSanitizer but not UndefinedBehaviorSanitizer, whose checks on every
# access and call doubled a test unit's compile time (a booted suite's unit 18 s, 9 s without);
# the engine the tests drive keeps both. Nor does it guard its own stack frames: the redzones
# around every local of GoogleTest's macros took a fifth of a booted suite's unit (9.3 s, 7.7 s
# without); its heap accesses, and the engine's stack, are still checked. Its accesses are checked
# through the sanitizer's calls rather than inline code: the same checks, in about 15% less compile
# time (a game test unit 6.9 s instead of 8.1), and test code is little of what a test runs.
#
# GoogleTest and the standard headers cost each test unit about 2 s of a 4 to 16 s compile: in the
# sanitizer build one precompiled copy (CobbleTestPch) serves all test code. g++ reads it only in
# units with the same -mcx16 and _REENTRANT as it was made with, so every test unit gets the two
# that most have anyway (the job system's 16-byte compare-and-swap, SDL's headers); neither
# changes what a test does.
function(cobble_test_code target)
  if(COBBLE_SANITIZE)
    target_compile_options(${target} PRIVATE -O0 -fno-sanitize=undefined --param=asan-stack=0
      --param=asan-instrumentation-with-call-threshold=0 -mcx16)
    target_compile_definitions(${target} PRIVATE _REENTRANT)
    if(NOT target STREQUAL "CobbleTestPch")
      # The cache hashes the precompiled header's own inputs only with -fpch-preprocess.
      target_compile_options(${target} PRIVATE -fpch-preprocess)
      target_precompile_headers(${target} REUSE_FROM CobbleTestPch)
    endif()
  endif()
endfunction()

# cobble_test_pch(): the precompiled header of the sanitizer build's test code (cobble_test_code),
# made from an empty unit. It holds the header the data path needs (cobble_build_path), since
# nothing may come before a precompiled header. (At -O2, g++ 12 warns falsely inside the standard
# strings of units that read it, so the optimised build compiles test code as it is.)
function(cobble_test_pch)
  if(NOT COBBLE_SANITIZE)
    return()
  endif()
  add_library(CobbleTestPch OBJECT ${PROJECT_SOURCE_DIR}/cmake/TestPch.cpp)
  cobble_test_code(CobbleTestPch)
  target_include_directories(CobbleTestPch PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(CobbleTestPch PRIVATE GTest::gtest)
  target_compile_options(CobbleTestPch PRIVATE -fpch-preprocess)
  target_precompile_headers(CobbleTestPch PRIVATE
    [["Platform/Testing/ProgramRelativePath.h"]] <gtest/gtest.h>
    <algorithm> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <fstream>
    <functional> <limits> <map> <memory> <mutex> <optional> <set> <string> <thread> <vector>)
endfunction()

# The standard headers also cost each library unit about half a second of a 5 to 45 s compile
# (a game unit 9.2 s instead of 9.7): in the sanitizer build one precompiled copy of them
# (CobbleLibraryPch) serves every library. As for test code, every library unit gets the -mcx16
# and _REENTRANT that g++ requires to match (cobble_library_code); neither changes what the
# engine does.
set(COBBLE_LIBRARY_PCH_HEADERS <algorithm> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
  <filesystem> <fstream> <functional> <limits> <map> <memory> <mutex> <optional> <set> <string> <thread> <vector>)

# cobble_library_code(<target>): <target> is a library of the engine or the game.
function(cobble_library_code target)
  if(COBBLE_SANITIZE)
    target_compile_options(${target} PRIVATE -mcx16 -fpch-preprocess)
    target_compile_definitions(${target} PRIVATE _REENTRANT)
    if(NOT target STREQUAL "CobbleLibraryPch")
      target_precompile_headers(${target} REUSE_FROM CobbleLibraryPch)
    endif()
  endif()
endfunction()

# cobble_library_pch(): the precompiled header of the sanitizer build's libraries, made from an
# empty unit.
function(cobble_library_pch)
  if(NOT COBBLE_SANITIZE)
    return()
  endif()
  add_library(CobbleLibraryPch OBJECT ${PROJECT_SOURCE_DIR}/cmake/TestPch.cpp)
  cobble_library_code(CobbleLibraryPch)
  target_precompile_headers(CobbleLibraryPch PRIVATE ${COBBLE_LIBRARY_PCH_HEADERS})
endfunction()

function(cobble_library name)
  cmake_parse_arguments(A "NO_TESTS" "PART_OF" "DEPS;SOURCES;TESTS;EXCLUDE;TEST_DEPS;SEAMS;FOLDERS" ${ARGN})
  set(source_globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(test_globs ${CMAKE_CURRENT_SOURCE_DIR}/*Tests.cpp)
  foreach(folder ${A_FOLDERS})
    list(APPEND source_globs ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.c)
    list(APPEND test_globs ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*Tests.cpp)
  endforeach()
  set(excluded)
  foreach(file ${A_EXCLUDE})
    list(APPEND excluded ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  if(A_SOURCES)
    set(srcs ${A_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${source_globs})
    list(FILTER srcs EXCLUDE REGEX "(Tests|TestMain)\\.cpp$")
    if(excluded)
      list(REMOVE_ITEM srcs ${excluded})
    endif()
  endif()
  if(A_PART_OF)
    # One part of a library whose folders call each other both ways: its sources and DEPS go to
    # that library (cobble_merged_library), and <name> stands for the whole of it.
    set_property(GLOBAL APPEND PROPERTY COBBLE_PARTS_${A_PART_OF} ${name})
    set_property(GLOBAL APPEND PROPERTY COBBLE_PART_SOURCES_${A_PART_OF} ${srcs})
    set_property(GLOBAL APPEND PROPERTY COBBLE_PART_DEPS_${A_PART_OF} ${A_DEPS})
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${A_PART_OF})
    set_target_properties(${name} PROPERTIES COBBLE_PART_OF ${A_PART_OF} COBBLE_PART_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
  elseif(srcs)
    set_property(GLOBAL APPEND PROPERTY COBBLE_LIBRARIES ${name})
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS} Threads::Threads)
    cobble_library_code(${name})
    cobble_jumbo(${name})
  else()
    set_property(GLOBAL APPEND PROPERTY COBBLE_LIBRARIES ${name})
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS} Threads::Threads)
  endif()

  if(A_SEAMS)
    set_target_properties(${name} PROPERTIES COBBLE_SEAMS "${A_SEAMS}")
  endif()

  if(A_TESTS OR A_NO_TESTS)
    set(tests ${A_TESTS})
  else()
    file(GLOB tests CONFIGURE_DEPENDS ${test_globs})
    if(excluded)
      list(REMOVE_ITEM tests ${excluded})
    endif()
  endif()
  if(tests)
    file(GLOB test_main CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/TestMain.cpp)
    add_executable(${name}Tests ${tests} ${test_main})
    cobble_jumbo(${name}Tests TEST)
    cobble_test_code(${name}Tests)
    target_link_libraries(${name}Tests PRIVATE ${name} ${A_TEST_DEPS} GTest::gtest GTest::gmock)
    if(NOT test_main)
      target_link_libraries(${name}Tests PRIVATE GTest::gtest_main)
    endif()
    add_test(NAME ${name} COMMAND ${name}Tests)
  endif()
endfunction()

# cobble_build_path(<target> <macro> <path> [NO_INCLUDE]): <macro> in <target>'s sources is <path>, a
# file or folder of the build folder, as a const char* (with NO_INCLUDE the target includes the
# header itself). It is resolved at run time against the program's own folder, so that the
# compile command names no absolute folder and a clone of the tree in another folder hits the
# compiler cache (Platform/Testing/ProgramRelativePath.h).
function(cobble_build_path target macro path)
  cmake_parse_arguments(A "NO_INCLUDE" "" "" ${ARGN})
  get_target_property(program_dir ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT program_dir)
    set(program_dir ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  cmake_path(RELATIVE_PATH CMAKE_BINARY_DIR BASE_DIRECTORY ${program_dir} OUTPUT_VARIABLE to_root)
  cmake_path(APPEND to_root ${path} OUTPUT_VARIABLE relative)
  target_compile_definitions(${target} PRIVATE "${macro}=plat::testing::ProgramRelativePath(\"${relative}\")")
  # Test code of the sanitizer build has the header in its precompiled one.
  get_target_property(pch ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(NOT A_NO_INCLUDE AND NOT pch)
    target_compile_options(${target} PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/Platform/Testing/ProgramRelativePath.h")
  endif()
endfunction()

# The start-up tests of the whole tree link into one program, StartupTests in the build folder:
# each of them links the whole engine, and one link of it costs what some thirty did (time and,
# with the sanitizers, some 200 MB of disk apiece). Each source's tests still run in a process
# of their own: the program's --source=PATH keeps its filter to the tests of that file
# (Platform/Testing/TestSourceFilter.h). Its sources build in jumbo units like a library's, so
# each test source keeps its file-local names in a namespace named after the file.
#
# cobble_startup_program(): the program, made in the top folder before the others are read, so
# that its jumbo units are written once every folder has added its sources.
function(cobble_startup_program)
  add_executable(StartupTests)
  set_target_properties(StartupTests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} LINKER_LANGUAGE CXX)
  target_link_libraries(StartupTests PRIVATE EngineTestMain PlatformDependentiPhonePlayerEntry Classes PlatformTesting GTest::gtest)
  add_dependencies(StartupTests default-data)
  cobble_jumbo(StartupTests TEST)
  cobble_test_code(StartupTests)
  # Paths of the build folder are resolved against the program's folder (cobble_build_path).
  cobble_build_path(StartupTests COBBLE_DEFAULT_DATA Data)
endfunction()

# cobble_startup_sources(<name> <sources...> [OPTIONS <options...>] [DEPS <targets...>]): the
# sources, compiled into StartupTests, which links DEPS. OPTIONS are compile options of these
# sources alone (they keep objects of their own). cobble_startup_command(<name> <variable>) sets
# <variable> to the command that runs the first source's tests, for an add_test of its own
# (filters, environments, several runs).
function(cobble_startup_sources name)
  cmake_parse_arguments(A "" "" "DEPS;OPTIONS" ${ARGN})
  set(sources)
  foreach(source ${A_UNPARSED_ARGUMENTS})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE abs)
    list(APPEND sources ${abs})
  endforeach()
  target_sources(StartupTests PRIVATE ${sources})
  if(A_OPTIONS)
    set_source_files_properties(${sources} TARGET_DIRECTORY StartupTests PROPERTIES COMPILE_OPTIONS "${A_OPTIONS}")
  endif()
  target_link_libraries(StartupTests PRIVATE ${A_DEPS})
  list(GET sources 0 first)
  cmake_path(RELATIVE_PATH first BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE rel)
  set_property(GLOBAL PROPERTY COBBLE_STARTUP_SOURCE_${name} ${rel})
endfunction()

function(cobble_startup_command name variable)
  get_property(rel GLOBAL PROPERTY COBBLE_STARTUP_SOURCE_${name})
  set(${variable} $<TARGET_FILE:StartupTests> --source=${rel} PARENT_SCOPE)
endfunction()

# cobble_startup_test(<name> <source> [NAME <test>] [ES2] [OPTIONS <options...>] [DEPS <targets...>]):
# start-up tests that boot the whole player on the default data set (COBBLE_DEFAULT_DATA) in the
# lifecycle harness, in a process of their own since the engine starts once per process (see
# cobble_startup_sources). The CTest entry is NAME (<name> without "Tests" by default), on
# Mesa's software rasterizer; ES2 adds NAME_ES2, the same on OpenGL ES 2, which the player
# starts where ES 3 is missing.
function(cobble_startup_test target source)
  cmake_parse_arguments(A "ES2" "NAME" "DEPS;OPTIONS" ${ARGN})
  if(NOT A_NAME)
    string(REGEX REPLACE "Tests$" "" A_NAME ${target})
  endif()
  cobble_startup_sources(${target} ${source} OPTIONS ${A_OPTIONS} DEPS ${A_DEPS})
  cobble_startup_command(${target} command)
  # A booted suite takes seconds to minutes: with no timings from an earlier run (a fresh clone),
  # CTest starts the costlier tests first, so the long ones do not begin last.
  add_test(NAME ${A_NAME} COMMAND ${command})
  set_tests_properties(${A_NAME} PROPERTIES ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1" COST 100)
  if(A_ES2)
    add_test(NAME ${A_NAME}_ES2 COMMAND ${command})
    set_tests_properties(${A_NAME}_ES2 PROPERTIES ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1;MESA_GLES_VERSION_OVERRIDE=2.0" COST 100)
  endif()
endfunction()

# cobble_benchmark(<name> DEPS <targets...>): Benchmarks/<name>.cpp as a Google Benchmark program.
function(cobble_benchmark name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  # Each program also runs once in the test suite, every case as short as it goes, so that a
  # crash or a baseline that cannot run fails it; its figures are not checked there.
  add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0.000001)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "COBBLE_BENCHMARK_SMOKE=1;LIBGL_ALWAYS_SOFTWARE=1"
                                          FAIL_REGULAR_EXPRESSION "ERROR OCCURRED" LABELS benchmark)
endfunction()

# Checks the DEPS of every cobble_library for cycles once the whole tree is configured: configuring
# fails where a library reaches itself through them. Folders that call each other both ways are
# one library (cobble_library PART_OF); a part in DEPS stands for its library.
function(cobble_check_cycles)
  get_property(libraries GLOBAL PROPERTY COBBLE_LIBRARIES)
  foreach(lib ${libraries})
    # Every kind of link: a PRIVATE one is in LINK_LIBRARIES and, for a static library, in
    # INTERFACE_LINK_LIBRARIES wrapped as $<LINK_ONLY:...>.
    get_target_property(public ${lib} INTERFACE_LINK_LIBRARIES)
    cobble_own_links(private ${lib})
    get_target_property(seams ${lib} COBBLE_SEAMS)
    set(deps)
    foreach(dep ${public} ${private} ${seams})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
      list(APPEND deps ${dep})
    endforeach()
    set(edges_${lib})
    foreach(dep ${deps})
      if(TARGET ${dep})
        get_target_property(merged ${dep} COBBLE_PART_OF)
        if(merged)
          set(dep ${merged})
        endif()
      endif()
      if(dep IN_LIST libraries)
        list(APPEND edges_${lib} ${dep})
      endif()
    endforeach()
  endforeach()
  # What each library reaches through its DEPS, itself excluded unless through a cycle.
  foreach(lib ${libraries})
    set(seen)
    set(queue ${edges_${lib}})
    while(queue)
      list(POP_FRONT queue next)
      if(NOT next IN_LIST seen)
        list(APPEND seen ${next})
        list(APPEND queue ${edges_${next}})
      endif()
    endwhile()
    set(reach_${lib} ${seen})
  endforeach()
  set(failures)
  set(done)
  foreach(lib ${libraries})
    if(lib IN_LIST done OR NOT lib IN_LIST reach_${lib})
      continue()
    endif()
    set(cycle)
    foreach(other ${reach_${lib}})
      if(lib IN_LIST reach_${other})
        list(APPEND cycle ${other})
      endif()
    endforeach()
    list(APPEND done ${cycle})
    list(SORT cycle)
    string(REPLACE ";" " " members "${cycle}")
    list(APPEND failures "  ${members}")
  endforeach()
  if(failures)
    string(REPLACE ";" "\n" failures "${failures}")
    message(FATAL_ERROR "These libraries depend on each other in a cycle (links of cobble_library); "
                        "break it with a seam, an interface the lower library owns and the upper one fills:\n${failures}")
  endif()
  # For the link test (Tools/check-links): each static library's archive and what it may reach.
  set(lines)
  foreach(lib ${libraries})
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      set(reach)
      foreach(other ${reach_${lib}})
        get_target_property(other_type ${other} TYPE)
        if(other_type STREQUAL "STATIC_LIBRARY")
          list(APPEND reach ${other})
        endif()
      endforeach()
      string(REPLACE ";" " " reach "${reach}")
      list(APPEND lines "${lib} $<TARGET_FILE:${lib}> ${reach}")
    endif()
  endforeach()
  string(REPLACE ";" "\n" lines "${lines}")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/library-links.txt CONTENT "${lines}\n")
endfunction()

# cobble_own_links(<variable> <target>): the target's own LINK_LIBRARIES (PRIVATE and
# PUBLIC links), or nothing for an interface library, which has none of its own.
function(cobble_own_links variable target)
  get_target_property(type ${target} TYPE)
  set(links)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT links)
      set(links)
    endif()
  endif()
  set(${variable} ${links} PARENT_SCOPE)
endfunction()

# The windowed tests each run on a virtual X display of their own (cmake/own-display: Xvfb picks
# a free display number itself), side by side. COBBLE_OWN_DISPLAY is the command to put before
# the screen size and the test's command; empty where Xvfb is missing.
find_program(COBBLE_XVFB_PROGRAM Xvfb)
if(COBBLE_XVFB_PROGRAM)
  set(COBBLE_OWN_DISPLAY ${PROJECT_SOURCE_DIR}/cmake/own-display)
else()
  set(COBBLE_OWN_DISPLAY "")
endif()
