#include "bigdisplay/scroll_queue.h"

#include <algorithm>

#include "bigdisplay/board_lines.h"

namespace lumatafel {
namespace {

constexpr size_t kMovendaEntry = 9;
constexpr size_t kMovendaKeyAt = 2;  // the start number: characters 3..5
constexpr size_t kMovendaKeyLength = 3;
constexpr size_t kAmcaHead = 5;  // length character and key
constexpr size_t kAmcaKeyLength = 4;
constexpr char kKloftSeparator = '\t';

// Where the entry that starts at `at` ends in an AMCA queue text; a length past the end (which
// AmcaScrollEntry never writes) ends at the end.
size_t AmcaEntryEnd(const std::string& text, size_t at) {
  return std::min(text.size(), at + kAmcaHead + static_cast<unsigned char>(text[at]));
}

}  // namespace

std::string AmcaScrollEntry(int competitor, std::string_view text) {
  const std::string_view shown = text.substr(0, 255);
  return std::string(1, char(shown.size())) + RightAligned(std::to_string(competitor), kAmcaKeyLength, '\x01') +
         std::string(shown);
}

ScrollZone::Writes ScrollZone::Shift(std::string text, int lines, int scrollLines) {
  Writes writes;
  if (scrollLines > 1) {
    m_texts.resize(size_t(scrollLines));
    for (int i = 0; i + 1 < scrollLines; ++i) {
      m_texts[size_t(i)] = m_texts[size_t(i) + 1];
      writes.emplace_back(lines - scrollLines + 1 + i, m_texts[size_t(i)]);
    }
  } else {
    m_texts.resize(1);
  }
  m_texts.back() = text;
  writes.emplace_back(lines, std::move(text));
  return writes;
}

ScrollQueue::ScrollQueue(EventLoop& loop, Show show)
    : m_loop(loop), m_show(std::move(show)), m_timer(loop.CreateTimer([this] { QueueStep(); })) {
  m_timer->SetInterval(kTickMs);
}

void ScrollQueue::SetFormat(BoardFamily family, int displayTenths) {
  if (family != m_family) QueueClear();
  m_family = family;
  m_displayNs = int64_t(std::max(displayTenths, 0)) * 100'000'000;
}

void ScrollQueue::QueuePush(std::string entry) {
  switch (m_family) {
    case BoardFamily::Movenda: {
      entry.resize(kMovendaEntry, ' ');
      const std::string_view key = std::string_view(entry).substr(kMovendaKeyAt, kMovendaKeyLength);
      for (size_t at = 0; at + kMovendaEntry <= m_text.size(); at += kMovendaEntry) {
        if (std::string_view(m_text).substr(at + kMovendaKeyAt, kMovendaKeyLength) == key) {
          // The older line of this competitor and everything that waited longer is out of date.
          m_text.erase(0, at + kMovendaEntry);
          break;
        }
      }
      m_text += entry;
      break;
    }
    case BoardFamily::Amca: {
      if (entry.size() < kAmcaHead) return;
      const std::string_view key = std::string_view(entry).substr(1, kAmcaKeyLength);
      for (size_t at = 0; at + kAmcaHead <= m_text.size(); at = AmcaEntryEnd(m_text, at)) {
        if (std::string_view(m_text).substr(at + 1, kAmcaKeyLength) == key) {
          m_text.erase(0, AmcaEntryEnd(m_text, at));
          break;
        }
      }
      m_text += entry;
      break;
    }
    case BoardFamily::Kloft:
      // Every entry follows a TAB, also the first: a queue filled from empty shows its first entry
      // one display time later.
      m_text += kKloftSeparator;
      m_text += entry;
      // Each waiting entry follows a TAB (the oldest may have lost its own when the one before it was
      // taken): beyond the bound the oldest entry goes.
      if (size_t(std::count(m_text.begin(), m_text.end(), kKloftSeparator)) > kMaxKloftEntries)
        m_text.erase(0, m_text.find(kKloftSeparator) + 1);
      break;
    case BoardFamily::None:
    case BoardFamily::Dmc:
      return;  // these boards have no scroll zone
  }
  if (!m_timer->IsActive()) {
    m_timer->Start();
    QueueStep();
  }
}

void ScrollQueue::QueueStep() {
  const int64_t now = m_loop.GetClock().MonotonicNanoseconds();
  if (now < m_nextNs) return;
  m_nextNs = now + m_displayNs;
  const std::string entry = TakeOldest();
  if (!entry.empty()) m_show(entry);
  if (m_text.empty()) m_timer->Stop();
}

void ScrollQueue::QueueClear() {
  m_text.clear();
  m_timer->Stop();
}

std::string ScrollQueue::TakeOldest() {
  std::string entry;
  switch (m_family) {
    case BoardFamily::Movenda:
      entry = m_text.substr(0, kMovendaEntry);
      m_text.erase(0, kMovendaEntry);
      break;
    case BoardFamily::Amca:
      if (!m_text.empty()) {
        const size_t end = AmcaEntryEnd(m_text, 0);
        entry = m_text.substr(std::min(end, kAmcaHead), end - std::min(end, kAmcaHead));
        m_text.erase(0, end);
      }
      break;
    case BoardFamily::Kloft: {
      const size_t tab = m_text.find(kKloftSeparator);
      entry = m_text.substr(0, tab);
      m_text.erase(0, tab == std::string::npos ? std::string::npos : tab + 1);
      break;
    }
    case BoardFamily::None:
    case BoardFamily::Dmc:
      m_text.clear();
      break;
  }
  return entry;
}

}  // namespace lumatafel
