// The regular-expression functions of Root.Text. The standard library's
// matcher recurses once per step of the match, so a long text (or a long
// pattern) can exhaust the stack; its compiler throws on a bad pattern. Both
// end in the empty result here instead: a call runs on the caller's stack
// when it is small, on a thread with a large stack when it is larger, and
// not at all beyond that.
// GCC 12 with the sanitizers gives false "may be used uninitialized"
// warnings inside the standard library's regex automaton.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <array>
#include <iterator>
#include <regex>
#pragma GCC diagnostic pop

#include "model/text/Text.h"
#include "platform/sys/Thread.h"

namespace Root {

namespace {

// Stack bytes a match may take per byte of text and byte of pattern (measured
// at about 200 with the sanitizers; twice that leaves a margin).
constexpr size_t kStackPerStep = 512;
// What a call may take of the caller's stack, and the stack of the thread
// that runs larger ones.
constexpr size_t kCallerStack = 1 << 20;
constexpr size_t kLargeStack = size_t{256} << 20;

// The standard traits with two of their answers found faster. A pattern's
// compile tests each bracket expression (\d, \s and \w are brackets too)
// with all 256 characters, and for each one the standard traits look up the
// locale's character-class facet and build the character's collation key
// for equivalence classes ([[=a=]]), whether the pattern has any or not:
// most of a compile. Here the facet is looked up once per traits object,
// and in the classic locale (the one the program runs in: nothing sets
// another) a single character's key comes from a table that the standard
// traits fill once per process, so every answer is theirs.
class RegexTraits : public std::regex_traits<char> {
 public:
  RegexTraits() { Cache(); }

  locale_type imbue(locale_type locale) {
    locale_type previous = std::regex_traits<char>::imbue(locale);
    Cache();
    return previous;
  }

  // As std::regex_traits<char>::isctype.
  bool isctype(char c, char_class_type mask) const {
    return mCtype->is(mask._M_base, c) || ((mask._M_extended & char_class_type::_S_under) && c == mCtype->widen('_'));
  }

  template <class Iterator> string_type transform_primary(Iterator first, Iterator last) const {
    if (mClassic && std::distance(first, last) == 1) return ClassicKeys()[static_cast<unsigned char>(*first)];
    return std::regex_traits<char>::transform_primary(first, last);
  }

 private:
  void Cache() {
    mCtype = &std::use_facet<std::ctype<char>>(getloc());
    mClassic = getloc() == std::locale::classic();
  }

  static const std::array<string_type, 256>& ClassicKeys() {
    // As the standard traits make a key: the character lower-cased by the
    // ctype facet, then the collate facet's key of that; both facets looked
    // up once here, not twice per character.
    static const std::array<string_type, 256> keys = [] {
      const std::locale classic = std::locale::classic();
      const auto& ctype = std::use_facet<std::ctype<char>>(classic);
      const auto& collate = std::use_facet<std::collate<char>>(classic);
      std::array<string_type, 256> made;
      for (size_t i = 0; i < made.size(); ++i) {
        const char c = ctype.tolower(static_cast<char>(i));
        made[i] = collate.transform(&c, &c + 1);
      }
      return made;
    }();
    return keys;
  }

  const std::ctype<char>* mCtype = nullptr;
  bool mClassic = false;
};

using Regex = std::basic_regex<char, RegexTraits>;

// Runs work(compiled pattern) where the stack allows; false when the pattern
// does not compile, the call is too large or the matcher gives up.
template <class Work> bool RunRegex(const String& text, const String& pattern, Work work) {
  const auto attempt = [&]() -> bool {
    try {
      const Regex expression(pattern, Regex::ECMAScript);
      work(expression);
      return true;
    } catch (const std::exception&) {  // a bad pattern, or the matcher giving up
      return false;
    }
  };
  const size_t steps = (text.size() + 1) * (pattern.size() + 1);
  if (steps * kStackPerStep <= kCallerStack) return attempt();
  if (steps * kStackPerStep > kLargeStack * 3 / 4) return false;
  bool done = false;
  if (!platform::sys::RunWithStack(kLargeStack, [&] { done = attempt(); })) return false;
  return done;
}

// The match and its groups (a group that took no part is empty) when find
// (std::regex_match or std::regex_search) succeeds.
template <class Find> TAV::StringArray FindGroups(const String& text, const String& pattern, Find find) {
  TAV::StringArray groups;
  RunRegex(text, pattern, [&](const Regex& expression) {
    std::smatch match;
    if (!find(text, match, expression)) return;
    for (const auto& group : match) groups.push_back(group.matched ? group.str() : String());
  });
  return groups;
}

}  // namespace

TAV::StringArray Text::Func_RegexMatch(const String& text, const String& pattern) {
  return FindGroups(text, pattern,
                    [](const String& t, std::smatch& m, const Regex& e) { return std::regex_match(t, m, e); });
}

TAV::StringArray Text::Func_RegexSearch(const String& text, const String& pattern) {
  return FindGroups(text, pattern,
                    [](const String& t, std::smatch& m, const Regex& e) { return std::regex_search(t, m, e); });
}

String Text::Func_RegexReplace(const String& text, const String& pattern, const String& format) {
  String result;
  RunRegex(text, pattern, [&](const Regex& expression) { result = std::regex_replace(text, expression, format); });
  return result;
}

}  // namespace Root
