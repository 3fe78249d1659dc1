#include "platform/web/HtmlDocument.h"

#include <litehtml/litehtml.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/web/DefaultStyle.h"
#include "platform/web/GdiContainer.h"
#include "platform/web/PageBounds.h"
#include "platform/web/WebAddress.h"

namespace platform::web {

namespace {

// The background colour of an element when it has one of its own.
std::optional<litehtml::web_color> OwnBackground(const litehtml::element::ptr& el) {
  if (!el) return std::nullopt;
  const litehtml::background* bg = el->get_background(true);
  if (!bg || bg->m_color.alpha == 0) return std::nullopt;
  return bg->m_color;
}

bool IsTableBox(litehtml::style_display d) { return d == litehtml::display_table || d == litehtml::display_inline_table; }

bool IsTablePart(litehtml::style_display d) {
  return d >= litehtml::display_table_caption && d <= litehtml::display_table_row_group;
}

// How deep the engine's tree nests, and the most tables, floats and inline blocks that
// lie inside one another in it: the engine lays each out again for every one it is
// inside, so its time doubles or so with each. The tables count as the engine builds
// them: its own, the anonymous ones it wraps around cells and rows that stand outside
// a table, and such cells and rows themselves should it leave one unwrapped. The walk
// keeps its own stack: the tree may be deeper than the thread's.
void Measure(const litehtml::element::ptr& root, LayoutBounds* bounds) {
  bounds->depth = 0;
  bounds->costlyNesting = 0;
  if (!root) return;
  // The tree holds every element while it is walked: the steps keep plain pointers, and
  // each knows the display of the element around it.
  struct Step {
    litehtml::element* el;
    litehtml::style_display around;
    int depth, costly;
  };
  std::vector<Step> todo{{root.get(), litehtml::display_block, 1, 0}};
  while (!todo.empty()) {
    const Step step = todo.back();
    todo.pop_back();
    const litehtml::style_display display = step.el->get_display();
    const bool costly = step.el->get_float() != litehtml::float_none || display == litehtml::display_inline_block ||
                        IsTableBox(display) ||
                        (IsTablePart(display) && !IsTableBox(step.around) && !IsTablePart(step.around));
    const int nesting = step.costly + (costly ? 1 : 0);
    bounds->depth = std::max(bounds->depth, step.depth);
    bounds->costlyNesting = std::max(bounds->costlyNesting, nesting);
    if (step.el->get_children_count() == 0) continue;
    if (auto* tag = dynamic_cast<litehtml::html_tag*>(step.el)) {
      for (const litehtml::element::ptr& child : tag->children())
        todo.push_back({child.get(), display, step.depth + 1, nesting});
    } else {
      for (std::size_t i = 0; i < step.el->get_children_count(); ++i)
        todo.push_back({step.el->get_child(static_cast<int>(i)).get(), display, step.depth + 1, nesting});
    }
  }
}

// A page of the text alone, for a page whose structure is too costly however it is styled.
std::string TextOnlyPage(const std::string& text) {
  std::string page = "<html><body>";
  for (const char c : text) {
    switch (c) {
      case '<': page += "&lt;"; break;
      case '>': page += "&gt;"; break;
      case '&': page += "&amp;"; break;
      default: page += c;
    }
  }
  return page + "</body></html>";
}

}  // namespace

struct HtmlDocument::Impl {
  Impl(const std::string& url, PageResources& resources) : container(url, resources) {}

  litehtml::element::ptr Find(const std::function<bool(const litehtml::element::ptr&)>& match) const {
    std::function<litehtml::element::ptr(const litehtml::element::ptr&)> walk =
        [&](const litehtml::element::ptr& el) -> litehtml::element::ptr {
      if (!el) return nullptr;
      if (match(el)) return el;
      for (std::size_t i = 0; i < el->get_children_count(); ++i)
        if (auto found = walk(el->get_child(static_cast<int>(i)))) return found;
      return nullptr;
    };
    return doc ? walk(doc->root()) : nullptr;
  }

