// generate_listing: writes a generated listing of a requested size for the
// benchmarks and, on request, the pairs file beside it.
//
//   generate_listing SIZE SEED LISTING [PAIRS]
//
// SIZE is a byte count, with an optional K, M or G suffix (powers of 1000);
// the listing is that long, give or take one translator. PAIRS, when named,
// receives one "variable label" line for every row that the program's own
// scanner appends for the listing, in scan order and with repetitions: the
// input that a pipeline of standard tools would have to de-duplicate.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/listing_generator.h"
#include "listing/listing_scanner.h"
#include "table/usage_table.h"

namespace {

// The listing is produced and written in pieces of about this size, each
// made of whole translators.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

bool parseSize(const char* text, std::uint64_t& size) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (end == text) return false;
  std::uint64_t scale = 1;
  const std::string_view suffix(end);
  if (suffix == "K" || suffix == "k") {
    scale = 1000;
  } else if (suffix == "M" || suffix == "m") {
    scale = 1000 * 1000;
  } else if (suffix == "G" || suffix == "g") {
    scale = 1000 * 1000 * 1000;
  } else if (!suffix.empty()) {
    return false;
  }
  size = value * scale;
  return true;
}

// Writes `bytes` to `file` or ends the program with a message.
void writeOrDie(std::FILE* file, std::string_view bytes, const char* name) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    std::fprintf(stderr, "generate_listing: cannot write %s\n", name);
    std::exit(1);
  }
}

std::FILE* openOrDie(const char* name) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "generate_listing: cannot create %s\n", name);
    std::exit(1);
  }
  return file;
}

void closeOrDie(std::FILE* file, const char* name) {
  if (std::fclose(file) != 0) {
    std::fprintf(stderr, "generate_listing: cannot write %s\n", name);
    std::exit(1);
  }
}

// Appends to `pairs` the rows that the scanner appends for `piece`, which
// starts at a translator (or at the listing's header) and ends where the
// next translator begins or the listing ends: so each translator text is
// the same as in the whole listing.
void appendPairs(std::string_view piece, std::string& pairs) {
  listvars::TranslatorRows rows;
  const std::vector<std::size_t> starts = listvars::findTranslators(piece);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t end =
        i + 1 < starts.size() ? starts[i + 1] : piece.size();
    listvars::scanTranslator(piece.substr(starts[i], end - starts[i]), rows);
    for (const listvars::VariableName& name : rows.names) {
      pairs += name.text();
      pairs += ' ';
      pairs += rows.label.text();
      pairs += '\n';
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t size = 0;
  std::uint64_t seed = 0;
  if ((argc != 4 && argc != 5) || !parseSize(argv[1], size) ||
      !parseSize(argv[2], seed)) {
    std::fprintf(stderr,
                 "usage: generate_listing SIZE SEED LISTING [PAIRS]\n"
                 "  SIZE in bytes, optionally with a K, M or G suffix\n");
    return 2;
  }
  const char* listingName = argv[3];
  const char* pairsName = argc == 5 ? argv[4] : nullptr;

  std::FILE* listing = openOrDie(listingName);
  std::FILE* pairs = pairsName != nullptr ? openOrDie(pairsName) : nullptr;

  listvars::ListingGenerator generator(seed);
  std::string piece;
  std::string pairText;
  generator.appendHeader(piece);
  std::uint64_t written = 0;
  while (written + piece.size() < size) {
    const std::size_t pieceEnd =
        std::min<std::uint64_t>(kPieceBytes, size - written);
    while (piece.size() < pieceEnd) generator.appendTranslator(piece);
    writeOrDie(listing, piece, listingName);
    if (pairs != nullptr) {
      pairText.clear();
      appendPairs(piece, pairText);
      writeOrDie(pairs, pairText, pairsName);
    }
    written += piece.size();
    piece.clear();
  }
  if (!piece.empty()) {
    writeOrDie(listing, piece, listingName);
    written += piece.size();
  }
  closeOrDie(listing, listingName);
  if (pairs != nullptr) closeOrDie(pairs, pairsName);
  std::fprintf(stderr, "generate_listing: %llu bytes, %llu translators\n",
               static_cast<unsigned long long>(written),
               static_cast<unsigned long long>(generator.translatorCount()));
  return 0;
}
