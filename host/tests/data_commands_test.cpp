// Settings' "Your data" commands over real folders, with the dialogs answered by the test
// (the page never hands the host a path; the user's choice comes from here).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "data/backup_rotation.hpp"
#include "data/daily_backup.hpp"
#include "data/data_commands.hpp"
#include "data/data_folder.hpp"
#include "store/store_service.hpp"
#include "store/store_sync.hpp"
#include "store_harness.hpp"

namespace mirevo::data {
namespace {

namespace fs = std::filesystem;
using testing::Host;
using testing::read_text;
using testing::write_text;

// What the user "does" in the dialogs, set by a test before it calls a command. An empty save or
// open stands for a cancelled dialog; suggested and shown_folder record what the command handed to
// the dialog, for checking afterwards.
struct Picks {
  std::optional<std::string> save;
  std::optional<std::string> open;
  std::string suggested;
  std::string shown_folder;
};

// Each test gets its own host, picks and commands. The dialog callbacks read picks_ at the moment
// a command opens a dialog, so a test may change its choice between two calls on the same fixture.
class DataCommandsTest : public ::testing::Test {
 protected:
  // The callbacks answer at once, inside the command's own call, so no test has to wait for a
  // dialog. The folder chooser is left empty and no folder moves are passed, so the move commands
  // can't be exercised through this fixture; DataCommandsMove builds its own commands for them.
  DataCommandsTest()
      : commands_(host_.ctx(), platform::FileDialogs{
                                   [this](const std::string& suggested, platform::PathChosen done) {
                                     picks_.suggested = suggested;
                                     done(picks_.save);
                                   },
                                   [this](platform::PathChosen done) { done(picks_.open); },
                                   [this](const std::string& folder) { picks_.shown_folder = folder; },
                                   {},
                               }) {}

  // Sends a command through the host's bridge harness rather than calling a method directly. The
  // answer's value holds the result when ok is true and the error text when it is false, which is
  // why the assertions print it.
  testing::Answer call(const std::string& command, bridge::Json args = bridge::Json::object()) {
    return host_.call([this](bridge::Call c, bridge::Responder r) { commands_.handle(std::move(c), std::move(r)); },
                      command, std::move(args));
  }
  fs::path store() { return host_.data_dir() / "lc-data.json"; }
  fs::path backups() { return host_.data_dir() / "backups"; }

  // The order of these members matters: commands_ is built from host_'s context and its callbacks
  // use picks_, so both must be constructed before it and destroyed after it.
  Host host_;
  Picks picks_;
  DataCommands commands_;
};

// A backup is recognised by its file name, not by its content: the file that is not JSON is still
// listed, with 0 tracked questions, while notes.txt is left out. That gives three entries from
// four files.
TEST_F(DataCommandsTest, ListsTheBackupsNewestFirstWithSizeAndTrackedQuestions) {
  write_text(backups() / "lc-data-2026-03-01.json", R"({"lc-progress": {"1": {}, "2": {}}})");
  write_text(backups() / "lc-data-2026-03-02.json", R"({"lc-progress": {"1": {}, "2": {}, "3": {}}})");
  write_text(backups() / "lc-data-2026-03-03.json", "not json");
  write_text(backups() / "notes.txt", "not a backup");
  auto info = call("data_info");
  ASSERT_TRUE(info.ok) << info.value;
  EXPECT_EQ(info.value["folder"], host_.data_dir().string());
  ASSERT_EQ(info.value["backups"].size(), 3u);
  // The newest date comes first, so index 0 is the unreadable file of 03-03, index 1 the one with
  // three records and index 2 the oldest.
  EXPECT_EQ(info.value["backups"][0]["date"], "2026-03-03");
  EXPECT_EQ(info.value["backups"][0]["tracked"], 0);
  EXPECT_EQ(info.value["backups"][1]["name"], "lc-data-2026-03-02.json");
  EXPECT_EQ(info.value["backups"][1]["tracked"], 3);
  EXPECT_EQ(info.value["backups"][2]["size"], fs::file_size(backups() / "lc-data-2026-03-01.json"));
}

// A progress record as the tracker writes it, with its notes.
std::string record_json(int id, const std::string& notes) {
  // The notes are pasted in without JSON escaping, so they must not contain a double quote or a
  // backslash. An apostrophe, as in "today's", is fine.
  return R"({"id": )" + std::to_string(id) + R"(, "status": "reviewing", "notes": ")" + notes +
         R"(", "solvedAt": null, "nextReviewDate": null, "interval": 1, "reviewHistory": []})";
}

// A whole store file with one record, keyed by its id as a string: id 7 gives {"lc-progress":
// {"7": {"id": 7, ...}}}.
std::string tracker_json(int id, const std::string& notes) {
  return R"({"lc-progress": {")" + std::to_string(id) + R"(": )" + record_json(id, notes) + "}}";
}

