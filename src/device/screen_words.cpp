// SPDX-License-Identifier: MIT
#include "device/screen_words.h"

#include <algorithm>
#include <utility>

#include "device/cp437.h"

namespace zdoran {

namespace {

constexpr int kTextWindowBottom = kTextRows * kCellHeight;  // the text window's part of the picture

bool Blank(char ch) { return ch == ' ' || ch == '\0'; }

std::string_view Trimmed(std::string_view text) {
  std::size_t first = 0;
  std::size_t end = text.size();
  while (first < end && Blank(text[first])) ++first;
  while (end > first && Blank(text[end - 1])) --end;
  return text.substr(first, end - first);
}

bool AllBlank(std::string_view text) { return Trimmed(text).empty(); }

// Whether the point lies in the rectangle, right and bottom edges excluded.
bool Inside(int px, int py, int left, int top, int right, int bottom) {
  return px >= left && px < right && py >= top && py < bottom;
}

// One text of a row to be: where it stands and what it says.
struct Placed {
  int top;
  int height;
  int x;
  bool vertical;
  std::string text;
};

// Two horizontal texts share a row when their boxes overlap by half the
// smaller height at least: a value beside its label does, whatever the two
// fonts, and texts on neighbouring rows that touch by a pixel or two do not.
bool SameRow(const Placed& a, const Placed& b) {
  const int overlap = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
  return 2 * overlap >= std::min(a.height, b.height);
}

// Sorts the indices by their keys. A screen holds a few dozen texts, so an
// insertion sort is quick enough, and it keeps the page's program small.
void SortByKey(std::vector<int>& order, const std::vector<std::array<int, 3>>& key) {
  for (std::size_t i = 1; i < order.size(); ++i) {
    const int moving = order[i];
    std::size_t j = i;
    for (; j > 0 && key[moving] < key[order[j - 1]]; --j) order[j] = order[j - 1];
    order[j] = moving;
  }
}

}  // namespace

void ScreenWords::Drew(DrawnText text) {
  const long long right = static_cast<long long>(text.x) + text.width;
  const long long bottom = static_cast<long long>(text.y) + text.height;
  const bool on_screen = right > 0 && text.x < kScreenWidth && bottom > 0 && text.y < kScreenHeight;
  if (!on_screen || AllBlank(text.text)) return;
  texts_.push_back(std::move(text));
  ++version_;
}

void ScreenWords::WipeAll() {
  texts_.clear();
  cells_ = {};
  ++version_;
}

void ScreenWords::WipeTextWindow() {
  cells_ = {};
  std::erase_if(texts_, [](const DrawnText& t) { return t.y < kTextWindowBottom; });
  ++version_;
}

void ScreenWords::ScrollTextWindow() {
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  cells_.back().fill(WordCell{});
  // A text wholly in the rows that move moves with them; one that the top
  // row takes away, or that the window's lower edge cuts, goes.
  std::erase_if(texts_, [](DrawnText& t) {
    if (t.y >= kTextWindowBottom) return false;
    if (t.y < kCellHeight || t.y + t.height > kTextWindowBottom) return true;
    t.y -= kCellHeight;
    return false;
  });
  ++version_;
}

void ScreenWords::Put(int column, int row, std::uint8_t ch, std::uint8_t color, CellSource source) {
  cells_[row - 1][column - 1] = {ch, color, source};
  const int left = (column - 1) * kCellWidth;
  const int top = (row - 1) * kCellHeight;
  if (!texts_.empty()) EraseUnder(left, top, left + kCellWidth, top + kCellHeight);
  ++version_;
}

// A glyph is gone once the rectangle covers its middle. Texts whose glyphs
// differ in width are taken as one glyph.
void ScreenWords::EraseUnder(int left, int top, int right, int bottom) {
  std::erase_if(texts_, [&](DrawnText& t) {
    if (t.advance == 0) return Inside(t.x + t.width / 2, t.y + t.height / 2, left, top, right, bottom);
    const int count = static_cast<int>(t.text.size());
    bool changed = false;
    for (int i = 0; i < count; ++i) {
      const int along = (t.vertical ? count - 1 - i : i) * t.advance + t.advance / 2;
      const int cx = t.vertical ? t.x + t.width / 2 : t.x + along;
      const int cy = t.vertical ? t.y + along : t.y + t.height / 2;
      if (Inside(cx, cy, left, top, right, bottom)) {
        t.text[static_cast<std::size_t>(i)] = ' ';
        changed = true;
      }
    }
    return changed && AllBlank(t.text);
  });
}

void ScreenWords::LineTyped(TypedLine::Kind kind, std::string_view line) {
  TypedLine& slot = typed_[typed_count_ % kTypedKept];
  slot.kind = kind;
  slot.line.assign(line);
  slot.number = ++typed_count_;
  ++version_;
}

void ScreenWords::Name(ShownScreen screen, std::uint8_t key) {
  screen_ = screen;
  screen_key_ = key;
  ++screens_named_;
  ++version_;
}

std::vector<const TypedLine*> ScreenWords::TypedSince(std::uint64_t seen) const {
  std::vector<const TypedLine*> events;
  const std::uint64_t first = std::max(seen, typed_count_ > kTypedKept ? typed_count_ - kTypedKept : 0);
  for (std::uint64_t n = first; n < typed_count_; ++n) events.push_back(&typed_[n % kTypedKept]);
  return events;
}

std::vector<std::vector<std::string>> ReadingOrderRows(const ScreenWords& words, bool echoed) {
  std::vector<Placed> placed;
  for (const DrawnText& t : words.Texts()) {
    const std::string_view text = Trimmed(t.text);
    if (text.empty()) continue;
    // A text whose first glyphs were painted over now starts further right.
    const auto lead = static_cast<int>(text.data() - t.text.data());
    const int x = t.vertical ? t.x : t.x + lead * t.advance;
    placed.push_back({t.y, t.height, x, t.vertical, std::string(text)});
  }
  for (int row = 1; row <= kTextRows; ++row) {
    std::string line;
    int first = 0;
    for (int column = 1; column <= kTextColumns; ++column) {
      const WordCell& cell = words.Cell(column, row);
      const bool shown = cell.source == CellSource::Written || (echoed && cell.source == CellSource::Echoed);
      const char ch = shown ? static_cast<char>(cell.ch) : ' ';
      if (line.empty() && Blank(ch)) continue;
      if (line.empty()) first = column;
      line += ch;
    }
    const std::string_view text = Trimmed(line);
    if (!text.empty())
      placed.push_back({(row - 1) * kCellHeight, kCellHeight, (first - 1) * kCellWidth, false, std::string(text)});
  }
  // First by top, then left to right; texts at one place keep the order
  // they were drawn in.
  std::vector<std::array<int, 3>> key(placed.size());
  std::vector<int> order(placed.size());
  for (std::size_t i = 0; i < placed.size(); ++i) {
    key[i] = {placed[i].top, placed[i].x, static_cast<int>(i)};
    order[i] = static_cast<int>(i);
  }
  SortByKey(order, key);

  // Each row is anchored by its topmost text, so rows never chain into one
  // another; a vertical text crosses the rows and stands alone.
  std::vector<int> row_of(placed.size());
  int rows = 0;
  int anchor = -1;  // the first text of the last row of horizontal texts
  for (const int i : order) {
    if (!placed[i].vertical && anchor >= 0 && SameRow(placed[anchor], placed[i])) {
      row_of[i] = row_of[anchor];
      continue;
    }
    if (!placed[i].vertical) anchor = i;
    row_of[i] = rows++;
  }
  for (std::size_t i = 0; i < placed.size(); ++i) key[i] = {row_of[i], placed[i].x, static_cast<int>(i)};
  SortByKey(order, key);

  std::vector<std::vector<std::string>> out(static_cast<std::size_t>(rows));
  for (const int i : order) out[row_of[i]].push_back(std::move(placed[i].text));
  return out;
}

std::string ReadingOrderText(const ScreenWords& words) {
  std::string out;
  for (const std::vector<std::string>& row : ReadingOrderRows(words)) {
    bool first = true;
    for (const std::string& text : row) {
      if (!first) out += ' ';
      first = false;
      for (char ch : text) {
        const auto b = static_cast<std::uint8_t>(ch);
        AppendGlyphUtf8(b == 0 ? U' ' : kCp437ToUnicode[b], out);
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace zdoran
