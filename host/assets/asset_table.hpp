#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mirevo {

// One Brotli-compressed block; several keys may share it.
struct AssetBlock {
  const unsigned char* data;
  std::size_t size;
  std::size_t raw_size;
};

struct AssetEntry {
  std::string_view key;  // "/" + path relative to the export folder
  std::uint32_t block;
};

// The read-only table compiled into the host. Entries are sorted by key. Nothing is
// cached: every lookup decompresses afresh, so concurrent lookups need no lock.
class AssetTable {
 public:
  constexpr AssetTable(std::span<const AssetEntry> entries, std::span<const AssetBlock> blocks)
      : entries_(entries), blocks_(blocks) {}

  // The decompressed bytes of `key`, or nothing when the key is absent or its block is corrupt.
  [[nodiscard]] std::optional<std::string> lookup(std::string_view key) const;
  [[nodiscard]] bool contains(std::string_view key) const;
  [[nodiscard]] std::span<const AssetEntry> entries() const { return entries_; }

 private:
  const AssetEntry* find(std::string_view key) const;

  std::span<const AssetEntry> entries_;
  std::span<const AssetBlock> blocks_;
};

// The table the build generated from the web export.
[[nodiscard]] const AssetTable& embedded_assets();

}  // namespace mirevo
