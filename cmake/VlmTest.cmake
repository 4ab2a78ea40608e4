# vlm_add_test(name SOURCES ... LIBS ... [COST n]): one GoogleTest executable per subsystem folder,
# registered with CTest test by test. GUI tests run on Qt's offscreen platform.
#
# VLM_TEST_SHARDS=N registers each program as N CTest tests instead, each a
# GoogleTest shard: every test still runs, in a few processes rather than one
# process a test. Both builds of the test command use it, since starting a
# test program (loading and relocating its libraries, and under the sanitizers
# their shadow memory) costs more than most tests; a developer's build keeps a
# process a test, which also shows that each test passes alone.
#
# COST: a program whose shards run far longer than the others' (the page
# layouts) has them started first. A fresh build has no timings of an
# earlier run, and CTest would otherwise start them in the order declared,
# midway, and end the run waiting on them with one core idle.
include(GoogleTest)
set(VLM_TEST_SHARDS 0 CACHE STRING "Run each test program as this many CTest tests (0: one CTest test per test)")
# The folder the test processes of one CTest run share results in
# (tests/support/run_shared.h), emptied before the run's first test so that
# no result of an earlier build is read.
add_test(NAME vlm_test_run_start COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/test-scratch/run)
set_tests_properties(vlm_test_run_start PROPERTIES FIXTURES_SETUP vlm_test_run)

function(vlm_add_test name)
  cmake_parse_arguments(T "" "COST" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(VLM_SANITIZE)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/sanitizer_defaults.cpp)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE VLM_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    VLM_SOFFICE="${CMAKE_SOURCE_DIR}/tests/support/soffice.sh" VLM_OUTSIDE_READERS=$<IF:$<BOOL:${VLM_SANITIZE}>,0,1>
    VLM_SANITIZER_BUILD=$<IF:$<BOOL:${VLM_SANITIZE}>,1,0>)
  # Scratch files go to the build's own folder, so that builds of other
  # checkouts testing on the same machine cannot meet in /tmp.
  set(scratch ${CMAKE_BINARY_DIR}/test-scratch)
  file(MAKE_DIRECTORY ${scratch})
  if(VLM_TEST_SHARDS GREATER 0)
    # Each shard is one process running its share of the program's tests,
    # with its results in test-results/ for the count check of the test command.
    math(EXPR last "${VLM_TEST_SHARDS} - 1")
    foreach(i RANGE ${last})
      add_test(NAME ${name}.shard${i} COMMAND ${name})
      set_tests_properties(${name}.shard${i} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${VLM_TEST_SHARDS};GTEST_SHARD_INDEX=${i};GTEST_OUTPUT=xml:${CMAKE_BINARY_DIR}/test-results/${name}.${i}.xml"
        ENVIRONMENT_MODIFICATION "TEST_TMPDIR=set:${scratch}" FIXTURES_REQUIRED vlm_test_run)
      if(T_COST)
        set_tests_properties(${name}.shard${i} PROPERTIES COST ${T_COST})
      endif()
    endforeach()
  else()
    gtest_discover_tests(${name}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "TEST_TMPDIR=set:${scratch}"
        FIXTURES_REQUIRED vlm_test_run
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# Workbooks are read back by xlrd through tests/export/xls_dump.py, with the
# first Python that has it (Debian's python3-xlrd is for the system's Python,
# which another python3 on PATH may hide).
# Each is named by the interpreter's own file: a python3 on PATH may be a
# version manager's shim, which costs more to start than Python itself.
set(VLM_XLRD_PYTHON python3)
foreach(candidate python3 /usr/bin/python3)
  execute_process(COMMAND ${candidate} -c "import xlrd, sys; print(sys.executable)" RESULT_VARIABLE xlrd_missing
    OUTPUT_VARIABLE interpreter OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(xlrd_missing EQUAL 0)
    set(VLM_XLRD_PYTHON ${interpreter})
    break()
  endif()
endforeach()
# The python3 of the readers' commands (tests/support/run_command.h) is the
# interpreter itself, in the scratch folder's bin/.
set(VLM_TEST_BIN ${CMAKE_BINARY_DIR}/test-scratch/bin)
file(MAKE_DIRECTORY ${VLM_TEST_BIN})
execute_process(COMMAND python3 -c "import sys; print(sys.executable)" RESULT_VARIABLE python_missing
  OUTPUT_VARIABLE interpreter OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(python_missing EQUAL 0 AND EXISTS "${interpreter}")
  file(CREATE_LINK ${interpreter} ${VLM_TEST_BIN}/python3 SYMBOLIC)
endif()
set(VLM_XLS_DUMP ${CMAKE_SOURCE_DIR}/tests/export/xls_dump.py)
