# Shared helpers for scripts/run and scripts/test: install missing Debian packages, then build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${VORLANE_BUILD_DIR:-$ROOT/build}"

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev
  clang libclang-rt-14-dev llvm
  xvfb xauth
  poppler-utils
  pybind11-dev python3-dev python3-pybind11 python3-numpy python3-pytest python3-matplotlib
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_packages() {
  local missing=()
  local p
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

configure_and_build() {
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}

# The core's tests and the batch tool built with clang under the address and undefined-behaviour
# sanitizers, in a build dir of their own; any report fails the run.
SANITIZER_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# The Python module is left out there: the interpreter that would load it has no sanitizer runtime.
# A report exits with 86, which no test expects of the batch tool (it exits 0, 1, 2 or 3).
export_sanitizer_options() {
  export ASAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86:detect_leaks=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86"
}

sanitizer_build_and_test() {
  local dir="${VORLANE_ASAN_BUILD_DIR:-$ROOT/build-asan}"
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$SANITIZER_FLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="$SANITIZER_FLAGS" \
    -DVORLANE_BUILD_GUI=OFF -DVORLANE_BUILD_BENCH=OFF -DVORLANE_BUILD_TESTS=ON \
    -DVORLANE_BUILD_PYTHON=OFF
  cmake --build "$dir" --parallel "$(nproc)"
  (
    export_sanitizer_options
    cd "$dir"
    ctest --output-on-failure --parallel "$(nproc)" --timeout 600
  )
}

# The raw data reader's fuzz target (fuzz/), built with clang in its own build dir.
build_fuzz_target() {
  local dir="$1"
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DVORLANE_BUILD_FUZZ=ON \
    -DVORLANE_BUILD_TESTS=OFF -DVORLANE_BUILD_GUI=OFF -DVORLANE_BUILD_BENCH=OFF \
    -DVORLANE_BUILD_PYTHON=OFF
  cmake --build "$dir" --target raw_data_reader_fuzz --parallel "$(nproc)"
}

# Runs the fuzz target for the given seconds on a copy of fuzz/corpus (one process), then
# prints the executions and the corpus size. With merge=1 the inputs of the run that reach code
# the kept corpus does not are added to fuzz/corpus: only those, and judged by edges alone (not
# by hit counts), so that it stays small; the kept inputs all stay.
run_fuzz_target() {
  local dir="$1" seconds="$2" merge="${3:-0}"
  local fuzzer="$dir/fuzz/raw_data_reader_fuzz"
  local work="$dir/corpus-run"
  local log="$dir/fuzz.log"
  rm -rf "$work"
  mkdir -p "$work" "$dir/artifacts"
  cp "$ROOT"/fuzz/corpus/* "$work"/
  local status=0
  (
    export_sanitizer_options
    "$fuzzer" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=8192 \
      -dict="$ROOT/fuzz/gal.dict" -print_final_stats=1 \
      -artifact_prefix="$dir/artifacts/" "$work"
  ) >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "fuzz: the fuzz target failed (status $status); see $log and $dir/artifacts/" >&2
    return 1
  fi
  local runs
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  echo "fuzz: ${runs:-?} executions in ${seconds} s; run corpus $(ls "$work" | wc -l) inputs," \
    "kept corpus $(ls "$ROOT/fuzz/corpus" | wc -l) inputs"
  if [ "$merge" -eq 1 ]; then
    local merged="$dir/corpus-merged"
    rm -rf "$merged"
    cp -r "$ROOT/fuzz/corpus" "$merged"
    "$fuzzer" -merge=1 -use_counters=0 -max_len=8192 "$merged" "$work" >>"$log" 2>&1
    cp -n "$merged"/* "$ROOT/fuzz/corpus/"
    echo "fuzz: kept corpus merged: $(ls "$ROOT/fuzz/corpus" | wc -l) inputs," \
      "$(du -sb "$ROOT/fuzz/corpus" | cut -f1) bytes"
  fi
}
