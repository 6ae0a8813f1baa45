# The folder a Windows player unzips and runs, and its zip:
# build/windows/dist/ holds tw_client.exe, launcher.exe, the DLLs, the asset
# pack, the fonts with their licences and the sample world.
set(TW_DIST_DIR "${CMAKE_BINARY_DIR}/dist")
set(TW_DIST_ZIP "${CMAKE_BINARY_DIR}/tarnwick-windows.zip")
set(tw_font_copies "")
foreach(font IN LISTS TW_FONT_FACE_FILES TW_FONT_LICENSE_FILES)
  # fonts/<package>/<file>, as set-up lays them out.
  file(RELATIVE_PATH rel "${TW_FONT_DIR}" "${font}")
  get_filename_component(rel_dir "${rel}" DIRECTORY)
  list(APPEND tw_font_copies
    COMMAND ${CMAKE_COMMAND} -E make_directory "${TW_DIST_DIR}/fonts/${rel_dir}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${font}" "${TW_DIST_DIR}/fonts/${rel_dir}/")
endforeach()
add_custom_target(tw_windows_dist ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${TW_DIST_DIR}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${TW_DIST_DIR}"
  COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:tw_client>" "$<TARGET_FILE:launcher>" ${TW_WINDOWS_GAME_DLLS} "${TW_DIST_DIR}/"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${TW_ASSETS_DIR}" "${TW_DIST_DIR}/assets"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/world" "${TW_DIST_DIR}/world"
  ${tw_font_copies}
  COMMAND ${CMAKE_COMMAND} -E rm -f "${TW_DIST_ZIP}"
  COMMAND ${CMAKE_COMMAND} -E chdir "${CMAKE_BINARY_DIR}" ${CMAKE_COMMAND} -E tar cf "${TW_DIST_ZIP}" --format=zip dist
  COMMENT "Laying out ${TW_DIST_DIR} and ${TW_DIST_ZIP}"
  VERBATIM)
add_dependencies(tw_windows_dist tw_client launcher tw_assets)
