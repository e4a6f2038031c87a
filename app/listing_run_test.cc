#include "app/listing_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/error_of.h"

namespace listvars {
namespace {

// A name on the command line that ends in ".txt", in any case, is the
// listing's file as given; its report is named from it without that end.
TEST(ListingRunTest, AGivenNameNamesItsListingAndItsReport) {
  const struct {
    const char* name;
    ReportForm form;
    const char* listing;
    const char* report;
    bool txtAdded;
  } kCases[] = {
      {"export", ReportForm::kText, "export.txt", "export-Liste Variables.txt",
       true},
      {"export.txt", ReportForm::kText, "export.txt",
       "export-Liste Variables.txt", false},
      {"EXPORT.TXT", ReportForm::kText, "EXPORT.TXT",
       "EXPORT-Liste Variables.txt", false},
      {"Export.Txt", ReportForm::kCsv, "Export.Txt",
       "Export-Liste Variables.csv", false},
      {"a.txt.txt", ReportForm::kText, "a.txt.txt", "a.txt-Liste Variables.txt",
       false},
      {"a.txt", ReportForm::kJson, "a.txt", "a-Liste Variables.json", false},
      {"a", ReportForm::kHtml, "a.txt", "a-Liste Variables.html", true},
      {"a.txtx", ReportForm::kText, "a.txtx.txt", "a.txtx-Liste Variables.txt",
       true},
      {"dir/.txt.TXT", ReportForm::kText, "dir/.txt.TXT",
       "dir/.txt-Liste Variables.txt", false},
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA.TXT",
       ReportForm::kText,
       "\xC5\x81\xC3\xB3"
       "d\xC5\xBA.TXT",
       "\xC5\x81\xC3\xB3"
       "d\xC5\xBA-Liste Variables.txt",
       false},
      // The rules of a typed name are not a given name's.
      {"a*", ReportForm::kText, "a*.txt", "a*-Liste Variables.txt", true},
  };
  for (const auto& c : kCases) {
    const ListingFiles files =
        givenListingFiles(FileName::fromSystem(c.name), {c.form});
    EXPECT_EQ(files.listing.system(), c.listing) << c.name;
    ASSERT_EQ(files.reports.size(), 1u) << c.name;
    EXPECT_EQ(files.reports[0].form, c.form) << c.name;
    EXPECT_EQ(files.reports[0].name.system(), c.report) << c.name;
    EXPECT_EQ(files.txtAdded, c.txtAdded) << c.name;
    EXPECT_EQ(listingFileNameOf(FileName::fromSystem(c.name)).system(),
              c.listing)
        << c.name;
  }
  for (const char* empty : {"", ".txt", ".TXT"}) {
    EXPECT_EQ(errorOf([&] {
                givenListingFiles(FileName::fromSystem(empty),
                                  {ReportForm::kText});
              }),
              kBadFileName)
        << empty;
  }
}

// A typed name that ends in ".txt", in any case, drops it before ".txt" is
// added: a dragged file types its whole path. The listing's name, which
// the size line and the report's first line show, is then NAME.txt.
TEST(ListingRunTest, ATypedNameDropsItsTxtBeforeTxtIsAdded) {
  const struct {
    const char* typed;  // Windows-1252
    const char* listingText;
    const char* reportText;
  } kCases[] = {
      {"export", "export.txt", "export-Liste Variables.txt"},
      {"export.txt", "export.txt", "export-Liste Variables.txt"},
      {"EXPORT.TXT", "EXPORT.txt", "EXPORT-Liste Variables.txt"},
      {"D:\\travail\\caf\xE9.Txt", "D:\\travail\\caf\xE9.txt",
       "D:\\travail\\caf\xE9-Liste Variables.txt"},
      {"a.txt.txt", "a.txt.txt", "a.txt-Liste Variables.txt"},
      {"a.txtx", "a.txtx.txt", "a.txtx-Liste Variables.txt"},
  };
  for (const auto& c : kCases) {
    const ListingFiles files = typedListingFiles(c.typed);
    EXPECT_EQ(files.listing.text(), c.listingText) << c.typed;
    ASSERT_EQ(files.reports.size(), 1u) << c.typed;
    EXPECT_EQ(files.reports[0].form, ReportForm::kText) << c.typed;
    EXPECT_EQ(files.reports[0].name.text(), c.reportText) << c.typed;
    EXPECT_EQ(files.listing.system(),
              FileName::fromText(c.listingText).system())
        << c.typed;
    EXPECT_TRUE(files.txtAdded) << c.typed;
  }
  // A typed name holds no wildcard, and is not empty once ".txt" is gone.
  for (const char* bad : {"a*", "q?", "*.txt", ".txt", ".TXT"}) {
    EXPECT_EQ(errorOf([&] { typedListingFiles(bad); }), kBadFileName) << bad;
  }
}

// Every form asked for gets its report, named from the listing's name
// with the suffix of its form, in the order asked.
TEST(ListingRunTest, EachFormGetsItsReport) {
  const ListingFiles files =
      givenListingFiles(FileName::fromSystem("dir/X.TXT"),
                        {ReportForm::kText, ReportForm::kCsv, ReportForm::kJson,
                         ReportForm::kHtml});
  EXPECT_EQ(files.listing.system(), "dir/X.TXT");
  std::vector<std::string> reports;
  for (const Report& report : files.reports) {
    reports.push_back(report.name.system());
  }
  EXPECT_EQ(reports,
            (std::vector<std::string>{
                "dir/X-Liste Variables.txt", "dir/X-Liste Variables.csv",
                "dir/X-Liste Variables.json", "dir/X-Liste Variables.html"}));
}

TEST(ListingRunTest, ReportsAreKnownByTheEndOfTheirName) {
  const struct {
    const char* name;
    bool isReport;
  } kCases[] = {
      {"a-Liste Variables.txt", true},
      {"dir/a-Liste Variables.csv", true},
      {"a-Liste Variables.json", true},
      {"dir/a-Liste Variables.html", true},
      {"a-Liste Variables.htm", false},
      {"a-Liste Variables.json.txt", false},
      {"a-Liste Variables.JSON", false},
      {"-Liste Variables.txt", true},
      {"a-Liste Variables.txt.txt", false},
      {"a-Liste Variables", false},
      {"a-liste variables.txt", false},
      {"a.txt", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(isReportFileName(c.name), c.isReport) << c.name;
  }
}

}  // namespace
}  // namespace listvars