// Restores twice: first the old backup over today's store, then the copy which that restore set
// aside. The second round shows that a restore can be undone with the same command.
TEST_F(DataCommandsTest, RestoreKeepsTheReplacedFileAndAnswersTheBackup) {
  write_text(store(), tracker_json(7, "today's"));
  write_text(backups() / "lc-data-2026-03-01.json", tracker_json(1, "old"));
  auto restored = call("restore_backup", {{"name", "lc-data-2026-03-01.json"}});
  ASSERT_TRUE(restored.ok) << restored.value;
  EXPECT_EQ(restored.value["lc-progress"]["1"]["notes"], "old");
  // The file being replaced is kept, listed, and restorable in turn.
  auto info = call("data_info");
  // The copy's name is chosen by the host, so the test finds it through the label that follows its
  // date in the listing.
  std::string kept;
  for (const auto& entry : info.value["backups"]) {
    if (entry["date"].get<std::string>().ends_with(", before a restore")) kept = entry["name"];
  }
  // This has to stop the test when nothing was found: with an empty name, the path below would be
  // the backups folder itself.
  ASSERT_FALSE(kept.empty()) << info.value;
  // The copy is compared as text, not as parsed JSON, so reformatting the replaced file on the way
  // would fail here.
  EXPECT_EQ(read_text(backups() / kept), tracker_json(7, "today's"));
  auto undone = call("restore_backup", {{"name", kept}});
  ASSERT_TRUE(undone.ok) << undone.value;
  EXPECT_EQ(undone.value["lc-progress"]["7"]["notes"], "today's");
}

// Covers the whole life of a copy made ahead of an import: no copy without a store file, an exact
// copy with one, its place in the listing, and its use as an ordinary backup.
TEST_F(DataCommandsTest, BackupBeforeAnImportKeepsTheFileAsItIsAndListsIt) {
  auto nothing = call("backup_data");
  ASSERT_TRUE(nothing.ok) << nothing.value;
  EXPECT_TRUE(nothing.value.is_null()) << "no store file yet: nothing to keep";

  const std::string tracker = tracker_json(7, "mine");
  write_text(store(), tracker);
  auto kept = call("backup_data");
  ASSERT_TRUE(kept.ok) << kept.value;
  const std::string name = kept.value["name"];
  // The middle of the name isn't fixed by the test, so only the prefix and the marker are checked.
  // The marker is also what sets this copy apart from a daily backup, whose name holds just the
  // date.
  EXPECT_TRUE(name.starts_with("lc-data-") && name.find("-before-import-") != std::string::npos) << name;
  EXPECT_EQ(read_text(backups() / name), tracker);
  auto info = call("data_info");
  // Exactly one entry: the first call, made before there was a store file, must not have left an
  // empty backup behind.
  ASSERT_EQ(info.value["backups"].size(), 1u) << info.value;
  EXPECT_EQ(info.value["backups"][0]["name"], name);
  EXPECT_TRUE(info.value["backups"][0]["date"].get<std::string>().ends_with(", before an import"));
  auto restored = call("restore_backup", {{"name", name}});
  ASSERT_TRUE(restored.ok) << restored.value;
  EXPECT_EQ(restored.value["lc-progress"]["7"]["notes"], "mine");
}

TEST_F(DataCommandsTest, BackupThatCannotBeWrittenIsAnError) {
  write_text(store(), "{}");
  // A regular file in the folder's place makes the write fail for any user. Taking away
  // permissions would not do, since root ignores them.
  write_text(backups(), "a file where the folder belongs");
  auto answer = call("backup_data");
  EXPECT_FALSE(answer.ok);
  EXPECT_TRUE(answer.value.get<std::string>().starts_with("The data could not be backed up: ")) << answer.value;
}

// The name comes from the page, so it must match a listed backup and is never to be used as a path
// of its own.
TEST_F(DataCommandsTest, RestoreNamesOnlyListedBackups) {
  write_text(store(), "{}");
  write_text(host_.temp() / "elsewhere.json", "{}");
  // These cover climbing out of the folder, the live store's own name, an absolute path, a
  // well-formed backup name with no file behind it, a name of another form, and no name. The two
  // relative paths climb towards JSON files, so finding a file is not reason enough to accept a
  // name.
  for (const char* name : {"../lc-data.json", "lc-data.json", "/etc/passwd", "../../elsewhere.json",
                           "lc-data-2026-03-09.json", "notes.txt", ""}) {
    auto answer = call("restore_backup", {{"name", name}});
    EXPECT_FALSE(answer.ok) << name;
  }
  EXPECT_FALSE(fs::exists(backups())) << "a refused restore keeps no copy either";
}

