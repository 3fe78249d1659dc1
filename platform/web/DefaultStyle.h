#pragma once
// The style every page starts from: which elements are blocks, lists and tables, the
// margins of paragraphs and headings, link colours, what is never shown (head, script,
// style). Parsed once per process into the layout engine's context.
//
// Threads: the UI thread (the context is created on first use and read by every document).

namespace litehtml {
class context;
}

namespace platform::web {

litehtml::context& DefaultStyleContext();

}  // namespace platform::web
