/*
 * Reads JSON in two passes. The first streams the text through DepthScan, which only counts open
 * arrays and objects; the second builds the value, and runs only if the first stayed within the
 * limit. Failures of either pass come back as words, not exceptions.
 */
#include "core/bounded_json.hpp"

namespace mirevo {
namespace {

using Json = nlohmann::json;

// Counts depth and keeps nothing; stops the scan at the first level past the limit. The
// library's SAX driver keeps its own stack on the heap, so this scan itself never recurses.
struct DepthScan {
  int max_depth;
  int depth = 0;
  bool too_deep = false;

  bool open() {
    // With a limit of 2, "[[1]]" reaches depth 2 and passes, while the third bracket of "[[[" sets
    // the flag. Returning false makes the parser stop there.
    if (++depth > max_depth) too_deep = true;
    return !too_deep;
  }
  bool close() {
    --depth;
    return true;
  }
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(Json::number_integer_t) { return true; }
  bool number_unsigned(Json::number_unsigned_t) { return true; }
  bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
  bool string(Json::string_t&) { return true; }
  bool binary(Json::binary_t&) { return true; }
  bool start_object(std::size_t) { return open(); }
  bool key(Json::string_t&) { return true; }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};


}  // namespace

bool nests_deeper_than(std::string_view text, int max_depth) {
  // The parse result is ignored because it is false for malformed text as well; only the flag
  // tells the two apart.
  DepthScan scan{max_depth};
  (void)Json::sax_parse(text, &scan, Json::input_format_t::json, false);
  return scan.too_deep;
}

std::expected<Json, std::string> parse_bounded_json(std::string_view text, int max_depth) {
  if (nests_deeper_than(text, max_depth)) {
    return std::unexpected("it nests deeper than " + std::to_string(max_depth) + " levels");
  }
  try {
    return Json::parse(text);
  } catch (const Json::exception& error) {
    return std::unexpected(json_error_cause(error));
  }
}

std::string json_error_cause(const Json::exception& error) {
  std::string_view text = error.what();
  if (text.starts_with("[json.exception.")) {
    // Cuts through the first "] ", so later brackets in the message stay.
    if (auto end = text.find("] "); end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

}  // namespace mirevo
