// Not a shared library script: it reads the drawing scale from the TableModel of the scene
// that imports it.

// Small pure helpers of the scene: URLs and paths, time texts, axle places. What a number or a
// record time is, the model says (TableModel.columns).

// Pixels per metre of axle distance in the schematic drawings: the renderer's scale.
function pixelPerMeter() {
    return TableModel.pixelPerMeter
}

// A dialog's file URL as a local path: file:///data/x%20y.swd gives /data/x y.swd.
function urlToPath(url) {
    var text = String(url)
    if (text.indexOf("file://localhost/") === 0)
        text = text.substring(16)
    else if (text.indexOf("file://") === 0)
        text = text.substring(7)
    else if (text.indexOf("file:") === 0)
        text = text.substring(5)
    // file:///C:/x names the Windows path C:/x
    if (/^\/[A-Za-z]:\//.test(text))
        text = text.substring(1)
    try {
        return decodeURIComponent(text)
    } catch (e) {
        // a stray "%" that starts no escape is part of the name
        return text
    }
}

// A local path as a file URL, each step percent-encoded.
function pathToUrl(path) {
    var text = String(path)
    if (text === "")
        return ""
    var steps = text.split("/").map(function (step) {
        return /^[A-Za-z]:$/.test(step) ? step : encodeURIComponent(step)
    })
    var joined = steps.join("/")
    return "file://" + (joined.charAt(0) === "/" ? "" : "/") + joined
}

// The folder part of a path, "" when it has none.
function folderOf(path) {
    var text = String(path)
    var cut = text.lastIndexOf("/")
    return cut <= 0 ? (cut === 0 ? "/" : "") : text.substring(0, cut)
}

// The last step of a path.
function fileNameOf(path) {
    var text = String(path)
    return text.substring(text.lastIndexOf("/") + 1)
}

function pad(value, width) {
    var text = String(value)
    while (text.length < width)
        text = "0" + text
    return text
}

// Milliseconds since 1970 (a number or its digits) as a date-time text in UTC:
// 1620045296789 gives 2021-05-03 12:34:56.789 UTC. "" when there is no number.
function msToText(ms) {
    if (ms === undefined || ms === null || String(ms).trim() === "")
        return ""
    var value = Number(ms)
    if (!isFinite(value))
        return ""
    var d = new Date(value)
    if (isNaN(d.getTime()))
        return ""
    return pad(d.getUTCFullYear(), 4) + "-" + pad(d.getUTCMonth() + 1, 2) + "-" + pad(d.getUTCDate(), 2)
            + " " + pad(d.getUTCHours(), 2) + ":" + pad(d.getUTCMinutes(), 2) + ":" + pad(d.getUTCSeconds(), 2)
            + "." + pad(d.getUTCMilliseconds(), 3) + " UTC"
}

// Record times are clock times taken as UTC, while a date-time chart axis shows local time:
// shifting by the local offset makes the axis show the clock time of the record.
function msToAxisDate(ms) {
    var value = Number(ms)
    var offset = new Date(value).getTimezoneOffset() * 60000
    return new Date(value + offset)
}

function axisDateToMs(date) {
    return date.getTime() - date.getTimezoneOffset() * 60000
}

// The last moment of the day of a day text such as 2021-05-03-00-00-00-000.
function dayEnd(dayText) {
    var parts = String(dayText).split("-")
    if (parts.length !== 7)
        return String(dayText)
    return parts.slice(0, 3).join("-") + "-23-59-59-999"
}

// Axle positions in metres behind the first axle, from the axle distances; null ends the
// list where a distance is missing.
function axlePositions(distances) {
    var positions = [0]
    var at = 0
    for (var i = 0; i < distances.length; ++i) {
        var d = Number(distances[i])
        if (distances[i] === null || distances[i] === undefined || !isFinite(d))
            break
        at += d
        positions.push(at)
    }
    return positions
}

// Where a position along the vehicle lies on its drawing, and back.
function metresToX(metres, headsize) {
    return headsize + pixelPerMeter() * metres
}

function xToMetres(x, headsize) {
    return (x - headsize) / pixelPerMeter()
}

// A count with the system locale's digit grouping ("162,112" in English).
function grouped(count) {
    return Number(count).toLocaleString(Qt.locale(), "f", 0)
}
