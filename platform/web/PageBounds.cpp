#include "platform/web/PageBounds.h"

#include <algorithm>
#include <vector>

#include "platform/kernel/Charset.h"

namespace platform::web {

namespace {

// Names compare as views: their lengths first, the characters only when those agree.
using namespace std::string_view_literals;

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ':';
}

template <std::size_t N>
bool OneOf(std::string_view name, const std::string_view (&names)[N]) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Elements that never hold others.
constexpr std::string_view kVoid[] = {"area",  "base", "basefont", "bgsound", "br",    "col",    "embed",
                                      "frame", "hr",   "img",      "input",   "keygen", "link",  "meta",
                                      "param", "source", "track",  "wbr"};
// What makes a table: beyond the table bound these tags are dropped. Outside svg and math
// the parser keeps none of them open (a cell or row closes the one before it, and outside
// a table they are ignored); inside, each nests in the one before it and the layout
// engine wraps every level in an anonymous table of its own.
constexpr std::string_view kTableParts[] = {"tr",    "td",       "th",  "thead",  "tbody",
                                            "tfoot", "colgroup", "col", "caption"};
// The parser's "special" elements: an end tag of an inline element never closes them.
constexpr std::string_view kSpecial[] = {
    "address", "applet",  "area",     "article",  "aside",   "base",     "basefont", "bgsound", "blockquote",
    "body",    "br",      "button",   "caption",  "center",  "col",      "colgroup", "dd",      "details",
    "dir",     "div",     "dl",       "dt",       "embed",   "fieldset", "figcaption", "figure", "footer",
    "form",    "frame",   "frameset", "h1",       "h2",      "h3",       "h4",       "h5",      "h6",
    "head",    "header",  "hgroup",   "hr",       "html",    "iframe",   "img",      "input",   "keygen",
    "li",      "link",    "listing",  "main",     "marquee", "menu",     "meta",     "nav",     "noembed",
    "noframes", "noscript", "object", "ol",       "p",       "param",    "plaintext", "pre",    "script",
    "section", "select",  "source",   "style",    "summary", "table",    "tbody",    "td",      "template",
    "textarea", "tfoot",  "th",       "thead",    "title",   "tr",       "track",    "ul",      "wbr",
    "xmp",     "svg",     "math",     "foreignobject", "desc", "mi",     "mo",       "mn",      "ms",
    "mtext",   "annotation-xml"};
// Where the parser stops looking for an open element ("in scope").
constexpr std::string_view kScopeEnds[] = {"applet", "caption", "html",  "table", "td",  "th", "marquee",
                                           "object", "template", "svg",  "math",  "foreignobject", "desc",
                                           "title",  "mi",       "mo",   "mn",    "ms",  "mtext", "annotation-xml"};
// What the parser closes by itself before a ruby text ("implied end tags").
constexpr std::string_view kImpliedEnd[] = {"rb", "rp", "rt", "rtc", "option", "optgroup", "li", "dd", "dt"};

// The elements the parser holds open, as far as they decide how deep its tree nests.
// It errs on the deep side: where the parser's rules are too many to follow here, an
// element is taken to stay open (the page is cut sooner), never to close.
class OpenElements {
 public:
  int Depth() const { return static_cast<int>(names_.size()); }
  bool Foreign() const { return foreign_ > 0; }
  // The parts of tables open inside svg and math: each is a table of the layout.
  int TableLevels() const { return tableLevels_; }
  const std::string& Current() const {
    static const std::string none;
    return names_.empty() ? none : names_.back().name;
  }

  void Push(const std::string& name, bool tableLevel) {
    names_.push_back({name, Foreign() || name == "svg"sv || name == "math"sv, tableLevel});
    if (name == "svg"sv || name == "math"sv) ++foreign_;
    if (tableLevel) ++tableLevels_;
  }
  void Pop() {
    if (names_.empty()) return;
    const Entry& top = names_.back();
    if (top.name == "svg"sv || top.name == "math"sv) --foreign_;
    if (top.tableLevel) --tableLevels_;
    names_.pop_back();
  }

