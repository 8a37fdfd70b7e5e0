// Replays a fuzz target without libFuzzer: every file of the seed folders, then a fixed number
// of deterministic mutations of those seeds (bit flips, truncations, splices, random bytes).
// Used as a regular test so that every build exercises the fuzz entry points.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

void LoadSeeds(const std::filesystem::path& folder, std::vector<Bytes>& seeds) {
  if (std::filesystem::is_directory(folder)) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
}

Bytes Mutate(const std::vector<Bytes>& seeds, std::mt19937& rng) {
  Bytes data = seeds[rng() % seeds.size()];
  const int steps = 1 + static_cast<int>(rng() % 8);
  for (int i = 0; i < steps; ++i) {
    switch (rng() % 6) {
      case 0:  // flip a bit
        if (!data.empty()) data[rng() % data.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:  // truncate
        if (!data.empty()) data.resize(rng() % data.size());
        break;
      case 2: {  // insert random bytes
        const size_t at = data.empty() ? 0 : rng() % (data.size() + 1);
        const size_t count = 1 + rng() % 16;
        for (size_t k = 0; k < count; ++k) data.insert(data.begin() + static_cast<long>(at), static_cast<uint8_t>(rng()));
        break;
      }
      case 3: {  // splice another seed in
        const Bytes& other = seeds[rng() % seeds.size()];
        if (!other.empty()) {
          const size_t from = rng() % other.size();
          const size_t at = data.empty() ? 0 : rng() % (data.size() + 1);
          data.insert(data.begin() + static_cast<long>(at), other.begin() + static_cast<long>(from), other.end());
        }
        break;
      }
      case 4:  // duplicate a slice, which grows nesting in text inputs
        if (!data.empty()) {
          const size_t from = rng() % data.size();
          const size_t len = 1 + rng() % (data.size() - from);
          Bytes slice(data.begin() + static_cast<long>(from), data.begin() + static_cast<long>(from + len));
          data.insert(data.begin() + static_cast<long>(from), slice.begin(), slice.end());
        }
        break;
      default:  // overwrite with an interesting byte
        if (!data.empty()) {
          static const uint8_t interesting[] = {0x00, 0xFF, 0x7F, 0x80, '\'', '{', '}', '(', ')', '*', '<', '>', '&', ';', '$'};
          data[rng() % data.size()] = interesting[rng() % sizeof(interesting)];
        }
        break;
    }
  }
  return data;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s SEED_FOLDER... [MUTATIONS]\n", argv[0]);
    return 2;
  }
  // The last argument is the number of mutations when it is a number.
  char* end = nullptr;
  long mutations = std::strtol(argv[argc - 1], &end, 10);
  const bool counted = argc > 2 && *end == '\0';
  if (!counted) mutations = 1000;
  std::vector<Bytes> seeds;
  for (int i = 1; i < (counted ? argc - 1 : argc); ++i) LoadSeeds(argv[i], seeds);
  if (seeds.empty()) seeds.emplace_back();
  for (const Bytes& seed : seeds) LLVMFuzzerTestOneInput(seed.data(), seed.size());
  std::mt19937 rng(20261213);
  for (long i = 0; i < mutations; ++i) {
    const Bytes data = Mutate(seeds, rng);
    LLVMFuzzerTestOneInput(data.data(), data.size());
  }
  std::printf("%zu seeds and %ld mutations ran clean\n", seeds.size(), mutations);
  return 0;
}
