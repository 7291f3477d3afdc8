#pragma once
// Where the configuration loader gets the pack's bytes: an asset key in, the
// raw bytes out. The resource manager provides this once content loading goes
// through it; until then a loader reads the pack file from the content folder.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "App/Config/ConfigTypes.h"

namespace ZEL::App::Config {

// The asset could not be loaded.
class ConfigAssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IConfigAssetLoader {
 public:
  virtual ~IConfigAssetLoader() = default;
  // The raw bytes of the asset under `key`. Raises ConfigAssetError when the
  // asset cannot be loaded.
  virtual ::cfg::SharedBytes LoadAssetBytes(std::string_view key) = 0;
};

// Reads assets from files below a content folder. Keys map to files through a
// fixed table (a key is never joined into a path): "AllConfigData" is
// "App/Config/GenData/AllConfigData.bytes".
class ContentFileAssetLoader : public IConfigAssetLoader {
 public:
  // The content folder of the build: "content" beside the folder of the
  // running program (build/bin/../content).
  static std::filesystem::path DefaultContentRoot();
  // The file below the content folder for `key`, or empty when the key has
  // none.
  static std::filesystem::path RelativePathOf(std::string_view key);

  ContentFileAssetLoader() : ContentFileAssetLoader(DefaultContentRoot()) {}
  explicit ContentFileAssetLoader(std::filesystem::path contentRoot) : _root(std::move(contentRoot)) {}

  const std::filesystem::path& ContentRoot() const { return _root; }
  ::cfg::SharedBytes LoadAssetBytes(std::string_view key) override;

 private:
  std::filesystem::path _root;
};

// Hands out bytes held in memory (tests, tools, embedding).
class MemoryAssetLoader : public IConfigAssetLoader {
 public:
  MemoryAssetLoader(std::string key, ::cfg::SharedBytes bytes) : _key(std::move(key)), _bytes(std::move(bytes)) {}
  ::cfg::SharedBytes LoadAssetBytes(std::string_view key) override;

 private:
  std::string _key;
  ::cfg::SharedBytes _bytes;
};

}  // namespace ZEL::App::Config
