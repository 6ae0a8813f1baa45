/*
 * Wraps two macros as filesystem paths for the tests' input and output.
 */
#pragma once

#include <filesystem>

namespace tw::asset_gen::test {

inline std::filesystem::path assets_dir() { return TW_ASSETS_DIR; }
inline std::filesystem::path test_output_dir() { return TW_TEST_OUTPUT_DIR; }

}  // namespace tw::asset_gen::test
