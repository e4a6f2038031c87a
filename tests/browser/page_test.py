"""The HTML report in a real browser: headless Chromium through WebDriver.

Each page is written by listvars (--html) and loaded from its file, as a
user opens it. The tests check what the page shows against the console's
figures, the text report and the JSON report that the same run writes,
type in the filter, use the keyboard alone, print, watch for any request,
load names and labels that look like markup, and time the page of a 30 MB
listing, whose size they hold against the CSV report's. Firefox ESR, where
it is installed, opens the same pages (FirefoxTest, through Marionette).

Run by tests/browser/run, which builds listvars; LISTVARS_BUILD names the
build folder, and LISTVARS_SCREENSHOT a file that receives the example
page's screenshot (docs/html-page.png in the repository).
"""

import base64
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, str(Path(__file__).resolve().parent))
import marionette  # noqa: E402
import page_model  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("LISTVARS_BUILD", ROOT / "build")).resolve()
LISTVARS = BUILD / "listvars"
GENERATE = BUILD / "bench" / "generate_listing"
WORK = Path(tempfile.mkdtemp(prefix="listvars-browser."))
FIREFOX = shutil.which("firefox-esr") or shutil.which("firefox")
PAGE_ROWS = 500  # kPageUsages in html_page.js
MARKS = {1: "R", 2: "O", 3: "R+O"}

driver = None


def setUpModule():
    global driver
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    # The machine has no network: Chromium's own connections stay off.
    for argument in (
        "--headless=new",
        "--no-sandbox",
        "--disable-gpu",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--no-first-run",
        "--window-size=1280,900",
        "--user-data-dir=" + str(WORK / "profile"),
    ):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def tearDownModule():
    if driver is not None:
        driver.quit()
    shutil.rmtree(WORK, ignore_errors=True)


# ---- Listings and their reports ---------------------------------------


def run_listvars(listing, *options):
    """Runs listvars with `options` on `listing` (a path ending in .txt),
    named without its folder from that folder, and returns its standard
    output."""
    result = subprocess.run(
        [str(LISTVARS), *options, listing.name], cwd=listing.parent, capture_output=True, check=True
    )
    return result.stdout.decode("utf-8")


def report_of(listing, suffix):
    return listing.with_name(listing.name[: -len(".txt")] + "-Liste Variables" + suffix)


def text_report(listing):
    """The two sections of the text report beside `listing`, as lists of
    (variable, label) pairs, in Unicode."""
    lines = report_of(listing, ".txt").read_bytes().decode("latin-1").split("\r\n")
    first = lines.index("Variable - Translator") + 1
    end = next(i for i in range(first, len(lines)) if lines[i].startswith("Nombre variables :"))
    second = lines.index("Translator - Variable", end) + 1
    by_variable = [(decode(line[:-8]), decode(line[-7:])) for line in lines[first:end]]
    by_label = [
        (decode(line[8:]), decode(line[:7]))
        for line in lines[second : second + len(by_variable)]
    ]
    return by_variable, by_label


class Reports:
    """What listvars --text --json --html says of a listing: the console's
    figures, the text report's two orders, the JSON report's usages with
    their sections and its figures of each variable, and the page."""

    def __init__(self, listing):
        stdout = run_listvars(listing, "--text", "--json", "--html")
        self.size, self.translators = console_figures(stdout)
        self.bytes = listing.stat().st_size
        self.by_variable, self.by_label = text_report(listing)
        self.listing, translators, self.usages, self.variables = page_model.read_json_report(
            report_of(listing, ".json")
        )
        assert translators == self.translators
        self.sections = {(v, l): s for v, l, s in self.usages}
        self.page = report_of(listing, ".html")


def decode(latin1):
    """Windows-1252 text, read as Latin-1, in Unicode as listvars converts
    it (the five undefined bytes stay C1 controls)."""
    out = ""
    for ch in latin1:
        try:
            out += bytes([ord(ch)]).decode("cp1252")
        except UnicodeDecodeError:
            out += ch
    return out


def console_figures(stdout):
    """The listing's size and its number of translators, as the console
    gives them; a large size is written as 3.000001E+7."""
    size = float(re.search(r"= ([0-9.E+]+) +bytes\.", stdout).group(1))
    translators = int(re.search(r"Nombre de TRANSLATOR = +(\d+)", stdout).group(1))
    return size, translators


