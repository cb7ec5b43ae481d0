/*
 * Picks the content type sent with a body. A table of byte patterns is tried in order, then the
 * text after leading white space is compared with HTML openings and an XML declaration. An empty
 * result from that sniffing is the signal to go on to the name's extension, whose lookup ends in a
 * default, so the answer is not empty.
 */
#include "protocol/content_type.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace mirevo {
namespace {

// Our own table rather than libmagic: the type names must be exactly these (for example
// "application/font-woff" for WOFF2 and "image/vnd.microsoft.icon" for icons).
struct Signature {
  // RIFF files begin with a four-byte tag and a four-byte size, so the name that tells WEBP from
  // WAVE sits at byte 8.
  size_t offset;
  std::string_view bytes;
  std::string_view type;
};

using namespace std::string_view_literals;

// The sv suffix keeps the zero bytes: built from a plain literal, the icon pattern would end
// before its first byte, be empty and match every body.
constexpr std::array kSignatures{
    // images
    Signature{0, "\x89PNG\r\n\x1A\n"sv, "image/png"sv},
    Signature{0, "\xFF\xD8\xFF"sv, "image/jpeg"sv},
    Signature{0, "GIF87a"sv, "image/gif"sv},
    Signature{0, "GIF89a"sv, "image/gif"sv},
    Signature{8, "WEBP"sv, "image/webp"sv},
    Signature{0, "BM"sv, "image/bmp"sv},
    Signature{0, "\x00\x00\x01\x00"sv, "image/vnd.microsoft.icon"sv},
    Signature{0, "II*\x00"sv, "image/tiff"sv},
    Signature{0, "MM\x00*"sv, "image/tiff"sv},
    // fonts
    Signature{0, "wOFF"sv, "application/font-woff"sv},
    Signature{0, "wOF2"sv, "application/font-woff"sv},
    Signature{0, "\x00\x01\x00\x00\x00"sv, "application/font-sfnt"sv},
    Signature{0, "OTTO"sv, "application/font-sfnt"sv},
    // audio and video
    Signature{0, "ID3"sv, "audio/mpeg"sv},
    Signature{0, "OggS"sv, "audio/ogg"sv},
    Signature{0, "fLaC"sv, "audio/x-flac"sv},
    Signature{8, "WAVE"sv, "audio/x-wav"sv},
    Signature{4, "ftyp"sv, "video/mp4"sv},
    Signature{0, "\x1A\x45\xDF\xA3"sv, "video/webm"sv},
    // archives and documents
    Signature{0, "PK\x03\x04"sv, "application/zip"sv},
    Signature{0, "\x1F\x8B"sv, "application/gzip"sv},
    Signature{0, "7z\xBC\xAF\x27\x1C"sv, "application/x-7z-compressed"sv},
    Signature{0, "Rar!\x1A\x07"sv, "application/vnd.rar"sv},
    Signature{0, "%PDF-"sv, "application/pdf"sv},
    Signature{0, "\0asm"sv, "application/wasm"sv},
};

// Text starts after leading white space, compared without regard to letter case.
constexpr std::array<std::string_view, 17> kHtmlStarts{
    "<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1", "<DIV", "<FONT",
    "<TABLE", "<A", "<STYLE", "<TITLE", "<B", "<BODY", "<BR", "<P", "<!--"};

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
  });
}

std::string_view by_extension(std::string_view name) {
  const auto dot = name.rfind('.');
  // Without a dot the whole name counts as the extension, and case matters: "js" gives
  // text/javascript, "a.JS" gets the default.
  const std::string_view ext = dot == std::string_view::npos ? name : name.substr(dot + 1);
  if (ext == "js") return "text/javascript";
  if (ext == "css") return "text/css";
  if (ext == "html") return "text/html";
  if (ext == "ico") return "image/vnd.microsoft.icon";
  if (ext == "json") return "application/json";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "txt") return "text/plain";
  return "text/html";
}

// The body's type by file signature, or empty when no signature matches.
std::string sniff_content_type(std::string_view body) {
  for (const auto& sig : kSignatures) {
    // The length test must come first, since substr throws when the offset lies past the end; WEBP
    // needs 8 + 4 = 12 bytes.
    if (body.size() >= sig.offset + sig.bytes.size() &&
        body.substr(sig.offset, sig.bytes.size()) == sig.bytes) {
      return std::string(sig.type);
    }
  }
  const auto first = body.find_first_not_of(" \t\n\r\f");
  const std::string_view text = first == std::string_view::npos ? "" : body.substr(first);
  for (const auto start : kHtmlStarts) {
    // An HTML start counts only when a tag-ending byte follows it ("<B" is not "<BODY").
    if (starts_with_nocase(text, start)) {
      if (start == "<!--") return "text/html";
      // For "<body>" the entry "<B" meets "o" and the loop goes on to "<BODY", which ">" follows.
      // A tag that ends the body or is followed by a line break does not count.
      if (text.size() > start.size() && (text[start.size()] == ' ' || text[start.size()] == '>')) {
        return "text/html";
      }
    }
  }
  if (starts_with_nocase(text, "<?xml")) return "text/xml";
  return {};
}

}  // namespace

std::string content_type(std::string_view body, std::string_view name) {
  // An SVG that opens with an XML declaration would be sniffed as text/xml, so here the name alone
  // decides.
  if (!name.ends_with(".svg")) {
    if (auto sniffed = sniff_content_type(body); !sniffed.empty()) return sniffed;
  }
  return std::string(by_extension(name));
}

}  // namespace mirevo
