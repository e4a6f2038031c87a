/*
 * Models the program's usage report in slow, literal steps, so tests can check the real output
 * against it. ReferenceTable keeps parallel columns with a blank slot 0 and rows from slot 1.
 * consolidate keys the rows by variable and label, sorts them, blanks repeats after merging their
 * sections, and sorts again. referenceReport and referenceUsages read the consolidated table;
 * referenceReport then rekeys it by label and re-sorts for its second section, so it copies the
 * usages first. The CSV, JSON, figures and change outputs work from those usages, turning
 * Windows-1252 bytes into UTF-8 through unicodeOf and appendUtf8Of.
 */
#include "tests/reference_report.h"

#include <algorithm>
#include <map>
#include <utility>

#include "tests/text_operations.h"

namespace listvars {

// Each column starts with one element, so slot 0 exists and is blank and appended rows take slots
// 1 to count; count() relies on this by subtracting one from the size.
ReferenceTable::ReferenceTable()
    : variable_(1), translator_(1), key_(1), sections_(1) {}

void ReferenceTable::append(std::string_view variable,
                            std::string_view translator,
                            std::string_view section) {
  variable_.emplace_back(variable);
  translator_.emplace_back(translator);
  // The key stays empty until a build step fills it, so shownKeys shows nothing for a table that
  // was appended to but not yet keyed.
  key_.emplace_back();
  // Each row's set starts with only its own section; removeDuplicates later merges the sets of
  // repeated rows.
  sections_.push_back({std::string(section)});
}

std::int64_t ReferenceTable::count() const {
  // For example, after five appends each column has 6 elements, so count is 5.
  return static_cast<std::int64_t>(key_.size()) - 1;
}

// The first sort brings equal keys next to each other, which removeDuplicates needs because it
// compares neighbours only; the second sort reorders the slots once the blanked ones have empty
// keys.
void ReferenceTable::consolidate() {
  buildVariableKeys();
  sortByKey();
  removeDuplicates();
  sortByKey();
}

void ReferenceTable::buildVariableKeys() {
  for (std::size_t i = 1; i < key_.size(); ++i) {
    // removeDuplicates compares this joined text, so two rows are repeats when their variable,
    // space and label give the same text.
    key_[i] = variable_[i] + " " + translator_[i];
  }
}

void ReferenceTable::buildTranslatorKeys() {
  for (std::size_t i = 1; i < key_.size(); ++i) {
    // A row with no label gets the empty key, like a blanked slot, so shownKeys leaves it out of
    // the label listing and its count.
    key_[i] = translator_[i].empty() ? std::string()
                                     : translator_[i] + " " + variable_[i];
  }
}

void ReferenceTable::sortByKey() {
  const std::int64_t last = count();
  // Slot 0 takes part in the sort, so the first gap is half of count + 1: with five rows it is 3,
  // then 1; with no rows it starts at 1, halves to 0, and the sort returns before any pass.
  std::int64_t gap = last + 1;
  for (;;) {
    gap /= 2;
    if (gap == 0) return;
    bool swapped;
    do {
      swapped = false;
      // j + gap never passes last, so every compared pair lies within slots 0 to count.
      for (std::int64_t j = 0; j <= last - gap; ++j) {
        const auto a = static_cast<std::size_t>(j);
        const auto b = static_cast<std::size_t>(j + gap);
        // Only a strictly smaller key in the higher slot causes a swap, so equal keys never
        // exchange and a pass over ordered keys ends the do loop.
        if (compareText(key_[b], key_[a]) < 0) {
          // All four columns move together, so a slot's variable, label and sections stay with its
          // key.
          std::swap(variable_[a], variable_[b]);
          std::swap(translator_[a], translator_[b]);
          std::swap(key_[a], key_[b]);
          std::swap(sections_[a], sections_[b]);
          swapped = true;
        }
      }
    } while (swapped);
    // At gap 1 the passes repeat until nothing moves, which leaves the keys in order, so no
    // further gap is needed.
    if (gap == 1) return;
  }
}

void ReferenceTable::removeDuplicates() {
  // Going down from the top folds a run into its first slot: with equal keys in slots 1 to 3, slot
  // 3's sections join slot 2's, then slot 2's join slot 1's, and slots 2 and 3 are blanked. With
  // no rows i starts at 0 and the loop does not run. A key from buildVariableKeys always holds a
  // space, so slot 1 never matches slot 0's empty key.
  for (std::size_t i = key_.size() - 1; i >= 1; --i) {
    if (compareText(key_[i], key_[i - 1]) == 0) {
      sections_[i - 1].insert(sections_[i].begin(), sections_[i].end());
      // Every column is cleared, not only the key, so the slot reads as blank everywhere,
      // including an empty sections() text.
      variable_[i].clear();
      translator_[i].clear();
      key_[i].clear();
      sections_[i].clear();
    }
  }
}

const std::string& ReferenceTable::key(std::int64_t slot) const {
  // at() throws std::out_of_range past count; a negative slot converts to a huge size and throws
  // too.
  return key_.at(static_cast<std::size_t>(slot));
}

const std::string& ReferenceTable::variable(std::int64_t slot) const {
  return variable_.at(static_cast<std::size_t>(slot));
}

const std::string& ReferenceTable::translator(std::int64_t slot) const {
  return translator_.at(static_cast<std::size_t>(slot));
}

std::string ReferenceTable::sections(std::int64_t slot) const {
  const std::set<std::string>& set =
      sections_.at(static_cast<std::size_t>(slot));
  std::string text;
  // The fixed list gives Rules before Outgoing whatever the set's own order, and leaves out any
  // other section name a row was appended with.
  for (const char* section : {"Rules", "Outgoing"}) {
    if (set.count(section) == 0) continue;
    // The "+" goes only between two found names, so a set holding both gives "Rules+Outgoing".
    if (!text.empty()) text += "+";
    text += section;
  }
  return text;
}

std::vector<std::string> ReferenceTable::shownKeys() const {
  std::vector<std::string> keys;
  for (std::size_t i = 1; i < key_.size(); ++i) {
    // Skips slot 0, blanked slots and, after buildTranslatorKeys, rows without a label.
    if (!key_[i].empty()) keys.push_back(key_[i]);
  }
  return keys;
}

ReferenceReport referenceReport(std::string_view listingFileName,
                                std::string_view reportFileName,
                                const std::vector<ReferenceRow>& rows) {
  ReferenceTable table;
  for (const ReferenceRow& row : rows) {
    table.append(row.variable, row.translator, row.section);
  }
  table.consolidate();

  const std::string name(listingFileName);
  std::string file;
  file += name + "\r\n";
  // One dash per byte of the name: "x.txt" gives five.
  file += std::string(name.size(), '-') + "\r\n";
  file += "\r\n";
  file += "ORDRE ALPHABETIQUE DES VARIABLES\r\n";
  file += "--------------------------------\r\n";
  file += "Variable - Translator\r\n";
  const std::vector<std::string> byVariable = table.shownKeys();
  for (const std::string& key : byVariable) file += key + "\r\n";
  // The usages are read while the table is still in variable order; buildTranslatorKeys and the
  // re-sort below move the slots, so this has to come first.
  std::vector<ReferenceUsage> usages;
  for (std::int64_t slot = 1; slot <= table.count(); ++slot) {
    if (table.key(slot).empty()) continue;
    usages.push_back(
        {table.variable(slot), table.translator(slot), table.sections(slot)});
  }
  // The count is of shown keys, so repeats blanked by consolidate are not counted.
  file += "Nombre variables :  " + std::to_string(byVariable.size()) + " \r\n";
  file += "  \r\n";
  file += "ORDRE DES TRANSLATORS\r\n";
  file += "---------------------\r\n";
  file += "Translator - Variable\r\n";
  // Only the keys are rebuilt; repeats are already blanked, so no removeDuplicates is needed, and
  // rows without a label drop out because their keys are empty.
  table.buildTranslatorKeys();
  table.sortByKey();
  const std::vector<std::string> byTranslator = table.shownKeys();
  for (const std::string& key : byTranslator) file += key + "\r\n";
  // This count can be lower than the first section's when labels are empty; both report.lines and
  // the console line use it.
  const std::string count = std::to_string(byTranslator.size());
  file += "Nombre variables :  " + count + " \r\n";

  ReferenceReport report;
  report.fileBytes = std::move(file);
  report.lines = byTranslator.size();
  report.usages = std::move(usages);
  // The literal is split after the escape because a hex escape takes every hex digit that follows,
  // and the next letter would be read into it.
  report.consoleLines.push_back(
      "Nbre variables utilis\xE9"
      "es :  " +
      count + " ");
  report.consoleLines.push_back("liste des variables dans : " +
                                std::string(reportFileName));
  return report;
}

}  // namespace listvars

