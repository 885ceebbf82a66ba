// How long the synthesiser takes to make each sound: clips are made when the
// game first asks for them, so each must cost only a few milliseconds (the
// looping music may take longer; it is made once, while the loader shows).
#include <benchmark/benchmark.h>

#include "audio/SoundRecipes.h"

namespace {

void BM_MakeSound(benchmark::State& state, const std::string& key) {
  for (auto _ : state) {
    auto clip = gemglide::SoundRecipes::Make(key);
    benchmark::DoNotOptimize(clip);
  }
}

const bool registered = [] {
  for (const auto& key : gemglide::SoundRecipes::Names()) {
    benchmark::RegisterBenchmark(("MakeSound/" + key).c_str(), BM_MakeSound, key)->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
