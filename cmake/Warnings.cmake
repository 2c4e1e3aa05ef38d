# Warning flags for the project's own targets.
function(laneshift_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  # GCC 12 warns about overlapping copies inside libstdc++'s own string concatenation when it inlines
  # it at -O2 (a known false positive of that release, fixed in GCC 13): it says nothing about our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(LANESHIFT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
