#pragma once
// A queue between threads with one sending end and one receiving end.
// Dropping either end disconnects the channel: the receiver then sees what
// is left and afterwards "disconnected", the sender's sends fail. This is how
// a worker thread notices that its owner let go of it.
//
// A send may carry a weight (bytes, say); the channel keeps the sum of the
// weights still queued, so a sender can refuse to run ahead of a slow
// receiver without the channel itself ever blocking.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tw {

namespace channel_detail {
template <class T>
struct Item {
  T value;
  std::size_t weight = 0;
};
template <class T>
struct Shared {
  std::mutex lock;
  std::condition_variable ready;
  std::deque<Item<T>> items;
  std::size_t queued_weight = 0;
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
  bool send(T value, std::size_t weight = 0) const {
    if (!shared_) return false;
    {
      std::lock_guard<std::mutex> guard(shared_->lock);
      if (!shared_->receiver_alive) return false;
      shared_->items.push_back(channel_detail::Item<T>{std::move(value), weight});
      shared_->queued_weight += weight;
    }
    shared_->ready.notify_one();
    return true;
  }

  // The sum of the weights sent and not yet received.
  std::size_t queued_weight() const {
    if (!shared_) return 0;
    std::lock_guard<std::mutex> guard(shared_->lock);
    return shared_->queued_weight;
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
    channel_detail::Item<T>& front = shared_->items.front();
    std::optional<T> value(std::move(front.value));
    shared_->queued_weight -= front.weight;
    shared_->items.pop_front();
    return value;
  }
  void release() {
    if (!shared_) return;
    std::deque<channel_detail::Item<T>> dropped;
    {
      std::lock_guard<std::mutex> guard(shared_->lock);
      shared_->receiver_alive = false;
      dropped.swap(shared_->items);
      shared_->queued_weight = 0;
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

}  // namespace tw
