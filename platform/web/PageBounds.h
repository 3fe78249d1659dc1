#pragma once
// The page the layout engine is given. The engine walks the element tree recursively, its
// time grows faster than the tree is deep, and for tables, floats and inline blocks it
// grows about twofold with every level they nest; so a page nested thousands deep (or
// with a hundred thousand elements, or megabytes of text, or tables inside tables inside
// tables) would hang or overflow the UI thread's stack. Such a page is bounded: it is cut
// before the tag that takes it beyond the depth, element or size bound; tables nested
// deeper than their bound lose their table tags (their content flows in the cell that
// holds them); and a page whose styles nest floats and inline blocks too deep is laid out
// without its styles, or as its text alone when even that nests too deep. The depth is
// counted as the parser nests its tree (what it closes by itself, what it leaves open
// whatever the markup says), and inside svg and math, where every tag nests, the cells
// and rows of tables count as tables: the engine builds one around each. Real pages stay
// far inside all of these.
//
// Threads: any (pure functions).

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::web {

struct PageBounds {
  static constexpr int kMaxDepth = 256;  // elements open inside one another
  static constexpr int kMaxElements = 20000;
  static constexpr std::size_t kMaxBytes = 2u << 20;
  static constexpr int kMaxTableDepth = 12;
  // Tables, floats and inline blocks inside one another, after styles (HtmlDocument).
  static constexpr int kMaxCostlyNesting = 12;
};

enum class PageStyles { Kept, Dropped };

// html (UTF-8) within the bounds. With Dropped, the page's style sheets (<style>,
// <link>) and its style and align attributes are left out.
std::string BoundedPage(std::string_view html, PageStyles styles = PageStyles::Kept);

}  // namespace platform::web
