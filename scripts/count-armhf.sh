#!/usr/bin/env bash
# ARM instructions of the toolkit's drawing beside its peers, under qemu-arm: the filled Rect
# beside SDL_FillRect (draw benchmark), the alpha blit beside SDL_BlitSurface (blit benchmark)
# and the page frames beside their plain SDL twins (frame benchmark). Builds the three
# benchmarks for armhf (Release), then counts each benchmark's instructions with
# POCKETRON_BENCH_ITERATIONS=n+1 and =1 under qemu-arm, and prints
# the difference over n: one iteration's instructions, and the ratio ours / peer. Each
# benchmark checks before it starts that both sides leave the same bytes (a blit benchmark
# prints a warning when they differ). qemu's counts are the instructions the emulated program
# runs, not the device's time.
#   scripts/count-armhf.sh [N]      (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-10}
jobs=${POCKETRON_JOBS:-$(nproc)}
sysroot=$(bash scripts/setup-armhf.sh)
export POCKETRON_ARMHF_SYSROOT=$sysroot
dir=build/armhf-count
cmake -S . -B "$dir" -G Ninja --toolchain cmake/armhf.cmake --no-warn-unused-cli \
  -DCMAKE_BUILD_TYPE=Release -DPOCKETRON_BENCH=ON >/dev/null
cmake --build "$dir" -j "$jobs" --target bench_draw_bench bench_blit_bench bench_frame_bench \
  >/dev/null

# Instructions are counted by a qemu plugin of ours (bench/count/insn_count.c), built for the
# host: every translated block adds its length each time it runs. Counts of programs with
# several threads may lose a few (one counter, no locking).
plugin=$dir/insn_count.so
cc -O2 -shared -fPIC -Wall -Wextra -Werror -o "$plugin" bench/count/insn_count.c

instructions() { # iterations program filter: the instructions the whole program runs
  POCKETRON_BENCH_ITERATIONS=$1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    qemu-arm -L "$sysroot" -plugin "$plugin" \
    "$dir/$2" --benchmark_filter="^$3(/iterations|\$)" 2>&1 >/dev/null |
    awk '/^instructions / { n = $2 } END { printf "%.0f\n", n }'
}
per() { # program benchmark: one iteration's instructions
  echo $((($(instructions $((n + 1)) "$1" "$2") - $(instructions 1 "$1" "$2")) / n))
}

printf "%-28s %12s %12s %7s\n" "instructions" "ours" "peer" "ratio"
row() { # label program ours peer
  local a b
  a=$(per "$2" "$3")
  b=$(per "$2" "$4")
  printf "%-28s %12d %12d %7.2f\n" "$1" "$a" "$b" "$(echo "$a / $b" | bc -l)"
}
for r in msgbox40x20 large300x200 full320x240; do
  row "Rect $r" bench_draw_bench "Rect/$r/ours" "Rect/$r/sdl"
done
row "blit onto ABGR8888" bench_blit_bench BM_Blit_ABGR BM_SDL_BlitSurface_ABGR
row "blit onto RGB888" bench_blit_bench BM_Blit_RGB888 BM_SDL_BlitSurface_RGB888
row "page frame" bench_frame_bench BM_PageFrame BM_PageFramePlain
row "2 500-icon page frame" bench_frame_bench BM_BigPageFrame BM_BigPageFramePlain
