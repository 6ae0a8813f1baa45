// A bottom-layer file reaching up: the layer check must refuse it.
#include "tw/client/app/entry.hpp"
