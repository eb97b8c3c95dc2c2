#include "preview/runtime.hpp"

#include <signal.h>

#include <algorithm>

namespace ostrel::preview {

Runtime::Runtime(unsigned worker_count) {
  const unsigned count = std::max(1u, worker_count);
  for (unsigned i = 0; i < count; ++i) {
    // A hint of 1 tells Asio that one thread runs this context; it stays thread-safe for
    // posts and closes from other threads.
    contexts_.push_back(std::make_unique<boost::asio::io_context>(1));
    work_.emplace_back(contexts_.back()->get_executor());
  }
  for (auto& context : contexts_) {
    workers_.emplace_back([&io = *context] {
      // sendfile cannot be told MSG_NOSIGNAL, and a client that resets mid-file would raise
      // SIGPIPE, whose default action ends the whole program. Blocked here, the signal stays
      // pending on this thread and the call fails with EPIPE; the program's own disposition
      // is left alone.
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
      io.run();
    });
  }
}

Runtime::~Runtime() {
  for (auto& guard : work_) guard.reset();
  for (auto& context : contexts_) context->stop();
  for (auto& worker : workers_) worker.join();
}

boost::asio::io_context& Runtime::next_context() {
  return *contexts_[next_.fetch_add(1, std::memory_order_relaxed) % contexts_.size()];
}

}  // namespace ostrel::preview
