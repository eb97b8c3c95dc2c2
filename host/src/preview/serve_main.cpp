// ostrel-serve: serves one folder with the preview server, without a window, until SIGINT or
// SIGTERM. Prints the address it listens on as its first line, for scripts to read.
//
//   ostrel-serve <folder> [--port N] [--threads N]

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "preview/runtime.hpp"
#include "preview/server.hpp"

namespace {

int usage() {
  std::cerr << "usage: ostrel-serve <folder> [--port N] [--threads N]\n";
  return 2;
}

bool parse_count(const char* text, unsigned long max, unsigned long& value) {
  char* end = nullptr;
  value = std::strtoul(text, &end, 10);
  return end != text && *end == '\0' && value <= max;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  unsigned long port = 0;
  unsigned long threads = 2;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      if (!parse_count(argv[++i], 65535, port)) return usage();
    } else if (arg == "--threads" && i + 1 < argc) {
      if (!parse_count(argv[++i], 64, threads) || threads == 0) return usage();
    } else if (folder.empty() && !arg.starts_with("--")) {
      folder = arg;
    } else {
      return usage();
    }
  }
  if (folder.empty()) return usage();

  // A client that resets a connection mid-answer must not end the server; the workers block
  // SIGPIPE as well, this covers any other thread.
  std::signal(SIGPIPE, SIG_IGN);
  // Block the stop signals before the workers start so that only sigwait below receives them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  auto listener = ostrel::preview::bind_loopback_listener(static_cast<std::uint16_t>(port));
  if (!listener.ok()) {
    std::cerr << listener.error() << "\n";
    return 1;
  }
  ostrel::preview::Runtime runtime{static_cast<unsigned>(threads)};
  auto server = ostrel::preview::PreviewServer::start(runtime, std::move(listener).value(), folder);
  if (!server.ok()) return 1;
  std::cout << "http://127.0.0.1:" << server.value()->port() << "/" << std::endl;

  int received = 0;
  sigwait(&signals, &received);
  server.value()->stop();
  return 0;
}
