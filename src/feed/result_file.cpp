#include "feed/result_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

/// True when nothing at all (file, folder, link) carries the name.
bool NameIsFree(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(AnsiToPath(path), ec).type() == fs::file_type::not_found;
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

void ReportUnwritten(StatusPanels& panels, KeyLog& keyLog, const std::string& path, const std::string& reason) {
  const std::string text = "Ergebnisdatei " + path + " nicht geschrieben: " + reason;
  SetStatus(panels, StatusPanel::Status, text);
  keyLog.LogKey("Ergebnisdatei", "nicht geschrieben: " + path + ": " + reason);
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
  return "erg_" + SafeFileName(resultTitle, false) + ".txt";
}

std::string ResultFileText(RaceState& state, char decimalSeparator) {
  std::string out;
  auto line = [&out](const std::string& text) { out += text + "\r\n"; };

  line("ERGV3 " + std::to_string(state.resultKind));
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
    std::string aside;
    for (int n = 1;; ++n) {
      aside = folder + stem + "_x" + std::to_string(n) + ".txt";
      if (NameIsFree(aside)) break;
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
                     char decimalSeparator, StatusPanels& panels, KeyLog& keyLog) {
  std::vector<RaceState::UnwrittenResultFile> files;
  files.swap(state.unwrittenResultFiles);
  files.push_back({ResultFolder(dataFolder, localNow, state.clockOffset), ResultFileName(state.resultTitle),
                   ResultFileText(state, decimalSeparator)});
  bool allWritten = true;
  for (auto& file : files) {
    std::string error;
    if (WriteResultFileAt(file.folder, file.name, file.text, &error)) continue;
    allWritten = false;
    ReportUnwritten(panels, keyLog, file.folder + file.name, error);
    state.unwrittenResultFiles.push_back(std::move(file));
  }
  return allWritten;
}

bool WriteResultFile(FeedContext& feed) {
  // Only the headless tools run without a data directory; they keep no files unless asked to.
  if (feed.settings.dataFolder.empty()) return false;
  return WriteResultFile(feed.state, feed.settings.dataFolder, feed.clock.Now(), LocaleDecimalSeparator(), feed.panels,
                         feed.keyLog);
}

}  // namespace lumatafel
