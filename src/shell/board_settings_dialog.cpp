/*
 * A widget-free model of the board settings dialog. It works on a copy of the stored
 * BoardSettings, one chosen slot (`m_slot`) among the offered ones, and a baud per slot. It
 * answers which values and options show, their ranges, current values and labels. Edits come
 * through SetSlotChecked, SetValue, SetOption and SetFixedText, and each rejected input leaves a
 * message for its field. Result turns the copy into the settings to store: at most one slot in use
 * while one is chosen, and a port text rewritten only where the baud changed. Accept refuses while
 * any message stands, else saves.
 */
#include "shell/board_settings_dialog.h"

#include <algorithm>
#include <charconv>

namespace lumatafel {

namespace {

using namespace settings;

// The baud a slot's boards take, set when the slot is checked; 0: keep what was there.
int FamilyBaud(int slot) {
  // Example: checking Amca sets its baud to 9600. Slots outside these three return 0, and
  // SetSlotChecked then leaves their baud as it was.
  switch (slot) {
    case board_slot::kMovenda:
      return 19200;
    case board_slot::kAmca:
      return 9600;
    case board_slot::kDmc:
      return 38400;
    default:
      return 0;
  }
}

// The slider limits the program sets; beyond the load rules nothing fixes them.
constexpr ValueRange kResultPageRange{1, 30};
// Range hands these to SetValue's Within check. The hide seconds may be 0, the result page seconds
// may not.
constexpr ValueRange kResultHideRange{0, 600};
constexpr ValueRange kDisplayTimeRange{0, 100};
constexpr ValueRange kAmcaDelayRange{0, 2000};
constexpr ValueRange kBrightnessRange{0, 15};
constexpr ValueRange kKloftLinesRange{1, 10};
// "LRP" shows start numbers only, on this many lines.
constexpr int kStartNumberLines = 5;
// Besides the lines, SetOption sets the slot's cards to this count when "LRP" is turned on.
constexpr int kStartNumberCards = 4;

// Both ends count: brightness 15 passes, 16 fails.
bool Within(int value, ValueRange range) {
  return value >= range.min && value <= range.max;
}

// The slot key of a descriptor, which tells the slots that have it.
const BoardSlotKey& KeyFor(const void* descriptor) {
  // The descriptor is compared by address with the entry's first non-null pointer, in the order
  // Flag, Int, Text, Family.
  for (const BoardSlotKey& key : kBoardSlotKeys) {
    const SettingEntry& e = key.entry;
    const void* d = e.Flag()   ? static_cast<const void*>(e.Flag())
                    : e.Int()  ? static_cast<const void*>(e.Int())
                    : e.Text() ? static_cast<const void*>(e.Text())
                               : static_cast<const void*>(e.Family());
    if (d == descriptor) return key;
  }
  // A descriptor found in no key yields the first key, so SlotHas then answers by that key's
  // slots.
  return kBoardSlotKeys[0];
}

// Each option is tied to the key of its settings descriptor; whether the chosen slot has it is
// left to SlotHas.
const BoardSlotKey& KeyOf(BoardOption option) {
  switch (option) {
    case BoardOption::ScrollAlways:
      return KeyFor(&kScrollA);
    case BoardOption::LastLapOnly:
      return KeyFor(&kKLL);
    case BoardOption::Difference:
      return KeyFor(&kKD);
    case BoardOption::TotalTime:
      return KeyFor(&kKGZ);
    case BoardOption::Deviation:
      return KeyFor(&kKGA);
    case BoardOption::Headline:
      return KeyFor(&kUeberschrift);
    case BoardOption::Clock:
      return KeyFor(&kGaUhrzeit);
    case BoardOption::Stopwatch:
      return KeyFor(&kStoppuhr);
    case BoardOption::StartNumbersOnly:
      return KeyFor(&kLRP);
    case BoardOption::Position:
      return KeyFor(&kPOS);
  }
  return kBoardSlotKeys[0];
}

// The slot values; the general ones and the delay (two keys) are not slot keys of one descriptor.
const BoardSlotKey& KeyOf(BoardValue value) {
  switch (value) {
    case BoardValue::ScrollLines:
      return KeyFor(&kScrollzeilen);
    case BoardValue::DisplayTime:
      return KeyFor(&kDZ);
    case BoardValue::Brightness:
      return KeyFor(&kHelligkeit);
    case BoardValue::Lines:
      return KeyFor(&kZeilen);
    case BoardValue::Baud:
      return KeyFor(&kGaEinstellungen);
    default:
      // Port lands here. Shown and SetValue handle the general values and Delay before asking for
      // a key, so their fall-through to this key is not used there.
      return KeyFor(&kGaComAnschluss);
  }
}

// Tenths of a second as the label shows them: "0,5", "1", "2,5".
std::string Tenths(int tenths) {
  // Examples: 25 gives "2" then ",5", so "2,5"; 10 gives "1" with no decimal part.
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "," + std::to_string(tenths % 10);
  return text;
}

}  // namespace

// The baud of each slot is parsed once from its stored port text, so Result can tell later which
// slots got another baud.
BoardSettingsDialog::BoardSettingsDialog(BoardDialogInput input)
    : m_input(std::move(input)), m_settings(m_input.settings) {
  for (int n = 0; n < board_slot::kCount; ++n)
    m_baud[size_t(n)] = BaudOf(m_settings.slotSettings[size_t(n)].portSettings);
  // Only a slot the operator may choose shows as chosen; one that is not offered stays as it is.
  const int inUse = m_settings.SlotInUse();
  // An in-use slot that is not offered is not taken as chosen, so the operator cannot edit it
  // here. Result then keeps its use as long as nothing is chosen.
  if (inUse != board_slot::kNone && m_input.offered[size_t(inUse)]) m_slot = inUse;
}

// Slot indexes in ascending order, only the offered ones.
std::vector<int> BoardSettingsDialog::OfferedSlots() const {
  std::vector<int> slots;
  for (int n = 0; n < board_slot::kCount; ++n)
    if (m_input.offered[size_t(n)]) slots.push_back(n);
  return slots;
}

std::string BoardSettingsDialog::SlotCaption(int slot) {
  // Example: slot 0 gives "GA1", followed by a space and the slot's name when it has one.
  std::string caption = "GA" + std::to_string(slot + 1);
  const std::string_view name = kBoardSlots[size_t(slot)].name;
  if (!name.empty()) caption += " " + std::string(name);
  return caption;
}

// A slot out of range or not offered is refused with false. Unchecking clears the choice only if
// that slot is the chosen one. Checking replaces any other choice, since one slot is chosen at a
// time. The family baud is set only on a real change of slot, so re-checking the chosen slot keeps
// a baud already edited.
bool BoardSettingsDialog::SetSlotChecked(int slot, bool checked) {
  if (slot < 0 || slot >= board_slot::kCount || !m_input.offered[size_t(slot)]) return false;
  if (!checked) {
    if (m_slot == slot) m_slot = board_slot::kNone;
    return true;
  }
  if (m_slot == slot) return true;
  m_slot = slot;
  if (const int baud = FamilyBaud(slot)) m_baud[size_t(slot)] = baud;
  return true;
}

std::string BoardSettingsDialog::Text(const std::string& german) const {
  // With no translator in the input, the German texts answer.
  return (m_input.translator ? *m_input.translator : GermanTexts()).Text(german);
}

// Precondition: a slot is chosen. Each caller first checks `m_slot`, directly or through Shown or
// SlotHas.
BoardSlotSettings& BoardSettingsDialog::Current() {
  return m_settings.slotSettings[size_t(m_slot)];
}

const BoardSlotSettings& BoardSettingsDialog::Current() const {
  return m_settings.slotSettings[size_t(m_slot)];
}

bool BoardSettingsDialog::SlotHas(const BoardSlotKey& key) const {
  return m_slot != board_slot::kNone && key.In(m_slot);
}

bool BoardSettingsDialog::KloftStartNumbersOnly() const {
  return m_slot == board_slot::kKloft && Current().LRP;
}

// With no slot the result frame shows. On Kloft it shows unless start numbers only is set,
// otherwise only on Movenda and Amca.
bool BoardSettingsDialog::ResultFrameShown() const {
  if (m_slot == board_slot::kNone) return true;
  if (m_slot == board_slot::kKloft) return !Current().LRP;
  return m_slot == board_slot::kMovenda || m_slot == board_slot::kAmca;
}

bool BoardSettingsDialog::Shown(BoardValue value) const {
  switch (value) {
    case BoardValue::ResultPageSeconds:
    case BoardValue::ResultHideSeconds:
      return ResultFrameShown();
    case BoardValue::Delay:
      return m_slot == board_slot::kAmca || m_slot == board_slot::kDmc;
    case BoardValue::ScrollLines:
      return SlotHas(KeyOf(value)) && !KloftStartNumbersOnly();
    case BoardValue::DisplayTime:
      // The display time matters only while something scrolls, so it hides at zero scroll lines.
      return SlotHas(KeyOf(value)) && !KloftStartNumbersOnly() && Current().scrollLines > 0;
    default:
      return SlotHas(KeyOf(value));
  }
}

bool BoardSettingsDialog::Shown(BoardOption option) const {
  if (!SlotHas(KeyOf(option))) return false;
  switch (option) {
    case BoardOption::ScrollAlways:
      return !KloftStartNumbersOnly() && Current().scrollLines > 0;
    case BoardOption::LastLapOnly:
    case BoardOption::Position:
      return !KloftStartNumbersOnly();
    default:
      return true;
  }
}

// Delay stays visible but locked on a Dmc board, and SetValue refuses it there.
bool BoardSettingsDialog::Enabled(BoardValue value) const {
  return !(value == BoardValue::Delay && m_slot == board_slot::kDmc);
}

ValueRange BoardSettingsDialog::Range(BoardValue value) const {
  switch (value) {
    case BoardValue::ResultPageSeconds:
      return kResultPageRange;
    case BoardValue::ResultHideSeconds:
      return kResultHideRange;
    case BoardValue::DisplayTime:
      return kDisplayTimeRange;
    case BoardValue::Brightness:
      return kBrightnessRange;
    case BoardValue::Lines:
      return kKloftLinesRange;
    case BoardValue::Delay:
      // Dmc takes its limits from kDmcDelay; every other slot that shows the delay (only Amca)
      // takes 0 to 2000.
      return m_slot == board_slot::kDmc ? ValueRange{kDmcDelay.min, kDmcDelay.max} : kAmcaDelayRange;
    case BoardValue::ScrollLines: {
      // With no slot the scroll lines range collapses to {0, 0}.
      if (m_slot == board_slot::kNone) return {0, 0};
      // A Kloft board's own line count limits its scroll zone.
      return {0, m_slot == board_slot::kKloft ? Current().lines : kBoardSlots[size_t(m_slot)].lines};
    }
    case BoardValue::Baud:
      // This spans the first to the last rate for display. SetValue checks membership in
      // kBaudRates instead.
      return {kBaudRates.front(), kBaudRates.back()};
    case BoardValue::Port:
      // Here too, SetValue replaces the range test by membership in the free ports of Ports().
      return {1, 99};
  }
  return {};
}

// The two general values are read with or without a chosen slot. Every slot value reads 0 while
// none is chosen, and the baud comes from `m_baud`, not from the port text.
int BoardSettingsDialog::Value(BoardValue value) const {
  switch (value) {
    case BoardValue::ResultPageSeconds:
      return m_settings.resultPageSeconds;
    case BoardValue::ResultHideSeconds:
      return m_settings.resultHideSeconds;
    default:
      break;
  }
  if (m_slot == board_slot::kNone) return 0;
  const BoardSlotSettings& slot = Current();
  switch (value) {
    case BoardValue::ScrollLines:
      return slot.scrollLines;
    case BoardValue::DisplayTime:
      return slot.DZ;
    case BoardValue::Delay:
      return slot.delayMs;
    case BoardValue::Brightness:
      return slot.brightness;
    case BoardValue::Lines:
      return slot.lines;
    case BoardValue::Baud:
      return m_baud[size_t(m_slot)];
    case BoardValue::Port:
      return slot.comPort;
    default:
      return 0;
  }
}

// General values skip the visibility checks. A hidden or locked value is refused without touching
// its message. Example: brightness 20 fails Within and sets "Erlaubt: 0 - 15", returns false, and
// keeps Accept refusing until a valid value clears that message.
bool BoardSettingsDialog::SetValue(BoardValue value, int number) {
  std::string& message = m_messages[size_t(value)];
  const bool general = value == BoardValue::ResultPageSeconds || value == BoardValue::ResultHideSeconds;
  if (!general && (!Shown(value) || !Enabled(value))) return false;
  const ValueRange range = Range(value);
  bool ok = Within(number, range);
  // The baud test replaces the range test, so 19200 passes only if it is one of kBaudRates.
  if (value == BoardValue::Baud) ok = std::find(kBaudRates.begin(), kBaudRates.end(), number) != kBaudRates.end();
  if (value == BoardValue::Port) {
    const std::vector<int>& numbers = Ports().numbers;
    ok = std::find(numbers.begin(), numbers.end(), number) != numbers.end();
  }
  if (!ok) {
    if (value == BoardValue::Baud)
      message = Text("Diese Baudrate wird nicht angeboten:") + " " + std::to_string(number);
    else if (value == BoardValue::Port)
      message = Text("Dieser Anschlu\xDF ist nicht frei:") + " COM" + std::to_string(number);
    else
      message = Text("Erlaubt:") + " " + std::to_string(range.min) + " - " + std::to_string(range.max);
    return false;
  }
  message.clear();
  switch (value) {
    case BoardValue::ResultPageSeconds:
      m_settings.resultPageSeconds = number;
      break;
    case BoardValue::ResultHideSeconds:
      m_settings.resultHideSeconds = number;
      break;
    case BoardValue::ScrollLines:
      Current().scrollLines = number;
      break;
    case BoardValue::DisplayTime:
      Current().DZ = number;
      break;
    case BoardValue::Delay:
      Current().delayMs = number;
      break;
    case BoardValue::Brightness:
      Current().brightness = number;
      break;
    case BoardValue::Lines:
      Current().lines = number;
      Current().scrollLines = std::min(Current().scrollLines, number);
      break;
    case BoardValue::Baud:
      m_baud[size_t(m_slot)] = number;
      break;
    case BoardValue::Port:
      Current().comPort = number;
      break;
  }
  return true;
}

bool BoardSettingsDialog::Option(BoardOption option) const {
  if (m_slot == board_slot::kNone) return false;
  const BoardSlotSettings& slot = Current();
  switch (option) {
    case BoardOption::ScrollAlways:
      return slot.scrollAlways;
    case BoardOption::LastLapOnly:
      return slot.KLL;
    case BoardOption::Difference:
      return slot.KD;
    case BoardOption::TotalTime:
      return slot.KGZ;
    case BoardOption::Deviation:
      return slot.KGA;
    case BoardOption::Headline:
      return slot.headline;
    case BoardOption::Clock:
      return slot.clockOption == 1;
    case BoardOption::Stopwatch:
      return slot.stopwatch;
    case BoardOption::StartNumbersOnly:
      return slot.LRP;
    case BoardOption::Position:
      return slot.POS;
  }
  return false;
}

// An option the chosen slot does not show is ignored silently, with no message.
void BoardSettingsDialog::SetOption(BoardOption option, bool on) {
  if (!Shown(option)) return;
  BoardSlotSettings& slot = Current();
  switch (option) {
    case BoardOption::ScrollAlways:
      slot.scrollAlways = on;
      break;
    case BoardOption::LastLapOnly:
      slot.KLL = on;
      break;
    case BoardOption::Difference:
      slot.KD = on;
      // Difference and total time exclude each other: turning one on turns the other off. Turning
      // one off leaves the other as it is.
      if (on) slot.KGZ = false;
      break;
    case BoardOption::TotalTime:
      slot.KGZ = on;
      if (on) slot.KD = false;
      break;
    case BoardOption::Deviation:
      slot.KGA = on;
      break;
    case BoardOption::Headline:
      slot.headline = on;
      break;
    case BoardOption::Clock:
      slot.clockOption = on ? 1 : 0;
      break;
    case BoardOption::Stopwatch:
      slot.stopwatch = on;
      break;
    case BoardOption::StartNumbersOnly:
      slot.LRP = on;
      // Turning start numbers only on stops scrolling, sets 5 lines and 4 cards, and clears last
      // lap and position. Turning it off restores none of these.
      if (on) {
        slot.scrollLines = 0;
        slot.lines = kStartNumberLines;
        slot.cards = kStartNumberCards;
        slot.KLL = false;
        slot.POS = false;
      }
      break;
    case BoardOption::Position:
      slot.POS = on;
      break;
  }
}

// `line` counts from 1 and always reads the Amca slot's texts, whichever slot is chosen. A line
// outside the texts throws from at().
const std::string& BoardSettingsDialog::FixedText(int line) const {
  return m_settings.slotSettings[board_slot::kAmca].fixedTexts.at(size_t(line - 1));
}

bool BoardSettingsDialog::SetFixedText(int line, const std::string& text) {
  // The line is checked by at() before the text is. The length limit counts bytes of `text`, not
  // characters.
  std::string& message = m_textMessages.at(size_t(line - 1));
  if (text.size() > kAmcaFixedTextLength) {
    message = Text("Zu lang, erlaubt sind Zeichen:") + " " + std::to_string(kAmcaFixedTextLength);
    return false;
  }
  // Control characters would end or corrupt the board's frame.
  if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
    message = Text("Steuerzeichen sind nicht erlaubt.");
    return false;
  }
  message.clear();
  m_settings.slotSettings[board_slot::kAmca].fixedTexts[size_t(line - 1)] = text;
  return true;
}