namespace listvars {
namespace {

// The Unicode characters of the Windows-1252 bytes 0x80 to 0x9F; the five
// bytes that it leaves undefined stand for the C1 controls of their value.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t unicodeOf(unsigned char byte) {
  // Bytes 0x80 to 0x9F go through kHighControls; any other byte is its own code point, so byte
  // 0xE9 gives U+00E9.
  return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : byte;
}

void appendUtf8Of(char32_t ch, std::string& out) {
  // One, two or three bytes by range: U+00E9 gives 0xC0 | (0xE9 >> 6) = 0xC3, then 0x80 | (0xE9 &
  // 0x3F) = 0xA9.
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

// Appends the CSV field of `text`: quoted when it holds ";", ",", a
// double quote, a control (below 32, or DEL), or begins or ends with a
// space.
void appendCsvField(const std::string& text, std::string& out) {
  // A field with a leading or trailing space is quoted so the space is kept; an empty field stays
  // unquoted and writes nothing.
  bool quoted = !text.empty() && (text.front() == ' ' || text.back() == ' ');
  for (const char byte : text) {
    const auto code = static_cast<unsigned char>(byte);
    if (byte == ';' || byte == ',' || byte == '"' || code < 32 || code == 127) {
      quoted = true;
    }
  }
  if (quoted) out += '"';
  for (const char byte : text) {
    // Inside the quotes each double quote is written twice: a"b becomes "a""b".
    if (byte == '"') out += '"';
    // Bytes 0x80 to 0x9F do not cause quoting; they are written as their table character in UTF-8.
    appendUtf8Of(unicodeOf(static_cast<unsigned char>(byte)), out);
  }
  if (quoted) out += '"';
}

// Appends the JSON string of the Windows-1252 `text`: its characters, with
// the double quote and the backslash escaped, and every control character
// (U+0000 to U+001F, U+007F to U+009F) as its escape.
void appendJsonString(const std::string& text, std::string& out) {
  out += '"';
  for (const char byte : text) {
    // The switch works on the mapped character, so a byte that the table maps to a C1 control is
    // escaped by the range test below.
    const char32_t ch = unicodeOf(static_cast<unsigned char>(byte));
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) {
          const char* digits = "0123456789abcdef";
          out += "\\u00";
          out += digits[ch >> 4];
          out += digits[ch & 15];
        } else {
          appendUtf8Of(ch, out);
        }
    }
  }
  out += '"';
}

}  // namespace

