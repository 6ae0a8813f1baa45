#pragma once
// The login's connect, made on a helper thread so that a frame never waits
// for name resolution or the connect time-out. The player sees the same
// sequence as with a connect inside the frame: "Connecting…" at once, then
// either the error or the login message right after the connection stands.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "tw/client/net/server_connection.hpp"
#include "tw/common/result.hpp"

namespace tw::client::ui {

using ConnectResult = tw::Result<ServerLink, std::string>;

// The one connect under way, if any (a resource).
struct LoginConnect {
  struct Slot {
    std::mutex lock;
    std::optional<ConnectResult> result;
  };
  std::shared_ptr<Slot> slot;
};

// Starts connecting to the address on a helper thread; a connect still under
// way is forgotten (its link, if it comes, is dropped on that thread).
void start_login_connect(LoginConnect& connect, std::string address);
// The result once the connect has ended; none while it runs or when none was started.
std::optional<ConnectResult> take_login_connect(LoginConnect& connect);
bool login_connect_running(const LoginConnect& connect);
// A connect was started and its result waits to be taken.
bool login_connect_ended(const LoginConnect& connect);

}  // namespace tw::client::ui
