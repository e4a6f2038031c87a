#include "report/change_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "table/usage_table.h"
#include "tests/shown_bytes.h"
#include "tests/string_sink.h"

namespace listvars {
namespace {

// A row as a scan appends it.
struct Row {
  const char* variable;
  const char* label;
  Sections sections;
};

constexpr Sections R = kRulesSection;
constexpr Sections O = kOutgoingSection;

UsageTable tableOf(const std::vector<Row>& rows) {
  UsageTable table;
  for (const Row& row : rows)
    table.append(row.variable, row.label, row.sections);
  table.consolidate();
  return table;
}

std::string changesOf(const std::vector<Row>& older,
                      const std::vector<Row>& newer, ChangeForm form,
                      ChangeCounts* counts = nullptr) {
  const UsageTable was = tableOf(older);
  const UsageTable now = tableOf(newer);
  StringSink out;
  const ChangeCounts written =
      writeChanges(was.byVariable(), now.byVariable(), form, out);
  EXPECT_TRUE(written.written);
  if (counts != nullptr) *counts = written;
  return out.written;
}

TEST(ChangeWriterTest, EachUsageThatChangedInOneSectionIsOneLine) {
  const struct {
    const char* what;
    std::vector<Row> older;
    std::vector<Row> newer;
    const char* lines;  // UTF-8
  } kCases[] = {
      {"nothing on either side", {}, {}, ""},
      {"the same usages, in another order and repeated",
       {{"A1", "001.001", R}, {"B2", "001.001", O}, {"C3", "002.001", R}},
       {{"C3", "002.001", R},
        {"B2", "001.001", O},
        {"A1", "001.001", R},
        {"A1", "001.001", R}},
       ""},
      {"a translator added, in both sections",
       {{"A1", "001.001", R}},
       {{"A1", "001.001", R}, {"K1", "003.001", R}, {"K1", "003.001", O}},
       "+ K1 003.001 Rules\n+ K1 003.001 Outgoing\n"},
      {"everything removed",
       {{"K1", "003.001", O}, {"A1", "001.002", R}},
       {},
       "- A1 001.002 Rules\n- K1 003.001 Outgoing\n"},
      {"a section gained and one lost by pairs in both",
       {{"A1", "001.001", R}, {"B1", "001.001", R | O}},
       {{"A1", "001.001", R | O}, {"B1", "001.001", O}},
       "+ A1 001.001 Outgoing\n- B1 001.001 Rules\n"},
      {"a usage that moved from Rules to Outgoing: Rules first",
       {{"A1", "001.001", R}},
       {{"A1", "001.001", O}},
       "- A1 001.001 Rules\n+ A1 001.001 Outgoing\n"},
      {"a label that moved",
       {{"N1", "010.005", R}, {"N2", "010.005", O}},
       {{"N1", "010.006", R}, {"N2", "010.006", O}},
       "- N1 010.005 Rules\n+ N1 010.006 Rules\n"
       "- N2 010.005 Outgoing\n+ N2 010.006 Outgoing\n"},
      // The keys' byte order: "A  001.001" (the name "A ") comes before
      // "A 001.002" (the name "A"), and "a1" after "Z9".
      {"the order of the report's keys",
       {{"a1", "001.001", R}, {"A", "001.002", R}, {"", "001.001", R}},
       {{"Z9", "001.001", R}, {"A ", "001.001", O}, {"A", "001.001", R}},
       "-  001.001 Rules\n+ A  001.001 Outgoing\n+ A 001.001 Rules\n"
       "- A 001.002 Rules\n+ Z9 001.001 Rules\n- a1 001.001 Rules\n"},
      // Windows-1252 letters in UTF-8; controls, C0, DEL and C1 (the five
      // undefined bytes), as "?".
      {"names and labels shown, never obeyed",
       {},
       {{"\xE9t", "001.001", R},
        {"\x80", "001.001", R},
        {"\x1B[", "\x9D\x7F\x01.\x81\xE0\t", O}},
       "+ ?[ ???.?\xC3\xA0? Outgoing\n"
       "+ \xE2\x82\xAC 001.001 Rules\n"
       "+ \xC3\xA9t 001.001 Rules\n"},
  };
  for (const auto& c : kCases) {
    ChangeCounts counts;
    const std::string lines =
        changesOf(c.older, c.newer, ChangeForm::kLines, &counts);
    const std::string expected = c.lines;
    EXPECT_EQ(lines, expected) << c.what << ": " << shownBytes(lines);
    std::size_t added = 0;
    std::size_t removed = 0;
    for (std::size_t at = 0; at < expected.size();
         at = expected.find('\n', at) + 1) {
      ++(expected[at] == '+' ? added : removed);
    }
    EXPECT_EQ(counts.added, added) << c.what;
    EXPECT_EQ(counts.removed, removed) << c.what;
  }
}

TEST(ChangeWriterTest, TheCsvFormHasTheReportsBytesAndQuotes) {
  const std::string csv = changesOf(
      {{"A1", "001.001", R}, {"2 ", "001.002", R | O}, {"x\"", "0;1.002", R}},
      {{"A1", "001.001", O},
       {";a", "001.001", O},
       {"\x01z", "001.003", R},
       {"\xE9t", "001.001", R}},
      ChangeForm::kCsv);
  EXPECT_EQ(csv,
            "\xEF\xBB\xBF"
            "Change;Variable;Translator;Section\r\n"
            "+;\"\x01z\";001.003;Rules\r\n"
            "-;\"2 \";001.002;Rules\r\n"
            "-;\"2 \";001.002;Outgoing\r\n"
            "+;\";a\";001.001;Outgoing\r\n"
            "-;A1;001.001;Rules\r\n"
            "+;A1;001.001;Outgoing\r\n"
            "-;\"x\"\"\";\"0;1.002\";Rules\r\n"
            "+;\xC3\xA9t;001.001;Rules\r\n")
      << shownBytes(csv);
  // Without changes, the header alone.
  EXPECT_EQ(changesOf({{"A1", "001.001", R}}, {{"A1", "001.001", R}},
                      ChangeForm::kCsv),
            "\xEF\xBB\xBF"
            "Change;Variable;Translator;Section\r\n");
}

// Keeps each write apart.
class WriteLog final : public ByteSink {
 public:
  explicit WriteLog(bool takes = true) : takes_(takes) {}
  bool writeBytes(std::string_view bytes) override {
    writes.emplace_back(bytes);
    return takes_;
  }
  std::vector<std::string> writes;