  // A start tag that closes open elements first, as the parser does.
  void BeforeStart(const std::string& name) {
    if (Foreign()) return;  // inside svg and math no start tag closes anything
    if (name == "li"sv || name == "dd"sv || name == "dt"sv) {
      // The last open item of its kind closes, with what it holds, unless a block other
      // than address, div or p lies in between.
      for (std::size_t i = names_.size(); i-- > 0;) {
        const std::string& open = names_[i].name;
        if (open == name || (name != "li"sv && (open == "dd"sv || open == "dt"sv))) {
          PopTo(i);
          return;
        }
        if (OneOf(open, kSpecial) && open != "address"sv && open != "div"sv && open != "p"sv) return;
      }
    } else if (name == "option"sv || name == "optgroup"sv) {
      if (Current() == "option"sv) Pop();
    } else if (name == "rb"sv || name == "rtc"sv || name == "rp"sv || name == "rt"sv) {
      if (!InScope("ruby")) return;
      const bool keepRtc = name == "rp"sv || name == "rt"sv;
      while (OneOf(Current(), kImpliedEnd) && !(keepRtc && Current() == "rtc"sv)) Pop();
    } else if (OneOf(name, kTableParts)) {
      // A cell or row of a table closes what the cell before it left open.
      for (std::size_t i = names_.size(); i-- > 0;) {
        if (names_[i].name == "table"sv) {
          PopTo(i + 1);
          return;
        }
        if (names_[i].name == "html"sv || names_[i].name == "template"sv) return;
      }
    }
  }

  // An end tag closes the element it names when the parser would find it: block elements
  // in scope, inline elements only above any block; </body> and </html> close nothing.
  void End(const std::string& name) {
    if (name == "body"sv || name == "html"sv) return;
    if (Foreign()) {
      // Inside svg and math an end tag closes the element it names among the foreign ones.
      for (std::size_t i = names_.size(); i-- > 0 && names_[i].foreign;) {
        if (names_[i].name == name) {
          PopTo(i);
          return;
        }
      }
      return;
    }
    if (OneOf(name, kTableParts)) {
      BeforeStart(name);
      return;
    }
    const bool block = OneOf(name, kSpecial);
    for (std::size_t i = names_.size(); i-- > 0;) {
      const std::string& open = names_[i].name;
      if (open == name) {
        PopTo(i);
        return;
      }
      if (block ? OneOf(open, kScopeEnds) : OneOf(open, kSpecial)) return;
    }
  }

 private:
  struct Entry {
    std::string name;
    bool foreign;  // svg, math or inside them
    bool tableLevel;
  };

  bool InScope(std::string_view name) const {
    for (std::size_t i = names_.size(); i-- > 0;) {
      if (names_[i].name == name) return true;
      if (OneOf(names_[i].name, kScopeEnds)) return false;
    }
    return false;
  }
  // Closes the element at index and everything above it.
  void PopTo(std::size_t index) {
    while (names_.size() > index) Pop();
  }

  std::vector<Entry> names_;
  int foreign_ = 0;
  int tableLevels_ = 0;
};

// Elements whose content is text up to their end tag, never markup.
constexpr std::string_view kRawText[] = {"script", "style", "textarea", "title", "xmp"};

std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from) {
  for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
    bool same = true;
    for (std::size_t k = 0; k < what.size() && same; ++k) same = AsciiLower(text[i + k]) == what[k];
    if (same) return i;
  }
  return std::string_view::npos;
}

// The end of the tag that starts at text[at] (after its ">"), quotes respected.
std::size_t TagEnd(std::string_view text, std::size_t at) {
  char quote = 0;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return text.size();
}

// A cut that does not split a UTF-8 character.
std::size_t CharBoundary(std::string_view text, std::size_t at) {
  while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

// A start tag with its style and align attributes renamed, so they say nothing.
std::string WithoutStyleAttributes(std::string_view tag) {
  std::string out(tag);
  for (std::string_view attribute : {std::string_view("style"), std::string_view("align")}) {
    for (std::size_t at = FindNoCase(out, attribute, 1); at != std::string_view::npos;
         at = FindNoCase(out, attribute, at + 1)) {
      const char before = out[at - 1];
      std::size_t after = at + attribute.size();
      while (after < out.size() && (out[after] == ' ' || out[after] == '\t')) ++after;
      if ((before == ' ' || before == '\t' || before == '\n' || before == '\r') && after < out.size() && out[after] == '=')
        out[at] = 'x';
    }
  }
  return out;
}

}  // namespace

