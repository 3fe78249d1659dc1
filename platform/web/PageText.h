#pragma once
// The text of a fetched page or style sheet as UTF-8, which the layout engine reads. The
// charset comes from a byte-order mark, else from the Content-Type header, else from a
// <meta> declaration near the start of a page (or @charset of a style sheet), else the
// bytes are taken for UTF-8 when they are valid UTF-8 and for GBK when not (the pages
// of this hall are Chinese). gb2312 and gbk pages are read as GB18030, which holds both.
// Bytes that do not decode become U+FFFD.
//
// Threads: any.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/Charset.h"

namespace platform::web {

// Pages may declare their charset in a <meta>, style sheets in @charset, plain text not at all.
enum class TextKind { Page, StyleSheet, Plain };

// The charset a page declares or shows, as a name the converter knows ("UTF-8",
// "GB18030", ...).
std::string DetectCharset(const std::vector<std::uint8_t>& bytes, std::string_view contentType, TextKind kind);

std::string DecodeText(const std::vector<std::uint8_t>& bytes, std::string_view contentType, TextKind kind);

// Valid UTF-8 with every broken sequence replaced by U+FFFD (the kernel's).
using ::platform::SanitizeUtf8;

}  // namespace platform::web
