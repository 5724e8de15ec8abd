#!/usr/bin/env bash
# Installs what the build needs, builds, writes the demo game folder and starts the player on it.
# Extra arguments go to the player (for example --headless --frames 600).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
scripts/build.sh build
build/bin/kxbuild demo demo
exec build/bin/kestrix --game demo "$@"
