#include "data/store_contents_merge.hpp"

#include "data/tracker_merge.hpp"

namespace mirevo::data {

Json merge_store_contents(const Json& mine, const Json& theirs) {
  Json merged = theirs.is_object() ? theirs : Json::object();
  if (mine.is_object()) {
    for (const auto& [key, value] : mine.items()) merged[key] = value;
  }
  const Json values = merge_tracker(mine, theirs).values;
  // Only the values one side has: a key neither had would make two equal files differ.
  for (const char* key : {kProgressKey, kCustomQuestionsKey, kSettingsKey}) {
    const bool present = (mine.is_object() && mine.contains(key)) || (theirs.is_object() && theirs.contains(key));
    if (present) merged[key] = values[key];
  }
  return merged;
}

}  // namespace mirevo::data
