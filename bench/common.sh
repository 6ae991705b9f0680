# Sourced by bench_open.sh and bench_checks.sh with their arguments [BUILD_DIR] [FILE.swd]; the
# script sets default_vehicles first. Gives build, file, vehicles, runs, swdtool, a work folder
# removed at exit, generate_unless_given and best_time.
build=${1:-build}
file=${2:-}
vehicles=${VEHICLES:-$default_vehicles}
runs=${RUNS:-3}
swdtool=$build/app/swdtool

command -v xmllint >/dev/null || { echo "xmllint not found (package libxml2-utils)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# generate_unless_given [GENERATE_ARGS...]: without FILE.swd, $vehicles vehicles of seed 1 into
# the work folder.
generate_unless_given() {
    if [ -z "$file" ]; then
        file=$work/bench.swd
        echo "generating $vehicles vehicles with swdtool generate"
        "$swdtool" generate --vehicles "$vehicles" --seed 1 "$@" -o "$file" >/dev/null
    fi
}

# Best wall-clock time of RUNS runs, in seconds.
best_time() {
    local best=""
    for _ in $(seq "$runs"); do
        local start end t
        start=$(date +%s.%N)
        "$@" >/dev/null
        end=$(date +%s.%N)
        t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
        if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
    done
    echo "$best"
}
