/*
 * Checks that build_context_or_die runs its builder on a thread with at least kContextStack of
 * stack. A thread that cannot be created is reported without running the body, and a throwing
 * builder ends the process with status 101 and its message.
 */
#include "app/startup.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>
#include <string>

namespace {

using ostrel::app::build_context_or_die;
using ostrel::app::kContextStack;
using ostrel::app::run_on_thread_with_stack;

TEST(Startup, BuildsTheContextOnAThreadWithAnEightMebibyteStack) {
  std::size_t stack = 0;
  const auto context = build_context_or_die<std::string>([&] {
    pthread_attr_t attr;
    // The attributes read are those of the calling thread, so this is the stack of the thread the
    // builder runs on.
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    return std::string("context");
  });
  EXPECT_EQ(context, "context");
  EXPECT_GE(stack, kContextStack);
}

TEST(Startup, ReportsAThreadThatCannotBeCreated) {
  bool ran = false;
  // No system gives a thread a stack larger than the address space.
  EXPECT_FALSE(run_on_thread_with_stack(~std::size_t{0} - 4096, [&] { ran = true; }));
  EXPECT_FALSE(ran);
}

TEST(StartupDeathTest, AFailingContextEndsTheProcessWithStatus101) {
  // The threadsafe style re-executes the test binary for the death test, since the builder runs on
  // another thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(build_context_or_die<int>([]() -> int { throw std::runtime_error("bad access table"); }),
              ::testing::ExitedWithCode(101), "the generated context panicked during creation: bad access table");
}

}  // namespace
