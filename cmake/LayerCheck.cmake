# Enforces the layer rules at configure time:
#  - nothing under engine/ includes a header from game/ or content/;
#  - nothing under game/ includes SDL, OpenGL, Bullet, OpenAL or SQLite headers directly.
# (The libraries are also linked PRIVATE to the engine, so their include paths never reach the game.)
function(laneshift_check_layers)
  file(GLOB_RECURSE engine_files CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/engine/*.h ${CMAKE_SOURCE_DIR}/engine/*.cpp)
  foreach(f IN LISTS engine_files)
    file(STRINGS ${f} bad REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](game|content|app)/")
    if(bad)
      message(FATAL_ERROR "Layer violation: ${f} includes a game/content/app header: ${bad}")
    endif()
  endforeach()
  file(GLOB_RECURSE game_files CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/game/*.h ${CMAKE_SOURCE_DIR}/game/*.cpp)
  foreach(f IN LISTS game_files)
    file(STRINGS ${f} bad REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](SDL|GL/|epoxy|btBullet|Bullet|BulletCollision|BulletDynamics|LinearMath|AL/|sqlite3)")
    if(bad)
      message(FATAL_ERROR "Layer violation: ${f} calls a platform library directly: ${bad}")
    endif()
  endforeach()
endfunction()
