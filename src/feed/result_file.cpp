#include "feed/result_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "feed/feed_context.h"
#include "feed/fields.h"
#include "feed/key_log.h"
#include "feed/race_state.h"
#include "feed/status_panels.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/timer.h"

namespace lumatafel {

namespace fs = std::filesystem;

namespace {

/// A value between double quotes. A quote inside the value is doubled, so that a name with a quote
/// cannot end its field early for a reader that splits the line at ";".
std::string Quoted(std::string_view value) {
  std::string result = "\"";
  for (char c : value) {
    if (c == '"') result += '"';
    result += c;
  }
  result += '"';
  return result;
}

std::string Quoted(long long value) {
  return Quoted(std::to_string(value));
}

/// A decimal number as the user's locale writes it: up to 15 significant digits, no trailing zeros.
std::string DecimalText(double value, char decimalSeparator) {
  if (value == 0) return "0";  // no "-0"
  char text[64];
  std::snprintf(text, sizeof text, "%.15G", value);
  std::string result(text);
  std::replace(result.begin(), result.end(), '.', decimalSeparator);
  return result;
}

std::string ErrorText(int error) {
  return Utf8ToAnsi(std::strerror(error));
}

/// Longest name of one folder entry the file system takes, in bytes of its UTF-8 name.
constexpr size_t kMaxNameBytes = NAME_MAX;
/// Earlier lists of one title on one day go aside as "_x1" up to this; every name keeps room for it.
constexpr int kMaxAside = 9999;
const std::string kLongestAside = "_x" + std::to_string(kMaxAside);

enum class NameUse { Free, Taken, Failed };

/// Whether anything at all (file, folder, link) carries the name. Any answer but "there is nothing"
/// or "there is something" is a failure, with the system's reason in `error`: taking it for a taken
/// name would search on for ever (a name the file system finds too long, a folder it may not read).
NameUse UseOfName(const std::string& path, std::string* error) {
  struct stat info;
  if (::lstat(AnsiToPath(path).c_str(), &info) == 0) return NameUse::Taken;
  if (errno == ENOENT) return NameUse::Free;
  if (error) *error = ErrorText(errno);
  return NameUse::Failed;
}

bool WriteWholeFile(const std::string& path, std::string_view text, std::string* error) {
  const fs::path target = AnsiToPath(path);
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = ErrorText(errno);
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      ok = false;
      break;
    }
    done += size_t(n);
  }
  int writeErrno = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    writeErrno = errno;
  }
  if (ok) return true;
  if (error) *error = ErrorText(writeErrno);
  // A half-written result would be taken for the whole one and moved aside by the next attempt.
  std::error_code ec;
  fs::remove(target, ec);
  return false;
}

const CompetitorText& TextOf(const RaceState& state, int j) {
  static const CompetitorText kEmpty;
  return size_t(j) < state.resultText.size() ? state.resultText[size_t(j)] : kEmpty;
}

const CompetitorLaps& LapsOf(const RaceState& state, int j) {
  static const CompetitorLaps kEmpty;
  return size_t(j) < state.resultLaps.size() ? state.resultLaps[size_t(j)] : kEmpty;
}

/// Shows a result file that could not be written in the Status panel; the key log gets it when `keyLog`
/// is given (a retry that fails again adds no line, so the log does not fill up while the disk is full).
void ReportUnwritten(StatusPanels& panels, const Translator& translator, KeyLog* keyLog, const std::string& path,
                     const std::string& reason) {
  SetStatus(panels, StatusPanel::Status,
            translator.Text("Ergebnisdatei") + " " + path + " " + translator.Text("nicht geschrieben:") + " " + reason);
  if (keyLog) keyLog->LogKey("Ergebnisdatei", "nicht geschrieben: " + path + ": " + reason);
}

