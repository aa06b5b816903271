# drowsel_target(<target>): the project's compile options for one of its own targets.
add_library(drowsel_options INTERFACE)
target_compile_options(drowsel_options INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(DROWSEL_WERROR)
  target_compile_options(drowsel_options INTERFACE -Werror)
endif()
target_include_directories(drowsel_options INTERFACE ${PROJECT_SOURCE_DIR})

# drowsel_test(<name> SOURCES ... LIBS ...): one GoogleTest binary, registered with CTest.
# LABELS gui marks tests that need an X server (they run under Xvfb).
function(drowsel_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE drowsel_options ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Discovered tests take one label text: several labels are joined by "-"
  # (ctest -L matches by regex, so -L threads still finds "platform-threads"),
  # and an empty one would swallow the next keyword.
  # JACK's client library can wait for ever on a lock that a killed test left
  # in its shared database, so no test plays through it.
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
            ENVIRONMENT_MODIFICATION "GST_PLUGIN_FEATURE_RANK=set:jackaudiosink:NONE" TIMEOUT 300)
  if(T_LABELS)
    list(JOIN T_LABELS "-" label)
    list(APPEND props LABELS "${label}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
  if("threads" IN_LIST T_LABELS)
    set_property(GLOBAL APPEND PROPERTY DROWSEL_THREAD_TESTS ${name})
  endif()
endfunction()

# drowsel_fuzzer(<name> SOURCES ... LIBS ...): a libFuzzer target, built only with DROWSEL_FUZZ.
function(drowsel_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT DROWSEL_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE drowsel_options ${F_LIBS})
  # The test script runs every fuzz_* binary from one folder.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/fuzz)
  set_property(GLOBAL APPEND PROPERTY DROWSEL_FUZZERS ${name})
endfunction()

# Umbrella targets, so the sanitizer and fuzz builds compile only what they run.
function(drowsel_umbrella_targets)
  get_property(thread_tests GLOBAL PROPERTY DROWSEL_THREAD_TESTS)
  add_custom_target(thread_tests)
  if(thread_tests)
    add_dependencies(thread_tests ${thread_tests})
  endif()
  get_property(fuzzers GLOBAL PROPERTY DROWSEL_FUZZERS)
  add_custom_target(fuzzers)
  if(fuzzers)
    add_dependencies(fuzzers ${fuzzers})
  endif()
endfunction()
