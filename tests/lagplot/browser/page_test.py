#!/usr/bin/env python3
"""The page of lagplot --html: the file itself (self-contained, its values the
table's, its limits lagcheck's), the command line around it, and the page in
a real browser, headless Chromium driven through chromedriver. Each case runs
the real programs in a fresh temporary directory.

    page_test.py --list
    page_test.py --build DIR --case NAME         (or --lagplot PATH --lagtable PATH ...)
    page_test.py --build DIR --picture PNG       the README's screenshot of the page
    page_test.py --build DIR --measure           sizes and load times of pages of 80 states and 1000 lags

The browser cases end with status 77, a skip, when Chromium or chromedriver is
not installed; they fail on any error in the browser's console, and on any
request for something that is not the page's own file.
"""
import argparse
import html.parser
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import time
import zlib
from pathlib import Path

sys.dont_write_bytecode = True  # the imports below leave no cache in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
sys.path.insert(0, str(Path(__file__).resolve().parent))
from lagplot_e2e import GROWING_TPM, birth_death_tpm, random_tpm  # noqa: E402
import webdriver  # noqa: E402

SKIP = 77
ROOT = Path(__file__).resolve().parents[3]
WEATHER_DAYS = ROOT / "examples" / "weather" / "days.txt"
LARGEST_PAGE = 20_000_000
PERIODIC_TPM = "2 6\n0 1\n1 0\n"
MISSING = None


class Failure(Exception):
    pass


