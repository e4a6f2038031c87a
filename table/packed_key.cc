#include "table/packed_key.h"

namespace listvars {

PackedKey* dropRepeats(PackedKey* first, PackedKey* last) {
  if (first == last) return last;
  PackedKey* kept = first;
  for (PackedKey* key = first + 1; key != last; ++key) {
    if (sameText(*kept, *key)) {
      *kept = PackedKey(kept->head(), kept->tail() | key->marks());
    } else {
      *++kept = *key;
    }
  }
  return kept + 1;
}

}  // namespace listvars