// A backup is checked before the current store is touched. If the copy were set aside or the store
// replaced first, a bad backup would leave traces even though the command answers with an error.
TEST_F(DataCommandsTest, RestoreChecksTheBackupFirstLikeAnImport) {
  const std::string current = tracker_json(7, "today's");
  write_text(store(), current);
  // The reason is searched for within the answer, so it may be a whole sentence or a fragment. An
  // empty object is readable but holds nothing of the tracker's, while an array is refused as
  // unreadable, although both are valid JSON.
  const struct {
    const char* name;
    std::string text;
    const char* reason;
  } cases[] = {
      {"lc-data-2026-03-01.json", R"({"name": "some other program's settings", "version": 3})",
       "The file is not a Mirevo tracker export."},
      {"lc-data-2026-03-02.json", R"({"colour": "blue"})", "The file holds none of the tracker's values."},
      {"lc-data-2026-03-03.json", R"({"lc-progress": {"1": {"notes": 5}}})", "Record \"1\""},
      {"lc-data-2026-03-04.json", "{}", "none of the tracker's values"},
      {"lc-data-2026-03-05.json", "[1, 2]", "cannot be read"},
  };
  // The backups pile up in one folder and the store is not rewritten between cases, so the checks
  // after the loop hold for the five refusals together.
  for (const auto& c : cases) {
    write_text(backups() / c.name, c.text);
    auto answer = call("restore_backup", {{"name", c.name}});
    ASSERT_FALSE(answer.ok) << c.name;
    EXPECT_NE(answer.value.get<std::string>().find(c.reason), std::string::npos) << answer.value;
  }
  // Nothing was replaced, so nothing was kept aside either.
  EXPECT_EQ(read_text(store()), current);
  // The listing is read from disk rather than through data_info, so a copy would be noticed even
  // if the command failed to list it.
  for (const auto& entry : fs::directory_iterator(backups())) {
    EXPECT_EQ(entry.path().filename().string().find("before-restore"), std::string::npos) << entry.path();
  }
}

// Each path is refused for what it is or for its size, before its content matters. The test
// finishing at all is part of the result: opening a FIFO without a writer, or reading /dev/zero to
// its end, would hang it.
TEST_F(DataCommandsTest, ImportFromAFileThatNeverEndsIsRefusedAtOnce) {
  const fs::path fifo = host_.temp() / "never-ends.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path zero = host_.temp() / "zero.json";
  fs::create_symlink("/dev/zero", zero);
  const fs::path folder = host_.temp() / "a-folder.json";
  fs::create_directories(folder);
  const fs::path huge = host_.temp() / "huge.json";
  {
    // The inner block closes the stream, so the last byte is on disk before the import looks at
    // the size. Seeking to kImportLimit and writing one byte makes a file of kImportLimit + 1
    // bytes without filling the disk.
    std::ofstream out(huge, std::ios::binary);
    out.seekp(static_cast<std::streamoff>(kImportLimit));  // sparse: one byte past the limit
    out.put('}');
  }
  const struct {
    fs::path path;
    std::string error;
  } cases[] = {
      {fifo, "Nothing was imported: the file cannot be read: it is not a regular file."},
      {zero, "Nothing was imported: the file cannot be read: it is not a regular file."},
      {folder, "Nothing was imported: the file cannot be read: it is not a regular file."},
      {huge, "Nothing was imported: the file is larger than 64 MiB, too large to be a tracker file."},
      {host_.temp() / "missing.json", "Nothing was imported: the file cannot be read: No such file or directory."},
  };
  for (const auto& c : cases) {
    picks_.open = c.path.string();
    auto answer = call("import_file");
    EXPECT_FALSE(answer.ok) << c.path;
    EXPECT_EQ(answer.value, c.error) << c.path;
  }
}

// The page supplies a name and the text, but the place comes from the dialog alone. The test
// doesn't create the "out" folder, so the export has to make missing parent folders.
TEST_F(DataCommandsTest, ExportWritesWhereTheUserChoseAndCancelWritesNothing) {
  picks_.save = (host_.temp() / "out" / "mine.json").string();
  auto saved = call("export_file", {{"name", "../../sneaky/mirevo-tracker.json"}, {"text", "{\"a\": 1}"}});
  ASSERT_TRUE(saved.ok) << saved.value;
  EXPECT_EQ(saved.value, true);
  // The folders in the page's name are cut off: "../../sneaky/mirevo-tracker.json" reaches the
  // dialog as its last part.
  EXPECT_EQ(picks_.suggested, "mirevo-tracker.json") << "only a file name is suggested";
  EXPECT_EQ(read_text(host_.temp() / "out" / "mine.json"), "{\"a\": 1}");

  // Cancelling is a normal outcome, so the answer is ok with false; an error would make the page
  // report a failure.
  picks_.save.reset();
  auto cancelled = call("export_file", {{"name", "x.json"}, {"text", "{}"}});
  ASSERT_TRUE(cancelled.ok);
  EXPECT_EQ(cancelled.value, false);
}

