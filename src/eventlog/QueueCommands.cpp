/*
 * Parses the maintainer command line with CLI11 and runs one of three commands, which print to the
 * given streams and answer an exit status. Dump and Append open the named file directly as a
 * FileRecordQueue, while Flush drives an ESDataLoopThread through one event type after the other
 * and gathers the results in FlushTotals. ExistingFileProblem comes before a queue is opened,
 * because opening one creates or reconciles its file. Arguments are marked before parsing and must
 * be unmarked before a command uses them.
 */
#include "eventlog/QueueCommands.h"

#include "store/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include <CLI/CLI.hpp>

#include "eventlog/ESDataConfig.h"
#include "eventlog/ESDataLoopThread.h"
#include "eventlog/FileRecordQueue.h"

namespace gemglide {

namespace {

namespace fs = std::filesystem;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
// The command line did not parse, as opposed to a command that ran and failed.
constexpr int kExitUsage = 2;
// How long flush waits for one send step beyond the upload's own time-out.
constexpr std::chrono::seconds kStepMargin{5};

// The slot size and slot count a queue file is expected to have. The defaults serve dump and
// append; FlushKind fills in the sizes of each event type instead.
struct Geometry {
  int recordSize = ESDataConfig::_esRecordSize;
  int maxRecords = ESDataConfig::_esRecordMaxCount;
};

// The options write straight into geometry, so it must outlive the parse. The range is the one the
// queue's constructor accepts, so a size of 0 or 40000 ends as a usage error before a file is
// touched.
void AddGeometryOptions(CLI::App& command, Geometry& geometry) {
  command.add_option("--record-size", geometry.recordSize, "slot size in bytes")
      ->check(CLI::Range(1, FileRecordQueue::MaxGeometry))
      ->capture_default_str();
  command.add_option("--max-records", geometry.maxRecords, "number of slots in the ring")
      ->check(CLI::Range(1, FileRecordQueue::MaxGeometry))
      ->capture_default_str();
}

// Empty when the file is absent (and may be created) or is a queue of this
// geometry with a sound header; otherwise what is wrong with it.
std::string ExistingFileProblem(const std::string& file, const Geometry& geometry, bool mustExist) {
  // With an error_code, exists does not throw; a failed lookup reads as no file.
  std::error_code error;
  if (!fs::exists(file, error)) return mustExist ? file + ": no such file" : "";
  std::string why;
  const std::optional<RecHeader> header = FileRecordQueue::ReadHeader(file, &why);
  if (!header) return why;
  // Compared before the range check, so for dump and append a recSize of 0 is reported as another
  // geometry.
  if (header->recSize != geometry.recordSize || header->recMax != geometry.maxRecords) {
    return file + ": a queue of slot size " + std::to_string(header->recSize) + " and " +
           std::to_string(header->recMax) + " slots, not " + std::to_string(geometry.recordSize) + " and " +
           std::to_string(geometry.maxRecords) + " (see --record-size and --max-records); left unchanged";
  }
  const std::string range = header->RangeProblem();
  if (!range.empty()) return file + ": damaged header: " + range;
  return "";
}

int Dump(const std::string& file, const Geometry& geometry, std::ostream& out, std::ostream& err) {
  if (const std::string problem = ExistingFileProblem(file, geometry, true); !problem.empty()) {
    err << "gemglide queue dump: " << problem << "\n";
    return kExitFailed;
  }
  FileRecordQueue queue(file, geometry.recordSize, geometry.maxRecords);
  // Reads without removing. An empty queue gives a count of 0 and so nullopt: nothing is printed
  // and the command still succeeds.
  const auto records = queue.FetchRecord(queue.RecordCount(), false);
  if (records) {
    for (const std::string& record : *records) out << record << "\n";
  }
  return kExitOk;
}

int Append(const std::string& file, const std::vector<std::string>& texts, const Geometry& geometry,
           std::ostream& out, std::ostream& err) {
  if (const std::string problem = ExistingFileProblem(file, geometry, false); !problem.empty()) {
    err << "gemglide queue append: " << problem << "\n";
    return kExitFailed;
  }
  FileRecordQueue queue(file, geometry.recordSize, geometry.maxRecords);
  int appended = 0;
  for (const std::string& text : texts) {
    try {
      // This only queues the text; the disk write happens later on the writer thread.
      queue.WriteRecord(text);
      ++appended;
    } catch (const std::exception& e) {
      // The number is that of the failing text, counted from 1: after two queued texts the third
      // is reported as record 3.
      err << "gemglide queue append: record " << appended + 1 << ": " << e.what() << "\n";
      // The texts queued before the failing one are still written, and stay in the queue.
      queue.Writer().WaitUntilDone();
      return kExitFailed;
    }
  }
  // RecordCount can lag behind the writer, so the wait must come before the count is printed. The
  // count can be lower than the number appended, as a full ring drops its oldest records.
  queue.Writer().WaitUntilDone();
  out << "appended " << appended << " record(s); the queue holds " << queue.RecordCount() << "\n";
  return kExitOk;
}

// Sums over both event types. FlushKind adds accepted and requeued once its loop ends, dropped and
// failed as they occur; failed alone decides the exit status.
struct FlushTotals {
  int accepted = 0;
  int requeued = 0;
  int dropped = 0;
  bool failed = false;
};

// Runs the send step for one kind until its queue is empty or an upload
// fails.
void FlushKind(ESDataLoopThread& worker, const EventLogSettings& settings, const std::string& dataDir,
               const std::string& esType, FlushTotals& totals, std::ostream& out, std::ostream& err) {
  const std::string file = (fs::path(dataDir) / ESDataConfig::GetESFileName(esType)).string();
  const Geometry geometry{ESDataConfig::GetESRecordSize(esType), ESDataConfig::GetESRecordMaxCount(esType)};
  std::error_code error;
  // An event type without a file has nothing to upload, which is no failure.
  if (!fs::exists(file, error)) return;
  if (const std::string problem = ExistingFileProblem(file, geometry, true); !problem.empty()) {
    err << "gemglide eventlog flush: " << problem << "\n";
    totals.failed = true;
    return;
  }
  ManualResetEvent ready;
  // The callback refers to the local event, so the wait below must not be skipped.
  worker.OpenQueue(dataDir, esType, [&ready] { ready.Set(); });
  ready.Wait();
  bool opened = false;
  // The queue is looked up through the worker; opened is read straight afterwards, so the lambda
  // must have run when this call returns.
  worker.RunOnWorker([&](ESDataLoopThread& w) { opened = w.Queue(esType) != nullptr; });
  if (!opened) {
    err << "gemglide eventlog flush: cannot open " << file << " (is the game running?)\n";
    totals.failed = true;
    return;
  }
  int accepted = 0;
  int requeued = 0;
  // Each pass asks for one send step. Steps of 100, 100 and 40 accepted records followed by
  // NothingToSend with 0 affected end the loop with 240 accepted.
  for (;;) {
    ManualResetEvent stepDone;
    SendOutcome outcome;
    worker.SendESData(esType, [&](const SendOutcome& result) {
      outcome = result;
      stepDone.Set();
    });
    if (!stepDone.WaitFor(settings.timeout + kStepMargin)) {
      err << "gemglide eventlog flush: " << esType << ": no answer from the upload\n";
      totals.failed = true;
      break;
    }
    worker.WaitUntilSenderIdle(settings.timeout + kStepMargin);
    using Kind = SendOutcome::Kind;
    if (outcome.kind == Kind::Accepted) {
      accepted += outcome.affected;
      continue;
    }
    // Nothing is counted for a busy sender; the step is simply asked for again.
    if (outcome.kind == Kind::Busy) continue;
    if (outcome.kind == Kind::NothingToSend && outcome.affected > 0) {
      // Unreadable records leave the queue unsent: not accepted.
      totals.dropped += outcome.affected;
      totals.failed = true;
      continue;
    }
    // A failed upload must end the loop: its records count as requeued, and going on could send
    // the same ones again without end.
    if (outcome.kind == Kind::Failed) {
      requeued += outcome.affected;
      totals.failed = true;
    }
    if (outcome.kind == Kind::Error) err << "gemglide eventlog flush: " << file << ": " << outcome.error << "\n";
    if (outcome.kind == Kind::NotConfigured || outcome.kind == Kind::Error) totals.failed = true;
    // NothingToSend with 0 affected also arrives here and is the normal end, leaving failed as it
    // was.
    break;
  }
  out << esType << ": " << accepted << " accepted, " << requeued << " requeued\n";
  totals.accepted += accepted;
  totals.requeued += requeued;
}

int Flush(const std::string& dataDir, const std::string& settingsFile, std::ostream& out, std::ostream& err) {
  EventLogSettings settings;
  try {
    settings = EventLogSettings::Load(dataDir, settingsFile);
  } catch (const std::exception& e) {
    err << "gemglide eventlog flush: " << e.what() << "\n";
    return kExitFailed;
  }
  // Checked before the worker exists, so settings that cannot upload leave the queues untouched.
  if (const std::string problem = settings.SendProblem(); !problem.empty()) {
    err << "gemglide eventlog flush: cannot upload: " << problem << "\n";
    return kExitFailed;
  }
  // Goes to err, which keeps out for the results alone.
  err << "gemglide eventlog flush: " << settings.Describe() << "\n";
  FlushTotals totals;
  {
    // The inner scope ends the worker before the totals are printed.
    ESDataLoopThread worker(settings);
    for (const char* esType : {ESDataConfig::esTypeGame, ESDataConfig::esTypeAd})
      FlushKind(worker, settings, dataDir, esType, totals, out, err);
  }
  out << "total: " << totals.accepted << " accepted, " << totals.requeued << " requeued";
  if (totals.dropped > 0) out << ", " << totals.dropped << " unreadable record(s) dropped";
  out << "\n";
  return totals.failed ? kExitFailed : kExitOk;
}

// CLI11 reads an argument of the form "[a,b,c]" as a list of three; such
// arguments (and any that start with the marker) reach it behind a marker
// that Unmark takes off again, so that every argument stays as typed.
constexpr char kVerbatimMark = '\x01';

// An argument that already starts with the marker gets a second one, so that taking one off
// restores it exactly.
bool NeedsMark(const std::string& arg) { return !arg.empty() && (arg.front() == '[' || arg.front() == kVerbatimMark); }

// The arguments after the program's name, last first, as CLI11 takes them.
std::vector<std::string> MarkedArguments(int argc, const char* const* argv) {
  std::vector<std::string> args;
  // Stops at 1 to leave out the program's name: "queue dump f.dat" becomes "f.dat", "dump",
  // "queue".
  for (int i = argc - 1; i >= 1; --i) {
    std::string arg = argv[i];
    if (NeedsMark(arg)) arg.insert(arg.begin(), kVerbatimMark);
    args.push_back(std::move(arg));
  }
  return args;
}

// Takes off one marker at most, so text that was typed with a marker keeps its own.
void Unmark(std::string& value) {
  if (!value.empty() && value.front() == kVerbatimMark) value.erase(value.begin());
}

}  // namespace

bool IsMaintainerCommand(int argc, const char* const* argv) {
  if (argc < 2) return false;
  const std::string command = argv[1];
  return command == "queue" || command == "eventlog";
}

// A variable that is set but empty counts as unset.
std::string DefaultDataDir() {
  // The same folder the game itself uses.
  if (const char* env = std::getenv("GEMGLIDE_DATA_DIR"); env && *env) return env;
  const fs::path folder = DefaultDataFolder();
  // Without a platform folder the current folder is used.
  return folder.empty() ? std::string(".") : folder.string();
}

// The options are bound to the locals below, which parse fills; then the marks come off and the
// subcommand that was parsed runs.
int RunMaintainerCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{"Gem Glide maintainer commands for the event log", "gemglide"};
  app.require_subcommand(1);

