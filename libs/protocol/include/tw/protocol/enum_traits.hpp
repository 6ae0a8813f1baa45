#pragma once
// Plain enumerations travel as their declaration index: the protocol's own
// unit enumerations and the catalog's, all counted by tw::enum_count.
#include "tw/catalog/enums.hpp"
#include "tw/common/enum_index.hpp"

namespace tw::protocol {

template <class E>
concept WireEnum = IndexedEnum<E>;

using tw::enum_count;
using tw::from_index;

}  // namespace tw::protocol
