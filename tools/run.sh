#!/usr/bin/env bash
# Installs what is missing, builds the release program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset release
cmake --build --preset release

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. Built build/release/src/ui/velmora; start it on a desktop, or here under"
  echo "a virtual X server with: xvfb-run build/release/src/ui/velmora"
  echo "The command-line companion is build/release/src/cli/velmora-cli:"
  exec build/release/src/cli/velmora-cli --help
fi
exec build/release/src/ui/velmora
