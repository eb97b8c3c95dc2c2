#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::app {

inline constexpr std::size_t kContextStack = 8u << 20;

// Runs `work` on a new thread with a stack of `stack_bytes` and waits for it. Returns false,
// without running it, when such a thread cannot be created.
bool run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& work);

// Writes `line` to standard error and ends the process with status 101.
[[noreturn]] void die(std::string_view line);

// Builds the application context on a thread with an 8 MiB stack and waits for it. The size is
// the usual main-thread stack, not a need: the context is small (the embedded editor is an index
// of paths and offsets into an assembler blob, plus the access policy), nothing large is built on
// the stack. A failure to create the thread or to build the context ends the process.
template <class Context>
Context build_context_or_die(const std::function<Context()>& build) {
  std::optional<Context> context;
  std::string reason = "no context";
  const bool ran = run_on_thread_with_stack(kContextStack, [&] {
    try {
      context.emplace(build());
    } catch (const std::exception& e) {
      reason = e.what();
    } catch (...) {
      reason = "unknown error";
    }
  });
  if (!ran) die("ostrel: unable to create thread with 8MiB stack");
  if (!context) die("ostrel: the generated context panicked during creation: " + reason);
  return std::move(*context);
}

}  // namespace ostrel::app
