#include "data/store_contents_merge.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "data/change_marks.hpp"
#include "data/study_lists_merge.hpp"
#include "data/tracker_merge.hpp"

namespace mirevo::data {
namespace {

const Json kNull;
const Json kEmptyObject = Json::object();

std::string text_of(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

const Json& member(const Json& object, const std::string& name) {
  if (!object.is_object()) return kNull;
  auto it = object.find(name);
  return it == object.end() ? kNull : *it;
}

std::string string_or_empty(const Json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

// When `name` of `key` last changed on a side, "" when that side does not say.
std::string time_of(const Json& store, const std::string& key, const std::string& name) {
  return string_or_empty(member(member(member(store, kChangedKey), key), name));
}

// Of two candidates the one with the greater rank, then the greater text; symmetric.
template <typename Rank>
const Json& pick(const Rank& rank_a, const Json& a, const Rank& rank_b, const Json& b) {
  if (rank_a != rank_b) return rank_a > rank_b ? a : b;
  return text_of(a) >= text_of(b) ? a : b;
}

// Nested objects joined member by member, the later timestamp text winning at the leaves.
Json join_times(const Json& a, const Json& b) {
  if (a.is_object() && b.is_object()) {
    Json joined = a;
    for (const auto& [name, value] : b.items()) {
      auto here = joined.find(name);
      joined[name] = here == joined.end() ? value : join_times(*here, value);
    }
    return joined;
  }
  if (a.is_null()) return b;
  if (b.is_null()) return a;
  return pick(0, a, 0, b);
}

std::string date_of(const Json& entry) { return string_or_empty(member(entry, "date")); }

// One review is one instant: entries with the same date are one (the greater text when they
// differ); entries without a date are kept once each. Ordered by date, then text.
Json join_histories(const Json& a, const Json& b) {
  std::map<std::string, Json> dated;
  std::map<std::string, Json> undated;
  for (const Json* side : {&a, &b}) {
    if (!side->is_array()) continue;
    for (const Json& entry : *side) {
      const std::string date = date_of(entry);
      if (date.empty()) {
        undated.emplace(text_of(entry), entry);
        continue;
      }
      auto [it, fresh] = dated.emplace(date, entry);
      if (!fresh) it->second = pick(0, it->second, 0, entry);
    }
  }
  Json joined = Json::array();
  for (auto& [text, entry] : undated) joined.push_back(std::move(entry));
  for (auto& [date, entry] : dated) joined.push_back(std::move(entry));
  return joined;
}

std::string last_review(const Json& history) {
  std::string last;
  if (history.is_array()) {
    for (const Json& entry : history) last = std::max(last, date_of(entry));
  }
  return last;
}

using RecordRank = std::pair<std::string, std::string>;  // last review, last change

std::string join_notes(const std::string& a, const RecordRank& rank_a, const std::string& b, const RecordRank& rank_b) {
  if (a == b || b.empty() || a.find(b) != std::string::npos) return a;
  if (a.empty() || b.find(a) != std::string::npos) return b;
  const bool a_first = rank_a != rank_b ? rank_a < rank_b : a < b;
  return (a_first ? a : b) + "\n\n" + kNotesMark + "\n" + (a_first ? b : a);
}

Json earliest(const Json& a, const Json& b) {
  if (!a.is_string()) return b.is_string() ? b : a;
  if (!b.is_string()) return a;
  return b.get<std::string>() < a.get<std::string>() ? b : a;
}

Json merge_records(const Json& a, const std::string& time_a, const Json& b, const std::string& time_b) {
  // A record no page can read gives way to a readable one.
  if (!a.is_object() || !b.is_object()) {
    if (a.is_object()) return merge_records(a, time_a, a, time_a);
    if (b.is_object()) return merge_records(b, time_b, b, time_b);
    return pick(0, a, 0, b);
  }
  const RecordRank rank_a{last_review(member(a, "reviewHistory")), time_a};
  const RecordRank rank_b{last_review(member(b, "reviewHistory")), time_b};
  Json record = Json::object();
  for (const Json* side : {&a, &b}) {
    for (const auto& [name, value] : side->items()) {
      if (name == "notes" || name == "reviewHistory" || name == "solvedAt" || record.contains(name)) continue;
      const bool in_a = a.contains(name), in_b = b.contains(name);
      record[name] = in_a && in_b ? pick(rank_a, a[name], rank_b, b[name]) : (in_a ? a[name] : b[name]);
    }
  }
  record["notes"] = join_notes(string_or_empty(member(a, "notes")), rank_a, string_or_empty(member(b, "notes")), rank_b);
  record["solvedAt"] = earliest(member(a, "solvedAt"), member(b, "solvedAt"));
  record["reviewHistory"] = join_histories(member(a, "reviewHistory"), member(b, "reviewHistory"));
  return record;
}

Json merge_progress(const Json& a, const Json& b, const Json& store_a, const Json& store_b) {
  Json progress = Json::object();
  for (const Json* side : {&a, &b}) {
    if (!side->is_object()) continue;
    for (const auto& [id, record] : side->items()) {
      if (progress.contains(id)) continue;
      const bool in_a = a.is_object() && a.contains(id), in_b = b.is_object() && b.contains(id);
      // A record on one side is put in the same order as a joined one (its history by date),
      // so merging the result again changes nothing.
      const Json& other = in_a && in_b ? (side == &a ? b[id] : a[id]) : record;
      const std::string time = time_of(side == &a ? store_a : store_b, kProgressKey, id);
      const std::string other_time = in_a && in_b ? time_of(side == &a ? store_b : store_a, kProgressKey, id) : time;
      progress[id] = merge_records(record, time, other, other_time);
    }
  }
  return progress;
}

std::map<std::string, std::pair<std::size_t, const Json*>> questions_by_name(const Json& list) {
  std::map<std::string, std::pair<std::size_t, const Json*>> named;
  if (!list.is_array()) return named;
  for (std::size_t i = 0; i < list.size(); ++i) named.emplace(question_mark_name(list[i]), std::pair{i, &list[i]});
  return named;
}

// Joined by id; the order: when each was added (or last changed), then its id. It depends on
// nothing but the joined set, so merging again never reorders; questions from a build that
// kept no times come first, by id.
Json merge_questions(const Json& a, const Json& b, const Json& store_a, const Json& store_b, const Json& changed) {
  const auto in_a = questions_by_name(a);
  const auto in_b = questions_by_name(b);
  using Key = std::tuple<std::string, double, std::string>;
  std::vector<std::pair<Key, Json>> joined;
  std::set<std::string> seen;
  for (const auto* side : {&in_a, &in_b}) {
    for (const auto& [name, place] : *side) {
      if (!seen.insert(name).second) continue;
      auto there_a = in_a.find(name);
      auto there_b = in_b.find(name);
      Json question = there_a != in_a.end() && there_b != in_b.end()
                          ? pick(time_of(store_a, kCustomQuestionsKey, name), *there_a->second.second,
                                 time_of(store_b, kCustomQuestionsKey, name), *there_b->second.second)
                          : *place.second;
      const Json& id = member(question, "id");
      joined.emplace_back(Key{string_or_empty(member(member(changed, kCustomQuestionsKey), name)),
                              id.is_number() ? id.get<double>() : 0.0, name},
                          std::move(question));
    }
  }
  std::ranges::sort(joined, [](const auto& x, const auto& y) { return x.first < y.first; });
  Json list = Json::array();
  for (auto& [key, question] : joined) list.push_back(std::move(question));
  return list;
}

Json merge_settings(const Json& a, const Json& b, const Json& store_a, const Json& store_b) {
  Json settings = Json::object();
  for (const Json* side : {&a, &b}) {
    if (!side->is_object()) continue;
    for (const auto& [name, value] : side->items()) {
      if (settings.contains(name)) continue;
      const bool in_a = a.is_object() && a.contains(name), in_b = b.is_object() && b.contains(name);
      if (name == "geminiApiKey") {
        // The key lives in the credential store; a stray one in a file is never spread.
        settings[name] = in_a && in_b && a[name] == b[name] ? a[name] : Json("");
        continue;
      }
      settings[name] = in_a && in_b ? pick(time_of(store_a, kSettingsKey, name), a[name],
                                           time_of(store_b, kSettingsKey, name), b[name])
                                    : value;
    }
  }
  return settings;
}

// The newest timestamp either mark holds.
void newest_time(const Json& marks, std::string& newest) {
  if (marks.is_string()) newest = std::max(newest, marks.get<std::string>());
  if (marks.is_object()) {
    for (const auto& [name, value] : marks.items()) newest_time(value, newest);
  }
}

bool erase_question(Json& list, const std::string& name) {
  if (!list.is_array()) return false;
  Json kept = Json::array();
  for (const Json& question : list) {
    if (question_mark_name(question) != name) kept.push_back(question);
  }
  const bool removed = kept.size() != list.size();
  list = std::move(kept);
  return removed;
}

bool holds(const Json& values, const std::string& name) {
  if (values.is_object()) return values.contains(name);
  if (values.is_array()) {
    return std::ranges::any_of(values, [&](const Json& question) { return question_mark_name(question) == name; });
  }
  return false;
}

// Drops expired markers, then lets each remaining one remove what did not change after it.
// The times stay as they are (a join of both sides), so merging again finds the same.
void apply_deletions(Json& merged, Json& changed, Json& deleted) {
  std::string newest;
  newest_time(changed, newest);
  newest_time(deleted, newest);
  const auto cutoff = timestamp_before(newest, kDeletionMarkerLifetime);
  for (const char* key : {kProgressKey, kCustomQuestionsKey, kStudyListsKey}) {
    auto markers = deleted.find(key);
    if (markers == deleted.end() || !markers->is_object()) continue;
    auto times = changed.find(key);
    auto values = merged.find(key);
    for (auto it = markers->begin(); it != markers->end();) {
      const std::string when = string_or_empty(*it);
      if (cutoff && when < *cutoff) {
        it = markers->erase(it);
        continue;
      }
      const std::string name = it.key();
      const std::string last_change = times != changed.end() ? string_or_empty(member(*times, name)) : std::string();
      const bool present = values != merged.end() && holds(*values, name);
      if (present && last_change > when) {
        it = markers->erase(it);  // changed again after the deletion: the change stands
        continue;
      }
      if (present) {
        if (values->is_object()) {
          values->erase(name);
        } else {
          erase_question(*values, name);
        }
      }
      ++it;
    }
  }
}

}  // namespace

Json merge_store_contents(const Json& mine, const Json& theirs) {
  const Json& a = mine.is_object() ? mine : kEmptyObject;
  const Json& b = theirs.is_object() ? theirs : kEmptyObject;
  Json changed = join_times(member(a, kChangedKey), member(b, kChangedKey));
  Json deleted = join_times(member(a, kDeletedKey), member(b, kDeletedKey));
  if (!changed.is_object()) changed = Json::object();
  if (!deleted.is_object()) deleted = Json::object();

  Json merged = Json::object();
  for (const Json* side : {&a, &b}) {
    for (const auto& [key, value] : side->items()) {
      if (merged.contains(key) || is_mark_key(key)) continue;
      const Json& va = member(a, key);
      const Json& vb = member(b, key);
      const bool both = a.contains(key) && b.contains(key);
      if (key == kProgressKey && (va.is_object() || vb.is_object())) {
        merged[key] = merge_progress(va, vb, a, b);
      } else if (key == kCustomQuestionsKey && (va.is_array() || vb.is_array())) {
        merged[key] = merge_questions(va, vb, a, b, changed);
      } else if (key == kSettingsKey && (va.is_object() || vb.is_object())) {
        merged[key] = merge_settings(va, vb, a, b);
      } else if (key == kStudyListsKey && (va.is_object() || vb.is_object())) {
        merged[key] = merge_study_lists(va, vb, a, b);
      } else if (both) {
        merged[key] = pick(string_or_empty(member(member(a, kChangedKey), key)), va,
                           string_or_empty(member(member(b, kChangedKey), key)), vb);
      } else {
        merged[key] = value;
      }
    }
  }
  apply_deletions(merged, changed, deleted);
  // Only the marks one side had: two files of older builds merge to what they hold.
  if (a.contains(kChangedKey) || b.contains(kChangedKey)) merged[kChangedKey] = std::move(changed);
  if (a.contains(kDeletedKey) || b.contains(kDeletedKey)) merged[kDeletedKey] = std::move(deleted);
  return merged;
}

}  // namespace mirevo::data
