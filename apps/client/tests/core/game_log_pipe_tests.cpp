// The log's bounded wait, with a named pipe standing in for a slow disk
// (POSIX only: Windows has no named pipes in the file system).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "test_support.hpp"
#include "tw/client/core/game_log.hpp"

namespace tw::client {
namespace {

using test::TempDir;

TEST(WriteLine, BoundedWaitDropsTheLineWhileTheLockStaysBusy) {
  TempDir dir;
  const auto fifo = dir / "game.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // The log itself refuses a FIFO; here one stands in for a slow disk.
  int writer = ::open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  LogFile file;
  file.path = fifo;
  file.handle = AppendFile::adopt(writer);
  auto log =
      std::make_unique<GameLog>(dir.path(), "prog", std::nullopt, std::chrono::steady_clock::now(), std::move(file));
  // A full pipe blocks the next writer, which keeps the lock. (Log lines are
  // cut short, so no one line can fill the pipe.)
  const int flags = ::fcntl(writer, F_GETFL);
  ASSERT_EQ(::fcntl(writer, F_SETFL, flags | O_NONBLOCK), 0);
  const std::string block(4096, 'f');
  std::size_t filled = 0;
  for (std::size_t size : {block.size(), std::size_t{1}}) {
    for (;;) {
      const auto n = ::write(writer, block.data(), size);
      if (n <= 0) break;
      filled += static_cast<std::size_t>(n);
    }
  }
  ASSERT_EQ(::fcntl(writer, F_SETFL, flags), 0);
  ASSERT_GT(filled, 0u);
  std::atomic<bool> writing{false};
  std::thread holder([&] {
    writing = true;
    log->write_line("LOG", "held", false);
  });
  while (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Time for the holder to take the lock and block in its write.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto before = std::chrono::steady_clock::now();
  log->write_line("PANIC", "dropped", true);
  const auto waited = std::chrono::steady_clock::now() - before;
  EXPECT_GE(waited, std::chrono::milliseconds(400));
  std::string drained;
  char buf[65536];
  while (drained.find("held\n") == std::string::npos) {
    auto n = ::read(reader, buf, sizeof buf);
    if (n > 0) drained.append(buf, static_cast<std::size_t>(n));
  }
  holder.join();
  for (;;) {
    auto n = ::read(reader, buf, sizeof buf);
    if (n <= 0) break;
    drained.append(buf, static_cast<std::size_t>(n));
  }
  ::close(reader);
  EXPECT_EQ(drained.find("dropped"), std::string::npos);
}

}  // namespace
}  // namespace tw::client
