#pragma once
// A scratch folder of the running test's own, removed afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace Zorbel::Testing {

class TScratchFolder {
 public:
  TScratchFolder()
      : FPath(std::filesystem::temp_directory_path() /
              ("zorbel-engine-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::create_directories(FPath);
  }
  ~TScratchFolder() { std::filesystem::remove_all(FPath); }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;

  // Writes the file and returns its full name.
  std::string Write(const std::string& AName, std::string_view AText) const {
    const std::string name = (FPath / AName).string();
    std::ofstream(name, std::ios::binary) << AText;
    return name;
  }
  std::string Path() const { return FPath.string(); }

 private:
  std::filesystem::path FPath;
};

}  // namespace Zorbel::Testing