# ---- The page ----------------------------------------------------------


def load(path):
    """Opens the page at `path` and waits until its script has drawn it."""
    # Drops what earlier pages logged.
    driver.get_log("performance")
    driver.get_log("browser")
    driver.get(path.as_uri())
    WebDriverWait(driver, 30).until(
        lambda d: d.execute_script("return document.documentElement.dataset.state") in ("ready", "error")
    )
    return driver.execute_script("return document.documentElement.dataset.state")


# Scripts that read the page, for Chromium and Firefox alike.
SHOWN_USAGES = (
    "return [...document.querySelectorAll('[data-variable]')].map("
    "e => [e.dataset.variable, e.dataset.translator, e.querySelector('.mark').textContent])"
)
GROUP_NAMES = (
    "return [...document.querySelectorAll('#results .group h3 .name')].map(e => e.textContent)"
)
FINDINGS = (
    "return ['finding-single', 'finding-rules', 'finding-outgoing'].map(id =>"
    " [[...document.querySelectorAll('#' + id + ' .names button')].map(e => e.dataset.name),"
    " Number(document.getElementById(id + '-count').dataset.value)])"
)
SET_FILTER = (
    "const f = document.getElementById('filter'); f.value = arguments[0];"
    "f.dispatchEvent(new Event('input'));"
    "return Number(document.getElementById('match-count').dataset.count);"
)


def shown_usages():
    """The usages on the page: (variable, label, mark) of each, in order."""
    return driver.execute_script(SHOWN_USAGES)


def group_names():
    return driver.execute_script(GROUP_NAMES)


def value_of(element_id):
    return driver.execute_script(
        "return document.getElementById(arguments[0]).dataset.value", element_id
    )


def findings():
    """The variables of each finding's list, and the count that it shows."""
    return [tuple(f) for f in driver.execute_script(FINDINGS)]


def expected_findings(variables):
    """The findings of the figures of a JSON report's variables."""
    lists = [
        [v["variable"] for v in variables if v["translators"] == 1],
        [v["variable"] for v in variables if v["outgoing"] == 0],
        [v["variable"] for v in variables if v["rules"] == 0],
    ]
    return [(names, len(names)) for names in lists]


def type_filter(text):
    """Replaces the filter's text by `text`, typed key by key (pasted where
    it holds control characters, which no key types), and returns the
    seconds until the page showed the count for it."""
    box = driver.find_element(By.ID, "filter")
    box.clear()
    driver.execute_script(SET_FILTER, "")
    started = time.monotonic()
    if re.search("[\x00-\x1f\x7f-\x9f]", text):
        driver.execute_script(SET_FILTER, text)
    else:
        box.send_keys(text)
    WebDriverWait(driver, 10).until(
        lambda d: d.execute_script(
            "return document.getElementById('match-count').dataset.filter === arguments[0]", text
        )
    )
    return time.monotonic() - started


def match_count():
    return int(driver.execute_script("return document.getElementById('match-count').dataset.count"))


def visible(text):
    """A name as the page shows it (visible() in html_page.js)."""
    out = ""
    for ch in text:
        c = ord(ch)
        if c < 0x20:
            out += chr(0x2400 + c)
        elif c == 0x7F:
            out += "\u2421"
        elif 0x80 <= c <= 0x9F:
            out += "<%X>" % c
        else:
            out += ch
    return out


def requests_made():
    """The addresses that the page asked for since it was loaded, but its
    own."""
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            urls.append(message["params"]["request"]["url"])
    return [url for url in urls if url != driver.current_url]


def starts(text, prefix):
    return text.lower().startswith(prefix.lower())


_made = {}


def made_once(make):
    """What `make` returns, made on the first call only: the listings are
    shared by the tests in Chromium and in Firefox."""

    def once():
        if make not in _made:
            _made[make] = make()
        return _made[make]

    return once


@made_once
def example_reports():
    listing = WORK / "example" / "line3.txt"
    listing.parent.mkdir()
    shutil.copyfile(ROOT / "examples" / "line3.txt", listing)
    return Reports(listing)


