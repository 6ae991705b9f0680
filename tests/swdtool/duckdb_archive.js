// Reads the exports of a generated archive (three sites over several days, one of them with its
// keys in another order) with DuckDB, as an analyst loads them: one table, counts that agree with
// swdtool info, ISO columns that are timestamps, findings that join the records, and the Parquet
// statements of docs/swdtool.md; the same for the partitioned data set of export --partition,
// whose folders must decode to the exact site names, and its nightly run.
//
// usage: node duckdb_archive.js SWDTOOL PACKAGE_FOLDER INSTALL_FOLDER NPM
// DuckDB is installed once per build folder (INSTALL_FOLDER) from the pinned package; exit 77
// (skipped) only when that install fails and the registry cannot be reached.
"use strict";
const assert = require("assert");
const childProcess = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const [swdtool, packageFolder, installFolder, npm] = process.argv.slice(2);
const SKIPPED = 77;

function sameFile(a, b) {
    return fs.existsSync(a) && fs.existsSync(b) && fs.readFileSync(a).equals(fs.readFileSync(b));
}

function installDuckdb() {
    fs.mkdirSync(installFolder, { recursive: true });
    const lock = path.join(installFolder, "node_modules", ".package-lock.json");
    const fresh = ["package.json", "package-lock.json"].every((f) =>
        sameFile(path.join(packageFolder, f), path.join(installFolder, f)));
    if (fresh && fs.existsSync(lock)) return;
    for (const f of ["package.json", "package-lock.json"])
        fs.copyFileSync(path.join(packageFolder, f), path.join(installFolder, f));
    const options = { cwd: installFolder, encoding: "utf8", timeout: 300000 };
    const install = childProcess.spawnSync(npm, ["ci", "--no-audit", "--no-fund"], options);
    if (install.status === 0) return;
    const ping = childProcess.spawnSync(npm, ["ping"], { ...options, timeout: 60000 });
    if (ping.status !== 0) {
        console.log("SKIPPED: the npm registry cannot be reached, so DuckDB cannot be installed: " +
                    (ping.stderr || "").trim().split("\n")[0]);
        process.exit(SKIPPED);
    }
    throw new Error("npm ci failed although the registry answers:\n" + install.stdout + install.stderr);
}

function run(args, cwd) {
    const r = childProcess.spawnSync(swdtool, args, { cwd, encoding: "utf8", maxBuffer: 1 << 28 });
    assert.strictEqual(r.status, 0, `swdtool ${args.join(" ")}: ${r.stderr}`);
    return r.stdout;
}

// Names that a folder spells only when encoded: a blank, "/", "=", "%", letters outside ASCII,
// and a "%41" that must not come back as "A".
const SITES = ["A12 km 3/north = 50% Z\u00fcrich", "Plain", "S\u00fcd=2 %41"];

// Three sites, each a file over three days; the third site's vehicles hold their keys in another
// order (the lane after every other wim value, the wim section last).
function makeArchive(folder) {
    const files = [];
    for (const [n, seed] of [11, 12, 13].entries()) {
        const file = `site${n + 1}/days.swd`;
        fs.mkdirSync(path.join(folder, `site${n + 1}`));
        run(["generate", "--vehicles", "300", "--seed", String(seed), "--lanes", String(2 + n), "--days", "3",
             "-o", file], folder);
        if (n === 2) {
            const full = path.join(folder, file);
            const text = fs.readFileSync(full, "utf8").replace(/<vehicle>(<wim>.*?<\/wim>)(.*)<\/vehicle>/g,
                (all, wim, rest) => {
                    const lane = wim.match(/<lane>[^<]*<\/lane>/)[0];
                    return "<vehicle>" + rest + wim.replace(lane, "").replace("</wim>", lane + "</wim>") + "</vehicle>";
                });
            assert.notStrictEqual(text, fs.readFileSync(full, "utf8"));
            fs.writeFileSync(full, text);
        }
        const full = path.join(folder, file);
        fs.writeFileSync(full, fs.readFileSync(full, "utf8").replace(/<name>[^<]*<\/name>/, `<name>${SITES[n]}</name>`));
        files.push(file);
    }
    fs.mkdirSync(path.join(folder, "exports"));
    fs.mkdirSync(path.join(folder, "findings"));
    for (const [n, file] of files.entries()) {
        run(["export", file, "-o", `exports/${n}.csv`], folder);
        run(["export", file, "--format", "jsonl", "-o", `exports/${n}.jsonl`], folder);
        run(["check", file, "--format", "csv", "-o", `findings/${n}.csv`], folder);
    }
    return files;
}

