# Build-wide settings applied to every target of a folder after the folder has
# declared them, so that a new library, test program or probe gets them without
# joining a list.
#
# VLM_PCH: the standard-library headers are compiled once for all targets that
# compile with the same flags instead of once per file; test programs add
# GoogleTest, and those using Qt's widgets the Qt headers the tests use.
# Parsing these headers is most of a test file's compile time. A precompiled
# header is only read by a compile with the flags and definitions it was built
# with, so each set of flags (Qt's modules bring definitions and -fPIC, the
# fuzz build options of its own) gets one small target that builds the header,
# and every target of that set reuses it: a handful of headers rather than one
# per target, each of which cost as much as three or four files. Off by default: a compiler cache does not cache files compiled with a
# precompiled header, and developers build with ccache; scripts/test.sh, which
# builds from a fresh clone, turns it on. The headers are only added in front
# of each file, so a file that compiles without them compiles with them.
#
# VLM_UNOPTIMISED_TESTS: the test programs' own files compile at -O0 while the
# code they test keeps the build's level; they are a third of the files and
# spend their time in the libraries (and in the outside readers), not in
# themselves, and with the headers precompiled the optimiser is most of their
# compile time (-O1 saves nothing). No test measures time.
#
# VLM_UNITY_TESTS: the test programs' and probes' files compile a few to a
# file (a unity build), so that the headers they share, the precompiled one's
# loading and the templates they instantiate alike (GoogleTest's, the standard
# library's, std::regex's) are paid once a batch rather than once a file; at
# -O0 that is most of a test file's compile time. The files listed in
# VLM_UNITY_ALONE keep a compile of their own: their file-local helpers share
# names with another file's. Off by default, like VLM_PCH: a change to one
# file recompiles its batch.
#
# VLM_UNITY_LIBS: the subsystem libraries' files compile the same way, in
# batches of VLM_UNITY_BATCH. Without a compiler cache the libraries are most of
# a build's compile time, and in the sanitizer build (-O1 with the sanitizers'
# and the fuzzer's instrumentation) the largest part of the whole CI run; each
# file parses the same subsystem headers and instantiates the same templates,
# which a batch does once. Their files that define file-local names another
# file of the library defines too are in VLM_UNITY_ALONE (a batch is only ever
# one library's files, so a name need only be unique within its library). Off
# by default, like VLM_UNITY_TESTS.
#
# VLM_FUZZ: the subsystem libraries get the fuzzer's coverage instrumentation,
# so that the fuzz targets and the sanitizer tests share one build. A debug
# build compiles them with -O1 as well: unoptimised, every small standard
# library call is a call with its own coverage and comparison hooks, and a fuzz
# target ran two to three times slower; the sanitizers check the same at -O1.

set(VLM_PCH_STD <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <fstream>
    <functional> <map> <memory> <optional> <set> <sstream> <string> <string_view> <utility> <vector>)
