/*
 * Feeds addresses to classify_link and checks whether each one loads in the app, goes outside or
 * is refused.
 */
#include <gtest/gtest.h>

#include "core/link_policy.hpp"

namespace mirevo {
namespace {

TEST(LinkPolicy, OnlyTheAppOriginLoadsInTheWindow) {
  const std::pair<std::string, LinkTarget> cases[] = {
      {"mirevo://localhost/leetcode/tracker/", LinkTarget::app},
      {"mirevo://localhost", LinkTarget::app},
      {"mirevo://localhost?x", LinkTarget::app},
      {"mirevo://localhost.evil.com/", LinkTarget::refused},
      {"mirevo://localhost@evil/", LinkTarget::refused},
      {"mirevo://ipc/x", LinkTarget::refused},
      {"https://github.com/someone", LinkTarget::external},
      {"HTTP://example.com", LinkTarget::external},
      {"mailto:hello@example.com", LinkTarget::external},
      {"javascript:alert(1)", LinkTarget::refused},
      {"file:///etc/passwd", LinkTarget::refused},
      {"about:blank", LinkTarget::refused},
      {"data:text/html,<b>x</b>", LinkTarget::refused},
      {"https:evil", LinkTarget::refused},
      {"", LinkTarget::refused},
  };
  for (const auto& [uri, target] : cases) EXPECT_EQ(classify_link(uri, "mirevo://localhost"), target) << uri;
}

}  // namespace
}  // namespace mirevo