std::string BoundedPage(std::string_view html, PageStyles styles) {
  const bool dropStyles = styles == PageStyles::Dropped;
  const std::size_t limit = std::min(html.size(), PageBounds::kMaxBytes);
  // Nothing past the cut is taken, not even the rest of a comment, tag or script that
  // starts before it.
  const std::size_t last = CharBoundary(html, limit);
  std::string out;
  out.reserve(limit);
  OpenElements open;
  int elements = 0;
  int tables = 0;  // <table> start tags inside one another, kept or dropped
  std::size_t i = 0;  // everything before i is in out or dropped
  while (i < limit) {
    const std::size_t lt = html.find('<', i);
    if (lt == std::string_view::npos || lt >= limit) break;
    out.append(html.substr(i, lt - i));
    if (html.substr(lt, 4) == "<!--") {
      const std::size_t close = html.find("-->", lt + 4);
      const std::size_t end = std::min(close == std::string_view::npos ? html.size() : close + 3, last);
      out.append(html.substr(lt, end - lt));
      i = end;
      continue;
    }
    const bool closing = lt + 1 < html.size() && html[lt + 1] == '/';
    std::size_t nameEnd = lt + (closing ? 2 : 1);
    std::string name;
    while (nameEnd < html.size() && IsNameChar(html[nameEnd]) && name.size() < 16) name += AsciiLower(html[nameEnd++]);
    if (name.empty()) {  // "<!DOCTYPE", "<?xml", a lone "<"
      const char next = lt + 1 < html.size() ? html[lt + 1] : '\0';
      const std::size_t end = std::min(next == '!' || next == '?' ? TagEnd(html, lt) : lt + 1, last);
      out.append(html.substr(lt, end - lt));
      i = end;
      continue;
    }
    const std::size_t end = std::min(TagEnd(html, lt), last);
    const std::string_view tag = html.substr(lt, end - lt);
    const bool table = name == "table"sv;
    const bool foreign = open.Foreign();
    // Inside svg and math the parts of a table are levels of tables of their own.
    const bool foreignTablePart = foreign && OneOf(name, kTableParts);
    const bool tablePart = table || (!foreign && OneOf(name, kTableParts));
    if (closing) {
      const bool dropped = (tablePart && tables > PageBounds::kMaxTableDepth) || (dropStyles && name == "style"sv);
      if (table) tables = std::max(tables - 1, 0);
      if (!dropped) {
        open.End(name);
        out.append(tag);
      }
      i = end;
      continue;
    }
    if (++elements > PageBounds::kMaxElements) return out;
    // Outside svg and math a "/>" closes nothing: only void elements never hold others.
    const bool selfClosed = tag.size() >= 2 && tag[tag.size() - 2] == '/';
    const bool raw = !foreign && OneOf(name, kRawText);
    const bool stays =
        foreign ? !selfClosed : !raw && !OneOf(name, kVoid) && name != "p"sv && !OneOf(name, kTableParts);
    if (table) ++tables;
    const bool dropped = (tablePart && tables > PageBounds::kMaxTableDepth) ||
                         (foreignTablePart && tables + open.TableLevels() >= PageBounds::kMaxTableDepth);
    if (!dropped) {
      open.BeforeStart(name);
      if (stays) {
        open.Push(name, foreignTablePart);
        if (open.Depth() > PageBounds::kMaxDepth) return out;
      }
    }
    std::size_t next = end;
    if (raw) {
      const std::size_t close = FindNoCase(html, "</" + name, end);
      next = std::min(close == std::string_view::npos ? html.size() : close, last);
    }
    if (dropStyles && (name == "style"sv || name == "link"sv)) {
      i = next;  // the end tag of a style element goes as an unknown end tag would
      continue;
    }
    if (!dropped) {
      out.append(dropStyles ? WithoutStyleAttributes(tag) : std::string(tag));
      out.append(html.substr(end, next - end));
    }
    i = next;
  }
  if (i < last) out.append(html.substr(i, last - i));
  return out;
}

}  // namespace platform::web
