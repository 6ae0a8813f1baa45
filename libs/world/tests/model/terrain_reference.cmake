# Bit-for-bit comparison of the terrain generator with an independent float32
# reference written in Python (the script rounds to f32 after every
# operation). Included from libs/world/CMakeLists.txt after tw_world exists.
add_executable(tw_terrain_dump ${CMAKE_CURRENT_LIST_DIR}/reference/terrain_dump.cpp)
target_link_libraries(tw_terrain_dump PRIVATE tw_world)
set(tw_terrain_dump_tool $<TARGET_FILE:tw_terrain_dump>)
if(CMAKE_CROSSCOMPILING_EMULATOR)
  # The script starts the tool itself, so a cross-built tool goes through the
  # emulator by way of a small wrapper.
  set(tw_terrain_dump_tool ${CMAKE_CURRENT_BINARY_DIR}/tw_terrain_dump_emulated.sh)
  file(GENERATE OUTPUT ${tw_terrain_dump_tool}
    CONTENT "#!/bin/sh\nexec '${CMAKE_CROSSCOMPILING_EMULATOR}' '$<TARGET_FILE:tw_terrain_dump>' \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME tw_world_terrain_reference
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/reference/terrain_reference.py
            ${tw_terrain_dump_tool} ${CMAKE_CURRENT_BINARY_DIR}/terrain_dump.json)
  set_tests_properties(tw_world_terrain_reference PROPERTIES TIMEOUT 900 LABELS reference)
endif()
