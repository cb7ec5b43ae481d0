/*
 * Tests the methods, header names and header values that a page wants to put on a request. The
 * checks are separate: a name can be a proper token and still be forbidden, so a caller needs both
 * answers. They look at the text alone and keep no state.
 */
#include "http/header_rules.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "http/text.hpp"

namespace mirevo::http {
namespace {

constexpr std::array<std::string_view, 20> kForbidden{
    "accept-charset", "accept-encoding", "access-control-request-headers", "access-control-request-method",
    "connection",     "content-length",  "cookie",                         "date",
    "dnt",            "expect",          "host",                           "origin",
    "referer",        "set-cookie",      "te",                             "trailer",
    "transfer-encoding", "upgrade",      "via",
    // The signed-in session's token: only the host sends it, and only with the session.
    "x-csrftoken"};

bool is_tchar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

}  // namespace

bool is_token(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), is_tchar); }

bool is_valid_header_value(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char raw) {
    // Where char is signed, bytes from 0x80 up would be negative and fall below 0x20; the cast
    // keeps UTF-8 text valid.
    const auto c = static_cast<unsigned char>(raw);
    return (c < 0x20 && c != '\t') || c == 0x7F;
  });
}

bool is_forbidden_request_header(std::string_view name) {
  const std::string lower = ascii_lower(name);
  // Whole families are refused by prefix, so "Sec-Fetch-Mode" needs no entry in the list.
  if (lower.starts_with("proxy-") || lower.starts_with("sec-")) return true;
  return std::find(kForbidden.begin(), kForbidden.end(), lower) != kForbidden.end();
}

}  // namespace mirevo::http
