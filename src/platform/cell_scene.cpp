/*
 * Holds a window's cells in a slot vector indexed by id, reuses freed ids, and keeps each parent's
 * children back to front. Every setter that really changes a cell calls Touch. Touch lists the
 * cell once in the pending change set, and for moves, hides and removals it records where the
 * shown cell was. The first change of a burst calls the flush request. Flush then swaps the
 * pending set out and hands it to each active listener. Subscriptions reach the listener list
 * through a weak pointer, so they may end after the scene is gone; entries ended during delivery
 * are only marked, then erased afterwards.
 */
#include "platform/cell_scene.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace lumatafel {

TwipsRect Bounding(const TwipsRect& a, const TwipsRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const int32_t left = std::min(a.left, b.left);
  const int32_t top = std::min(a.top, b.top);
  // For a = {0,0,10,10} and b = {20,5,10,10}, left 0 and top 0 give {0,0,30,15}.
  return TwipsRect{left, top, std::max(a.Right(), b.Right()) - left, std::max(a.Bottom(), b.Bottom()) - top};
}

namespace {
// A burst that vacates more places than this (a whole new layout) repaints their bounding area:
// one large repaint costs less than hundreds of small ones, and the list stays small while no one
// flushes.
constexpr size_t kMaxVacated = 64;
}  // namespace

int FontPixelSize(double points) {
  // 96 dpi pixels per 72 points is 4/3, so 12 pt gives 16 px. 0.2 pt rounds to 0 and is raised to
  // 1.
  return std::max(1, int(std::lround(points * 4.0 / 3.0)));
}

// --- Watchers -----------------------------------------------------------------------------------------

struct CellSubscription::Listeners {
  // `id` ties the entry to the subscription holding it. `active` false means ended but not yet
  // erased.
  struct Entry {
    uint64_t id = 0;
    CellScene::ChangeListener listener;
    bool active = true;
  };
  // An entry keeps its place while a change set is told (a listener may end its own subscription or
  // another's, or subscribe); ended entries leave the list after the telling.
  std::vector<std::unique_ptr<Entry>> entries;
  // Ids only grow, so a subscription that has ended can never match, and end, a newer entry.
  uint64_t nextId = 1;
  // Set by Flush while listeners are called; Reset then only marks entries instead of erasing
  // them.
  bool telling = false;
};

CellSubscription& CellSubscription::operator=(CellSubscription&& other) noexcept {
  if (this != &other) {
    Reset();
    m_listeners = std::move(other.m_listeners);
    m_id = other.m_id;
    // Without this, the moved-from subscription's destructor would end the entry now owned here.
    other.m_listeners.reset();
  }
  return *this;
}

CellSubscription::~CellSubscription() {
  Reset();
}

void CellSubscription::Reset() {
  const std::shared_ptr<Listeners> listeners = m_listeners.lock();
  // Cleared first, so a second Reset or the destructor finds nothing to do.
  m_listeners.reset();
  if (!listeners) return;
  auto& entries = listeners->entries;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if ((*it)->id != m_id) continue;
    (*it)->active = false;
    // Erasing during delivery would shift the entries Flush walks by index. The mark makes Flush
    // skip the entry, and its erase_if removes it.
    if (!listeners->telling) entries.erase(it);
    return;
  }
}

// Shared ownership lets subscriptions find out, through their weak pointers, whether the scene
// still lives.
CellScene::CellScene() : m_listeners(std::make_shared<CellSubscription::Listeners>()) {}

CellScene::~CellScene() = default;

CellSubscription CellScene::Subscribe(ChangeListener listener) {
  auto entry = std::make_unique<CellSubscription::Listeners::Entry>();
  const uint64_t id = entry->id = m_listeners->nextId++;
  entry->listener = std::move(listener);
  m_listeners->entries.push_back(std::move(entry));
  return CellSubscription(m_listeners, id);
}

bool CellScene::Watched() const {
  // While no one listens, Touch and SetBackground collect nothing.
  return !m_listeners->entries.empty();
}

void CellScene::Collected() {
  // The first change of a burst asks for the flush; the others join it.
  if (m_flushRequest) m_flushRequest();
}

void CellScene::Touch(CellId id, bool vacates) {
  if (!Watched()) return;
  const bool wasEmpty = m_pending.Empty();
  // The listed flags grow on demand to cover the highest id touched.
  if (m_listed.size() <= size_t(id)) m_listed.resize(size_t(id) + 1, false);
  // A cell is listed once per burst: SetText then SetRect on cell 5 lists 5 once.
  if (!m_listed[size_t(id)]) {
    m_listed[size_t(id)] = true;
    m_pending.cells.push_back(id);
  }
  // Hidden cells paint nothing, so where they were costs no repaint.
  if (vacates && IsShown(id)) {
    const TwipsRect rect = WindowRect(id);
    if (!rect.Empty()) {
      m_pending.vacated.push_back(rect);
      // The 65th rectangle collapses the whole list into its single bounding rectangle.
      if (m_pending.vacated.size() > kMaxVacated) {
        TwipsRect all;
        for (const TwipsRect& r : m_pending.vacated) all = Bounding(all, r);
        m_pending.vacated.assign(1, all);
      }
    }
  }
  // Only the change that turns an empty set non-empty calls Collected.
  if (wasEmpty) Collected();
}

