/*
 * Holds one set of build counters shared by the whole process.
 */
#include "table_builds.hpp"

namespace tw::catalog::detail {

TableBuilds& table_builds() {
  static TableBuilds counts;
  return counts;
}

}  // namespace tw::catalog::detail