 private:
  bool takes_;
};

// Enough changes for several blocks: each write ends a line, and a refused
// write is the last one, the counts whole all the same.
TEST(ChangeWriterTest, ChangesGoOutInBlocksOfWholeLines) {
  UsageTable older;
  UsageTable newer;
  std::size_t pairs = 0;
  for (int t = 0; t < 20000; ++t) {
    const std::string label = std::to_string(100 + t / 1000) + "." +
                              std::to_string(1000 + t % 1000).substr(1);
    for (const char* variable : {"\xE9\x01", "A1", "K2"}) {
      older.append(variable, label, R);
      newer.append(variable, label, O);
      ++pairs;
    }
  }
  older.consolidate();
  newer.consolidate();
  for (const ChangeForm form : {ChangeForm::kLines, ChangeForm::kCsv}) {
    WriteLog log;
    const ChangeCounts counts =
        writeChanges(older.byVariable(), newer.byVariable(), form, log);
    EXPECT_TRUE(counts.written);
    EXPECT_EQ(counts.added, pairs);
    EXPECT_EQ(counts.removed, pairs);
    ASSERT_GT(log.writes.size(), 1u);
    std::size_t lines = 0;
    for (const std::string& write : log.writes) {
      ASSERT_FALSE(write.empty());
      EXPECT_EQ(write.back(), '\n');
      lines += static_cast<std::size_t>(
          std::count(write.begin(), write.end(), '\n'));
    }
    EXPECT_EQ(lines, 2 * pairs + (form == ChangeForm::kCsv ? 1 : 0));

    WriteLog refusing(false);
    const ChangeCounts refused =
        writeChanges(older.byVariable(), newer.byVariable(), form, refusing);
    EXPECT_FALSE(refused.written);
    EXPECT_EQ(refused.added, pairs);
    EXPECT_EQ(refused.removed, pairs);
    EXPECT_EQ(refusing.writes.size(), 1u);
  }
}

}  // namespace
}  // namespace listvars
