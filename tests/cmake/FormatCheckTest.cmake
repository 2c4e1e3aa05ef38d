# Runs scripts/check-format.sh on a small tree: it must name the one unformatted file (and not the
# formatted one) and fail, then pass once that file is gone.
# cmake -DSCRIPT=<check-format.sh> -DSTYLE=<.clang-format> -DWORK_DIR=<scratch folder> -P FormatCheckTest.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${STYLE}" DESTINATION "${WORK_DIR}")
file(WRITE "${WORK_DIR}/good.cpp" "int main() {\n    return 0;\n}\n")
file(WRITE "${WORK_DIR}/sub/bad.h" "#pragma once\nint  twice( int x ){return 2*x;}\n")

execute_process(COMMAND bash "${SCRIPT}" "${WORK_DIR}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(out MATCHES "format check skipped")
  message(STATUS "${out}")  # the test is marked skipped by this line
  return()
endif()
if(rc EQUAL 0 OR NOT out MATCHES "\n  sub/bad.h\n" OR out MATCHES "good.cpp")
  message(FATAL_ERROR "expected a failure naming sub/bad.h alone, got status ${rc}:\n${out}${err}")
endif()

file(REMOVE "${WORK_DIR}/sub/bad.h")
execute_process(COMMAND bash "${SCRIPT}" "${WORK_DIR}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "expected a formatted tree to pass, got status ${rc}:\n${out}${err}")
endif()
message(STATUS "Format check: fails on the unformatted file, passes without it")
