// The smallest SDL2 program that shows a frame: the baseline for the game's
// time to first frame and memory in bench/first_frame.sh. It reports the
// moment its first frame is presented exactly as gemglide does. With --wait
// it then waits on events until its window is closed: the baseline of
// bench/idle_cpu.sh, a program that uses no CPU while nothing happens.
#include <SDL.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  const bool wait = argc > 1 && std::string(argv[1]) == "--wait";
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
  for (SDL_Event e; wait && SDL_WaitEvent(&e);) {
    if (e.type == SDL_QUIT) break;
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
