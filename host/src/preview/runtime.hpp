#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

namespace ostrel::preview {

// The host's async runtime: a small pool of worker threads, created once at start-up, each
// running its own io_context. One context per thread needs no strands and lets Asio skip its
// cross-thread hand-offs, which is most of the cost of a small static file.
//
// Destroying the runtime stops the contexts and joins the workers, so anything that still uses
// them (a running preview server) must be released first.
class Runtime {
 public:
  explicit Runtime(unsigned worker_count = 2);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The first worker's context, for the runtime's own tasks (accepting connections).
  boost::asio::io_context& io_context() { return *contexts_.front(); }
  // Hands out the workers' contexts in turn, to spread connections over the threads.
  boost::asio::io_context& next_context();

 private:
  using WorkGuard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;
  std::vector<std::unique_ptr<boost::asio::io_context>> contexts_;
  std::vector<WorkGuard> work_;
  std::vector<std::thread> workers_;
  std::atomic<std::size_t> next_{0};
};

}  // namespace ostrel::preview
