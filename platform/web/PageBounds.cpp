#include "platform/web/PageBounds.h"

#include <algorithm>

namespace platform::web {

namespace {

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ':';
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

template <std::size_t N>
bool OneOf(std::string_view name, const std::string_view (&names)[N]) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Elements that never hold others (void), and those a parser closes by itself when the
// next of their kind starts (so a list without end tags does not nest): neither deepens
// the tree the way an unclosed <div> or <font> does.
constexpr std::string_view kFlat[] = {"area", "base",  "br",    "col",   "embed", "hr",       "img",     "input",
                                      "link", "meta",  "param", "source", "track", "wbr",     "p",       "li",
                                      "dt",   "dd",    "tr",    "td",     "th",    "option",  "optgroup", "thead",
                                      "tbody", "tfoot", "colgroup", "caption", "rb", "rt",     "rp",      "frame"};
// What makes a table: beyond the table bound these tags are dropped.
constexpr std::string_view kTableParts[] = {"tr",    "td",       "th",  "thead",  "tbody",
                                            "tfoot", "colgroup", "col", "caption"};
// Elements whose content is text up to their end tag, never markup.
constexpr std::string_view kRawText[] = {"script", "style", "textarea", "title", "xmp"};

std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from) {
  for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
    bool same = true;
    for (std::size_t k = 0; k < what.size() && same; ++k) same = Lower(text[i + k]) == what[k];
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
  int depth = 0;
  int elements = 0;
  int tables = 0;
  std::size_t i = 0;  // everything before i is in out or dropped
  while (i < limit) {
    const std::size_t open = html.find('<', i);
    if (open == std::string_view::npos || open >= limit) break;
    out.append(html.substr(i, open - i));
    if (html.substr(open, 4) == "<!--") {
      const std::size_t close = html.find("-->", open + 4);
      const std::size_t end = std::min(close == std::string_view::npos ? html.size() : close + 3, last);
      out.append(html.substr(open, end - open));
      i = end;
      continue;
    }
    const bool closing = open + 1 < html.size() && html[open + 1] == '/';
    std::size_t nameEnd = open + (closing ? 2 : 1);
    std::string name;
    while (nameEnd < html.size() && IsNameChar(html[nameEnd]) && name.size() < 16) name += Lower(html[nameEnd++]);
    if (name.empty()) {  // "<!DOCTYPE", "<?xml", a lone "<"
      const char next = open + 1 < html.size() ? html[open + 1] : '\0';
      const std::size_t end = std::min(next == '!' || next == '?' ? TagEnd(html, open) : open + 1, last);
      out.append(html.substr(open, end - open));
      i = end;
      continue;
    }
    const std::size_t end = std::min(TagEnd(html, open), last);
    const std::string_view tag = html.substr(open, end - open);
    const bool table = name == "table";
    const bool tablePart = table || OneOf(name, kTableParts);
    if (closing) {
      const bool raw = OneOf(name, kRawText);
      if (!OneOf(name, kFlat) && !raw) depth = std::max(depth - 1, 0);
      const bool dropped = (tablePart && tables > PageBounds::kMaxTableDepth) || (dropStyles && name == "style");
      if (table) tables = std::max(tables - 1, 0);
      if (!dropped) out.append(tag);
      i = end;
      continue;
    }
    if (++elements > PageBounds::kMaxElements) return out;
    const bool selfClosed = tag.size() >= 2 && tag[tag.size() - 2] == '/';
    const bool raw = OneOf(name, kRawText);
    if (!OneOf(name, kFlat) && !selfClosed && !raw && ++depth > PageBounds::kMaxDepth) return out;
    if (table) ++tables;
    std::size_t next = end;
    if (raw) {
      const std::size_t close = FindNoCase(html, "</" + name, end);
      next = std::min(close == std::string_view::npos ? html.size() : close, last);
    }
    if (dropStyles && (name == "style" || name == "link")) {
      i = next;  // the end tag of a style element goes as an unknown end tag would
      continue;
    }
    if (!(tablePart && tables > PageBounds::kMaxTableDepth)) {
      out.append(dropStyles ? WithoutStyleAttributes(tag) : std::string(tag));
      out.append(html.substr(end, next - end));
    }
    i = next;
  }
  if (i < last) out.append(html.substr(i, last - i));
  return out;
}

}  // namespace platform::web