// What info says: per site, the vehicles of each lane, class and day.
function infoCounts(files, folder) {
    const counts = {};
    for (const file of files) {
        const info = JSON.parse(run(["info", file, "--format", "json"], folder));
        for (const [kind, key] of [["lane", "lanes"], ["class", "classes"], ["day", "days"]])
            for (const [value, count] of Object.entries(info[key])) {
                const k = `${info.site}|${kind}|${value}`;
                counts[k] = (counts[k] || 0) + count;
            }
    }
    return counts;
}

// Per site, the vehicles of each lane, class and day, as DuckDB counts them in `table`.
async function tableCounts(rows, table, day) {
    const counts = {};
    for (const [kind, column] of [["lane", "wim_lane"], ["class", "wim_cls"], ["day", day]]) {
        const found = await rows(`SELECT site, CAST(${column} AS VARCHAR) AS v, count(*) AS n FROM ${table} GROUP BY ALL`);
        for (const r of found) counts[`${r.site}|${kind}|${r.v}`] = Number(r.n);
    }
    return counts;
}

// export --partition site,day of all files, read back through the folders' site and day.
async function partitioned(db, rows, files, folder) {
    const exportAll = (format, out) => run(["export", ...files, "--format", format, "--partition", "site,day", "-o", out],
                                           folder);
    exportAll("csv", "part");
    exportAll("jsonl", "partj");
    const csv = "read_csv('part/**/*.csv', hive_partitioning = true)";
    const json = "read_json('partj/**/*.jsonl', hive_partitioning = true)";
    const head = fs.readFileSync(path.join(folder, "exports/0.csv"), "utf8").split("\n")[0].split(",");
    for (const table of [csv, json]) {
        // The files' columns, the folders' day after them; site stays in its place, from the folder.
        const columns = await rows(`DESCRIBE SELECT * FROM ${table}`);
        assert.deepStrictEqual(columns.map((c) => c.column_name), [...head, "day"], table);
        const types = Object.fromEntries(columns.map((c) => [c.column_name, c.column_type]));
        assert.strictEqual(types.day, "DATE", table);
        assert.strictEqual(types.site, "VARCHAR", table);
        assert.strictEqual(types.wim_ts__iso, "TIMESTAMP", table);
        const sites = (await rows(`SELECT DISTINCT site FROM ${table} ORDER BY site`)).map((r) => r.site);
        assert.deepStrictEqual(sites, [...SITES].sort(), table);
        assert.deepStrictEqual(await tableCounts(rows, table, "day"), infoCounts(files, folder), table);
        const [{ n }] = await rows(`SELECT count(*) AS n FROM ${table} WHERE day <> CAST(wim_ts__iso AS DATE)`);
        assert.strictEqual(Number(n), 0, `${table}: a row in another day's folder`);
    }

    // The findings join the partitioned records as they join the flat ones.
    const [join] = await rows(`
        SELECT count(*) AS findings, count(e.position) FILTER (WHERE e.site = f.site) AS joined
        FROM read_csv('findings/*.csv') f LEFT JOIN ${csv} e USING (source_file, position)`);
    const said = `${join.findings} findings, ${join.joined} joined in their site`;
    assert.ok(Number(join.findings) > 10, said);
    assert.strictEqual(Number(join.joined), Number(join.findings), said);

    // The Parquet statement of docs/swdtool.md for the data set, read back.
    await db.run(`COPY (SELECT * FROM ${csv}) TO '${folder}/part_parquet' (FORMAT parquet, PARTITION_BY (site, day))`);
    const parquet = `read_parquet('${folder}/part_parquet/**/*.parquet', hive_partitioning = true)`;
    assert.deepStrictEqual(await tableCounts(rows, parquet, "day"), infoCounts(files, folder), parquet);

    // The nightly run after the second site's file lost its last day: that day's file goes with
    // its folder, the other files stay, and the table is again what info says.
    const second = path.join(folder, files[1]);
    const lastDay = Object.keys(JSON.parse(run(["info", files[1], "--format", "json"], folder)).days).sort().pop();
    const kept = fs.readFileSync(second, "utf8").replace(
        new RegExp(`\\s*<vehicle><wim><ts>${lastDay}-[^\\n]*</vehicle>`, "g"), "");
    assert.notStrictEqual(kept, fs.readFileSync(second, "utf8"));
    fs.writeFileSync(second, kept);
    const before = listFiles(path.join(folder, "part"));
    exportAll("csv", "part");
    const after = listFiles(path.join(folder, "part"));
    const gone = before.filter((f) => !after.includes(f));
    assert.strictEqual(gone.length, 1, `removed: ${gone}`);
    assert.ok(gone[0].startsWith(`site=${encodeURIComponent(SITES[1])}/day=${lastDay}/`), gone[0]);
    assert.ok(!fs.existsSync(path.join(folder, "part", path.dirname(gone[0]))), "the emptied folder was kept");
    assert.deepStrictEqual(after, before.filter((f) => f !== gone[0]));
    assert.deepStrictEqual(await tableCounts(rows, csv, "day"), infoCounts(files, folder), "after the second run");
}

