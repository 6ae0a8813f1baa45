// Fine on its own: the top may include the bottom.
#include "tw/client/core/options.hpp"
