/*
 * Decides whether a window may call a command, from one fixed table compiled into the host.
 * is_allowed scans the table for a row that fits the command, the window label and the caller's
 * locality, and uses glob_match for the label. There is no state besides the constant table, so
 * the functions can run on several threads at once. The two text functions word the answers for a
 * command that is refused and for one that nobody handles.
 */
#include "bridge/permissions.hpp"

#include "bridge/command.hpp"

#include <algorithm>
#include <array>

namespace mirevo::bridge {
namespace {

// The list grants and never denies: a command without a row is refused, so a new command needs a
// row here besides its handler. Each row starts with the full command name, compared exactly, and
// the pattern for the window label. The pattern is "main" throughout and holds no wildcard, so a
// window with another label gets nothing until rows for it are added. The order of rows has no
// effect, and the group comments are only for reading. Two rows for one command would add up,
// since one fitting row is enough.
constexpr Permission kPermissions[] = {
    // store
    {"plugin:store|clear", "main", true, false},
    {"plugin:store|delete", "main", true, false},
    {"plugin:store|entries", "main", true, false},
    {"plugin:store|get", "main", true, false},
    {"plugin:store|get_store", "main", true, false},
    {"plugin:store|has", "main", true, false},
    {"plugin:store|keys", "main", true, false},
    {"plugin:store|length", "main", true, false},
    {"plugin:store|load", "main", true, false},
    {"plugin:store|reload", "main", true, false},
    {"plugin:store|reset", "main", true, false},
    {"plugin:store|save", "main", true, false},
    {"plugin:store|set", "main", true, false},
    {"plugin:store|values", "main", true, false},
    // http
    {"plugin:http|fetch", "main", true, true},
    {"plugin:http|fetch_cancel", "main", true, true},
    {"plugin:http|fetch_cancel_body", "main", true, true},
    {"plugin:http|fetch_read_body", "main", true, true},
    {"plugin:http|fetch_send", "main", true, true},
    // event
    {"plugin:event|emit", "main", true, false},
    {"plugin:event|emit_to", "main", true, false},
    {"plugin:event|listen", "main", true, false},
    {"plugin:event|unlisten", "main", true, false},
    // resources
    {"plugin:resources|close", "main", true, false},
    // app
    {"plugin:app|bundle_type", "main", true, false},
    {"plugin:app|identifier", "main", true, false},
    {"plugin:app|name", "main", true, false},
    {"plugin:app|register_listener", "main", true, false},
    {"plugin:app|remove_listener", "main", true, false},
    {"plugin:app|supports_multiple_windows", "main", true, false},
    {"plugin:app|version", "main", true, false},
    {"plugin:app|host_version", "main", true, false},
    // image
    {"plugin:image|from_bytes", "main", true, false},
    {"plugin:image|from_path", "main", true, false},
    {"plugin:image|new", "main", true, false},
    {"plugin:image|rgba", "main", true, false},
    {"plugin:image|size", "main", true, false},
    // menu
    {"plugin:menu|append", "main", true, false},
    {"plugin:menu|create_default", "main", true, false},
    {"plugin:menu|get", "main", true, false},
    {"plugin:menu|insert", "main", true, false},
    {"plugin:menu|is_checked", "main", true, false},
    {"plugin:menu|is_enabled", "main", true, false},
    {"plugin:menu|items", "main", true, false},
    {"plugin:menu|new", "main", true, false},
    {"plugin:menu|popup", "main", true, false},
    {"plugin:menu|prepend", "main", true, false},
    {"plugin:menu|remove", "main", true, false},
    {"plugin:menu|remove_at", "main", true, false},
    {"plugin:menu|set_accelerator", "main", true, false},
    {"plugin:menu|set_as_app_menu", "main", true, false},
    {"plugin:menu|set_as_help_menu_for_nsapp", "main", true, false},
    {"plugin:menu|set_as_window_menu", "main", true, false},
    {"plugin:menu|set_as_windows_menu_for_nsapp", "main", true, false},
    {"plugin:menu|set_checked", "main", true, false},
    {"plugin:menu|set_enabled", "main", true, false},
    {"plugin:menu|set_icon", "main", true, false},
    {"plugin:menu|set_text", "main", true, false},
    {"plugin:menu|text", "main", true, false},
    // path
    {"plugin:path|basename", "main", true, false},
    {"plugin:path|dirname", "main", true, false},
    {"plugin:path|extname", "main", true, false},
    {"plugin:path|is_absolute", "main", true, false},
    {"plugin:path|join", "main", true, false},
    {"plugin:path|normalize", "main", true, false},
    {"plugin:path|resolve", "main", true, false},
    {"plugin:path|resolve_directory", "main", true, false},
    // tray
    {"plugin:tray|get_by_id", "main", true, false},
    {"plugin:tray|new", "main", true, false},
    {"plugin:tray|remove_by_id", "main", true, false},
    {"plugin:tray|set_icon", "main", true, false},
    {"plugin:tray|set_icon_as_template", "main", true, false},
    {"plugin:tray|set_icon_with_as_template", "main", true, false},
    {"plugin:tray|set_menu", "main", true, false},
    {"plugin:tray|set_show_menu_on_left_click", "main", true, false},
    {"plugin:tray|set_temp_dir_path", "main", true, false},
    {"plugin:tray|set_title", "main", true, false},
    {"plugin:tray|set_tooltip", "main", true, false},
    {"plugin:tray|set_visible", "main", true, false},
    // webview
    {"plugin:webview|get_all_webviews", "main", true, false},
    {"plugin:webview|internal_toggle_devtools", "main", true, false},
    {"plugin:webview|webview_position", "main", true, false},
    {"plugin:webview|webview_size", "main", true, false},
    // window
    {"plugin:window|activity_name", "main", true, false},
    {"plugin:window|available_monitors", "main", true, false},
    {"plugin:window|current_monitor", "main", true, false},
    {"plugin:window|cursor_position", "main", true, false},
    {"plugin:window|get_all_windows", "main", true, false},
    {"plugin:window|inner_position", "main", true, false},
    {"plugin:window|inner_size", "main", true, false},
    {"plugin:window|internal_toggle_maximize", "main", true, false},
    {"plugin:window|is_always_on_top", "main", true, false},
    {"plugin:window|is_closable", "main", true, false},
    {"plugin:window|is_decorated", "main", true, false},
    {"plugin:window|is_enabled", "main", true, false},
    {"plugin:window|is_focused", "main", true, false},
    {"plugin:window|is_fullscreen", "main", true, false},
    {"plugin:window|is_maximizable", "main", true, false},
    {"plugin:window|is_maximized", "main", true, false},
    {"plugin:window|is_minimizable", "main", true, false},
    {"plugin:window|is_minimized", "main", true, false},
    {"plugin:window|is_resizable", "main", true, false},
    {"plugin:window|is_visible", "main", true, false},
    {"plugin:window|monitor_from_point", "main", true, false},
    {"plugin:window|outer_position", "main", true, false},
    {"plugin:window|outer_size", "main", true, false},
    {"plugin:window|primary_monitor", "main", true, false},
    {"plugin:window|scale_factor", "main", true, false},
    {"plugin:window|scene_identifier", "main", true, false},
    {"plugin:window|theme", "main", true, false},
    {"plugin:window|title", "main", true, false},
    // application commands
    {"get_ai_key", "main", true, false},
    {"set_ai_key", "main", true, false},
    // LeetCode sign-in: the session stays in the host; pages learn only whether there is one
    {"leetcode_session_status", "main", true, false},
    {"leetcode_set_session", "main", true, false},
    {"leetcode_sign_in", "main", true, false},
    {"leetcode_sign_out", "main", true, false},
    // Settings' "Your data": paths come from the host's own dialogs, never from the page
    {"backup_data", "main", true, false},
    {"data_info", "main", true, false},
    {"export_file", "main", true, false},
    {"import_file", "main", true, false},
    {"move_data_back", "main", true, false},
    {"move_data_folder", "main", true, false},
    {"open_data_folder", "main", true, false},
    {"restore_backup", "main", true, false},
    // reminders: the host writes the text; the page says only how many
    {"send_reminder", "main", true, false},
    {"set_background_mode", "main", true, false},
    {"set_start_at_login", "main", true, false},
};

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run and callers need
// no copy.
std::span<const Permission> permission_set() { return kPermissions; }

// The whole text must match, not just a part of it: "main" does not fit "main2". Matching goes
// byte by byte and respects case, so a non-ASCII character takes several '?'. Tracing "ma*n"
// against "main": 'm' and 'a' match, the star is noted with mark 2, 'n' fails on 'i', the star
// takes the 'i', and 'n' then matches the last byte.
bool glob_match(std::string_view pattern, std::string_view text) {
  // Iterative '*' / '?' matching with one backtrack point.
  size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  // Runs until the text is used up. Each turn either moves forward or raises mark, which cannot
  // pass the end of the text, so the loop ends; the worst case costs about pattern length times
  // text length.
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // Notes where the star stands and steps past it, so at first the star covers no text at all.
      star = p++;
      // The first text position the star has not taken; a retry starts from here.
      mark = t;
    } else if (star != std::string_view::npos) {
      // After a mismatch the pattern goes back to just behind the latest star. Remembering only
      // that one is enough: whatever an earlier star could give up or take, the latest can make up
      // for.
      p = star + 1;
      // The star takes one more byte and matching resumes behind it. This also rewinds t when a
      // partial match had run ahead.
      t = ++mark;
    } else {
      // No star was seen, so there is nothing to stretch and the mismatch is final.
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // With the text used up, only stars may be left in the pattern, as they can stand for nothing.
  // "main*" therefore fits "main", while "main?" does not, because the '?' still wants a byte. An
  // empty text fits an empty pattern or one made of stars.
  return p == pattern.size();
}

// `local` tells whether the caller counts as the app's own content; this function takes it on
// trust, so the caller must have settled it beforehand. An unknown command is no error here, it
// simply gives false.
bool is_allowed(std::string_view command, std::string_view window_label, bool local) {
  return std::ranges::any_of(kPermissions, [&](const Permission& p) {
    // All three tests must hold in the same row. ("plugin:store|get", "main", true) is allowed;
    // the same command from a window "settings" is not, and neither is "Plugin:store|get". For a
    // caller that is not local, a row counts only when its local_only is false. The cheap name
    // comparison comes first, so the glob runs only for rows of this command.
    return p.command == command && (local || !p.local_only) && glob_match(p.window_glob, window_label);
  });
}

// IpcRequests also answers with this text when a call comes from another origin, so such a page
// cannot tell that case from a missing row.
std::string not_allowed(std::string_view command) {
  // The name comes from the page, so echoed keeps it to 120 bytes plus a length note.
  return "Command " + echoed(command) + " not allowed by ACL";
}

// For a command that reached a handler which does not know it, as at the end of Events::handle.
// Keeping it apart from not_allowed shows whether the table or the handler lacks the command.
std::string not_found(std::string_view command) { return "Command " + echoed(command) + " not found"; }

}  // namespace mirevo::bridge
