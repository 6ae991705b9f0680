#!/usr/bin/env bash
# Settings files that ask for unbounded work (the shapes of tests/support/hostile_settings.h):
# a kilobyte catalogue whose interpolations expand to nothing after 10^9 references, a checks
# file of the same kind, and a megabyte catalogue whose [DEFAULT] holds 66,000 keys. Prints the
# elapsed seconds and the peak memory (KB) of swdtool on each, with /usr/bin/time -f '%e %M';
# with a second swdtool (an older build), the same for it and the ratio old / new.
#
# usage: bench/hostile/settings.sh [BUILD_DIR] [OLD_SWDTOOL]
#   BUILD_DIR    optimised build folder (default: build); its swdtool is built there
#   OLD_SWDTOOL  another swdtool to compare with, e.g. one built from the commit before (or BASE)
# Environment: LIMIT (seconds one run may take, default 60; a run cut there shows ">LIMIT").
set -euo pipefail

build=${1:-build}
old=${2:-${BASE:-}}
limit=${LIMIT:-60}
cmake --build "$build" --target swdtool >/dev/null
new=$build/app/swdtool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# levels a1..aN, each refers fan_out times to the one below, a0 empty
empty_expansion() { # SECTION LEVELS FAN_OUT
    awk -v s="$1" -v n="$2" -v m="$3" 'BEGIN {
        printf "[%s]\na0 =\n", s
        for (i = 1; i <= n; i++) { printf "a%d = ", i; for (j = 0; j < m; j++) printf "%%(a%d)s", i - 1; printf "\n" }
    }'
}
car_class() { # SECTION GVW [AXLE_CONFIGURATION]
    printf '[%s]\ncategory = 1\naxle_configuration = %s\nmax_GVW__kN = %s\nnumber_of_axles = 2\n' "$1" "${3:-C2}" "$2"
    printf 'max_axle_distance__m = 3.2\nmin_axle_distance__m = 1.0\n'
}
empty_expansion_checks() { # FAN_OUT
    awk -v m="$1" 'BEGIN {
        split("max_axle_weight__t max_axle_distance__m max_speed__kmh max_gross_weight__t min_lane min_rcs max_rcs", k, " ")
        printf "[plausible]\n%s = 50%%(%s)s\n", k[1], k[2]
        for (i = 2; i <= 6; i++) { printf "%s = ", k[i]; for (j = 0; j < m; j++) printf "%%(%s)s", k[i + 1]; printf "\n" }
        printf "%s =\n", k[7]
    }'
}
# KEYS filler keys and a class's keys in [DEFAULT], then CLASSES sections that take all from it
wide_default() { # KEYS CLASSES
    awk -v n="$1" 'BEGIN { print "[DEFAULT]"; for (i = 0; i < n; i++) printf "k%d = %d\n", i, i }'
    car_class x 35 | tail -n +2
    awk -v n="$2" 'BEGIN { for (i = 0; i < n; i++) printf "[car_%d]\n", 10 + i }'
}

mkdir -p "$work/generated" "$work/empty" "$work/checks" "$work/wide" "$work/budget"
"$new" generate --vehicles 100 --seed 1 -o "$work/generated/site.swd" >/dev/null
for f in empty checks wide; do cp "$work/generated/site.swd" "$work/$f/site.swd"; done
{ empty_expansion DEFAULT 9 10; car_class car_10 '35%(a9)s'; } >"$work/empty/vehicle_classes.conf"
car_class car_10 35 >"$work/checks/vehicle_classes.conf"
# a fan-out of 65 gives the old build half a minute
empty_expansion_checks "${FAN_OUT:-65}" >"$work/checks/wimdesk_checks.conf"
wide_default 66000 3000 >"$work/wide/vehicle_classes.conf"
# the new build's worst case: optional keys that each use a lookup's bound, until the file's is used
{ empty_expansion DEFAULT 9 10; for i in $(seq 10 1009); do car_class "car_$i" 35 '%(a9)s'; done; } \
    >"$work/budget/vehicle_classes.conf"

# run TOOL ARGS...: "seconds peak-KB" of one run, ">limit" when it was cut
run() {
    local out
    /usr/bin/time -o "$work/time" -f '%e %M' timeout "$limit" "$@" >/dev/null 2>&1 || true
    out=$(tail -1 "$work/time")
    if awk -v t="${out%% *}" -v l="$limit" 'BEGIN { exit !(t + 0 >= l) }'; then echo ">$limit ${out##* }"; else echo "$out"; fi
}

measure() { # NAME ARGS...
    local name=$1
    shift
    local a b
    a=$(run "$new" "$@")
    if [ -z "$old" ]; then
        printf '%-34s new %8s s %8s KB\n' "$name" $a
        return
    fi
    b=$(run "$old" "$@")
    printf '%-34s old %8s s %8s KB   new %8s s %8s KB' "$name" $b $a
    # a run stopped at the limit reads ">60": its ratio is at least the limit's
    awk -v o="${b%% *}" -v n="${a%% *}" 'BEGIN { at_least = (o ~ /^>/); sub(/^>/, "", o); o = o + 0; n = n + 0
        if (n < 0.01) n = 0.01; printf "   old/new %s%.0f\n", (at_least ? ">" : ""), o / n }'
}

echo "files: empty-expansion catalogue $(stat -c %s "$work/empty/vehicle_classes.conf") B," \
    "checks $(stat -c %s "$work/checks/wimdesk_checks.conf") B, wide [DEFAULT] $(stat -c %s "$work/wide/vehicle_classes.conf") B"
measure "classes (empty expansion)" classes "$work/empty/vehicle_classes.conf"
measure "info (empty expansion)" info "$work/empty/site.swd"
measure "check (empty-expansion settings)" check "$work/checks/site.swd"
measure "classes (66,000 DEFAULT keys)" classes "$work/wide/vehicle_classes.conf"
measure "classes (1,000 optional bombs)" classes "$work/budget/vehicle_classes.conf"
echo "goal: each under 2 s and 500 MB"
