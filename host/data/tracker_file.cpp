#include "data/tracker_file.hpp"

#include <array>
#include <cmath>
#include <set>

#include "core/bounded_json.hpp"

namespace mirevo::data {
namespace {

using Fault = std::string;  // empty: no fault

// `Record "1" is not an object`, but `Record "1": "notes" is not text`.
std::string join_fault(const std::string& subject, const Fault& fault) {
  return fault.starts_with("is ") ? subject + " " + fault : subject + ": " + fault;
}

// Checks the shape character by character: 'd' stands for a digit, anything else must match
// exactly. The fixed width matters, since the merge compares dates as text.
bool is_timestamp(const Json& value) {
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd.dddZ";
  if (text.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (kShape[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != kShape[i]) return false;
  }
  return true;
}

// Whole numbers as a page's script sees them: 3.0 is 3.
bool is_whole(const Json& value) {
  if (value.is_number_integer()) return true;
  // The finite test is needed because infinity equals its own floor; 3.5 fails, as its floor is 3.
  return value.is_number_float() && std::isfinite(value.get<double>()) &&
         value.get<double>() == std::floor(value.get<double>());
}

bool is_whole_days(const Json& value) { return is_whole(value) && value.get<double>() >= 0; }

bool is_one_of(const Json& value, std::initializer_list<std::string_view> words) {
  if (!value.is_string()) return false;
  for (auto word : words) {
    if (value.get_ref<const std::string&>() == word) return true;
  }
  return false;
}

// An absent member and an explicit null both come back as null, so a caller that must tell them
// apart also asks contains(). The absent value is static so that the returned reference stays
// valid.
const Json& member(const Json& object, const char* name) {
  static const Json kAbsent;
  auto it = object.find(name);
  return it == object.end() ? kAbsent : *it;
}

Fault review_fault(const Json& entry) {
  if (!entry.is_object()) return "is not an object";
  if (!is_timestamp(member(entry, "date"))) return "\"date\" is not a timestamp";
  // "Forgot" comes from the adaptive scheduler.
  if (!is_one_of(member(entry, "rating"), {"Easy", "Medium", "Hard", "Forgot"})) {
    return "\"rating\" is not \"Easy\", \"Medium\", \"Hard\" or \"Forgot\"";
  }
  if (!is_whole_days(member(entry, "nextInterval"))) return "\"nextInterval\" is not a whole number of days";
  return {};
}

bool is_question_number_text(const std::string& id) {
  // "0" passes but "01" does not: record_fault compares this text with std::to_string of the id,
  // which writes no leading zeros.
  if (id.empty() || (id.size() > 1 && id[0] == '0')) return false;
  for (char c : id) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

Fault record_fault(const std::string& id, const Json& record) {
  if (!is_question_number_text(id)) return "is not named by a question number";
  if (!record.is_object()) return "is not an object";
  const Json& record_id = member(record, "id");
  // Going through double lets an id of 3.0 match the name "3".
  if (!is_whole(record_id) || std::to_string(static_cast<long long>(record_id.get<double>())) != id) {
    return "\"id\" is not the question number " + id;
  }
  if (!is_one_of(member(record, "status"), {"not_started", "reviewing", "solved"})) {
    return "\"status\" is not \"not_started\", \"reviewing\" or \"solved\"";
  }
  if (!member(record, "notes").is_string()) return "\"notes\" is not text";
  for (const char* field : {"solvedAt", "nextReviewDate"}) {
    const Json& value = member(record, field);
    // Null is allowed only when the field is really there; a missing one also reads as null here,
    // goes on to is_timestamp and fails.
    if (!value.is_null() || !record.contains(field)) {
      if (!is_timestamp(value)) return "\"" + std::string(field) + "\" is not a timestamp or null";
    }
  }
  if (!is_whole_days(member(record, "interval"))) return "\"interval\" is not a whole number of days";
  const Json& history = member(record, "reviewHistory");
  if (!history.is_array()) return "\"reviewHistory\" is not a list";
  for (std::size_t i = 0; i < history.size(); ++i) {
    if (Fault fault = review_fault(history[i]); !fault.empty()) return join_fault("review " + std::to_string(i + 1), fault);
  }
  return {};
}

Fault question_fault(const Json& question) {
  if (!question.is_object()) return "is not an object";
  const Json& id = member(question, "id");
  if (!is_whole(id) || id.get<double>() <= 0) return "\"id\" is not a question number";
  for (const char* field : {"title", "slug", "category"}) {
    if (!member(question, field).is_string()) return "\"" + std::string(field) + "\" is not text";
  }
  if (!is_one_of(member(question, "difficulty"), {"Easy", "Medium", "Hard"})) {
    return "\"difficulty\" is not \"Easy\", \"Medium\" or \"Hard\"";
  }
  const Json& topics = member(question, "topics");
  bool all_text = topics.is_array();
  // When topics is no list, the loop runs over an empty one and all_text stays false.
  for (const Json& topic : all_text ? topics : Json::array()) all_text = all_text && topic.is_string();
  if (!all_text) return "\"topics\" is not a list of text";
  return {};
}

}  // namespace

std::expected<Json, std::string> check_tracker_values(const Json& parsed) {
  auto fail = [](std::string text) { return std::unexpected(std::move(text)); };
  if (!parsed.is_object()) return fail("The file does not hold a tracker: its top level is not an object.");
  // Either key marks the file as an export, and then both must be right; a file with neither is
  // taken as a plain store file.
  if (parsed.contains("format") || parsed.contains("version")) {
    if (member(parsed, "format") != kTrackerFileFormat) return fail("The file is not a Mirevo tracker export.");
    const Json& version = member(parsed, "version");
    if (!is_whole(version) || version.get<double>() < 1) {
      return fail("The file's format version is missing or not a whole number.");
    }
    if (version.get<double>() > kTrackerFileVersion) {
      return fail("The file was written by a newer Mirevo (format version " + version.dump() + "); this one reads version " +
                  std::to_string(kTrackerFileVersion) + ".");
    }
  }
  // Collects just the checked values, so the export header and unknown keys stay out of the
  // result.
  Json values = Json::object();
  if (const Json& progress = member(parsed, kProgressKey); !progress.is_null()) {
    if (!progress.is_object()) return fail("\"lc-progress\" is not an object.");
    for (const auto& [id, record] : progress.items()) {
      if (Fault fault = record_fault(id, record); !fault.empty()) return fail(join_fault("Record \"" + id + "\"", fault) + ".");
    }
    values[kProgressKey] = progress;
  }
  if (const Json& questions = member(parsed, kCustomQuestionsKey); !questions.is_null()) {
    if (!questions.is_array()) return fail("\"lc-custom-questions\" is not a list.");
    // Ids are compared as doubles, so 7 and 7.0 count as a repeat.
    std::set<double> seen;
    for (std::size_t i = 0; i < questions.size(); ++i) {
      const std::string subject = "Custom question " + std::to_string(i + 1);
      if (Fault fault = question_fault(questions[i]); !fault.empty()) return fail(join_fault(subject, fault) + ".");
      const double id = questions[i]["id"].get<double>();
      if (!seen.insert(id).second) return fail(subject + " repeats the id " + questions[i]["id"].dump() + ".");
    }
    values[kCustomQuestionsKey] = questions;
  }
  if (const Json& settings = member(parsed, kSettingsKey); !settings.is_null()) {
    if (!settings.is_object()) return fail("\"lc-settings\" is not an object.");
    values[kSettingsKey] = settings;
  }
  // An empty progress object still counts as a value; only a file where all three keys are absent
  // or null ends here.
  if (values.empty()) return fail("The file holds none of the tracker's values.");
  return values;
}

std::expected<Json, std::string> parse_tracker_file(std::string_view text) {
  // Depth is checked on the raw text, before any value is built from it.
  if (nests_deeper_than(text)) {
    return std::unexpected("The file nests values deeper than " + std::to_string(kMaxJsonDepth) + " levels.");
  }
  // With exceptions off, a syntax error gives a discarded value instead of a throw.
  Json parsed = Json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return std::unexpected(std::string("The file is not JSON: it does not parse."));
  return check_tracker_values(parsed);
}

}  // namespace mirevo::data
