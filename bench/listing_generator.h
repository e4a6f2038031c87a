// Generated listings for benchmarks and for the tests that compare the
// program with its literal model on large inputs. A listing looks like the
// export of a real line controller: a short header, then translators
// numbered from "Translator 0.0:" up (labels 000.000, 000.001, ...; after
// 999.999, or after a smaller number of translators when asked, the
// numbers start again at 0.0, so labels then repeat). Each
// translator has a Rules section of 1 to 6 comparisons that mix all seven
// operators (==, <=, >=, !=, =, <, >), sometimes with spaces around the
// operator, and an Outgoing line "<verb> at v1,v2" where either side can be
// a number. Lines end in LF alone. The text depends only on the seed.
#ifndef LISTVARS_BENCH_LISTING_GENERATOR_H_
#define LISTVARS_BENCH_LISTING_GENERATOR_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace listvars {

class ListingGenerator {
 public:
  // The most translators whose labels differ: 000.000 to 999.999.
  static constexpr std::uint64_t kLabelCount = 1000 * 1000;

  // `seed` may be any value, 0 included. After `labelCount` translators
  // (1 to kLabelCount) the numbers start again from 0.0.
  explicit ListingGenerator(std::uint64_t seed,
                            std::uint64_t labelCount = kLabelCount);

  // Appends the listing's header lines to `out`; they hold no "Translator".
  void appendHeader(std::string& out);

  // Appends the next translator, with its number and its rules, to `out`.
  void appendTranslator(std::string& out);

  // How many translators appendTranslator has written.
  std::uint64_t translatorCount() const { return translators_; }

 private:
  // A value from 0 to limit - 1 (limit at least 1).
  std::uint32_t below(std::uint32_t limit);
  void appendVariable(std::string& out);
  void appendNumber(std::string& out, std::uint32_t value);
  void appendRule(std::string& out);

  std::uint64_t state_;
  std::uint64_t seed_;
  std::uint64_t labelCount_;
  std::uint64_t translators_ = 0;
};

// Returns a whole listing of at least `minBytes` bytes (a header and as many
// translators as that takes), the same for the same seed and label count.
std::string generateListing(
    std::size_t minBytes, std::uint64_t seed,
    std::uint64_t labelCount = ListingGenerator::kLabelCount);

}  // namespace listvars

#endif  // LISTVARS_BENCH_LISTING_GENERATOR_H_