  CLI::App* queue = app.add_subcommand("queue", "inspect or feed a record queue file");
  queue->require_subcommand(1);
  Geometry dumpGeometry;
  std::string dumpFile;
  CLI::App* dump = queue->add_subcommand("dump", "print the records of a queue file, oldest first, one per line");
  dump->add_option("FILE", dumpFile, "the queue file")->required();
  AddGeometryOptions(*dump, dumpGeometry);

  Geometry appendGeometry;
  std::string appendFile;
  std::vector<std::string> texts;
  CLI::App* append = queue->add_subcommand("append", "append records to a queue file through its writer");
  append->add_option("FILE", appendFile, "the queue file (created when missing)")->required();
  append->add_option("TEXT", texts, "record texts, one record each, exactly as typed")->required();
  AddGeometryOptions(*append, appendGeometry);

  CLI::App* eventlog = app.add_subcommand("eventlog", "work on the event log");
  eventlog->require_subcommand(1);
  // Set before the option is added, so that the help text can show it as the default.
  std::string dataDir = DefaultDataDir();
  std::string settingsFile;
  CLI::App* flush = eventlog->add_subcommand(
      "flush", "upload every queued record; exit 0 only when all were accepted");
  flush->add_option("--data-dir", dataDir, "folder of es.dat and es_ad.dat")->capture_default_str();
  flush->add_option("--settings", settingsFile,
                    "event-log settings file (default: eventlog.json in the data folder; GEMGLIDE_* variables win)");

  try {
    app.parse(MarkedArguments(argc, argv));
  } catch (const CLI::ParseError& e) {
    // CLI11 also throws for a help request, whose exit code is 0; the other codes become the one
    // usage status.
    return app.exit(e, out, err) == 0 ? kExitOk : kExitUsage;
  }
  // Paths of the commands not chosen are empty or defaults, which Unmark leaves alone.
  for (std::string* path : {&dumpFile, &appendFile, &dataDir, &settingsFile}) Unmark(*path);
  try {
    if (dump->parsed()) return Dump(dumpFile, dumpGeometry, out, err);
    if (append->parsed()) {
      for (std::string& text : texts) Unmark(text);
      return Append(appendFile, texts, appendGeometry, out, err);
    }
    if (flush->parsed()) return Flush(dataDir, settingsFile, out, err);
  } catch (const std::exception& e) {
    // Reached, for example, when another process holds the queue file and its constructor throws.
    err << "gemglide: " << e.what() << "\n";
    return kExitFailed;
  }
  return kExitUsage;
}

}  // namespace gemglide
