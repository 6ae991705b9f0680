# The sanitizers' settings for every test: any leak, address error or undefined behaviour ends the
# test with an abort. Tests that start Qt unwind allocations with the slow unwinder, eight frames
# deep: Qt's libraries keep no frame pointers, and tests/lsan.supp names the Qt calls that leak.
set(WIMDESK_SANITIZER_ENV
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

# Every test writes its temporary files to one folder of the run (testing::TempDir() reads
# TEST_TMPDIR), which the test temporary_folder_left checks is empty after the last test.
set(WIMDESK_TEMPORARY_FOLDER "${CMAKE_BINARY_DIR}/tests/tmp")
set(WIMDESK_TEMPORARY_ENV "TMPDIR=${WIMDESK_TEMPORARY_FOLDER}" "TEST_TMPDIR=${WIMDESK_TEMPORARY_FOLDER}/"
                          "XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/tests/runtime")

# wimdesk_test_environment(TEST [QT] [VAR=value...]): the sanitizers' settings plus the test's own.
function(wimdesk_test_environment name)
  cmake_parse_arguments(E "QT" "" "" ${ARGN})
  set(asan "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1")
  set(qt)
  if(E_QT)
    string(APPEND asan ":fast_unwind_on_malloc=0:malloc_context_size=8")
    # Qt Test's watchdog may miss the start of a function on a loaded machine and then times the
    # whole run against its 5 minutes; ctest's own timeout bounds each test.
    set(qt "QTEST_FUNCTION_TIMEOUT=900000")
  endif()
  set_property(TEST ${name} PROPERTY ENVIRONMENT ${asan} ${qt} ${WIMDESK_SANITIZER_ENV} ${WIMDESK_TEMPORARY_ENV}
                                            ${E_UNPARSED_ARGUMENTS})
  set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED temporary_folder)
endfunction()

# wimdesk_gtest(NAME source... [LIBS lib...] [QT])
# One executable per test file, so a broken file does not hold up the others; all run on the
# offscreen platform. QT marks tests that start Qt.
function(wimdesk_gtest name)
  cmake_parse_arguments(T "QT" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  # WIMDESK_FONT: the font the build found for the application folder.
  target_compile_definitions(${name} PRIVATE WIMDESK_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
                             WIMDESK_EXAMPLES="${CMAKE_SOURCE_DIR}/examples" WIMDESK_FONT="${WIMDESK_FONT_SOURCE}")
  add_test(NAME ${name} COMMAND ${name})
  if(T_QT)
    wimdesk_test_environment(${name} QT "QT_QPA_PLATFORM=offscreen")
  else()
    wimdesk_test_environment(${name} "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  wimdesk_test_state(${name})
endfunction()

# What a test's programs write as user state (journals, locks) goes to a folder of the test's
# own under the build tree, emptied before every run (the test state_folders_reset).
function(wimdesk_test_state name)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "XDG_STATE_HOME=${CMAKE_BINARY_DIR}/tests/state/${name}")
  set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED state_folders)
endfunction()
