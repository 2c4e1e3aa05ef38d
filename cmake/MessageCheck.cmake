# Message names are sent and handled by the constants of game/core/messages/*.h, never by a string
# literal at a call site: a misspelt constant fails to compile, a misspelt literal fails silently at run
# time. This check fails the configure step on a literal in a send, a broadcast, a message table line
# (t.On) or a MessageId made from a literal, anywhere under game/ or content/ outside the message headers.
#
# Also runs as a script (the test of the check uses it on a planted file):
#   cmake -DLANESHIFT_CHECK_ROOT=<tree> -P cmake/MessageCheck.cmake
function(laneshift_check_messages root)
  # Re-checked whenever a file is added (the configure step re-runs then); not in script mode.
  set(depends CONFIGURE_DEPENDS)
  if(CMAKE_SCRIPT_MODE_FILE)
    set(depends "")
  endif()
  file(GLOB_RECURSE files ${depends}
       ${root}/game/*.h ${root}/game/*.cpp ${root}/content/*.h ${root}/content/*.cpp)
  set(patterns
      # obj->SendMessage("Name" ...), go->BroadcastMessage("Name" ...)
      "(SendMessage|BroadcastMessage|SendMessageUpwards)[ \t]*\\([ \t]*\""
      # engine::SendMessage(target, "Name" ...)
      "engine::(SendMessage|BroadcastMessage)[ \t]*\\([^,;\"]*,[ \t]*\""
      # t.On("Name", &Class::Handler) in a message table
      "\\.On[ \t]*\\([ \t]*\""
      # MessageId("Name"), MessageId{"Name"}, MessageId kName("Name")
      "MessageId[ \t]*[({][ \t]*\""
      "MessageId[ \t]+[A-Za-z_][A-Za-z_0-9]*[ \t]*[({][ \t]*\"")
  set(found "")
  foreach(f IN LISTS files)
    if(f MATCHES "/game/core/messages/")
      continue()
    endif()
    file(RELATIVE_PATH rel ${root} ${f})
    foreach(p IN LISTS patterns)
      file(STRINGS ${f} hits REGEX "${p}")
      foreach(h IN LISTS hits)
        string(STRIP "${h}" h)
        string(APPEND found "\n  ${rel}: ${h}")
      endforeach()
    endforeach()
  endforeach()
  if(found)
    message(FATAL_ERROR "Message name given as a string literal (use the constants of "
                        "game/core/messages/*.h, adding a missing name to its subsystem's header):${found}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED LANESHIFT_CHECK_ROOT)
  laneshift_check_messages(${LANESHIFT_CHECK_ROOT})
endif()
