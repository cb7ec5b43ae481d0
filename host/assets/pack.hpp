#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace mirevo::pack {

struct PackedBlock {
  std::string compressed;
  std::size_t raw_size;
};

struct PackedEntry {
  std::string key;
  std::uint32_t block;
};

struct Packed {
  std::vector<PackedEntry> entries;  // sorted by key
  std::vector<PackedBlock> blocks;
};

// Packs every regular file under `root` as "/" + its relative path; identical contents
// are compressed once and share a block. Fails when `root` is missing or holds no file.
[[nodiscard]] std::expected<Packed, std::string> pack_folder(const std::filesystem::path& root);

// C++ source defining embedded_assets() over `packed`.
[[nodiscard]] std::string generate_source(const Packed& packed);

}  // namespace mirevo::pack