// Any non-empty message, on a value or on a fixed text, counts.
bool BoardSettingsDialog::HasMessages() const {
  const auto any = [](const auto& messages) {
    return std::any_of(messages.begin(), messages.end(), [](const std::string& m) { return !m.empty(); });
  };
  return any(m_messages) || any(m_textMessages);
}

PortChoice BoardSettingsDialog::Ports() const {
  // The chosen slot's port goes along, or 0 when no slot is chosen.
  return OfferedPorts(m_input.ports, m_input.busyPorts, m_slot == board_slot::kNone ? 0 : Current().comPort);
}

// The delay label has no space before its number. The display time shows as tenths, for example 25
// as "2,5 sec.".
std::string BoardSettingsDialog::Label(BoardValue value, const Translator& translator) const {
  const std::string number = std::to_string(Value(value));
  switch (value) {
    case BoardValue::ResultPageSeconds:
      return translator.WindowText("weiterschalten") + " " + number + " sec";
    case BoardValue::ResultHideSeconds:
      return translator.WindowText("ausblenden") + " " + number + " sec";
    case BoardValue::DisplayTime:
      return Tenths(Value(value)) + " sec.";
    case BoardValue::Delay:
      return translator.WindowText("Delay") + number + " msec";
    case BoardValue::ScrollLines:
      return translator.WindowText("Scrollzeilen") + " " + number;
    case BoardValue::Brightness:
      return translator.WindowText("Helligkeit") + " " + number;
    case BoardValue::Lines:
      return translator.WindowText("Zeilen") + " " + number;
    case BoardValue::Baud:
      return translator.WindowText("Baudrate");
    case BoardValue::Port:
      return translator.WindowText("Anschlu\xDF");
  }
  return number;
}

