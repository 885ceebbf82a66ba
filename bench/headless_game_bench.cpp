// How fast the headless run plays: the game's program, run as a player would
// run it (`gemglide --headless --autoplay --games 3`), plays three games of
// over 100 turns in all — start-up, loader, play screen, turn loop, effects
// and store — on the virtual clock. Reports game seconds per wall second and
// the turns played; the trace gives the game time and the turn count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace gemglide {
namespace {

constexpr const char* kGames = "3";
constexpr const char* kSeed = "7";

struct Played {
  double gameSeconds = 0.0;
  int turns = 0;
};

Played ReadTrace(const std::filesystem::path& trace) {
  Played played;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const auto entry = nlohmann::json::parse(line, nullptr, false);
    if (entry.is_discarded()) continue;
    played.gameSeconds = std::max(played.gameSeconds, entry.value("t", 0.0));
    if (entry.value("kind", "") == "turn") ++played.turns;
  }
  return played;
}

// Runs the program with args, its output to /dev/null; its exit status, or -1.
int RunProgram(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_HeadlessAutoplay(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("gemglide_headless_bench_" + std::to_string(::getpid()));
  double wall = 0.0;
  Played played;
  for (auto _ : state) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string trace = (folder / "trace.jsonl").string();
    const auto start = std::chrono::steady_clock::now();
    const int status = RunProgram({GEMGLIDE_BENCH_PROGRAM, "--headless", "--autoplay", "--games", kGames, "--seed", kSeed,
                                   "--assets-dir", GEMGLIDE_BENCH_ASSETS, "--data-dir", (folder / "data").string(),
                                   "--trace", trace});
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
      state.SkipWithError("the game did not end normally");
      break;
    }
    const Played once = ReadTrace(trace);
    played.gameSeconds += once.gameSeconds;
    played.turns = once.turns;
  }
  std::filesystem::remove_all(folder);
  state.counters["turns"] = played.turns;
  state.counters["game_s_per_wall_s"] = wall > 0.0 ? played.gameSeconds / wall : 0.0;
}
BENCHMARK(BM_HeadlessAutoplay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace gemglide
