#!/usr/bin/env bash
# bash tools/run.sh [FILE]: installs what is missing, builds the program,
# writes the sample deployment unless FILE is given, and starts kalvo on it.
# Without a display the program runs offscreen, saves its main window as a
# PNG once start-up has ended, and the PNG's path is printed.
set -euo pipefail

file=""
if [ $# -gt 1 ]; then
  echo "usage: bash tools/run.sh [FILE]" >&2
  exit 2
fi
if [ $# -eq 1 ]; then
  # The caller's folder, before the checkout becomes the current one.
  file=$(realpath -m -- "$1")
fi

cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build/run"

bash tools/install-deps.sh

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVO_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" --target kalvo kalvo_sample

if [ -z "$file" ]; then
  mkdir -p "$build/sample"
  file="$build/sample/sample.wpr"
  "$build/tests/testdata/kalvo_sample" "$file"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  mkdir -p "$build/screenshots"
  png="$build/screenshots/kalvo.png"
  QT_QPA_PLATFORM=offscreen "$build/app/kalvo" "$file" --grab "$png"
  echo "$png"
else
  exec "$build/app/kalvo" "$file"
fi
