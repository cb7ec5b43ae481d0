/*
 * Runs the packer over the export folder in the test fixtures and checks its three results: the
 * entries that map keys to blocks, the table that looks them up, and the C++ source generated from
 * them. Entries hold a block index, so files with equal contents can point at one block. The last
 * test builds a table by hand, without the packer, to feed it a block that cannot be decoded.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fixture_table.hpp"
#include "test_support.hpp"

namespace mirevo {
namespace {
namespace fs = std::filesystem;

const fs::path kExport = MIREVO_TEST_FIXTURES "/export";

TEST(Packer, EveryFileRoundTripsUnderItsKey) {
  testing::FixtureTable fixture;
  const AssetTable table = fixture.table();
  size_t files = 0;
  for (const auto& item : fs::recursive_directory_iterator(kExport)) {
    if (!item.is_regular_file()) continue;
    ++files;
    // The key is the path relative to the export root with forward slashes and one slash in front:
    // static/favicon.ico becomes "/static/favicon.ico".
    const std::string key = "/" + fs::relative(item.path(), kExport).generic_string();
    auto bytes = table.lookup(key);
    ASSERT_TRUE(bytes) << key;
    EXPECT_EQ(*bytes, testing::read_text(item.path())) << key;
  }
  // The loop proves that every file is in the table; the equal count proves that the table holds
  // nothing besides.
  EXPECT_EQ(table.entries().size(), files);
  EXPECT_FALSE(table.lookup("/index.html"));
  EXPECT_FALSE(table.lookup("leetcode/tracker/index.html")) << "keys carry one leading slash";
}

TEST(Packer, IdenticalFilesShareOneBlock) {
  testing::FixtureTable fixture;
  const auto& packed = fixture.packed();
  auto block_of = [&](std::string_view key) {
    for (const auto& e : packed.entries) {
      if (e.key == key) return static_cast<int>(e.block);
    }
    return -1;
  };
  EXPECT_EQ(block_of("/favicon.ico"), block_of("/static/favicon.ico"));
  EXPECT_EQ(block_of("/leetcode/tracker/index.txt"), block_of("/leetcode/tracker/settings/index.txt"));
  EXPECT_NE(block_of("/favicon.ico"), block_of("/manifest.json"));
  // The fixture has two pairs of equal files, the icons and the index.txt files, so each pair
  // saves one block and the rest must all differ.
  EXPECT_EQ(packed.blocks.size(), packed.entries.size() - 2);
}

TEST(Packer, MissingOrEmptyExportFails) {
  const auto missing = pack::pack_folder(kExport / "no-such-folder");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("web export not found"), std::string::npos);

  const fs::path empty = fs::temp_directory_path() / "mirevo-empty-export";
  fs::create_directories(empty);
  EXPECT_FALSE(pack::pack_folder(empty));
  fs::remove_all(empty);
}

TEST(Packer, GeneratedSourceNamesEveryKeyAndBlock) {
  testing::FixtureTable fixture;
  const std::string source = pack::generate_source(fixture.packed());
  for (const auto& e : fixture.packed().entries) {
    EXPECT_NE(source.find("R\"__(" + e.key + ")__\""), std::string::npos) << e.key;
  }
  // Blocks are numbered from zero, so with five blocks the last array is kBlock4[].
  EXPECT_NE(source.find("kBlock" + std::to_string(fixture.packed().blocks.size() - 1) + "[]"), std::string::npos);
  EXPECT_NE(source.find("const AssetTable& embedded_assets()"), std::string::npos);
}

TEST(AssetTable, CorruptBlockReadsAsMissing) {
  const unsigned char garbage[] = {0xFF, 0x00, 0x13, 0x37};
  const AssetBlock blocks[] = {{garbage, sizeof garbage, 10}};
  const AssetEntry entries[] = {{"/broken.txt", 0}};
  const AssetTable table(entries, blocks);
  // The key is still listed, since contains() does not depend on the block's bytes; a bad block
  // shows up at lookup.
  EXPECT_TRUE(table.contains("/broken.txt"));
  EXPECT_FALSE(table.lookup("/broken.txt"));
}

}  // namespace
}  // namespace mirevo
