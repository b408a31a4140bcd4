/*
 * Generates the sets in memory, then writes each one to its own folder; a failure is reported and
 * remembered in the result while the remaining sets are still attempted.
 */
#include "samples_correlator_sets.h"

#include <fstream>
#include <iostream>
#include <string>
#include <system_error>

#include "support/correlator_sets.h"

namespace {

bool WriteText(const std::filesystem::path& path, const std::string& text) {
  // Binary mode keeps the line endings exactly as generated on every platform.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // Closing flushes the buffer, so a late write error still shows in the stream state tested next.
  file.close();
  if (!file) std::cerr << "cannot write " << path.string() << "\n";
  return static_cast<bool>(file);
}

}  // namespace

bool WriteCorrelatorSets(const std::filesystem::path& dir, bool withNoise,
                         std::uint32_t seedOffset) {
  vorlane::testing::CorrelatorSetOptions options;
  options.seed += seedOffset;
  options.noiseScale = withNoise ? 1 : 0;
  bool ok = true;
  for (const vorlane::testing::CorrelatorSet& set : vorlane::testing::CorrelatorSets(options)) {
    const std::filesystem::path folder = dir / "dls" / set.name;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      std::cerr << "cannot write " << folder.string() << "\n";
      ok = false;
      continue;
    }
    bool written = WriteText(folder / "set.csv", set.setFile);
    // WriteText stands left of && so that it runs even after an earlier file failed.
    for (const auto& f : set.files) written = WriteText(folder / f.name, f.text) && written;
    if (written) {
      std::cout << (folder / "set.csv").string() << " and " << set.files.size()
                << " correlator files\n";
    }
    ok = ok && written;
  }
  return ok;
}
