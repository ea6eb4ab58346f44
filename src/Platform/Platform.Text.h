#pragma once
// Small text helpers shared by every layer. Letters fold in ASCII only: codes, ids and keys
// are ASCII, and Korean text compares byte by byte. A blank is the space or any control
// character (<= ' '), as everywhere else in the client.

#include <string>
#include <string_view>
#include <vector>

namespace vantora::text {

// Negative, zero or positive; 'a'..'z' count as 'A'..'Z', a shorter prefix comes first.
int CompareNoCase(std::string_view A, std::string_view B);
bool SameNoCase(std::string_view A, std::string_view B);

std::string Upper(std::string_view AText);  // ASCII letters only
std::string Lower(std::string_view AText);  // ASCII letters only

// Without leading and trailing blanks.
std::string_view TrimView(std::string_view AText);
std::string Trim(std::string_view AText);

// Every part between separators, empty ones included: "" gives one empty part.
std::vector<std::string> Split(std::string_view AText, char ASep);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view AText);

}  // namespace vantora::text
