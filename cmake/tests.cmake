# wimdesk_gtest(NAME source... [LIBS lib...] [QT])
# One executable per test file, so a broken file does not hold up the others.
# QT marks tests that start Qt: they run on the offscreen platform, without leak checks
# (Qt's own start-up allocations are never released).
function(wimdesk_gtest name)
  cmake_parse_arguments(T "QT" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE WIMDESK_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
                                             WIMDESK_EXAMPLES="${CMAKE_SOURCE_DIR}/examples")
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen")
  if(T_QT)
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
  wimdesk_test_state(${name})
endfunction()

# What a test's programs write as user state (journals, locks) goes to a folder of the test's
# own under the build tree, emptied before every run (the test state_folders_reset).
function(wimdesk_test_state name)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "XDG_STATE_HOME=${CMAKE_BINARY_DIR}/tests/state/${name}")
  set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED state_folders)
endfunction()
