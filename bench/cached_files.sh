# Sourced by bench_large.sh and bench_stalls.sh after they set CACHE and SWDTOOL: the generated
# files they share between runs, and the median of their runs.

# cached_file N: the path of a generated file of N vehicles (seed 1) with its catalogue beside
# it, generated on first use.
cached_file() {
    local dir="$CACHE/$1"
    if [ ! -s "$dir/bench.swd" ] || [ ! -s "$dir/vehicle_classes.conf" ]; then
        mkdir -p "$dir"
        "$SWDTOOL" generate --vehicles "$1" --seed 1 -o "$dir/bench.swd" >/dev/null
    fi
    echo "$dir/bench.swd"
}

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
