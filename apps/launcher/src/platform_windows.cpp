// The launcher's platform layer on Windows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// Winsock's headers go before windows.h, which would bring in the old ones.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "address.hpp"
#include "tw/common/command_line.hpp"
#include "launcher.hpp"
#include "platform.hpp"

namespace tw::launcher {

const char* const CLIENT_FILE_NAME = "tw_client.exe";

namespace {

// Converts in two passes: the first call only measures, the second fills. Empty text is handled
// apart because the system call rejects a length of 0.
std::wstring widen(const std::string& text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// The reverse of widen. The length is passed explicitly, so no terminating zero is counted into
// the result.
std::string narrow(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// The system's message for an error code, without its closing line break.
std::string error_text(DWORD code) {
  // With ALLOCATE_BUFFER the system allocates the text and stores its address here, which is why
  // the pointer's own address is passed and LocalFree is needed. IGNORE_INSERTS leaves
  // placeholders such as %1 alone, as there are no arguments for them.
  wchar_t* buffer = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n > 0 && buffer != nullptr ? std::wstring(buffer, n) : std::wstring();
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  // A code without a system message still gives a usable text, for example "error (os error
  // 12345)".
  std::string out = text.empty() ? std::string("error") : narrow(text);
  return out + " (os error " + std::to_string(code) + ")";
}

HANDLE handle_of(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }
NativeHandle native(HANDLE handle) { return reinterpret_cast<NativeHandle>(handle); }

bool winsock_ready() {
  // Winsock must be started before any socket or resolver call. The static runs this once per
  // process and later callers get the remembered result.
  static const bool ready = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return ready;
}

}  // namespace

std::string path_text(const std::filesystem::path& path) { return narrow(path.wstring()); }

std::filesystem::path own_executable_path() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A result as long as the buffer means that the name was cut off, so only a shorter one is
    // accepted. The buffer doubles from 260 and the last try is at 33280, the first size to reach
    // the limit below.
    if (n < buffer.size()) {
      buffer.resize(n);
      return std::filesystem::path(buffer);
    }
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::filesystem::path system_temp_folder() {
  // GetTempPath2W (newer systems) keeps processes of the system account out
  // of the shared folder; older systems only have GetTempPathW.
  using TempPathFn = DWORD(WINAPI*)(DWORD, LPWSTR);
  TempPathFn fn = nullptr;
  // The function is looked up at run time, so the program still loads where kernel32 does not have
  // it. GetModuleHandleW takes no reference, so there is nothing to release.
  if (HMODULE kernel = GetModuleHandleW(L"kernel32.dll")) {
    fn = reinterpret_cast<TempPathFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "GetTempPath2W")));
  }
  if (fn == nullptr) fn = GetTempPathW;
  wchar_t buffer[MAX_PATH + 2];
  DWORD n = fn(MAX_PATH + 1, buffer);
  // 0 is a failure. A value above the buffer size is the length that would be needed, with no
  // usable path in the buffer.
  if (n == 0 || n > MAX_PATH + 1) return {};
  return std::filesystem::path(std::wstring(buffer, n));
}

tw::Result<std::vector<SocketAddress>, std::string> resolve_address(const std::string& address) {
  auto parts = split_address(address);
  if (!parts) return tw::unexpected(parts.error());
  if (!winsock_ready()) return tw::unexpected(error_text(static_cast<DWORD>(WSAGetLastError())));
  ADDRINFOW hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  ADDRINFOW* list = nullptr;
  int rc = GetAddrInfoW(widen(parts->host).c_str(), widen(parts->port).c_str(), &hints, &list);
  // A name that exists without an address gives an empty list, not an error, so the probe reports
  // "no address" as on POSIX.
  if (rc == WSANO_DATA) return std::vector<SocketAddress>{};
  if (rc != 0) return tw::unexpected(error_text(static_cast<DWORD>(rc)));
  std::vector<SocketAddress> out;
  for (ADDRINFOW* ai = list; ai != nullptr; ai = ai->ai_next) {
    SocketAddress a;
    std::size_t length = static_cast<std::size_t>(ai->ai_addrlen);
    if (length > a.bytes.size()) continue;
    std::memcpy(a.bytes.data(), ai->ai_addr, length);
    a.length = length;
    out.push_back(a);
  }
  FreeAddrInfoW(list);
  return out;
}

std::optional<std::string> try_connect(const SocketAddress& address, std::chrono::milliseconds timeout) {
  if (!winsock_ready()) return error_text(static_cast<DWORD>(WSAGetLastError()));
  const auto* sa = reinterpret_cast<const sockaddr*>(address.bytes.data());
  // start_client lets the client inherit handles, so this socket is kept out of that.
  SOCKET s = WSASocketW(sa->sa_family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (s == INVALID_SOCKET) return error_text(static_cast<DWORD>(WSAGetLastError()));
  std::optional<std::string> error;
  u_long nonblocking = 1;
  if (ioctlsocket(s, static_cast<long>(FIONBIO), &nonblocking) != 0) {
    error = error_text(static_cast<DWORD>(WSAGetLastError()));
  } else if (connect(s, sa, static_cast<int>(address.length)) != 0) {
    int code = WSAGetLastError();
    // WSAEWOULDBLOCK is the normal answer of a non-blocking connect still under way; other codes
    // are final.
    if (code != WSAEWOULDBLOCK) {
      error = error_text(static_cast<DWORD>(code));
    } else {
      // A refused connect shows in the exception set, a made one in the
      // write set.
      fd_set writable;
      fd_set failed;
      FD_ZERO(&writable);
      FD_ZERO(&failed);
      FD_SET(s, &writable);
      FD_SET(s, &failed);
      auto ms = timeout.count();
      // Splits milliseconds into seconds and microseconds: 2500 becomes 2 and 500000.
      timeval tv{static_cast<long>(ms / 1000), static_cast<long>((ms % 1000) * 1000)};
      // Winsock ignores the first argument, so 0 does here.
      int n = select(0, nullptr, &writable, &failed, &tv);
      if (n == SOCKET_ERROR) {
        error = error_text(static_cast<DWORD>(WSAGetLastError()));
      } else if (n == 0) {
        error = error_text(WSAETIMEDOUT);
      } else if (FD_ISSET(s, &failed) || !FD_ISSET(s, &writable)) {
        // The socket's own error explains the failure. Should it read 0, "connection refused"
        // stands in, so that a failed attempt is not reported with a code that means success.
        int so_error = 0;
        int len = sizeof so_error;
        getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&so_error), &len);
        error = error_text(static_cast<DWORD>(so_error != 0 ? so_error : WSAECONNREFUSED));
      }
    }
  }
  closesocket(s);
  return error;
}

