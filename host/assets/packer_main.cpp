// Build step: packs the web export folder into the asset table source compiled into the host.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "assets/pack.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mirevo-packer <export-folder> <output.cpp>\n";
    return 2;
  }
  auto packed = mirevo::pack::pack_folder(argv[1]);
  if (!packed) {
    std::cerr << "mirevo-packer: " << packed.error() << "\n";
    return 1;
  }
  const std::string source = mirevo::pack::generate_source(*packed);
  // Write beside and rename, so an interrupted build never leaves a half-written table.
  const std::string tmp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    out << source;
    if (!out.flush()) {
      std::cerr << "mirevo-packer: cannot write " << tmp << "\n";
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), argv[2]) != 0) {
    std::cerr << "mirevo-packer: cannot write " << argv[2] << "\n";
    return 1;
  }
  std::cout << "packed " << packed->entries.size() << " files in " << packed->blocks.size() << " blocks\n";
  return 0;
}
