/*
 * Finds an asset by key and unpacks its Brotli block into a new string on each lookup. Entries
 * point to blocks by index, and a failure at any step gives an empty optional.
 */
#include "assets/asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>

namespace mirevo {

const AssetEntry* AssetTable::find(std::string_view key) const {
  // The binary search needs the entries sorted by key.
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                   [](const AssetEntry& e, std::string_view k) { return e.key < k; });
  return it != entries_.end() && it->key == key ? &*it : nullptr;
}

bool AssetTable::contains(std::string_view key) const { return find(key) != nullptr; }

std::optional<std::string> AssetTable::lookup(std::string_view key) const {
  const AssetEntry* entry = find(key);
  if (entry == nullptr || entry->block >= blocks_.size()) return std::nullopt;
  const AssetBlock& block = blocks_[entry->block];
  std::string out(block.raw_size, '\0');
  size_t out_size = out.size();
  const auto result = BrotliDecoderDecompress(block.size, block.data, &out_size,
                                              reinterpret_cast<uint8_t*>(out.data()));
  // The unpacked length must match the recorded size exactly; a shorter result counts as a
  // failure.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || out_size != block.raw_size) return std::nullopt;
  return out;
}

}  // namespace mirevo
