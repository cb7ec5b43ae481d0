/*
 * Checks how a store path given by a page is joined to the app data folder, or refused with a
 * message that quotes it.
 */
#include <gtest/gtest.h>

#include "store/store_path.hpp"

namespace mirevo::store {
namespace {

TEST(StorePath, StaysInsideTheDataFolder) {
  const std::string refused_tail = "` is refused: it must name a file inside the app data folder, as a relative path without `..`";
  // The second column holds the resolved path or the error text. Any ".." part is refused, even in
  // "a/../b.json", which would stay inside the folder; "./" and doubled slashes are merely tidied.
  const std::pair<std::string_view, std::string> cases[] = {
      {"lc-data.json", "/d/app/lc-data.json"},
      {"sub/dir/s.json", "/d/app/sub/dir/s.json"},
      {"./a//b.json", "/d/app/a/b.json"},
      {"/etc/passwd", "store path `/etc/passwd" + refused_tail},
      {"../lc-data.json", "store path `../lc-data.json" + refused_tail},
      {"a/../../x.json", "store path `a/../../x.json" + refused_tail},
      {"a/../b.json", "store path `a/../b.json" + refused_tail},
      {"", "store path `" + refused_tail},
      {".", "store path `." + refused_tail},
      {"sub/", "store path `sub/" + refused_tail},
  };
  for (const auto& [path, expected] : cases) {
    auto resolved = resolve_store_path("/d/app", path);
    EXPECT_EQ(resolved ? resolved->string() : resolved.error(), expected) << path;
  }
  // The explicit length keeps the NUL in the path; a plain literal would be cut to "a" and
  // accepted.
  EXPECT_FALSE(resolve_store_path("/d/app", std::string_view("a\0b", 3)));
  EXPECT_EQ(resolve_store_path("", "lc-data.json").error(), "unknown path");
}

}  // namespace
}  // namespace mirevo::store
