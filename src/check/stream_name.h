#pragma once

// Which text IPL a binary IPL belongs to, by name alone: the game links
// "X_stream<N>.ipl" to "X.ipl", ignoring letter case.
//
//   LinkedTextIplName("lae2_stream3.ipl")   -> "lae2.ipl"
//   LinkedTextIplName("LAE2_STREAM12.IPL")  -> "LAE2.ipl"
//   LinkedTextIplName("lae2.ipl")           -> nothing
//   LinkedTextIplName("lae2_stream.ipl")    -> nothing (no number)
//   LinkedTextIplName("_stream0.ipl")       -> nothing (no X)
//   NameKey("LAE2.ipl") == NameKey("lae2.IPL")
//
// A stream IPL in text form (img to-text's output, edited) links the same
// way, whatever its extension:
//   StreamTextLinkedName("lae2_stream3.txt")  -> "lae2.ipl"
//   StreamTextLinkedName("lae2_stream3.ipl")  -> "lae2.ipl"
//   StreamTextLinkedName("lae2_stream3")      -> "lae2.ipl"
//   StreamTextLinkedName("lae2.ipl")          -> nothing
//
//   IsIplName("LAE2_STREAM3.IPL") -> true; IsIplName("lae2.ipl.bak") -> false

#include <optional>
#include <string>
#include <string_view>

namespace velmora::check {

std::optional<std::string> LinkedTextIplName(std::string_view file_name);

std::optional<std::string> StreamTextLinkedName(std::string_view file_name);

// A name that ends in ".ipl", ignoring case: what the game takes for an IPL.
bool IsIplName(std::string_view name);

// The name in ASCII lower case, for matching names as the game does.
std::string NameKey(std::string_view name);

}  // namespace velmora::check
