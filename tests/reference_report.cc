#include "tests/reference_report.h"

#include <utility>

#include "tests/text_operations.h"

namespace listvars {

ReferenceTable::ReferenceTable() : variable_(1), translator_(1), key_(1) {}

void ReferenceTable::append(std::string_view variable,
                            std::string_view translator) {
  variable_.emplace_back(variable);
  translator_.emplace_back(translator);
  key_.emplace_back();
}

std::int64_t ReferenceTable::count() const {
  return static_cast<std::int64_t>(key_.size()) - 1;
}

void ReferenceTable::consolidate() {
  buildVariableKeys();
  sortByKey();
  removeDuplicates();
  sortByKey();
}

void ReferenceTable::buildVariableKeys() {
  for (std::size_t i = 1; i < key_.size(); ++i) {
    key_[i] = variable_[i] + " " + translator_[i];
  }
}

void ReferenceTable::buildTranslatorKeys() {
  for (std::size_t i = 1; i < key_.size(); ++i) {
    key_[i] = translator_[i].empty() ? std::string()
                                     : translator_[i] + " " + variable_[i];
  }
}

void ReferenceTable::sortByKey() {
  const std::int64_t last = count();
  std::int64_t gap = last + 1;
  for (;;) {
    gap /= 2;
    if (gap == 0) return;
    bool swapped;
    do {
      swapped = false;
      for (std::int64_t j = 0; j <= last - gap; ++j) {
        const auto a = static_cast<std::size_t>(j);
        const auto b = static_cast<std::size_t>(j + gap);
        if (compareText(key_[b], key_[a]) < 0) {
          std::swap(variable_[a], variable_[b]);
          std::swap(translator_[a], translator_[b]);
          std::swap(key_[a], key_[b]);
          swapped = true;
        }
      }
    } while (swapped);
    if (gap == 1) return;
  }
}

void ReferenceTable::removeDuplicates() {
  for (std::size_t i = key_.size() - 1; i >= 1; --i) {
    if (compareText(key_[i], key_[i - 1]) == 0) {
      variable_[i].clear();
      translator_[i].clear();
      key_[i].clear();
    }
  }
}

const std::string& ReferenceTable::key(std::int64_t slot) const {
  return key_.at(static_cast<std::size_t>(slot));
}

const std::string& ReferenceTable::variable(std::int64_t slot) const {
  return variable_.at(static_cast<std::size_t>(slot));
}

const std::string& ReferenceTable::translator(std::int64_t slot) const {
  return translator_.at(static_cast<std::size_t>(slot));
}

std::vector<std::string> ReferenceTable::shownKeys() const {
  std::vector<std::string> keys;
  for (std::size_t i = 1; i < key_.size(); ++i) {
    if (!key_[i].empty()) keys.push_back(key_[i]);
  }
  return keys;
}

ReferenceReport referenceReport(std::string_view listingFileName,
                                std::string_view reportFileName,
                                const std::vector<ReferenceRow>& rows) {
  ReferenceTable table;
  for (const ReferenceRow& row : rows)
    table.append(row.variable, row.translator);
  table.consolidate();

  const std::string name(listingFileName);
  std::string file;
  file += name + "\r\n";
  file += std::string(name.size(), '-') + "\r\n";
  file += "\r\n";
  file += "ORDRE ALPHABETIQUE DES VARIABLES\r\n";
  file += "--------------------------------\r\n";
  file += "Variable - Translator\r\n";
  const std::vector<std::string> byVariable = table.shownKeys();
  for (const std::string& key : byVariable) file += key + "\r\n";
  file += "Nombre variables :  " + std::to_string(byVariable.size()) + " \r\n";
  file += "  \r\n";
  file += "ORDRE DES TRANSLATORS\r\n";
  file += "---------------------\r\n";
  file += "Translator - Variable\r\n";
  table.buildTranslatorKeys();
  table.sortByKey();
  const std::vector<std::string> byTranslator = table.shownKeys();
  for (const std::string& key : byTranslator) file += key + "\r\n";
  const std::string count = std::to_string(byTranslator.size());
  file += "Nombre variables :  " + count + " \r\n";

  ReferenceReport report;
  report.fileBytes = std::move(file);
  report.lines = byTranslator.size();
  report.consoleLines.push_back(
      "Nbre variables utilis\xE9"
      "es :  " +
      count + " ");
  report.consoleLines.push_back("liste des variables dans : " +
                                std::string(reportFileName));
  return report;
}

}  // namespace listvars
