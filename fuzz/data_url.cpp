// Data URLs a page passes to the fetch command: decoding, and round trips of encoded bodies.
#include <string>

#include "fuzz_support.hpp"
#include "http/data_url.hpp"

namespace {

// Checks the data URL decoder in three ways, chosen by the first input byte; the remaining bytes
// are the input. Arbitrary text must either fail with one of two known messages or give a MIME
// type that survives a second decode. The other two modes encode the input with the small encoders
// here, independent of the decoder, and expect exactly the same bytes back along with the right
// MIME type.
std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int shift : {18, 12, 6, 0}) out += kDigits[(v >> shift) & 63];
  }
  // One or two bytes are left over and padded to four characters: "M" becomes "TQ==" and "Ma"
  // becomes "TWE=".
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += rest == 2 ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Escapes every byte, even letters, so no input byte can act as a URL delimiter: "/" becomes
// "%2F".
std::string percent_encoded(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input = mirevo::fuzz::as_text(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {  // any text
      const auto decoded = mirevo::http::decode_data_url(input);
      if (!decoded) {
        FUZZ_CHECK(decoded.error() == "failed to process data url" ||
                   decoded.error() == "failed to decode data url into bytes");
        return 0;
      }
      const std::string& mime = decoded->mime_type;
      FUZZ_CHECK(mime.find('/') != std::string::npos);
      // A serialised MIME type reads back as itself (when the URL can carry it unchanged).
      if (mime.find_first_of("#\t\n\r") == std::string::npos) {
        const auto again = mirevo::http::decode_data_url("data:" + mime + ",");
        FUZZ_CHECK(again && again->mime_type == mime && again->body.empty());
      }
      return 0;
    }
    case 1: {  // base64 bodies, with white space the forgiving decoder skips
      std::string encoded = base64(input);
      // Positions 0, 7, 14 and 21 get a space, a form feed, a tab and a newline, then the cycle
      // repeats. The size is read again each round because every insertion lengthens the text, and
      // white space may also land between padding signs.
      for (std::size_t at = 0; at < encoded.size(); at += 7) encoded.insert(at, 1, " \n\t\f"[at % 4]);
      const auto decoded = mirevo::http::decode_data_url("data:application/octet-stream;base64," + encoded);
      FUZZ_CHECK(decoded && decoded->body == input && decoded->mime_type == "application/octet-stream");
      return 0;
    }
    default: {  // percent-encoded bodies
      // Nothing stands between "data:" and the comma, so the default MIME type is expected below.
      const auto decoded = mirevo::http::decode_data_url("data:," + percent_encoded(input));
      FUZZ_CHECK(decoded && decoded->body == input && decoded->mime_type == "text/plain;charset=US-ASCII");
      return 0;
    }
  }
}
