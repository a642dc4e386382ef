#pragma once
// Runs the same work on several threads at once, for checks that shared state stays safe.
#include <thread>
#include <vector>

namespace morvanta::testing_support {

// Calls work() `rounds` times on each of `threads` threads; returns each thread's last result.
template <class Work>
auto results_on_threads(int threads, int rounds, const Work& work) {
  std::vector<decltype(work())> results(threads);
  std::vector<std::thread> running;
  for (auto& result : results) {
    running.emplace_back([&] {
      for (int round = 0; round < rounds; ++round) result = work();
    });
  }
  for (std::thread& t : running) t.join();
  return results;
}

}  // namespace morvanta::testing_support
