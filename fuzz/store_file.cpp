// The store file as it is read at start: any bytes a crash, a sync tool or a user left there.
#include <string>

#include "fuzz_support.hpp"
#include "data/store_format.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto contents = mirevo::data::deserialize_store(mirevo::fuzz::as_text(data, size));
  if (!contents) {
    FUZZ_CHECK(contents.error().starts_with("Failed to deserialize store. "));
    return 0;
  }
  FUZZ_CHECK(contents->is_object());
  // Whatever was read is saved again, and the saved text reads back to the same contents
  // and saves to the same text.
  const auto text = mirevo::data::serialize_store(*contents);
  FUZZ_CHECK(text.has_value());
  const auto again = mirevo::data::deserialize_store(*text);
  FUZZ_CHECK(again && *again == *contents);
  const auto text_again = mirevo::data::serialize_store(*again);
  FUZZ_CHECK(text_again && *text_again == *text);
  return 0;
}
