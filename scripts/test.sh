#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them all with CTest.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" test
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir "$here/build/test" --output-on-failure -j "$jobs" "$@"
