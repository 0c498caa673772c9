// GameMain's globals start fresh once per process, so a benchmark that runs the
// game runs it in a child process of its own, from the build folder, and the
// child sends its figures back through a pipe.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <type_traits>

namespace bench {

// Runs `run` in a child; the child hands its figures to `send`, which ends it.
// Nothing when the child ended without sending them.
template <class Figures>
std::optional<Figures> figuresFromChild(const std::function<void(const std::function<void(const Figures&)>& send)>& run) {
  static_assert(std::is_trivially_copyable_v<Figures>, "figures go through the pipe as bytes");
  int ends[2];
  if (pipe(ends) != 0) return std::nullopt;
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    if (chdir(VALDREN_BUILD_DIR) != 0) _exit(2);
    run([&](const Figures& f) {
      const bool sent = write(ends[1], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
      _exit(sent ? 0 : 3);
    });
    _exit(4);  // the game ended before the figures were sent
  }
  close(ends[1]);
  Figures f{};
  const bool received = child > 0 && read(ends[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
  close(ends[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return f;
}

}  // namespace bench
