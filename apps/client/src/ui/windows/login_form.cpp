/*
 * Supplies a LoginForm holding nothing but its default member values.
 */
#include "tw/client/ui/windows/login_form.hpp"

namespace tw::client::ui {

LoginForm default_login_form() { return LoginForm{}; }

}  // namespace tw::client::ui