set(VLM_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)
set(VLM_PCH_QT <QApplication> <QDir> <QImage> <QWidget>)
set(VLM_PCH_QT_TEST <QTest>)
set(VLM_UNITY_BATCH 8)
set(VLM_UNITY_ALONE
  src/app/chart_file_window.cpp
  src/app/gift_date_window.cpp
  src/app/opening_window.cpp
  src/app/save_case.cpp
  src/app/title_window.cpp
  src/calc/factors.cpp
  src/calc/lead_trust.cpp
  src/calc/projection_values.cpp
  src/case/case_file.cpp
  src/config/config_read.cpp
  src/draw/diagram/flow_page.cpp
  src/draw/graph/painters.cpp
  src/draw/graph/plot.cpp
  src/interchange/address_lines.cpp
  src/interchange/web_case_xml.cpp
  src/interchange/web_gift_elements.cpp
  src/narratives/narrative_keywords.cpp
  src/output/page_frame.cpp
  src/output/pagination.cpp
  src/pages/common/assumption_lines.cpp
  src/pages/common/projection_assumptions.cpp
  src/pages/common/projection_counts.cpp
  src/pages/common/projection_rows.cpp
  src/pages/common/projection_services.cpp
  src/pages/deductions/calculation_sheets.cpp
  src/pages/deductions/comparison_page.cpp
  src/pages/deductions/summary_sheet.cpp
  src/pages/diagrams/benefit_diagrams.cpp
  src/pages/diagrams/benefit_flow_pages.cpp
  src/pages/estate/estate_diagram_pages.cpp
  src/pages/estate/estate_flow_diagrams.cpp
  src/pages/estate/estate_pages.cpp
  src/pages/estate/estate_picture_diagrams.cpp
  src/pages/lead_trust/lead_graphs.cpp
  src/pages/lead_trust/lead_pages.cpp
  src/pages/lead_trust/lead_payment_wording.cpp
  src/pages/lead_trust/lead_picture_diagrams.cpp
  src/pages/lead_trust/lead_summary_diagram.cpp
  src/pages/life_income/cash_flow_pages.cpp
  src/pages/life_income/projection_graphs.cpp
  src/pages/life_income/projection_summary.cpp
  src/pages/life_income/wealth_replacement_page.cpp
  src/platform/bmp.cpp
  src/screens/addition_start.cpp
  src/screens/annuity_follow_up.cpp
  src/screens/annuity_payment_dates.cpp
  src/screens/bargain_sale.cpp
  src/screens/flexible_annuity.cpp
  src/screens/follow_up.cpp
  src/screens/gift_details.cpp
  src/screens/input_reset.cpp
  src/screens/investment.cpp
  src/screens/lead_follow_up.cpp
  src/screens/lives_term.cpp
  src/screens/payment_fields.cpp
  src/screens/personalization.cpp
  src/screens/plan_type.cpp
  src/screens/presentation_selection.cpp
  src/screens/principal_basis.cpp
  src/screens/projection_lines.cpp
  src/screens/wealth_replacement.cpp
  src/setup/calculation_options.cpp
  src/setup/chart_format.cpp
  src/setup/disclaimers.cpp
  src/setup/gift_minimums.cpp
  src/setup/list_editor.cpp
  src/setup/narrative_list.cpp
  src/setup/orientation_options.cpp
  src/setup/pooled_funds.cpp
  src/setup/printer_colors.cpp
  src/setup/rate_table_choice.cpp
  src/setup/setup_window.cpp
  src/setup/startup_prompts.cpp
  src/shell/dates.cpp
  src/shell/numbers.cpp
  src/tools/termination_tool.cpp
  src/tools/tool_report.cpp
  tests/app/gift_details_road_test.cpp
  tests/app/lead_follow_up_road_test.cpp
  tests/app/program_windows_test.cpp
  tests/app/projection_screens_road_test.cpp
  tests/app/projection_view_test.cpp
  tests/app/save_case_test.cpp
  tests/app/save_prompts_test.cpp
  tests/app/screens_road_test.cpp
  tests/app/tools_report_test.cpp
  tests/app/tools_road_test.cpp
  tests/calc/probe/case_probe.cpp
  tests/export/spreadsheet_test.cpp
  tests/export/word_test.cpp
  tests/export/wordperfect_test.cpp
  tests/pages/annuity_pages_test.cpp
  tests/pages/benefit_diagrams_test.cpp
  tests/pages/calculation_sheets_test.cpp
  tests/pages/document_pages_test.cpp
  tests/pages/documents_test.cpp
  tests/pages/estate_diagrams_test.cpp
  tests/pages/estate_flow_diagrams_test.cpp
  tests/pages/estate_pages_test.cpp
  tests/pages/every_page_test.cpp
  tests/pages/golden_pages_test.cpp
  tests/pages/projection_pages_test.cpp
  tests/pages/projection_summary_test.cpp
  tests/pages/projection_tables_test.cpp
  tests/pages/published_examples_test.cpp
  tests/pages/return_pages_test.cpp
  tests/pages/word_processor_pages_test.cpp
  tests/screens/annuity_dates_test.cpp
  tests/screens/input_reset_test.cpp
)