/// Writes `files` in order; those that fail are reported and kept in `state` for the next try.
bool WriteOrKeep(RaceState& state, std::vector<RaceState::UnwrittenResultFile> files, StatusPanels& panels,
                 KeyLog& keyLog, const Translator& translator, bool retry) {
  bool allWritten = true;
  for (auto& file : files) {
    std::string error;
    if (WriteResultFileAt(file.folder, file.name, file.text, &error)) {
      if (retry) {
        // The operator saw it fail: the panel and the log say it has been written after all.
        SetStatus(
            panels, StatusPanel::Status,
            translator.Text("Ergebnisdatei") + " " + file.folder + file.name + " " + translator.Text("geschrieben"));
        keyLog.LogKey("Ergebnisdatei", "geschrieben: " + file.folder + file.name);
      }
      continue;
    }
    allWritten = false;
    ReportUnwritten(panels, translator, retry ? nullptr : &keyLog, file.folder + file.name, error);
    file.error = std::move(error);
    state.unwrittenResultFiles.push_back(std::move(file));
  }
  return allWritten;
}

}  // namespace

std::string ResultFolder(std::string_view dataFolder, const LocalDateTime& localNow, double clockOffset) {
  const LocalDateTime timing = FromSerialDate(ToSerialDate(localNow) + clockOffset);
  char date[16];
  std::snprintf(date, sizeof date, "%04d.%02d.%02d", timing.year % 10000, timing.month % 100, timing.day % 100);
  std::string folder(dataFolder);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + date + "/";
}

std::string ResultFileName(std::string_view resultTitle) {
  std::string part = SafeFileName(resultTitle, false);
  // The longest name this title may get is an earlier list's, "erg_" + part + "_x9999" + ".txt"; the
  // part is cut so that it fits, counted in bytes of the name on disk (UTF-8).
  const size_t room = kMaxNameBytes - (std::string("erg_") + kLongestAside + ".txt").size();
  if (AnsiToUtf8(part).size() > room) {
    size_t bytes = 0, keep = 0;
    while (keep < part.size() && (bytes += AnsiToUtf8(part.substr(keep, 1)).size()) <= room) ++keep;
    part.resize(keep);
    while (!part.empty() && part.back() == '_') part.pop_back();
  }
  return "erg_" + part + ".txt";
}

std::string ResultFileText(RaceState& state, char decimalSeparator) {
  std::string out;
  auto line = [&out](const std::string& text) { out += text + "\r\n"; };

  line("ERGV3 " + std::to_string(int(state.resultKind)));
  line(Quoted(state.resultTitle) + ";" + Quoted("Laufname"));
  line(Quoted(state.resultCount) + ";" + Quoted(state.resultGreen) + ";" + Quoted(state.resultYellow) + ";" +
       Quoted("Anzahl Gr\xFCn Gelb"));
  if (state.resultCount <= 0) return out;

  int16_t mostLaps = 0;
  for (int j = 1; j <= state.resultCount; ++j) mostLaps = std::max(mostLaps, LapsOf(state, j).laps);
  if (!state.resultLaps.empty()) state.resultLaps[0].laps = mostLaps;

  line(R"("Platz";"Name";"Vorname";"ZF1";"ZF2";"ZF3";"ZF4";"ZF5";"Klasse";"StartNr";"Runden";"Gesamtzeit";)"
       R"("FastLap";"FastLapNr";"Strafpunkte";"Richtzeit")");
  for (int j = 1; j <= state.resultCount; ++j) {
    const CompetitorText& text = TextOf(state, j);
    const CompetitorLaps& laps = LapsOf(state, j);
    const int16_t classOfEntry = size_t(j) < state.resultClass.size() ? state.resultClass[size_t(j)] : 0;
    std::string entry = Quoted(j) + ";" + Quoted(text.surname) + ";" + Quoted(text.firstName);
    for (const std::string& extra : text.extraField) entry += ";" + Quoted(extra);
    entry += ";" + Quoted(classOfEntry) + ";" + Quoted(text.startNumber) + ";" + Quoted(laps.laps) + ";" +
             Quoted(laps.totalTime) + ";" + Quoted(laps.bestLap) + ";" + Quoted(laps.bestLapNumber) + ";" +
             Quoted(DecimalText(laps.regularityValue, decimalSeparator)) + ";" + Quoted(laps.regularityReference);
    const int lastLap = std::min<int>(laps.laps, CompetitorLaps::kMaxLap);
    for (int k = 0; k <= lastLap; ++k) entry += ";" + Quoted(laps.LapTime(k));
    line(entry);
  }
  return out;
}

