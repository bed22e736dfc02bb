# SPDX-FileCopyrightText: 2026 The ミルテカ developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by scripts/fuzz and scripts/test, after scripts/lib.sh: the fuzz build and its runs.

# clang and the runtime libraries that hold libFuzzer.
fuzz_packages=(clang libclang-rt-14-dev)
fuzz_build="$root/build-fuzz"

# True when clang++ can build a libFuzzer target on this machine.
libfuzzer_available() {
  command -v clang++ >/dev/null || return 1
  local probe ok=0
  probe=$(mktemp -d)
  printf '#include <cstddef>\n#include <cstdint>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n' \
    >"$probe/probe.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null || ok=1
  rm -rf "$probe"
  return $ok
}

# The fuzz targets with clang; the build holds the rules only, no Qt.
build_fuzz() {
  CC=clang CXX=clang++ build_in "$fuzz_build" -DMIRUTEKA_FUZZ=ON -DMIRUTEKA_RULES_ONLY=ON -DMIRUTEKA_BENCH=OFF
}

# Runs every target for the seconds given, starting from its seeds in fuzz/corpus/<target>/.
# New inputs collect in build-fuzz/corpus/, faults in build-fuzz/crashes/. Fails when a
# target found a fault.
run_fuzz() {
  local seconds=$1 source name log failed=0
  mkdir -p "$fuzz_build/crashes"
  for source in "$root"/fuzz/fuzz_*.cpp; do
    name=$(basename "$source" .cpp)
    log="$fuzz_build/$name.log"
    mkdir -p "$fuzz_build/corpus/$name"
    if "$fuzz_build/fuzz/$name" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
         -artifact_prefix="$fuzz_build/crashes/$name-" \
         "$fuzz_build/corpus/$name" "$root/fuzz/corpus/$name" >"$log" 2>&1; then
      echo "$name: $(grep -m1 '^stat::number_of_executed_units' "$log" | grep -o '[0-9]*$') inputs in ${seconds} s, no fault"
    else
      failed=1
      # The report from its first line on, and where the input was saved.
      sed -nE '/check failed|ERROR|runtime error|ALARM/,$p' "$log" | head -n 40
      grep 'Test unit written to' "$log" || true
      echo "$name found a fault (replay: $fuzz_build/fuzz/$name <input>; whole log: $log)"
    fi
  done
  return $failed
}
