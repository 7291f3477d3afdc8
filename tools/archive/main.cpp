// archive: the save archive for people who support players.
//
//   archive decode FILE              the decrypted plain text, exactly as stored
//   archive encode JSON_FILE OUT     seals a plain text as the game writes it
//   archive check FILE               each record: kept, or skipped and why
//
// The password comes from ZEL_ARCHIVE_PASSWORD, else from the content
// folder's settings/storage.json; it is never printed.
//
// Exit codes: 0 done; 1 the file does not decode (or the text is no
// archive); 2 wrong usage, unreadable files or no password; 3 (check) the
// archive decodes but some records would be skipped.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/utils/FileUtil.h"
#include "game/core/storage/Archive.h"
#include "game/core/storage/ArchiveCipher.h"
#include "game/core/storage/ArchiveFiles.h"
#include "game/core/storage/StorageRegistration.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;
using namespace ZEL::App::Storage;

namespace {

constexpr int kDone = 0;
constexpr int kUndecodable = 1;
constexpr int kUsage = 2;
constexpr int kSkipped = 3;

int Usage() {
  std::fprintf(stderr,
               "usage: archive decode FILE\n"
               "       archive encode JSON_FILE OUT_FILE\n"
               "       archive check FILE\n"
               "The password is taken from ZEL_ARCHIVE_PASSWORD or the content folder's settings/storage.json.\n");
  return kUsage;
}

std::optional<std::string> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The content folder, found from the program's place (build/bin/archive)
// unless QX_CONTENT_DIR names it or the working folder holds it.
void FindContent() {
  if (std::getenv("QX_CONTENT_DIR") != nullptr || fs::exists(fs::path("content") / kStorageSettingsFile)) return;
  std::error_code ec;
  const fs::path bin = fs::read_symlink("/proc/self/exe", ec).parent_path();
  if (!ec) Engine::Application::SetDataPath((bin / ".." / ".." / "content").lexically_normal().string());
}

std::optional<ArchiveCipher> Cipher() {
  FindContent();
  auto load = LoadArchivePassword(DefaultStorageSettingsFile());
  if (!load.password) {
    std::fprintf(stderr, "archive: no archive password: %s\n", load.error.c_str());
    return std::nullopt;
  }
  return ArchiveCipher(std::move(*load.password));
}

int Decode(const std::string& file) {
  const auto bytes = ReadAll(file);
  if (!bytes) {
    std::fprintf(stderr, "archive: cannot read %s\n", file.c_str());
    return kUsage;
  }
  const auto cipher = Cipher();
  if (!cipher) return kUsage;
  const auto plain = cipher->Open(Bytes(*bytes));
  // The cipher has no check of its own: with another password the padding of
  // the garbage looks right about one time in 256, so the text must also be
  // the JSON an archive is.
  if (!plain || !nlohmann::json::accept(*plain)) {
    std::fprintf(stderr, "archive: %s does not decode (damaged, not an archive, or another password)\n",
                 file.c_str());
    return kUndecodable;
  }
  std::fwrite(plain->data(), 1, plain->size(), stdout);
  return kDone;
}

int Encode(const std::string& jsonFile, const std::string& outFile) {
  const auto text = ReadAll(jsonFile);
  if (!text) {
    std::fprintf(stderr, "archive: cannot read %s\n", jsonFile.c_str());
    return kUsage;
  }
  if (ArchiveFromJson(*text, nullptr, false) == nullptr) {
    std::fprintf(stderr, "archive: %s is not an archive text (a JSON object with progress, userId, archiveObjects)\n",
                 jsonFile.c_str());
    return kUndecodable;
  }
  const auto cipher = Cipher();
  if (!cipher) return kUsage;
  const auto sealed = cipher->Seal(*text);
  if (!ZEL::Core::Utils::FileUtil::WriteFileWithMD5(outFile, sealed)) {
    std::fprintf(stderr, "archive: cannot write %s\n", outFile.c_str());
    return kUsage;
  }
  std::printf("archive: wrote %s (%zu bytes)\n", outFile.c_str(), sealed.size());
  return kDone;
}

int Check(const std::string& file) {
  const auto bytes = ReadAll(file);
  if (!bytes) {
    std::fprintf(stderr, "archive: cannot read %s\n", file.c_str());
    return kUsage;
  }
  const auto cipher = Cipher();
  if (!cipher) return kUsage;
  RegisterStorageModels();
  std::vector<ArchiveElementReport> report;
  const auto archive = DecodeArchive(Bytes(*bytes), *cipher, &report, false);
  if (!archive) {
    std::fprintf(stderr, "archive: %s does not decode (damaged, not an archive, or another password)\n",
                 file.c_str());
    return kUndecodable;
  }
  std::printf("progress %d, userId %lld, %zu records\n", archive->progress, static_cast<long long>(archive->userId),
              report.size());
  bool skipped = false;
  for (const auto& e : report) {
    if (e.kept) {
      std::printf("kept     %s|%s\n", e.assembly.c_str(), e.type.c_str());
    } else {
      skipped = true;
      std::printf("skipped  %s|%s: %s\n", e.assembly.c_str(), e.type.c_str(), e.reason.c_str());
    }
  }
  return skipped ? kSkipped : kDone;
}

}  // namespace

int main(int argc, char** argv) {
  Engine::Debug::SetMinimumLevel(Engine::LogType::Error);
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "decode") return Decode(args[1]);
  if (args.size() == 3 && args[0] == "encode") return Encode(args[1], args[2]);
  if (args.size() == 2 && args[0] == "check") return Check(args[1]);
  return Usage();
}
