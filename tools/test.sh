#!/usr/bin/env bash
# Installs what is missing, builds Kalvo twice (optimised, and with the
# address and undefined-behaviour sanitizers) and runs every test in both.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# A compiler cache, where the machine has one, makes a second run quick.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

run_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600
}

echo "== optimised build =="
run_build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVO_WERROR=ON
echo "== sanitizer build (ASan + UBSan) =="
run_build build/sanitize -DCMAKE_BUILD_TYPE=Debug -DKALVO_SANITIZE=ON -DKALVO_BENCH=OFF

# A brief libFuzzer run of every reader of binary input (clang only). The
# same entry points run over writer-made corpora in both builds above; run
# the fuzzers for longer by hand, e.g. kalvo_fuzz_conversion -max_total_time=600.
echo "== brief fuzzing (clang, libFuzzer, ASan + UBSan) =="
cmake -S . -B build/fuzz -G Ninja "${launcher[@]}" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DKALVO_SANITIZE=ON -DKALVO_FUZZ=ON -DKALVO_BENCH=OFF -DKALVO_GUI=OFF
cmake --build build/fuzz -j "$jobs" --target kalvo_fuzz_writecorpus kalvo_fuzz_datafile \
  kalvo_fuzz_currentdecode kalvo_fuzz_recorddecode kalvo_fuzz_conversion kalvo_fuzz_wavelib
ctest --test-dir build/fuzz -R '^fuzz_' -j "$jobs" --output-on-failure --timeout 300