std::string referenceUtf8(std::string_view text) {
  std::string out;
  for (const char byte : text) {
    appendUtf8Of(unicodeOf(static_cast<unsigned char>(byte)), out);
  }
  return out;
}

std::vector<ReferenceUsage> referenceUsages(
    const std::vector<ReferenceRow>& rows) {
  ReferenceTable table;
  for (const ReferenceRow& row : rows) {
    table.append(row.variable, row.translator, row.section);
  }
  // The same consolidation and reading as referenceReport's first section, without writing the
  // file.
  table.consolidate();
  std::vector<ReferenceUsage> usages;
  for (std::int64_t slot = 1; slot <= table.count(); ++slot) {
    if (table.key(slot).empty()) continue;
    usages.push_back(
        {table.variable(slot), table.translator(slot), table.sections(slot)});
  }
  return usages;
}

std::vector<ReferenceFigures> referenceFigures(
    const std::vector<ReferenceUsage>& usages) {
  std::vector<ReferenceFigures> figures;
  std::map<std::string, std::size_t> places;  // in `figures`, by variable
  for (const ReferenceUsage& usage : usages) {
    // emplace leaves an existing entry alone, so place holds the variable's first index and isNew
    // is true only on its first usage, which keeps figures in first-usage order.
    const auto [place, isNew] = places.emplace(usage.variable, figures.size());
    if (isNew) figures.push_back({usage.variable});
    const std::size_t i = place->second;
    // Each usage counts one translator; the section tests look for the name inside the joined
    // text, so Rules+Outgoing counts in both.
    ++figures[i].translators;
    if (usage.sections.find("Rules") != std::string::npos) ++figures[i].rules;
    if (usage.sections.find("Outgoing") != std::string::npos) {
      ++figures[i].outgoing;
    }
  }
  return figures;
}

