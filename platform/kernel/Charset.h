#pragma once
// Conversions between the system's GBK text and UTF-8 or Unicode code points. Only the
// platform layer converts; everything above it keeps GBK bytes.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Bytes that do not decode become U+FFFD.
std::string GbkToUtf8(std::string_view gbk);
// Characters without a GBK form become '?'. Character boundaries: Dbcs.h.
std::string Utf8ToGbk(std::string_view utf8);
std::vector<char32_t> GbkToCodepoints(std::string_view gbk);

}  // namespace platform
