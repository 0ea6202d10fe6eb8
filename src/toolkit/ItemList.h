#pragma once
// The text lists' shared base: the item operations every list widget answers
// (the items themselves live in the implementation), the optional sort
// order kept by the front, and the comparison functions it can use.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "toolkit/Widget.h"

// Negative, zero or positive as the existing item (first) sorts before, with
// or after the other text (second).
using gui_compare_function = int (*)(const std::string&, const std::string&);

// The texts a list is filled with, read in place.
using gui_item_texts = std::span<const std::string>;

class gui_item_list : public gui_widget {
 public:
  // Index -1 inserts at the end; with a sort function the text goes to its
  // sorted position whatever the index.
  virtual void insert_item(const std::string&, std::int32_t) {}
  virtual std::string get_item_text(std::int32_t) const { return {}; }
  virtual void set_item_text(const std::string&, std::int32_t) {}
  virtual void select_all() {}
  virtual void deselect_all() {}
  virtual void select_item(std::int32_t) {}
  virtual void deselect_item(std::int32_t) {}
  virtual void remove_item(std::int32_t) {}
  // -1: nothing selected.
  virtual std::int32_t get_selection() const { return -1; }
  virtual std::string get_selected_text() const { return {}; }
  virtual std::int32_t get_item_count() const { return 0; }
  virtual bool is_item_selected(std::int32_t) const { return false; }
  // Clears the list, then fills it with the selected indexes in order;
  // answers their number.
  virtual std::int32_t get_selected_items(std::vector<int>&) const { return 0; }
  // Re-sorts the current items (stably) under the new function; null keeps
  // their order and stops sorting.
  virtual void set_sort_function(gui_compare_function function);
  virtual gui_compare_function get_sort_function() const { return mSortFunction; }
  // The item's index or -1; texts are compared byte for byte.
  virtual std::int32_t find_item(const std::string&) const { return 0; }
  // Replaces the items, in the given order (never sorted). The texts are
  // read where they lie (a vector, an array of the caller's), copied once
  // into the list.
  virtual void set_items(gui_item_texts) {}
  void set_items(std::initializer_list<std::string> items) { set_items(gui_item_texts(items.begin(), items.size())); }
  virtual void clear_items() {}
  // The item at the height y: the window system's raw answer (the index in
  // the low word, 1 in the high word when y lies below the items).
  virtual std::int32_t item_at(std::int32_t) const { return 0; }

  void append_item(const std::string& text) { insert_item(text, -1); }
  void prepend_item(const std::string& text) { insert_item(text, 0); }
  // The index before the first item that does not sort before the text
  // (binary search); -1 for the end.
  std::int32_t sorted_position(const std::string& text) const;
  // set_items with the list sorted first when a sort function is set.
  void set_items_sorted(const std::vector<std::string>& items);

  // Plain byte order, upper-cased byte order, natural order (digit runs as
  // numbers, white space skipped) and its upper-cased form; the reverse
  // forms compare the second text with the first. Each compares up to an
  // embedded zero byte.
  static int compare_text(const std::string& a, const std::string& b);
  static int compare_text_nocase(const std::string& a, const std::string& b);
  static int compare_natural(const std::string& a, const std::string& b);
  static int compare_natural_nocase(const std::string& a, const std::string& b);
  static int compare_text_reverse(const std::string& a, const std::string& b);
  static int compare_text_nocase_reverse(const std::string& a, const std::string& b);
  static int compare_natural_reverse(const std::string& a, const std::string& b);
  static int compare_natural_nocase_reverse(const std::string& a, const std::string& b);

 private:
  gui_compare_function mSortFunction = nullptr;
};
