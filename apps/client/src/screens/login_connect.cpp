/*
 * Opens the server link on a detached thread, so the caller does not wait for it. Starting makes a
 * fresh shared slot, the thread stores its result there under the lock, and a successful take
 * empties the holder again.
 */
#include "tw/client/screens/login_connect.hpp"

#include <thread>
#include <utility>

#include "tw/common/signal_stack.hpp"

namespace tw::client::ui {

void start_login_connect(LoginConnect& connect, std::string address) {
  auto slot = std::make_shared<LoginConnect::Slot>();
  // The thread keeps its own reference, so after a restart an earlier attempt still writes to its
  // own slot, not this one.
  connect.slot = slot;
  std::thread([slot, address = std::move(address)] {
    tw::ensure_signal_stack();
    ConnectResult result = open_server_link(address);
    // Locked only after the link call returns, so polling does not wait for the network.
    std::lock_guard<std::mutex> guard(slot->lock);
    slot->result.emplace(std::move(result));
  }).detach();
}

std::optional<ConnectResult> take_login_connect(LoginConnect& connect) {
  if (!connect.slot) return std::nullopt;
  std::optional<ConnectResult> out;
  {
    std::lock_guard<std::mutex> guard(connect.slot->lock);
    if (!connect.slot->result) return std::nullopt;
    out = std::move(connect.slot->result);
  }
  connect.slot.reset();
  return out;
}

// Stays true after the result has arrived, until it is taken.
bool login_connect_running(const LoginConnect& connect) { return connect.slot != nullptr; }

bool login_connect_ended(const LoginConnect& connect) {
  if (!connect.slot) return false;
  std::lock_guard<std::mutex> guard(connect.slot->lock);
  return connect.slot->result.has_value();
}

}  // namespace tw::client::ui
