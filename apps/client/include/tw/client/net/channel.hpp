#pragma once
// An unbounded queue between threads with one sending end and one receiving
// end. Dropping either end disconnects the channel: the receiver then sees
// what is left and afterwards "disconnected", the sender's sends fail. This
// is how the network threads notice that the game let go of a connection.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tw::client {

namespace channel_detail {
template <class T>
struct Shared {
  std::mutex lock;
  std::condition_variable ready;
  std::deque<T> items;
  bool sender_alive = true;
  bool receiver_alive = true;
};
}  // namespace channel_detail

template <class T>
class ChannelSender {
 public:
  ChannelSender() = default;
  explicit ChannelSender(std::shared_ptr<channel_detail::Shared<T>> shared) : shared_(std::move(shared)) {}
  ChannelSender(const ChannelSender&) = delete;
  ChannelSender& operator=(const ChannelSender&) = delete;
  ChannelSender(ChannelSender&& other) noexcept = default;
  ChannelSender& operator=(ChannelSender&& other) noexcept {
    if (this != &other) {
      release();
      shared_ = std::move(other.shared_);
    }
    return *this;
  }
  ~ChannelSender() { release(); }

  // False when the receiving end is gone; the value is then dropped.
  bool send(T value) const {
    if (!shared_) return false;
    {
      std::lock_guard<std::mutex> guard(shared_->lock);
      if (!shared_->receiver_alive) return false;
      shared_->items.push_back(std::move(value));
    }
    shared_->ready.notify_one();
    return true;
  }

 private:
  void release() {
    if (!shared_) return;
    {
      std::lock_guard<std::mutex> guard(shared_->lock);
      shared_->sender_alive = false;
    }
    shared_->ready.notify_all();
    shared_.reset();
  }
  std::shared_ptr<channel_detail::Shared<T>> shared_;
};

enum class TryReceive { Value, Empty, Disconnected };

template <class T>
class ChannelReceiver {
 public:
  ChannelReceiver() = default;
  explicit ChannelReceiver(std::shared_ptr<channel_detail::Shared<T>> shared) : shared_(std::move(shared)) {}
  ChannelReceiver(const ChannelReceiver&) = delete;
  ChannelReceiver& operator=(const ChannelReceiver&) = delete;
  ChannelReceiver(ChannelReceiver&& other) noexcept = default;
  ChannelReceiver& operator=(ChannelReceiver&& other) noexcept {
    if (this != &other) {
      release();
      shared_ = std::move(other.shared_);
    }
    return *this;
  }
  ~ChannelReceiver() { release(); }

  // Waits for the next value; none once the queue is empty and the sender
  // is gone.
  std::optional<T> receive() {
    if (!shared_) return std::nullopt;
    std::unique_lock<std::mutex> guard(shared_->lock);
    shared_->ready.wait(guard, [&] { return !shared_->items.empty() || !shared_->sender_alive; });
    return pop_locked();
  }

  // Takes the next value without waiting.
  TryReceive try_receive(std::optional<T>& out) {
    out.reset();
    if (!shared_) return TryReceive::Disconnected;
    std::lock_guard<std::mutex> guard(shared_->lock);
    out = pop_locked();
    if (out) return TryReceive::Value;
    return shared_->sender_alive ? TryReceive::Empty : TryReceive::Disconnected;
  }

 private:
  std::optional<T> pop_locked() {
    if (shared_->items.empty()) return std::nullopt;
    std::optional<T> value(std::move(shared_->items.front()));
    shared_->items.pop_front();
    return value;
  }
  void release() {
    if (!shared_) return;
    std::deque<T> dropped;
    {
      std::lock_guard<std::mutex> guard(shared_->lock);
      shared_->receiver_alive = false;
      dropped.swap(shared_->items);
    }
    shared_.reset();
  }
  std::shared_ptr<channel_detail::Shared<T>> shared_;
};

template <class T>
std::pair<ChannelSender<T>, ChannelReceiver<T>> make_channel() {
  auto shared = std::make_shared<channel_detail::Shared<T>>();
  return {ChannelSender<T>(shared), ChannelReceiver<T>(shared)};
}

}  // namespace tw::client
