#pragma once
// The start-up every tool shares: its usage text and messages on standard
// error ("name: what went wrong"), the command line read front to back,
// whole files read with the reason when they cannot be, and the exit codes.
//
//   const ZEL::Tools::Tool tool("cfgpack", "usage: cfgpack SRC_DIR OUT_FILE\n");
//   ZEL::Tools::Arguments args(argc, argv);
//   if (args.Left() != 2) return tool.Usage();
//   const auto file = ZEL::Tools::ReadFile(path);
//   if (!file.bytes) return tool.Fail(ZEL::Tools::kExitBadInput, "cannot read " + path + ": " + file.why);
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZEL::Tools {

// The codes every tool exits with; a tool's own start at 3.
inline constexpr int kExitDone = 0;
inline constexpr int kExitBadInput = 1;  // the input is not what it should be
inline constexpr int kExitUsage = 2;     // a bad call

class Tool {
 public:
  // `usage`: the whole text, from "usage: NAME ..." to its last line's end.
  Tool(std::string name, std::string usage);

  const std::string& Name() const { return _name; }
  // "NAME: why" when there is a why, then the usage text, on standard error;
  // kExitUsage.
  int Usage(std::string_view why = {}) const;
  // The usage text on standard error, asked for (--help): kExitDone.
  int Help() const;
  // "NAME: message" on standard error; `code`.
  int Fail(int code, std::string_view message) const;
  // "NAME: message" on standard error.
  void Say(std::string_view message) const;

 private:
  std::string _name;
  std::string _usage;
};

// The arguments after the program's name, taken one by one.
class Arguments {
 public:
  Arguments(int argc, char** argv);

  std::size_t Left() const { return _args.size() - _next; }
  bool AtEnd() const { return Left() == 0; }
  // The next argument, without taking it; empty at the end.
  std::string_view Peek() const;
  // Takes the next argument; empty at the end.
  std::string Next();
  // Takes the next argument when it is `flag`.
  bool Flag(std::string_view flag);
  // When the next argument is `name` and a value follows it, takes both and
  // sets `value`; a `name` with nothing after it is left where it is.
  bool Value(std::string_view name, std::string& value);
  // Takes what is left.
  std::vector<std::string> Rest();

 private:
  std::vector<std::string> _args;
  std::size_t _next = 0;
};

// A whole decimal number (an optional "-" and digits, nothing else) within
// [min, max].
bool ReadInteger(std::string_view text, long min, long max, long& out);
bool ReadInteger(std::string_view text, int min, int max, int& out);

struct FileBytes {
  std::optional<std::string> bytes;  // none when the file cannot be read
  std::string why;                   // why not
};

// The whole file, a pipe too (as `cat` reads it); a folder, a missing or
// unreadable file, or one above `maxBytes`, gives no bytes and the reason.
FileBytes ReadFile(const std::filesystem::path& path, std::size_t maxBytes = std::size_t(1) << 30);

// The folder of the running program (build/bin for the built tools); empty
// when it cannot be told.
std::filesystem::path ProgramFolder();

}  // namespace ZEL::Tools
