// archive: the save archive for people who support players.
//
//   archive decode FILE              the decrypted plain text, exactly as stored
//   archive encode JSON_FILE OUT     seals a plain text as the game writes it
//   archive check FILE               each record: kept, or skipped and why
//
// The password comes from ZEL_ARCHIVE_PASSWORD, else from the content
// folder's settings/storage.json; it is never printed.
//
// Exit codes: 0 done; 1 the file does not decode (damaged, another
// password, or its text is no archive: a JSON object with "progress",
// "userId" and an "archiveObjects" array, whose check matches when it has
// one); 2 wrong usage, unreadable files (folders, read errors, files above
// the game's read limit; for decode and check anything but a plain file, such
// as a pipe or a device) or no password; 3 (check) the archive decodes but
// some records would be skipped. Every record the game registers is known.
//
// encode seals the text as it stands; when the text carries the game's
// check (a decoded file, edited), the check is made again for the text.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/storage/Archive.h"
#include "game/core/storage/ArchiveCipher.h"
#include "game/core/storage/ArchiveFiles.h"
#include "game/systems/GameRecords.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "tools/common/ToolStart.h"

namespace fs = std::filesystem;
using namespace ZEL::App::Storage;

namespace {

constexpr int kDone = ZEL::Tools::kExitDone;
constexpr int kUndecodable = ZEL::Tools::kExitBadInput;
constexpr int kUsage = ZEL::Tools::kExitUsage;
constexpr int kSkipped = 3;

const ZEL::Tools::Tool kTool(
    "archive",
    "usage: archive decode FILE\n"
    "       archive encode JSON_FILE OUT_FILE\n"
    "       archive check FILE\n"
    "The password is taken from ZEL_ARCHIVE_PASSWORD or the content folder's settings/storage.json.\n");

// The file's bytes as text (at most the game's own read limit); none, with
// the reason said, for a folder, a larger file or a read error. An archive
// (`archiveFile`) is read as the game reads it: only from a plain file, so
// that a pipe or a device is refused at once instead of waiting for ever.
std::optional<std::string> ReadAll(const std::string& path, bool archiveFile) {
  std::string why;
  const auto bytes = ReadArchiveFile(path, archiveFile, &why);
  if (!bytes) {
    kTool.Say("cannot read " + path + ": " + why);
    return std::nullopt;
  }
  return std::string(bytes->begin(), bytes->end());
}

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The content folder, found from the program's place (build/bin/archive)
// unless QX_CONTENT_DIR names it or the working folder holds it.
void FindContent() {
  if (std::getenv("QX_CONTENT_DIR") != nullptr || fs::exists(fs::path("content") / kStorageSettingsFile)) return;
  const fs::path bin = ZEL::Tools::ProgramFolder();
  if (!bin.empty()) Engine::Application::SetDataPath((bin / ".." / ".." / "content").lexically_normal().string());
}

std::optional<ArchiveCipher> Cipher() {
  FindContent();
  auto load = LoadArchivePassword(DefaultStorageSettingsFile());
  if (!load.password) {
    kTool.Say("no archive password: " + load.error);
    return std::nullopt;
  }
  return ArchiveCipher(std::move(*load.password));
}

int NotDecoded(const std::string& file, const std::string& why) {
  return kTool.Fail(kUndecodable, file + " does not decode: " + why);
}

int Decode(const std::string& file) {
  const auto bytes = ReadAll(file, true);
  if (!bytes) return kUsage;
  const auto cipher = Cipher();
  if (!cipher) return kUsage;
  ArchiveFileState state;
  std::string why;
  // The cipher has no check of its own: the text must also be an archive
  // (and pass its own check, when it has one).
  if (!DecodeArchive(Bytes(*bytes), *cipher, nullptr, false, &state, &why)) return NotDecoded(file, why);
  const auto plain = cipher->Open(Bytes(*bytes));
  std::fwrite(plain->data(), 1, plain->size(), stdout);
  return kDone;
}

// The text to seal: as written, except that a check the text carries is
// made again for the text as it is now (it was decoded, then edited).
std::optional<std::string> Restamped(const std::string& text) {
  std::string body;
  if (CheckArchiveDigest(text, &body) == ArchiveDigest::Differs) {
    AppendArchiveDigest(body);
    return body;
  }
  auto root = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!root.is_discarded() && root.is_object() && root.contains(kArchiveDigestMember) &&
      CheckArchiveDigest(text) != ArchiveDigest::Matches) {
    // Moved by an editor: written again, compact, with a fresh check.
    root.erase(kArchiveDigestMember);
    std::string compact = root.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    AppendArchiveDigest(compact);
    return compact;
  }
  return text;
}

int Encode(const std::string& jsonFile, const std::string& outFile) {
  const auto read = ReadAll(jsonFile, false);
  if (!read) return kUsage;
  const auto text = Restamped(*read);
  std::string why;
  if (!text || ArchiveFromJson(*text, nullptr, false, &why) == nullptr) {
    return kTool.Fail(kUndecodable,
                      jsonFile + " is not an archive text (a JSON object with progress, userId, archiveObjects): " + why);
  }
  const auto cipher = Cipher();
  if (!cipher) return kUsage;
  const auto sealed = cipher->Seal(*text);
  // As the game writes its files: whole or not at all, owner-only, and a
  // link in the way is replaced, never written through.
  PosixArchiveFileSystem files;
  const fs::path out(outFile);
  if (!files.WriteVerified(outFile, sealed) ||
      !files.SyncFolder(out.has_parent_path() ? out.parent_path().string() : ".")) {
    return kTool.Fail(kUsage, "cannot write " + outFile);
  }
  std::printf("archive: wrote %s (%zu bytes)\n", outFile.c_str(), sealed.size());
  return kDone;
}

int Check(const std::string& file) {
  const auto bytes = ReadAll(file, true);
  if (!bytes) return kUsage;
  const auto cipher = Cipher();
  if (!cipher) return kUsage;
  ::App::Runtime::RegisterGameRecords();
  std::vector<ArchiveElementReport> report;
  ArchiveFileState state;
  std::string why;
  const auto archive = DecodeArchive(Bytes(*bytes), *cipher, &report, false, &state, &why);
  if (!archive) return NotDecoded(file, why);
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
  ::signal(SIGXFSZ, SIG_IGN);  // a size limit is a failed write, said as one
  const std::vector<std::string> args = ZEL::Tools::Arguments(argc, argv).Rest();
  if (args.size() == 2 && args[0] == "decode") return Decode(args[1]);
  if (args.size() == 3 && args[0] == "encode") return Encode(args[1], args[2]);
  if (args.size() == 2 && args[0] == "check") return Check(args[1]);
  return kTool.Usage();
}