class ExamplePageTest(unittest.TestCase):
    """examples/line3's page against the console, the text report and the
    JSON report."""

    @classmethod
    def setUpClass(cls):
        cls.reports = example_reports()
        cls.by_variable = cls.reports.by_variable
        cls.by_label = cls.reports.by_label
        cls.sections = cls.reports.sections
        cls.page = cls.reports.page

    def setUp(self):
        self.assertEqual(load(self.page), "ready")

    def test_data_is_the_reports(self):
        r = self.reports
        self.assertEqual([(v, l) for v, l, _ in r.usages], self.by_variable)
        self.assertEqual(
            page_model.read_page_data(self.page.read_text(encoding="utf-8")),
            page_model.page_data(r.listing, r.bytes, r.translators, r.usages),
        )

    def test_figures_are_the_consoles(self):
        self.assertEqual(driver.find_element(By.ID, "listing-name").text, "line3.txt")
        self.assertEqual(int(value_of("figure-bytes")), self.reports.size)
        self.assertEqual(int(value_of("figure-bytes")), self.reports.bytes)
        self.assertEqual(int(value_of("figure-translators")), self.reports.translators)
        self.assertEqual(int(value_of("figure-variables")), len({v for v, _ in self.by_variable}))
        self.assertEqual(int(value_of("figure-pairs")), len(self.by_variable))
        self.assertEqual(
            driver.find_element(By.ID, "figure-bytes").get_attribute("textContent"),
            "1\u202f081\u00a0octets",
        )

    def test_findings_are_the_jsons(self):
        expected = expected_findings(self.reports.variables)
        # The example has each kind, so that an empty list cannot pass.
        self.assertTrue(all(names for names, _ in expected))
        self.assertEqual(findings(), expected)
        # Each variable's heading gives its figures.
        headings = driver.execute_script(
            "return [...document.querySelectorAll('#results .group-figures')].map(e => e.textContent)"
        )
        self.assertEqual(
            headings,
            [
                "%d\u00a0%s · R\u00a0%d · O\u00a0%d"
                % (v["translators"], "translator" if v["translators"] < 2 else "translators",
                   v["rules"], v["outgoing"])
                for v in self.reports.variables
            ],
        )

    def test_views_show_the_reports_two_orders(self):
        self.assertEqual(
            shown_usages(),
            [[v, l, MARKS[self.sections[(v, l)]]] for v, l in self.by_variable],
        )
        self.assertEqual(group_names(), list(dict.fromkeys(v for v, _ in self.by_variable)))
        driver.find_element(By.ID, "view-translator").click()
        self.assertEqual(
            shown_usages(),
            [[v, l, MARKS[self.sections[(v, l)]]] for v, l in self.by_label],
        )
        self.assertEqual(group_names(), list(dict.fromkeys(l for _, l in self.by_label)))

    def test_filter(self):
        # Names and labels alike, the case of letters aside; text that
        # matches nothing.
        for view in ("variable", "translator"):
            driver.find_element(By.ID, "view-" + view).click()
            for text in ("K", "k1", "S1", "1", "00", "010.00", "1<", "2 ", "E", "zz", ""):
                with self.subTest(view=view, text=text):
                    type_filter(text)
                    pairs = self.by_variable if view == "variable" else self.by_label
                    expected = [
                        [v, l, MARKS[self.sections[(v, l)]]]
                        for v, l in pairs
                        if starts(v, text) or starts(l, text)
                    ]
                    self.assertEqual(shown_usages(), expected)
                    self.assertEqual(match_count(), len(expected))
                    if not expected:
                        self.assertIn("Aucun usage", driver.find_element(By.ID, "results").text)

    def test_section_shares(self):
        def share(sections):
            n = sum(1 for v in self.sections.values() if v == sections)
            # Rounded half up, as Math.round does.
            return n, int(100 * n / len(self.sections) + 0.5)

        self.assertEqual(
            driver.find_element(By.ID, "section-shares").get_attribute("textContent"),
            "Usages trouvés dans Rules\u00a0: %d\u00a0(%d\u00a0%%) · Rules et Outgoing\u00a0: %d"
            "\u00a0(%d\u00a0%%) · Outgoing\u00a0: %d\u00a0(%d\u00a0%%)"
            % (share(1) + share(3) + share(2)),
        )

    def test_a_findings_name_filters_on_it(self):
        driver.find_element(By.CSS_SELECTOR, '#finding-outgoing button[data-name="K1"]').click()
        self.assertEqual(driver.find_element(By.ID, "filter").get_attribute("value"), "K1")
        self.assertEqual(shown_usages(), [["K1", "001.001", MARKS[self.sections[("K1", "001.001")]]]])

    def test_keyboard_alone(self):
        body = driver.find_element(By.TAG_NAME, "body")
        active = lambda: driver.switch_to.active_element  # noqa: E731
        body.send_keys(Keys.TAB)
        self.assertEqual(active().text, "Aller au filtre des usages")
        active().send_keys(Keys.ENTER)
        self.assertEqual(active().get_attribute("id"), "filter")
        active().send_keys("L")
        self.assertEqual(group_names(), ["L1"])
        active().send_keys(Keys.ESCAPE)
        self.assertEqual(match_count(), len(self.by_variable))
        # The view's radio buttons come next; an arrow key picks the other.
        active().send_keys(Keys.TAB)
        self.assertEqual(active().get_attribute("id"), "view-variable")
        active().send_keys(Keys.ARROW_RIGHT)
        self.assertEqual(active().get_attribute("id"), "view-translator")
        self.assertEqual(group_names()[0], "001.001")
        # "/" brings the keyboard back to the filter.
        body.send_keys("/")
        self.assertEqual(active().get_attribute("id"), "filter")

    def test_controls_have_labels(self):
        unlabelled = driver.execute_script(
            "return [...document.querySelectorAll('input, button, [tabindex]')].filter(e =>"
            " !(e.labels && e.labels.length) && !e.getAttribute('aria-labelledby') &&"
            " !e.getAttribute('aria-label') && !e.textContent.trim()).map(e => e.outerHTML)"
        )
        self.assertEqual(unlabelled, [])
        self.assertEqual(driver.find_element(By.ID, "filter").get_attribute("type"), "search")
        self.assertEqual(driver.execute_script("return document.documentElement.lang"), "fr")

    def test_print(self):
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        try:
            shown = driver.execute_script(
                "return ['controls', 'page-first', 'page-position', 'results'].map(id =>"
                " getComputedStyle(document.getElementById(id)).display)"
            )
            self.assertEqual(shown, ["none", "none", "block", "block"])
            clipped = driver.execute_script(
                "return [...document.querySelectorAll('.names')].filter(e =>"
                " e.scrollHeight > e.clientHeight + 1).length"
            )
            self.assertEqual(clipped, 0)
        finally:
            driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
        pdf = base64.b64decode(driver.print_page())
        self.assertTrue(pdf.startswith(b"%PDF"))

    def test_no_request_leaves_the_page(self):
        self.assertEqual(requests_made(), [])
        driver.find_element(By.ID, "filter").send_keys("K")
        driver.find_element(By.ID, "view-translator").click()
        driver.find_element(By.CSS_SELECTOR, "#picture canvas").click()
        self.assertEqual(requests_made(), [])
        # The watch sees a request when there is one.
        probe = WORK / "probe.html"
        probe.write_text('<!DOCTYPE html><img src="http://127.0.0.1:9/probe.png">')
        driver.get_log("performance")
        driver.get(probe.as_uri())
        self.assertIn("http://127.0.0.1:9/probe.png", requests_made())

    def test_screenshot(self):
        height = driver.execute_script("return document.documentElement.scrollHeight")
        driver.set_window_size(1280, min(height, 1500))
        try:
            shot = WORK / "html-page.png"
            self.assertTrue(driver.save_screenshot(str(shot)))
            self.assertGreater(shot.stat().st_size, 10000)
            target = os.environ.get("LISTVARS_SCREENSHOT")
            if target:
                shutil.copyfile(shot, target)
        finally:
            driver.set_window_size(1280, 900)


