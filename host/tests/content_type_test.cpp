/*
 * Checks that content_type goes by the start of the body where it recognises it, then by the
 * name's extension, and falls back to text/html when neither decides.
 */
#include <gtest/gtest.h>

#include "protocol/content_type.hpp"

namespace mirevo {
namespace {

struct TypeCase {
  std::string body;
  std::string name;
  std::string type;
};

// The .svg name is the exception to signature first: odd.svg stays image/svg+xml though its body
// opens with <html>. A tag name must also end to count, so "<b>bold" is HTML while "<bold is"
// falls through to .txt.
TEST(ContentType, SignatureFirstThenExtension) {
  // Bodies with zero bytes need an explicit length, or the string would end at the first one.
  const TypeCase cases[] = {
      {"<!DOCTYPE html><html>", "leetcode/tracker", "text/html"},
      {"  \n<HTML lang=en>", "page.txt", "text/html"},
      {"<!doctype HTML>", "x.json", "text/html"},
      {std::string("wOF2\0\1", 6), "static/a.woff2", "application/font-woff"},
      {std::string("wOFF\0\1", 6), "static/a.woff", "application/font-woff"},
      {std::string("\0\0\1\0\4\0", 6), "favicon.ico", "image/vnd.microsoft.icon"},
      {std::string("\0\0\1\0\4\0", 6), "icon-with-no-extension", "image/vnd.microsoft.icon"},
      {"\x89PNG\r\n\x1A\nrest", "a.bin", "image/png"},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "logo.svg", "image/svg+xml"},
      {"<html><svg/>", "odd.svg", "image/svg+xml"},
      {"console.log(1)", "static/app.js", "text/javascript"},
      {"body{}", "static/app.css", "text/css"},
      {"{\"name\":\"Mirevo\"}", "manifest.json", "application/json"},
      {"payload", "leetcode/tracker/index.txt", "text/plain"},
      {"<bold is not a tag start", "notes.txt", "text/plain"},
      {"<b>bold</b>", "notes.txt", "text/html"},
      {"anything", "no-extension", "text/html"},
      {"anything", "archive.zip.unknown", "text/html"},
      {"", "empty.js", "text/javascript"},
  };
  for (const auto& c : cases) EXPECT_EQ(content_type(c.body, c.name), c.type) << c.name;
}

}  // namespace
}  // namespace mirevo
