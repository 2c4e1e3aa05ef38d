# Warning flags for the project's own targets.
function(laneshift_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(LANESHIFT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