std::string referenceCsv(const std::vector<ReferenceUsage>& usages) {
  std::string csv = "\xEF\xBB\xBFVariable;Translator;Section\r\n";
  for (const ReferenceUsage& usage : usages) {
    appendCsvField(usage.variable, csv);
    csv += ';';
    appendCsvField(usage.translator, csv);
    csv += ';';
    // The sections text goes in as it is, without the quoting and UTF-8 conversion the two names
    // get.
    csv += usage.sections;
    csv += "\r\n";
  }
  return csv;
}

std::string referenceJson(std::string_view listingFileName,
                          std::size_t translators,
                          const std::vector<ReferenceUsage>& usages,
                          const std::vector<ReferenceFigures>& figures) {
  std::string json = "{\"format\": \"listvars\", \"version\": 1, \"listing\": ";
  appendJsonString(std::string(listingFileName), json);
  json +=
      ", \"translators\": " + std::to_string(translators) + ",\n \"usages\": [";
  for (std::size_t i = 0; i < usages.size(); ++i) {
    const ReferenceUsage& usage = usages[i];
    // Each item starts on its own line, and a comma closes the item before it; the first gets only
    // the newline.
    json += i == 0 ? "\n" : ",\n";
    json += "  {\"variable\": ";
    appendJsonString(usage.variable, json);
    json += ", \"translator\": ";
    appendJsonString(usage.translator, json);
    json += ", \"sections\": [";
    // Only the exact text Rules+Outgoing becomes two items; any other sections text becomes one
    // item, written without escaping.
    if (usage.sections == "Rules+Outgoing") {
      json += "\"Rules\", \"Outgoing\"";
    } else {
      json += "\"" + usage.sections + "\"";
    }
    json += "]}";
  }
  // An empty list closes straight after its bracket, as "usages": [], while a filled one closes on
  // its own indented line.
  json += usages.empty() ? "],\n" : "\n ],\n";
  json += " \"variables\": [";
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const ReferenceFigures& figure = figures[i];
    json += i == 0 ? "\n" : ",\n";
    json += "  {\"variable\": ";
    appendJsonString(figure.variable, json);
    json += ", \"translators\": " + std::to_string(figure.translators) +
            ", \"rules\": " + std::to_string(figure.rules) +
            ", \"outgoing\": " + std::to_string(figure.outgoing) + "}";
  }
  // Closes the variables array and the object the same way, with a final newline.
  json += figures.empty() ? "]}\n" : "\n ]}\n";
  return json;
}

}  // namespace listvars

