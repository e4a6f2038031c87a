#include "report/packed_key.h"

#include <algorithm>

namespace listvars {

PackedKey PackedKey::fromText(std::string_view text) {
  const std::size_t length = std::min(text.size(), kMaxKeyBytes);
  unsigned char bytes[kMaxKeyBytes] = {};
  std::copy_n(text.data(), length, bytes);
  std::uint64_t head = 0;
  for (int i = 0; i < 8; ++i) head = (head << 8) | bytes[i];
  return PackedKey(head, std::uint32_t{bytes[8]} << 24 |
                             std::uint32_t{bytes[9]} << 16 |
                             static_cast<std::uint32_t>(length));
}

}  // namespace listvars