tw::Result<NativeHandle, std::string> open_log_file(const std::filesystem::path& path) {
  // The handle must be inheritable because start_client gives this very handle to the client as
  // standard output.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  // Sharing for reading lets the launcher open the log again while the client still holds it.
  // CREATE_ALWAYS empties an existing file; a folder by that name makes the call fail.
  HANDLE file =
      CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return tw::unexpected(path_text(path) + ": cannot be created");
  return native(file);
}

bool write_file(NativeHandle file, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    // WriteFile counts in 32 bits, so a longer text goes out in pieces of at most 1 GiB: 2.5 GiB
    // takes three calls when each is written whole.
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(handle_of(file), text.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

void close_handle(NativeHandle handle) { CloseHandle(handle_of(handle)); }

tw::Result<ClientProcess, std::string> start_client(const ClientLaunch& launch) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE null_input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // With this flag the system takes all three handles from the structure, so each one has to be
  // filled in, also when there is no log.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null_input;
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  HANDLE error_copy = nullptr;
  if (launch.log) {
    // Standard error gets its own handle of the log; without one both
    // outputs stay the launcher's own.
    HANDLE self = GetCurrentProcess();
    // The duplicate is inheritable and shares the file position with the original, so standard
    // output and standard error do not write over each other.
    if (DuplicateHandle(self, handle_of(*launch.log), self, &error_copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
      startup.hStdOutput = handle_of(*launch.log);
      startup.hStdError = error_copy;
    } else {
      error_copy = nullptr;
    }
  }

  std::wstring program = launch.program.wstring();
  std::wstring line;
  // Windows passes one command line, not a list. The program comes first because the client
  // expects its own name as argument 0.
  tw::append_command_argument(line, program);
  for (const std::string& a : launch.arguments) tw::append_command_argument(line, widen(a));
  std::wstring folder = launch.working_folder.wstring();

  PROCESS_INFORMATION info{};
  // Handle inheritance must be on for the standard handles to reach the client. CreateProcessW may
  // write into the command line, hence the modifiable data().
  BOOL ok = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                           folder.empty() ? nullptr : folder.c_str(), &startup, &info);
  // Read before the CloseHandle calls below, which can replace the last error.
  DWORD code = ok ? 0 : GetLastError();
  if (null_input != INVALID_HANDLE_VALUE) CloseHandle(null_input);
  if (error_copy != nullptr) CloseHandle(error_copy);
  if (!ok) return tw::unexpected(error_text(code));
  ClientProcess process;
  // Both handles now belong to the caller, and release_client closes them.
  process.process = native(info.hProcess);
  process.thread = native(info.hThread);
  return process;
}

ClientPoll poll_client(ClientProcess& client) {
  // A wait of zero only looks. Asking for the exit code alone would not do: a running process
  // reports 259, which a finished one may also return.
  DWORD wait = WaitForSingleObject(handle_of(client.process), 0);
  if (wait == WAIT_TIMEOUT) return {ClientState::Running, {}};
  if (wait != WAIT_OBJECT_0) return {ClientState::QueryFailed, {}};
  DWORD code = 0;
  if (!GetExitCodeProcess(handle_of(client.process), &code)) return {ClientState::QueryFailed, {}};
  if (code == 0) return {ClientState::EndedOk, {}};
  char digits[16];
  // The top bit marks a system status code: 0xc0000005 is shown in hex, while 0x7fffffff, just
  // below, becomes 2147483647.
  if ((code & 0x80000000u) != 0) {
    // Crashes end with status codes such as 0xc0000005, unreadable in decimal.
    std::snprintf(digits, sizeof digits, "0x%lx", static_cast<unsigned long>(code));
  } else {
    std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(code));
  }
  return {ClientState::EndedFailed, std::string("exit code: ") + digits};
}

// Closing the handles does not end the client. Setting them to -1 makes a second call do nothing.
// poll_client leaves the handles open, so this is needed after the client has ended too.
void release_client(ClientProcess& client) {
  if (client.thread != -1) CloseHandle(handle_of(client.thread));
  if (client.process != -1) CloseHandle(handle_of(client.process));
  client.thread = -1;
  client.process = -1;
}

bool system_ask_yes_no(const std::string& text) {
  // If the box cannot be shown the result is 0, which counts as no.
  return MessageBoxW(nullptr, widen(text).c_str(), widen(CAPTION).c_str(), MB_ICONWARNING | MB_YESNO) == IDYES;
}

void system_show_error(const std::string& text) {
  MessageBoxW(nullptr, widen(text).c_str(), widen(CAPTION).c_str(), MB_ICONERROR);
}

}  // namespace tw::launcher
