/*
 * Supplies the CSS that applies to a page before its own styles, as one string loaded into a
 * litehtml context that all callers share. The context is built on the first call of the accessor
 * and kept for later ones. Within the sheet, specificity counts before order: the attribute
 * selector [hidden] beats the later element rule that makes div a block, and a ul inside two other
 * lists gets square markers, since three element names outrank two. A new rule has to be placed
 * with that in mind.
 */
#include "platform/web/DefaultStyle.h"

#include <litehtml/litehtml.h>

namespace platform::web {

namespace {

// The rendering defaults of HTML, as the browsers of the pages' time drew them. Scripts
// never run here, so what a page shows to browsers without scripts (noscript) is shown.
constexpr const char kDefaultStyle[] = R"CSS(
html { display: block; }
head, script, style, title, meta, link, base, template, param, datalist, area, map,
iframe, frame, frameset, noframes, object, embed, applet, audio, video, canvas, [hidden] { display: none; }
body { display: block; margin: 8px; }

address, article, aside, blockquote, center, dd, details, dialog, dir, div, dl, dt, fieldset,
figcaption, figure, footer, form, h1, h2, h3, h4, h5, h6, header, hgroup, hr, legend, listing,
main, marquee, menu, nav, ol, p, plaintext, pre, section, summary, ul, xmp { display: block; }

p, dl, multicol { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin: 1em 40px; }
dd { margin-left: 40px; }
form { margin-bottom: 1em; }
fieldset { margin: 0 2px; padding: 0.35em 0.75em 0.625em; border: 2px groove #c0c0c0; }
center { text-align: center; }
address, cite, dfn, em, i, var { font-style: italic; }
b, strong, th { font-weight: bold; }
h1 { font-size: 2em; margin: 0.67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: 0.83em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: 1em 0; font-weight: bold; }
h4 { margin: 1.33em 0; font-weight: bold; }
h5 { font-size: 0.83em; margin: 1.67em 0; font-weight: bold; }
h6 { font-size: 0.67em; margin: 2.33em 0; font-weight: bold; }

pre, xmp, listing, plaintext { white-space: pre; margin: 1em 0; }
pre, xmp, listing, plaintext, tt, code, kbd, samp { font-family: monospace; }
nobr { white-space: nowrap; }
big { font-size: larger; }
small { font-size: smaller; }
sub { vertical-align: sub; font-size: smaller; }
sup { vertical-align: super; font-size: smaller; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
hr { margin: 0.5em auto; border-style: inset; border-width: 1px; border-color: #a0a0a0; }

ul, ol, menu, dir { margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ul, menu, dir { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul, menu ul, dir ul { list-style-type: circle; }
ul ul ul, ul ol ul, ol ul ul, ol ol ul { list-style-type: square; }
ul ul, ul ol, ol ul, ol ol { margin-top: 0; margin-bottom: 0; }
li { display: list-item; }

table { display: table; border-collapse: separate; border-spacing: 2px; }
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
colgroup { display: table-column-group; }
col { display: table-column; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }

a[href] { color: #0000ee; text-decoration: underline; cursor: pointer; }
img { display: inline-block; }

input, select, textarea, button { display: inline-block; }
)CSS";

}  // namespace

// The reference stays valid until static objects are destroyed at exit; callers borrow the context
// and must not delete it.
litehtml::context& DefaultStyleContext() {
  struct Holder {
    // Members are constructed before this body runs, so the context exists when the sheet is
    // loaded, although it is declared below.
    Holder() { context.load_master_stylesheet(kDefaultStyle); }
    litehtml::context context;
  };
  // The language runs this initialisation once, even when two threads arrive together, and no
  // caller can get the context before its sheet is in. Later calls skip the parsing; the static
  // guards nothing after that.
  static Holder holder;
  return holder.context;
}

}  // namespace platform::web
