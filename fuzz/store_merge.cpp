// Two machines' store files merged: the result is the same whichever side merges, merging it
// into either side again changes nothing, and every record and review of either side is in it unless a
// deletion marker names it. The stores are built from the input (ids, dates and texts from
// small pools, so the two sides meet on the same records), not parsed from it.
#include <fuzzer/FuzzedDataProvider.h>

#include <set>
#include <string>

#include "data/change_marks.hpp"
#include "data/store_contents_merge.hpp"
#include "fuzz_support.hpp"
#include "data/store_format.hpp"

namespace {

using mirevo::data::Json;

// Nine days spread over more than the markers' 90 days, a few of them in one millisecond.
const char* const kTimes[] = {"2026-01-01T09:00:00.000Z", "2026-01-01T09:00:00.000Z", "2026-01-01T09:00:00.001Z",
                              "2026-02-10T12:30:00.000Z", "2026-03-01T00:00:00.000Z", "2026-04-02T09:00:00.000Z",
                              "2026-06-01T18:00:00.000Z", "2026-12-31T23:59:59.999Z", ""};
const char* const kTexts[] = {"", "a", "b", "ab", "notes", "\xc3\xa9t\xc3\xa9"};

// The bounds are inclusive and follow the tables by hand: kTimes has nine entries, so 8 picks the
// last one, the empty string. A changed table needs its bound changed too.
std::string pick_time(FuzzedDataProvider& in) { return kTimes[in.ConsumeIntegralInRange<std::size_t>(0, 8)]; }
std::string pick_text(FuzzedDataProvider& in) { return kTexts[in.ConsumeIntegralInRange<std::size_t>(0, 5)]; }

// Gives null, a number, a string, an array or an object, so the two sides can hold values of
// different kinds under the same name.
Json any_value(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0: return nullptr;
    case 1: return in.ConsumeIntegralInRange(-2, 40);
    case 2: return pick_text(in);
    case 3: return Json::array({pick_text(in)});
    default: return Json{{"k", pick_text(in)}};
  }
}

// Builds one progress record with up to four reviews. Their dates come from the small pool, so one
// history can repeat a date and two sides can share some.
Json record(FuzzedDataProvider& in, int id) {
  Json history = Json::array();
  for (int n = in.ConsumeIntegralInRange(0, 4); n > 0; --n) {
    Json entry = {{"rating", in.PickValueInArray({"Easy", "Medium", "Hard"})}, {"nextInterval", in.ConsumeIntegralInRange(1, 30)}};
    // The date is left out only when the first draw is true and the second false, about one review
    // in four.
    if (!in.ConsumeBool() || in.ConsumeBool()) entry["date"] = pick_time(in);
    history.push_back(std::move(entry));
  }
  Json rec = {{"id", id},
              {"status", in.PickValueInArray({"not_started", "reviewing", "solved"})},
              {"notes", pick_text(in)},
              {"solvedAt", in.ConsumeBool() ? Json(pick_time(in)) : Json(nullptr)},
              {"nextReviewDate", in.ConsumeBool() ? Json(pick_time(in)) : Json(nullptr)},
              {"interval", in.ConsumeIntegralInRange(0, 30)},
              {"reviewHistory", std::move(history)}};
  if (in.ConsumeBool()) rec["extra"] = any_value(in);
  if (in.ConsumeIntegralInRange(0, 15) == 0) return any_value(in);  // a record no page can read
  return rec;
}

// Builds one side's store, with records, change marks and deletion markers drawn separately so
// that they need not agree. Once the input runs out, the provider returns the lowest value of each
// range and false, so the rest of the store stays empty.
Json store(FuzzedDataProvider& in) {
  Json contents = Json::object();
  Json changed = Json::object();
  Json deleted = Json::object();
  Json progress = Json::object();
  for (int n = in.ConsumeIntegralInRange(0, 6); n > 0; --n) {
    const int id = in.ConsumeIntegralInRange(1, 8);
    // An id drawn twice overwrites its earlier record, so there can be fewer records than rounds.
    progress[std::to_string(id)] = record(in, id);
    if (in.ConsumeBool()) changed["lc-progress"][std::to_string(id)] = pick_time(in);
  }
  // Left out about one time in eight, while change marks for its records may remain.
  if (in.ConsumeIntegralInRange(0, 7) != 0) contents["lc-progress"] = std::move(progress);
  Json questions = Json::array();
  for (int n = in.ConsumeIntegralInRange(0, 4); n > 0; --n) {
    const int id = in.ConsumeIntegralInRange(900, 905);
    bool known = false;
    // Questions sit in an array, where a repeated id would not overwrite the earlier one as it
    // does in progress, so it is skipped here.
    for (const Json& q : questions) known = known || q["id"] == id;
    if (known) continue;
    questions.push_back({{"id", id}, {"title", pick_text(in)}, {"slug", "s"}, {"difficulty", "Easy"},
                         {"topics", Json::array()}, {"category", "c"}});
    if (in.ConsumeBool()) changed["lc-custom-questions"][std::to_string(id)] = pick_time(in);
  }
  if (in.ConsumeBool()) contents["lc-custom-questions"] = std::move(questions);
  if (in.ConsumeBool()) {
    Json settings = {{"geminiApiKey", in.ConsumeBool() ? "" : "key"}};
    for (const char* name : {"panels", "motion", "scheduler"}) {
      if (in.ConsumeBool()) settings[name] = any_value(in);
      if (in.ConsumeBool()) changed["lc-settings"][name] = pick_time(in);
    }
    contents["lc-settings"] = std::move(settings);
  }
  if (in.ConsumeBool()) {
    contents["lc-solve-inbox"] = any_value(in);
    // The inbox has one mark for its whole value, unlike the sections above, whose marks are kept
    // per id or per setting name.
    if (in.ConsumeBool()) changed["lc-solve-inbox"] = pick_time(in);
  }
  // Markers are drawn without looking at the records, so one may name a record this store still
  // holds, one only the other side has, or none at all.
  for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n) {
    const bool question = in.ConsumeBool();
    const int id = question ? in.ConsumeIntegralInRange(900, 905) : in.ConsumeIntegralInRange(1, 8);
    deleted[question ? "lc-custom-questions" : "lc-progress"][std::to_string(id)] = pick_time(in);
  }
  if (in.ConsumeBool()) contents["lc-changed"] = std::move(changed);
  if (in.ConsumeBool()) contents["lc-deleted"] = std::move(deleted);
  return contents;
}

