/*
 * Packs the export folder once in the constructor and offers it as an AssetTable, so tests can
 * read known assets without the generated table.
 */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "assets/asset_table.hpp"
#include "assets/pack.hpp"

namespace mirevo::testing {

// A table packed from the small export in fixtures/export, laid out like the generated one.
class FixtureTable {
 public:
  FixtureTable() {
    auto packed = pack::pack_folder(MIREVO_TEST_FIXTURES "/export");
    if (!packed) throw std::runtime_error(packed.error());
    packed_ = std::move(*packed);
    // Each block keeps a raw pointer into packed_'s compressed bytes, so packed_ must be in its
    // final place first and stay unchanged afterwards.
    for (const auto& b : packed_.blocks) {
      blocks_.push_back({reinterpret_cast<const unsigned char*>(b.compressed.data()), b.compressed.size(), b.raw_size});
    }
    for (const auto& e : packed_.entries) entries_.push_back({e.key, e.block});
  }

  [[nodiscard]] AssetTable table() const { return AssetTable(entries_, blocks_); }
  [[nodiscard]] const pack::Packed& packed() const { return packed_; }

 private:
  pack::Packed packed_;
  std::vector<AssetBlock> blocks_;
  std::vector<AssetEntry> entries_;
};

}  // namespace mirevo::testing
