#!/usr/bin/env bash
# Configures (once) and builds one of the project's build trees.
#   scripts/build.sh release   optimised game, in build/release
#   scripts/build.sh test      tests with AddressSanitizer and UBSan, in build/test
# A second run rebuilds only what changed.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
kind=${1:-}
case "$kind" in
  release) dir="$here/build/release"; flags=(-DCMAKE_BUILD_TYPE=Release -DGEMGLIDE_TESTS=OFF -DGEMGLIDE_BENCH=ON) ;;
  test)    dir="$here/build/test";    flags=(-DCMAKE_BUILD_TYPE=Debug -DGEMGLIDE_SANITIZE=ON -DGEMGLIDE_TESTS=ON -DGEMGLIDE_BENCH=ON) ;;
  *) echo "usage: scripts/build.sh release|test" >&2; exit 2 ;;
esac
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$dir" -G Ninja "${flags[@]}"
fi
cmake --build "$dir"
