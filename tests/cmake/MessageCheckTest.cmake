# The message-name check fails on each form of a literal planted under game/ or content/, names the
# file, and lets the ordinary forms (constants, a text argument after a constant) through.
#   cmake -DSOURCE=<source tree> -DWORK=<scratch folder> -P MessageCheckTest.cmake
# (The planted lines carry no semicolon: CMake would split them as list items.)
set(bad_lines
    "gameObject()->SendMessage(\"OnStartGame\", {}, kOptional)"
    "root->BroadcastMessage( \"OnGameover\")"
    "engine::SendMessage(owner.go.get(), \"OnFollowCharaExec\", engine::MessageArg(time))"
    "    t.On(\"OnMove\", &Planted::OnMove)"
    "static const engine::MessageId kOnPause(\"OnPause\")"
    "BroadcastToLevel(engine::MessageId{\"OnResume\"})")
set(good_lines
    "gameObject()->SendMessage(msg::OnStartGame, {}, kOptional)"
    "car->SendMessage(msg::PlayPlayerSound, \"horn\")"
    "    t.On(msg::OnMove, &Planted::OnMove)"
    "engine::SendMessage(owner.go.get(), id, engine::MessageArg(time))")

function(run_check tree out_rc out_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DLANESHIFT_CHECK_ROOT=${tree} -P ${SOURCE}/cmake/MessageCheck.cmake
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_text} "${out}${err}" PARENT_SCOPE)
endfunction()

set(i 0)
foreach(line IN LISTS bad_lines)
  math(EXPR i "${i} + 1")
  set(tree ${WORK}/bad${i})
  file(REMOVE_RECURSE ${tree})
  if(i LESS 4)
    file(WRITE ${tree}/game/track/Planted.cpp "void f() {\n${line}\n}\n")
    set(expected "game/track/Planted.cpp")
  else()
    file(WRITE ${tree}/content/Planted.cpp "void f() {\n${line}\n}\n")
    set(expected "content/Planted.cpp")
  endif()
  run_check(${tree} rc text)
  if(rc EQUAL 0)
    message(FATAL_ERROR "The check let a planted literal through: ${line}")
  endif()
  if(NOT text MATCHES "Message name given as a string literal" OR NOT text MATCHES "${expected}")
    message(FATAL_ERROR "The check failed without naming the literal and its file (${line}):\n${text}")
  endif()
endforeach()

set(tree ${WORK}/good)
file(REMOVE_RECURSE ${tree})
string(JOIN "\n" body ${good_lines})
file(WRITE ${tree}/game/track/Fine.cpp "void f() {\n${body}\n}\n")
# The message headers themselves spell the names.
file(WRITE ${tree}/game/core/messages/TrackMessages.h "inline const engine::MessageId OnMove{\"OnMove\"};\n")
run_check(${tree} rc text)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The check refused ordinary sends by constant:\n${text}")
endif()

run_check(${SOURCE} rc text)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The source tree has message names as literals:\n${text}")
endif()
message(STATUS "message-name check: ${i} planted literals refused, constants accepted, the tree is clean")
