/*
 * Runs work on a pthread whose stack size the caller chooses, joining it before returning. It also
 * ends the process, with a message on standard error, for fatal startup failures.
 */
#include "app/startup.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>

namespace ostrel::app {

namespace {

void* run_work(void* work) {
  (*static_cast<const std::function<void()>*>(work))();
  return nullptr;
}

}  // namespace

bool run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& work) {
  // std::thread cannot choose its stack size, so this one is a pthread.
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_t thread;
  const bool created = pthread_attr_setstacksize(&attr, stack_bytes) == 0 &&
                       pthread_create(&thread, &attr, run_work, const_cast<std::function<void()>*>(&work)) == 0;
  pthread_attr_destroy(&attr);
  if (!created) return false;
  // Joining keeps `work`, which the thread only borrows by pointer, alive for the thread's whole
  // run.
  pthread_join(thread, nullptr);
  return true;
}

void die(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
  // _Exit skips atexit handlers and static destructors, so the process ends right after the flush.
  std::_Exit(101);
}

}  // namespace ostrel::app
