/*
 * Turns a data: URL into a MIME type and body bytes without network access. decode_data_url()
 * normalises the URL text, splits it at the first comma, percent-decodes the part after it and,
 * when the type ends in a base64 marker, decodes that result once more. The part before the comma
 * then goes through parse_mime_type(), which rebuilds it in a uniform form. A type that fails to
 * parse becomes a default; bad base64 is an error.
 */
#include "http/data_url.hpp"

#include <cctype>

#include "http/header_rules.hpp"
#include "http/text.hpp"
#include "protocol/percent_decode.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace mirevo::http {
namespace {

constexpr std::string_view kAsciiWhitespace = "\t\n\f\r ";

// -1 marks a character outside the alphabet, "=" included, so padding must be removed before this
// is asked.
int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The forgiving base64 decode of the Infra standard.
std::optional<std::string> forgiving_base64(std::string_view input) {
  std::string data;
  for (char c : input) {
    if (kAsciiWhitespace.find(c) == std::string_view::npos) data += c;
  }
  // Padding is optional but removed only from a length divisible by 4: "TWE=" becomes "TWE", while
  // "TW=" keeps its "=" and fails below.
  if (data.size() % 4 == 0) {
    if (data.ends_with("==")) data.resize(data.size() - 2);
    else if (data.ends_with('=')) data.pop_back();
  }
  // One leftover character carries 6 bits, too few for a byte.
  if (data.size() % 4 == 1) return std::nullopt;
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : data) {
    const int value = base64_value(c);
    if (value < 0) return std::nullopt;
    buffer = (buffer << 6) | static_cast<unsigned>(value);
    bits += 6;
    // A byte is emitted once 8 bits are waiting: "TWE" gives 18 bits, so two bytes, "Ma", and the
    // last 2 bits are dropped. Bits already used shift out of the top of the unsigned buffer.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

// The cast keeps bytes from 0x80 up positive where char is signed; otherwise they would fail the
// range test.
bool is_quoted_string_char(char raw) {
  const auto c = static_cast<unsigned char>(raw);
  return c == '\t' || (c >= 0x20 && c != 0x7F);
}

// The MIME type parser and serialiser of the MIME Sniffing standard.
std::optional<std::string> parse_mime_type(std::string_view input) {
  input = trim(input, kHttpWhitespace);
  const std::size_t slash = input.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view type = input.substr(0, slash);
  std::size_t position = slash + 1;
  // npos is larger than the size, so min() turns "no semicolon" into the end of the input.
  const std::size_t semicolon = std::min(input.find(';', position), input.size());
  const std::string_view subtype = trim(input.substr(position, semicolon - position), kHttpWhitespace);
  if (!is_token(type) || !is_token(subtype) || subtype.find_first_of(kHttpWhitespace) != std::string_view::npos) {
    return std::nullopt;
  }
  std::string result = ascii_lower(type) + "/" + ascii_lower(subtype);
  std::vector<std::pair<std::string, std::string>> parameters;
  position = semicolon;
  while (position < input.size()) {
    ++position;  // the ";"
    while (position < input.size() && kHttpWhitespace.find(input[position]) != std::string_view::npos) ++position;
    const std::size_t name_end = std::min(input.find_first_of(";=", position), input.size());
    const std::string name = ascii_lower(input.substr(position, name_end - position));
    position = name_end;
    if (position < input.size()) {
      // A name without "=" is dropped: in "a/b;x;y=1" only y survives.
      if (input[position] == ';') continue;
      ++position;  // the "="
    }
    if (position >= input.size()) break;
    std::string value;
    if (input[position] == '"') {
      ++position;
      while (position < input.size()) {
        const char c = input[position++];
        if (c == '"') break;
        if (c == '\\') {
          if (position >= input.size()) {
            value += '\\';
            break;
          }
          value += input[position++];
        } else {
          value += c;
        }
      }
      // Text between the closing quote and the next ";" is ignored.
      position = std::min(input.find(';', position), input.size());
    } else {
      const std::size_t end = std::min(input.find(';', position), input.size());
      value = std::string(trim(input.substr(position, end - position), kHttpWhitespace));
      position = end;
      if (value.empty()) continue;
    }
    // The first of duplicate parameters wins.
    const bool known = std::any_of(parameters.begin(), parameters.end(), [&](const auto& p) { return p.first == name; });
    if (is_token(name) && std::all_of(value.begin(), value.end(), is_quoted_string_char) && !known) {
      parameters.emplace_back(name, std::move(value));
    }
  }
  for (const auto& [name, value] : parameters) {
    result += ";" + name + "=";
    if (is_token(value)) {
      result += value;
      continue;
    }
    result += '"';
    for (char c : value) {
      if (c == '"' || c == '\\') result += '\\';
      result += c;
    }
    result += '"';
  }
  return result;
}

}  // namespace

std::expected<DataUrl, std::string> decode_data_url(std::string_view url) {
  // What the URL parser would keep: no surrounding controls or spaces, no tabs or newlines,
  // and no fragment.
  const auto c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!url.empty() && c0_or_space(url.front())) url.remove_prefix(1);
  while (!url.empty() && c0_or_space(url.back())) url.remove_suffix(1);
  std::string input;
  for (char c : url) {
    if (c != '\t' && c != '\n' && c != '\r') input += c;
  }
  input = std::string(input.substr(0, input.find('#')));
  if (ascii_lower(std::string_view(input).substr(0, 5)) != "data:") return std::unexpected("failed to process data url");
  const std::string_view rest = std::string_view(input).substr(5);
  const std::size_t comma = rest.find(',');
  if (comma == std::string_view::npos) return std::unexpected("failed to process data url");
  std::string mime_type(trim(rest.substr(0, comma), kAsciiWhitespace));
  // Decoded before the base64 step, so "%3D" counts as padding.
  std::string body = percent_decode_bytes(rest.substr(comma + 1));

  // ";base64", with any spaces before "base64", marks a base64 body.
  const std::string lowered = ascii_lower(mime_type);
  if (lowered.ends_with("base64")) {
    // Lower-casing keeps the length, so the cut fits the original text. Without a ";" before the
    // word the body stays as it is.
    std::string_view head = std::string_view(mime_type).substr(0, mime_type.size() - 6);
    while (head.ends_with(' ')) head.remove_suffix(1);
    if (head.ends_with(';')) {
      head.remove_suffix(1);
      mime_type = std::string(head);
      auto decoded = forgiving_base64(body);
      if (!decoded) return std::unexpected("failed to decode data url into bytes");
      body = std::move(*decoded);
    }
  }
  // ";charset=utf-8" becomes "text/plain;charset=utf-8"; an empty type has no "/" and takes the
  // default below.
  if (mime_type.starts_with(';')) mime_type = "text/plain" + mime_type;
  return DataUrl{parse_mime_type(mime_type).value_or("text/plain;charset=US-ASCII"), std::move(body)};
}

}  // namespace mirevo::http
