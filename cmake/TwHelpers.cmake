# Shared build helpers for every target of the project.

# The warnings the project's own code is held to, in one place. The root
# CMakeLists applies them after the third-party targets it builds itself
# (GoogleTest from source in the cross build), so only our code sees them;
# packaged headers come in through imported targets and are system headers.
# TW_WERROR (the CI presets) turns them into errors.
function(tw_enable_warnings)
  if(MSVC)
    return()
  endif()
  add_compile_options(-Wall -Wextra
    "$<$<COMPILE_LANGUAGE:C,CXX>:-Wshadow;-Wconversion;-Wsign-conversion;-Wpedantic>"
    "$<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>")
  # GCC 12 reports -Wrestrict on std::string appends and inserts it has
  # inlined from libstdc++ (GCC bugs 105329, 105651): no overlap exists.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-Wno-restrict>")
  endif()
  if(TW_WERROR)
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-Werror>")
  endif()
endfunction()

# Sanitizers as a build option rather than flags written over the preset's
# own: TW_SANITIZE=ON builds everything under AddressSanitizer and
# UndefinedBehaviorSanitizer (float-to-int overflow included, no recovery),
# with the standard library's own bounds assertions.
function(tw_enable_sanitizers)
  if(NOT TW_SANITIZE OR MSVC)
    return()
  endif()
  set(flags -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow)
  add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${flags};-fno-omit-frame-pointer>")
  add_compile_definitions("$<$<COMPILE_LANGUAGE:CXX>:_GLIBCXX_ASSERTIONS>")
  add_link_options(${flags})
endfunction()

# Data libraries must build without the engine and warn on silent float
# widening or narrowing: those are where client and server drift apart.
function(tw_data_library target)
  if(NOT MSVC)
    target_compile_options(${target} PRIVATE -Wdouble-promotion -Wfloat-conversion)
  endif()
endfunction()

# tw_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
# One GoogleTest executable whose cases are registered with CTest one by one.
function(tw_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tw_windows_program(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tw_testing GTest::gtest GTest::gtest_main GTest::gmock)
  if(ARG_ENV)
    # Test discovery flattens a list of variables into one, so binaries that
    # need an environment run as one CTest test with all of it.
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARG_ENV}")
    if(ARG_LABELS)
      set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
    return()
  endif()
  if(CMAKE_CROSSCOMPILING)
    # Each process start under an emulator costs far more than a test case:
    # one CTest test runs the whole binary.
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    if(ARG_LABELS)
      set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
    return()
  endif()
  set(props "")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  # Suites named *Child are bodies that a test starts in a child process of
  # its own binary; on their own they do nothing, so CTest does not list them.
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60
    TEST_FILTER "-*Child.*"
    PROPERTIES ${props})
endfunction()

# tw_add_fuzzer(<name> SOURCES <files...> LIBS <targets...> [CORPUS <dir>])
# A libFuzzer program, and a CTest test (label "fuzz") that replays the seed
# corpus and what earlier runs found, then fuzzes for TW_FUZZ_SECONDS.
set(TW_FUZZ_SECONDS 30 CACHE STRING "How long each fuzz target runs in its CTest test")
function(tw_add_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT TW_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY TW_FUZZERS ${name})
  set(work "${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus")
  file(MAKE_DIRECTORY "${work}")
  set(dirs "${work}")
  if(ARG_CORPUS)
    list(APPEND dirs "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_CORPUS}")
  endif()
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${TW_FUZZ_SECONDS} -timeout=10 -print_final_stats=1 ${dirs})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()

# tw_windows_program(<target>): on Windows, the program's manifest (UTF-8 as
# its code page). Nothing elsewhere.
# The DLLs of the Windows libraries go beside it, where the program looks
# them up.
function(tw_windows_program target)
  if(WIN32)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/windows/utf8.rc)
    if(TW_WINDOWS_DLLS)
      add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TW_WINDOWS_DLLS} "$<TARGET_FILE_DIR:${target}>"
        VERBATIM)
    endif()
  endif()
endfunction()