void CellScene::Flush() {
  // A listener that flushes while it is told changes nothing: what listeners edit while they are told
  // is the next burst.
  CellSubscription::Listeners& listeners = *m_listeners;
  if (m_pending.Empty() || listeners.telling) return;
  // After the swap, edits made by listeners land in a fresh m_pending while m_delivering stays
  // untouched during delivery.
  std::swap(m_pending, m_delivering);
  // Cleared before telling, so a cell a listener edits is listed again for the next burst.
  for (CellId id : m_delivering.cells) m_listed[size_t(id)] = false;
  listeners.telling = true;
  // Those who subscribe while the set is told hear from the next burst on.
  const size_t count = listeners.entries.size();
  // `count` is fixed before the loop, so entries added by a listener lie beyond it and are not
  // called.
  for (size_t i = 0; i < count; ++i) {
    // The Entry is held by unique_ptr, so this reference stays valid when a subscription made
    // during delivery grows the vector.
    CellSubscription::Listeners::Entry& entry = *listeners.entries[i];
    if (entry.active) entry.listener(m_delivering);
  }
  listeners.telling = false;
  std::erase_if(listeners.entries, [](const auto& entry) { return !entry->active; });
  // Clearing instead of reassigning keeps the vectors' capacity for the next swap.
  m_delivering.everything = false;
  m_delivering.cells.clear();
  m_delivering.vacated.clear();
}

std::vector<TwipsRect> CellScene::ChangedAreas(const CellChanges& changes) const {
  std::vector<TwipsRect> areas;
  ForEachChangedArea(changes, [&areas](const TwipsRect& rect) { areas.push_back(rect); });
  return areas;
}

// --- Cells --------------------------------------------------------------------------------------------

CellId CellScene::Add(CellKind kind, CellId parent, CellTag tag) {
  // A parent that does not exist throws out_of_range from Used.
  if (parent != kNoCell && Used(parent).cell.kind != CellKind::Frame)
    throw std::logic_error("cell parent is not a frame");
  CellId id;
  // The most recently freed id is reused first, so a removed cell's id may soon name a new cell.
  if (!m_free.empty()) {
    id = m_free.back();
    m_free.pop_back();
  } else {
    id = CellId(m_slots.size());
    m_slots.emplace_back();
  }
  Slot& slot = m_slots[size_t(id)];
  // Resets whatever a reused slot held.
  slot = Slot{};
  slot.used = true;
  slot.cell.kind = kind;
  slot.cell.parent = parent;
  slot.cell.tag = tag;
  // Appending puts the new cell in front of its siblings.
  SiblingsOf(parent).push_back(id);
  Touch(id);
  return id;
}

void CellScene::Remove(CellId id) {
  // Unknown or already removed ids are ignored here, while the setters throw for them.
  if (!Exists(id)) return;
  // Touched while the cell still exists, so its current window area is recorded as vacated.
  Touch(id, true);
  // Children first; copy, as removing edits the list.
  const std::vector<CellId> children = m_slots[size_t(id)].children;
  // Each child's Remove erases it from this cell's children, hence the copy taken above.
  for (CellId child : children) Remove(child);
  auto& siblings = SiblingsOf(m_slots[size_t(id)].cell.parent);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
  // The default Slot has `used` false and no children.
  m_slots[size_t(id)] = Slot{};
  m_free.push_back(id);
}

bool CellScene::Exists(CellId id) const {
  return id >= 0 && size_t(id) < m_slots.size() && m_slots[size_t(id)].used;
}

const Cell& CellScene::At(CellId id) const {
  return Used(id).cell;
}

size_t CellScene::CellCount() const {
  // With 10 slots and 3 free ids, 7 cells exist.
  return m_slots.size() - m_free.size();
}

CellScene::Slot& CellScene::Used(CellId id) {
  if (!Exists(id)) throw std::out_of_range("no such cell");
  return m_slots[size_t(id)];
}

const CellScene::Slot& CellScene::Used(CellId id) const {
  if (!Exists(id)) throw std::out_of_range("no such cell");
  return m_slots[size_t(id)];
}

std::vector<CellId>& CellScene::SiblingsOf(CellId parent) {
  return parent == kNoCell ? m_top : Used(parent).children;
}

const std::vector<CellId>& CellScene::Children(CellId parent) const {
  return parent == kNoCell ? m_top : Used(parent).children;
}

TwipsRect CellScene::WindowRect(CellId id) const {
  TwipsRect rect = At(id).rect;
  // Only left and top add up: a cell at left 100 in a frame at 2000, itself in a frame at 500,
  // lies at 2600.
  for (CellId p = At(id).parent; p != kNoCell; p = At(p).parent) {
    rect.left += At(p).rect.left;
    rect.top += At(p).rect.top;
  }
  return rect;
}

