#!/usr/bin/env bash
# The smooth scaler's NEON kernels beside its plain loops (which GCC vectorises as it can), under
# qemu-arm, at the launcher's sizes. Builds for armhf twice (VEXILO_VECTOR_KERNELS on and off)
# and prints per size:
#  - the ARM instructions one scaling runs in each build and their ratio (plain / NEON), counted
#    by qemu from the blocks it translates and runs (bench/count/scale_count.cpp, n runs less
#    none), after checking that both builds give the same bytes;
#  - the transform benchmark's time in each, run in turn ROUNDS times: the medians, their ratio
#    and the smallest and largest ratio of one round. qemu's times are not the device's (it
#    emulates some NEON instructions slowly): read them as a second opinion only.
#   scripts/bench-armhf-kernels.sh [ROUNDS]      (default 7)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-7}
jobs=${POCKETRON_JOBS:-$(nproc)}
sysroot=$(bash scripts/setup-armhf.sh)
export POCKETRON_ARMHF_SYSROOT=$sysroot

for kernels in ON OFF; do
  dir=build/armhf-bench-$kernels
  cmake -S . -B "$dir" -G Ninja --toolchain cmake/armhf.cmake --no-warn-unused-cli \
    -DCMAKE_BUILD_TYPE=Release -DPOCKETRON_BENCH=ON -DVEXILO_VECTOR_KERNELS=$kernels >/dev/null
  cmake --build "$dir" -j "$jobs" --target bench_transform_bench unit_transform_test scale_count \
    >/dev/null
  # Both give the references' bytes, or the comparison means nothing.
  qemu-arm -L "$sysroot" "$dir/unit_transform_test" --gtest_brief=1 >/dev/null 2>&1
done

sizes=("100 60 80 80" "80 80 74 74" "320 240 160 120" "64 64 128 128" "64 64 200 200" "18 90 36 180")
runs=10
instructions() { # kernels size... count: the instructions the whole program runs
  qemu-arm -L "$sysroot" -d in_asm,exec,nochain -D /proc/self/fd/3 \
    "build/armhf-bench-$1/scale_count" "${@:2}" 3>&1 >/dev/null | awk '
      /^IN:/ { tb = 1; pc = ""; n = 0; next }          # a translated block: its instructions
      tb && /^0x/ { if (pc == "") pc = substr($1, 3, length($1) - 3); n++; next }
      tb { if (pc != "") size[pc] = n; tb = 0 }
      /^Trace / { split($4, f, "/"); total += size[f[2]] }  # a block run: [flags/pc/...]
      END { printf "%d\n", total }'
}
printf "%-18s %14s %14s %8s\n" "instructions" "NEON" "plain" "ratio"
for z in "${sizes[@]}"; do
  # shellcheck disable=SC2086
  [ "$(qemu-arm -L "$sysroot" build/armhf-bench-ON/scale_count $z 1)" = \
    "$(qemu-arm -L "$sysroot" build/armhf-bench-OFF/scale_count $z 1)" ] ||
    { echo "the two builds scale $z to different bytes" >&2; exit 1; }
  per=()
  for kernels in ON OFF; do
    # shellcheck disable=SC2086
    per+=($(( ($(instructions $kernels $z $runs) - $(instructions $kernels $z 0)) / runs )))
  done
  read -r sw sh dw dh <<<"$z"
  printf "%-18s %14d %14d %8.2f\n" "${sw}x${sh}->${dw}x${dh}" "${per[0]}" "${per[1]}" \
    "$(echo "${per[1]} / ${per[0]}" | bc -l)"
done
echo

out=$(mktemp)
trap 'rm -f "$out"' EXIT
run() { # kernels round
  qemu-arm -L "$sysroot" "build/armhf-bench-$1/bench_transform_bench" \
    --benchmark_filter='^BM_scalesmooth/' --benchmark_min_time=0.2 --benchmark_format=csv \
    2>/dev/null | awk -F, -v k="$1" -v r="$2" '/^"BM_scalesmooth/ {print k, r, $1, $3}' >>"$out"
}
for ((r = 0; r < rounds; r++)); do
  # The order alternates, so that neither always runs on a warmer machine.
  if ((r % 2 == 0)); then run ON "$r"; run OFF "$r"; else run OFF "$r"; run ON "$r"; fi
done

printf "%-44s %12s %12s %8s %15s\n" "time" "NEON ns" "plain ns" "ratio" "round ratios"
awk '
  function median(list, n,   i, j, t, a) {
    split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  { key = $3; t[$1, key] = t[$1, key] " " $4; n[$1, key]++; at[$1, key, $2] = $4; seen[key] = 1; rr[$2] = 1 }
  END {
    for (key in seen) {
      lo = 1e30; hi = 0
      for (r in rr) { q = at["OFF", key, r] / at["ON", key, r]; if (q < lo) lo = q; if (q > hi) hi = q }
      a = median(t["ON", key], n["ON", key]); b = median(t["OFF", key], n["OFF", key])
      printf "%-44s %12.0f %12.0f %8.2f %7.2f-%-7.2f\n", key, a, b, b / a, lo, hi
    }
  }' "$out" | sort
