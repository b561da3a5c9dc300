#pragma once
// Builds a whole meeting as the timing program would send it: every record line with the moment
// (seconds after the feed began) at which it goes out. The same seed always gives the same feed.

#include <cstdint>
#include <string>
#include <vector>

namespace lumatafel {

/// Which kind of run the simulator drives.
enum class SimRunKind { Training, Race, Regularity };

/// What the meeting should look like.
struct MeetingOptions {
  uint32_t seed = 1;
  SimRunKind kind = SimRunKind::Race;
  int competitors = 15;       ///< 5..60
  int laps = 0;               ///< laps of a race or regularity run; minutes of a training; 0 = a sensible default
  int classes = 2;            ///< 1..3
  bool championship = false;  ///< append a championship table after the run
  std::string date;           ///< "MM/DD/YYYY" for the time-of-day line "u"; empty sends none
  /// The version the ">VERSION" line announces.
  std::string feedVersion = "5.7";
};

/// One record line without its marker and CR LF (Windows-1252 bytes), and when it is sent.
struct FeedLine {
  double at = 0.0;
  std::string text;
};

/// The whole feed of one run of options.kind.
std::vector<FeedLine> GenerateRun(const MeetingOptions& options);

/// A training and then a race with the same field, the race starting after the training.
std::vector<FeedLine> GenerateMeeting(const MeetingOptions& options);

/// "%" + text + CR LF: the framing the feed uses for lines with times in 1/1000 s.
std::string FrameLine(const std::string& text);

}  // namespace lumatafel
