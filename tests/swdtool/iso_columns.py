"""Reads swdtool's CSV and JSON lines exports of a data file as an analyst's tools would (Python's
csv and json modules, datetime.fromisoformat) and checks that every __iso column stands right after
its record time column and names the same instant, to the millisecond."""
import csv
import datetime
import io
import json
import subprocess
import sys
import tempfile


def record_instant(text):
    # 2023-03-06-00-08-02-995: the fraction digits are the leading digits of the seconds' fraction
    parts = text.split("-")
    assert len(parts) == 7, text
    year, month, day, hour, minute, second = (int(p) for p in parts[:6])
    fraction = parts[6]
    microsecond = int(fraction.ljust(6, "0")[:6])
    return datetime.datetime(year, month, day, hour, minute, second, microsecond - microsecond % 1000)


def check_row(header, values, where):
    checked = 0
    for i, name in enumerate(header):
        if not name.endswith("__iso"):
            continue
        source = name[: -len("__iso")]
        assert i > 0 and header[i - 1] == source, f"{name} does not follow {source}: {header}"
        stored, iso = values[i - 1], values[i]
        if stored in ("", None):
            assert iso in ("", None), f"{where}: {name} is {iso!r} without a time"
            continue
        instant = datetime.datetime.fromisoformat(iso)
        assert instant.tzinfo is None, f"{where}: {name} has a zone: {iso}"
        assert instant == record_instant(stored), f"{where}: {name} {iso} is not {stored}"
        checked += 1
    return checked


def main(swdtool, data_file, minimum_times):
    with tempfile.TemporaryDirectory() as folder:
        run = subprocess.run([swdtool, "export", data_file], capture_output=True, check=True)
        rows = list(csv.reader(io.StringIO(run.stdout.decode("utf-8"), newline="")))
        header, body = rows[0], rows[1:]
        assert any(h.endswith("__iso") for h in header), header
        csv_times = sum(check_row(header, row, f"CSV line {n + 2}") for n, row in enumerate(body))

        out = folder + "/out.jsonl"
        subprocess.run([swdtool, "export", data_file, "--format", "jsonl", "-o", out], capture_output=True, check=True)
        json_times = 0
        with open(out, encoding="utf-8") as lines:
            for n, line in enumerate(lines):
                record = json.loads(line)
                keys = list(record)
                assert keys == header, f"JSON line {n + 1} has other columns"
                json_times += check_row(keys, [record[k] for k in keys], f"JSON line {n + 1}")

    assert csv_times == json_times >= minimum_times, (csv_times, json_times, minimum_times)
    print(f"{csv_times} times read back in CSV and in JSON lines")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]))
