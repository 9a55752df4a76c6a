#!/usr/bin/env bash
# Installs the Debian packages that building (and, with --test, testing;
# with --bench, benchmarking; with --package, making the Debian package and
# the Windows zip) needs, when any is missing. Safe to run again: it does
# nothing when all are there.
#   bash tools/install-deps.sh [--test] [--bench] [--package] [PACKAGE...]
set -euo pipefail

# lld: the build links with it when it is there, in a third of GNU ld's time.
packages=(
  g++ cmake ninja-build pkg-config lld
  qt6-base-dev qt6-qpa-plugins libgl-dev
  libcli11-dev
)
# What the test command needs beyond the build: GoogleTest, a German locale
# for the decimal-separator tests, clang and its runtimes for the fuzz
# targets, MinGW-w64 and Wine for the Windows suites, and an X server with a
# window manager (and a way to press its keys, and Xlib to read back what a
# window shows) for the real-window test.
test_packages=(
  googletest libgtest-dev locales
  clang libclang-rt-dev
  g++-mingw-w64-x86-64-posix wine wine64
  xvfb openbox xdotool x11-utils libx11-dev
)
bench_packages=(libbenchmark-dev)
# The Debian package's dependencies come from dpkg-shlibdeps; the zip is
# the Windows build, which configures with its test suites (GoogleTest's
# sources) even when only the companion is built.
package_packages=(dpkg-dev g++-mingw-w64-x86-64-posix googletest)

for arg in "$@"; do
  case "$arg" in
    --test) packages+=("${test_packages[@]}") ;;
    --bench) packages+=("${bench_packages[@]}" "${test_packages[@]}") ;;
    --package) packages+=("${package_packages[@]}") ;;
    *) packages+=("$arg") ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
