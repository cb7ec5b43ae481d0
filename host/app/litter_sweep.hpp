#pragma once

// The temporary files a killed save leaves behind, swept once at start in every place the
// host writes atomically. Only the host's own files go: in a folder only the host writes,
// any temporary file of its pattern; in a folder it shares with others (the cache folder the
// web view uses too, the desktop's autostart folder), only those of its own file names.

#include <cstddef>
#include <filesystem>
#include <vector>

namespace mirevo {

struct LitterPlaces {
  std::vector<std::filesystem::path> own_folders;
  std::vector<std::filesystem::path> own_files;
};

// Answers how many files went. Call only while nothing writes these places (at start).
std::size_t sweep_litter(const LitterPlaces& places);

}  // namespace mirevo
