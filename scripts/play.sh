#!/usr/bin/env bash
# Installs what is missing, builds the optimised game and starts it.
# Any arguments are passed to the game (try --help).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" release
exec "$here/build/release/gemglide" "$@"
