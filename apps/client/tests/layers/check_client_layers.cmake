# Fails when a file of a lower client folder includes a header of a higher
# one, or of a sibling on the same level, or when a folder has no level.
#
#   cmake -DROOT=<client folder> -DLAYERS=<levels> -P check_client_layers.cmake
#
# LAYERS lists the levels from the bottom up, separated by "|"; the folders
# of one level are separated by ",". A folder may include its own headers
# and those of any lower level.
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
if(NOT DEFINED ROOT OR NOT DEFINED LAYERS)
  message(FATAL_ERROR "ROOT and LAYERS must be given")
endif()

string(REPLACE "|" ";" levels "${LAYERS}")
set(level_index 0)
foreach(level IN LISTS levels)
  string(REPLACE "," ";" folders "${level}")
  foreach(folder IN LISTS folders)
    set(rank_${folder} ${level_index})
  endforeach()
  math(EXPR level_index "${level_index} + 1")
endforeach()

set(problems "")
file(GLOB_RECURSE files LIST_DIRECTORIES false
  "${ROOT}/src/*.cpp" "${ROOT}/src/*.hpp" "${ROOT}/include/tw/client/*.hpp")
foreach(file IN LISTS files)
  file(RELATIVE_PATH rel "${ROOT}" "${file}")
  if(rel MATCHES "^src/([^/]+)/")
    set(folder "${CMAKE_MATCH_1}")
  elseif(rel MATCHES "^include/tw/client/([^/]+)/")
    set(folder "${CMAKE_MATCH_1}")
  else()
    list(APPEND problems "${rel}: lies in no client folder")
    continue()
  endif()
  if(NOT DEFINED rank_${folder})
    list(APPEND problems "${rel}: the folder \"${folder}\" has no level in the client's layer order")
    continue()
  endif()
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]tw/client/")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "tw/client/([^/]+)/")
      continue()
    endif()
    set(target "${CMAKE_MATCH_1}")
    if(target STREQUAL folder)
      continue()
    endif()
    if(NOT DEFINED rank_${target})
      list(APPEND problems "${rel}: includes from \"${target}\", which has no level")
    elseif(NOT rank_${target} LESS rank_${folder})
      list(APPEND problems "${rel}: ${folder} may not include from ${target} (${line})")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "client layer order broken (${LAYERS}):\n  ${text}")
endif()
message(STATUS "client layer order kept: ${LAYERS}")
