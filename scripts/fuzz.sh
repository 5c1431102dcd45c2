#!/usr/bin/env bash
# Fuzzes the file readers with libFuzzer for a given time each (default 60 s):
#   scripts/fuzz.sh [SECONDS] [READER ...]      readers: csv xlsx xls notificationxml taxpayerfile schemacheck
# Builds build-fuzz/ with clang, AddressSanitizer and UndefinedBehaviorSanitizer. Seeds are the
# readers' fixtures; inputs that reach new code are kept in build-fuzz/corpus/<reader>, faults are
# written to build-fuzz/findings/<reader>. Copy a finding into tests/data/data/fuzz/<reader>/ once
# it is mended: the test suite replays that folder (schema check: tests/export/data/repro/).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
seconds=${1:-60}
shift || true
readers=("$@")
[ ${#readers[@]} -eq 0 ] && readers=(csv xlsx xls notificationxml taxpayerfile schemacheck)

san="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$san" -DCMAKE_CXX_FLAGS="$san" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
targets=()
for r in "${readers[@]}"; do targets+=("fuzz_$r"); done
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"

fixtures=tests/data/data
seeds_of() {
  case "$1" in
    csv) ls "$fixtures"/*.csv ;;
    xlsx) ls "$fixtures"/*.xlsx ;;
    xls) ls "$fixtures"/*.xls "$fixtures"/repro/*.xls ;;
    notificationxml) ls "$fixtures"/xml_*.xml "$fixtures"/repro/*.xml ;;
    taxpayerfile) ls "$fixtures"/orgdata_*.xml ;;
    schemacheck) ls tests/export/data/*.xml tests/export/data/schema_check/*.xml tests/export/data/repro/*.xml ;;
  esac
  [ -d "$fixtures/fuzz/$1" ] && find "$fixtures/fuzz/$1" -type f
  true
}

status=0
for r in "${readers[@]}"; do
  corpus=build-fuzz/corpus/$r
  findings=build-fuzz/findings/$r
  mkdir -p "$corpus" "$findings"
  seeds_of "$r" | while read -r f; do cp -f "$f" "$corpus/"; done
  echo "== $r: $seconds s"
  # Leaks are reported too (LeakSanitizer runs with AddressSanitizer).
  if ! build-fuzz/fuzz/fuzz_$r "$corpus" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
       -artifact_prefix="$findings/" -print_final_stats=1; then
    echo "fault found in $r: see $findings"
    status=1
  fi
done
exit $status