# A listing whose names, labels and file name look like markup, hold
# quotes, and control bytes, and bytes 0x80 to 0x9F.
HOSTILE_LISTING = b"""Translator <s.&a: markup
  Rules:
    <s==1
    &a<2
  Outgoing:
    Set at "',</

Translator 1.2:
  Rules:
    \x01\x02==0
    \x8d\x8f>3
  Outgoing:
    Set at \x90\x9d,\xe9\x80

Translator 2.1:
  Rules:
    X\x7f\x81<5

Translator </.\x1f:
  Rules:
    2 >= 1
  Outgoing:
    at <s,"'&
"""
HOSTILE_NAME = "<b>&amp;\"'<!--.txt"


@made_once
def hostile_reports():
    folder = WORK / "hostile"
    folder.mkdir()
    listing = folder / HOSTILE_NAME
    listing.write_bytes(HOSTILE_LISTING)
    return Reports(listing)


class HostilePageTest(unittest.TestCase):
    """The page of the hostile listing."""

    NAME = HOSTILE_NAME

    @classmethod
    def setUpClass(cls):
        cls.reports = hostile_reports()
        cls.usages = cls.reports.usages
        cls.page = cls.reports.page

    def setUp(self):
        self.assertEqual(load(self.page), "ready")

    def test_names_are_text(self):
        names = [v for v, _, _ in self.usages]
        labels = [l for _, l, _ in self.usages]
        # The listing gives what the test is about.
        for name in ("<s", "&a", "\"'", "</", "\x01\x02", "\x7f\x81", "\x8d\x8f", "\x90\x9d", "é€", "2 "):
            self.assertIn(name, names)
        self.assertIn("0</.00\x1f", labels)
        self.assertEqual([(v, l) for v, l, _ in shown_usages()], [(v, l) for v, l, _ in self.usages])
        self.assertEqual(group_names(), [visible(n) for n in dict.fromkeys(names)])
        self.assertEqual(
            driver.find_element(By.ID, "listing-name").get_attribute("textContent"), self.NAME
        )
        self.assertEqual(self.reports.listing, self.NAME)
        self.assertEqual(driver.title, "Variables de " + self.NAME)
        # Nothing of the data became an element.
        self.assertEqual(
            driver.execute_script(
                "return [document.querySelectorAll('s, b, a:not(.skip)').length,"
                " document.scripts.length]"
            ),
            [0, 2],
        )
        shown = driver.execute_script(
            "return [...document.querySelectorAll('#results .usage')].map(e => e.textContent)"
        )
        self.assertEqual(
            shown, [visible(l) + MARKS[s] for _, l, s in self.usages]
        )
        driver.find_element(By.ID, "view-translator").click()
        self.assertEqual(group_names(), [visible(l) for l in sorted(set(labels), key=page_model.sort_key)])

    def test_data_is_the_reports(self):
        r = self.reports
        self.assertEqual(
            page_model.read_page_data(self.page.read_text(encoding="utf-8")),
            page_model.page_data(r.listing, r.bytes, r.translators, r.usages),
        )
        # No text can end the data's element.
        data = self.page.read_text(encoding="utf-8").split('id="listvars-data">', 1)[1]
        self.assertNotIn("<", data.split("</script>", 1)[0])

    def test_filter_on_markup(self):
        for text in ("<", "</", "&", '"', "0<s", "é", "\x01"):
            with self.subTest(text=text):
                type_filter(text)
                expected = [(v, l) for v, l, _ in self.usages if starts(v, text) or starts(l, text)]
                self.assertTrue(expected)
                self.assertEqual([(v, l) for v, l, _ in shown_usages()], expected)

    def test_no_request_and_no_error(self):
        self.assertEqual(requests_made(), [])
        severe = [e for e in driver.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(severe, [])


class EmptyPageTest(unittest.TestCase):
    """A listing whose translators use no variable."""

    def test_says_so(self):
        listing = WORK / "empty.txt"
        listing.write_bytes(b"Translator 1.1: nothing\n  Rules:\n  Outgoing:\n")
        reports = Reports(listing)
        self.assertEqual(reports.usages, [])
        self.assertEqual(load(reports.page), "ready")
        self.assertEqual(
            [value_of(i) for i in ("figure-translators", "figure-variables", "figure-pairs")],
            ["1", "0", "0"],
        )
        self.assertEqual(findings(), [([], 0)] * 3)
        self.assertEqual(
            driver.find_element(By.ID, "results").text, "Ce listing n\u2019a aucun usage."
        )
        self.assertEqual(driver.find_element(By.ID, "picture").text, "Aucun usage.")
        type_filter("A")
        self.assertEqual(match_count(), 0)
        self.assertEqual([e for e in driver.get_log("browser") if e["level"] == "SEVERE"], [])


class LargeReports:
    """A 30 MB listing's CSV report and page, as listvars --csv --html
    writes them."""

    def __init__(self):
        listing = WORK / "large" / "large.txt"
        listing.parent.mkdir()
        subprocess.run([str(GENERATE), "30M", "1", str(listing)], check=True, capture_output=True)
        _, self.translators = console_figures(run_listvars(listing, "--csv", "--html"))
        self.bytes = listing.stat().st_size
        self.usages = page_model.read_csv_report(report_of(listing, ".csv"))
        self.page = report_of(listing, ".html")
        self.csv_bytes = report_of(listing, ".csv").stat().st_size


large_reports = made_once(LargeReports)


class LargePageTest(unittest.TestCase):
    """The page of a 30 MB listing: 2 million usages."""

    @classmethod
    def setUpClass(cls):
        large = large_reports()
        cls.translators = large.translators
        cls.bytes = large.bytes
        cls.usages = large.usages
        cls.page = large.page
        cls.csv_bytes = large.csv_bytes

    def test_data_is_the_csvs(self):
        self.assertEqual(
            page_model.read_page_data(self.page.read_text(encoding="utf-8")),
            page_model.page_data("large.txt", self.bytes, self.translators, self.usages),
        )

    def test_is_at_most_twice_the_csv(self):
        print(
            "\n  30 MB listing: page %.1f MB, CSV %.1f MB (%.2f of the CSV)"
            % (self.page.stat().st_size / 1e6, self.csv_bytes / 1e6,
               self.page.stat().st_size / self.csv_bytes)
        )
        self.assertLessEqual(self.page.stat().st_size, 2 * self.csv_bytes)

    def test_opens_and_filters_in_time(self):
        started = time.monotonic()
        driver.get(self.page.as_uri())
        WebDriverWait(driver, 60).until(
            lambda d: d.execute_script("return document.querySelector('#results [data-variable]') !== null")
        )
        opened = time.monotonic() - started
        times = driver.execute_script("return window.listvarsTimes")
        self.assertEqual(int(value_of("figure-pairs")), len(self.usages))
        self.assertEqual(len(shown_usages()), PAGE_ROWS)
        filters = []
        for text in ("K", "K1", "0", "000.1"):
            seconds = type_filter(text)
            page_ms = driver.execute_script("return window.listvarsTimes.lastFilter")
            filters.append((text, seconds, page_ms))
            expected = sum(1 for v, l, _ in self.usages if starts(v, text) or starts(l, text))
            self.assertEqual(match_count(), expected)
            self.assertLessEqual(len(shown_usages()), PAGE_ROWS)
        print(
            "\n  30 MB page: %.1f MB, %d usages; opened with its first rows in %.2f s"
            " (parsed %.0f ms, decoded %.0f ms, first rows %.0f ms after navigation)"
            % (self.page.stat().st_size / 1e6, len(self.usages), opened,
               times["parsed"], times["decoded"], times["firstRows"])
        )
        for text, seconds, page_ms in filters:
            print("  filter %-7r answered in %.3f s (%.0f ms in the page)" % (text, seconds, page_ms))
        self.assertLess(opened, 5.0)
        self.assertLess(max(seconds for _, seconds, _ in filters), 1.0)

    def test_pages_by_keyboard(self):
        load(self.page)
        driver.find_element(By.ID, "page-last").send_keys(Keys.ENTER)
        last = shown_usages()
        self.assertEqual(len(last), len(self.usages) - (len(self.usages) - 1) // PAGE_ROWS * PAGE_ROWS)
        self.assertEqual([tuple(u[:2]) for u in last], [(v, l) for v, l, _ in self.usages[-len(last):]])
        driver.find_element(By.ID, "page-first").send_keys(Keys.ENTER)
        driver.find_element(By.ID, "page-next").send_keys(Keys.ENTER)
        second = shown_usages()
        self.assertEqual(
            [tuple(u[:2]) for u in second],
            [(v, l) for v, l, _ in self.usages[PAGE_ROWS : 2 * PAGE_ROWS]],
        )
        self.assertIn("Usages 501 à 1\u202f000", driver.find_element(By.ID, "page-position").text)


class FirefoxTest(unittest.TestCase):
    """The same pages in Firefox ESR, driven through Marionette: the
    example's against its reports, the hostile listing's, and the 30 MB
    listing's in time."""

    @classmethod
    def setUpClass(cls):
        if not FIREFOX:
            raise unittest.SkipTest("no Firefox (Debian: firefox-esr)")
        cls.firefox = marionette.Firefox(FIREFOX, WORK / "firefox")

    @classmethod
    def tearDownClass(cls):
        cls.firefox.quit()

    def open(self, page):
        """Opens `page` and returns the seconds until its script drew it."""
        started = time.monotonic()
        self.firefox.open(page.as_uri())
        while self.firefox.run("return document.documentElement.dataset.state || ''") == "":
            self.assertLess(time.monotonic() - started, 60)
            time.sleep(0.01)
        self.assertEqual(self.firefox.run("return document.documentElement.dataset.state"), "ready")
        return time.monotonic() - started

    def test_example(self):
        r = example_reports()
        self.open(r.page)
        run = self.firefox.run
        self.assertEqual(
            run(
                "return ['figure-bytes', 'figure-translators', 'figure-variables', 'figure-pairs']"
                ".map(id => Number(document.getElementById(id).dataset.value))"
            ),
            [r.bytes, r.translators, len(r.variables), len(r.usages)],
        )
        self.assertEqual([tuple(f) for f in run(FINDINGS)], expected_findings(r.variables))
        self.assertEqual(run(SHOWN_USAGES), [[v, l, MARKS[s]] for v, l, s in r.usages])
        for text in ("k", "S1", "010", "zz"):
            with self.subTest(text=text):
                expected = [
                    [v, l, MARKS[r.sections[(v, l)]]]
                    for v, l in r.by_label
                    if starts(v, text) or starts(l, text)
                ]
                run("document.getElementById('view-translator').click()")
                self.assertEqual(run(SET_FILTER, text), len(expected))
                self.assertEqual(run(SHOWN_USAGES), expected)

    def test_hostile_names_are_text(self):
        r = hostile_reports()
        self.open(r.page)
        run = self.firefox.run
        self.assertEqual([(v, l) for v, l, _ in run(SHOWN_USAGES)], [(v, l) for v, l, _ in r.usages])
        self.assertEqual(run(GROUP_NAMES), [visible(n) for n in dict.fromkeys(v for v, _, _ in r.usages)])
        self.assertEqual(
            run(
                "return [document.getElementById('listing-name').textContent, document.title,"
                " document.querySelectorAll('s, b').length, document.scripts.length]"
            ),
            [HOSTILE_NAME, "Variables de " + HOSTILE_NAME, 0, 2],
        )

    def test_large_page_in_time(self):
        large = large_reports()
        opened = self.open(large.page)
        self.assertEqual(self.firefox.run(SHOWN_USAGES + ".length"), PAGE_ROWS)
        started = time.monotonic()
        count = self.firefox.run(SET_FILTER, "K1")
        filtered = time.monotonic() - started
        self.assertEqual(count, sum(1 for v, l, _ in large.usages if starts(v, "K1") or starts(l, "K1")))
        print(
            "\n  Firefox: the 30 MB page opened with its first rows in %.2f s,"
            " filtered on 'K1' in %.3f s" % (opened, filtered)
        )
        self.assertLess(opened, 5.0)
        self.assertLess(filtered, 1.0)


if __name__ == "__main__":
    runner = unittest.TextTestRunner(verbosity=2)
    # Names of tests (ExamplePageTest.test_filter) pick some; none runs all.
    loader = unittest.defaultTestLoader
    module = sys.modules[__name__]
    suite = (
        loader.loadTestsFromNames(sys.argv[1:], module)
        if sys.argv[1:]
        else loader.loadTestsFromModule(module)
    )
    result = runner.run(suite)
    # A test counts once, however many of its subtests failed.
    failed = len(
        {getattr(test, "test_case", test).id() for test, _ in result.failures + result.errors}
    )
    print("%d passed, %d failed" % (result.testsRun - failed, failed))
    sys.exit(1 if failed or not result.testsRun else 0)
