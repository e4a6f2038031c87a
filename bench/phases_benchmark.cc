// Microbenchmarks of the program's phases on generated listings: finding
// the translators, scanning them into the usage table, consolidating the
// table, and writing the report (which re-keys and re-sorts the table by
// translator). Each phase runs on listings of 4 MB and 32 MB, so that the
// two results also show whether the phase grows linearly. The bytes
// processed are those of the listing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/listing_generator.h"
#include "report/report_writer.h"
#include "report/usage_table.h"
#include "scan/listing_scanner.h"
#include "textio/console.h"
#include "textio/text_file.h"

namespace listvars {
namespace {

constexpr std::uint64_t kSeed = 2024;
constexpr std::int64_t kMegabyte = 1000 * 1000;

// A console that forgets everything.
class SilentConsole : public ConsoleText {
 public:
  void printItem(std::string_view) override {}
  void endLine() override {}
  std::string inputField() override { return std::string(); }
  void waitForKey() override {}
};

// The generated listing of `megabytes` MB, made once per size.
const std::string& listingOf(std::int64_t megabytes) {
  static std::map<std::int64_t, std::string> listings;
  auto found = listings.find(megabytes);
  if (found == listings.end()) {
    found = listings
                .emplace(megabytes,
                         generateListing(
                             static_cast<std::size_t>(megabytes * kMegabyte),
                             kSeed))
                .first;
  }
  return found->second;
}

// A table filled by scanning the listing of `megabytes` MB.
void scanInto(std::int64_t megabytes, UsageTable& table) {
  SilentConsole console;
  scanListing(listingOf(megabytes), table, console);
}

void setBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * state.range(0) * kMegabyte);
}

void BM_FindTranslators(benchmark::State& state) {
  const std::string& listing = listingOf(state.range(0));
  for (auto _ : state) {
    std::vector<std::int64_t> starts = findTranslators(listing);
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
    benchmark::DoNotOptimize(table.count());
    state.PauseTiming();  // releasing the table is not part of the scan
    table = UsageTable();
    state.ResumeTiming();
  }
  setBytes(state);
}
BENCHMARK(BM_ScanListing)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_Consolidate(benchmark::State& state) {
  listingOf(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    UsageTable table;
    scanInto(state.range(0), table);
    state.ResumeTiming();
    table.consolidate();
    benchmark::DoNotOptimize(table.count());
    state.PauseTiming();
    table = UsageTable();
    state.ResumeTiming();
  }
  setBytes(state);
}
BENCHMARK(BM_Consolidate)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);

// Writes to the null device, so that the disk does not take part.
void BM_WriteReport(benchmark::State& state) {
  listingOf(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    UsageTable table;
    scanInto(state.range(0), table);
    table.consolidate();
    SilentConsole console;
    TextFile file;
    state.ResumeTiming();
    writeReport("listing.txt", "/dev/null", table, file, console);
    state.PauseTiming();
    table = UsageTable();
    state.ResumeTiming();
  }
  setBytes(state);
}
BENCHMARK(BM_WriteReport)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace listvars

BENCHMARK_MAIN();
