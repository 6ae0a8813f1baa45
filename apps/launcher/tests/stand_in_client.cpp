// A stand-in for the game client in the launcher's tests. It writes what it
// was started with to "stand_in_seen.txt" in its working folder, then follows
// the orders in "stand_in.txt" there, one per line:
//   print N     N lines "line 1" … "line N" on standard output
//   stderr T    the text T on standard error
//   sleep MS    sleep MS milliseconds
//   exit CODE   end with CODE (decimal or 0x hexadecimal)
//   signal N    end by signal N (POSIX)
// and ends with code 0 when no order ended it before.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace {

[[noreturn]] void end_with(unsigned long code) {
  std::cout.flush();
  std::cerr.flush();
#ifdef _WIN32
  ExitProcess(static_cast<UINT>(code));
#else
  std::_Exit(static_cast<int>(code));
#endif
}

}  // namespace

int main(int argc, char** argv) {
  {
    std::ofstream seen("stand_in_seen.txt", std::ios::binary);
    seen << "cwd " << std::filesystem::current_path().string() << "\n";
    for (int i = 1; i < argc; ++i) seen << "arg " << argv[i] << "\n";
    std::string rest;
    bool input_empty = !std::getline(std::cin, rest);
    seen << "stdin " << (input_empty ? "empty" : "data") << "\n";
  }
  std::ifstream orders("stand_in.txt", std::ios::binary);
  std::string line;
  while (std::getline(orders, line)) {
    std::istringstream words(line);
    std::string order;
    words >> order;
    if (order == "print") {
      int n = 0;
      words >> n;
      for (int i = 1; i <= n; ++i) std::cout << "line " << i << "\n";
      std::cout.flush();
    } else if (order == "stderr") {
      std::string text;
      std::getline(words >> std::ws, text);
      std::cerr << text << "\n";
    } else if (order == "sleep") {
      int ms = 0;
      words >> ms;
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    } else if (order == "exit") {
      std::string code;
      words >> code;
      end_with(std::strtoul(code.c_str(), nullptr, 0));
    } else if (order == "signal") {
#ifndef _WIN32
      int sig = 0;
      words >> sig;
      std::cout.flush();
      raise(sig);
#endif
    }
  }
  return 0;
}