bool CellScene::IsShown(CellId id) const {
  for (CellId c = id; c != kNoCell; c = At(c).parent)
    if (!At(c).visible) return false;
  return true;
}

void CellScene::SetRect(CellId id, const TwipsRect& rect) {
  Cell& cell = Used(id).cell;
  if (cell.rect == rect) return;
  // Touched before assigning, so the old area is vacated; the new area comes from the changed
  // cells at delivery.
  Touch(id, true);
  cell.rect = rect;
}

void CellScene::SetVisible(CellId id, bool visible) {
  Cell& cell = Used(id).cell;
  if (cell.visible == visible) return;
  // Only hiding vacates; a cell being shown had no visible area before.
  Touch(id, !visible);
  cell.visible = visible;
}

namespace {
template <typename T>
bool Assign(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}
}  // namespace

void CellScene::SetText(CellId id, std::string_view text) {
  Cell& cell = Used(id).cell;
  if (cell.text == text) return;
  cell.text.assign(text);
  Touch(id);
}

void CellScene::SetFont(CellId id, const CellFont& font) {
  SetFittedFont(id, font, font);
}

void CellScene::SetFittedFont(CellId id, const CellFont& asked, const CellFont& drawn) {
  Cell& cell = Used(id).cell;
  const bool changed = Assign(cell.font, drawn);
  // `changed` is computed first, so both fonts are always assigned; putting it first in the `||`
  // would skip askedFont.
  if (Assign(cell.askedFont, asked) || changed) Touch(id);
}

void CellScene::SetForeColor(CellId id, Rgb color) {
  if (Assign(Used(id).cell.foreColor, color)) Touch(id);
}

void CellScene::SetBackColor(CellId id, std::optional<Rgb> color) {
  if (Assign(Used(id).cell.backColor, color)) Touch(id);
}

void CellScene::SetAlign(CellId id, CellAlign align) {
  if (Assign(Used(id).cell.align, align)) Touch(id);
}

void CellScene::BringToFront(CellId id) {
  auto& siblings = SiblingsOf(Used(id).cell.parent);
  if (!siblings.empty() && siblings.back() == id) return;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
  siblings.push_back(id);
  // The area stays the same and only the stacking changes, so nothing is vacated.
  Touch(id);
}

void CellScene::SendToBack(CellId id) {
  auto& siblings = SiblingsOf(Used(id).cell.parent);
  if (!siblings.empty() && siblings.front() == id) return;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
  siblings.insert(siblings.begin(), id);
  Touch(id);
}

void CellScene::SetParent(CellId id, CellId parent) {
  Cell& cell = Used(id).cell;
  if (cell.parent == parent) return;
  if (parent != kNoCell && Used(parent).cell.kind != CellKind::Frame)
    throw std::logic_error("cell parent is not a frame");
  // Walks up from the new parent. If A carries B, SetParent(A, B) meets A on the way and throws.
  for (CellId p = parent; p != kNoCell; p = At(p).parent)
    if (p == id) throw std::logic_error("a frame cannot sit inside itself");
  // Touched before the parent changes, while WindowRect still adds the old frames' offsets.
  Touch(id, true);
  auto& oldSiblings = SiblingsOf(cell.parent);
  oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), id), oldSiblings.end());
  cell.parent = parent;
  // The cell joins the front of its new siblings.
  SiblingsOf(parent).push_back(id);
}

void CellScene::SetTag(CellId id, CellTag tag) {
  // No Touch: the tag is not painted.
  Used(id).cell.tag = tag;
}

void CellScene::SetImage(CellId id, std::string_view path, const TwipsRect& rect) {
  Cell& cell = Used(id).cell;
  // With an empty path the rect is not compared, since it is stored as an empty rect anyway.
  if (cell.imagePath == path && (path.empty() || cell.imageRect == rect)) return;
  cell.imagePath.assign(path);
  cell.imageRect = path.empty() ? TwipsRect{} : rect;
  Touch(id);
}

void CellScene::SetPictureText(CellId id, std::string_view text, int32_t left) {
  Cell& cell = Used(id).cell;
  if (cell.pictureText == text && cell.pictureTextLeft == left) return;
  cell.pictureText.assign(text);
  cell.pictureTextLeft = left;
  Touch(id);
}

void CellScene::ClearPicture(CellId id) {
  Cell& cell = Used(id).cell;
  // Nothing to clear, so nothing is collected.
  if (cell.imagePath.empty() && cell.pictureText.empty()) return;
  cell.imagePath.clear();
  cell.imageRect = {};
  cell.pictureText.clear();
  cell.pictureTextLeft = 0;
  Touch(id);
}

void CellScene::SetBackground(Rgb color) {
  if (m_background == color) return;
  m_background = color;
  // The colour is stored even while unwatched; only the collecting is skipped.
  if (!Watched()) return;
  const bool wasEmpty = m_pending.Empty();
  // No cell is listed; the `everything` flag makes ForEachChangedArea report one area covering the
  // window.
  m_pending.everything = true;
  if (wasEmpty) Collected();
}

}  // namespace lumatafel
