#include "data/study_lists_merge.hpp"

#include "data/change_marks.hpp"

namespace mirevo::data {
namespace {

const Json kNull;

std::string text_of(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

const Json& member(const Json& object, const std::string& name) {
  if (!object.is_object()) return kNull;
  auto it = object.find(name);
  return it == object.end() ? kNull : *it;
}

std::string string_or_empty(const Json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

// The later stamp wins, then the value that sorts later as JSON text: the same on both machines.
const Json& later(const std::string& time_a, const Json& a, const std::string& time_b, const Json& b) {
  if (time_a != time_b) return time_a > time_b ? a : b;
  return text_of(a) >= text_of(b) ? a : b;
}

Json merge_items(const Json& a, const Json& b) {
  Json items = Json::object();
  for (const Json* side : {&a, &b}) {
    if (!side->is_object()) continue;
    for (const auto& [slug, entry] : side->items()) {
      if (items.contains(slug)) continue;
      const Json& other = side == &a ? member(b, slug) : member(a, slug);
      items[slug] = other.is_null() ? entry
                                    : later(string_or_empty(member(entry, "at")), entry,
                                            string_or_empty(member(other, "at")), other);
    }
  }
  return items;
}

Json merge_list(const Json& a, const std::string& time_a, const Json& b, const std::string& time_b) {
  // A list no page can read gives way to a readable one.
  if (!a.is_object() || !b.is_object()) {
    if (a.is_object()) return merge_list(a, time_a, a, time_a);
    if (b.is_object()) return merge_list(b, time_b, b, time_b);
    return later("", a, "", b);
  }
  Json list = Json::object();
  for (const Json* side : {&a, &b}) {
    for (const auto& [name, value] : side->items()) {
      if (name == "items" || name == "name" || name == "nameAt" || list.contains(name)) continue;
      const bool in_a = a.contains(name), in_b = b.contains(name);
      list[name] = in_a && in_b ? later(time_a, a[name], time_b, b[name]) : value;
    }
  }
  // The name and when it was given travel together.
  const Json name_a = {member(a, "name"), member(a, "nameAt")};
  const Json name_b = {member(b, "name"), member(b, "nameAt")};
  const Json& named = later(string_or_empty(member(a, "nameAt")), name_a, string_or_empty(member(b, "nameAt")), name_b);
  if (!named[0].is_null()) list["name"] = named[0];
  if (!named[1].is_null()) list["nameAt"] = named[1];
  const Json items = merge_items(member(a, "items"), member(b, "items"));
  if (a.contains("items") || b.contains("items")) list["items"] = items;
  return list;
}

std::string list_time(const Json& store, const std::string& id) {
  return string_or_empty(member(member(member(store, kChangedKey), kStudyListsKey), id));
}

}  // namespace

Json merge_study_lists(const Json& a, const Json& b, const Json& store_a, const Json& store_b) {
  Json lists = Json::object();
  for (const Json* side : {&a, &b}) {
    if (!side->is_object()) continue;
    for (const auto& [id, list] : side->items()) {
      if (lists.contains(id)) continue;
      const bool in_a = a.is_object() && a.contains(id), in_b = b.is_object() && b.contains(id);
      // A list on one side is merged with itself, so it has the shape a joined one has and
      // merging the result again changes nothing.
      const Json& other = in_a && in_b ? (side == &a ? b[id] : a[id]) : list;
      const std::string time = list_time(side == &a ? store_a : store_b, id);
      const std::string other_time = in_a && in_b ? list_time(side == &a ? store_b : store_a, id) : time;
      lists[id] = merge_list(list, time, other, other_time);
    }
  }
  return lists;
}

}  // namespace mirevo::data
