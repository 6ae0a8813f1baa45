#pragma once
// The thin platform layer under the launcher's flow: one implementation for
// POSIX systems and one for Windows, the same declarations for both.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tw/common/result.hpp"

namespace tw::launcher {

// The client program's file name beside the launcher.
extern const char* const CLIENT_FILE_NAME;

// UTF-8 text of a path, for messages.
std::string path_text(const std::filesystem::path& path);

// The running program's own file; empty when the system cannot tell.
std::filesystem::path own_executable_path();

// The system's temporary folder; empty when it cannot be found.
std::filesystem::path system_temp_folder();

// A resolved socket address, copied out of the resolver's list.
struct SocketAddress {
  std::array<unsigned char, 128> bytes{};
  std::size_t length = 0;
};

// Resolves "host:port" (a numeric port; "[v6]:port" for IPv6 literals) to
// stream socket addresses, in the resolver's order. The error is the
// resolver's own text.
tw::Result<std::vector<SocketAddress>, std::string> resolve_address(const std::string& address);

// Connects with a time-out and closes the socket at once; the error text on
// failure.
std::optional<std::string> try_connect(const SocketAddress& address, std::chrono::milliseconds timeout);

// An open file or process handle of the system (a descriptor or a HANDLE).
using NativeHandle = std::intptr_t;

// Creates a file for the client's output (never through a symbolic link,
// private to the user where the system has modes), or truncates one that is
// already the user's own private file; the refusal names the file and why.
tw::Result<NativeHandle, std::string> open_log_file(const std::filesystem::path& path);
// Writes all of the text; false when the write failed.
bool write_file(NativeHandle file, const std::string& text);
void close_handle(NativeHandle handle);

struct ClientLaunch {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  std::filesystem::path working_folder;  // empty: the launcher's own
  std::optional<NativeHandle> log;       // standard output and error of the client
};

struct ClientProcess {
  NativeHandle process = -1;  // process id on POSIX, process handle on Windows
  NativeHandle thread = -1;   // main thread handle on Windows, unused on POSIX
};

// Starts the client with standard input from the null device; the error is
// the system's text.
tw::Result<ClientProcess, std::string> start_client(const ClientLaunch& launch);

enum class ClientState { Running, EndedOk, EndedFailed, QueryFailed };

struct ClientPoll {
  ClientState state = ClientState::Running;
  std::string status;  // "exit code: …" (or the signal) when EndedFailed
};

// Asks, without waiting, whether the client has ended.
ClientPoll poll_client(ClientProcess& client);
// Lets go of the client: it keeps running on its own.
void release_client(ClientProcess& client);

// The player-facing message boxes of the system.
bool system_ask_yes_no(const std::string& text);
void system_show_error(const std::string& text);

}  // namespace tw::launcher
