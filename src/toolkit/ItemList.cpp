/*
 * Orders list texts and keeps a list widget's items in that order. The public comparisons are thin
 * wrappers over a byte-wise and a natural comparison, and any of them can be stored as the sort
 * function. Sorting works on a copy of the texts, which is then handed to the virtual set_items,
 * since the items belong to the implementation. The binary search relies on the items already
 * being in the stored function's order.
 */
#include "toolkit/ItemList.h"

#include <algorithm>
#include <cctype>

namespace {

// Takes an unsigned char because toupper, like isspace, is undefined for most negative values.
unsigned char Upper(unsigned char c) { return static_cast<unsigned char>(std::toupper(c)); }
bool Space(unsigned char c) { return std::isspace(c) != 0; }
bool Digit(unsigned char c) { return c >= '0' && c <= '9'; }

// The texts are read up to their first zero byte, upper-cased byte by byte
// on the way in the no-case forms (no copies: lists compare a lot).
const unsigned char* Bytes(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.c_str()); }

int Plain(const unsigned char* a, const unsigned char* b, bool nocase) {
  for (;; ++a, ++b) {
    const unsigned char ca = nocase ? Upper(*a) : *a, cb = nocase ? Upper(*b) : *b;
    if (ca != cb) return ca < cb ? -1 : 1;
    // Both texts end here together. When one ends earlier, its zero byte is the smaller one above,
    // so a prefix sorts before the longer text.
    if (ca == 0) return 0;
  }
}

// Digit runs with a leading zero: digit by digit from the left, the run that
// ends first being smaller.
int CompareFraction(const unsigned char* a, const unsigned char* b) {
  for (;; ++a, ++b) {
    const bool da = Digit(*a), db = Digit(*b);
    if (!da && !db) return 0;
    if (!da) return -1;
    if (!db) return 1;
    // "007" sorts before "01": the first zeros match, then 0 is less than 1.
    if (*a != *b) return *a < *b ? -1 : 1;
  }
}

// Digit runs as integers: the longer run is larger, else the first
// differing digit decides.
int CompareInteger(const unsigned char* a, const unsigned char* b) {
  int bias = 0;
  for (;; ++a, ++b) {
    const bool da = Digit(*a), db = Digit(*b);
    if (!da && !db) return bias;
    if (!da) return -1;
    if (!db) return 1;
    // The first difference is only remembered, since length outranks it: "19" against "2" starts
    // with bias -1 but ends as 1 when the second run stops.
    if (bias == 0 && *a != *b) bias = *a < *b ? -1 : 1;
  }
}

int Natural(const std::string& first, const std::string& second, bool nocase) {
  const unsigned char* pa = Bytes(first);
  const unsigned char* pb = Bytes(second);
  for (;;) {
    while (Space(*pa)) ++pa;
    while (Space(*pb)) ++pb;
    if (Digit(*pa) && Digit(*pb)) {
      const int r = (*pa == '0' || *pb == '0') ? CompareFraction(pa, pb) : CompareInteger(pa, pb);
      // Equal runs fall through and are stepped over byte by byte; what remains of them compares
      // equal again on each turn.
      if (r != 0) return r;
    }
    if (!*pa && !*pb) break;
    const unsigned char ca = nocase ? Upper(*pa) : *pa, cb = nocase ? Upper(*pb) : *pb;
    // Also ends the loop when just one text is finished, so neither pointer passes its terminating
    // zero.
    if (ca != cb) return ca < cb ? -1 : 1;
    ++pa;
    ++pb;
  }
  // Breaks ties left by skipped white space: "a b" and "ab" match above, but here the space sorts
  // before the b.
  return Plain(Bytes(first), Bytes(second), nocase);
}

}  // namespace

int gui_item_list::compare_text(const std::string& a, const std::string& b) {
  return Plain(Bytes(a), Bytes(b), false);
}
int gui_item_list::compare_text_nocase(const std::string& a, const std::string& b) {
  return Plain(Bytes(a), Bytes(b), true);
}
int gui_item_list::compare_natural(const std::string& a, const std::string& b) { return Natural(a, b, false); }
int gui_item_list::compare_natural_nocase(const std::string& a, const std::string& b) { return Natural(a, b, true); }
// The reverse forms swap the arguments rather than negate, so equal texts still answer 0 and a
// stable sort keeps their order.
int gui_item_list::compare_text_reverse(const std::string& a, const std::string& b) { return compare_text(b, a); }
int gui_item_list::compare_text_nocase_reverse(const std::string& a, const std::string& b) {
  return compare_text_nocase(b, a);
}
int gui_item_list::compare_natural_reverse(const std::string& a, const std::string& b) {
  return compare_natural(b, a);
}
int gui_item_list::compare_natural_nocase_reverse(const std::string& a, const std::string& b) {
  return compare_natural_nocase(b, a);
}

// Needs a sort function to be set, as it is called without a test. Among "a", "c", "e", the text
// "c" gives 1, ahead of its equal; "f" gives -1, the index insert_item takes for the end.
std::int32_t gui_item_list::sorted_position(const std::string& text) const {
  const std::int32_t n = get_item_count();
  if (n <= 0) return -1;
  std::int32_t lo = 0, hi = n;
  while (lo < hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    if (mSortFunction(get_item_text(mid), text) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo < n ? lo : -1;
}

void gui_item_list::set_sort_function(gui_compare_function function) {
  mSortFunction = function;
  const std::int32_t n = get_item_count();
  std::vector<std::string> items;
  items.reserve(static_cast<std::size_t>(std::max(n, 0)));
  // All texts are copied out before set_items replaces the list's contents.
  for (std::int32_t i = 0; i < n; ++i) items.push_back(get_item_text(i));
  if (function) {
    std::stable_sort(items.begin(), items.end(),
                     [function](const std::string& a, const std::string& b) { return function(a, b) < 0; });
  }
  set_items(items);
}

void gui_item_list::set_items_sorted(const std::vector<std::string>& items) {
  if (!mSortFunction) {
    set_items(items);
    return;
  }
  // The caller's vector is const and set_items keeps the order it is given, so the sorting is done
  // on a copy.
  std::vector<std::string> sorted = items;
  const gui_compare_function function = mSortFunction;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [function](const std::string& a, const std::string& b) { return function(a, b) < 0; });
  set_items(sorted);
}