# The targets a folder declared, its subfolders' included.
function(vlm_folder_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    vlm_folder_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Every library target reaches through its links (the imported ones too), for
# the usage requirements that set a compile's flags and definitions.
function(vlm_reached_libraries target out)
  set(seen)
  set(queue)
  get_target_property(direct ${target} LINK_LIBRARIES)
  if(direct)
    list(APPEND queue ${direct})
  endif()
  while(queue)
    list(POP_FRONT queue lib)
    # A private dependency of a static library links only; other expressions
    # name nothing a compile here uses.
    if(lib MATCHES "^\\$<" OR lib IN_LIST seen OR NOT TARGET ${lib})
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(more ${lib} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND queue ${more})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The target that builds the precompiled header for one set of flags, made
# the first time a target of that set asks for it.
function(vlm_pch_host key libs options headers out)
  string(MD5 hash "${key}")
  string(SUBSTRING ${hash} 0 8 hash)
  set(host vlm_pch_${hash})
  if(NOT TARGET ${host})
    set(source ${CMAKE_BINARY_DIR}/vlm_pch/${host}.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "// Only builds the precompiled header that other targets reuse.\n")
    endif()
    add_library(${host} OBJECT ${source})
    # Qt's test library defines each test folder's own paths (for macros
    # our tests do not use): the header takes its headers and its one
    # common definition, and the folders keep their paths.
    if("Qt6::Test" IN_LIST libs)
      list(REMOVE_ITEM libs Qt6::Test)
      target_include_directories(${host} SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
      target_compile_definitions(${host} PRIVATE QT_TESTLIB_LIB)
    endif()
    target_link_libraries(${host} PRIVATE ${libs})
    target_compile_options(${host} PRIVATE ${options})
    target_precompile_headers(${host} PRIVATE ${headers})
  endif()
  set(${out} ${host} PARENT_SCOPE)
endfunction()

# vlm_tune_folder(dir [LIBRARY_CODE]): the settings above for every target
# that compiles C++ in folder dir; LIBRARY_CODE marks the subsystem libraries.
function(vlm_tune_folder dir)
  cmake_parse_arguments(F "LIBRARY_CODE" "" "" ${ARGN})
  vlm_folder_targets(${dir} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    if(VLM_FUZZ AND F_LIBRARY_CODE AND NOT type STREQUAL "EXECUTABLE")
      target_compile_options(${t} PRIVATE -fsanitize=fuzzer-no-link $<$<CONFIG:Debug>:-O1>)
    endif()
    # The tests' saves do not wait for the disk (tests/support/no_disk_sync.cpp),
    # a compile of its own that leaves the unity batches as they were.
    if(type STREQUAL "EXECUTABLE" AND dir MATCHES "^tests/")
      target_sources(${t} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/no_disk_sync.cpp)
      get_target_property(target_dir ${t} SOURCE_DIR)
      set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/support/no_disk_sync.cpp DIRECTORY ${target_dir}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
    if(VLM_UNOPTIMISED_TESTS AND dir MATCHES "^tests/")
      target_compile_options(${t} PRIVATE -O0)
    endif()
    if((VLM_UNITY_TESTS AND dir MATCHES "^tests/") OR (VLM_UNITY_LIBS AND F_LIBRARY_CODE))
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VLM_UNITY_BATCH})
      get_target_property(target_dir ${t} SOURCE_DIR)
      list(TRANSFORM VLM_UNITY_ALONE PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE alone)
      set_source_files_properties(${alone} DIRECTORY ${target_dir} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
    get_target_property(no_pch ${t} DISABLE_PRECOMPILE_HEADERS)
    if(NOT VLM_PCH OR no_pch)
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(NOT sources)
      continue()
    endif()
    # The set of flags: the target's own options and the modules whose usage
    # requirements add definitions or options.
    vlm_reached_libraries(${t} reached)
    set(libs)
    set(headers ${VLM_PCH_STD})
    if("GTest::gtest" IN_LIST reached)
      list(APPEND libs GTest::gtest GTest::gmock)
      list(APPEND headers ${VLM_PCH_TEST})
    endif()
    foreach(module Core Gui Widgets Test)
      if("Qt6::${module}" IN_LIST reached)
        list(APPEND libs Qt6::${module})
      endif()
    endforeach()
    if("Qt6::Widgets" IN_LIST reached)
      list(APPEND headers ${VLM_PCH_QT})
      if("Qt6::Test" IN_LIST reached)
        list(APPEND headers ${VLM_PCH_QT_TEST})
      endif()
    endif()
    get_target_property(options ${t} COMPILE_OPTIONS)
    if(NOT options)
      set(options)
    endif()
    vlm_pch_host("${libs}|${options}" "${libs}" "${options}" "${headers}" host)
    target_precompile_headers(${t} REUSE_FROM ${host})
  endforeach()
endfunction()