  GdiContainer container;  // declared first: the document refers to it until it goes
  litehtml::document::ptr doc;
  litehtml::element::ptr body;
  litehtml::position::vector redraw;  // what hover changes touched (the view redraws all)
  LayoutBounds bounds;
};

HtmlDocument::HtmlDocument(const std::string& html, const std::string& url, PageResources& resources)
    : impl_(std::make_unique<Impl>(url, resources)) {
  auto create = [&](const std::string& page) {
    impl_->doc.reset();
    impl_->doc = litehtml::document::createFromUTF8(page.c_str(), &impl_->container, &DefaultStyleContext());
    Measure(impl_->doc ? impl_->doc->root() : nullptr, &impl_->bounds);
  };
  create(BoundedPage(html));
  if (impl_->bounds.costlyNesting > PageBounds::kMaxCostlyNesting) {
    // Laid out as its styles ask, the page would take the UI thread for minutes or more.
    // Its images stay asked for (they were asked once); its style sheets are not wanted.
    impl_->container.TakeMissingStyleSheets();
    create(BoundedPage(html, PageStyles::Dropped));
    impl_->bounds.layout = PageLayout::WithoutStyles;
  }
  if (impl_->bounds.costlyNesting > PageBounds::kMaxCostlyNesting) {
    // Even the plain defaults nest too deep (elements inside svg or math, which take any
    // name, or buttons inside tables inside buttons): only the words are shown.
    litehtml::tstring text;
    if (impl_->doc && impl_->doc->root()) impl_->doc->root()->get_text(text);
    create(TextOnlyPage(text));
    impl_->bounds.layout = PageLayout::TextOnly;
  }
  impl_->body = impl_->Find([](const litehtml::element::ptr& el) {
    const char* tag = el->get_tagName();
    return tag && litehtml::t_strcasecmp(tag, "body") == 0;
  });
}

HtmlDocument::~HtmlDocument() {
  // The document's fonts go back to the container, which must still be there.
  impl_->body.reset();
  impl_->doc.reset();
}

std::vector<std::string> HtmlDocument::TakeMissingStyleSheets() { return impl_->container.TakeMissingStyleSheets(); }

std::vector<std::string> HtmlDocument::TakeMissingImages() { return impl_->container.TakeMissingImages(); }

void HtmlDocument::Layout(int width, int height) {
  impl_->container.SetViewport(width, height);
  if (!impl_->doc) return;
  impl_->doc->media_changed();
  impl_->doc->render(std::max(width, 1));
}

int HtmlDocument::ContentWidth() const { return impl_->doc ? impl_->doc->width() : 0; }

int HtmlDocument::ContentHeight() const { return impl_->doc ? impl_->doc->height() : 0; }

void HtmlDocument::Draw(HDC dc, int x, int y, const RECT& clip) {
  if (!impl_->doc) return;
  // The body's background covers the whole view when the root has none (the canvas rule
  // of CSS, which the engine leaves to its host).
  litehtml::element::ptr root = impl_->doc->root();
  if (!OwnBackground(root)) {
    if (auto color = OwnBackground(impl_->body)) {
      HBRUSH brush = CreateSolidBrush(RGB(color->red, color->green, color->blue));
      FillRect(dc, &clip, brush);
      DeleteObject(brush);
    }
  }
  impl_->container.BeginDraw(dc);
  const litehtml::position area(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
  impl_->doc->draw(reinterpret_cast<litehtml::uint_ptr>(dc), x, y, &area);
  impl_->container.EndDraw();
}

bool HtmlDocument::MouseMove(int x, int y, int clientX, int clientY) {
  impl_->redraw.clear();
  return impl_->doc && impl_->doc->on_mouse_over(x, y, clientX, clientY, impl_->redraw);
}

bool HtmlDocument::MouseLeave() {
  impl_->redraw.clear();
  impl_->container.set_cursor("auto");
  return impl_->doc && impl_->doc->on_mouse_leave(impl_->redraw);
}

bool HtmlDocument::LButtonDown(int x, int y, int clientX, int clientY) {
  impl_->redraw.clear();
  return impl_->doc && impl_->doc->on_lbutton_down(x, y, clientX, clientY, impl_->redraw);
}

bool HtmlDocument::LButtonUp(int x, int y, int clientX, int clientY, std::optional<LinkClick>* click) {
  impl_->redraw.clear();
  const bool changed = impl_->doc && impl_->doc->on_lbutton_up(x, y, clientX, clientY, impl_->redraw);
  if (auto clicked = impl_->container.TakeClick()) {
    if (click) *click = LinkClick{clicked->url, clicked->target};
  }
  return changed;
}

bool HtmlDocument::OverLink() const { return impl_->container.Cursor() == "pointer"; }

std::optional<int> HtmlDocument::AnchorTop(std::string_view fragment) const {
  if (fragment.empty() || !impl_->doc) return std::nullopt;
  const std::string name = PercentDecoded(fragment);
  std::vector<litehtml::element::ptr> order;  // every element, in document order
  impl_->Find([&](const litehtml::element::ptr& e) {
    order.push_back(e);
    return false;
  });
  auto named = [&](const litehtml::element::ptr& e) {
    const char* id = e->get_attr("id");
    if (id && name == id) return true;
    const char* tag = e->get_tagName();
    const char* anchorName = e->get_attr("name");
    return tag && anchorName && litehtml::t_strcasecmp(tag, "a") == 0 && name == anchorName;
  };
  auto it = std::find_if(order.begin(), order.end(), named);
  if (it == order.end()) return std::nullopt;
  // An empty anchor has no box of its own: it stands where what follows it starts.
  for (auto at = it; at != order.end(); ++at) {
    const litehtml::position place = (*at)->get_placement();
    if (place.width > 0 || place.height > 0) return place.y;
  }
  return (*it)->get_placement().y;
}

std::string HtmlDocument::BaseUrl() const { return impl_->container.BaseUrl(); }

std::string HtmlDocument::Title() const { return impl_->container.Title(); }

LayoutBounds HtmlDocument::Bounds() const {
  LayoutBounds bounds = impl_->bounds;
  bounds.borderPieces = impl_->container.BorderPieces();
  return bounds;
}

std::string HtmlDocument::Text() const {
  litehtml::tstring text;
  if (impl_->doc && impl_->doc->root()) impl_->doc->root()->get_text(text);
  return text;
}

}  // namespace platform::web