// The form in which merge results are compared: the saved text, which must also be producible for
// each of them.
std::string bytes(const Json& contents) {
  auto text = mirevo::data::serialize_store(contents);
  FUZZ_CHECK(text.has_value());
  return *text;
}

// True when either store has a deletion marker for the name, whatever its time. The loss checks
// skip such names, so they do not say whether a marker or a later change wins.
bool marked(const Json& a, const Json& b, const char* key, const std::string& name) {
  for (const Json* side : {&a, &b}) {
    auto deleted = side->find("lc-deleted");
    if (deleted == side->end() || !deleted->is_object()) continue;
    auto markers = deleted->find(key);
    if (markers != deleted->end() && markers->is_object() && markers->contains(name)) return true;
  }
  return false;
}

// Equal dates collapse into one and undated reviews are left out, so the loss check covers
// distinct dates, not the number of reviews. A value that is not a readable record gives an empty
// set.
std::set<std::string> dates_of(const Json& record) {
  std::set<std::string> dates;
  if (!record.is_object() || !record.contains("reviewHistory") || !record["reviewHistory"].is_array()) return dates;
  for (const Json& entry : record["reviewHistory"]) {
    if (entry.is_object() && entry.contains("date") && entry["date"].is_string()) dates.insert(entry["date"].get<std::string>());
  }
  return dates;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const Json a = store(in);
  // Both stores draw from the same provider, so b is built from what a left over; a short input
  // can leave b an empty object.
  const Json b = store(in);
  const Json ab = mirevo::data::merge_store_contents(a, b);
  const Json ba = mirevo::data::merge_store_contents(b, a);
  FUZZ_CHECK(bytes(ab) == bytes(ba));
  // Each machine merging the result into what it had gets the result: one exchange settles.
  FUZZ_CHECK(bytes(mirevo::data::merge_store_contents(ab, ab)) == bytes(ab));
  FUZZ_CHECK(bytes(mirevo::data::merge_store_contents(a, ab)) == bytes(ab));
  FUZZ_CHECK(bytes(mirevo::data::merge_store_contents(b, ab)) == bytes(ab));

  // Nothing may get lost: each unmarked record and question of either side must be in the merge.
  for (const Json* side : {&a, &b}) {
    auto progress = side->find("lc-progress");
    if (progress != side->end() && progress->is_object()) {
      for (const auto& [id, rec] : progress->items()) {
        if (marked(a, b, "lc-progress", id)) continue;
        // Comes before the lookups below, because operator[] on a const Json needs the key to
        // exist.
        FUZZ_CHECK(ab.contains("lc-progress") && ab["lc-progress"].contains(id));
        const auto kept = dates_of(ab["lc-progress"][id]);
        // If either the record or its merged form is not an object, only the presence of the id is
        // checked. Otherwise the merge must hold the dates of both sides: January 1 and February
        // 10 in one and January 1 and April 2 in the other require all three.
        if (rec.is_object() && ab["lc-progress"][id].is_object()) {
          for (const auto& date : dates_of(rec)) FUZZ_CHECK(kept.contains(date));
        }
      }
    }
    auto questions = side->find("lc-custom-questions");
    if (questions != side->end() && questions->is_array()) {
      for (const Json& q : *questions) {
        const std::string name = mirevo::data::question_mark_name(q);
        if (marked(a, b, "lc-custom-questions", name)) continue;
        bool found = false;
        // Compares mark names, not whole questions, since both sides can hold id 900 with
        // different titles and the merge need not keep this side's title.
        for (const Json& m : ab["lc-custom-questions"]) found = found || mirevo::data::question_mark_name(m) == name;
        FUZZ_CHECK(found);
      }
    }
  }
  return 0;
}
