/*
 * Adds up what two sweeps remove: one covers whole folders, the other only the leftovers of single
 * files.
 */
#include "app/litter_sweep.hpp"

#include "core/file_io.hpp"

namespace mirevo {

std::size_t sweep_litter(const LitterPlaces& places) {
  std::size_t removed = 0;
  for (const auto& folder : places.own_folders) removed += remove_stale_temp_files_in(folder);
  for (const auto& file : places.own_files) removed += remove_stale_temp_files(file);
  return removed;
}

}  // namespace mirevo
