#pragma once

#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

namespace ostrel::preview {

// The host's async runtime: one io_context run by a small pool of worker threads, created once
// at start-up. Destroying it stops the context and joins the workers, so anything that still
// uses the context (a running preview server) must be released first.
class Runtime {
 public:
  explicit Runtime(unsigned worker_count = 2);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  boost::asio::io_context& io_context() { return io_; }

 private:
  boost::asio::io_context io_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  std::vector<std::thread> workers_;
};

}  // namespace ostrel::preview