bool WriteResultFileAt(const std::string& folder, const std::string& name, std::string_view text, std::string* error) {
  if (!MakeFolder(AnsiToPath(folder), error)) return false;
  const std::string path = folder + name;
  if (FileExists(path)) {
    // An earlier list of the same title goes aside so that the plain name holds the newest.
    const std::string stem = name.size() >= 4 && name.ends_with(".txt") ? name.substr(0, name.size() - 4) : name;
    // Only an answer "no such name" frees a name; any other answer ends the search, as does the last
    // number: an earlier result is never overwritten, and the search never runs on for ever.
    std::string aside;
    for (int n = 1;; ++n) {
      if (n > kMaxAside) {
        if (error) *error = "kein freier Name f\xFCr die fr\xFChere Datei, _x1 bis " + kLongestAside + " sind belegt";
        return false;
      }
      aside = folder + stem + "_x" + std::to_string(n) + ".txt";
      const NameUse use = UseOfName(aside, error);
      if (use == NameUse::Free) break;
      if (use == NameUse::Failed) return false;
    }
    std::error_code ec;
    fs::rename(AnsiToPath(path), AnsiToPath(aside), ec);
    if (ec) {
      // Writing anyway would destroy the earlier result.
      if (error) *error = Utf8ToAnsi(ec.message());
      return false;
    }
  }
  return WriteWholeFile(path, text, error);
}

bool WriteResultFile(RaceState& state, std::string_view dataFolder, const LocalDateTime& localNow,
                     char decimalSeparator, StatusPanels& panels, KeyLog& keyLog, const Translator& translator) {
  std::vector<RaceState::UnwrittenResultFile> files;
  files.swap(state.unwrittenResultFiles);
  files.push_back({ResultFolder(dataFolder, localNow, state.clockOffset),
                   ResultFileName(state.resultTitle),
                   ResultFileText(state, decimalSeparator),
                   {}});
  return WriteOrKeep(state, std::move(files), panels, keyLog, translator, false);
}

bool WriteUnwrittenResultFiles(RaceState& state, StatusPanels& panels, KeyLog& keyLog, const Translator& translator) {
  std::vector<RaceState::UnwrittenResultFile> files;
  files.swap(state.unwrittenResultFiles);
  return WriteOrKeep(state, std::move(files), panels, keyLog, translator, true);
}

bool WriteResultFile(FeedContext& feed) {
  // Only the headless tools run without a data directory; they keep no files unless asked to.
  if (feed.settings.dataFolder.empty()) return false;
  const bool written = WriteResultFile(feed.state, feed.settings.dataFolder, feed.clock.Now(), LocaleDecimalSeparator(),
                                       feed.panels, feed.keyLog, feed.translator);
  if (!written && feed.resultFileRetry) feed.resultFileRetry->Start();
  return written;
}

ResultFileRetry::ResultFileRetry(EventLoop& loop, FeedContext& feed)
    : m_feed(feed), m_timer(loop.CreateTimer([this] { Retry(); })) {
  m_timer->SetInterval(kIntervalMs);
  m_feed.resultFileRetry = this;
}

ResultFileRetry::~ResultFileRetry() {
  if (m_feed.resultFileRetry == this) m_feed.resultFileRetry = nullptr;
}

void ResultFileRetry::Start() {
  if (!m_timer->IsActive()) m_timer->Start();
}

bool ResultFileRetry::IsActive() const {
  return m_timer->IsActive();
}

void ResultFileRetry::Retry() {
  if (WriteUnwrittenResultFiles(m_feed.state, m_feed.panels, m_feed.keyLog, m_feed.translator)) m_timer->Stop();
}

void ResultFileRetry::Finish() {
  m_timer->Stop();
  if (!m_feed.state.unwrittenResultFiles.empty())
    WriteUnwrittenResultFiles(m_feed.state, m_feed.panels, m_feed.keyLog, m_feed.translator);
}

}  // namespace lumatafel
