# Fails when a file under src/engine includes a header of the game (an include naming one of the
# game's folders under src/, or reaching up with ../).
#   cmake -DSRC=path/to/src -P scripts/check-engine-includes.cmake
# With -DCHECK=sdl instead: fails when a file outside src/engine/backend/sdl includes SDL;
# with -DCHECK=renderer: when a file outside src/engine includes the renderer;
# with -DCHECK=layers: when a room of the game includes one above it (the table below).
if(NOT SRC)
  message(FATAL_ERROR "SRC is not set")
endif()
# Fails when a file outside the folder ALLOWED (relative to SRC) has an include matching WHAT.
function(forbid_outside ALLOWED WHAT MESSAGE)
  file(GLOB_RECURSE FILES ${SRC}/*.h ${SRC}/*.hpp ${SRC}/*.cpp)
  set(BAD "")
  foreach(f ${FILES})
    file(RELATIVE_PATH rel ${SRC} ${f})
    if(rel MATCHES "^${ALLOWED}")
      continue()
    endif()
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${WHAT}")
    if(lines)
      list(APPEND BAD "${rel}")
    endif()
  endforeach()
  if(BAD)
    list(JOIN BAD "\n  " msg)
    message(FATAL_ERROR "${MESSAGE}:\n  ${msg}")
  endif()
endfunction()
# The game's rooms, from the bottom up. A room may include the rooms of the layers below it;
# rooms joined by "+" are one knot that also include one another, rooms side by side (a space)
# never include each other. Every folder under src/ has its place here; a new room takes one.
set(LAYERS
  "engine"
  # the foundations, which read one another: stores, settings, configuration, device facts,
  # the event recorder, and what the player has consented to
  "storage+settings+config+platform+events+privacy"
  "services"          # the seam through which scenes reach outside services
  "calendar"
  "social navigation" # sharing, following, the browser; Back, the scene registry, the background
  "remote"            # configuration sources, the backend's records, notifications
  "account"           # the player's account and cloud save
  "store"             # coins and purchases (no screen)
  "ads"
  "seasons"           # which season's content the game plays
  "content"           # what ships: clues, the text model, the content file
  "model"             # the boards as played: fill state, catalogue, level map, stars
  "scenes/menus"      # the menus, and the widgets and dialogs every screen uses
  "scenes/board scenes/puzzle"
  "scenes/store"
  "promo"
  "prize"
  "app tool")
function(room_of PATH OUT)  # the longest room name that is a folder prefix of PATH, or ""
  set(best "")
  foreach(r ${ROOMS})
    string(LENGTH "${r}" n)
    string(LENGTH "${best}" b)
    if((PATH STREQUAL r OR PATH MATCHES "^${r}/") AND n GREATER b)
      set(best "${r}")
    endif()
  endforeach()
  set(${OUT} "${best}" PARENT_SCOPE)
endfunction()
if(CHECK STREQUAL "layers")
  set(ROOMS "")
  set(level 0)
  foreach(layer ${LAYERS})
    string(REPLACE " " ";" side "${layer}")
    foreach(knot ${side})
      string(REPLACE "+" ";" members "${knot}")
      foreach(r ${members})
        list(APPEND ROOMS "${r}")
        set(LEVEL_${r} ${level})
        set(KNOT_${r} "${knot}")
      endforeach()
    endforeach()
    math(EXPR level "${level} + 1")
  endforeach()
  file(GLOB_RECURSE FILES ${SRC}/*.h ${SRC}/*.hpp ${SRC}/*.cpp ${SRC}/*.inl)
  set(BAD "")
  foreach(f ${FILES})
    file(RELATIVE_PATH rel ${SRC} ${f})
    room_of("${rel}" from)
    if(from STREQUAL "")
      string(REGEX MATCH "^[^/]+" top "${rel}")
      list(APPEND BAD "${rel}: the room of ${top} has no place in the layer table")
      continue()
    endif()
    if(from STREQUAL "engine")
      continue()  # the engine's own check above
    endif()
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" inc "${line}")
      if(NOT inc MATCHES "/")
        continue()  # beside the file itself
      endif()
      room_of("${inc}" to)
      if(to STREQUAL "" OR to STREQUAL from)
        continue()
      endif()
      if(LEVEL_${to} LESS LEVEL_${from} OR KNOT_${to} STREQUAL KNOT_${from})
        continue()
      endif()
      list(APPEND BAD "${rel}: ${inc} (${from} may not include ${to})")
    endforeach()
  endforeach()
  if(BAD)
    list(JOIN BAD "\n  " msg)
    message(FATAL_ERROR "includes that run up the layers:\n  ${msg}")
  endif()
  list(LENGTH FILES n)
  message(STATUS "${n} files include only rooms below their own")
  return()
endif()
if(CHECK STREQUAL "renderer")
  # The game asks the engine for sizes and captures; the renderer stays the engine's own.
  forbid_outside("engine/" "engine/display/renderer\\.h" "the game includes the renderer")
  return()
endif()
if(CHECK STREQUAL "sdl")
  forbid_outside("engine/backend/sdl/" "SDL" "SDL outside the backend folder")
  return()
endif()
file(GLOB GAME_DIRS LIST_DIRECTORIES true RELATIVE ${SRC} ${SRC}/*)
list(REMOVE_ITEM GAME_DIRS engine)
file(GLOB_RECURSE FILES ${SRC}/engine/*.h ${SRC}/engine/*.hpp ${SRC}/engine/*.cpp ${SRC}/engine/*.inl)
set(BAD "")
foreach(f ${FILES})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" inc "${line}")
    string(REGEX MATCH "^[^/]+" top "${inc}")
    set(game FALSE)
    if(inc MATCHES "/" AND NOT top STREQUAL "engine")
      list(FIND GAME_DIRS "${top}" i)
      if(NOT i EQUAL -1)
        set(game TRUE)
      endif()
    endif()
    if(inc MATCHES "\\.\\./")
      set(game TRUE)
    endif()
    if(game)
      file(RELATIVE_PATH rel ${SRC} ${f})
      list(APPEND BAD "${rel}: ${inc}")
    endif()
  endforeach()
endforeach()
if(BAD)
  list(JOIN BAD "\n  " msg)
  message(FATAL_ERROR "the engine includes game headers:\n  ${msg}")
endif()
list(LENGTH FILES n)
message(STATUS "${n} engine files include no game header")
