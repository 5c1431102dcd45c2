#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs the
# whole test suite under them:
#   scripts/sanitize.sh [gcc|clang] [CTEST ARGUMENTS ...]     (gcc by default)
# The build goes into build-sanitize-<compiler>/ (benchmarks left out). Any report fails its test:
# undefined behaviour stops the program, leaks are reported at its end. Installs what is missing of
# the normal build's packages, and clang with its sanitizer runtime for a clang build.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
compiler=${1:-gcc}
shift || true
case "$compiler" in
  gcc) cc=gcc; cxx=g++; extra_packages=() ;;
  clang) cc=clang; cxx=clang++; extra_packages=(clang libclang-rt-14-dev) ;;
  *) echo "usage: $0 [gcc|clang] [ctest arguments ...]" >&2; exit 2 ;;
esac
"$here/scripts/install-packages.sh" "${extra_packages[@]}"

started=$(date +%s)
build=build-sanitize-$compiler
san="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BENCHMARKS=OFF \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "${launcher[@]}" \
  -DCMAKE_C_FLAGS="$san" -DCMAKE_CXX_FLAGS="$san" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}"
built=$(date +%s)

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
status=0
(cd "$build" && ctest --output-on-failure -j "${JOBS:-$(nproc)}" --timeout 1800 "$@") || status=$?
ended=$(date +%s)
echo "sanitize ($compiler): build $((built - started)) s, tests $((ended - built)) s"
exit $status
