// Pseudo-random texts for differential tests: each text is a run of pieces
// drawn from a fixed list, so that the bytes a scanner cares about (operator
// bytes, keywords, commas, line feeds) occur far more often than in random
// bytes. The generator is its own (xorshift64*), so a seed gives the same
// texts with every compiler and standard library.
#ifndef LISTVARS_TESTS_PIECE_GENERATOR_H_
#define LISTVARS_TESTS_PIECE_GENERATOR_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace listvars {

class PieceGenerator {
 public:
  // `pieces` must not be empty; `seed` must not be 0.
  PieceGenerator(std::uint64_t seed, std::vector<std::string> pieces)
      : state_(seed), pieces_(std::move(pieces)) {}

  // Returns a text of 0 to maxPieces - 1 pieces; maxPieces must be at
  // least 1.
  std::string next(int maxPieces) {
    std::string text;
    const std::uint64_t count = below(static_cast<std::uint64_t>(maxPieces));
    for (std::uint64_t i = 0; i < count; ++i) {
      text += pieces_[below(pieces_.size())];
    }
    return text;
  }

  // Returns a value from 0 to limit - 1; limit must be at least 1.
  std::uint64_t below(std::uint64_t limit) {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return ((state_ * 0x2545F4914F6CDD1DULL) >> 33) % limit;
  }

 private:
  std::uint64_t state_;
  std::vector<std::string> pieces_;
};

}  // namespace listvars

#endif  // LISTVARS_TESTS_PIECE_GENERATOR_H_