namespace listvars {
namespace {

// One (variable, label, section) triple of a list of pairs, and the sign
// of its line when only one side has it.
struct ReferenceChange {
  std::string key;  // variable + " " + label
  int sectionRank;  // 0 for Rules, 1 for Outgoing
  std::string variable;
  std::string translator;
  std::string section;
  // Stays ' ' until referenceChanges marks the triple '+' or '-'.
  char sign = ' ';
};

std::vector<ReferenceChange> triplesOf(
    const std::vector<ReferenceUsage>& usages) {
  std::vector<ReferenceChange> triples;
  for (const ReferenceUsage& usage : usages) {
    // A usage gives one triple per section its text names, so Rules+Outgoing gives two.
    for (const std::string section : {"Rules", "Outgoing"}) {
      if (usage.sections.find(section) == std::string::npos) continue;
      triples.push_back({usage.variable + " " + usage.translator,
                         section == "Rules" ? 0 : 1, usage.variable,
                         usage.translator, section});
    }
  }
  return triples;
}

bool sameTriple(const ReferenceChange& a, const ReferenceChange& b) {
  // Variable and label are compared through the joined key; sectionRank follows from the section.
  return a.key == b.key && a.section == b.section;
}

// The text shown for Windows-1252 bytes: UTF-8, controls as "?".
std::string shownText(const std::string& text) {
  std::string out;
  for (const char byte : text) {
    const char32_t ch = unicodeOf(static_cast<unsigned char>(byte));
    // Controls, including bytes the table maps to C1 controls, become "?", so a name holding a
    // line break still takes one output line.
    appendUtf8Of(ch < 0x20 || (ch >= 0x7F && ch <= 0x9F) ? U'?' : ch, out);
  }
  return out;
}

}  // namespace

std::string referenceChanges(const std::vector<ReferenceUsage>& older,
                             const std::vector<ReferenceUsage>& newer,
                             bool csv) {
  // Both sides are split into triples, so a pair that only gained or lost a section shows as one
  // line for that section.
  const std::vector<ReferenceChange> was = triplesOf(older);
  const std::vector<ReferenceChange> now = triplesOf(newer);
  std::vector<ReferenceChange> changes;
  std::size_t added = 0;
  std::size_t removed = 0;
  // Each triple of newer that no triple of older matches is an addition; the nested scan is
  // quadratic in the number of triples.
  for (const ReferenceChange& triple : now) {
    bool found = false;
    for (const ReferenceChange& other : was) found |= sameTriple(triple, other);
    if (!found) {
      changes.push_back(triple);
      changes.back().sign = '+';
      ++added;
    }
  }
  for (const ReferenceChange& triple : was) {
    bool found = false;
    for (const ReferenceChange& other : now) found |= sameTriple(triple, other);
    if (!found) {
      changes.push_back(triple);
      changes.back().sign = '-';
      ++removed;
    }
  }
  // Ordered by key through compareText, and within one key Rules before Outgoing by sectionRank;
  // the sign plays no part.
  std::sort(changes.begin(), changes.end(),
            [](const ReferenceChange& a, const ReferenceChange& b) {
              const int order = compareText(a.key, b.key);
              return order != 0 ? order < 0 : a.sectionRank < b.sectionRank;
            });
  // Split after the escapes because the C that follows is a hex digit and would be read into the
  // last escape.
  std::string out = csv ? "\xEF\xBB\xBF"
                          "Change;Variable;Translator;Section\r\n"
                        : "";
  for (const ReferenceChange& change : changes) {
    if (csv) {
      out += change.sign;
      out += ';';
      appendCsvField(change.variable, out);
      out += ';';
      appendCsvField(change.translator, out);
      out += ";" + change.section + "\r\n";
    } else {
      out += change.sign;
      out += " " + shownText(change.variable) + " " +
             shownText(change.translator) + " " + change.section + "\n";
    }
  }
  // CSV output has the header and rows only, with no summary line, even when nothing changed.
  if (csv) return out;
  if (added == 0 && removed == 0) return out + "Aucune diff\xC3\xA9rence\n";
  // The singular is used only for exactly one; the literals are split so the letter after each hex
  // escape stays out of it.
  const std::string addedPart =
      std::to_string(added) + (added == 1 ? " utilisation ajout\xC3\xA9"
                                            "e"
                                          : " utilisations ajout\xC3\xA9"
                                            "es");
  const std::string removedPart =
      std::to_string(removed) + (removed == 1 ? " retir\xC3\xA9"
                                                "e"
                                              : " retir\xC3\xA9"
                                                "es");
  // With no removals, only the added part follows.
  if (removed == 0) return out + addedPart + "\n";
  // With only removals, the line starts with the count and the usage word, then reuses removedPart
  // without its number: substr skips as many characters as the count has digits, two for 12.
  if (added == 0) {
    return out + std::to_string(removed) +
           (removed == 1 ? " utilisation" : " utilisations") +
           removedPart.substr(std::to_string(removed).size()) + "\n";
  }
  return out + addedPart + ", " + removedPart + "\n";
}

}  // namespace listvars
