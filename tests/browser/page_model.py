"""The HTML report's data as plainly as it can be computed, for the tests.

page_data() builds the JSON object that the writer puts in a page, from
the listing's figures and its distinct (variable, label, sections) usages
in the order of the report's first section; the tests compare it with the
object of a page that listvars wrote. assemble() puts a data object into
the page of report/html_page.*, as the build and the writer do, so that
the page's script can be tried on data made here.
"""

import json
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SECTIONS = {"Rules": 1, "Outgoing": 2, "Rules+Outgoing": 3}
DIGITS = "0123456789abcdefghijklmnopqrstuvwxyz"


def cp1252_byte(ch):
    """The Windows-1252 byte of a character; the five bytes that the code
    page leaves undefined stand for the C1 controls of the same value."""
    try:
        return ch.encode("cp1252")[0]
    except UnicodeEncodeError:
        if 0x80 <= ord(ch) <= 0x9F:
            return ord(ch)
        raise


def sort_key(text):
    """Texts order as their Windows-1252 bytes do."""
    return bytes(cp1252_byte(ch) for ch in text)


def base36(value):
    digits = ""
    while True:
        value, digit = divmod(value, 36)
        digits = DIGITS[digit] + digits
        if value == 0:
            return digits


def page_data(listing, size, translators, usages):
    """The data object of a page. `usages` holds (variable, label,
    sections) for each distinct pair, in the order of the report's first
    section; sections is 1 (Rules), 2 (Outgoing) or 3 (both)."""
    variables = []
    index = {}
    by_label = {}
    for variable, label, sections in usages:
        if variable not in index:
            index[variable] = len(variables)
            variables.append(variable)
        by_label.setdefault(label, []).append((variable, sections))
    labels = sorted(by_label, key=sort_key)
    lists = []
    for label in labels:
        pairs = sorted(by_label[label], key=lambda pair: sort_key(pair[0]))
        lists.append(",".join(base36(index[v] * 4 + s) for v, s in pairs))
    return {
        "listing": listing,
        "bytes": size,
        "translators": translators,
        "variables": variables,
        "labels": "".join(labels),
        "usages": " ".join(lists),
    }


def read_sections_csv(path):
    """The (variable, label, sections) usages of a CSV report with its
    Section column."""
    with open(path, encoding="utf-8-sig", newline="") as csv:
        text = csv.read()
    usages = []
    for line in text.split("\r\n")[1:]:
        if not line:
            continue
        fields = []
        while True:
            if line.startswith('"'):
                end = 1
                while True:
                    end = line.index('"', end)
                    if line[end + 1 : end + 2] == '"':
                        end += 2
                        continue
                    break
                fields.append(line[1:end].replace('""', '"'))
                line = line[end + 1 :]
            else:
                cut = line.find(";")
                fields.append(line if cut < 0 else line[:cut])
                line = "" if cut < 0 else line[cut:]
            if not line:
                break
            line = line[1:]
        variable, label, section = fields
        usages.append((variable, label, SECTIONS[section]))
    return usages


def script_json(data):
    """The data as the page holds it: JSON in which "<", ">" and "&" are
    escaped, so that no text can end the script element."""
    text = json.dumps(data, ensure_ascii=False, separators=(",", ":"))
    for ch in "<>&":
        text = text.replace(ch, "\\u%04x" % ord(ch))
    return text


def assemble(data):
    """A whole page holding `data`."""
    parts = {
        name: (ROOT / "report" / ("html_page." + name)).read_text(encoding="utf-8")
        for name in ("html", "css", "js")
    }
    page = parts["html"].replace("<!-- listvars:style -->", parts["css"])
    page = page.replace("<!-- listvars:script -->", parts["js"])
    return page.replace("<!-- listvars:data -->", script_json(data))


def read_page_data(page):
    """The data object of a page's text."""
    start_tag = '<script type="application/json" id="listvars-data">'
    start = page.index(start_tag) + len(start_tag)
    return json.loads(page[start : page.index("</script>", start)])
