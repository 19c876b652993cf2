# Pieces the start benchmarks share, sourced by bash after `set -euo pipefail`:
#   spin_every_core         a spinning shell loop on every core; their processes join the array
#                           `spinners`, which the benchmark ends
#   least_median_most FMT   of the numbers on standard input, one a line: "least / median / most",
#                           each printed with the printf format FMT
#   load_average            the machine's load averages over 1, 5 and 15 minutes

spin_every_core() {
  local core
  for core in $(seq "$(nproc)"); do
    bash -c 'while :; do :; done' &
    spinners+=("$!")
  done
}

least_median_most() {
  sort -g | awk -v format="$1" '
    { value[NR] = $1 }
    END { printf format " / " format " / " format, value[1], value[int((NR + 1) / 2)], value[NR] }'
}

load_average() { cut -d' ' -f1-3 /proc/loadavg; }
