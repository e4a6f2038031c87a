// Microbenchmarks of the program's phases on generated listings: finding
// the translators, scanning them into the usage table, consolidating the
// table, and writing the report's two orders to a file. Each phase runs on
// listings of 4 MB and 32 MB, so that the two results also show whether
// the phase grows linearly. From 1 MB up, on two cores, each phase takes
// two threads: the processor time shown is the main thread's, and the real
// time is the one to read. The bytes processed are those of the listing.
// Consolidating is also timed on a listing whose labels start again every
// 100,000 translators, as they do in any listing of more than a million
// translators: its rows then come in several ascending runs of labels, which
// have to be merged.
//
//   build/bench/phases_benchmark [--benchmark_filter=Consolidate]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/listing_generator.h"
#include "files/text_file.h"
#include "listing/listing_scanner.h"
#include "report/text_writer.h"
#include "table/usage_table.h"

namespace listvars {
namespace {

constexpr std::uint64_t kSeed = 2024;
constexpr std::int64_t kMegabyte = 1000 * 1000;

// Labels start again after this many translators in the listings of
// BM_Consolidate/wrapped.
constexpr std::uint64_t kWrappedLabels = 100 * 1000;

// The generated listing of `megabytes` MB whose labels start again after
// `labels` translators, made once per size and label count.
const ListingText& listingOf(
    std::int64_t megabytes,
    std::uint64_t labels = ListingGenerator::kLabelCount) {
  static std::map<std::pair<std::int64_t, std::uint64_t>, ListingText> listings;
  const auto key = std::make_pair(megabytes, labels);
  auto found = listings.find(key);
  if (found == listings.end()) {
    const auto bytes = static_cast<std::size_t>(megabytes * kMegabyte);
    found =
        listings
            .emplace(key, ListingText(generateListing(bytes, kSeed, labels)))
            .first;
  }
  return found->second;
}

// A table filled by scanning the listing of `megabytes` MB.
void scanInto(std::int64_t megabytes, UsageTable& table,
              std::uint64_t labels = ListingGenerator::kLabelCount) {
  ListingScan scan(listingOf(megabytes, labels));
  scan.appendRowsTo(table);
}

void setBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * state.range(0) * kMegabyte);
}

void BM_FindTranslators(benchmark::State& state) {
  const std::string_view listing = listingOf(state.range(0)).view();
  for (auto _ : state) {
    std::vector<std::size_t> starts = findTranslators(listing);
    benchmark::DoNotOptimize(starts.data());
  }
  setBytes(state);
}
BENCHMARK(BM_FindTranslators)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_ScanListing(benchmark::State& state) {
  listingOf(state.range(0));
  for (auto _ : state) {
    UsageTable table;
    scanInto(state.range(0), table);
    benchmark::DoNotOptimize(table);
    state.PauseTiming();  // releasing the table is not part of the scan
    table = UsageTable();
    state.ResumeTiming();
  }
  setBytes(state);
}
BENCHMARK(BM_ScanListing)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);

// Consolidates the table of a listing whose labels start again after
// `labels` translators.
void BM_Consolidate(benchmark::State& state, std::uint64_t labels) {
  listingOf(state.range(0), labels);
  for (auto _ : state) {
    state.PauseTiming();
    UsageTable table;
    scanInto(state.range(0), table, labels);
    state.ResumeTiming();
    table.consolidate();
    benchmark::DoNotOptimize(table);
    state.PauseTiming();
    table = UsageTable();
    state.ResumeTiming();
  }
  setBytes(state);
}
BENCHMARK_CAPTURE(BM_Consolidate, ascending, ListingGenerator::kLabelCount)
    ->Arg(4)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Consolidate, wrapped, kWrappedLabels)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond);

// Writes to a file in the temporary directory, which each write replaces
// as the program replaces an earlier report: the system's part is the copy
// into its file cache and the rename.
void BM_WriteReport(benchmark::State& state) {
  listingOf(state.range(0));
  const std::string reportName =
      (std::filesystem::temp_directory_path() / "phases_benchmark_report.txt")
          .string();
  for (auto _ : state) {
    state.PauseTiming();
    UsageTable table;
    scanInto(state.range(0), table);
    table.consolidate();
    TextFile file;
    state.ResumeTiming();
    writeTextReport("listing.txt", FileName::fromText(reportName), table, file);
    state.PauseTiming();
    table = UsageTable();
    state.ResumeTiming();
  }
  std::filesystem::remove(reportName);
  setBytes(state);
}
BENCHMARK(BM_WriteReport)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace listvars

BENCHMARK_MAIN();
