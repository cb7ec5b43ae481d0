/*
 * Merges another tracker copy into this one and counts what happened to the records and how many
 * questions were added. merge_tracker starts from the values here and walks the incoming records:
 * unknown ids are added, known ones go through merge_record, which joins histories, notes and
 * solve dates and lets one side decide the other fields. Questions and settings here are kept, and
 * the incoming ones only add to them. Neither input is changed; the result is built on copies.
 */
#include "data/tracker_merge.hpp"

#include <algorithm>
#include <set>

namespace mirevo::data {
namespace {

const Json& member(const Json& object, const char* name) {
  static const Json kAbsent;
  if (!object.is_object()) return kAbsent;
  auto it = object.find(name);
  return it == object.end() ? kAbsent : *it;
}

std::string date_of(const Json& entry) {
  const Json& date = member(entry, "date");
  return date.is_string() ? date.get<std::string>() : std::string();
}

// One review is one instant: the same date on both sides, or twice on one, is one entry.
// Timestamps share one fixed-width UTC form, so text order is time order.
Json join_histories(const Json& mine, const Json& theirs) {
  std::vector<Json> joined;
  std::set<std::string> seen;
  for (const Json* side : {&mine, &theirs}) {
    for (const Json& entry : *side) {
      const std::string date = date_of(entry);
      // The first entry with a date wins, so mine beats theirs when both have it. Entries without
      // a date are not treated as duplicates and sort to the front, as an empty text is smallest.
      if (!date.empty() && !seen.insert(date).second) continue;
      joined.push_back(entry);
    }
  }
  std::ranges::stable_sort(joined, [](const Json& a, const Json& b) { return date_of(a) < date_of(b); });
  return Json(joined);
}

std::string last_review(const Json& history) {
  std::string last;
  for (const Json& entry : history) last = std::max(last, date_of(entry));
  return last;
}

struct Notes {
  std::string text;
  bool conflict;
};

Notes join_notes(const std::string& mine, const std::string& theirs) {
  // Text the other side already contains is not added again, so merging the same copy twice leaves
  // the notes as they are. "abc" with "b" gives "abc" and no conflict.
  if (mine == theirs || theirs.empty() || mine.find(theirs) != std::string::npos) return {mine, false};
  if (mine.empty() || theirs.find(mine) != std::string::npos) return {theirs, false};
  return {mine + "\n\n" + kNotesMark + "\n" + theirs, true};
}

Json earliest(const Json& a, const Json& b) {
  // A side that is no text gives way to one that is; otherwise the smaller text, the earlier time,
  // wins.
  if (!a.is_string()) return b.is_string() ? b : a;
  if (!b.is_string()) return a;
  return b.get<std::string>() < a.get<std::string>() ? b : a;
}

std::string text_or_empty(const Json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

Notes merge_record(const Json& mine, const Json& theirs, Json& record) {
  const Json& mine_history = member(mine, "reviewHistory").is_array() ? mine["reviewHistory"] : Json::array();
  const Json& their_history = member(theirs, "reviewHistory").is_array() ? theirs["reviewHistory"] : Json::array();
  // Strictly later: on a tie, or with no reviews on either side, mine decides.
  const bool theirs_later = last_review(their_history) > last_review(mine_history);
  const Json& decider = theirs_later ? theirs : mine;
  const Json& other = theirs_later ? mine : theirs;
  Notes notes = join_notes(text_or_empty(member(mine, "notes")), text_or_empty(member(theirs, "notes")));
  // Starts from the losing side and lays the decider's fields over it, so a field only the loser
  // has survives. The joined fields must be set after this, or the decider's values would replace
  // them.
  record = other;
  for (const auto& [name, value] : decider.items()) record[name] = value;
  record["id"] = mine["id"];
  record["notes"] = notes.text;
  record["solvedAt"] = earliest(member(mine, "solvedAt"), member(theirs, "solvedAt"));
  record["reviewHistory"] = join_histories(mine_history, their_history);
  return notes;
}

}  // namespace

MergeResult merge_tracker(const Json& mine, const Json& theirs) {
  MergeResult result;
  MergeSummary& summary = result.summary;

  Json progress = member(mine, kProgressKey).is_object() ? mine[kProgressKey] : Json::object();
  if (const Json& incoming = member(theirs, kProgressKey); incoming.is_object()) {
    for (const auto& [id, record] : incoming.items()) {
      auto here = progress.find(id);
      if (here == progress.end()) {
        progress[id] = record;
        ++summary.added;
      } else if (!here->is_object()) {
        // A record here that no page can read gives way to a readable one.
        *here = record;
        ++summary.updated;
      } else {
        Json merged;
        const Notes notes = merge_record(*here, record, merged);
        // Conflict is tested first, so a merged record is counted once, even when other fields
        // changed too.
        if (notes.conflict) {
          ++summary.conflicts;
        } else if (merged == *here) {
          ++summary.unchanged;
        } else {
          ++summary.updated;
        }
        *here = std::move(merged);
      }
    }
  }

  Json questions = member(mine, kCustomQuestionsKey).is_array() ? mine[kCustomQuestionsKey] : Json::array();
  std::vector<Json> known;
  for (const Json& question : questions) known.push_back(member(question, "id"));
  if (const Json& incoming = member(theirs, kCustomQuestionsKey); incoming.is_array()) {
    for (const Json& question : incoming) {
      const Json& id = question["id"];
      // A question whose id is already here is skipped, not merged.
      if (std::ranges::find(known, id) != known.end()) continue;
      known.push_back(id);
      questions.push_back(question);
      ++summary.questions_added;
    }
  }

  Json settings = member(theirs, kSettingsKey).is_object() ? theirs[kSettingsKey] : Json::object();
  // Erased before the settings here are laid on top, so the incoming key is dropped while one
  // stored here stays.
  settings.erase("geminiApiKey");
  if (const Json& here = member(mine, kSettingsKey); here.is_object()) {
    for (const auto& [name, value] : here.items()) settings[name] = value;
  }

  result.values = Json{{kProgressKey, std::move(progress)},
                       {kCustomQuestionsKey, std::move(questions)},
                       {kSettingsKey, std::move(settings)}};
  return result;
}

}  // namespace mirevo::data