std::string BoardSettingsDialog::OptionText(BoardOption option, const Translator& translator) const {
  switch (option) {
    case BoardOption::ScrollAlways:
      return translator.WindowText("immer");
    case BoardOption::LastLapOnly:
      return translator.WindowText("nur letzte Rundenzeit anzeigen");
    case BoardOption::Difference:
      return translator.WindowText("bei Rennen Differenz anzeigen");
    case BoardOption::TotalTime:
      return translator.WindowText(m_slot == board_slot::kMovenda ? "Gesamtzeit (FastLap bei Scrollen) anzeigen"
                                                                  : "Gesamtzeit anzeigen");
    case BoardOption::Deviation:
      return translator.WindowText("Abweichung bei Gleichm\xE4\xDFigkeit");
    case BoardOption::Headline:
      return translator.WindowText(
          "\xDC"
          "berschrift");
    case BoardOption::Clock:
      return translator.WindowText("Uhrzeit");
    case BoardOption::Stopwatch:
      return translator.WindowText("Stoppuhr anzeigen");
    case BoardOption::StartNumbersOnly:
      return translator.WindowText("LRP");
    case BoardOption::Position:
      return translator.WindowText("Pos");
  }
  return {};
}

// Starts from the edited copy, then settles each slot's use and port text.
BoardSettings BoardSettingsDialog::Result() const {
  BoardSettings result = m_settings;
  for (int n = 0; n < board_slot::kCount; ++n) {
    BoardSlotSettings& slot = result.slotSettings[size_t(n)];
    // One slot at a time; while none is chosen, a slot the operator cannot choose keeps its use.
    if (m_slot != board_slot::kNone || m_input.offered[size_t(n)]) slot.inUse = n == m_slot;
    // A slot without a port number of at least 1 is never stored as in use.
    if (slot.inUse && slot.comPort < 1) slot.inUse = false;
    // The settings text stays as stored until another baud is chosen.
    const BoardSlotSettings& before = m_input.settings.slotSettings[size_t(n)];
    // Example: a baud edited to 19200 against a stored 9600 writes "19200,N,8,1". An unchanged
    // baud keeps the stored text exactly as it is.
    if (m_baud[size_t(n)] != BaudOf(before.portSettings))
      slot.portSettings = std::to_string(m_baud[size_t(n)]) + ",N,8,1";
  }
  return result;
}

// Nothing is saved while a field holds a message. Otherwise the stored settings are loaded fresh
// and passed to SaveBoardSettings with the result. `m_accepted` and `m_storeError` record the
// outcome.
bool BoardSettingsDialog::Accept() {
  if (HasMessages()) {
    m_storeError = Text("Nicht gespeichert: eine Eingabe ist nicht erlaubt.");
    return false;
  }
  const BoardSettings stored = LoadBoardSettings(m_input.store, m_input.defaultPortSettings);
  std::string error;
  const bool ok = SaveBoardSettings(m_input.store, Result(), &error, &stored);
  m_accepted = ok;
  m_storeError = ok ? std::string() : error;
  return ok;
}

}  // namespace lumatafel
