// Token extraction: picks the variable names out of one section of one
// translator. Rules sections hold names in front of comparison operators;
// Outgoing sections hold two names around a comma after "at ". A name is
// always the bytes that stand at a fixed place next to an operator or the
// comma, whatever they are: spaces, digits, punctuation and line feeds can
// all be part of a name, and a name can be one byte long or empty.
//
// The operations run in time linear in the section's length and allocate
// nothing once the caller's buffers have grown to the largest section.
#ifndef LISTVARS_LISTING_TOKEN_EXTRACTION_H_
#define LISTVARS_LISTING_TOKEN_EXTRACTION_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "table/packed_key.h"

namespace listvars {

// A variable name held by value: up to kMaxVariableBytes bytes and their
// number, so that lists of names never touch the heap per name.
class VariableName {
 public:
  constexpr VariableName() = default;

  // Holds the first kMaxVariableBytes bytes of `text` (all of a shorter
  // text). The extraction never gives longer texts.
  explicit VariableName(std::string_view text)
      : size_(static_cast<unsigned char>(text.size() < kMaxVariableBytes
                                             ? text.size()
                                             : kMaxVariableBytes)) {
    for (std::size_t i = 0; i < size_; ++i) bytes_[i] = text[i];
  }

  // The name's bytes; a view into this object.
  std::string_view text() const { return std::string_view(bytes_, size_); }

  friend bool operator==(const VariableName& a, const VariableName& b) {
    return a.text() == b.text();
  }
  friend bool operator!=(const VariableName& a, const VariableName& b) {
    return !(a == b);
  }

 private:
  char bytes_[kMaxVariableBytes] = {};
  unsigned char size_ = 0;
};

// Storage that extractRuleVariables reuses from one call to the next.
struct RuleScratch {
  // One bit per byte of the section, lowest bit first and 64 to a word, set
  // where the section holds "=", ">", "<" and "!" respectively. The first
  // `words` words of each belong to the last section; the vectors only
  // grow.
  std::vector<std::uint64_t> masks[4];
  // Likewise, set where the first pass blanked the byte.
  std::vector<std::uint64_t> blanks;
  std::size_t words = 0;
};

// Appends to `names` the names of the Rules section `section`, in the
// order found. The first pass takes the two bytes in
// front of every "==", then every "<=", ">=" and "!=" (each kind wholly
// before the next, left to right within a kind), and blanks those two bytes,
// the operator and the byte after it in a working copy, so a name that
// starts right after a handled operator begins with a space. The second
// pass, on what the first left, takes the name in front of the first "=",
// or failing that the first ">", or failing that the first "<", and keeps
// only the text after it, until none is left. An operator at the first
// byte of the text it is searched in gives that text's last byte as the
// name, one at the second byte gives the empty name, and either ends its
// pass. `scratch` is storage whose capacity is reused from call to call;
// after a call its first mask marks every "=" of `section`.
// `section` is not changed.
void extractRuleVariables(std::string_view section, RuleScratch& scratch,
                          std::vector<VariableName>& names);

// Appends to `names` the two bytes in front of every "==" of `section`,
// from left to right and overlapping pairs included: each search resumes
// at the second "=" of the pair before, so a pair at the first byte of what
// remains gives the section's last byte and one at its second byte the
// empty name. Reads the "=" mask that extractRuleVariables left in
// `scratch` for the same section.
void extractEqualPairVariables(std::string_view section,
                               const RuleScratch& scratch,
                               std::vector<VariableName>& names);

// Appends to `names` the names of the Outgoing section `section`: none,
// one or two. Only the first "at " counts, also at the end
// of a longer word. When the five bytes after it (fewer at the end of the
// text) hold a comma, their first two bytes and their last two bytes are
// the candidates, in that order; a candidate that starts with a decimal
// digit is dropped.
void extractOutgoingVariables(std::string_view section,
                              std::vector<VariableName>& names);

}  // namespace listvars

#endif  // LISTVARS_LISTING_TOKEN_EXTRACTION_H_
