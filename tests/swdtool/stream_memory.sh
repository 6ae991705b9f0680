#!/bin/sh
# The peak resident memory of info, check, export and diff on a generated file of many vehicles stays below a
# bound that does not grow with the file: the whole tree of these vehicles takes several times
# more. Usage: stream_memory.sh SWDTOOL VEHICLES BOUND_MB
# The bound is on VmHWM (/usr/bin/time -f %M), not on address space: AddressSanitizer reserves
# terabytes of it, and each worker's malloc arena reserves 64 MB it never touches.
set -eu
tool=$1 vehicles=$2 bound_mb=$3
[ -x /usr/bin/time ] || { echo "SKIPPED: /usr/bin/time is missing (the time package)"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/stream-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$tool" generate --vehicles "$vehicles" -o "$work/traffic.swd" >/dev/null
status=0
cp "$work/traffic.swd" "$work/copy.swd"
for command in info check export diff; do
    case $command in
        export) set -- "$work/traffic.swd" -o "$work/table.csv" ;;
        diff) set -- "$work/traffic.swd" "$work/copy.swd" ;;
        *) set -- "$work/traffic.swd" ;;
    esac
    /usr/bin/time -f %M -o "$work/peak" "$tool" "$command" "$@" >/dev/null
    peak_kb=$(cat "$work/peak")
    if [ "$peak_kb" -gt $((bound_mb * 1024)) ]; then
        echo "FAIL: $command of $vehicles vehicles held $peak_kb KiB, more than $bound_mb MiB"
        status=1
    else
        echo "ok: $command of $vehicles vehicles held $peak_kb KiB (bound $bound_mb MiB)"
    fi
done
exit $status
