// The smallest SDL2 program that shows a frame: the baseline for the game's
// time to first frame and memory in bench/first_frame.sh. It reports the
// moment its first frame is presented exactly as gemglide does. With --wait
// it then waits on events until its window is closed: the baseline of
// bench/idle_cpu.sh, a program that uses no CPU while nothing happens. With
// --frames N it then draws N frames at 60 Hz, each a texture over the whole
// window, and reports their busy times to GEMGLIDE_REPORT_FRAMES as the game
// does: the floor of bench/window_frames.sh, the least a drawn frame costs.
#include <SDL.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr int kFrameRate = 60;

// Draws frames of one window-sized texture, as a frame drawn over the game's
// backdrop begins, and writes each frame's busy time.
void DrawFrames(SDL_Renderer* renderer, int frames) {
  const char* path = std::getenv("GEMGLIDE_REPORT_FRAMES");
  std::ofstream report(path ? path : "/dev/null");
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  SDL_SetRenderTarget(renderer, texture);
  SDL_SetRenderDrawColor(renderer, 30, 40, 90, 255);
  SDL_RenderClear(renderer);
  SDL_SetRenderTarget(renderer, nullptr);
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  for (int frame = 0; frame < frames; ++frame) {
    const Uint64 start = SDL_GetPerformanceCounter();
    for (SDL_Event e; SDL_PollEvent(&e);) {
    }
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    const double busy = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
    report << static_cast<double>(frame) / kFrameRate << ' ' << static_cast<long>(busy * 1e6) << " 1\n";
    if (busy < 1.0 / kFrameRate) SDL_Delay(static_cast<Uint32>((1.0 / kFrameRate - busy) * 1000.0));
  }
  SDL_DestroyTexture(texture);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool wait = mode == "--wait";
  const int frames = mode == "--frames" && argc > 2 ? std::atoi(argv[2]) : 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::cerr << "minimal_window: " << SDL_GetError() << "\n";
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!renderer) {
    std::cerr << "minimal_window: " << SDL_GetError() << "\n";
    return 1;
  }
  SDL_SetRenderDrawColor(renderer, 16, 18, 44, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  long rss = 0;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) rss = std::strtol(line.c_str() + 6, nullptr, 10);
  }
  std::cerr << "first-frame-ns=" << (static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec)
            << " peak-rss-kb=" << rss << std::endl;
  if (frames > 0) DrawFrames(renderer, frames);
  for (SDL_Event e; wait && SDL_WaitEvent(&e);) {
    if (e.type == SDL_QUIT) break;
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