// The files below a folder, by their paths relative to it, in order.
function listFiles(folder) {
    const found = [];
    const walk = (relative) => {
        for (const entry of fs.readdirSync(path.join(folder, relative), { withFileTypes: true })) {
            const name = relative ? `${relative}/${entry.name}` : entry.name;
            if (entry.isDirectory()) walk(name);
            else found.push(name);
        }
    };
    walk("");
    return found.sort();
}

async function main() {
    installDuckdb();
    const { DuckDBInstance } = require(path.join(installFolder, "node_modules", "@duckdb", "node-api"));
    const folder = fs.mkdtempSync(path.join(process.env.TMPDIR || os.tmpdir(), "duckdb-archive-"));
    try {
        const files = makeArchive(folder);
        const instance = await DuckDBInstance.create(":memory:");
        const db = await instance.connect();
        const rows = async (sql) => (await db.runAndReadAll(sql)).getRowObjectsJS();
        await db.run(`SET file_search_path = '${folder}'`);

        const csv = "read_csv('exports/*.csv')", json = "read_json('exports/*.jsonl')";
        const head = fs.readFileSync(path.join(folder, "exports/0.csv"), "utf8").split("\n")[0].split(",");
        for (const table of [csv, json]) {
            // One table: every file's columns, in the documented order, none dropped or misaligned.
            const columns = await rows(`DESCRIBE SELECT * FROM ${table}`);
            assert.deepStrictEqual(columns.map((c) => c.column_name), head, table);
            const types = Object.fromEntries(columns.map((c) => [c.column_name, c.column_type]));
            let timestamps = 0;
            for (const name of head.filter((h) => h.endsWith("__iso"))) {
                const [{ n }] = await rows(`SELECT count(${name}) AS n FROM ${table}`);
                if (Number(n) === 0) continue;  // a time no vehicle holds has no type to detect
                assert.strictEqual(types[name], "TIMESTAMP", `${table} ${name}`);
                ++timestamps;
            }
            assert.ok(timestamps >= 1, `${table}: no time column with values`);

            const counts = {};
            for (const [kind, column] of [["lane", "wim_lane"], ["class", "wim_cls"],
                                          ["day", "CAST(wim_ts__iso AS DATE)"]]) {
                const found = await rows(`SELECT site, CAST(${column} AS VARCHAR) AS v, count(*) AS n
                                          FROM ${table} GROUP BY ALL`);
                for (const r of found) counts[`${r.site}|${kind}|${r.v}`] = Number(r.n);
            }
            assert.deepStrictEqual(counts, infoCounts(files, folder), table);
        }

        // Every finding names exactly one exported record, the one of its time and lane.
        const [join] = await rows(`
            SELECT count(*) AS findings, count(e.position) AS joined,
                   count(*) FILTER (WHERE f.time = e.wim_ts AND CAST(f.lane AS VARCHAR) = CAST(e.wim_lane AS VARCHAR))
                       AS matching
            FROM read_csv('findings/*.csv', types = {'time': 'VARCHAR'}) f
            LEFT JOIN read_csv('exports/*.csv', types = {'wim_ts': 'VARCHAR'}) e
                   USING (source_file, position)`);
        const said = `${join.findings} findings, ${join.joined} joined, ${join.matching} of their vehicle`;
        assert.ok(Number(join.findings) > 10, said);
        assert.strictEqual(Number(join.joined), Number(join.findings), said);
        assert.strictEqual(Number(join.matching), Number(join.findings), said);

        // The Parquet statement of docs/swdtool.md, read back.
        await db.run(`COPY (SELECT *, CAST(wim_ts__iso AS DATE) AS day FROM read_csv('exports/*.csv'))
                      TO '${folder}/parquet' (FORMAT parquet, PARTITION_BY (site, day))`);
        const back = await rows(`SELECT site, count(*) AS n, any_value(typeof(wim_ts__iso)) AS ts
                                 FROM read_parquet('${folder}/parquet/**/*.parquet', hive_partitioning = true)
                                 GROUP BY site ORDER BY site`);
        const direct = await rows(`SELECT site, count(*) AS n FROM ${csv} GROUP BY site ORDER BY site`);
        assert.deepStrictEqual(back.map((r) => [r.site, Number(r.n), r.ts]),
                               direct.map((r) => [r.site, Number(r.n), "TIMESTAMP"]));
        assert.strictEqual(back.length, 3);
        await partitioned(db, rows, files, folder);
        console.log(`DuckDB read ${files.length} sites: counts, timestamps, findings and Parquet agree, ` +
                    "in the flat exports and in the partitioned data set");
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

main().catch((e) => {
    console.error(e && e.stack ? e.stack : e);
    process.exit(1);
});
