// The request-to-asset path: any URL the engine hands the app scheme's handler.
#include <brotli/encode.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "protocol/app_protocol.hpp"
#include "protocol/request_name.hpp"
#include "protocol/utf8.hpp"

namespace {

using namespace std::string_view_literals;
constexpr std::string_view kOrigin = "mirevo://localhost";

// A small table shaped like the web export: pages, a folder index, assets with signatures,
// non-ASCII and space in names, and a page that is not valid UTF-8.
struct File {
  std::string_view key;
  std::string_view bytes;
};
constexpr std::array kFiles{
    File{"/a b.css", "body { margin: 0 }"sv},
    File{"/about.html", "<!DOCTYPE html><p>about \xFF\xC0 text</p>"sv},
    File{"/assets/app.js", "export const x = 1;"sv},
    File{"/caf\xC3\xA9.txt", "caf\xC3\xA9"sv},
    File{"/docs/index.html", "<html><p>docs</p></html>"sv},
    File{"/icon.png", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"sv},
    File{"/index.html", "<!DOCTYPE html><p>home</p>"sv},
};

struct Table {
  std::vector<std::vector<unsigned char>> compressed;
  std::vector<mirevo::AssetEntry> entries;
  std::vector<mirevo::AssetBlock> blocks;
  mirevo::AssetTable table{{}, {}};

  Table() {
    for (const File& file : kFiles) {
      std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(file.bytes.size()) + 16);
      size_t size = out.size();
      BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, file.bytes.size(),
                            reinterpret_cast<const uint8_t*>(file.bytes.data()), &size, out.data());
      out.resize(size);
      compressed.push_back(std::move(out));
    }
    for (std::size_t i = 0; i < kFiles.size(); ++i) {
      blocks.push_back({compressed[i].data(), compressed[i].size(), kFiles[i].bytes.size()});
      entries.push_back({kFiles[i].key, static_cast<std::uint32_t>(i)});
    }
    table = mirevo::AssetTable(entries, blocks);
  }
};

std::string_view header(const mirevo::Headers& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (key == name) return value;
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Table fixture;
  const mirevo::AssetTable& table = fixture.table;
  const std::string_view url = mirevo::fuzz::as_text(data, size);

  const std::string name = mirevo::request_name(url, kOrigin);
  FUZZ_CHECK(!mirevo::utf8_error(name));

  const mirevo::Answer answer = mirevo::answer_asset_request(table, url, kOrigin);
  FUZZ_CHECK(header(answer.headers, "Access-Control-Allow-Origin") == kOrigin);
  // The table has "/index.html", the last resort of every name, so every request is answered.
  FUZZ_CHECK(answer.status == 200);
  const auto resolved = mirevo::resolve_asset(table, name);
  FUZZ_CHECK(resolved.has_value());
  FUZZ_CHECK(table.contains(resolved->key));
  FUZZ_CHECK(answer.body == resolved->body);
  FUZZ_CHECK(header(answer.headers, "Content-Type") == resolved->content_type);
  // Pages are served as valid UTF-8 whatever the export holds; other assets byte for byte.
  const std::string stored = *table.lookup(resolved->key);
  if (resolved->key.ends_with(".html")) {
    FUZZ_CHECK(answer.body == mirevo::to_valid_utf8(stored));
    FUZZ_CHECK(!mirevo::utf8_error(answer.body));
  } else {
    FUZZ_CHECK(answer.body == stored);
  }
  // Only a URL on the app origin can name anything but the start page.
  const bool on_origin = url.size() > kOrigin.size() && url.starts_with(kOrigin) && url[kOrigin.size()] == '/';
  if (!on_origin) FUZZ_CHECK(resolved->key == "/index.html");
  return 0;
}
