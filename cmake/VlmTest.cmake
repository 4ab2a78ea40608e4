# vlm_add_test(name SOURCES ... LIBS ...): one GoogleTest executable per subsystem folder,
# registered with CTest test by test. GUI tests run on Qt's offscreen platform.
include(GoogleTest)
function(vlm_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(VLM_SANITIZE)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/sanitizer_defaults.cpp)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE VLM_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  # Scratch files go to the build's own folder, so that builds of other
  # checkouts testing on the same machine cannot meet in /tmp.
  set(scratch ${CMAKE_BINARY_DIR}/test-scratch)
  file(MAKE_DIRECTORY ${scratch})
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "TEST_TMPDIR=set:${scratch}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# Workbooks are read back by xlrd through tests/export/xls_dump.py, with the
# first Python that has it (Debian's python3-xlrd is for the system's Python,
# which another python3 on PATH may hide).
set(VLM_XLRD_PYTHON python3)
foreach(candidate python3 /usr/bin/python3)
  execute_process(COMMAND ${candidate} -c "import xlrd" RESULT_VARIABLE xlrd_missing OUTPUT_QUIET ERROR_QUIET)
  if(xlrd_missing EQUAL 0)
    set(VLM_XLRD_PYTHON ${candidate})
    break()
  endif()
endforeach()
set(VLM_XLS_DUMP ${CMAKE_SOURCE_DIR}/tests/export/xls_dump.py)
