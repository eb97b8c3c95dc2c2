#include "preview/runtime.hpp"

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
    workers_.emplace_back([&io = *context] { io.run(); });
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
