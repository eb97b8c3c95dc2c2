#include "preview/runtime.hpp"

#include <algorithm>

namespace ostrel::preview {

Runtime::Runtime(unsigned worker_count)
    : io_(static_cast<int>(std::max(1u, worker_count))), work_(io_.get_executor()) {
  for (unsigned i = 0; i < std::max(1u, worker_count); ++i) {
    workers_.emplace_back([this] { io_.run(); });
  }
}

Runtime::~Runtime() {
  work_.reset();
  io_.stop();
  for (auto& worker : workers_) worker.join();
}

}  // namespace ostrel::preview
