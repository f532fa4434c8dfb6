// vantora-report: the window's start-up and load for each FILE, printed.
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "report/arguments.h"
#include "report/report.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it builds on.
#include <fcntl.h>
#include <io.h>

#include "text/program_path.h"
#include "text/text.h"

namespace {

bool IsTerminal(std::FILE* f) {
  return _isatty(_fileno(f)) != 0;
}

// argv holds the arguments in the ANSI code page, which cannot spell every
// file name: take them from the wide command line, as UTF-8.
std::vector<std::string> Arguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (const auto& arg : vantora::ProgramArguments(argc, argv)) {
    args.push_back(vantora::NameBytes(arg));
  }
  return args;
}

}  // namespace
#else
#include <unistd.h>

namespace {

std::vector<std::string> Arguments(int argc, char** argv) {
  return {argv + 1, argv + argc};
}

bool IsTerminal(std::FILE* f) {
  return ::isatty(::fileno(f)) != 0;
}

}  // namespace
#endif

namespace {

// A report that did not reach standard output (a full disk, a closed pipe) is a failure,
// whatever it was: the help and the version too.
int Finish(int status) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  std::fputs("vantora-report: cannot write standard output\n", stderr);
  return 1;
}

// C stdio, not iostreams: those would bring the library's streams and locales
// into the Windows program.
void Write(std::FILE* to, std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), to);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vantora::report;
#ifdef _WIN32
  // The same bytes as on Linux: CSV lines end in CR LF, JSON lines in LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  const std::vector<std::string> args = Arguments(argc, argv);
  const auto parsed = ParseArguments(args);
  if (const auto* exit = std::get_if<Exit>(&parsed)) {
    Write(stdout, exit->out);
    Write(stderr, exit->err);
    return Finish(exit->status);
  }
  const auto* options = &std::get<Options>(parsed);
  // Into a file or a pipe the lines go in large writes; a terminal shows each as it comes.
  // The buffer is ours: given none, glibc keeps the file's block size whatever size is asked.
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  static char stdout_buffer[kBlock];
  const bool terminal = IsTerminal(stdout);
  // JSON lines are gathered in `out` and written from there in blocks of that size: through
  // a stream buffer each would be copied once more.
  const bool gathered = !terminal && options->format == Options::Format::Json;
  if (gathered) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
  } else if (!terminal) {
    std::setvbuf(stdout, stdout_buffer, _IOFBF, sizeof stdout_buffer);
  }
  if (options->format == Options::Format::Csv) Write(stdout, CsvHeader());
  int status = 0;
  Runner runner(*options);
  JsonLines out;  // the JSON lines not yet written; its room kept from file to file
  for (const auto& file : options->files) {
    const FileReport& r = runner.Run(file);
    for (const auto& m : r.messages) {
      Write(stderr, ValidUtf8(m.caption.Utf8() + ": " + m.text.Utf8()) + "\n");
    }
    switch (options->format) {
      case Options::Format::Json:
        AppendJson(out, r);
        if (!gathered || out.size() >= kBlock) {
          Write(stdout, out.view());
          out.clear();
        }
        break;
      case Options::Format::Csv:
        Write(stdout, Csv(r));
        break;
      case Options::Format::Text:
        Write(stdout, Human(r));
        break;
    }
    // A chart or a page that was asked for and not written is a failure of its own.
    if (!r.loaded || (options->chart && !r.chart) || (options->html && !r.html)) status = 1;
  }
  Write(stdout, out.view());
  return Finish(status);
}
