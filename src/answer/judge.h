#pragma once

#include <string_view>

// The value a text starts with: blanks, tabs and line feeds are skipped wherever they stand,
// then the longest leading part that reads as a number (optional sign, digits with at most one
// decimal point, optional exponent with at least one digit); 0 when there is none.
// "2.5.3" -> 2.5, "12a" -> 12, "12e" -> 12, "." -> 0, "1e400" -> +inf.
double leadingNumber(std::string_view text);

// The value a typed answer is judged by: its leading number, except that an answer starting
// with a point gives -999 and one ending in 0 with a point anywhere gives -998, which no
// expected answer equals.
double judgedValue(std::string_view typed);

// Right when the judged value, rounded to the nearest float, is the expected answer.
bool isRight(double judged, float expected);
