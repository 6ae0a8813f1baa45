# GoogleTest and GoogleMock built from source for a cross build, under the
# names that find_package(GTest) gives (GTest::gtest, GTest::gtest_main,
# GTest::gmock).
set(TW_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest source tree (Debian package googletest)")
if(NOT EXISTS ${TW_GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${TW_GTEST_SOURCE_DIR} (install the googletest package)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(${TW_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
