# Runs cmake/LayerCheck.cmake on small trees, each with one planted include, and checks that the
# check passes a tree that keeps the layers and fails each broken one, naming the rule and the file.
# cmake -DCHECK_SCRIPT=<LayerCheck.cmake> -DWORK_DIR=<scratch folder> -P LayerCheckTest.cmake
cmake_minimum_required(VERSION 3.25)

# Every case starts from this tree, which keeps every rule.
set(BASE_TREE
  "engine/core/Log.h|#include <string>"
  "engine/scene/GameObject.h|#include \"engine/core/Log.h\""
  "engine/scene/internal/SceneHost.h|#include \"engine/scene/GameObject.h\""
  "engine/app/Engine.h|#include \"engine/scene/internal/SceneHost.h\""
  "game/core/Clock.h|#include \"engine/scene/GameObject.h\""
  "game/track/Road.h|#include \"game/core/Clock.h\""
  "game/race/Race.cpp|#include \"game/track/Road.h\""
  "content/Scenes.cpp|#include \"game/core/Clock.h\""
  "app/Main.cpp|#include \"engine/app/Engine.h\"")

# name | expected: pass, or a fragment of the failure message | planted file | its include
set(CASES
  "clean tree|pass||"
  "engine includes game|engine includes game/content/app: engine/scene/Bad.cpp|engine/scene/Bad.cpp|#include \"game/core/Clock.h\""
  "engine includes content|engine includes game/content/app: engine/core/Bad.h|engine/core/Bad.h|#include <content/Scenes.h>"
  "engine folders in a cycle|engine/scene -> engine/app (engine/scene/Bad.cpp|engine/scene/Bad.cpp|#include \"engine/app/Engine.h\""
  "three engine folders in a cycle|engine/core -> engine/app (engine/core/Bad.h|engine/core/Bad.h|#include \"engine/app/Engine.h\""
  "game includes an engine internal|game includes an engine internal header: game/core/Bad.cpp|game/core/Bad.cpp|#include \"engine/scene/internal/SceneHost.h\""
  "app includes an engine detail header|app includes an engine internal header: app/Bad.cpp|app/Bad.cpp|  #  include \"engine/render/detail/Gl.h\""
  "game calls SDL|game calls a platform library directly: game/core/Bad.cpp|game/core/Bad.cpp|#include <SDL.h>"
  "game includes content|game includes content/app: game/track/Bad.cpp|game/track/Bad.cpp|#include \"content/Scenes.h\""
  "game includes app|game includes content/app: game/race/Bad.h|game/race/Bad.h|#include \"app/GameApp.h\""
  "core includes track|game/core includes a folder above it (game/track): game/core/Bad.cpp|game/core/Bad.cpp|#include \"game/track/Road.h\""
  "track includes audio|game/track includes a folder above it (game/audio): game/track/Bad.cpp|game/track/Bad.cpp|#include \"game/audio/Sounds.h\""
  "race includes screens|game/race includes a folder above it (game/screens): game/race/Bad.cpp|game/race/Bad.cpp|#include \"game/screens/Pages.h\""
  "a game folder outside the order|add 'weather' to LANESHIFT_GAME_FOLDERS|game/weather/Rain.cpp|#include \"game/core/Clock.h\"")

set(failures "")
set(index 0)
foreach(case IN LISTS CASES)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 expect)
  list(LENGTH parts n)
  set(tree "${WORK_DIR}/case${index}")
  math(EXPR index "${index} + 1")
  file(REMOVE_RECURSE "${tree}")
  foreach(entry IN LISTS BASE_TREE)
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} path)
    math(EXPR from "${bar} + 1")
    string(SUBSTRING "${entry}" ${from} -1 line)
    file(WRITE "${tree}/${path}" "#pragma once\n${line}\n")
  endforeach()
  set(planted "")
  if(n GREATER 3)
    list(GET parts 2 planted)
    list(GET parts 3 include)
  endif()
  if(planted)
    file(APPEND "${tree}/${planted}" "// planted\n${include}\n")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DLAYER_ROOT=${tree} -P ${CHECK_SCRIPT}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(text "${out}${err}")
  if(expect STREQUAL "pass")
    if(NOT rc EQUAL 0)
      list(APPEND failures "${name}: expected the check to pass, it failed with:\n${text}")
    endif()
  elseif(rc EQUAL 0)
    list(APPEND failures "${name}: expected the check to fail, it passed")
  else()
    string(FIND "${text}" "${expect}" at)
    if(at EQUAL -1)
      list(APPEND failures "${name}: the failure does not say '${expect}':\n${text}")
    endif()
  endif()
endforeach()

if(failures)
  string(REPLACE ";" "\n" text "${failures}")
  message(FATAL_ERROR "${text}")
endif()
list(LENGTH CASES count)
message(STATUS "Layer check: ${count} cases behave")
