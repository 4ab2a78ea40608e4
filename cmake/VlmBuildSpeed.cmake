# Build-wide settings applied to every target of a folder after the folder has
# declared them, so that a new library, test program or probe gets them without
# joining a list.
#
# VLM_PCH: every target compiles the standard-library headers once per target
# instead of once per file; test programs add GoogleTest, and those linking Qt
# the Qt headers the tests use. Parsing these headers is most of a test file's compile
# time. Off by default: a compiler cache does not cache files compiled with a
# precompiled header, and developers build with ccache; scripts/test.sh, which
# builds from a fresh clone, turns it on. The headers are only added in front
# of each file, so a file that compiles without them compiles with them.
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
    get_target_property(no_pch ${t} DISABLE_PRECOMPILE_HEADERS)
    if(NOT VLM_PCH OR no_pch)
      continue()
    endif()
    # Building the header costs as much as parsing it for three or four
    # files, so a target of fewer files (a probe, a small program) goes without.
    get_target_property(sources ${t} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources files)
    if(files LESS 4)
      continue()
    endif()
    get_target_property(libs ${t} LINK_LIBRARIES)
    set(headers ${VLM_PCH_STD})
    if(libs MATCHES "GTest::")
      list(APPEND headers ${VLM_PCH_TEST})
    endif()
    if(libs MATCHES "Qt6::Widgets")
      list(APPEND headers ${VLM_PCH_QT})
    endif()
    if(libs MATCHES "Qt6::Test")
      list(APPEND headers ${VLM_PCH_QT_TEST})
    endif()
    target_precompile_headers(${t} PRIVATE ${headers})
  endforeach()
endfunction()