class Skip(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


class Scratch:
    """A temporary directory with the programs."""

    def __init__(self, programs, folder):
        self.programs = programs
        self.folder = Path(folder)

    def run(self, program, *arguments, stdin=b"", cwd=None):
        completed = subprocess.run([self.programs[program], *arguments], cwd=cwd or self.folder, input=stdin,
                                   capture_output=True, timeout=300)
        return completed.returncode, completed.stdout, completed.stderr

    def ok(self, program, *arguments, cwd=None):
        status, out, err = self.run(program, *arguments, cwd=cwd)
        expect(status == 0, f"{program} {' '.join(arguments)}: status {status}, {err!r}")
        return out

    def table(self, tpm, folder="."):
        where = self.folder / folder
        where.mkdir(parents=True, exist_ok=True)
        (where / "TPM.TXT").write_text(tpm)
        self.ok("lagtable", cwd=where)
        return (where / "Dravolin.TXT").read_bytes()

    def weather(self):
        """The fitted weather chain: its table, state map and observed frequencies."""
        self.ok("lagfit", "--labels", "states.txt", "--observed", "observed.txt", str(WEATHER_DAYS))
        self.ok("lagtable")
        return (self.folder / "Dravolin.TXT").read_bytes()

    def page(self, *arguments):
        """The page that lagplot --html writes, to its file with -o FILE."""
        out = self.ok("lagplot", "--html", *arguments)
        if "-o" in arguments:
            expect(out == b"", "the page went to standard output as well as to its file")
            out = (self.folder / arguments[arguments.index("-o") + 1]).read_bytes()
        expect(out.startswith(b"<!DOCTYPE html>\n"), "the page does not begin with its document type")
        return out


class Fields:
    """The fields of a table's bytes, each its seven characters, by (lag, i, j)."""

    def __init__(self, table):
        records = table.decode("ascii").split("\r\n")[:-1]
        self.states = round(((len(records[0]) - 4) // 7) ** 0.5)
        self.records = records[1:]

    def __getitem__(self, key):
        lag, i, j = key
        k = (i - 1) * self.states + j - 1
        return self.records[lag][4 + 7 * k:11 + 7 * k]

    def lags(self):
        return len(self.records)

    def keys(self):
        return ((lag, i, j) for lag in range(self.lags()) for i in range(1, self.states + 1)
                for j in range(1, self.states + 1))


def shown(field):
    """The field as the page shows it: a digit before the point, asterisks as they are."""
    text = field.strip()
    if "*" in text:
        return text
    return re.sub(r"^(-?)\.", r"\g<1>0.", text)


def element_text(page, identity):
    match = re.search(rb'<script id="' + identity.encode() + rb'" type="[^"]*">(.*?)</script>', page, re.S)
    expect(match is not None, f"no element {identity} in the page")
    return match.group(1).decode("ascii")


def description_of(page):
    return json.loads(element_text(page, "lagplot-description"))


def unpack(text, pairs, lag_count):
    """The packed curves as lists of whole ten-thousandths (None for a gap), read by the rules of
    lagplot/views/page_data.h."""
    import base64
    data = base64.b64decode(text, validate=True)
    at = 0

    def number():
        nonlocal at
        value, shift = 0, 0
        while True:
            byte = data[at]
            at += 1
            value |= (byte & 0x7F) << shift
            shift += 7
            if byte < 0x80:
                return value

    def unzigzag(value):
        return value // 2 if value % 2 == 0 else -(value + 1) // 2

    curves = []
    for _ in range(pairs):
        stride, base = number(), unzigzag(number())
        expect(stride <= 4, f"stride {stride}")
        last, curve = [base] * 4, []
        for k in range(lag_count):
            token = number()
            if token == 0:
                curve.append(MISSING)
            elif stride == 0:
                curve.append(base + token - 1)
            else:
                last[k % stride] += unzigzag(token - 1)
                curve.append(last[k % stride])
        curves.append(curve)
    expect(at == len(data), f"{len(data) - at} bytes after the last curve")
    return curves


def units_text(units):
    if units is MISSING:
        return "*******"
    sign = "-" if units < 0 else ""
    return f"{sign}{abs(units) // 10000}.{abs(units) % 10000:04d}"


def check_values(page, table, block="lagplot-table", lag_count=None):
    """Every value packed in the page is the table's field."""
    fields = Fields(table)
    states = fields.states
    lags = lag_count if lag_count is not None else fields.lags()
    curves = unpack(element_text(page, block), states * states, lags)
    for pair, curve in enumerate(curves):
        for lag, units in enumerate(curve):
            field = fields[(lag, pair // states + 1, pair % states + 1)]
            expect(units_text(units) == shown(field), f"{block}: lag {lag}, pair {pair}: {units} for {field!r}")


def lagcheck_pi(scratch):
    """The pi column of lagcheck's report, as its texts."""
    report = scratch.run("lagcheck")[1].decode()
    rows = re.findall(r"^ +\d+  (\S+)  lag \d+$", report, re.M)
    expect(rows, f"no settled rows in lagcheck's report:\n{report}")
    return rows


# ---- PNG, to tell a screenshot from a blank one.

def png_pixels(png):
    """(width, height, rows of bytes, bytes per pixel) of an 8-bit RGB or RGBA PNG."""
    expect(png[:8] == b"\x89PNG\r\n\x1a\n", "the screenshot is not a PNG")
    at, chunks, header = 8, [], None
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    expect(depth == 8 and colour in (2, 6) and interlace == 0, f"a PNG of depth {depth}, colour type {colour}")
    size = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * size
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - size] if x >= size else 0
            up = previous[x]
            corner = previous[x - size] if x >= size else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                near = min((abs(p - left), 0, left), (abs(p - up), 1, up), (abs(p - corner), 2, corner))[2]
                line[x] = (line[x] + near) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows, size


def check_not_blank(png, name):
    width, height, rows, size = png_pixels(png)
    colours, inked = set(), 0
    for row in rows[::4]:
        for x in range(0, width * size, size * 4):
            pixel = row[x:x + 3]
            colours.add(pixel)
            inked += pixel != b"\xff\xff\xff"
    sampled = len(rows[::4]) * len(range(0, width * size, size * 4))
    expect(len(colours) > 40 and inked > sampled // 20,
           f"{name}: the screenshot looks blank ({len(colours)} colours, {inked} of {sampled} pixels not white)")


# ---- The page in the browser.

def open_browser(**size):
    browser, driver = webdriver.find_browser()
    if browser is None:
        raise Skip(driver)
    return webdriver.Browser(browser, driver, **size)


def load(browser, path):
    """Opens the page and waits until it has drawn; returns the script's timings."""
    browser.log("browser")
    browser.log("performance")
    started = time.monotonic()
    browser.open(path.resolve().as_uri())
    while browser.run("return document.documentElement.dataset.ready || null") != "true":
        check_console(browser, path.name)
        expect(time.monotonic() - started < 60, f"{path.name}: the page did not get ready")
        time.sleep(0.05)
    timings = browser.run("return window.lagplotTimings || null")
    print(f"{path.name}: {path.stat().st_size} bytes, ready in {time.monotonic() - started:.2f} s"
          + (f" (unpacked in {timings['unpack']:.0f} ms, drawn in {timings['firstDraw']:.0f} ms)" if timings else ""))
    return timings


def check_console(browser, name):
    errors = [entry["message"] for entry in browser.log("browser") if entry["level"] == "SEVERE"]
    expect(not errors, f"{name}: errors in the console: {errors}")
    foreign = [url for url in browser.requests() if url.split(":")[0] in ("http", "https", "ws", "wss", "ftp")]
    expect(not foreign, f"{name}: the page asked the network for {foreign}")


def choose(browser, i, j, lag):
    """Picks the pair in the selects and the lag with the slider's keys, as a person would: from the
    nearer end of the slider, one step a key."""
    browser.click(f"#from option[value='{i}']")
    browser.click(f"#to option[value='{j}']")
    last = int(browser.run("return document.getElementById('lag').max"))
    keys = webdriver.KEYS
    browser.keys("#lag", keys["home"] + keys["right"] * lag if lag <= last / 2 else keys["end"] + keys["left"] * (last - lag))
    expect(browser.text("#lag-value") == str(lag), f"the slider shows lag {browser.text('#lag-value')}, not {lag}")


def readout(browser, role):
    return browser.run("const e = document.querySelector('#readout [data-role=' + arguments[0] + ']');"
                       "return e ? e.textContent : null;", role)


def check_readout(browser, fields, i, j, lag, name):
    choose(browser, i, j, lag)
    expect(readout(browser, "pair") == f"p({i},{j})" and readout(browser, "lag") == str(lag),
           f"{name}: the readout is of {readout(browser, 'pair')} at lag {readout(browser, 'lag')}")
    value = readout(browser, "p")
    expect(value == shown(fields[(lag, i, j)]), f"{name}: p({i},{j}) at lag {lag} reads {value!r}, the table's "
           f"field is {fields[(lag, i, j)]!r}")


def plot_point(browser, lag, units):
    """Where the curves' canvas draws a value at a lag, from the geometry it states."""
    plot = browser.run("const d = document.getElementById('curves').dataset; return [d.plot, d.lags, d.p];")
    left, top, width, height = (float(v) for v in plot[0].split(","))
    first, last = (float(v) for v in plot[1].split(":"))
    low, high = (round(float(v) * 10000) for v in plot[2].split(":"))
    return left + (lag - first) / (last - first) * width, top + (high - units) / (high - low) * height


def check_hover(browser, fields, i, j, lag, name):
    """The pointer on the curve at a lag reads the lag, the value and the states."""
    units = round(float(shown(fields[(lag, i, j)])) * 10000)
    x, y = plot_point(browser, lag, units)
    browser.pointer("#curves", x, y)
    text = browser.run("return document.getElementById('hover').innerText")
    expect(f"lag {lag}\n" in text and f"p({i},{j}) = {shown(fields[(lag, i, j)])}" in text,
           f"{name}: the pointer at lag {lag} on p({i},{j}) reads {text!r}")
    return text


CASES = {}


def case(needs_browser=False):
    def register(function):
        CASES[function.__name__] = (function, needs_browser)
        return function
    return register


@case()
def page_is_self_contained_and_holds_the_table(s):
    table = s.weather()
    page = s.page("--labels", "states.txt", "--observed", "observed.txt", "-o", "page.html")
    expect(page == s.page("--labels", "states.txt", "--observed", "observed.txt"), "two runs give two pages")
    expect(b"://" not in page, "the page names an address")
    expect(not re.search(rb"<(script|link|img|iframe|object|embed)\b[^>]*\b(src|href)=", page, re.I),
           "the page refers to a file of its own")
    expect(b"<style>\n" in page and page.count(b"<script") == 4, "the style and script are not inline")
    expect(page.count(b"</script>") == 4 and page.count(b"</style>") == 1, "an element ends early")
    description = description_of(page)
    expect(description["names"] == ["cloud", "rain", "sun"], f"names {description['names']}")
    expect((description["states"], description["lagCount"], description["lags"]) == (3, 11, [0, 10]),
           f"description {description}")
    check_values(page, table)
    observed = (s.folder / "observed.txt").read_bytes()
    check_values(page, observed, "lagplot-observed", description["observed"]["lagCount"])
    limits = description["limits"]
    expect(limits["source"] == "TPM.TXT" and limits["sameFromEveryRow"], f"limits {limits}")
    pi = lagcheck_pi(s)
    expect(all(row["values"] == pi for row in limits["rows"]), f"limits {limits['rows']}, lagcheck's pi {pi}")
    # The rows of where the chain settles: state, limit, lag.
    settled = [int(lag) for lag in re.findall(r"^ +\d+ +\S+ +lag (\d+)$", s.run("lagcheck")[1].decode(), re.M)]
    expect([row["settledFrom"] for row in limits["rows"]] == settled, f"settled {limits['rows']} not {settled}")


class ElementCheck(html.parser.HTMLParser):
    """The elements of a page: each closed in order, and the ids they have."""
    VOID = {"meta", "link", "input", "br", "img", "hr"}

    def __init__(self):
        super().__init__()
        self.open, self.ids, self.problems = [], [], []

    def handle_starttag(self, tag, attributes):
        self.ids += [value for name, value in attributes if name == "id"]
        if tag not in self.VOID:
            self.open.append(tag)

    def handle_endtag(self, tag):
        if not self.open or self.open.pop() != tag:
            self.problems.append(f"</{tag}> at line {self.getpos()[0]} closes no open {tag}")


@case()
def page_source_files_fit_together(s):
    """The template's elements nest, its ids are unique, and every element the script looks for is there."""
    folder = ROOT / "lagplot" / "views" / "page"
    s.table(PERIODIC_TPM)
    for name, text in [("page.html", (folder / "page.html").read_text()), ("the page", s.page().decode())]:
        check = ElementCheck()
        check.feed(text)
        check.close()
        expect(not check.problems and not check.open, f"{name}: {check.problems}, left open {check.open}")
        expect(len(set(check.ids)) == len(check.ids), f"{name}: ids given twice in {check.ids}")
        wanted = set(re.findall(r'getElementById\("([^"]+)"\)', (folder / "page.js").read_text()))
        expect(wanted <= set(check.ids), f"{name}: the script looks for {sorted(wanted - set(check.ids))}")


@case()
def page_keeps_gaps_and_values_beyond_one(s):
    table = s.table(GROWING_TPM)
    page = s.page("--scale", "unit", "--lags", "5:20")
    description = description_of(page)
    expect(description["gaps"] > 0 and description["scale"] == "unit" and description["lags"] == [5, 20],
           f"description {description}")
    check_values(page, table)
    expect(description["limits"]["rows"] == [] and "is not stochastic" in description["limits"]["withoutLimits"],
           f"limits of a growing table {description['limits']}")


@case()
def page_states_limits_only_where_lagcheck_does(s):
    s.table(PERIODIC_TPM)
    rows = description_of(s.page())["limits"]["rows"]
    expect([row["withoutLimit"] for row in rows] == ["keeps cycling with period 2"] * 2 and
           all(row["settledFrom"] is None and row["values"] == [] for row in rows), f"a periodic chain: {rows}")
    # A matrix beside the table that is not the table's is not used, and the page says why.
    s.table(random_tpm(3, 30, 7))
    (s.folder / "TPM.TXT").write_text(random_tpm(3, 30, 8))
    description = description_of(s.page())
    expect(description["limits"] is None and description["withoutLimits"].startswith(
        "TPM.TXT is not the one-step matrix of Dravolin.TXT: p(1,1) at lag 1 is "),
        f"a matrix of another table: {description['withoutLimits']!r}")
    (s.folder / "TPM.TXT").write_text(random_tpm(3, 29, 7))
    description = description_of(s.page())
    expect(description["withoutLimits"] == "TPM.TXT is not the one-step matrix of Dravolin.TXT: it asks for lags up to "
           "29, the table has 30", f"a matrix of other counts: {description['withoutLimits']!r}")
    # Named by --tpm, a matrix that gives no limits for the table ends the run.
    status, out, err = s.run("lagplot", "--html", "--tpm", "TPM.TXT")
    expect((status, out) == (1, b"") and err.startswith(b"lagplot: TPM.TXT is not the one-step matrix of Dravolin.TXT: "
                                                         b"it asks for lags up to 29"),
           f"--tpm of another table: {status}, {err!r}")
    status, _, err = s.run("lagplot", "--html", "--tpm", "none.txt")
    expect(status == 1 and err == b"lagplot: cannot open none.txt: No such file or directory\n", f"{status} {err!r}")
    # --tpm names the matrix of a table elsewhere; without it, the folder of the table is looked in.
    s.table(random_tpm(4, 12, 3), "chain")
    description = description_of(s.page("--tpm", "chain/TPM.TXT", "chain/Dravolin.TXT"))
    expect(description["limits"]["source"] == "chain/TPM.TXT" and len(description["limits"]["rows"]) == 4,
           f"--tpm: {description['limits']}")
    description = description_of(s.page("chain/Dravolin.TXT"))
    expect(description["limits"]["source"] == os.path.join("chain", "TPM.TXT"), f"beside: {description['limits']}")
    (s.folder / "alone").mkdir()
    (s.folder / "alone" / "Dravolin.TXT").write_bytes((s.folder / "chain" / "Dravolin.TXT").read_bytes())
    description = description_of(s.page("alone/Dravolin.TXT"))
    expect(description["withoutLimits"] == "there is no alone/TPM.TXT beside the table, and --tpm names none",
           f"no matrix: {description['withoutLimits']!r}")
    status, out, _ = s.run("lagplot", "--html", "-", stdin=(s.folder / "alone" / "Dravolin.TXT").read_bytes())
    expect(status == 0 and "standard input" in description_of(out)["withoutLimits"], "a table from standard input")


@case()
def html_option_usage(s):
    s.table(PERIODIC_TPM)
    for arguments, message in [
            (["--csv"], "--heatmap, --csv, --graph (or --dot) and --html cannot be combined"),
            (["--heatmap", "1"], "--heatmap, --csv, --graph (or --dot) and --html cannot be combined"),
            (["--states", "1"], "--html shows every state and takes no --states"),
            (["--period", "2"], "--period is for the grid, not for --html"),
            (["--range", "unit"], "--range is for --heatmap"),
            (["--tpm", "-"], "--tpm reads a file, not standard input"),
            (["--tpm="], "option '--tpm' needs a file name"),
            (["--lags", "0:7"], "--lags: the table's last lag is 6, not 7")]:
        status, out, err = s.run("lagplot", "--html", *arguments)
        expect((status, out) == (2, b"") and err.startswith(f"lagplot: {message}\n".encode()),
               f"--html {' '.join(arguments)}: {status}, {err!r}")
    status, _, err = s.run("lagplot", "--tpm", "TPM.TXT")
    expect(status == 2 and err.startswith(b"lagplot: --tpm is for --graph, --html and --period auto\n"), f"--tpm alone: {status}, {err!r}")


@case(needs_browser=True)
def page_in_the_browser(s):
    table = s.weather()
    s.page("--labels", "states.txt", "--observed", "observed.txt", "-o", "weather.html")
    fields = Fields(table)
    observed = Fields((s.folder / "observed.txt").read_bytes())
    pi = lagcheck_pi(s)
    (s.folder / "growing").mkdir()
    growing = s.table(GROWING_TPM, "growing")
    s.page("growing/Dravolin.TXT", "-o", "growing.html")
    with open_browser() as browser:
        load(browser, s.folder / "weather.html")
        check_readout(browser, fields, 2, 3, 4, "weather")
        expect(readout(browser, "observed") == shown(observed[(4, 2, 3)]) and readout(browser, "limit") == pi[2],
               f"weather: observed {readout(browser, 'observed')}, limit {readout(browser, 'limit')}")
        text = check_hover(browser, fields, 2, 3, 7, "weather")
        expect("from rain (2) to sun (3)" in text and f"observed {shown(observed[(7, 2, 3)])}" in text and
               f"\u03c0(3) = {pi[2]}" in text, f"weather: the hover reads {text!r}")
        # A click on a cell of the heat map picks its pair.
        cells = browser.run("return document.getElementById('heatmap').dataset.cells")
        left, top, cell = (float(v) for v in cells.split(","))
        browser.pointer("#heatmap", left + 2.5 * cell, top + 0.5 * cell, click=True)
        expect(readout(browser, "pair") == "p(1,3)" and readout(browser, "p") == shown(fields[(4, 1, 3)]),
               f"weather: a click on cell (1,3) reads {readout(browser, 'pair')} = {readout(browser, 'p')}")
        # The scales: unit is 0 to 1; free, the curve's own, lies within shared.
        scales = {}
        for scale in ("unit", "shared", "free"):
            browser.click(f"input[name=scale][value={scale}]")
            scales[scale] = [float(v) for v in browser.run("return document.getElementById('curves').dataset.p").split(":")]
        expect(scales["unit"] == [0, 1] and scales["shared"][0] <= scales["free"][0] < scales["free"][1] <=
               scales["shared"][1], f"weather: the scales {scales}")
        # Zoom in, pan, and back to every lag.
        browser.click("#zoom-in")
        first, last = (float(v) for v in browser.run("return document.getElementById('curves').dataset.lags").split(":"))
        expect(0 <= first < last <= 10 and last - first < 10, f"weather: zoomed in on {first}:{last}")
        plot = [float(v) for v in browser.run("return document.getElementById('curves').dataset.plot").split(",")]
        browser.run("const c = document.getElementById('curves'), b = c.getBoundingClientRect(), at = (x) => ({clientX: b.left + x, "
                    "clientY: b.top + 100, pointerId: 1, bubbles: true});"
                    "c.dispatchEvent(new PointerEvent('pointerdown', at(arguments[0])));"
                    "c.dispatchEvent(new PointerEvent('pointermove', at(arguments[0] + 60)));"
                    "c.dispatchEvent(new PointerEvent('pointerup', at(arguments[0] + 60)));", plot[0] + plot[2] / 2)
        panned = [float(v) for v in browser.run("return document.getElementById('curves').dataset.lags").split(":")]
        expect(panned[0] < first and abs((panned[1] - panned[0]) - (last - first)) < 1e-9,
               f"weather: dragging right from {first}:{last} gives {panned}")
        browser.click("#zoom-all")
        expect(browser.run("return document.getElementById('curves').dataset.lags") == "0:10", "weather: all lags")
        check_console(browser, "weather.html")
        check_not_blank(browser.screenshot(), "weather.html")

        gaps = Fields(growing)
        lag, i, j = next(key for key in gaps.keys() if "*" in gaps[key])
        load(browser, s.folder / "growing.html")
        check_readout(browser, gaps, i, j, lag, "growing")
        expect(readout(browser, "p") == "*******", "a field of asterisks does not read as one")
        check_readout(browser, gaps, 3, 3, 1, "growing")
        check_console(browser, "growing.html")


@case(needs_browser=True)
def largest_page_in_the_browser(s):
    table = s.table(random_tpm(80, 1000, 11))
    page = s.page("-o", "largest.html")
    expect(len(page) <= LARGEST_PAGE, f"the page of 80 states and 1000 lags has {len(page)} bytes, more than "
           f"{LARGEST_PAGE}")
    # It opens on lags 1 to 1000, where the curves of a row are not squeezed by lag 0.
    description = description_of(page)
    expect(description["lags"] == [1, 1000] and len(description["limits"]["rows"]) == 80,
           f"the largest page opens on {description['lags']}, with limits {description['limits'] is not None}")
    fields = Fields(table)
    with open_browser() as browser:
        load(browser, s.folder / "largest.html")
        for i, j, lag in [(37, 52, 999), (80, 1, 1000), (1, 1, 0), (12, 64, 2)]:
            check_readout(browser, fields, i, j, lag, "largest")
        check_hover(browser, fields, 12, 64, 1, "largest")
        check_console(browser, "largest.html")
        check_not_blank(browser.screenshot(), "largest.html")


def make_picture(s, path):
    """The README's screenshot: the weather chain's page, rain's row at lag 3, the pointer on rain to sun."""
    s.weather()
    s.page("--labels", "states.txt", "--observed", "observed.txt", "-o", "weather.html")
    fields = Fields((s.folder / "Dravolin.TXT").read_bytes())
    with open_browser(width=1280, height=700) as browser:
        load(browser, s.folder / "weather.html")
        choose(browser, 2, 0, 3)
        check_hover(browser, fields, 2, 3, 5, "picture")
        check_console(browser, "weather.html")
        png = browser.screenshot()
    check_not_blank(png, "picture")
    Path(path).write_bytes(png)
    print(f"{path}: {len(png)} bytes")


def measure(s):
    """The size of the page of the largest tables, and the time from asking for it to its first drawing,
    the median of five loads."""
    cycle = "\n".join(" ".join("1" if j == (i + 1) % 80 else "0" for j in range(80)) for i in range(80))
    chains = {"random rows, settled within a few lags": random_tpm(80, 1000, 11),
              "a slowly mixing chain": birth_death_tpm(80, 1000),
              "a cycle through all 80 states": f"80 1000\n{cycle}\n"}
    with open_browser() as browser:
        for number, (name, tpm) in enumerate(chains.items()):
            s.table(tpm, f"chain{number}")
            s.page(f"chain{number}/Dravolin.TXT", "-o", f"chain{number}.html")
            times = []
            for _ in range(5):
                started = time.monotonic()
                load(browser, s.folder / f"chain{number}.html")
                times.append(time.monotonic() - started)
            size = (s.folder / f"chain{number}.html").stat().st_size
            print(f"{name}: {size / 1e6:.1f} MB, ready in {sorted(times)[2]:.2f} s")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--list", action="store_true", help="the names of the cases, ;-separated")
    parser.add_argument("--browser-cases", action="store_true", help="with --list: only the cases that need a browser")
    parser.add_argument("--build", help="a build folder, for the programs in it")
    for program in ("lagplot", "lagtable", "lagfit", "lagcheck"):
        parser.add_argument(f"--{program}")
    parser.add_argument("--case", choices=sorted(CASES))
    parser.add_argument("--picture", help="write the README's screenshot of the page to this PNG")
    parser.add_argument("--measure", action="store_true", help="measure the pages of the largest tables")
    arguments = parser.parse_args()
    if arguments.list:
        print(";".join(name for name, (_, browser) in CASES.items() if browser == arguments.browser_cases))
        return 0
    programs = {}
    for program in ("lagplot", "lagtable", "lagfit", "lagcheck"):
        path = getattr(arguments, program) or (arguments.build and os.path.join(arguments.build, program, program))
        if not path:
            parser.error(f"--{program} or --build is needed")
        programs[program] = os.path.abspath(path)
    name = arguments.case or ("measure" if arguments.measure else "picture")
    with tempfile.TemporaryDirectory(prefix="lagplot-page-") as folder:
        try:
            scratch = Scratch(programs, folder)
            if arguments.picture:
                make_picture(scratch, os.path.abspath(arguments.picture))
            elif arguments.measure:
                measure(scratch)
            else:
                CASES[arguments.case][0](scratch)
        except Skip as skip:
            print(f"SKIP {name}: {skip}")
            return SKIP
        except (Failure, webdriver.WebDriverError) as failure:
            print(f"{name}: {failure}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