TEST_F(DataCommandsTest, ImportReadsThePickedFileOrSaysWhyNot) {
  picks_.open = (host_.temp() / "in.json").string();
  write_text(*picks_.open, R"({"lc-progress": {}})");
  auto read = call("import_file");
  ASSERT_TRUE(read.ok) << read.value;
  EXPECT_EQ(read.value["name"], "in.json");
  EXPECT_EQ(read.value["text"], R"({"lc-progress": {}})");

  // The byte 0xFF occurs nowhere in valid UTF-8. The text around it has the shape of JSON, so the
  // refusal is about the encoding and not the syntax.
  write_text(*picks_.open, std::string("{\"notes\": \"\xff\"}"));
  auto binary = call("import_file");
  EXPECT_FALSE(binary.ok);
  EXPECT_EQ(binary.value, "Nothing was imported: the file is not UTF-8 text.");

  picks_.open = (host_.temp() / "missing.json").string();
  EXPECT_FALSE(call("import_file").ok);

  // A cancelled import answers null, which the page can tell from a picked file, since that is an
  // object with name and text.
  picks_.open.reset();
  auto cancelled = call("import_file");
  ASSERT_TRUE(cancelled.ok);
  EXPECT_TRUE(cancelled.value.is_null());
}

TEST_F(DataCommandsTest, OpenDataFolderShowsTheDataFolder) {
  ASSERT_TRUE(call("open_data_folder").ok);
  EXPECT_EQ(picks_.shown_folder, host_.data_dir().string());
}

// "Move..." and "Move back" through the commands, over the real store service and folder record;
// the folder dialog is answered by the test as a user would.
TEST(DataCommandsMove, MoveGoesWhereTheUserChoseAndMoveBackReturns) {
  // The commands hold callbacks that refer to these locals, so service, folder and sync are
  // declared first and outlive them. The folder record lies outside the data folder, where a move
  // of the data doesn't carry it away.
  Host host;
  store::StoreService service(host.ctx());
  DataFolder folder(host.data_dir(), host.temp() / "config" / "data-folder.json");
  // Commands ask for the data folder through this hook each time, so data_info follows a move
  // without the host being rebuilt.
  host.ctx().current_data_dir = [&folder] { return folder.current().string(); };
  store::StoreSync sync(host.ctx(), service, folder, nullptr);
  write_text(host.data_dir() / "lc-data.json", R"({"lc-progress": {}})");
  std::optional<std::string> chosen;
  std::string started_at;
  // The first three dialogs stay empty because no command used in this test opens them. The folder
  // chooser also notes where it was told to start.
  DataCommands commands(host.ctx(),
                        platform::FileDialogs{{}, {}, {},
                                              [&](const std::string& start, platform::PathChosen done) {
                                                started_at = start;
                                                done(chosen);
                                              }},
                        FolderMoves{[&folder] { return folder.previous(); },
                                    [&sync](const fs::path& to) { return sync.move_to(to); }});
  auto call = [&](const std::string& command) {
    return host.call([&](bridge::Call c, bridge::Responder r) { commands.handle(std::move(c), std::move(r)); }, command,
                     bridge::Json::object());
  };

  // Nothing has been moved yet, so previous() has no folder to offer, and that is an error rather
  // than a silent success.
  auto answer = call("move_data_back");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "There is no earlier folder to move back to.");
  answer = call("move_data_folder");  // cancelled
  EXPECT_TRUE(answer.ok);
  EXPECT_TRUE(answer.value.is_null());
  // The dialog did open before it was cancelled, and it started in the folder that contains the
  // data folder.
  EXPECT_EQ(started_at, host.data_dir().parent_path().string());

  const fs::path synced = host.temp() / "Synced";
  // The target has to exist before the move; the last step of this test shows that a missing one
  // is refused, not created.
  fs::create_directories(synced);
  chosen = synced.string();
  answer = call("move_data_folder");
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(answer.value["folder"], synced.string());
  EXPECT_TRUE(fs::exists(synced / "lc-data.json"));
  auto info = call("data_info");
  EXPECT_EQ(info.value["folder"], synced.string());
  // The folder just left becomes the previous one, which is what move_data_back uses next.
  EXPECT_EQ(info.value["previous"], host.data_dir().string());
  EXPECT_EQ(info.value["movable"], true);

  answer = call("move_data_back");
  ASSERT_TRUE(answer.ok) << answer.value;
  EXPECT_EQ(call("data_info").value["folder"], host.data_dir().string());

  chosen = (host.temp() / "not there").string();
  answer = call("move_data_folder");
  EXPECT_FALSE(answer.ok);
  EXPECT_NE(answer.value.get<std::string>().find("is not there"), std::string::npos) << answer.value;
}

}  // namespace
}  // namespace mirevo::data
