"""The HTML report's data as plainly as it can be computed, for the tests.

page_data() builds the JSON object that the writer puts in a page, from
the listing's figures and its distinct (variable, label, sections) usages
in the order of the report's first section, as the JSON and CSV reports
give them; the tests compare it with the object of a page that listvars
wrote (read_page_data).
"""

import json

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


def read_json_report(path):
    """The listing's name, its number of translators, its (variable, label,
    sections) usages and the figures of its variables, of a JSON report."""
    with open(path, encoding="utf-8") as report:
        document = json.load(report)
    usages = [
        (u["variable"], u["translator"], sum(SECTIONS[s] for s in u["sections"]))
        for u in document["usages"]
    ]
    return document["listing"], document["translators"], usages, document["variables"]


def read_csv_report(path):
    """The (variable, label, sections) usages of a CSV report."""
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


def read_page_data(page):
    """The data object of a page's text."""
    start_tag = '<script type="application/json" id="listvars-data">'
    start = page.index(start_tag) + len(start_tag)
    return json.loads(page[start : page.index("</script>", start)])
